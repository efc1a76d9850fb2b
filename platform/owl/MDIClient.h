// TMDIClient: the framework's object for the window system's MDI client
// window ("MDICLIENT"), the area of an MDI frame in which MDI children live.
//
// The frame owns its client object (TMDIFrame::InitClientWindow makes it);
// the client's window is a child of the frame's and is taken over
// (subclassed) when made, so a derived client can answer messages such as
// WM_ERASEBKGND in its response table while the window system's MDI client
// does everything else.
#pragma once

#include "owl/Window.h"

namespace owl {

class TMDIFrame;

// Window-menu entries of the children get ids from here on, clear of the
// program's and the framework's command ids.
constexpr win::UINT kFirstMdiChildId = 0xFF00;

class TMDIClient : public TWindow {
 public:
  explicit TMDIClient(TMDIFrame* parent);

  const char* GetClassName() override;
  // The class is the window system's own.
  bool Register() override;
  bool Create() override;

  // The MDI client's own operations (the Window menu's commands).
  virtual void TileChildren();
  virtual void CascadeChildren();
  virtual void ArrangeIcons();

  // The active MDI child window, or 0.
  win::HWND ActiveChild() const;
};

}  // namespace owl
