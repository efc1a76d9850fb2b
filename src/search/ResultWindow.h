// A result window: the MDI child in which a search or a list query shows the
// files it found, one line each (name, size, date, time, directory). The
// window copies the file numbers of its list when it is made and looks each
// line up in FILEINFO when it paints it, so a later search that empties
// MATCH leaves it correct.
//
// Ownership: the window owns its list block (EntriesMemory, locked as
// Entries for its whole life), its two drag cursors and its scroller. A
// dropped file's block belongs to the window it was posted to.
//
// A line, in column units from its left edge: name at 0, size right-aligned
// to end at 21, date at 22, time at 30, directory at 37. Where the widest
// date or time text of the user's settings would reach the next column (a
// fixed-pitch font gives a column unit of one character), that column
// starts one blank after it instead.
//
// Selection: -1 (none, the start) or one line of the list; at most that one
// line is shown inverted. Drag: idle -> pressed (ButtonDown, from a left
// press in the window) -> over a target (OverDropTarget, set by a movement
// over a window that takes files) -> the release ends it and drops only in
// the over-a-target state.
//
// While a long operation pumps messages (BusyFlag set) the window still
// paints, scrolls and follows the keys, but the mouse actions do nothing;
// its paint puts FILEINFO's record back where the operation left it.
#pragma once

#include <cstdint>
#include <string_view>

#include "owl/Window.h"
#include "win/Windows.h"

namespace search {

class ResultWindow : public owl::TWindow {
 public:
  // The list holds at most this many files and grows in steps of kListStep.
  static constexpr int16_t kMaxEntries = 15999;
  static constexpr int16_t kListStep = 1000;
  // The inverted part of a line, in column units.
  static constexpr int16_t kSelectionUnits = 110;
  // The first parameter of the right-button message the Enter key sends.
  static constexpr win::WPARAM kKeyMarker = 9999;

  // Builds the list of the result kind (search/SearchState.h) at once,
  // pumping messages after each record. The title becomes the caption.
  ResultWindow(owl::TWindowsObject* parent, std::string_view title, int16_t kind);
  ~ResultWindow() override;

  const char* GetClassName() override { return ClassName; }
  void GetWindowClass(win::WNDCLASS& wc) override;
  void Paint(win::HDC dc, win::PAINTSTRUCT& ps) override;

  // The file number of line i, or nothing past the end of the list.
  bool EntryAt(int i, int32_t* fileNo) const;

  int16_t Count = 0;
  int16_t LineHeight = 0;
  int16_t CharWidth = 0;
  int16_t ColumnUnit = 0;
  int16_t PrevSelection = -1;
  int16_t Selection = -1;
  win::HGLOBAL EntriesMemory = nullptr;
  int32_t* Entries = nullptr;
  int16_t OverDropTarget = 0;
  int16_t ButtonDown = 0;
  win::HCURSOR NoDropCursor = nullptr;
  win::HCURSOR DropCursor = nullptr;
  win::HWND DropTarget = nullptr;
  win::POINT DropPoint{};
  const char* ClassName = nullptr;
  const char* IconName = nullptr;

 protected:
  void WMSize(owl::TMessage& msg);
  void WMLButtonDown(owl::TMessage& msg);
  void WMMouseMove(owl::TMessage& msg);
  void WMLButtonUp(owl::TMessage& msg);
  void WMLButtonDblClk(owl::TMessage& msg);
  void WMRButtonDown(owl::TMessage& msg);
  void WMKeyDown(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(ResultWindow, owl::TWindow)

 private:
  void BuildList(int16_t kind);
  // Room for kListStep more entries; false (the block as it was) when the
  // memory cannot grow.
  bool GrowList();
  void MeasureFont();
  // Where the date, time and directory columns start, in pixels.
  void PlaceColumns(win::HDC dc);

  void DrawLine(win::HDC dc, int16_t i, int y, int xoff);
  // Inverts line i's selection rectangle, if i is a line.
  void InvertLine(win::HDC dc, int16_t i);
  // Makes line the selection and shows the change.
  void Select(int16_t line);

  void Press(win::LPARAM point);
  void Release();
  // Loads the selected file's record into the FILEINFO buffer (index 0
  // "File Name" current again afterwards); false with no selection or when
  // FILEINFO no longer holds the file.
  bool FindSelectedFile();
  void DropSelectedFile();
  void CopySelectedPath();
  long Top() const;

  int dateX_ = 0;
  int timeX_ = 0;
  int directoryX_ = 0;
};

}  // namespace search
