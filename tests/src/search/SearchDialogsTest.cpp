// The search commands with their real dialogs on the headless screen: what
// the boxes and buttons hand to the search, the progress dialog's Cancel,
// Help, and the result window asked for at the end (recorded by a frame of
// the test's own).
#include <memory>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "display/HeadlessDisplay.h"
#include "owl/Application.h"
#include "owl/MDIFrame.h"
#include "resources/Ids.h"
#include "resources/Resources.h"
#include "search/FindingFilesDialog.h"
#include "search/KeywordSearch.h"
#include "search/SearchCommands.h"
#include "search/SearchState.h"
#include "services/AppState.h"
#include "win/Automation.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/Help.h"
#include "win/Windows.h"

namespace search::testing {
namespace {

using Strings = std::vector<std::string>;

// Remembers every result window asked for: its kind and title then, and
// whether the search's and the query's dialogs were on screen.
class RecordingFrame : public owl::TMDIFrame {
 public:
  struct Child {
    int16_t kind;
    std::string title;
    bool findingFilesOpen;
    bool pleaseWaitVisible;
  };
  // The kind is held by reference to the variable the search commands write, so InitChild sees the
  // value current when the window is asked for, not the one at construction.
  RecordingFrame(win::Automation& automation, int16_t& kind)
      : TMDIFrame("Frame", nullptr), automation_(automation), kind_(kind) {}
  // Takes the snapshot before handing over to the base class, so it shows the dialogs as they
  // stand at the moment of the request. Kind and title are copied, because later commands
  // overwrite both.
  std::unique_ptr<owl::TWindowsObject> InitChild() override {
    // The wait box may not exist at all, as in a keyword search, so the handle is tested for null
    // before its visibility is asked.
    win::HWND wait = automation_.FindByResourceName("PLEASE_WAIT");
    children.push_back({kind_, ResultTitle,
                        automation_.FindByResourceName("FINDING_FILES") != nullptr,
                        wait != nullptr && win::IsWindowVisible(wait)});
    return TMDIFrame::InitChild();
  }
  std::vector<Child> children;

 private:
  win::Automation& automation_;
  int16_t& kind_;
};

// Each test queues its user input with WhenIdle, calls a command, then checks the shared terms,
// the match records and the frame's snapshots. SetUp needs the frame before any command can ask it
// for a window.
class SearchDialogsTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    win::SetHelpFile("FERROW.HLP", resources::HelpFilePath());
    frame_ = app_.MakeWindow(std::make_unique<RecordingFrame>(auto_, resultKind_));
    ASSERT_NE(frame_, nullptr);
    win::ShowWindow(frame_->HWindow, win::SW_SHOW);
    // Messages pumped inside a long operation go through the same ProcessAppMsg as those of the
    // automation's own loop, set just below, so dialogs get their keys either way.
    services::SetMessagePreProcessor(
        [](win::MSG* msg) { return owl::TApplication::Current()->ProcessAppMsg(*msg); });
    auto_.SetPreprocessor([this](win::MSG* msg) { return app_.ProcessAppMsg(*msg); });
    auto_.RunUntilIdle();

    // The contents decide the expected matches: DISK is found in A, B and C, since DISKETTE counts
    // for it too; DRIVE in A and B, through DRIVES; README only in README.TXT.
    Write("A.TXT", "disk drive\n");
    Write("B.TXT", "diskette drives\n");
    Write("C.TXT", "disk\n");
    Write("README.TXT", "readme\n");
    Configure("C", {"TXT"}, {});
    Scan();
  }
  void TearDown() override {
    // The hook is set outside the fixture and would outlive it. It looks up the current
    // application, so it is removed before that application goes.
    services::SetMessagePreProcessor(nullptr);
    win::SetHelpFile("FERROW.HLP", "");
    SearchFixture::TearDown();
  }

  win::HWND Dialog(const char* name) const { return auto_.FindByResourceName(name); }
  win::HWND Item(const char* dialog, int id) const { return auto_.FindById(Dialog(dialog), id); }
  // The click gives the box the focus, without which the typed keys would go to another control.
  void TypeInto(const char* dialog, int id, const std::string& text) {
    auto_.Click(Item(dialog, id));
    auto_.Type(text);
  }
  bool Checked(int id) const {
    return win::IsDlgButtonChecked(Dialog("KEY_SEARCH"), id) == win::BST_CHECKED;
  }
  // Copies every slot, empty ones included, so the expected lists have six entries and a gap
  // between terms stays visible.
  Strings Terms() {
    Strings t;
    for (int i = 0; i < kTermCount; ++i) t.emplace_back(TermAt(i));
    return t;
  }
  // Sorted, so the tests compare which files matched and do not depend on the order of the match
  // records.
  std::vector<std::string> MatchNames() {
    std::vector<std::string> names;
    for (const MatchRow& r : MatchRecords()) names.push_back(r.FileName);
    std::sort(names.begin(), names.end());
    return names;
  }

  // The declaration order matters: the window system is built on the screen and the automation on
  // both, and they are destroyed in reverse.
  display::HeadlessDisplay screen_{120, 40};
  win::WindowSystem windows_{screen_};
  win::Automation auto_{windows_, screen_};
  owl::TApplication app_{"SearchTest", nullptr, nullptr, "", win::SW_SHOW};
  // Passed to the commands and bound by the frame, which is how a recorded window learns its kind.
  // The tests expect other values than this start value.
  int16_t resultKind_ = -1;
  RecordingFrame* frame_ = nullptr;
};

TEST_F(SearchDialogsTest, KeywordSearchFromTheDialogToTheResultWindow) {
  // Each start value is the opposite of what is expected below, so a step that never ran makes its
  // check fail.
  bool andAtStart = false, orAtStart = true, upper = false, pairAfterOr = false,
       pairAfterAnd = false;
  std::string boxAtStart = "x";
  // Input given in a step reaches the dialog when its loop runs again, so
  // each step looks at what the step before did.
  auto_.WhenIdle([&] {
    andAtStart = Checked(resources::kKeySearchAnd);
    orAtStart = Checked(resources::kKeySearchOr);
    boxAtStart = auto_.GetText(Item("KEY_SEARCH", 101));
    TypeInto("KEY_SEARCH", 101, "disk");
    // Twelve characters; the search takes ten.
    TypeInto("KEY_SEARCH", 102, "drivesxxxxyy");
    // The third box stays empty, so this text lands in the fourth slot, behind a gap. It is stored
    // with the terms, but the window title ends before the gap.
    TypeInto("KEY_SEARCH", 104, "ignored");
    auto_.Click(Item("KEY_SEARCH", resources::kKeySearchOr));
  });
  auto_.WhenIdle([&] {
    upper = auto_.GetText(Item("KEY_SEARCH", 101)) == "DISK";
    pairAfterOr = !Checked(resources::kKeySearchAnd) && Checked(resources::kKeySearchOr);
    // Switching back to And and then to Or again shows that each button clears the other in both
    // directions, and leaves Or as the choice handed over.
    auto_.Click(Item("KEY_SEARCH", resources::kKeySearchAnd));
  });
  auto_.WhenIdle([&] {
    pairAfterAnd = Checked(resources::kKeySearchAnd) && !Checked(resources::kKeySearchOr);
    auto_.Click(Item("KEY_SEARCH", resources::kKeySearchOr));
  });
  auto_.WhenIdle([&] { auto_.Click(Item("KEY_SEARCH", resources::kIdOk)); });
  // All steps are queued beforehand because the command runs its dialog before it returns; nothing
  // after this line could still press a button in it.
  KeywordSearchCommand(*frame_, resultKind_);
  auto_.RunUntilIdle();
  EXPECT_EQ(auto_.PendingSteps(), 0u);

  EXPECT_TRUE(andAtStart);
  EXPECT_FALSE(orAtStart);
  EXPECT_EQ(boxAtStart, "");
  EXPECT_TRUE(upper);
  EXPECT_TRUE(pairAfterOr);
  EXPECT_TRUE(pairAfterAnd);
  EXPECT_EQ(Terms(), (Strings{"DISK", "DRIVESXXXX", "", "IGNORED", "", ""}));
  EXPECT_EQ(SearchLogic, kLogicOr);
  // DRIVESXXXX selects nothing; OR keeps what DISK found.
  EXPECT_EQ(MatchNames(), (Strings{"A.TXT", "B.TXT", "C.TXT"}));
  ASSERT_EQ(frame_->children.size(), 1u);
  EXPECT_EQ(frame_->children[0].kind, kKindKeyword);
  EXPECT_EQ(frame_->children[0].title, "Keyword Search: \"DISK\" | \"DRIVESXXXX\"");
  EXPECT_FALSE(frame_->children[0].findingFilesOpen) << "closed before the window is made";
  EXPECT_EQ(Dialog("FINDING_FILES"), nullptr);
}

TEST_F(SearchDialogsTest, AndIsTheLogicOfEveryNewDialog) {
  // Leaves a term and OR behind, so a dialog that took over the earlier state would show it in the
  // box or in the logic.
  SetTerms({"OLD"}, kLogicOr);
  std::string box;
  auto_.WhenIdle([&] {
    box = auto_.GetText(Item("KEY_SEARCH", 101));
    TypeInto("KEY_SEARCH", 101, "disk");
    TypeInto("KEY_SEARCH", 102, "drive");
    auto_.Key(display::kVkReturn);
  });
  KeywordSearchCommand(*frame_, resultKind_);
  auto_.RunUntilIdle();
  EXPECT_EQ(box, "") << "earlier terms are not shown again";
  EXPECT_EQ(SearchLogic, kLogicAnd);
  // DISK selects A, B and C, DRIVE selects A and B; AND keeps the two files in both sets, so C.TXT
  // drops out.
  EXPECT_EQ(MatchNames(), (Strings{"A.TXT", "B.TXT"}));
  ASSERT_EQ(frame_->children.size(), 1u);
  EXPECT_EQ(frame_->children[0].title, "Keyword Search: \"DISK\" & \"DRIVE\"");
}

TEST_F(SearchDialogsTest, CancelledDialogsChangeNothing) {
  // A real search first leaves README.TXT in the match records. SetTerms then replaces the terms
  // without searching, so terms and matches can each be seen to survive the cancel.
  ASSERT_EQ(KeywordSearch({"README"}, kLogicAnd), 0);
  SetTerms({"KEEP", "THESE"}, kLogicAnd);
  for (int round = 0; round < 2; ++round) {
    const char* name = round == 0 ? "KEY_SEARCH" : "WILDCARD_SEARCH";
    auto_.WhenIdle([&] {
      TypeInto(name, 101, "disk");
      // Only the keyword dialog has the logic buttons. Choosing Or before cancelling shows that
      // the choice does not reach SearchLogic, which must stay AND.
      if (round == 0) auto_.Click(Item(name, resources::kKeySearchOr));
      auto_.Click(Item(name, resources::kIdCancel));
    });
    if (round == 0) KeywordSearchCommand(*frame_, resultKind_);
    if (round == 1) WildcardSearchCommand(*frame_, resultKind_);
    auto_.RunUntilIdle();
    EXPECT_EQ(Terms(), (Strings{"KEEP", "THESE", "", "", "", ""})) << name;
    EXPECT_EQ(SearchLogic, kLogicAnd) << name;
    EXPECT_EQ(MatchNames(), Strings{"README.TXT"}) << name;
    EXPECT_TRUE(frame_->children.empty()) << name;
  }
}

TEST_F(SearchDialogsTest, EmptyFirstBoxOpensNoWindow) {
  auto_.WhenIdle([&] {
    TypeInto("KEY_SEARCH", 102, "disk");
    auto_.Click(Item("KEY_SEARCH", resources::kIdOk));
  });
  KeywordSearchCommand(*frame_, resultKind_);
  auto_.RunUntilIdle();
  EXPECT_TRUE(frame_->children.empty());
  EXPECT_EQ(Dialog("FINDING_FILES"), nullptr);
  EXPECT_TRUE(MatchRecords().empty());
}

TEST_F(SearchDialogsTest, WildcardSearchFromTheDialogToTheResultWindow) {
  auto_.WhenIdle([&] {
    TypeInto("WILDCARD_SEARCH", 101, "readme.txt");
    TypeInto("WILDCARD_SEARCH", 102, "abcdefgh.txtx");  // 13 characters
    // Used as a pattern, this would match all four files. Only README.TXT is found, so the search
    // does not go past the empty third box.
    TypeInto("WILDCARD_SEARCH", 104, "*.*");
    auto_.Click(Item("WILDCARD_SEARCH", resources::kIdOk));
  });
  WildcardSearchCommand(*frame_, resultKind_);
  auto_.RunUntilIdle();
  EXPECT_EQ(Terms(), (Strings{"README.TXT", "ABCDEFGH.TXT", "", "*.*", "", ""}));
  EXPECT_EQ(MatchNames(), Strings{"README.TXT"});
  ASSERT_EQ(frame_->children.size(), 1u);
  EXPECT_EQ(frame_->children[0].kind, kKindWildcard);
  EXPECT_EQ(frame_->children[0].title, "Wildcard Search: \"README.TXT\", \"ABCDEFGH.TXT\"");
  EXPECT_EQ(Dialog("FINDING_FILES"), nullptr);
}

TEST_F(SearchDialogsTest, HelpButtonsOpenTheirTopics) {
  for (const char* name : {"KEY_SEARCH", "WILDCARD_SEARCH"}) {
    std::string caption;
    auto_.WhenIdle([&] { auto_.Click(Item(name, resources::kIdHelp)); });
    // Runs with the help window open: the caption is read before HELP_QUIT closes it, and Cancel
    // then ends the dialog so that the command can return.
    auto_.WhenIdle([&] {
      caption = win::GetHelpCaption();
      win::WinHelp(nullptr, "FERROW.HLP", win::HELP_QUIT, 0);
      auto_.Click(Item(name, resources::kIdCancel));
    });
    if (std::string(name) == "KEY_SEARCH") {
      KeywordSearchCommand(*frame_, resultKind_);
    } else {
      WildcardSearchCommand(*frame_, resultKind_);
    }
    auto_.RunUntilIdle();
    EXPECT_EQ(auto_.PendingSteps(), 0u) << name;
    const char* topic = std::string(name) == "KEY_SEARCH" ? "Keyword Search" : "Wildcard Search";
    EXPECT_EQ(caption, std::string(topic) + " - FERROW.HLP") << name;
  }
}

TEST_F(SearchDialogsTest, ProgressCancelAsksAndTheSearchCloses) {
  // Opened directly rather than through a command, so the test holds the dialog and can look at
  // its flag between inputs.
  FindingFilesDialog* dialog = OpenFindingFilesDialog(frame_);
  ASSERT_NE(dialog, nullptr);
  auto_.RunUntilIdle();
  EXPECT_EQ(auto_.GetText(Dialog("FINDING_FILES")), "Finding Files");
  // Cancel, Esc and the close box only ask; the dialog stays.
  auto_.Click(Item("FINDING_FILES", win::IDCANCEL));
  EXPECT_EQ(dialog->Cancelled, 1);
  // The flag is set to 1, not counted up, so it is cleared here to see the effect of Esc alone.
  dialog->Cancelled = 0;
  auto_.Key(display::kVkEscape);
  EXPECT_EQ(dialog->Cancelled, 1);
  ASSERT_NE(Dialog("FINDING_FILES"), nullptr);

  // A click waiting for the first pump stops the search there.
  dialog->SetText("Searching For Keyword: DISK");
  auto_.RunUntilIdle();
  EXPECT_NE(auto_.ScreenText().find("Searching For Keyword: DISK"), std::string::npos);
  win::RECT box = auto_.CellBox(Item("FINDING_FILES", win::IDCANCEL));
  screen_.InjectClick((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  SetTerms({"DISK"}, kLogicOr);
  EXPECT_EQ(RunKeywordSearch(*dialog), -1);
  auto_.RunUntilIdle();
  // Closed windows are released here, so the dialog pointer must not be used from this point on.
  app_.FreeClosedWindows();
  EXPECT_EQ(Dialog("FINDING_FILES"), nullptr);
  EXPECT_TRUE(MatchRecords().empty()) << "stopped before the first cross reference";
}

TEST_F(SearchDialogsTest, ListQueriesShowTheWaitBoxWhileTheWindowIsMade) {
  const struct {
    int16_t kind;
    const char* title;
  } cases[] = {{kKindAllFiles, "All Files"},
               {kKindAutoScan, "Auto Scan Files"},
               {kKindNoScan, "No Scan Files"},
               {kKindWithoutKeywords, "Files Without Keywords"}};
  for (const auto& c : cases) {
    // The frame lives through all four cases; clearing keeps the count at one and entry 0 the
    // window of this case.
    frame_->children.clear();
    ListQueryCommand(*frame_, resultKind_, c.kind);
    auto_.RunUntilIdle();
    ASSERT_EQ(frame_->children.size(), 1u) << c.title;
    EXPECT_EQ(frame_->children[0].kind, c.kind);
    EXPECT_EQ(frame_->children[0].title, c.title);
    // The box is gone once the command has returned, so its visibility can only be checked from
    // the snapshot taken in InitChild.
    EXPECT_TRUE(frame_->children[0].pleaseWaitVisible) << c.title;
    EXPECT_EQ(Dialog("PLEASE_WAIT"), nullptr) << c.title;
  }
  EXPECT_EQ(ListQueryKindOf(resources::kCmAllFiles), kKindAllFiles);
  EXPECT_EQ(ListQueryKindOf(resources::kCmFilesWithoutKeywords), kKindWithoutKeywords);
  // A command that is not a list query maps to -1, which is none of the kinds.
  EXPECT_EQ(ListQueryKindOf(resources::kCmKeywordSearch), -1);
}

}  // namespace
}  // namespace search::testing
