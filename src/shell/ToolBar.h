// The strip of bitmap buttons across the top of the main frame's client
// area: a second way to send the frame the commands of a few menu items.
//
// The toolbar owns its items (and so their bitmaps) and its shadow pen; the
// light grey brush is a stock object. The frame owns the toolbar object and
// creates its window through the application; the window is a plain child
// of the frame at (0, 0), as wide as the screen, and is never moved: the
// frame's edges clip it.
//
// Mouse tracking, from a left press to its release:
//   idle (Tracking 0) --press--> tracking (Tracking 1, mouse captured,
//   PressedItem the item hit or null) --release--> idle (capture released).
// The screen here is a terminal that can change size while the program runs;
// on every size message (the frame sends one after each of its own) the
// toolbar takes the screen's width again, keeping its place and height.
//
// A command is posted as WM_COMMAND (command, 0) to the toolbar's own window;
// the framework routes it up to the frame like a menu command, after the
// mouse message that caused it has been handled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "owl/Window.h"
#include "shell/ToolItem.h"
#include "win/Gdi.h"
#include "win/User.h"

namespace shell {

class TToolBar : public owl::TWindow {
 public:
  static constexpr size_t kInitialItems = 5;
  static constexpr size_t kItemsGrowBy = 5;

  TToolBar(owl::TWindowsObject* parent, int16_t height);
  ~TToolBar() override;

  const char* GetClassName() override { return "TToolBar"; }
  void GetWindowClass(win::WNDCLASS& wc) override;
  void Paint(win::HDC dc, win::PAINTSTRUCT& ps) override;

  // Appends the item; the toolbar owns it from now on.
  void Add(std::unique_ptr<TToolItem> item);
  // Sets Pressed of the first item sending `command`. Does not repaint.
  void SetItemState(int16_t command, int16_t state);

  win::HPEN ShadowPen;
  win::HBRUSH BackBrush;
  int16_t Tracking = 0;
  // Points into Items, or null.
  TToolItem* PressedItem = nullptr;
  std::vector<std::unique_ptr<TToolItem>> Items;
  int16_t Height;

 protected:
  void WMLButtonDown(owl::TMessage& msg);
  void WMMouseMove(owl::TMessage& msg);
  void WMLButtonUp(owl::TMessage& msg);
  void WMSize(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(TToolBar, owl::TWindow)

 private:
  // Draws one item at once on a DC of the toolbar window.
  void RepaintItem(const TToolItem& item);
  void PostCommand(const TToolItem& item);
};

}  // namespace shell
