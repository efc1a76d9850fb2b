// The platform demo: a small MDI program on the framework that shows every
// piece a person can try by hand (or a test through tmux): a frame with a
// menu, MDI children with scrolling text, a dialog with every kind of
// control, a modeless progress dialog whose Cancel works while a loop pumps
// messages, and the help viewer.
//
//   platform_demo              runs full screen on the terminal
//   platform_demo --headless   runs a short script on the headless display
//                              and prints the screens it passed through
#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "display/HeadlessDisplay.h"
#include "display/TerminalDisplay.h"
#include "owl/Application.h"
#include "owl/Dialog.h"
#include "owl/MDIFrame.h"
#include "owl/Window.h"
#include "win/Accelerator.h"
#include "win/Automation.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/Help.h"
#include "win/Menu.h"
#include "win/MessageBox.h"
#include "win/Windows.h"

namespace {

using namespace win;
using owl::TMessage;

constexpr UINT CM_PROGRESS = 202;
constexpr UINT CM_DIALOG = 203;
constexpr UINT CM_USINGHELP = 204;
constexpr int kTextLines = 200;
// Set in main before either run begins; CmProgress reads it to pick a short count without pauses.
bool gHeadless = false;

// Runs before a frame or dialog is constructed, since those find their templates by the names
// registered here ("DEMO_MAIN", "DEMO_CONTROLS" and so on). A name changed here must change at its
// user too.
void RegisterResources() {
  MenuTemplate menu;
  menu.name = "DEMO_MAIN";
  menu.items.push_back(MenuPopup(
      "&File", {MenuCommand("&New child\tCtrl+N", owl::CM_CREATECHILD),
                MenuCommand("&Progress...", CM_PROGRESS), MenuCommand("&Dialog...", CM_DIALOG),
                MenuSeparator(), MenuCommand("E&xit\tAlt+F4", owl::CM_EXIT)}));
  // Must stay the second popup: DemoFrame sets ChildMenuPos to 1, counted from 0, to point at it.
  menu.items.push_back(MenuPopup("&Window", {MenuCommand("&Tile", owl::CM_TILECHILDREN),
                                             MenuCommand("&Cascade", owl::CM_CASCADECHILDREN),
                                             MenuCommand("Arrange &Icons", owl::CM_ARRANGEICONS),
                                             MenuCommand("Close &All", owl::CM_CLOSECHILDREN)}));
  menu.items.push_back(MenuPopup("&Help", {MenuCommand("&Using Help", CM_USINGHELP)}));
  RegisterMenuTemplate(menu);

  // The "\tCtrl+N" in the menu is only a label; this entry makes the key work. 14 is the character
  // code Ctrl+N produces, N being the 14th letter, and the leading 0 marks it as a character
  // rather than a virtual key.
  RegisterAcceleratorTable("DEMO_KEYS", {{0, 14, static_cast<WORD>(owl::CM_CREATECHILD)}});

  DialogTemplate controls;
  controls.name = "DEMO_CONTROLS";
  controls.caption = "Every Control";
  controls.cx = 200;
  controls.cy = 116;
  controls.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // Item order is also Tab order: one Tab goes from Name (101) to Code (102), which the scripts
  // rely on. WS_GROUP on Small opens the radio group and on Keep ends it. The radio ids 103 to 105
  // must stay consecutive, because CheckRadioButton takes them as a range.
  controls.items = {
      LText("&Name:", -1, 8, 8, 40, 8),
      EditText(101, 56, 6, 136, 12, ES_AUTOHSCROLL),
      LText("&Code:", -1, 8, 24, 40, 8),
      EditText(102, 56, 22, 60, 12, ES_UPPERCASE),
      LText("Left", -1, 8, 40, 56, 8),
      CText("Centre", -1, 72, 40, 56, 8),
      RText("Right", -1, 136, 40, 56, 8),
      GroupBox("Size", -1, 8, 48, 96, 40),
      AutoRadioButton("&Small", 103, 16, 56, 80, 8, WS_GROUP | WS_TABSTOP),
      AutoRadioButton("&Medium", 104, 16, 64, 80, 8),
      AutoRadioButton("&Large", 105, 16, 72, 80, 8),
      AutoCheckBox("&Keep", 106, 112, 56, 80, 8, WS_GROUP | WS_TABSTOP),
      DefPushButton("&OK", IDOK, 40, 96, 48, 8, WS_GROUP),
      PushButton("&Cancel", IDCANCEL, 112, 96, 48, 8),
  };
  RegisterDialogTemplate(controls);

  DialogTemplate progress;
  progress.name = "DEMO_PROGRESS";
  progress.caption = "Counting";
  progress.cx = 120;
  progress.cy = 48;
  // WS_VISIBLE is needed here because this dialog is modeless; a modal one is shown without it.
  progress.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  progress.items = {
      CText("Count: 0", 101, 8, 8, 104, 8),
      PushButton("&Cancel", IDCANCEL, 36, 26, 48, 14),
  };
  RegisterDialogTemplate(progress);
}

// An MDI child with many lines of text; the keys scroll it.
class TextChild : public owl::TWindow {
 public:
  TextChild(owl::TWindowsObject* parent, int number)
      : TWindow(parent, "Demo Text " + std::to_string(number)) {
    // Units are 8 by 16, matching the 16 per text line in Paint. The vertical range ends at
    // kTextLines - 1 = 199, the index of the last line.
    Attr.Style |= WS_VSCROLL | WS_HSCROLL;
    Scroller = std::make_unique<owl::TScroller>(this, 8, 16, 40, kTextLines - 1);
    Scroller->TrackMode = false;
  }
  const char* GetClassName() override { return "DemoTextChild"; }
  // Draws just the lines touching the damaged rectangle. With YPos 10 and a rectangle from 32 to
  // 64, first is 2 + 10 = 12 and last is 4 + 10 = 14. Each line is placed at i * 16 from the top
  // of the whole text, so the scroller's shifted origin is what brings it into view.
  void Paint(HDC dc, PAINTSTRUCT& ps) override {
    const int first = static_cast<int>(ps.rcPaint.top / 16 + Scroller->YPos);
    const int last = static_cast<int>(ps.rcPaint.bottom / 16 + Scroller->YPos);
    for (int i = first; i <= last && i < kTextLines; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "Line %03d  %s", i + 1,
                    "the quick brown fox jumps over the lazy dog, again and again");
      TextOut(dc, 0, i * 16, line);
    }
  }

 private:
  // Turns a key into the scroll bar message it stands for and sends it to this same window, so
  // keys and scroll bar share one path. Keys not in the table keep their default handling.
  void WMKeyDown(TMessage& msg) {
    static constexpr struct {
      int vk;
      WORD code;
    } kKeys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                 {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
    for (const auto& key : kKeys) {
      if (static_cast<int>(msg.WParam) == key.vk) {
        SendMessage(HWindow, WM_VSCROLL, key.code, 0);
        return;
      }
    }
    DefWndProc(msg);
  }
  OWL_RESPONSE_TABLE(TextChild, owl::TWindow)
};

const owl::TResponseTable<TextChild> TextChild::Responses = {
    {owl::kOnMessage, WM_KEYDOWN, &TextChild::WMKeyDown},
};

class ControlsDialog : public owl::TDialog {
 public:
  explicit ControlsDialog(owl::TWindowsObject* parent) : TDialog(parent, "DEMO_CONTROLS") {}
  void SetupWindow() override {
    // The base call comes first, so that the controls are there to be filled.
    TDialog::SetupWindow();
    SetDlgItemText(HWindow, 101, "Ferrow");
    CheckRadioButton(HWindow, 103, 105, 104);
  }
  // Collects the answer while the controls still exist; the caller reads summary after Execute
  // returns, when the window is gone. Typing "abc" as the code and leaving the rest gives
  // "Name=Ferrow Code=ABC Size=Medium Keep=no", the capitals coming from ES_UPPERCASE.
  bool CanClose() override {
    char name[64] = {};
    char code[64] = {};
    GetDlgItemText(HWindow, 101, name, sizeof name);
    GetDlgItemText(HWindow, 102, code, sizeof code);
    const char* size = IsDlgButtonChecked(HWindow, 103)   ? "Small"
                       : IsDlgButtonChecked(HWindow, 104) ? "Medium"
                                                          : "Large";
    summary = std::string("Name=") + name + " Code=" + code + " Size=" + size +
              " Keep=" + (IsDlgButtonChecked(HWindow, 106) ? "yes" : "no");
    return true;
  }
  std::string summary;
};

class ProgressDialog : public owl::TDialog {
 public:
  explicit ProgressDialog(owl::TWindowsObject* parent) : TDialog(parent, "DEMO_PROGRESS") {}
  // Replaces the base handling, so the window stays open and only the flag changes. CmProgress
  // still holds a pointer to this dialog; it sees the flag in its loop and does the closing
  // itself.
  void Cancel(TMessage&) override {
    cancelled = true;
    MessageBeep(MB_ICONEXCLAMATION);
  }
  bool cancelled = false;
};

class DemoFrame : public owl::TMDIFrame {
 public:
  DemoFrame() : TMDIFrame("Platform Demo", "DEMO_MAIN") { ChildMenuPos = 1; }
  std::unique_ptr<owl::TWindowsObject> InitChild() override {
    // Incremented before use, so the first child is "Demo Text 1"; numbers are not reused after a
    // child closes.
    return std::make_unique<TextChild>(this, ++children_);
  }

 private:
  // Counts while pumping messages, as a long operation does, until the
  // count is done or Cancel is pressed.
  void CmProgress(TMessage&) {
    // The loop below dispatches messages, so the same menu command can arrive again while it
    // counts; this keeps a second count from starting inside the first.
    if (busy_) return;
    busy_ = true;
    auto* dialog = GetApplication()->MakeWindow(std::make_unique<ProgressDialog>(this));
    if (!dialog) {
      busy_ = false;
      return;
    }
    // At 20 ms a step, 100000 steps take over half an hour, leaving plenty of time to press
    // Cancel.
    const int steps = gHeadless ? 40 : 100000;
    int count = 0;
    bool quit = false;
    int quitCode = 0;
    while (count < steps && !dialog->cancelled && !quit) {
      ++count;
      SetDlgItemText(dialog->HWindow, 101, ("Count: " + std::to_string(count)).c_str());
      if (!gHeadless) {
        timespec pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
      }
      MSG msg;
      // Empties the queue at each step, which is how a click on Cancel reaches the dialog during
      // the count.
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          quit = true;
          quitCode = static_cast<int>(msg.wParam);
          break;
        }
        // Gives accelerators and dialog keys their chance first; a message handled there must not
        // be dispatched again.
        if (GetApplication()->ProcessAppMsg(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    const bool cancelled = dialog->cancelled;
    dialog->CloseWindow();
    busy_ = false;
    if (quit) {
      // The loop took WM_QUIT off the queue, so it is posted again with its code for the
      // application's own message loop to end on.
      PostQuitMessage(quitCode);
      return;
    }
    const std::string text =
        "Counted to " + std::to_string(count) + (cancelled ? " (cancelled)." : " (done).");
    MessageBox(HWindow, text.c_str(), "Progress", MB_OK | MB_ICONINFORMATION);
  }
  void CmDialog(TMessage&) {
    ControlsDialog dialog(this);
    // Any result other than IDOK discards the answer without a message.
    if (dialog.Execute() == IDOK) {
      MessageBox(HWindow, dialog.summary.c_str(), "Dialog", MB_OK);
    }
  }
  void CmUsingHelp(TMessage&) { WinHelp(HWindow, "WINHELP.HLP", HELP_INDEX, 0); }

  int children_ = 0;
  bool busy_ = false;
  OWL_RESPONSE_TABLE(DemoFrame, owl::TMDIFrame)
};

const owl::TResponseTable<DemoFrame> DemoFrame::Responses = {
    {owl::kOnCommand, CM_PROGRESS, &DemoFrame::CmProgress},
    {owl::kOnCommand, CM_DIALOG, &DemoFrame::CmDialog},
    {owl::kOnCommand, CM_USINGHELP, &DemoFrame::CmUsingHelp},
};

class DemoApp : public owl::TApplication {
 public:
  DemoApp() : TApplication("PlatformDemo", GetModuleHandle(nullptr), nullptr, "", SW_SHOW) {}
  void InitMainWindow() override { MainWindow = std::make_unique<DemoFrame>(); }
  void InitInstance() override {
    // The base call creates the main window; RunHeadless calls this directly instead of going
    // through Run.
    TApplication::InitInstance();
    HAccTable = LoadAccelerators(hInstance, "DEMO_KEYS");
  }
};

void PrintScreen(Automation& automation, const char* title) {
  std::printf("==== %s\n%s\n", title, automation.ScreenText().c_str());
}

// The headless script: children, tiling, the dialog, the progress dialog
// cancelled part way, then Exit.
int RunHeadless() {
  display::HeadlessDisplay screen(100, 30);
  WindowSystem system(screen);
  DemoApp app;
  Automation automation(system, screen);
  app.InitInstance();
  if (app.Status != 0) return 1;
  HWND frame = app.MainWindow->HWindow;
  // Posts a menu command as a user's choice would, lets everything it causes finish, then frees
  // the windows closed meanwhile.
  auto command = [&](UINT id) {
    PostMessage(frame, WM_COMMAND, id, 0);
    automation.RunUntilIdle();
    app.FreeClosedWindows();
  };
  command(owl::CM_CREATECHILD);
  command(owl::CM_CREATECHILD);
  command(owl::CM_TILECHILDREN);
  automation.Key(VK_NEXT);
  PrintScreen(automation, "two children, tiled, one paged down");

  // Queued before the command, because command(CM_DIALOG) does not return until the modal dialog
  // and the message box after it are both answered. The first callback fills in and accepts the
  // dialog, the second dismisses the box.
  automation.WhenIdle([&] {
    PrintScreen(automation, "the dialog");
    automation.Key(VK_TAB);
    automation.Type("abc");
    automation.Key(VK_RETURN);
  });
  automation.WhenIdle([&] {
    PrintScreen(automation, "its answer");
    automation.Key(VK_RETURN);
  });
  command(CM_DIALOG);

  automation.WhenIdle([&] {
    PrintScreen(automation, "counting done");
    automation.Key(VK_RETURN);
  });
  // Nothing presses Cancel here, so the count runs to 40 and the box reads "Counted to 40 (done)."
  command(CM_PROGRESS);

  command(owl::CM_EXIT);
  std::printf("==== quit %s\n", automation.QuitSeen() ? "seen" : "missing");
  return automation.QuitSeen() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) gHeadless = true;
  }
  RegisterResources();
  if (gHeadless) return RunHeadless();

  std::string whyNot;
  // Declared before the window system that refers to it, so it is destroyed after it.
  std::unique_ptr<display::TerminalDisplay> terminal = display::TerminalDisplay::Open(whyNot);
  if (!terminal) {
    std::fprintf(stderr, "platform_demo: %s\n", whyNot.c_str());
    return 1;
  }
  WindowSystem system(*terminal);
  DemoApp app;
  return app.Run();
}
