// TApplication: the run from InitMainWindow to the quit value, the order of
// the message pre-processing (modeless dialogs, MDI keys, accelerators) and
// windows that close themselves from inside their own response.
#include <memory>
#include <string>
#include <vector>

#include "OwlFixture.h"
#include "owl/Dialog.h"
#include "owl/MDIFrame.h"
#include "win/Accelerator.h"
#include "win/Menu.h"

namespace {

using namespace win;

constexpr UINT kCmdHello = 601;
constexpr UINT kCmdHelp = 602;

class Frame : public owl::TMDIFrame {
 public:
  Frame(std::vector<std::string>* log) : TMDIFrame("App Frame", nullptr), log_(log) {}

 private:
  void CmHello(owl::TMessage&) { log_->push_back("hello"); }
  void CmHelp(owl::TMessage&) { log_->push_back("help"); }
  std::vector<std::string>* log_;
  OWL_RESPONSE_TABLE(Frame, owl::TMDIFrame)
};

const owl::TResponseTable<Frame> Frame::Responses = {
    {owl::kOnCommand, kCmdHello, &Frame::CmHello},
    {owl::kOnCommand, kCmdHelp, &Frame::CmHelp},
};

class App : public owl::TApplication {
 public:
  explicit App(std::vector<std::string>* log)
      : TApplication("OwlApp", GetModuleHandle(nullptr), nullptr, "", SW_SHOW), log_(log) {}
  void InitMainWindow() override {
    log_->push_back("InitMainWindow");
    MainWindow = std::make_unique<Frame>(log_);
  }
  void InitInstance() override {
    TApplication::InitInstance();
    log_->push_back(
        std::string("InitInstance, window ") +
        (MainWindow->HWindow && IsWindowVisible(MainWindow->HWindow) ? "shown" : "missing"));
    // F4 with Ctrl and Esc are also the MDI and dialog keys: those come first.
    const WORD hello = static_cast<WORD>(kCmdHello);
    RegisterAcceleratorTable("OWL_KEYS", {{FVIRTKEY, VK_F5, hello},
                                          {FVIRTKEY | FCONTROL, VK_F4, hello},
                                          {FVIRTKEY, VK_ESCAPE, hello},
                                          {FVIRTKEY, VK_F1, static_cast<WORD>(kCmdHelp)}});
    HAccTable = LoadAccelerators(hInstance, "OWL_KEYS");
  }

 private:
  std::vector<std::string>* log_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  ~ApplicationTest() override {
    ClearAcceleratorTables();
    ClearDialogTemplates();
  }
  Frame* TheFrame() { return static_cast<Frame*>(app.MainWindow.get()); }
  // What a long operation's pump does with every waiting message.
  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (app.ProcessAppMsg(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  std::vector<std::string> log;
  display::HeadlessDisplay display{100, 30};
  WindowSystem system{display};
  Automation automation{system, display};
  App app{&log};
};

TEST_F(ApplicationTest, RunMakesTheMainWindowAndEndsWithTheQuitValue) {
  automation.WhenIdle([&] {
    // The accelerator reaches the frame's command table through the loop.
    automation.Key(VK_F5);
  });
  automation.WhenIdle([&] { PostQuitMessage(3); });
  EXPECT_EQ(app.Run(), 3);
  EXPECT_EQ(log,
            (std::vector<std::string>{"InitMainWindow", "InitInstance, window shown", "hello"}));
}

TEST_F(ApplicationTest, ExitEndsTheRunWithZero) {
  automation.WhenIdle([&] { PostMessage(app.MainWindow->HWindow, WM_COMMAND, owl::CM_EXIT, 0); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.MainWindow->HWindow, nullptr);
}

TEST_F(ApplicationTest, DialogKeysAndMdiKeysComeBeforeTheAccelerators) {
  app.InitInstance();
  automation.RunUntilIdle();
  log.clear();
  auto pump = [&](uint16_t vk, uint8_t mods = display::kModNone) {
    display.InjectKey(vk, 0, mods);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (app.ProcessAppMsg(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };

  // Nothing else wants F5: the accelerator turns it into the command.
  pump(VK_F5);
  EXPECT_EQ(log, std::vector<std::string>{"hello"});

  // Ctrl+F4 is an MDI key: it closes the active child, and the accelerator
  // for the same key never sees it.
  owl::TWindowsObject* child = TheFrame()->CreateChild();
  ASSERT_NE(child, nullptr);
  automation.RunUntilIdle();
  pump(VK_F4, display::kModCtrl);
  app.FreeClosedWindows();
  EXPECT_TRUE(TheFrame()->MDIChildren().empty());
  EXPECT_EQ(log.size(), 1u);

  // A modeless dialog with the focus takes its keys first: Esc cancels it.
  DialogTemplate t;
  t.name = "OWL_MODELESS";
  t.caption = "Modeless";
  t.cx = 100;
  t.cy = 40;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  t.items = {PushButton("&Cancel", IDCANCEL, 30, 20, 40, 12)};
  RegisterDialogTemplate(t);
  owl::TDialog* dialog = app.MakeWindow(std::make_unique<owl::TDialog>(TheFrame(), "OWL_MODELESS"));
  ASSERT_NE(dialog, nullptr);
  SetFocus(GetDlgItem(dialog->HWindow, IDCANCEL));
  pump(VK_ESCAPE);
  EXPECT_EQ(automation.FindByResourceName("OWL_MODELESS"), nullptr);
  EXPECT_EQ(log.size(), 1u);

  // With no dialog left, Esc is the accelerator's.
  pump(VK_ESCAPE);
  EXPECT_EQ(log, (std::vector<std::string>{"hello", "hello"}));
}

// A long operation's progress dialog holds the focus while the operation
// pumps: F1 must still ask for help, whichever control has the focus, while
// the dialog keeps its own keys.
TEST_F(ApplicationTest, HelpKeyPassesAModelessDialogToTheAccelerators) {
  app.InitInstance();
  DialogTemplate t;
  t.name = "OWL_PROGRESS";
  t.caption = "Working";
  t.cx = 120;
  t.cy = 50;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  t.items = {PushButton("&Cancel", IDCANCEL, 40, 30, 40, 12), EditText(101, 10, 10, 100, 12)};
  RegisterDialogTemplate(t);
  owl::TDialog* dialog = app.MakeWindow(std::make_unique<owl::TDialog>(TheFrame(), "OWL_PROGRESS"));
  ASSERT_NE(dialog, nullptr);
  automation.RunUntilIdle();
  log.clear();
  struct Case {
    const char* name;
    int focusId;
    uint16_t vk;
    uint8_t mods;
    std::vector<std::string> log;
    bool dialogStays;
  };
  const Case cases[] = {
      {"F1 on the button", IDCANCEL, VK_F1, display::kModNone, {"help"}, true},
      {"F1 in the edit", 101, VK_F1, display::kModNone, {"help"}, true},
      {"Shift+F1 is no accelerator", IDCANCEL, VK_F1, display::kModShift, {}, true},
      {"F5 stays the dialog's", IDCANCEL, VK_F5, display::kModNone, {}, true},
      {"Esc stays the dialog's", IDCANCEL, VK_ESCAPE, display::kModNone, {}, false},
  };
  for (const Case& c : cases) {
    log.clear();
    ASSERT_NE(automation.FindByResourceName("OWL_PROGRESS"), nullptr) << c.name;
    SetFocus(GetDlgItem(dialog->HWindow, c.focusId));
    display.InjectKey(c.vk, 0, c.mods);
    Pump();
    app.FreeClosedWindows();
    EXPECT_EQ(log, c.log) << c.name;
    EXPECT_EQ(automation.FindByResourceName("OWL_PROGRESS") != nullptr, c.dialogStays) << c.name;
  }
}

// Closes itself from inside its own response and still uses its members
// afterwards: the object must outlive the response.
class SelfCloser : public owl::TWindow {
 public:
  SelfCloser(owl::TWindowsObject* parent, int* freed) : TWindow(parent, "Self"), freed_(freed) {}
  ~SelfCloser() override { ++*freed_; }
  const char* GetClassName() override { return "OwlTestSelfCloser"; }

 private:
  void WMLButtonDown(owl::TMessage&) {
    CloseWindow();
    clicks_ += 1;  // still this object's memory
    Title = "closed after " + std::to_string(clicks_);
  }
  int* freed_;
  int clicks_ = 0;
  OWL_RESPONSE_TABLE(SelfCloser, owl::TWindow)
};

const owl::TResponseTable<SelfCloser> SelfCloser::Responses = {
    {owl::kOnMessage, WM_LBUTTONDOWN, &SelfCloser::WMLButtonDown},
};

TEST_F(ApplicationTest, AWindowClosedInsideItsOwnResponseIsFreedAfterIt) {
  int freed = 0;
  automation.WhenIdle([&] {
    SelfCloser* window = app.MakeWindow(std::make_unique<SelfCloser>(TheFrame(), &freed));
    ASSERT_NE(window, nullptr);
    SendMessage(window->HWindow, WM_LBUTTONDOWN, 0, 0);
    // Inside a response the window is gone but the object is kept.
    EXPECT_EQ(freed, 0);
  });
  automation.WhenIdle([&] { PostQuitMessage(0); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(freed, 1);
}

}  // namespace
