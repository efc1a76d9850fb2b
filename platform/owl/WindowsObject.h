// TWindowsObject: the framework's side of one window, the base of windows,
// dialogs, MDI frames and clients.
//
// The object and its window are separate: the object is made first, its
// window by Create (through TApplication::MakeWindow or ExecDialog), and the
// window can go (destroyed by its parent or by the user) while the object
// stays. Ownership: an object handed to MakeWindow belongs to its Parent
// object (or to the application when it has none) and is freed with it;
// ShutDownWindow destroys the window and frees the object later, at a point
// where no message for it is being handled, so a response function may close
// its own window. Objects a caller keeps (on the stack, in a unique_ptr) are
// never freed by the framework. The Parent must outlive its children.
//
// Messages arrive through StdWndProc (or the dialog procedure), which finds
// the object of a window and calls HandleMessage: WM_COMMAND takes the
// command route (RouteCommand), every other message the response tables
// (DispatchResponse), and whatever nobody answers goes to DefWndProc.
//
// Window states, and what moves between them:
//   no window  --Create-->  live (SetupWindow has run)
//   live  --CloseWindow: CanClose true--> ShutDownWindow --> closed (freed later)
//   live  --Destroy, or the window destroyed by someone else--> no window
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "owl/Message.h"
#include "owl/ResponseTable.h"
#include "win/User.h"

namespace owl {

class TApplication;

// The framework's command ids (the Window menu and Exit).
constexpr win::UINT CM_ARRANGEICONS = 24335;
constexpr win::UINT CM_TILECHILDREN = 24336;
constexpr win::UINT CM_CASCADECHILDREN = 24337;
constexpr win::UINT CM_CLOSECHILDREN = 24338;
constexpr win::UINT CM_CREATECHILD = 24339;
constexpr win::UINT CM_EXIT = 24340;

class TWindowsObject {
 public:
  explicit TWindowsObject(TWindowsObject* parent);
  virtual ~TWindowsObject();
  TWindowsObject(const TWindowsObject&) = delete;
  TWindowsObject& operator=(const TWindowsObject&) = delete;

  // The window, 0 while there is none.
  win::HWND HWindow = nullptr;
  // The parent object (not owned), or null.
  TWindowsObject* Parent = nullptr;
  std::string Title;
  // Nonzero when construction or creation failed.
  int Status = 0;

  // Makes the window. False (and Status set) when it could not be made.
  virtual bool Create() = 0;
  // Runs once the window exists, before it is shown: make child windows and
  // fill controls here. Derived classes call the base first.
  virtual void SetupWindow() {}
  // Whether the window may close; by default every child object agrees.
  virtual bool CanClose();
  // Closes the window if CanClose agrees (for the main window the
  // application's CanClose decides).
  virtual void CloseWindow();
  // Destroys the window and frees the object at the next safe point.
  // Do not use the object afterwards.
  virtual void ShutDownWindow();
  // Destroys the window; the object stays.
  virtual void Destroy();
  void Show(int showCmd);

  // Window class: the name and the class record Register gives the system.
  virtual const char* GetClassName() = 0;
  virtual void GetWindowClass(win::WNDCLASS& wc);
  // Registers the class unless the system has it already.
  virtual bool Register();

  // The default answer to a message this object does not consume.
  virtual void DefWndProc(TMessage& msg);
  // Looks the message up in the response tables of the class chain and calls
  // the entry; false when no table has one.
  virtual bool DispatchResponse(TMessage& msg);
  // WM_COMMAND: a control's notification goes to this window's tables; a
  // menu or accelerator command (lParam 0) goes up the Parent chain to the
  // first object with an entry for it; unanswered, to DefWndProc.
  virtual void RouteCommand(TMessage& msg);

  // Delivers one message to this object (what the window procedures call).
  win::LRESULT HandleMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

  // Child objects in creation order (not owned by the list).
  const std::vector<TWindowsObject*>& ChildList() const { return children_; }
  TWindowsObject* FirstThat(const std::function<bool(TWindowsObject&)>& test) const;
  void ForEach(const std::function<void(TWindowsObject&)>& action) const;

  virtual bool IsMDIFrame() const { return false; }
  bool IsMainWindow() const;
  TApplication* GetApplication() const;

  // The object of a window made by the framework, or null.
  static TWindowsObject* FromHandle(win::HWND hwnd);
  // The window procedure of every class the framework registers.
  static win::LRESULT StdWndProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam);
  // True while any message is being handled by some object.
  static bool InDispatch() { return dispatchDepth_ > 0; }

  static const TResponseTable<TWindowsObject> Responses;

 protected:
  // Binds the object to its window (and the window to the object).
  void Attach(win::HWND hwnd);
  // Called when the window is gone: the object no longer has one.
  virtual void Detach();
  // The object that the next window made on this thread belongs to: the
  // window procedures bind it at the window's first message.
  static void SetCreating(TWindowsObject* object) { creating_ = object; }
  // The object of hwnd; a window not yet bound is bound to the object being
  // created, if any. procIsOurs says whether hwnd's procedure is StdWndProc.
  static TWindowsObject* BindWindow(win::HWND hwnd, bool procIsOurs);

  // Default procedure of the window's class (DefWindowProc unless the
  // object subclassed a predefined class or is an MDI child).
  win::WNDPROC DefaultProc = win::DefWindowProc;
  // Set when the window's procedure is StdWndProc (by class or by
  // subclassing), so that it can be handed back to DefaultProc.
  bool ProcIsOurs = false;
  // The MDI client, when the window is an MDI child (it is destroyed
  // through the client).
  win::HWND MdiClient = nullptr;

  void WMClose(TMessage& msg);

 private:
  friend class TApplication;
  void AdoptChild(std::unique_ptr<TWindowsObject> child);
  std::unique_ptr<TWindowsObject> ReleaseChild(TWindowsObject* child);
  void ForgetChild(TWindowsObject* child);
  void DestroyHandle(win::HWND hwnd);

  std::vector<TWindowsObject*> children_;
  std::vector<std::unique_ptr<TWindowsObject>> owned_;
  bool shutDown_ = false;

  static inline TWindowsObject* creating_ = nullptr;
  static inline int dispatchDepth_ = 0;
};

}  // namespace owl
