// Where the keyboard goes: the window with the focus, the active top-level
// window, and the caret (its owner, its place in the owner's client pixels,
// its hide count). Only the handles are kept; SetFocus, SetActiveWindow and
// the caret calls (WindowFocus.cpp, Queue.cpp) send the messages that go
// with a change. WindowSystem::Impl owns the one FocusState.
#pragma once

#include "win/Types.h"

namespace win {

class FocusState {
 public:
  HWND Focused() const { return focus_; }
  void SetFocused(HWND h) { focus_ = h; }
  HWND Active() const { return active_; }
  void SetActive(HWND h) { active_ = h; }

  // ---- The caret: one at a time, created hidden at (0, 0) ----
  void CreateCaret(HWND owner) {
    caretOwner_ = owner;
    caretX_ = caretY_ = 0;
    caretHide_ = 1;
  }
  // False when there is no caret.
  bool DestroyCaret() {
    if (!caretOwner_) return false;
    caretOwner_ = nullptr;
    return true;
  }
  HWND CaretOwner() const { return caretOwner_; }
  POINT CaretPos() const { return POINT{caretX_, caretY_}; }
  // REQUIRES: a caret.
  void SetCaretPos(int x, int y) {
    caretX_ = x;
    caretY_ = y;
  }
  // Shows and hides count; the caret shows when every hide is undone.
  void ShowCaret() {
    if (caretHide_ > 0) --caretHide_;
  }
  void HideCaret() { ++caretHide_; }
  bool CaretShown() const { return caretHide_ <= 0; }

  // A window goes: it loses the focus, the activation and the caret.
  void Forget(HWND h) {
    if (focus_ == h) focus_ = nullptr;
    if (active_ == h) active_ = nullptr;
    if (caretOwner_ == h) caretOwner_ = nullptr;
  }

 private:
  HWND focus_ = nullptr;
  HWND active_ = nullptr;
  HWND caretOwner_ = nullptr;
  int caretX_ = 0, caretY_ = 0;
  int caretHide_ = 1;
};

}  // namespace win
