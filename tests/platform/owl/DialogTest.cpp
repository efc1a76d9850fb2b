// TDialog: modal results, the setup and close-check steps and their order,
// modeless dialogs that keep their keyboard and Cancel while a loop pumps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OwlFixture.h"
#include "owl/Dialog.h"
#include "owl/Window.h"

namespace {

using namespace win;

// Runs dialogs built from one small template against scripted input, and checks the value they
// return, the steps they log and when their objects are destroyed. The fixture registers the
// template. Modal tests queue their input with WhenIdle before Execute or ExecDialog, because
// those calls return only once the dialog has ended; modeless tests create an owner window and
// pump messages themselves. The dialogs write to logs and flags through raw pointers, so each test
// declares these before the dialog that uses them.
void RegisterTestDialog() {
  DialogTemplate t;
  t.name = "OWL_TEST";
  t.caption = "Owl Test";
  t.cx = 120;
  t.cy = 60;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.items.push_back(EditText(101, 8, 8, 80, 12));
  t.items.push_back(DefPushButton("&OK", IDOK, 8, 30, 36, 12));
  t.items.push_back(PushButton("&Cancel", IDCANCEL, 50, 30, 36, 12));
  RegisterDialogTemplate(t);
}

// Records its steps; refuses to close while `refusals` is above zero.
class StepDialog : public owl::TDialog {
 public:
  StepDialog(owl::TWindowsObject* parent, std::vector<std::string>* log, bool* freed = nullptr)
      : TDialog(parent, "OWL_TEST"), log_(log), freed_(freed) {}
  ~StepDialog() override {
    if (freed_) *freed_ = true;
  }
  void SetupWindow() override {
    TDialog::SetupWindow();
    // The controls exist and the dialog is not yet shown.
    log_->push_back(std::string("setup") + (GetItemHandle(101) ? " controls" : "") +
                    (IsWindowVisible(HWindow) ? " visible" : " hidden"));
    SetDlgItemText(HWindow, 101, "initial");
  }
  // Logs every ask, refused or not. With refusals at 1 the first call returns false and leaves 0,
  // the second returns true, and the log holds two "canclose" entries.
  bool CanClose() override {
    log_->push_back("canclose");
    if (refusals > 0) {
      --refusals;
      return false;
    }
    return true;
  }
  int refusals = 0;

 private:
  std::vector<std::string>* log_;
  bool* freed_;
};

class DialogTest : public OwlTest {
 protected:
  DialogTest() { RegisterTestDialog(); }
  // Finds the dialog by its template name; a null result is how the tests tell that it has closed.
  HWND Dialog() { return automation.FindByResourceName("OWL_TEST"); }
};

TEST_F(DialogTest, ModalDialogEndsWithOkOrCancelAndAsksCanCloseOnlyForOk) {
  struct Case {
    const char* name;
    std::function<void()> answer;
    int result;
    std::vector<std::string> log;
  };
  // Both logs start with the setup step; only the OK paths add "canclose", so a close check on
  // Cancel, Esc or the close box would fail the comparison.
  const std::vector<std::string> okLog = {"setup controls hidden", "canclose"};
  const std::vector<std::string> cancelLog = {"setup controls hidden"};
  auto press = [this](int id) { automation.Click(automation.FindById(Dialog(), id)); };
  const Case cases[] = {
      {"OK button", [&] { press(IDOK); }, IDOK, okLog},
      {"Cancel button", [&] { press(IDCANCEL); }, IDCANCEL, cancelLog},
      {"Enter", [this] { automation.Key(VK_RETURN); }, IDOK, okLog},
      {"Esc", [this] { automation.Key(VK_ESCAPE); }, IDCANCEL, cancelLog},
      {"close box", [this] { PostMessage(Dialog(), WM_CLOSE, 0, 0); }, IDCANCEL, cancelLog},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    StepDialog dialog(nullptr, &log);
    std::string shown;
    // Has to be queued before Execute, which blocks. The step runs inside the dialog's own loop,
    // reads the edit text while the control still exists, then gives the answer that ends the
    // loop.
    automation.WhenIdle([&] {
      shown = automation.GetText(automation.FindById(Dialog(), 101));
      c.answer();
    });
    EXPECT_EQ(dialog.Execute(), c.result) << c.name;
    EXPECT_EQ(shown, "initial") << c.name;
    EXPECT_EQ(log, c.log) << c.name;
    // The C++ object is still alive on the stack here, but its window handle must already be
    // cleared.
    EXPECT_EQ(dialog.HWindow, nullptr) << c.name;
    EXPECT_EQ(Dialog(), nullptr) << c.name;
  }
}

TEST_F(DialogTest, ARefusedCloseCheckKeepsTheDialogRunning) {
  std::vector<std::string> log;
  StepDialog dialog(nullptr, &log);
  dialog.refusals = 1;
  bool stillOpen = false;
  automation.WhenIdle([&] { automation.Key(VK_RETURN); });
  automation.WhenIdle([&] {
    // Sampled before the second Enter, since that one is accepted and closes the dialog.
    stillOpen = Dialog() != nullptr && IsWindowVisible(Dialog());
    automation.Key(VK_RETURN);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(log, (std::vector<std::string>{"setup controls hidden", "canclose", "canclose"}));
}

TEST_F(DialogTest, ExecDialogFreesTheDialogAndAMissingTemplateGivesMinusOne) {
  std::vector<std::string> log;
  bool freed = false;
  automation.WhenIdle([&] { automation.Key(VK_ESCAPE); });
  // Ownership moves into ExecDialog, so the test keeps no pointer to the dialog and learns of its
  // destruction through the flag.
  EXPECT_EQ(app.ExecDialog(std::make_unique<StepDialog>(nullptr, &log, &freed)), IDCANCEL);
  EXPECT_TRUE(freed);

  // No input is queued because no dialog opens; -1 is distinct from both IDOK and IDCANCEL.
  EXPECT_EQ(app.ExecDialog(std::make_unique<owl::TDialog>(nullptr, "NO_SUCH_DIALOG")), -1);
}

// A progress dialog: Cancel only raises a flag, the operation closes it.
class Progress : public owl::TDialog {
 public:
  Progress(owl::TWindowsObject* parent, bool* freed) : TDialog(parent, "OWL_TEST"), freed_(freed) {}
  ~Progress() override { *freed_ = true; }
  // Does not call the base Cancel, so the window stays open until the loop that polls the flag
  // closes it.
  void Cancel(owl::TMessage&) override { cancelled = true; }
  bool cancelled = false;

 private:
  bool* freed_;
};

class Owner : public owl::TWindow {
 public:
  Owner() : TWindow(nullptr, "Owner") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = Attr.Y = 0;
    Attr.W = 100 * 8;
    Attr.H = 30 * 16;
  }
  const char* GetClassName() override { return "OwlTestOwner"; }
};

TEST_F(DialogTest, ModelessCancelIsSeenByALoopThatPumps) {
  Owner* owner = app.MakeWindow(std::make_unique<Owner>());
  bool freed = false;
  Progress* progress = app.MakeWindow(std::make_unique<Progress>(owner, &freed));
  ASSERT_NE(progress, nullptr);
  progress->Show(SW_SHOW);
  automation.RunUntilIdle();

  int steps = 0;
  // The limit of 50 makes a lost click fail the test instead of hanging it.
  while (!progress->cancelled && steps < 50) {
    ++steps;  // one step of the long operation
    // Queued in step 3 and delivered by the Pump of that same step, so the loop ends with steps at
    // 3.
    if (steps == 3) QueueClick(automation.FindById(progress->HWindow, IDCANCEL));
    Pump();
  }
  EXPECT_TRUE(progress->cancelled);
  EXPECT_EQ(steps, 3);
  // Cancel did not close it: the operation does.
  EXPECT_TRUE(IsWindow(progress->HWindow));

  progress->CloseWindow();
  EXPECT_EQ(Dialog(), nullptr);
  // The object goes at the next safe point, not inside the close.
  EXPECT_FALSE(freed);
  app.FreeClosedWindows();
  EXPECT_TRUE(freed);
}

TEST_F(DialogTest, ModelessDialogGetsItsKeyboardAndOkDestroysIt) {
  Owner* owner = app.MakeWindow(std::make_unique<Owner>());
  std::vector<std::string> log;
  bool freed = false;
  StepDialog* dialog = app.MakeWindow(std::make_unique<StepDialog>(owner, &log, &freed));
  ASSERT_NE(dialog, nullptr);
  dialog->Show(SW_SHOW);
  // Focus starts on the edit box so that the Tab below has a known control to leave.
  SetFocus(GetDlgItem(dialog->HWindow, 101));
  automation.RunUntilIdle();

  // Tab is the dialog manager's: it moves the focus off the edit box.
  display.InjectKey(VK_TAB);
  Pump();
  EXPECT_NE(GetFocus(), GetDlgItem(dialog->HWindow, 101));

  display.InjectKey(VK_RETURN);
  Pump();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"setup controls hidden", "canclose"}));
  app.FreeClosedWindows();
  EXPECT_TRUE(freed);
}

}  // namespace
