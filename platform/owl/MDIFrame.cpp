/*
 * Runs an MDI frame: it makes the client window during setup, creates children through the
 * application and passes the Window-menu commands on to the client. Commands try the active
 * child's response tables first and then take the ordinary route. ClientWnd is null until
 * SetupWindow, so the methods that use it check it first.
 */
#include "owl/MDIFrame.h"

#include "owl/Application.h"
#include "win/Mdi.h"

namespace owl {

using namespace win;

const TResponseTable<TMDIFrame> TMDIFrame::Responses = {
    {kOnCommand, CM_TILECHILDREN, &TMDIFrame::CmTileChildren},
    {kOnCommand, CM_CASCADECHILDREN, &TMDIFrame::CmCascadeChildren},
    {kOnCommand, CM_ARRANGEICONS, &TMDIFrame::CmArrangeIcons},
    {kOnCommand, CM_CLOSECHILDREN, &TMDIFrame::CmCloseChildren},
    {kOnCommand, CM_CREATECHILD, &TMDIFrame::CmCreateChild},
};

TMDIFrame::TMDIFrame(std::string_view title, const char* menuName) : TWindow(nullptr, title) {
  Attr.Style |= WS_CLIPCHILDREN;
  if (menuName) AssignMenu(menuName);
}

void TMDIFrame::SetupWindow() {
  TWindow::SetupWindow();
  if (TApplication* app = GetApplication()) ClientWnd = app->MakeWindow(InitClientWindow());
}

std::unique_ptr<TMDIClient> TMDIFrame::InitClientWindow() {
  return std::make_unique<TMDIClient>(this);
}

std::unique_ptr<TWindowsObject> TMDIFrame::InitChild() {
  return std::make_unique<TWindow>(this, "");
}

TWindowsObject* TMDIFrame::CreateChild() {
  TApplication* app = GetApplication();
  return app ? app->MakeWindow(InitChild()) : nullptr;
}

std::vector<TWindowsObject*> TMDIFrame::MDIChildren() const {
  std::vector<TWindowsObject*> children;
  if (!ClientWnd || !ClientWnd->HWindow) return children;
  for (TWindowsObject* child : ChildList()) {
    // The client object also has this frame as Parent, but its window sits directly in the frame,
    // so this test leaves it out.
    if (child->HWindow && GetParent(child->HWindow) == ClientWnd->HWindow) {
      children.push_back(child);
    }
  }
  return children;
}

bool TMDIFrame::CloseChildren() {
  // The list is taken once and walked twice: if the third of three children refuses, the first two
  // are still open. With no children the result is true.
  const std::vector<TWindowsObject*> children = MDIChildren();
  for (TWindowsObject* child : children) {
    if (!child->CanClose()) return false;
  }
  for (TWindowsObject* child : children) child->ShutDownWindow();
  return true;
}

void TMDIFrame::TileChildren() {
  if (ClientWnd) ClientWnd->TileChildren();
}

void TMDIFrame::CascadeChildren() {
  if (ClientWnd) ClientWnd->CascadeChildren();
}

void TMDIFrame::ArrangeIcons() {
  if (ClientWnd) ClientWnd->ArrangeIcons();
}

void TMDIFrame::DefWndProc(TMessage& msg) {
  // DefFrameProc takes the client's window as well, so the ordinary default call in TWindowsObject
  // cannot serve here.
  msg.Result = HWindow ? DefFrameProc(HWindow, ClientWnd ? ClientWnd->HWindow : nullptr,
                                      msg.Message, msg.WParam, msg.LParam)
                       : 0;
}

void TMDIFrame::RouteCommand(TMessage& msg) {
  // LParam is 0 for menu and accelerator commands; a control's notification carries its window
  // handle and skips the active child.
  if (msg.LParam == 0 && ClientWnd) {
    TWindowsObject* active = FromHandle(ClientWnd->ActiveChild());
    if (active && active != this && active->DispatchResponse(msg)) return;
  }
  TWindow::RouteCommand(msg);
}

}  // namespace owl
