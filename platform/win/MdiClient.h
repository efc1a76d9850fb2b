// The state and behaviour behind one "MDICLIENT" window: its children in
// creation order (their ids follow from the first child id), which one is
// active, whether children are shown maximised, and the Window-menu list.
//
// Every MdiClient belongs to its window: it is made on WM_CREATE, found
// through a window property (so a framework that subclasses the client
// still reaches it) and deleted on WM_NCDESTROY. Children belong to the
// client window; the Window menu to the frame's menu.
//
// Activation: exactly one child is active while there are any. The active
// child is on top of its siblings, has its caption drawn active and gets
// the focus when the frame is the active window. When the active child is
// maximised, activating another keeps the children maximised: the old one
// is restored, the new one maximised.
#pragma once

#include <vector>

#include "win/Mdi.h"
#include "win/Types.h"

namespace win {

class MdiClient {
 public:
  // The window procedure of the "MDICLIENT" class.
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The client behind an MDICLIENT window, or null.
  static MdiClient* From(HWND client);
  // The client of an MDI child, or null.
  static MdiClient* OfChild(HWND child);

  HWND Create(const MDICREATESTRUCT& cs);
  void Destroy(HWND child);
  void Activate(HWND child);
  void Next(HWND child, bool previous);
  void Maximize(HWND child);
  void Restore(HWND child);
  void Minimize(HWND child);
  void Tile(WPARAM flags);
  void Cascade(WPARAM flags);
  void ArrangeIcons();
  // A child destroyed without WM_MDIDESTROY (DestroyWindow on it).
  void ChildGone(HWND child);
  void RefreshWindowMenu();

  HWND Active() const { return active_; }
  bool ShowsMaximized() const;
  // The child that a Window-menu id names, or 0.
  HWND ChildForId(UINT id) const;
  bool Manages(HWND child) const;

 private:
  MdiClient(HWND hwnd, const CLIENTCREATESTRUCT* ccs);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  void Prune();  // forgets children that no longer exist
  void Renumber();
  void Remove(HWND child);  // out of the list; activates the next one if needed
  void FocusActive();
  // Managed children in z-order, top first.
  std::vector<HWND> ZOrder() const;
  // The client area left for children that are not icons.
  RECT ArrangeArea() const;

  HWND hwnd_;
  HMENU windowMenu_ = nullptr;
  UINT firstId_ = 0;
  std::vector<HWND> children_;  // creation order
  HWND active_ = nullptr;
  bool maximized_ = false;  // children are shown maximised
  int created_ = 0;         // children made so far, for default placement
  bool closing_ = false;    // the client is being destroyed with its children
};

}  // namespace win
