/*
 * Ties a framework object to a window and carries messages between them. StdWndProc finds the
 * object through a window property, binding the one under creation on its first message, and
 * HandleMessage offers messages to the response tables before the default procedure. Commands go
 * through RouteCommand, which climbs the Parent chain. Closing runs from WM_CLOSE through CanClose
 * to ShutDownWindow; WM_NCDESTROY then detaches the object, which the application frees later. Two
 * lists are kept apart: children_ links objects constructed with this one as parent, while owned_
 * holds those it must delete.
 */
#include "owl/WindowsObject.h"

#include <algorithm>

#include "owl/Application.h"
#include "win/Kernel.h"
#include "win/Resources.h"

namespace owl {

using namespace win;

namespace {
// The window property that binds a window to its object.
constexpr LPCSTR kObjectProp = "OwlObject";
}  // namespace

const TResponseTable<TWindowsObject> TWindowsObject::Responses = {
    {kOnMessage, WM_CLOSE, &TWindowsObject::WMClose},
};

TWindowsObject::TWindowsObject(TWindowsObject* parent) : Parent(parent) {
  if (Parent) Parent->children_.push_back(this);
}

TWindowsObject::~TWindowsObject() {
  // Children go first, while this object is still whole; each one takes
  // itself out of children_ as it goes.
  std::vector<std::unique_ptr<TWindowsObject>> owned = std::move(owned_);
  owned.clear();
  // Children owned elsewhere outlive this object; clearing Parent keeps their destructors from
  // calling ForgetChild on it.
  for (TWindowsObject* child : children_) child->Parent = nullptr;
  children_.clear();
  if (HWindow) {
    // Hand the window back to its class's own procedure first, so that no
    // message reaches this half-destroyed object.
    HWND hwnd = HWindow;
    RemoveProp(hwnd, kObjectProp);
    HWindow = nullptr;
    if (ProcIsOurs) SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultProc));
    DestroyHandle(hwnd);
  }
  if (Parent) Parent->ForgetChild(this);
  if (TApplication* app = TApplication::Current()) app->ForgetModeless(this);
}

// Looks for the first child that refuses. Children without a window are not asked, and with no
// children the answer is true.
bool TWindowsObject::CanClose() {
  return FirstThat([](TWindowsObject& child) { return child.HWindow && !child.CanClose(); }) ==
         nullptr;
}

void TWindowsObject::CloseWindow() {
  TApplication* app = GetApplication();
  // The main window's close is decided by the application as a whole. IsMainWindow is true only
  // when there is an application, so app is not null here.
  const bool agreed = IsMainWindow() ? app->CanClose() : CanClose();
  if (agreed) ShutDownWindow();
}

void TWindowsObject::ShutDownWindow() {
  Destroy();
  if (shutDown_) return;
  // Marks the object as handed over, so that repeated calls reach FreeLater once. It is not
  // deleted on the spot because the call often comes from one of its own message handlers, as with
  // WMClose.
  shutDown_ = true;
  if (TApplication* app = GetApplication()) app->FreeLater(this);
}

void TWindowsObject::Destroy() {
  if (HWindow) DestroyHandle(HWindow);
}

void TWindowsObject::DestroyHandle(HWND hwnd) {
  // An MDI child has to be destroyed by its client, which keeps track of the children. If the
  // client window has already gone, the plain call is used.
  if (MdiClient && IsWindow(MdiClient)) {
    SendMessage(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
  } else {
    DestroyWindow(hwnd);
  }
}

void TWindowsObject::Show(int showCmd) {
  if (HWindow) ShowWindow(HWindow, showCmd);
}

void TWindowsObject::GetWindowClass(WNDCLASS& wc) {
  TApplication* app = GetApplication();
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = StdWndProc;
  wc.hInstance = app ? app->hInstance : GetModuleHandle(nullptr);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class background may be a system colour index plus one in place of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = GetClassName();
}

bool TWindowsObject::Register() {
  TApplication* app = GetApplication();
  HINSTANCE instance = app ? app->hInstance : GetModuleHandle(nullptr);
  WNDCLASS wc;
  // The class is shared by all objects with the same class name, so a second registration is
  // skipped.
  if (GetClassInfo(instance, GetClassName(), &wc)) return true;
  wc = WNDCLASS{};
  GetWindowClass(wc);
  // Set again so that the registered name matches GetClassName, whatever GetWindowClass left
  // there.
  wc.lpszClassName = GetClassName();
  return RegisterClass(&wc) != 0;
}

void TWindowsObject::DefWndProc(TMessage& msg) {
  msg.Result =
      HWindow ? CallWindowProc(DefaultProc, HWindow, msg.Message, msg.WParam, msg.LParam) : 0;
}

bool TWindowsObject::DispatchResponse(TMessage& msg) {
  return Responses.Dispatch(*this, msg);
}

void TWindowsObject::RouteCommand(TMessage& msg) {
  // A control's notification is answered by the window that received it and does not climb to the
  // parents.
  if (msg.LParam != 0) {
    if (!DispatchResponse(msg)) DefWndProc(msg);
    return;
  }
  TWindowsObject* top = this;
  for (TWindowsObject* object = this; object; object = object->Parent) {
    if (object->DispatchResponse(msg)) return;
    // When the loop ends without an answer, top is the outermost object of the Parent chain.
    top = object;
  }
  // Exit that nobody claimed closes the main window.
  if (msg.Id() == CM_EXIT && top->IsMainWindow()) {
    top->CloseWindow();
    return;
  }
  DefWndProc(msg);
}

LRESULT TWindowsObject::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  TMessage msg{HWindow, message, wParam, lParam, 0};
  ++dispatchDepth_;
  if (message == WM_COMMAND) {
    RouteCommand(msg);
  } else if (!DispatchResponse(msg)) {
    DefWndProc(msg);
  }
  --dispatchDepth_;
  // WM_NCDESTROY is the last message a window gets. Detaching after the dispatch lets handlers and
  // DefWndProc still use HWindow.
  if (message == WM_NCDESTROY) Detach();
  return msg.Result;
}

TWindowsObject* TWindowsObject::FirstThat(const std::function<bool(TWindowsObject&)>& test) const {
  // A copy: the test may close windows and so change the list.
  const std::vector<TWindowsObject*> children = children_;
  for (TWindowsObject* child : children) {
    if (test(*child)) return child;
  }
  return nullptr;
}

void TWindowsObject::ForEach(const std::function<void(TWindowsObject&)>& action) const {
  const std::vector<TWindowsObject*> children = children_;
  for (TWindowsObject* child : children) {
    // An earlier action may have removed this child, so the copied pointer is looked up in the
    // live list before it is used.
    if (std::find(children_.begin(), children_.end(), child) != children_.end()) action(*child);
  }
}

bool TWindowsObject::IsMainWindow() const {
  TApplication* app = GetApplication();
  return app && app->MainWindow.get() == this;
}

TApplication* TWindowsObject::GetApplication() const {
  return TApplication::Current();
}

TWindowsObject* TWindowsObject::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<TWindowsObject*>(GetProp(hwnd, kObjectProp)) : nullptr;
}

TWindowsObject* TWindowsObject::BindWindow(HWND hwnd, bool procIsOurs) {
  TWindowsObject* object = FromHandle(hwnd);
  if (!object && creating_) {
    object = creating_;
    // Cleared at once, so that another unbound window cannot claim the same object.
    creating_ = nullptr;
    object->ProcIsOurs = procIsOurs;
    object->Attach(hwnd);
  }
  return object;
}

LRESULT TWindowsObject::StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindowsObject* object = BindWindow(hwnd, true);
  // Without a bound object, as after the destructor has removed the property, the system default
  // answers.
  if (!object) return DefWindowProc(hwnd, message, wParam, lParam);
  return object->HandleMessage(message, wParam, lParam);
}

void TWindowsObject::Attach(HWND hwnd) {
  HWindow = hwnd;
  SetProp(hwnd, kObjectProp, this);
}

void TWindowsObject::Detach() {
  const bool wasMain = IsMainWindow();
  HWindow = nullptr;
  MdiClient = nullptr;
  if (TApplication* app = GetApplication()) app->ForgetModeless(this);
  // Losing the main window ends the message loop.
  if (wasMain) PostQuitMessage(0);
}

void TWindowsObject::WMClose(TMessage&) {
  CloseWindow();
}

void TWindowsObject::AdoptChild(std::unique_ptr<TWindowsObject> child) {
  // Records ownership only; the child's constructor has already entered it in its parent's
  // children_.
  owned_.push_back(std::move(child));
}

std::unique_ptr<TWindowsObject> TWindowsObject::ReleaseChild(TWindowsObject* child) {
  ForgetChild(child);
  auto it = std::find_if(owned_.begin(), owned_.end(),
                         [child](const auto& owned) { return owned.get() == child; });
  // A child that was linked but not owned is still unlinked above, and the caller gets null.
  if (it == owned_.end()) return nullptr;
  std::unique_ptr<TWindowsObject> released = std::move(*it);
  owned_.erase(it);
  return released;
}

void TWindowsObject::ForgetChild(TWindowsObject* child) {
  // Does nothing when the child is not listed, so calling it again for a child already released is
  // harmless.
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace owl
