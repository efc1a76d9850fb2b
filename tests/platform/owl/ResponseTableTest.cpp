// Response tables: dispatch by message and by command id, the class chain,
// the default for what nobody answers, and the way commands travel.
#include <memory>
#include <string>
#include <vector>

#include "OwlFixture.h"
#include "owl/Window.h"

namespace {

using owl::TMessage;
using namespace win;

class Recorder : public owl::TWindow {
 public:
  Recorder(owl::TWindowsObject* parent, std::vector<std::string>* log)
      : TWindow(parent, "Recorder"), log_(log) {
    if (!parent) {
      Attr.Style = WS_POPUP | WS_VISIBLE;
      Attr.X = Attr.Y = 0;
      Attr.W = 40 * 8;
      Attr.H = 10 * 16;
    }
  }
  const char* GetClassName() override { return "OwlTestRecorder"; }

 protected:
  void Note(const std::string& what) { log_->push_back(what); }
  void WMLButtonDown(TMessage& msg) {
    Note("base lbutton");
    msg.Result = 7;
  }
  // Hands the message on: the default still sets the text.
  void WMSetText(TMessage& msg) {
    Note("settext");
    DefWndProc(msg);
  }
  void CmOne(TMessage&) { Note("base 101"); }
  void CmTwo(TMessage&) { Note("base 102"); }

  std::vector<std::string>* log_;
  OWL_RESPONSE_TABLE(Recorder, owl::TWindow)
};

const owl::TResponseTable<Recorder> Recorder::Responses = {
    {owl::kOnMessage, WM_LBUTTONDOWN, &Recorder::WMLButtonDown},
    {owl::kOnMessage, WM_SETTEXT, &Recorder::WMSetText},
    {owl::kOnCommand, 101, &Recorder::CmOne},
    {owl::kOnCommand, 102, &Recorder::CmTwo},
};

// Overrides one entry of its base, adds one, and swallows WM_SETTEXT.
class Derived : public Recorder {
 public:
  using Recorder::Recorder;
  const char* GetClassName() override { return "OwlTestDerived"; }

 private:
  void CmOne(TMessage&) { Note("derived 101"); }
  void CmThree(TMessage&) { Note("derived 103"); }
  void WMSetText(TMessage& msg) {
    Note("swallowed");
    msg.Result = TRUE;
  }
  OWL_RESPONSE_TABLE(Derived, Recorder)
};

const owl::TResponseTable<Derived> Derived::Responses = {
    {owl::kOnCommand, 101, &Derived::CmOne},
    {owl::kOnCommand, 103, &Derived::CmThree},
    {owl::kOnMessage, WM_SETTEXT, &Derived::WMSetText},
};

class ResponseTableTest : public OwlTest {};

TEST_F(ResponseTableTest, DispatchesByMessageAndCommandThroughTheClassChain) {
  std::vector<std::string> log;
  Derived* window = app.MakeWindow(std::make_unique<Derived>(nullptr, &log));
  ASSERT_NE(window, nullptr);
  HWND hwnd = window->HWindow;

  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LRESULT result;
    const char* logged;  // nullptr: no handler ran
  };
  const Case cases[] = {
      {"message entry of the base", WM_LBUTTONDOWN, 0, 7, "base lbutton"},
      {"command overridden by the derived class", WM_COMMAND, 101, 0, "derived 101"},
      {"command only the base has", WM_COMMAND, 102, 0, "base 102"},
      {"command only the derived class has", WM_COMMAND, 103, 0, "derived 103"},
      {"command nobody has", WM_COMMAND, 104, 0, nullptr},
      {"message nobody has", WM_RBUTTONDOWN, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    log.clear();
    LRESULT result = SendMessage(hwnd, c.message, c.wParam, 0);
    EXPECT_EQ(result, c.result) << c.name;
    if (c.logged) {
      EXPECT_EQ(log, std::vector<std::string>{c.logged}) << c.name;
    } else {
      EXPECT_TRUE(log.empty()) << c.name;
    }
  }
}

TEST_F(ResponseTableTest, AHandlerThatPassesOnLetsTheDefaultAct) {
  std::vector<std::string> log;
  Recorder* passes = app.MakeWindow(std::make_unique<Recorder>(nullptr, &log));
  Derived* swallows = app.MakeWindow(std::make_unique<Derived>(nullptr, &log));
  ASSERT_TRUE(passes && swallows);

  SetWindowText(passes->HWindow, "changed");
  SetWindowText(swallows->HWindow, "changed");

  EXPECT_EQ(GetWindowTextString(passes->HWindow), "changed");
  EXPECT_EQ(GetWindowTextString(swallows->HWindow), "Recorder");
  EXPECT_EQ(log, (std::vector<std::string>{"settext", "swallowed"}));
  // No entry at all: the default answers.
  EXPECT_EQ(GetWindowTextLength(passes->HWindow), 7);
}

// A child that answers no commands, like a toolbar posting its buttons'
// commands to itself.
class Strip : public owl::TWindow {
 public:
  explicit Strip(owl::TWindowsObject* parent) : TWindow(parent, "") {
    Attr.X = Attr.Y = 0;
    Attr.W = 80;
    Attr.H = 16;
  }
  const char* GetClassName() override { return "OwlTestStrip"; }
};

TEST_F(ResponseTableTest, MenuCommandsTravelUpToTheParentControlNotificationsDoNot) {
  std::vector<std::string> log;
  Recorder* parent = app.MakeWindow(std::make_unique<Recorder>(nullptr, &log));
  Strip* strip = app.MakeWindow(std::make_unique<Strip>(parent));
  ASSERT_TRUE(parent && strip);

  // Posted with lParam 0, as a menu or a toolbar does.
  PostMessage(strip->HWindow, WM_COMMAND, 102, 0);
  automation.RunUntilIdle();
  EXPECT_EQ(log, std::vector<std::string>{"base 102"});

  // A notification from a control (lParam its window) stays where it is sent.
  log.clear();
  SendMessage(strip->HWindow, WM_COMMAND, MAKEWPARAM(102, 0),
              reinterpret_cast<LPARAM>(strip->HWindow));
  EXPECT_TRUE(log.empty());
}

}  // namespace
