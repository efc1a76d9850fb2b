// The Log Disk(s) dialog on the headless screen: it counts while the walk
// runs, Cancel ends the walk after the step in hand, and OK closes it only
// once the walk is over.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DialogScreen.h"
#include "ScanFixture.h"
#include "display/HeadlessDisplay.h"
#include "logging/LogDisks.h"
#include "logging/ScanCounters.h"
#include "services/AppState.h"
#include "win/Dialog.h"
#include "win/Windows.h"

namespace logging::testing {
namespace {

class LogDisksDialogTest : public ScanFixture, protected DialogScreen {
 protected:
  LogDisksDialogTest() : DialogScreen("LogTest") {}
  void SetUp() override {
    ScanFixture::SetUp();
    ShowFrame();
  }
  void TearDown() override {
    HideFrame();
    ScanFixture::TearDown();
  }

  win::HWND Dialog() const { return Find("SEARCH_FILES"); }
  std::string Field(int id) { return DialogScreen::Field("SEARCH_FILES", id); }
  bool Visible(int id) { return DialogScreen::Visible("SEARCH_FILES", id); }

  // Opens the dialog and queues a click on one of its controls: the first
  // pump of the walk takes it.
  LogDisksDialog* OpenWithClickOn(int id) {
    LogDisksDialog* dialog = OpenLogDisksDialog(frame_);
    QueueClick("SEARCH_FILES", id);
    return dialog;
  }
};

TEST_F(LogDisksDialogTest, CountsThenWaitsForOk) {
  Write("A.TXT", "alpha beta\n");
  Write("SUB/B.TXT", "gamma\n");
  Write("SUB/C.BIN", "data");
  Configure("C", {"TXT"}, {"BIN"});
  const int beepsBefore = screen_.BeepCount();
  LogDisks(frame_);
  auto_.RunUntilIdle();

  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(auto_.GetText(Dialog()), "Logging Disk(s)");
  EXPECT_EQ(Field(kFieldFilesChecked), "3");
  EXPECT_EQ(Field(kFieldFilesAdded), "3");
  EXPECT_EQ(Field(kFieldXrefsAdded), "3");
  EXPECT_EQ(Field(kFieldKeywordsAdded), "3");
  EXPECT_EQ(Field(kFieldStatus), "Completed Scan");
  EXPECT_FALSE(Visible(win::IDCANCEL));
  EXPECT_TRUE(Visible(win::IDOK));
  EXPECT_EQ(win::LOWORD(win::SendMessage(Dialog(), win::DM_GETDEFID, 0, 0)), win::IDOK);
  EXPECT_EQ(screen_.BeepCount() - beepsBefore, 1);
  EXPECT_NE(auto_.ScreenText().find("Completed Scan"), std::string::npos);

  auto_.Key(display::kVkReturn);
  EXPECT_EQ(Dialog(), nullptr);
}

// A procedure that subclasses a field (as the 3-D controls do) sees each
// value the walk shows in it, once per line that changed it, in order, and
// each field its own values.
std::vector<std::string>* g_xrefTexts = nullptr;
std::vector<std::string>* g_keywordTexts = nullptr;
win::WNDPROC g_fieldProc = nullptr;
win::LRESULT FieldSpy(win::HWND h, win::UINT msg, win::WPARAM w, win::LPARAM l) {
  if (msg == win::WM_SETTEXT) {
    const int id = win::GetDlgCtrlID(h);
    std::vector<std::string>* texts = id == kFieldXrefsAdded      ? g_xrefTexts
                                      : id == kFieldKeywordsAdded ? g_keywordTexts
                                                                  : nullptr;
    if (texts != nullptr) texts->push_back(reinterpret_cast<const char*>(l));
  }
  return win::CallWindowProc(g_fieldProc, h, msg, w, l);
}

TEST_F(LogDisksDialogTest, EachFieldShowsItsOwnCountersToTheProceduresThatSubclassIt) {
  Write("A.TXT", "alpha beta gamma\n");
  Write("SUB/B.TXT", "gamma delta\nepsilon\n");
  Write("SUB/C.BIN", "data");
  Configure("C", {"TXT"}, {"BIN"});
  std::vector<std::string> xrefTexts, keywordTexts;
  g_xrefTexts = &xrefTexts;
  g_keywordTexts = &keywordTexts;
  LogDisksDialog* dialog = OpenLogDisksDialog(frame_);
  ASSERT_NE(dialog, nullptr);
  for (int id : {kFieldXrefsAdded, kFieldKeywordsAdded}) {
    g_fieldProc = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
        dialog->GetItemHandle(id), win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(&FieldSpy)));
  }
  ScanDrives(*dialog);
  auto_.RunUntilIdle();
  g_xrefTexts = g_keywordTexts = nullptr;

  EXPECT_EQ(Field(kFieldFilesChecked), "3");
  EXPECT_EQ(Field(kFieldFilesAdded), "3");
  EXPECT_EQ(Field(kFieldXrefsAdded), "6");
  EXPECT_EQ(Field(kFieldKeywordsAdded), "5");
  EXPECT_EQ(Field(kFieldStatus), "Completed Scan");
  EXPECT_EQ(xrefTexts, (std::vector<std::string>{"3", "5", "6"}));
  EXPECT_EQ(keywordTexts, (std::vector<std::string>{"3", "4", "5"}));
}

TEST_F(LogDisksDialogTest, CancelEndsTheWalkAndTheFinishingStepsRun) {
  for (int i = 0; i < 40; ++i) Write("F" + std::to_string(i) + ".TXT", "word" + std::to_string(i));
  Configure("C", {"TXT"}, {});
  const int beepsBefore = screen_.BeepCount();
  LogDisksDialog* dialog = OpenWithClickOn(win::IDCANCEL);
  ScanDrives(*dialog);
  auto_.RunUntilIdle();

  EXPECT_LT(Counters.FilesChecked, 40);
  EXPECT_EQ(Field(kFieldStatus), "Completed Scan");
  EXPECT_TRUE(Visible(win::IDOK));
  EXPECT_EQ(screen_.BeepCount() - beepsBefore, 2);  // Cancel's exclamation, then the end
  // What was recorded is kept, and the counters reached the file.
  const size_t recorded = Files().size();
  EXPECT_EQ(recorded, static_cast<size_t>(Counters.FilesAdded));
  services::DestroyTables();
  services::OpenTables();
  services::TheControlTable->Key = 0;
  ASSERT_EQ(services::TheControlTable->Find(), store::kOk);
  EXPECT_EQ(services::TheControlTable->NextFileNo, static_cast<int32_t>(recorded));
}

// A large sparse file holds no word start: Cancel is still taken within its
// first 64 KB, the file is left unstamped for the next Log, and the walk's
// finishing steps run.
TEST_F(LogDisksDialogTest, CancelDuringAFileWithoutWordsIsTakenAtOnce) {
  const std::filesystem::path hole = drive_ / "HOLE.TXT";
  std::ofstream(hole).close();
  std::filesystem::resize_file(hole, std::uintmax_t{1} << 32);
  Configure("C", {"TXT"}, {});
  const int beepsBefore = screen_.BeepCount();
  LogDisksDialog* dialog = OpenWithClickOn(win::IDCANCEL);
  ScanDrives(*dialog);
  auto_.RunUntilIdle();

  EXPECT_EQ(Field(kFieldStatus), "Completed Scan");
  EXPECT_EQ(screen_.BeepCount() - beepsBefore, 2);
  const std::vector<FileRow> rows = Files();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Size, 0) << "not stamped";
  EXPECT_EQ(rows[0].Date, 0) << "not stamped";
}

TEST_F(LogDisksDialogTest, OkDuringTheWalkDoesNotCloseTheDialog) {
  for (int i = 0; i < 10; ++i) Write("F" + std::to_string(i) + ".TXT", "text");
  Configure("C", {"TXT"}, {});
  LogDisksDialog* dialog = OpenLogDisksDialog(frame_);
  // What the hidden OK button would send; the walk still writes into the
  // dialog, so it must stay.
  win::PostMessage(Dialog(), win::WM_COMMAND, win::IDOK, 0);
  ScanDrives(*dialog);
  auto_.RunUntilIdle();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Counters.FilesChecked, 10);
  EXPECT_EQ(Field(kFieldStatus), "Completed Scan");
  win::PostMessage(Dialog(), win::WM_COMMAND, win::IDOK, 0);
  auto_.RunUntilIdle();
  EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
}  // namespace logging::testing
