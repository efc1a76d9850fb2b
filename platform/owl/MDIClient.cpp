/*
 * Gives the window system's MDI client a framework object: Create hands over the Window-menu popup
 * and first child id, and the other operations are messages that are skipped while no window
 * exists.
 */
#include "owl/MDIClient.h"

#include "owl/MDIFrame.h"
#include "win/Mdi.h"
#include "win/Menu.h"

namespace owl {

using namespace win;

TMDIClient::TMDIClient(TMDIFrame* parent) : TWindow(parent, "") {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  Attr.X = Attr.Y = Attr.W = Attr.H = 0;
}

const char* TMDIClient::GetClassName() {
  return kMdiClientClass;
}

bool TMDIClient::Register() {
  InstallMenusAndMdi();
  return true;
}

bool TMDIClient::Create() {
  auto* frame = static_cast<TMDIFrame*>(Parent);
  CLIENTCREATESTRUCT create;
  // Without a frame window there is no menu bar to take the popup from, and the client gets a null
  // menu.
  create.hWindowMenu =
      frame && frame->HWindow ? GetSubMenu(GetMenu(frame->HWindow), frame->ChildMenuPos) : nullptr;
  create.idFirstChild = kFirstMdiChildId;
  Attr.Param = &create;
  const bool made = TWindow::Create();
  // create is a local of this function, so the pointer must not stay behind in Attr.
  Attr.Param = nullptr;
  return made;
}

void TMDIClient::TileChildren() {
  if (HWindow) SendMessage(HWindow, WM_MDITILE, MDITILE_VERTICAL, 0);
}

void TMDIClient::CascadeChildren() {
  if (HWindow) SendMessage(HWindow, WM_MDICASCADE, 0, 0);
}

void TMDIClient::ArrangeIcons() {
  if (HWindow) SendMessage(HWindow, WM_MDIICONARRANGE, 0, 0);
}

HWND TMDIClient::ActiveChild() const {
  return HWindow ? reinterpret_cast<HWND>(SendMessage(HWindow, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

}  // namespace owl
