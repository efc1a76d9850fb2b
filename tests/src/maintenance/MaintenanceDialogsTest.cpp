// The maintenance dialogs on the headless screen, driven through the real
// message queue: the purge's progress and totals, the index check's finish,
// the rebuild's check boxes and can-close step, the delete-all question.
#include <filesystem>

#include "DialogScreen.h"
#include "MaintenanceFixture.h"
#include "display/HeadlessDisplay.h"
#include "maintenance/CheckIndexesDialog.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/PurgingDialog.h"
#include "resources/Ids.h"
#include "resources/Resources.h"
#include "services/AppState.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/Windows.h"

namespace maintenance::testing {
namespace {

namespace fs = std::filesystem;

// The catalogue comes from one base and the headless screen with its frame window from the other.
// The frame is shown after the catalogue is set up and hidden before it is taken down, so no
// window outlives the tables it may work on.
class MaintenanceDialogsTest : public MaintenanceFixture, protected logging::testing::DialogScreen {
 protected:
  MaintenanceDialogsTest() : DialogScreen("MaintenanceTest") {}
  void SetUp() override {
    MaintenanceFixture::SetUp();
    ShowFrame();
  }
  void TearDown() override {
    HideFrame();
    MaintenanceFixture::TearDown();
  }

  // Leaves a catalogue that still lists both files though A.TXT is gone from the drive: 2 file
  // records, 4 cross references and 3 keywords (ALPHA, BRAVO, SHARED). A purge then has 1 file, 2
  // cross references and 1 keyword to erase, because SHARED is still used by B.TXT.
  void LogTwoFilesAndDeleteOne() {
    Write("A.TXT", "alpha shared\n");
    Write("B.TXT", "bravo shared\n");
    Configure("C", {"TXT"}, {});
    Scan();
    fs::remove(drive_ / "A.TXT");
  }
};

TEST_F(MaintenanceDialogsTest, PurgeShowsItsProgressThenTheTotalsWithABeep) {
  LogTwoFilesAndDeleteOne();
  std::string totals;
  bool progressGone = false;
  // A value no count can give, so the test fails if the idle step below never runs.
  int beeps = -1;
  const int beepsBefore = screen_.BeepCount();
  // This must be set up before the command starts, as it acts while the totals are on the screen.
  // It copies what it sees into the locals because Return then closes the dialog.
  auto_.WhenIdle([&] {
    ASSERT_NE(Find("PURGE_COMPLETE"), nullptr);
    progressGone = Find("PURGING_DATA") == nullptr;
    totals = auto_.ScreenText();
    beeps = screen_.BeepCount() - beepsBefore;
    EXPECT_EQ(Field("PURGE_COMPLETE", resources::kPurgeFilesErased), "1");
    EXPECT_EQ(Field("PURGE_COMPLETE", resources::kPurgeXrefsErased), "2");
    EXPECT_EQ(Field("PURGE_COMPLETE", resources::kPurgeKeywordsErased), "1");
    auto_.Key(display::kVkReturn);
  });
  PurgeOldData(frame_);
  auto_.RunUntilIdle();
  EXPECT_TRUE(progressGone) << "the progress dialog is closed before the totals come";
  EXPECT_NE(totals.find("Purge Complete!"), std::string::npos) << totals;
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Find("PURGE_COMPLETE"), nullptr) << "OK closed it";
  EXPECT_EQ(FileNames(), std::vector<std::string>{"B.TXT"});
}

TEST_F(MaintenanceDialogsTest, PurgeCancelButtonStopsAfterTheRecordInHand) {
  LogTwoFilesAndDeleteOne();
  PurgingDialog* dialog = OpenPurgingDialog(frame_);
  ASSERT_NE(dialog, nullptr);
  auto_.RunUntilIdle();
  EXPECT_NE(auto_.ScreenText().find("Purging Data Files"), std::string::npos);
  // The click only waits in the queue here. It takes effect when RunPurge pumps messages, which it
  // does after dealing with the first record.
  QueueClick("PURGING_DATA", win::IDCANCEL);
  EXPECT_EQ(RunPurge(*dialog), store::kFailed);
  auto_.RunUntilIdle();
  app_.FreeClosedWindows();
  EXPECT_EQ(Find("PURGING_DATA"), nullptr) << "the purge closed it";
  EXPECT_EQ(PurgeCounters.FilesErased, 1) << "A.TXT came first and was erased before the pump";
  EXPECT_EQ(Xrefs().size(), 4u) << "pass 2 never ran";
}

TEST_F(MaintenanceDialogsTest, ProgressDialogsCloseOnlyWhenTheirWorkIsOver) {
  PurgingDialog* purging = OpenPurgingDialog(frame_);
  ASSERT_NE(purging, nullptr);
  // Cleared first, so that the 1 expected below can only come from the close message.
  PurgeCancelled = 0;
  win::PostMessage(Find("PURGING_DATA"), win::WM_CLOSE, 0, 0);
  // Enter in a dialog arrives as this IDOK command, so posting it stands for the key.
  win::PostMessage(Find("PURGING_DATA"), win::WM_COMMAND, win::IDOK, 0);
  services::PumpMessages();
  EXPECT_NE(Find("PURGING_DATA"), nullptr) << "neither the close box nor Enter closes it";
  EXPECT_EQ(PurgeCancelled, 1) << "the close box is Cancel";
  // The work's own call does close the dialog, unlike the two messages before it.
  purging->Close();
  auto_.RunUntilIdle();
  EXPECT_EQ(Find("PURGING_DATA"), nullptr);

  CheckIndexesDialog* check = OpenCheckIndexesDialog(frame_);
  ASSERT_NE(check, nullptr);
  // While the check runs, Cancel is the button on show and OK is hidden; a posted IDOK must be
  // ignored even so.
  EXPECT_TRUE(Visible("CHECK_INDEXES", win::IDCANCEL));
  EXPECT_FALSE(Visible("CHECK_INDEXES", win::IDOK));
  win::PostMessage(Find("CHECK_INDEXES"), win::WM_CLOSE, 0, 0);
  win::PostMessage(Find("CHECK_INDEXES"), win::WM_COMMAND, win::IDOK, 0);
  services::PumpMessages();
  EXPECT_NE(Find("CHECK_INDEXES"), nullptr);
  EXPECT_EQ(check->Cancelled, 1);
  // From here on the same IDOK command that was ignored above closes the dialog.
  check->ShowFinished();
  win::PostMessage(Find("CHECK_INDEXES"), win::WM_COMMAND, win::IDOK, 0);
  auto_.RunUntilIdle();
  EXPECT_EQ(Find("CHECK_INDEXES"), nullptr) << "once finished OK closes it";
}

TEST_F(MaintenanceDialogsTest, CheckIndexesEndsWithOkShownAndDefault) {
  LogTwoFilesAndDeleteOne();
  // The command returns with the dialog still open, so its final texts can be read before Return
  // closes it.
  CheckIndexes(frame_);
  auto_.RunUntilIdle();
  ASSERT_NE(Find("CHECK_INDEXES"), nullptr);
  EXPECT_EQ(auto_.GetText(Find("CHECK_INDEXES")), "Checking Indexes");
  EXPECT_EQ(Field("CHECK_INDEXES", resources::kCheckStatus), "Complete");
  // Both files count although A.TXT is gone from the drive: the check compares the indexes with
  // the data files and does not look for the files themselves.
  EXPECT_EQ(Field("CHECK_INDEXES", resources::kCheckFileInfo), "2 records, Indexes OK");
  EXPECT_EQ(Field("CHECK_INDEXES", resources::kCheckXref), "4 records, Index OK");
  EXPECT_EQ(Field("CHECK_INDEXES", resources::kCheckKeyword), "3 records, Index OK");
  EXPECT_FALSE(Visible("CHECK_INDEXES", win::IDCANCEL));
  EXPECT_TRUE(Visible("CHECK_INDEXES", win::IDOK));
  // The low word of the answer holds the default button's id; the high word carries a flag and has
  // to be cut off.
  EXPECT_EQ(win::LOWORD(win::SendMessage(Find("CHECK_INDEXES"), win::DM_GETDEFID, 0, 0)),
            win::IDOK);
  auto_.Key(display::kVkReturn);
  EXPECT_EQ(Find("CHECK_INDEXES"), nullptr);
}

TEST_F(MaintenanceDialogsTest, RebuildDialogOpensCheckedAndRebuildsWhatStaysChecked) {
  LogTwoFilesAndDeleteOne();
  // Kept only to compare addresses. It must not be followed, since a rebuild constructs the tables
  // anew.
  const catalogue::FileInfoTable* filesBefore = services::TheFileInfoTable.get();
  struct Case {
    const char* name;
    bool ok;
  };
  // Cancel has to come first: after the rebuild of the second case the table would no longer be
  // the one noted above.
  for (const Case& c : {Case{"Cancel", false}, Case{"OK without XREF", true}}) {
    SCOPED_TRACE(c.name);
    // Turned true only once the dialog has been found, so a dialog that never opens fails the test
    // as well.
    bool allChecked = false;
    auto_.WhenIdle([&] {
      win::HWND dialog = Find("REBUILD_INDEXES");
      ASSERT_NE(dialog, nullptr);
      allChecked = true;
      for (int id :
           {resources::kRebuildFileInfo, resources::kRebuildXref, resources::kRebuildKeyword}) {
        allChecked &= win::IsDlgButtonChecked(dialog, id) == win::BST_CHECKED;
      }
      if (!c.ok) {
        auto_.Key(display::kVkEscape);
        return;
      }
      // All boxes start checked, so one click takes XREF out of the rebuild and leaves the other
      // two in.
      auto_.Click(auto_.FindById(dialog, resources::kRebuildXref));
      auto_.Click(auto_.FindById(dialog, win::IDOK));
    });
    RebuildIndexesCommand(frame_);
    auto_.RunUntilIdle();
    EXPECT_TRUE(allChecked);
    EXPECT_EQ(Find("REBUILD_INDEXES"), nullptr);
    ASSERT_NE(services::TheFileInfoTable, nullptr);
    if (!c.ok) {
      EXPECT_EQ(services::TheFileInfoTable.get(), filesBefore) << "Cancel keeps the tables";
      continue;
    }
    EXPECT_TRUE(services::TheFileInfoTable->RebuiltAtConstruction());
    EXPECT_FALSE(services::TheXrefTable->RebuiltAtConstruction());
    EXPECT_TRUE(services::TheKeywordTable->RebuiltAtConstruction());
    ExpectSound("after the rebuild");
  }
}

TEST_F(MaintenanceDialogsTest, DeleteAllDataAsksFirst) {
  LogTwoFilesAndDeleteOne();
  // No comes first, while there are still records whose survival can be seen; Yes then empties the
  // catalogue.
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    std::string question;
    auto_.WhenIdle([&] {
      question = auto_.ScreenText();
      auto_.Type(yes ? "y" : "n");
    });
    // The question only returns the answer and deletes nothing itself, so the caller has to act on
    // it.
    const bool answer = AskDeleteAllData(frame_->HWindow);
    EXPECT_EQ(answer, yes);
    EXPECT_NE(question.find("Are You Sure?"), std::string::npos);
    EXPECT_NE(question.find("Delete All Data"), std::string::npos);
    if (answer) DeleteAllData();
    EXPECT_EQ(Files().empty(), yes);
  }
}

}  // namespace
}  // namespace maintenance::testing
