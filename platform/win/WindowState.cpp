// A window's show state and enabled state: ShowWindow (showing, hiding,
// minimising, maximising, restoring), visibility, EnableWindow.

#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

// ---- State ------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmd) {
  // Returns whether the window was visible before the call, not whether the call succeeded. The
  // two lambdas share w and leave it null if the window vanishes during their messages.
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->tree.Desktop()) return FALSE;
  BOOL was = w->Visible() ? TRUE : FALSE;
  bool topLevel = !w->Child();
  auto show = [&](bool activate) {
    if (!w->Visible()) {
      // WM_SHOWWINDOW goes out while the window is still hidden. A window already visible gets no
      // message but can still be activated.
      SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (!(w = s->tree.Get(hwnd))) return;
      w->style |= WS_VISIBLE;
      s->painter.MarkScreenDirty();
    }
    if (activate && topLevel) SetActiveWindow(hwnd);
  };
  auto restore = [&]() {
    if (!w->Iconic() && !w->Zoomed()) return;
    // A window minimised while maximised goes back to maximised first, filling the parent's
    // present client area; only a second restore brings back restoreRect.
    bool backToZoom = w->Iconic() && w->zoomedBeforeIconic;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (backToZoom) {
      w->style |= WS_MAXIMIZE;
      s->tree.SetRect(hwnd, s->tree.ParentClientPx(*w), true);
    } else {
      s->tree.SetRect(hwnd, w->restoreRect, true);
    }
    if ((w = s->tree.Get(hwnd))) s->painter.InvalidateTree(hwnd, true);
  };
  switch (cmd) {
    case SW_HIDE:
      if (!w->Visible()) return FALSE;
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (!(w = s->tree.Get(hwnd))) return was;
      w->style &= ~WS_VISIBLE;
      s->painter.MarkScreenDirty();
      s->router.ReleaseCaptureWithin(hwnd);
      if (s->focus.Active() == hwnd) {
        HWND next = s->tree.NextToActivate(hwnd);
        if (next)
          SetActiveWindow(next);
        else
          SetActiveWindow(nullptr);
      }
      // The focus may not stay on the hidden window or on anything inside it.
      if (s->focus.Focused() && s->tree.IsDescendant(hwnd, s->focus.Focused())) SetFocus(nullptr);
      return was;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (!w->Iconic()) {
        // Read before the style bits change. For a maximised window restoreRect already holds the
        // normal rectangle, and saving again would replace it with the maximised one.
        w->zoomedBeforeIconic = w->Zoomed();
        if (!w->Zoomed()) w->restoreRect = w->rect;
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        s->tree.IconPlace(*w);
        RECT r = w->rect;
        w->rect = RECT{};  // force the size change through SetRect
        w->surface.Resize(0, 0);
        s->tree.SetRect(hwnd, r, true);
        if (!(w = s->tree.Get(hwnd))) return was;
        // The contents of an icon cannot keep the focus, so the minimised window takes it over
        // from its descendant.
        if (s->focus.Focused() && s->focus.Focused() != hwnd &&
            s->tree.IsDescendant(hwnd, s->focus.Focused()))
          SetFocus(hwnd);
        if (!(w = s->tree.Get(hwnd))) return was;
      }
      // Of the three minimising commands, only SW_SHOWMINIMIZED activates the window.
      show(cmd == SW_SHOWMINIMIZED);
      return was;
    case SW_SHOWMAXIMIZED:
      if (!w->Zoomed()) {
        // The rectangle of an icon is only its icon place, so it must not overwrite the saved
        // normal one.
        if (!w->Iconic()) w->restoreRect = w->rect;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        s->painter.MarkNcDirty(*w);
        s->tree.SetRect(hwnd, s->tree.ParentClientPx(*w), true);
        if (!(w = s->tree.Get(hwnd))) return was;
        s->painter.InvalidateTree(hwnd, true);
      }
      show(true);
      return was;
    case SW_SHOWNOACTIVATE:
      restore();
      // restore may have ended with the window destroyed, which leaves w null.
      if (w) show(false);
      return was;
    case SW_SHOWNA:
      show(false);
      return was;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      restore();
      if (w) show(true);
      return was;
    case SW_SHOW:
    default:
      show(true);
      return was;
  }
}

BOOL IsWindowVisible(HWND hwnd) {
  Impl* s = Sys();
  // Asks the tree about the window's place on the screen, whereas ShowWindow's return value goes
  // by Visible() alone.
  return s && IsWindow(hwnd) && s->tree.ShownOnScreen(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && w->Iconic() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && w->Zoomed() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Enabling an enabled window or disabling a disabled one ends here, so no WM_ENABLE is sent
  // without a change. The result is the earlier disabled state, not success.
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    // The bit is set before the focus moves, so handlers run by SetFocus already find the window
    // disabled.
    w->style |= WS_DISABLED;
    if (s->focus.Focused() && s->tree.IsDescendant(hwnd, s->focus.Focused())) SetFocus(nullptr);
    s->router.ReleaseCaptureWithin(hwnd);
  }
  if ((w = s->tree.Get(hwnd))) s->painter.MarkNcDirty(*w);
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Lookup(hwnd);
  // Looks at the window's own bit only; a disabled parent does not change the answer.
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

}  // namespace win
