// TWindow: a framework window with a window class of its own, painting
// through Paint and scrolling through an optional TScroller.
//
// Kinds, by parent and style:
//   - no parent: an overlapped top-level window;
//   - parent an MDI frame and no WS_CHILD in Attr.Style: an MDI child, made
//     in the frame's MDI client;
//   - otherwise a plain child window of the parent (WS_CHILD is added).
// The window owns its Scroller. The framework answers WM_PAINT (Paint
// inside BeginPaint / EndPaint, with the scroller's view), WM_SIZE (the
// scroller's page sizes first, then the default) and the window's own
// WM_VSCROLL / WM_HSCROLL (handed to the scroller).
#pragma once

#include <memory>
#include <string_view>

#include "owl/Scroller.h"
#include "owl/WindowsObject.h"
#include "win/Gdi.h"

namespace owl {

struct TWindowAttr {
  win::DWORD Style = 0;
  win::DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
  // Top-level windows: the menu (owned by the window once it exists).
  // Child windows: their control id goes in Id instead.
  win::HMENU Menu = nullptr;
  int Id = 0;
  void* Param = nullptr;  // lpCreateParams
};

class TWindow : public TWindowsObject {
 public:
  TWindow(TWindowsObject* parent, std::string_view title);
  ~TWindow() override;

  TWindowAttr Attr;
  std::unique_ptr<TScroller> Scroller;

  bool Create() override;
  const char* GetClassName() override { return "OwlWindow"; }

  // Loads the menu resource into Attr.Menu (and shows it if the window exists).
  void AssignMenu(const char* menuName);

  // Draws the client area. ps.rcPaint is the part to draw.
  virtual void Paint(win::HDC dc, win::PAINTSTRUCT& ps);

  // Whether Create makes this window as an MDI child.
  bool IsMDIChildWindow() const;

 protected:
  void WMCreate(TMessage& msg);
  void WMPaint(TMessage& msg);
  void WMSize(TMessage& msg);
  void WMHScroll(TMessage& msg);
  void WMVScroll(TMessage& msg);

  OWL_RESPONSE_TABLE(TWindow, TWindowsObject)

 private:
  // The window exists: setup, then the scroll bars show the scroller.
  void AfterCreate();
  // Attr.Menu went to the window, which destroys it with itself.
  bool menuGiven_ = false;
};

}  // namespace owl
