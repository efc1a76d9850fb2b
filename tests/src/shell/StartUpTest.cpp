// Start-up and shut-down pieces in this process: come-forward requests
// answered from the message loop, the rebuild progress dialog, the fatal
// error box, and a quit that reaches a long operation's pump (in a child
// process, since it ends the process).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "CatalogueFiles.h"
#include "ShellFixture.h"
#include "catalogue/ControlTable.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "dos/InstanceRegistry.h"
#include "resources/Ids.h"
#include "shell/RebuildProgressDialog.h"
#include "shell/SingleInstance.h"
#include "shell/StartUp.h"
#include "shell/SystemErrorBox.h"
#include "win/Ctl3d.h"
#include "win/Dialog.h"
#include "win/Menu.h"

namespace shell_test {
namespace {

using namespace win;

class StartUpTest : public ShellFixture {};

TEST_F(StartUpTest, ComeForwardRequestRestoresAndActivatesTheMainWindow) {
  std::unique_ptr<shell::SingleInstance> instance = shell::SingleInstance::Register();
  ASSERT_NE(instance, nullptr);
  EXPECT_TRUE(shell::SingleInstance::AnotherInstanceRegistered());
  instance->Serve();
  ShowWindow(frame->HWindow, SW_MINIMIZE);
  Run();
  ASSERT_TRUE(IsIconic(frame->HWindow));
  const int beeps = display.BeepCount();

  EXPECT_TRUE(shell::SingleInstance::BringRunningInstanceForward());
  // The request waits for the loop's next look at the registration.
  display.AdvanceClock(shell::SingleInstance::kPollIntervalMs * 2);
  Run();

  EXPECT_EQ(instance->Answered(), 1);
  EXPECT_EQ(display.BeepCount(), beeps + 1);
  EXPECT_FALSE(IsIconic(frame->HWindow));
  EXPECT_EQ(GetActiveWindow(), frame->HWindow);

  instance.reset();
  EXPECT_FALSE(shell::SingleInstance::AnotherInstanceRegistered());
  EXPECT_FALSE(shell::SingleInstance::BringRunningInstanceForward());
}

// A second start that finds the program already up (General Setup opened
// and closed before, a menu open or just being opened) changes nothing the
// user is in the middle of: the keys typed around the request all arrive.
TEST_F(StartUpTest, NoKeyIsLostAroundAComeForwardRequest) {
  std::unique_ptr<shell::SingleInstance> instance = shell::SingleInstance::Register();
  ASSERT_NE(instance, nullptr);
  instance->Serve();
  automation.WhenIdle([this] { automation.Key(VK_ESCAPE); });
  Post(resources::kCmGeneralSetup);
  Run();
  ASSERT_EQ(automation.FindByResourceName("GENERAL_SETUP"), nullptr);

  const auto fileMenuOpen = [this] {
    return GetMenuTrackingWindow() == frame->HWindow &&
           automation.ScreenText().find("Check Indexes") != std::string::npos;
  };
  struct Case {
    const char* name;
    bool keyFirst;  // the key is taken before the request is answered
  };
  const Case cases[] = {{"key, then the request", true}, {"request, then the key", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int answered = instance->Answered();
    if (c.keyFirst) automation.AltKey('F');
    ASSERT_TRUE(shell::SingleInstance::BringRunningInstanceForward());
    if (!c.keyFirst) display.InjectKey('F', 'f', display::kModAlt);
    display.AdvanceClock(shell::SingleInstance::kPollIntervalMs * 2);
    Run();
    EXPECT_EQ(instance->Answered(), answered + 1);
    EXPECT_TRUE(fileMenuOpen()) << automation.ScreenText();
    // The next key goes on in the menu.
    automation.Key(VK_DOWN);
    EXPECT_TRUE(fileMenuOpen());
    automation.Key(VK_ESCAPE);
    automation.Key(VK_ESCAPE);
    ASSERT_EQ(GetMenuTrackingWindow(), nullptr);
  }
}

TEST_F(StartUpTest, RebuildProgressShowsTheIndexAndItsCount) {
  shell::RebuildProgressDialog progress;
  progress.Open("FILEINFO.DTX", "File Name");
  ASSERT_NE(progress.Dialog(), nullptr);
  HWND dialog = progress.Dialog()->HWindow;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetParent(dialog), frame->HWindow) << "owned by the main window";
  EXPECT_EQ(automation.GetText(dialog), "Rebuilding Index - Please Wait!");
  EXPECT_EQ(automation.GetText(GetDlgItem(dialog, resources::kRebuildIndexFile)), "FILEINFO.DTX");
  EXPECT_EQ(automation.GetText(GetDlgItem(dialog, resources::kRebuildIndexName)), "File Name");

  // Each shown count pumps, so what is waiting is handled at once.
  bool handled = false;
  PostMessage(frame->HWindow, WM_NULL, 0, 0);
  system.SetMessageFilter([&](MSG& msg) {
    if (msg.message == WM_NULL) handled = true;
    return false;
  });
  progress.Show(20);
  system.SetMessageFilter(nullptr);
  EXPECT_TRUE(handled);
  EXPECT_EQ(automation.GetText(GetDlgItem(dialog, resources::kRebuildIndexCount)), "20");

  // Esc cannot stop a rebuild; Close ends the dialog.
  PostMessage(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
  Run();
  EXPECT_TRUE(IsWindow(dialog));
  progress.Close();
  Run();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(progress.Dialog(), nullptr);
}

int exitCodeSeen = -1;
void RecordExit(int code) {
  exitCodeSeen = code;
}

TEST_F(StartUpTest, FatalStoreErrorShowsSystemErrorAndEndsTheProgram) {
  shell::SystemErrorBox box(&RecordExit);
  std::string shown;
  automation.WhenIdle([&] {
    shown = automation.ScreenText();
    automation.Key(display::kVkReturn);
  });
  store::SetErrorReporter(&box);
  store::ReportError("Invalid Index Name");
  store::SetErrorReporter(nullptr);
  EXPECT_NE(shown.find("System Error"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Invalid Index Name"), std::string::npos);
  EXPECT_NE(shown.find("(X)"), std::string::npos) << "stop icon";
  EXPECT_EQ(exitCodeSeen, shell::SystemErrorBox::kFatalExitCode);
}

// The program is registered with the 3-D control library before the
// catalogue opens and leaves it when the catalogue is closed, also when a
// quit ends it from inside a long operation.
TEST(StartUp3dControls, RegisteredWhileTheCatalogueIsOpen) {
  TempFolder folder;
  ASSERT_FALSE(win::Ctl3dEnabled());
  shell::StartCatalogue();
  EXPECT_TRUE(win::Ctl3dEnabled());
  shell::ShutDownCatalogue();
  EXPECT_FALSE(win::Ctl3dEnabled());

  shell::StartCatalogue();
  static bool enabledAtExit = true;
  services::SetExitFunction([](int) {
    enabledAtExit = win::Ctl3dEnabled();
    throw 0;  // back to the test instead of out of the process
  });
  try {
    services::ShutDownAndExit();
  } catch (int) {
  }
  services::SetExitFunction(nullptr);
  EXPECT_FALSE(enabledAtExit);
  EXPECT_EQ(services::TheControlTable, nullptr);
}

// A run that ends without writing its settings back (a crash) may have
// handed out file and keyword numbers the stored counters have not caught
// up with; the next start raises them past every number in use, and keeps
// counters that are already ahead.
TEST(StartUpCounters, RaisedPastTheNumbersInUseAfterARunThatDidNotSaveThem) {
  struct Case {
    int32_t storedNextFile, storedNextKey;  // as the crashed run left them
    int32_t nextFile, nextKey;              // after the next start
  };
  // The crashed run recorded file 40 and keyword 17.
  const Case cases[] = {{0, 0, 41, 18}, {41, 18, 41, 18}, {50, 30, 50, 30}, {3, 99, 41, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.storedNextFile << ", " << c.storedNextKey);
    TempFolder folder;
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      shell::StartCatalogue();
      services::TheControlTable->NextFileNo = c.storedNextFile;
      services::TheControlTable->NextKeyNo = c.storedNextKey;
      if (services::TheControlTable->Update() != store::kOk) _exit(97);
      catalogue::FileInfoTable& files = *services::TheFileInfoTable;
      files.Clear();
      std::strcpy(files.FileName, "NOTES.TXT");
      std::strcpy(files.Directory, "C:\\");
      files.FileNo = 40;
      if (files.Add() != store::kOk) _exit(98);
      catalogue::KeywordTable& keywords = *services::TheKeywordTable;
      keywords.Clear();
      std::strcpy(keywords.Name, "NOTES");
      keywords.KeyNo = 17;
      if (keywords.Add() != store::kOk) _exit(99);
      // Ends without closing anything: the cached index blocks are lost.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    shell::StartCatalogue();
    EXPECT_EQ(services::TheControlTable->NextFileNo, c.nextFile);
    EXPECT_EQ(services::TheControlTable->NextKeyNo, c.nextKey);
    shell::ShutDownCatalogue();
    const std::vector<uint8_t> dta = ReadBytes(folder.Cwd() / "CONTROL.DTA");
    ASSERT_EQ(dta.size(), 1024u + 1544u);
    EXPECT_EQ(Int32At(dta, 1026 + 305), c.nextFile) << "stored NextFileNo";
    EXPECT_EQ(Int32At(dta, 1026 + 309), c.nextKey) << "stored NextKeyNo";
  }
}

// A quit that reaches a long operation's pump closes the tables and ends the
// process with 0, whatever the quit's own value.
TEST(QuitDuringLongOperation, EndsWithCodeZeroAndTheTablesClosed) {
  struct Case {
    const char* name;
    bool closeMainWindow;  // else a quit message with the value 5
  };
  const Case cases[] = {{"main window closed", true}, {"quit message", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder outer;
    const std::filesystem::path cwd = outer.Cwd();
    std::ofstream(outer.Path() / "disk" / "NOTES.TXT") << "some words to log\n";
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child runs the program up to a scan and never returns.
      ::testing::GTEST_FLAG(break_on_failure) = false;
      {
        ShellFixture* running = nullptr;
        struct Program : ShellFixture {
          Program() : ShellFixture(false) {}
          void TestBody() override {}
        };
        running = new Program();
        services::TheControlTable->MinKeyLength = 6;
        if (services::TheControlTable->Update() != store::kOk) _exit(98);
        win::PostMessage(running->frame->HWindow, WM_COMMAND, resources::kCmLogDisks, 0);
        if (c.closeMainWindow) {
          win::PostMessage(running->frame->HWindow, WM_CLOSE, 0, 0);
        } else {
          win::PostQuitMessage(5);
        }
        running->Run();
      }
      _exit(99);  // the quit did not end the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectControlIndexWritten(cwd);
    const std::vector<uint8_t> dta = ReadBytes(cwd / "CONTROL.DTA");
    ASSERT_EQ(dta.size(), 1024u + 1544u);
    EXPECT_EQ(dta[1026 + 303], 6) << "the settings record is intact";
  }
}

}  // namespace
}  // namespace shell_test
