#include "search/ResultWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "dos/DosFiles.h"
#include "owl/Application.h"
#include "search/FileDrop.h"
#include "search/FileMaintenanceDialog.h"
#include "search/LaunchFile.h"
#include "search/ListQuery.h"
#include "search/ResultList.h"
#include "search/SearchState.h"
#include "services/AppState.h"
#include "services/DateTime.h"
#include "win/Clipboard.h"

namespace search {

using namespace win;
using catalogue::FileInfoTable;

namespace {

// Where the columns of a line start, in column units.
constexpr int kSizeEnd = 21;
constexpr int kDateColumn = 22;
constexpr int kTimeColumn = 30;
constexpr int kDirectoryColumn = 37;
// The horizontal positions: five, eight column units apart.
constexpr long kHorizontalRange = 4;
constexpr int kHorizontalStep = 8;

struct KindLook {
  const char* className;
  const char* iconName;
};

KindLook LookOf(int16_t kind) {
  switch (kind) {
    case kKindKeyword:
      return {"KeyViewWindow", "MIN_KEY"};
    case kKindWildcard:
      return {"WCardViewWindow", "MIN_WCARD"};
    default:
      return {"FileViewWindow", "MIN_LIST"};
  }
}

bool Busy() {
  return services::BusyFlag == 1;
}

// The record of file number fileNo into the FILEINFO buffer, by the "File
// No" index; index 0 is current again afterwards.
bool FindFile(int32_t fileNo) {
  FileInfoTable& files = *services::TheFileInfoTable;
  (void)files.SelectIndexNo(FileInfoTable::kFileNoIndex);
  files.FileNo = fileNo;
  const bool found = files.Find() == store::kOk;
  (void)files.SelectIndexNo(FileInfoTable::kFileNameIndex);
  return found;
}

// Directory, a backslash unless it ends with one, and the name.
std::string FullPath(const FileInfoTable& file) {
  std::string path = file.Directory;
  if (path.empty() || path.back() != '\\') path.push_back('\\');
  return path + file.FileName;
}

}  // namespace

const owl::TResponseTable<ResultWindow> ResultWindow::Responses = {
    {owl::kOnMessage, WM_SIZE, &ResultWindow::WMSize},
    {owl::kOnMessage, WM_LBUTTONDOWN, &ResultWindow::WMLButtonDown},
    {owl::kOnMessage, WM_MOUSEMOVE, &ResultWindow::WMMouseMove},
    {owl::kOnMessage, WM_LBUTTONUP, &ResultWindow::WMLButtonUp},
    {owl::kOnMessage, WM_LBUTTONDBLCLK, &ResultWindow::WMLButtonDblClk},
    {owl::kOnMessage, WM_RBUTTONDOWN, &ResultWindow::WMRButtonDown},
    {owl::kOnMessage, WM_KEYDOWN, &ResultWindow::WMKeyDown},
};

ResultWindow::ResultWindow(owl::TWindowsObject* parent, std::string_view title, int16_t kind)
    : TWindow(parent, title) {
  owl::TApplication* app = GetApplication();
  HINSTANCE instance = app ? app->hInstance : GetModuleHandle(nullptr);
  NoDropCursor = LoadCursor(instance, "DROP_NOT_OK");
  DropCursor = LoadCursor(instance, "DROP_OK");
  ButtonDown = 0;
  OverDropTarget = 0;
  Attr.Style |= WS_VSCROLL | WS_HSCROLL;
  PrevSelection = -1;
  Selection = -1;
  BuildList(kind);
  MeasureFont();
  Scroller = std::make_unique<owl::TScroller>(this, kHorizontalStep * ColumnUnit, LineHeight,
                                              kHorizontalRange, 0);
  // The window offsets its own drawing and moves only when a thumb is let go.
  Scroller->TrackMode = false;
  Scroller->AutoOrg = false;
  const KindLook look = LookOf(kind);
  ClassName = look.className;
  IconName = look.iconName;
}

ResultWindow::~ResultWindow() {
  if (NoDropCursor) DestroyCursor(NoDropCursor);
  if (DropCursor) DestroyCursor(DropCursor);
  if (EntriesMemory) {
    GlobalUnlock(EntriesMemory);
    GlobalFree(EntriesMemory);
  }
}

void ResultWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.style |= CS_DBLCLKS;
  owl::TApplication* app = GetApplication();
  wc.hIcon = LoadIcon(app ? app->hInstance : GetModuleHandle(nullptr), IconName);
}

bool ResultWindow::EntryAt(int i, int32_t* fileNo) const {
  if (Entries == nullptr || i < 0 || i >= Count) return false;
  *fileNo = Entries[i];
  return true;
}

// ---- List building ------------------------------------------------------------

bool ResultWindow::GrowList() {
  GlobalUnlock(EntriesMemory);
  const DWORD bytes = static_cast<DWORD>((Count + kListStep) * sizeof(int32_t));
  const bool grown = GlobalReAlloc(EntriesMemory, bytes, 0) != nullptr;
  // Locked again either way: a failed growth leaves the block as it was.
  Entries = static_cast<int32_t*>(GlobalLock(EntriesMemory));
  if (!grown || Entries == nullptr) return false;
  Count = static_cast<int16_t>(Count + kListStep);
  return true;
}

void ResultWindow::BuildList(int16_t kind) {
  Count = 0;
  EntriesMemory = GlobalAlloc(GMEM_FIXED, kListStep * sizeof(int32_t));
  Entries = EntriesMemory ? static_cast<int32_t*>(GlobalLock(EntriesMemory)) : nullptr;
  if (Entries == nullptr) return;
  Count = kListStep;  // the capacity while the list is built

  int n = 0;
  WalkResultList(kind, [this, &n](int32_t fileNo) {
    Entries[n++] = fileNo;
    // A list whose memory cannot grow stops at what it holds.
    if (n == Count && n < kMaxEntries && !GrowList()) return false;
    return n < kMaxEntries;
  });
  Count = static_cast<int16_t>(n);
}

void ResultWindow::MeasureFont() {
  // The window does not exist yet; it paints with the screen's default font.
  HDC dc = GetDC(nullptr);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  LineHeight = static_cast<int16_t>(std::max<LONG>(1, tm.tmHeight + tm.tmExternalLeading));
  CharWidth = static_cast<int16_t>(std::max<LONG>(1, tm.tmAveCharWidth));
  const bool proportional = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
  ColumnUnit = proportional ? static_cast<int16_t>(CharWidth * 3 / 2) : CharWidth;
  PlaceColumns(dc);
  ReleaseDC(nullptr, dc);
}

void ResultWindow::PlaceColumns(HDC dc) {
  auto width = [dc](const char* text) {
    return static_cast<int>(LOWORD(GetTextExtent(dc, text, static_cast<int>(std::strlen(text)))));
  };
  // The widest texts the user's date and time settings give: two-digit day
  // and month in the last year a packed date holds, and both suffixes.
  constexpr uint16_t kWidestDate = (127 << 9) | (12 << 5) | 28;
  constexpr uint16_t kMorning = 0;
  constexpr uint16_t kAfternoon = 13 << 11;
  const int dateWidth = width(services::FormatDate(kWidestDate));
  int timeWidth = width(services::FormatTime(kMorning));
  timeWidth = std::max(timeWidth, width(services::FormatTime(kAfternoon)));
  // A column starts at its place, or a blank after the widest text of the
  // column before it when that would reach it.
  dateX_ = kDateColumn * ColumnUnit;
  timeX_ = std::max(kTimeColumn * ColumnUnit, dateX_ + dateWidth + CharWidth);
  directoryX_ = std::max(kDirectoryColumn * ColumnUnit, timeX_ + timeWidth + CharWidth);
}

// ---- Size and paint -------------------------------------------------------------

void ResultWindow::WMSize(owl::TMessage& msg) {
  TWindow::WMSize(msg);
  if (msg.WParam == SIZE_MINIMIZED || !Scroller) return;
  RECT client;
  GetClientRect(HWindow, &client);
  const long below = std::max<long>(0, (Count + 1L) * LineHeight - client.bottom);
  Scroller->SetRange(kHorizontalRange, below / LineHeight);
}

long ResultWindow::Top() const {
  return Scroller ? Scroller->YPos : 0;
}

void ResultWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
  if (Count == 0) return;
  FileInfoTable& files = *services::TheFileInfoTable;
  // A long operation may be walking FILEINFO between two pumps: its record
  // is put back afterwards, found again by its "File Name" key.
  const bool busy = Busy();
  char savedName[sizeof files.FileName];
  char savedDirectory[sizeof files.Directory];
  if (busy) {
    std::memcpy(savedName, files.FileName, sizeof savedName);
    std::memcpy(savedDirectory, files.Directory, sizeof savedDirectory);
  }
  (void)files.SelectIndexNo(FileInfoTable::kFileNoIndex);
  const long top = Top();
  const int xoff = static_cast<int>(-Scroller->XPos * Scroller->XUnit);
  const long first = ps.rcPaint.top / LineHeight + top;
  const long last = ps.rcPaint.bottom / LineHeight + top;
  for (long i = std::max(0L, first); i <= last && i < Count; ++i) {
    DrawLine(dc, static_cast<int16_t>(i), static_cast<int>(i - top) * LineHeight, xoff);
  }
  (void)files.SelectIndexNo(FileInfoTable::kFileNameIndex);
  if (busy) {
    std::memcpy(files.FileName, savedName, sizeof savedName);
    std::memcpy(files.Directory, savedDirectory, sizeof savedDirectory);
    (void)files.Find();
  }
}

// REQUIRES: FILEINFO's "File No" index is current.
void ResultWindow::DrawLine(HDC dc, int16_t i, int y, int xoff) {
  FileInfoTable& files = *services::TheFileInfoTable;
  files.FileNo = Entries[i];
  char text[48];
  if (files.Find() != store::kOk) {
    std::snprintf(text, sizeof text, "%ld (not in the catalogue)", static_cast<long>(Entries[i]));
    TextOut(dc, xoff, y, text);
  } else {
    TextOut(dc, xoff, y, files.FileName);
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(files.Size));
    const int width = LOWORD(GetTextExtent(dc, text, static_cast<int>(std::strlen(text))));
    TextOut(dc, kSizeEnd * ColumnUnit + xoff - width, y, text);
    // The date and the time share one buffer: the date is drawn first.
    TextOut(dc, dateX_ + xoff, y, services::FormatDate(files.Date));
    TextOut(dc, timeX_ + xoff, y, services::FormatTime(files.Time));
    TextOut(dc, directoryX_ + xoff, y, files.Directory);
  }
  if (i == Selection) InvertLine(dc, i);
}

// ---- Selection ----------------------------------------------------------------

void ResultWindow::InvertLine(HDC dc, int16_t i) {
  if (i < 0 || i >= Count) return;
  RECT r;
  r.left = 0;
  r.right = kSelectionUnits * ColumnUnit;
  r.top = static_cast<int>(i - Top()) * LineHeight;
  r.bottom = r.top + LineHeight;
  InvertRect(dc, &r);
}

void ResultWindow::Select(int16_t line) {
  PrevSelection = Selection;
  Selection = line;
  if (PrevSelection == Selection || HWindow == nullptr) return;
  HDC dc = GetDC(HWindow);
  InvertLine(dc, PrevSelection);
  InvertLine(dc, Selection);
  ReleaseDC(HWindow, dc);
}

bool ResultWindow::FindSelectedFile() {
  int32_t fileNo = 0;
  return EntryAt(Selection, &fileNo) && FindFile(fileNo);
}

// ---- Mouse --------------------------------------------------------------------

void ResultWindow::Press(LPARAM point) {
  SetCapture(HWindow);
  ButtonDown = 1;
  OverDropTarget = 0;
  const long line = static_cast<SHORT>(HIWORD(point)) / LineHeight + Top();
  Select(line >= 0 && line < Count ? static_cast<int16_t>(line) : int16_t{-1});
}

void ResultWindow::Release() {
  ButtonDown = 0;
  ReleaseCapture();
  if (OverDropTarget && Selection >= 0) DropSelectedFile();
  OverDropTarget = 0;
}

void ResultWindow::WMLButtonDown(owl::TMessage& msg) {
  if (Busy()) return;
  Press(msg.LParam);
}

void ResultWindow::WMMouseMove(owl::TMessage&) {
  if (!ButtonDown) return;
  GetCursorPos(&DropPoint);
  DropTarget = WindowFromPoint(DropPoint);
  const bool accepts = DropTarget != nullptr && IsWindow(DropTarget) &&
                       (GetWindowLong(DropTarget, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
  OverDropTarget = accepts ? 1 : 0;
  SetCursor(accepts ? DropCursor : NoDropCursor);
}

void ResultWindow::WMLButtonUp(owl::TMessage&) {
  Release();
}

void ResultWindow::DropSelectedFile() {
  if (!FindSelectedFile()) return;
  const std::string path = FullPath(*services::TheFileInfoTable);
  // A block that cannot be had cancels the drop without a word.
  (void)PostFileDrop(DropTarget, DropPoint, path);
}

void ResultWindow::WMLButtonDblClk(owl::TMessage& msg) {
  // Enter's marker opens the selected line as it is; a real double-click
  // first selects the line under the pointer.
  if (msg.WParam != kKeyMarker) {
    if (Busy()) return;
    Press(msg.LParam);
    Release();
  }
  if (Busy() || !FindSelectedFile()) return;
  if (owl::TApplication* app = GetApplication()) {
    app->ExecDialog(std::make_unique<FileMaintenanceDialog>(this));
  }
}

void ResultWindow::WMRButtonDown(owl::TMessage&) {
  // The selected line, not the one under the pointer.
  if (Busy() || !FindSelectedFile()) return;
  LaunchFile();
}

// ---- Keys ---------------------------------------------------------------------

void ResultWindow::WMKeyDown(owl::TMessage& msg) {
  // An empty list has no line to go to: every key leaves it alone.
  if (Count == 0 || !Scroller) return;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const long top = Top();
  const long page = Scroller->YPage;
  auto vscroll = [this](WORD code) { SendMessage(HWindow, WM_VSCROLL, code, 0); };
  auto hscroll = [this](WORD code) { SendMessage(HWindow, WM_HSCROLL, code, 0); };
  const int16_t last = static_cast<int16_t>(Count - 1);
  switch (msg.WParam) {
    case VK_UP:
      if (Selection > 0) {
        Select(static_cast<int16_t>(Selection - 1));
        if (Selection < top) vscroll(SB_LINEUP);
      }
      break;
    case VK_DOWN:
      if (Selection < last) {
        Select(static_cast<int16_t>(Selection + 1));
        if (Selection > top + page) vscroll(SB_LINEDOWN);
      }
      break;
    case VK_PRIOR:
      Select(static_cast<int16_t>(std::max<long>(Selection - page, 0)));
      vscroll(SB_PAGEUP);
      break;
    case VK_NEXT:
      Select(static_cast<int16_t>(std::min<long>(Selection + page, last)));
      vscroll(SB_PAGEDOWN);
      break;
    case VK_HOME:
      if (ctrl) {
        Select(0);
        vscroll(SB_TOP);
      }
      hscroll(SB_TOP);
      break;
    case VK_END:
      if (ctrl) {
        Select(last);
        vscroll(SB_BOTTOM);
      } else {
        hscroll(SB_BOTTOM);
      }
      break;
    case VK_RETURN:
      SendMessage(HWindow, WM_RBUTTONDOWN, kKeyMarker, 0);
      break;
    case 'C':
      if (ctrl) CopySelectedPath();
      break;
    default:
      break;
  }
}

// The terminal has no other program's window to drop on: Ctrl+C puts the
// selected file's host path on the terminal's clipboard instead.
void ResultWindow::CopySelectedPath() {
  if (!FindSelectedFile()) return;
  const std::optional<std::string> host = dos::DosToHostPath(FullPath(*services::TheFileInfoTable));
  if (!host) return;
  (void)SetClipboardText(HWindow, *host);
}

}  // namespace search
