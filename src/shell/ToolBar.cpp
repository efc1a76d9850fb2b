/*
 * Turns left-button mouse messages on a strip of items into WM_COMMAND posts. A press flips the
 * item it hits and remembers it, moves keep that item's look in step with the pointer, and the
 * release goes through the whole list to decide what fires. The handlers share Tracking and
 * PressedItem, while the state drawn lives in each item's Pressed, so a handler changes Pressed
 * first and repaints after.
 */
#include "shell/ToolBar.h"

#include <utility>

#include "win/Messages.h"
#include "win/Styles.h"

namespace shell {

using namespace win;

const owl::TResponseTable<TToolBar> TToolBar::Responses = {
    {owl::kOnMessage, WM_LBUTTONDOWN, &TToolBar::WMLButtonDown},
    {owl::kOnMessage, WM_MOUSEMOVE, &TToolBar::WMMouseMove},
    {owl::kOnMessage, WM_LBUTTONUP, &TToolBar::WMLButtonUp},
    {owl::kOnMessage, WM_SIZE, &TToolBar::WMSize},
};

TToolBar::TToolBar(owl::TWindowsObject* parent, int16_t height)
    : TWindow(parent, ""),
      ShadowPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))),
      BackBrush(static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))),
      Height(height) {
  Items.reserve(kInitialItems);
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  Attr.X = 0;
  Attr.Y = 0;
  Attr.W = GetSystemMetrics(SM_CXSCREEN);
  Attr.H = height;
}

TToolBar::~TToolBar() {
  if (ShadowPen) DeleteObject(ShadowPen);
}

void TToolBar::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

void TToolBar::Add(std::unique_ptr<TToolItem> item) {
  // Growing the vector moves only the owning pointers, not the items, so PressedItem stays valid.
  if (Items.size() == Items.capacity()) Items.reserve(Items.size() + kItemsGrowBy);
  Items.push_back(std::move(item));
}

void TToolBar::SetItemState(int16_t command, int16_t state) {
  for (const std::unique_ptr<TToolItem>& item : Items) {
    if (item->Command == command) {
      item->Pressed = state;
      return;
    }
  }
}

void TToolBar::Paint(HDC dc, PAINTSTRUCT&) {
  RECT r;
  GetClientRect(HWindow, &r);
  HPEN oldPen = SelectObject(dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  // The client rectangle's bottom is exclusive, hence the - 1; LineTo leaves out its end point, so
  // r.right still draws the last column.
  MoveTo(dc, 0, r.bottom - 1);
  LineTo(dc, r.right, r.bottom - 1);
  SelectObject(dc, static_cast<HPEN>(GetStockObject(WHITE_PEN)));
  MoveTo(dc, 0, 0);
  LineTo(dc, r.right, 0);
  SelectObject(dc, oldPen);
  for (const std::unique_ptr<TToolItem>& item : Items) item->Paint(dc, BackBrush, ShadowPen);
}

void TToolBar::WMLButtonDown(owl::TMessage& msg) {
  const POINT p = MAKEPOINT(msg.LParam);
  // Cleared before the search, or a press on bare strip would leave the previous item following
  // the pointer.
  PressedItem = nullptr;
  for (const std::unique_ptr<TToolItem>& item : Items) {
    if (!item->HitTest(p)) continue;
    PressedItem = item.get();
    item->Pressed = !item->Pressed;
    RepaintItem(*item);
    if (!item->IsButton) PostCommand(*item);
    break;
  }
  // Captured even for a press on no item, so that the release comes here.
  Tracking = 1;
  SetCapture(HWindow);
}

void TToolBar::WMMouseMove(owl::TMessage& msg) {
  if (!Tracking || PressedItem == nullptr || !PressedItem->IsButton) return;
  const int16_t over = PressedItem->HitTest(MAKEPOINT(msg.LParam)) ? 1 : 0;
  if (over == PressedItem->Pressed) return;
  PressedItem->Pressed = over;
  RepaintItem(*PressedItem);
}

void TToolBar::WMLButtonUp(owl::TMessage& msg) {
  const POINT p = MAKEPOINT(msg.LParam);
  for (const std::unique_ptr<TToolItem>& item : Items) {
    // Pressed already reflects the drag: pressing a push button and sliding off sets it to 0, so a
    // release there posts nothing, while sliding back sets 1 and the release posts.
    if (item->HitTest(p) && item->Pressed) {
      // A latching button under the pointer keeps its state.
      if (item->IsButton) {
        item->Pressed = 0;
        RepaintItem(*item);
        PostCommand(*item);
      }
    } else if (item->IsButton && item->Pressed) {
      item->Pressed = 0;
      RepaintItem(*item);
    }
  }
  // PressedItem keeps its old value; Tracking at 0 is what makes later moves ignore it.
  Tracking = 0;
  ReleaseCapture();
}

void TToolBar::WMSize(owl::TMessage& msg) {
  TWindow::WMSize(msg);
  RECT r;
  GetWindowRect(HWindow, &r);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  // Moving the window sends another size message, which then finds it right.
  if (r.right - r.left != screenWidth) MoveWindow(HWindow, 0, 0, screenWidth, Height, TRUE);
}

void TToolBar::RepaintItem(const TToolItem& item) {
  HDC dc = GetDC(HWindow);
  if (!dc) return;
  item.Paint(dc, BackBrush, ShadowPen);
  ReleaseDC(HWindow, dc);
}

void TToolBar::PostCommand(const TToolItem& item) {
  // Going through WORD stops sign extension: a command of -2 arrives as 65534.
  PostMessage(HWindow, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(item.Command)), 0);
}

}  // namespace shell
