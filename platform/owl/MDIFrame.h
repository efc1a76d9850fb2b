// TMDIFrame: a top-level frame with a menu, an MDI client (TMDIClient) and
// MDI children, and the framework's Window-menu commands.
//
// The frame owns its client object (made by InitClientWindow during
// SetupWindow) and, like every parent, the children made through
// TApplication::MakeWindow with the frame as Parent: a TWindow with this
// frame as parent and no WS_CHILD style becomes an MDI child in the client.
// The MDI client keeps the list of open children in the popup at
// ChildMenuPos of the frame's menu.
//
// Commands answered (framework ids): CM_TILECHILDREN, CM_CASCADECHILDREN,
// CM_ARRANGEICONS, CM_CLOSECHILDREN, CM_CREATECHILD; CM_EXIT closes the main
// window. A menu command is first offered to the active MDI child's
// response table, then to the frame's.
#pragma once

#include <memory>
#include <string_view>

#include "owl/MDIClient.h"
#include "owl/Window.h"

namespace owl {

class TMDIFrame : public TWindow {
 public:
  TMDIFrame(std::string_view title, const char* menuName);

  // The client object (owned by the frame), null until SetupWindow.
  TMDIClient* ClientWnd = nullptr;
  // The menu-bar position of the popup that lists the children.
  int ChildMenuPos = 0;

  const char* GetClassName() override { return "OwlMDIFrame"; }
  bool IsMDIFrame() const override { return true; }
  void SetupWindow() override;

  // Makes the client object; the frame creates its window.
  virtual std::unique_ptr<TMDIClient> InitClientWindow();
  // Makes the object of a new MDI child (the default: an empty TWindow).
  virtual std::unique_ptr<TWindowsObject> InitChild();
  // Makes a new MDI child through the application and returns it.
  virtual TWindowsObject* CreateChild();

  // Asks every MDI child whether it may close; only if all agree, closes
  // them all. Returns whether they were closed.
  virtual bool CloseChildren();
  virtual void TileChildren();
  virtual void CascadeChildren();
  virtual void ArrangeIcons();

  // The open MDI children's objects, in creation order.
  std::vector<TWindowsObject*> MDIChildren() const;

  void DefWndProc(TMessage& msg) override;
  void RouteCommand(TMessage& msg) override;

 protected:
  void CmTileChildren(TMessage&) { TileChildren(); }
  void CmCascadeChildren(TMessage&) { CascadeChildren(); }
  void CmArrangeIcons(TMessage&) { ArrangeIcons(); }
  void CmCloseChildren(TMessage&) { CloseChildren(); }
  void CmCreateChild(TMessage&) { CreateChild(); }

  OWL_RESPONSE_TABLE(TMDIFrame, TWindow)
};

}  // namespace owl
