// The Config commands with their dialogs, run modally on a headless screen
// over real tables in a temporary folder: the user clicks into the boxes,
// types and presses the buttons; the tests then read the settings record
// back from the bytes of CONTROL.DTA.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/EnsureSettings.h"
#include "catalogue/SettingsRecord.h"
#include "display/HeadlessDisplay.h"
#include "owl/Application.h"
#include "owl/Window.h"
#include "resources/Resources.h"
#include "services/AppState.h"
#include "shell/SetupCommands.h"
#include "store/ErrorReporter.h"
#include "support/TempFolder.h"
#include "win/Automation.h"
#include "win/Dialog.h"
#include "win/Help.h"
#include "win/Windows.h"

namespace {

using namespace win;
using catalogue::SettingsRecord;

// Drives the two setup dialogs as a user would and compares what they show, what they store and
// what stays in the settings buffer. A test first queues its steps with WhenIdle, then calls the
// command, which returns only when its dialog has closed; the steps run from the dialog's own loop
// in the order queued. Results are checked both in the shared control table and in a record
// decoded afresh from the file, since a dialog can change one without the other. The fixture gives
// each test its own folder, tables and screen.
constexpr const char* kOutOfRange = "Minimum Keyword Length Out Of Range";

// Collects store errors instead of showing them, and lets the test go on where the program would
// end. The fixture's destructor fails the test if anything was collected.
class RecordingReporter : public store::ErrorReporter {
 public:
  void ReportError(std::string_view text) override { errors.emplace_back(text); }
  void EndProgram() override {}
  std::vector<std::string> errors;
};

// Owner window for the dialogs, sized in character cells to fill the fixture's 100 by 40 screen.
class Frame : public owl::TWindow {
 public:
  Frame() : TWindow(nullptr, "Ferrow") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = Attr.Y = 0;
    Attr.W = 100 * kCellWidth;
    Attr.H = 40 * kCellHeight;
  }
  const char* GetClassName() override { return "SetupTestFrame"; }
};

class SetupDialogsTest : public ::testing::Test {
 protected:
  // The order matters: the folder becomes current before the tables are opened, because the data
  // files are found by relative name, and the tables must exist before EnsureSettings can fill in
  // the defaults that the tests expect, such as drive "C" and minimum length 4.
  SetupDialogsTest() {
    old_ = std::filesystem::current_path();
    dir_ = folder_.Path();
    std::filesystem::current_path(dir_);
    store::SetErrorReporter(&reporter_);
    resources::RegisterResources();
    std::ofstream(dir_ / "help.txt") << "@topic index Contents\n"
                                        "@topic 36 General Setup Topic\nx\n"
                                        "@topic 37 Auto Scan Topic\nx\n"
                                        "@topic 38 No Scan Topic\nx\n";
    SetHelpFile("FERROW.HLP", (dir_ / "help.txt").string());
    services::OpenTables();
    catalogue::EnsureSettings(*services::TheControlTable);
    frame_ = app_.MakeWindow(std::make_unique<Frame>());
    automation_.RunUntilIdle();
  }
  // Undoes the global state: tables, busy flag, help file, reporter and current directory. The
  // tables go while the reporter is still set, so an error on closing is recorded too. The
  // directory is restored here in the body, before the members, and with them the temporary
  // folder, are destroyed.
  ~SetupDialogsTest() override {
    services::DestroyTables();
    services::BusyFlag = 0;
    SetHelpFile("FERROW.HLP", "");
    store::SetErrorReporter(nullptr);
    std::filesystem::current_path(old_);
    EXPECT_TRUE(reporter_.errors.empty()) << reporter_.errors.front();
  }

  catalogue::ControlTable& Settings() { return *services::TheControlTable; }

  // Writes the buffer as the stored settings, as a previous OK would have.
  void Store() { ASSERT_EQ(Settings().Update(), store::kOk); }

  // Reads by relative name, so it depends on the current directory set by the constructor. A file
  // that cannot be opened gives an empty vector.
  static std::vector<uint8_t> ControlBytes() {
    std::ifstream in("CONTROL.DTA", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Record 0 as it is in CONTROL.DTA: after the 1024-byte header and the
  // slot's 2-byte status.
  static SettingsRecord Stored() {
    const std::vector<uint8_t> bytes = ControlBytes();
    SettingsRecord record;
    // Zeroed first, so that a file that is too short yields a failure and an empty record instead
    // of random values. ADD_FAILURE is used because the ASSERT macros cannot return from a
    // function that yields a value.
    std::memset(&record, 0, sizeof record);
    constexpr size_t kImage = 1024 + 2;
    if (bytes.size() < kImage + SettingsRecord::kLength) {
      ADD_FAILURE() << "CONTROL.DTA holds no record: " << bytes.size() << " bytes";
      return record;
    }
    record.Decode(std::span<const uint8_t>(bytes).subspan(kImage, SettingsRecord::kLength));
    return record;
  }

  // Gives whichever of the two setup dialogs is open, or null when neither is; the tests use the
  // null to prove that a command closed its dialog.
  HWND Dialog() const {
    HWND d = automation_.FindByResourceName("GENERAL_SETUP");
    return d ? d : automation_.FindByResourceName("FILE_SPECS");
  }
  HWND Box(int id) const { return automation_.FindById(Dialog(), id); }
  std::string BoxText(int id) const { return automation_.GetText(Box(id)); }

  // What a user does to put text in a box: click into it, select all of it
  // and type over it (Delete for nothing). Only queues the input, for the
  // dialog's own loop to take.
  void TypeInto(int id, std::string_view text) {
    automation_.Click(Box(id));
    automation_.Key(VK_HOME);
    automation_.Key(VK_END, display::kModShift);
    if (text.empty()) {
      // Typing an empty string would send no key at all and leave the selected text in the box.
      automation_.Key(VK_DELETE);
    } else {
      automation_.Type(text);
    }
  }
  void Press(int id) { automation_.Click(Box(id)); }
  void WhenIdle(std::function<void()> step) { automation_.WhenIdle(std::move(step)); }
  // A step left over means that its dialog never opened or closed too soon, and that the values
  // the step should have collected are still at their initial settings.
  void ExpectAllStepsRan() { EXPECT_EQ(automation_.PendingSteps(), 0u); }

  // The declaration order is the construction order: the window system needs the display, and the
  // automation needs both. Destruction runs the other way round.
  RecordingReporter reporter_;
  display::HeadlessDisplay display_{100, 40};
  WindowSystem system_{display_};
  Automation automation_{system_, display_};
  owl::TApplication app_{"SetupTest", GetModuleHandle(nullptr), nullptr, "", SW_SHOW};
  // Not owned here: the constructor hands the window over to MakeWindow and keeps only the
  // pointer.
  Frame* frame_ = nullptr;

 private:
  std::filesystem::path old_;
  testsupport::TempFolder folder_{"ferrow-setup"};
  std::filesystem::path dir_;
};

TEST_F(SetupDialogsTest, GeneralSetupShowsTheStoredSettingsAndOkStoresEveryBox) {
  // These three values have no box in the dialog. They are set to recognisable numbers to show
  // that OK writes the record back without disturbing them.
  Settings().NextFileNo = 77;
  Settings().NextKeyNo = 1234;
  Settings().Reserved2 = 5;
  Store();
  std::vector<std::string> shown;
  std::string caption;
  WhenIdle([&] {
    caption = GetWindowTextString(Dialog());
    // Read before anything is typed, so these are the stored settings as the dialog first showed
    // them.
    for (int id : {101, 102, 103, 104}) shown.push_back(BoxText(id));
    TypeInto(101, "ad");
    TypeInto(102, "3");
    TypeInto(103, "edit.com");
    TypeInto(104, "abc_");
    Press(IDOK);
  });
  shell::GeneralSetupCommand(frame_);
  ExpectAllStepsRan();
  EXPECT_EQ(caption, "General Setup");
  EXPECT_EQ(shown, (std::vector<std::string>{"C", "4", "NOTEPAD.EXE",
                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890"}));
  EXPECT_EQ(Dialog(), nullptr);

  const SettingsRecord stored = Stored();
  EXPECT_STREQ(stored.Drives, "AD");
  EXPECT_EQ(stored.MinKeyLength, 3);
  EXPECT_STREQ(stored.Launcher, "EDIT.COM");
  EXPECT_STREQ(stored.KeywordChars, "ABC_");
  EXPECT_EQ(stored.NextFileNo, 77);
  EXPECT_EQ(stored.NextKeyNo, 1234);
  EXPECT_EQ(stored.Reserved2, 5);
  EXPECT_EQ(Settings().MinKeyLength, 3);
}

// An accepted value needs one step, ending in OK. A rejected one needs three: OK, then Enter in
// the message box, then Cancel in the dialog that is still open. For "10" the buffer holds 10
// while the dialog stays up and is back at 4 after Cancel, with the file unchanged.
TEST_F(SetupDialogsTest, MinimumKeyLengthOutsideTwoToNineKeepsTheDialogOpen) {
  struct Case {
    const char* typed;
    bool accepted;
    int16_t read;  // what the buffer holds once OK was pressed
  };
  const Case cases[] = {
      {"2", true, 2},    {"9", true, 9},   {"1", false, 1},
      {"10", false, 10}, {"ab", false, 0}, {"", false, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> before = ControlBytes();
    std::string boxCaption, boxText;
    bool ownedByDialog = false;
    bool stillOpen = false;
    // No case reads -1, so a step that never ran cannot pass for a held value.
    int16_t held = -1;
    WhenIdle([&] {
      TypeInto(101, "dx");
      TypeInto(102, c.typed);
      Press(IDOK);
    });
    // Queued for rejected values only; after an accepted one the dialog is gone and these steps
    // would stay pending.
    if (!c.accepted) {
      WhenIdle([&] {
        HWND box = automation_.FindByCaption("Input Error");
        boxCaption = GetWindowTextString(box);
        // The null check comes first, because with no message box and no dialog both sides of the
        // comparison could be null and agree.
        ownedByDialog = box != nullptr && GetParent(box) == Dialog();
        boxText = automation_.ScreenText();
        automation_.Key(VK_RETURN);
      });
      WhenIdle([&] {
        stillOpen = Dialog() != nullptr && IsWindowVisible(Dialog());
        held = Settings().MinKeyLength;
        Press(IDCANCEL);
      });
    }
    shell::GeneralSetupCommand(frame_);
    ExpectAllStepsRan();
    EXPECT_EQ(Dialog(), nullptr) << c.typed;
    if (c.accepted) {
      EXPECT_EQ(Stored().MinKeyLength, c.read) << c.typed;
      EXPECT_STREQ(Stored().Drives, "DX") << c.typed;
      // Back to the start for the next case.
      Settings().MinKeyLength = 4;
      std::strcpy(Settings().Drives, "C");
      Store();
      continue;
    }
    EXPECT_EQ(boxCaption, "Input Error") << c.typed;
    EXPECT_TRUE(ownedByDialog) << c.typed;
    // The screen text is added to the failure message to show what was there instead.
    EXPECT_NE(boxText.find(kOutOfRange), std::string::npos) << c.typed << "\n" << boxText;
    EXPECT_TRUE(stillOpen) << c.typed;
    EXPECT_EQ(held, c.read) << c.typed;
    // Cancel after the message: the file untouched, the buffer reloaded.
    EXPECT_EQ(ControlBytes(), before) << c.typed;
    EXPECT_EQ(Settings().MinKeyLength, 4) << c.typed;
    EXPECT_STREQ(Settings().Drives, "C") << c.typed;
  }
}

// The boxes keep the whole text in upper case, and the cut happens on storing: 70 letters typed
// for the launcher are all shown but 64 are kept, and 130 keyword characters become 127.
TEST_F(SetupDialogsTest, TextBoxesAreStoredInUpperCaseAndCutToTheirFields) {
  const std::string launcher(70, 'l');
  const std::string chars(130, 'k');
  struct Case {
    int box;
    std::string typed;  // empty: put in as pasted text (below)
    std::string pasted;
    std::string shown;
    // Picks the field under test, so that the same check can be run on the record from the file
    // and on the buffer.
    std::function<std::string(const SettingsRecord&)> stored;
    std::string expected;
  };
  const Case cases[] = {
      {101, "cde", "", "CDE", [](const SettingsRecord& s) { return std::string(s.Drives); }, "CDE"},
      // The drives box does not scroll, so a list longer than it shows can
      // only be pasted in; 10 letters of it are kept.
      {101, "", "CDEFGHIJKLMN", "CDEFGHIJKLMN",
       [](const SettingsRecord& s) { return std::string(s.Drives); }, "CDEFGHIJKL"},
      {103, launcher, "", std::string(70, 'L'),
       [](const SettingsRecord& s) { return std::string(s.Launcher); }, std::string(64, 'L')},
      {104, chars, "", std::string(130, 'K'),
       [](const SettingsRecord& s) { return std::string(s.KeywordChars); }, std::string(127, 'K')},
  };
  for (const Case& c : cases) {
    std::string shown;
    WhenIdle([&] {
      if (c.typed.empty()) {
        automation_.SetText(Box(c.box), c.pasted);
      } else {
        TypeInto(c.box, c.typed);
      }
    });
    // A separate step, because TypeInto only queues its keys; reading the box in the first step
    // would still find the old text.
    WhenIdle([&] {
      shown = BoxText(c.box);
      Press(IDOK);
    });
    shell::GeneralSetupCommand(frame_);
    ExpectAllStepsRan();
    EXPECT_EQ(shown, c.shown) << c.box;
    EXPECT_EQ(c.stored(Stored()), c.expected) << c.box;
    EXPECT_EQ(c.stored(Settings()), c.expected) << c.box;
  }
}

TEST_F(SetupDialogsTest, CancellingLeavesTheFileAndTheBufferAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"Cancel button", [&] { Press(IDCANCEL); }},
      {"Esc", [&] { automation_.Key(VK_ESCAPE); }},
      {"close box", [&] { PostMessage(Dialog(), WM_CLOSE, 0, 0); }},
  };
  std::strcpy(Settings().AutoScanSpecs[0], "TXT");
  Store();
  // Taken once for all cases, since none of the endings may write to the file.
  const std::vector<uint8_t> before = ControlBytes();
  for (const Case& c : cases) {
    WhenIdle([&] {
      TypeInto(101, "xyz");
      TypeInto(103, "other.exe");
      c.end();
    });
    shell::GeneralSetupCommand(frame_);
    ExpectAllStepsRan();
    EXPECT_EQ(Dialog(), nullptr) << c.name;
    EXPECT_EQ(ControlBytes(), before) << c.name;
    EXPECT_STREQ(Settings().Drives, "C") << c.name;
    EXPECT_STREQ(Settings().Launcher, "NOTEPAD.EXE") << c.name;

    // The same ending again, now for the file specifications, with one box replaced and the next
    // one cleared.
    WhenIdle([&] {
      TypeInto(101, "zip");
      TypeInto(102, "");
      c.end();
    });
    shell::FileSpecsCommand(frame_, 0);
    ExpectAllStepsRan();
    EXPECT_EQ(Dialog(), nullptr) << c.name;
    EXPECT_EQ(ControlBytes(), before) << c.name;
    EXPECT_STREQ(Settings().AutoScanSpecs[0], "TXT") << c.name;
  }
}

// Three entries are stored, then boxes 101 and 102 are cleared and 103, 110 and 136 filled. The
// gaps close up, so "C", "H" and "PAS" land in entries 0, 1 and 2, and the old "BAK" in entry 2 is
// overwritten.
TEST_F(SetupDialogsTest, FileSpecsPacksTheFilledBoxesToTheFrontInBoxOrder) {
  std::strcpy(Settings().AutoScanSpecs[0], "TXT");
  std::strcpy(Settings().AutoScanSpecs[1], "DOC");
  std::strcpy(Settings().AutoScanSpecs[2], "BAK");
  std::strcpy(Settings().NoScanSpecs[0], "EXE");
  Store();
  std::vector<std::string> shown;
  WhenIdle([&] {
    for (int id : {101, 102, 103, 104}) shown.push_back(BoxText(id));
    TypeInto(101, "");
    TypeInto(102, "");
    TypeInto(103, "c");
    TypeInto(110, "h");
    TypeInto(136, "pas");
    Press(IDOK);
  });
  shell::FileSpecsCommand(frame_, 0);
  ExpectAllStepsRan();
  EXPECT_EQ(shown, (std::vector<std::string>{"TXT", "DOC", "BAK", ""}));

  const SettingsRecord stored = Stored();
  EXPECT_STREQ(stored.AutoScanSpecs[0], "C");
  EXPECT_STREQ(stored.AutoScanSpecs[1], "H");
  EXPECT_STREQ(stored.AutoScanSpecs[2], "PAS");
  for (int i = 3; i < SettingsRecord::kSpecCount; ++i) {
    EXPECT_EQ(stored.AutoScanSpecs[i][0], '\0') << i;
  }
  // The command was given 0, the auto scan list, so the no scan list must come through as it was.
  EXPECT_STREQ(stored.NoScanSpecs[0], "EXE");
  EXPECT_EQ(stored.NoScanSpecs[1][0], '\0');
}

// Of the five boxes, 101 and 104 hold only blanks and take no entry. " ab" keeps its blank as "
// AB", "abcd" ends as "ABC", and "z" moves up to entry 2.
TEST_F(SetupDialogsTest, FileSpecsDropsBlankBoxesKeepsLeadingBlanksAndReadsThreeCharacters) {
  WhenIdle([&] {
    TypeInto(101, "   ");
    TypeInto(102, " ab");
    TypeInto(103, "abcd");
    TypeInto(104, " ");
    TypeInto(105, "z");
    Press(IDOK);
  });
  // 1 selects the no scan list; the last check shows that the auto scan list stayed empty.
  shell::FileSpecsCommand(frame_, 1);
  ExpectAllStepsRan();
  const SettingsRecord stored = Stored();
  EXPECT_STREQ(stored.NoScanSpecs[0], " AB");
  EXPECT_STREQ(stored.NoScanSpecs[1], "ABC");
  EXPECT_STREQ(stored.NoScanSpecs[2], "Z");
  EXPECT_EQ(stored.NoScanSpecs[3][0], '\0');
  EXPECT_EQ(stored.AutoScanSpecs[0][0], '\0');
}

// A box takes no more than the three characters that are kept of it.
TEST_F(SetupDialogsTest, FileSpecsBoxesTakeAtMostThreeCharacters) {
  std::string typed, added;
  WhenIdle([&] { TypeInto(101, "abcde"); });
  // The box is full by now. An "x" typed at its start must be refused, neither pushing out the
  // last character nor replacing the first.
  WhenIdle([&] {
    typed = BoxText(101);
    automation_.Key(VK_HOME);
    automation_.Type("x");
  });
  WhenIdle([&] {
    added = BoxText(101);
    Press(IDOK);
  });
  shell::FileSpecsCommand(frame_, 0);
  ExpectAllStepsRan();
  EXPECT_EQ(typed, "ABC");
  EXPECT_EQ(added, "ABC");
  EXPECT_STREQ(Stored().AutoScanSpecs[0], "ABC");
}

TEST_F(SetupDialogsTest, ClearingEveryBoxEmptiesTheList) {
  // Gives each entry its own text, "E" and its index in two digits: entry 7 is "E07" and entry 35,
  // shown in box 136, is "E35".
  for (int i = 0; i < SettingsRecord::kSpecCount; ++i) {
    Settings().AutoScanSpecs[i][0] = 'E';
    Settings().AutoScanSpecs[i][1] = static_cast<char>('0' + i / 10);
    Settings().AutoScanSpecs[i][2] = static_cast<char>('0' + i % 10);
    Settings().AutoScanSpecs[i][3] = '\0';
  }
  Store();
  std::string last;
  WhenIdle([&] {
    last = BoxText(136);
    for (int id = 101; id <= 136; ++id) TypeInto(id, "");
    Press(IDOK);
  });
  shell::FileSpecsCommand(frame_, 0);
  ExpectAllStepsRan();
  EXPECT_EQ(last, "E35");
  const SettingsRecord stored = Stored();
  for (int i = 0; i < SettingsRecord::kSpecCount; ++i) {
    EXPECT_EQ(stored.AutoScanSpecs[i][0], '\0') << i;
    // Only the first byte ends an entry; the rest of its slot stays.
    EXPECT_EQ(stored.AutoScanSpecs[i][2], static_cast<char>('0' + i % 10)) << i;
  }
}

TEST_F(SetupDialogsTest, EntryFilledToItsLastByteIsShownWithoutWhatFollows) {
  // Four characters and no NUL, as a hand-edited file could hold.
  std::memcpy(Settings().AutoScanSpecs[0], "ABCD", 4);
  // The neighbour makes an overrun visible: reading the first entry on to the next NUL would show
  // "ABCDEF".
  std::strcpy(Settings().AutoScanSpecs[1], "EF");
  Store();
  std::string first, second;
  WhenIdle([&] {
    first = BoxText(101);
    second = BoxText(102);
    Press(IDCANCEL);
  });
  shell::FileSpecsCommand(frame_, 0);
  ExpectAllStepsRan();
  EXPECT_EQ(first, "ABCD");
  EXPECT_EQ(second, "EF");
}

// Runs each of the three commands twice, first with a click on the help button and then with F1.
// The expected help captions are built from the titles that the fixture's help.txt gives to topics
// 36, 37 and 38.
TEST_F(SetupDialogsTest, HelpButtonsAskForTheirOwnTopics) {
  struct Case {
    const char* name;
    std::function<void()> command;
    const char* helpCaption;
    const char* dialogCaption;
  };
  const Case cases[] = {
      {"General Setup", [&] { shell::GeneralSetupCommand(frame_); },
       "General Setup Topic - FERROW.HLP", "General Setup"},
      {"Auto Scan", [&] { shell::FileSpecsCommand(frame_, 0); }, "Auto Scan Topic - FERROW.HLP",
       "File Specifications"},
      {"No Scan", [&] { shell::FileSpecsCommand(frame_, 1); }, "No Scan Topic - FERROW.HLP",
       "File Specifications"},
  };
  // The button by a click, or by F1 wherever the focus is in the dialog.
  for (const bool byF1 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(byF1 ? "F1" : "click");
      std::string helpCaption, dialogCaption;
      WhenIdle([&] {
        dialogCaption = GetWindowTextString(Dialog());
        if (byF1) {
          // Moves the focus off the box that had it at first, so F1 is tried from another control.
          automation_.Key(VK_TAB);
          automation_.Key(VK_F1);
        } else {
          Press(998);
        }
      });
      WhenIdle([&] {
        helpCaption = GetHelpCaption();
        // Closes help before the next case, which would otherwise find this caption if its own
        // request did nothing.
        WinHelp(nullptr, "FERROW.HLP", HELP_QUIT, 0);
        Press(IDCANCEL);
      });
      c.command();
      ExpectAllStepsRan();
      EXPECT_EQ(helpCaption, c.helpCaption) << c.name;
      EXPECT_EQ(dialogCaption, c.dialogCaption) << c.name;
      EXPECT_EQ(Dialog(), nullptr) << c.name;
    }
  }
}

// With the busy flag set, all three calls must return without opening a dialog, so the queued step
// is still waiting. Once the flag is cleared, the same step serves the next call and cancels its
// dialog. Had a dialog opened too early, the step would have closed it, and the test would fail
// rather than hang.
TEST_F(SetupDialogsTest, CommandsDoNothingWhileALongOperationPumps) {
  bool opened = false;
  WhenIdle([&] {
    opened = true;
    Press(IDCANCEL);
  });
  services::BusyFlag = 1;
  shell::GeneralSetupCommand(frame_);
  shell::FileSpecsCommand(frame_, 0);
  shell::FileSpecsCommand(frame_, 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(automation_.PendingSteps(), 1u);

  services::BusyFlag = 0;
  shell::GeneralSetupCommand(frame_);
  EXPECT_TRUE(opened);
  ExpectAllStepsRan();
}

}  // namespace
