// The File Maintenance dialog, opened by double-clicking a result window's
// line and filled in as a user does (click into a box, select its text,
// type over it): what it shows, how OK packs and links the keywords, what
// clearing does and does not undo, keywords the settings cannot link,
// Launch without saving, and the effect on Files Without Keywords.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ResultFixture.h"
#include "catalogue/SettingsRecord.h"
#include "search/SearchState.h"
#include "services/AppState.h"
#include "services/DateTime.h"

namespace search_test {
namespace {

using namespace win;
using search::ResultWindow;

constexpr int kFirstKeywordBox = 106;
constexpr int kDescriptionBox = 105;
constexpr int kLaunchButton = 112;
constexpr std::string_view kNotesText = "whatever is written here is never read";

// NOTES.DOC (no scan) and PLAN.TXT (scanned for its words) in C:\WORK.
class FileMaintenanceTest : public ResultFixture {
 protected:
  FileMaintenanceTest() {
    Write("work/notes.doc", std::string(kNotesText));
    Write("work/plan.txt", "budget forecast");
    Configure({"TXT"}, {"DOC"});
    Scan();
  }

  HWND Dialog() const { return automation.FindByResourceName("FILE_MAINT"); }
  HWND Box(int id) const { return automation.FindById(Dialog(), id); }
  std::string BoxText(int id) const { return automation.GetText(Box(id)); }

  // Queues what a user does to put text in a box.
  void TypeInto(int id, std::string_view text) {
    automation.Click(Box(id));
    automation.Key(VK_HOME);
    automation.Key(VK_END, display::kModShift);
    if (text.empty()) {
      automation.Key(VK_DELETE);
    } else {
      automation.Type(text);
    }
  }
  void Press(int id) { automation.Click(Box(id)); }

  // Opens the dialog on the line with a double-click, runs the steps one
  // idle wait after the other, and checks that all of them ran.
  void WithDialog(ResultWindow* w, int row, std::vector<std::function<void()>> steps) {
    for (auto& step : steps) automation.WhenIdle(std::move(step));
    DoubleClickRow(w->HWindow, row);
    EXPECT_EQ(automation.PendingSteps(), 0u);
    EXPECT_EQ(Dialog(), nullptr) << "the dialog is still open";
  }

  // The FILEINFO record of NOTES.DOC, loaded into the buffer.
  catalogue::FileInfoTable& Notes() {
    (void)FileNoOf("NOTES.DOC", "C:\\WORK");
    return *services::TheFileInfoTable;
  }
  std::vector<std::string> StoredKeywords() {
    std::vector<std::string> k;
    for (const auto& entry : Notes().Keywords) k.emplace_back(entry);
    return k;
  }
  // The keywords XREF links to the file, sorted.
  std::vector<std::string> LinkedKeywords(int32_t fileNo) {
    std::map<int32_t, std::string> names;
    catalogue::KeywordTable& keywords = *services::TheKeywordTable;
    keywords.Rewind();
    while (keywords.Next() == store::kOk) names[keywords.KeyNo] = keywords.Name;
    std::vector<std::string> linked;
    catalogue::XrefTable& xrefs = *services::TheXrefTable;
    xrefs.Rewind();
    while (xrefs.Next() == store::kOk) {
      if (xrefs.FileNo == fileNo) linked.push_back(names[xrefs.KeyNo]);
    }
    std::sort(linked.begin(), linked.end());
    return linked;
  }
  // The settings record as CONTROL.DTA holds it (after its 1024-byte
  // header and the slot's status word).
  static catalogue::SettingsRecord StoredSettings() {
    std::ifstream in(catalogue::ControlTable::kDataFileName, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    catalogue::SettingsRecord record{};
    constexpr size_t kImage = 1024 + 2;
    if (bytes.size() < kImage + catalogue::SettingsRecord::kLength) {
      ADD_FAILURE() << "CONTROL.DTA holds no record";
      return record;
    }
    record.Decode(
        std::span<const uint8_t>(bytes).subspan(kImage, catalogue::SettingsRecord::kLength));
    return record;
  }

  // The window of all files: NOTES.DOC on line 0, PLAN.TXT on line 1.
  ResultWindow* AllFiles() { return Open(search::kKindAllFiles, "All Files"); }
};

TEST_F(FileMaintenanceTest, ShowsTheFileAndOkPacksTheKeywordsToTheFront) {
  ResultWindow* w = AllFiles();
  catalogue::FileInfoTable& notes = Notes();
  const std::string date = services::FormatDate(notes.Date);
  const std::string dateTime = date + " " + services::FormatTime(notes.Time);
  const int32_t fileNo = notes.FileNo;
  const int32_t nextKeyNo = services::TheControlTable->NextKeyNo;

  std::vector<std::string> shown;
  WithDialog(w, 0,
             {[&] {
                EXPECT_EQ(GetWindowTextString(Dialog()), "File Maintenance");
                for (int id = 101; id <= 111; ++id) shown.push_back(BoxText(id));
                TypeInto(kDescriptionBox, "Minutes of the Board");
                const char* boxes[] = {"a1b2", "", "C3D4", "", "", "e5f6"};
                for (int i = 0; i < 6; ++i) TypeInto(kFirstKeywordBox + i, boxes[i]);
              },
              [&] {
                EXPECT_EQ(BoxText(kFirstKeywordBox), "A1B2") << "typed in capitals";
                Press(IDOK);
              }});
  EXPECT_EQ(shown,
            (std::vector<std::string>{"NOTES.DOC", "C:\\WORK", std::to_string(kNotesText.size()),
                                      dateTime, "", "", "", "", "", "", ""}));
  EXPECT_EQ(StoredKeywords(), (std::vector<std::string>{"A1B2", "C3D4", "E5F6", "", "", ""}));
  EXPECT_STREQ(Notes().Description, "Minutes of the Board");
  EXPECT_EQ(LinkedKeywords(fileNo), (std::vector<std::string>{"A1B2", "C3D4", "E5F6"}));
  // Three new keywords numbered from the settings, which are stored.
  EXPECT_EQ(services::TheControlTable->NextKeyNo, nextKeyNo + 3);
  EXPECT_EQ(StoredSettings().NextKeyNo, nextKeyNo + 3);

  // Opened again, the dialog shows them in the first three boxes.
  shown.clear();
  WithDialog(w, 0, {[&] {
               for (int id = 105; id <= 111; ++id) shown.push_back(BoxText(id));
               Press(IDCANCEL);
             }});
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Minutes of the Board", "A1B2", "C3D4", "E5F6", "", "", ""}));
}

TEST_F(FileMaintenanceTest, ClearedKeywordsLeaveTheRecordButKeepTheirLinks) {
  ResultWindow* w = AllFiles();
  const int32_t fileNo = Notes().FileNo;
  const std::vector<std::string> six = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT"};
  WithDialog(w, 0, {[&] {
               for (int i = 0; i < 6; ++i) TypeInto(kFirstKeywordBox + i, six[i]);
               Press(IDOK);
             }});
  ASSERT_EQ(StoredKeywords(), six);
  WithDialog(w, 0, {[&] {
               for (int i = 2; i < 6; ++i) TypeInto(kFirstKeywordBox + i, "");
               Press(IDOK);
             }});
  EXPECT_EQ(StoredKeywords(), (std::vector<std::string>{"ALPHA", "BRAVO", "", "", "", ""}));
  WithDialog(w, 0, {[&] {
               for (int i = 0; i < 2; ++i) TypeInto(kFirstKeywordBox + i, "");
               Press(IDOK);
             }});
  EXPECT_EQ(StoredKeywords(), std::vector<std::string>(6, ""));
  // The links stay: the search still finds the file by its former keywords.
  std::vector<std::string> sorted = six;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(LinkedKeywords(fileNo), sorted);
}

TEST_F(FileMaintenanceTest, KeywordsAreStoredAsTypedAndLinkedByTheirKeywordCharacters) {
  ResultWindow* w = AllFiles();
  const int32_t fileNo = Notes().FileNo;
  WithDialog(w, 0, {[&] {
               TypeInto(kFirstKeywordBox, "A&B");
               TypeInto(kFirstKeywordBox + 1, "hard-disk");
               TypeInto(kFirstKeywordBox + 2, "abcdefghijkl");  // twelve typed
               TypeInto(kDescriptionBox, std::string(45, 'd'));
               Press(IDOK);
             }});
  EXPECT_EQ(StoredKeywords(),
            (std::vector<std::string>{"A&B", "HARD-DISK", "ABCDEFGHIJ", "", "", ""}));
  EXPECT_EQ(std::string(Notes().Description), std::string(40, 'd'));
  // A&B has one keyword character, fewer than the minimum of four.
  EXPECT_EQ(LinkedKeywords(fileNo), (std::vector<std::string>{"ABCDEFGHIJ", "HARD"}));
}

TEST_F(FileMaintenanceTest, LaunchStartsTheFileWithoutSavingAndCancelDiscards) {
  WriteProfile("[Extensions]\nDOC=record.exe --view ^.doc\n");
  ResultWindow* w = AllFiles();
  std::vector<std::string> launched;
  bool openAfterLaunch = false;
  WithDialog(w, 0,
             {[&] {
                TypeInto(kDescriptionBox, "not kept");
                TypeInto(kFirstKeywordBox, "LOST");
                Press(kLaunchButton);
              },
              [&] {
                launched = Recorded();
                openAfterLaunch = Dialog() != nullptr;
                EXPECT_EQ(BoxText(kDescriptionBox), "not kept");
                Press(IDCANCEL);
              }});
  EXPECT_EQ(launched,
            (std::vector<std::string>{"--view", (drive_ / "work" / "notes.doc").string()}));
  EXPECT_TRUE(openAfterLaunch);
  EXPECT_STREQ(Notes().Description, "");
  EXPECT_EQ(StoredKeywords(), std::vector<std::string>(6, ""));
  EXPECT_TRUE(LinkedKeywords(Notes().FileNo).empty());
}

TEST_F(FileMaintenanceTest, AKeywordTakesANoScanFileOutOfFilesWithoutKeywords) {
  ResultWindow* before = Open(search::kKindWithoutKeywords, "Files Without Keywords");
  ASSERT_EQ(before->Count, 1) << "PLAN.TXT is scanned, so never listed";
  EXPECT_EQ(RowText(before->HWindow, 0).substr(0, 9), "NOTES.DOC");
  WithDialog(before, 0, {[&] {
               TypeInto(kFirstKeywordBox + 3, "minutes");
               Press(IDOK);
             }});
  EXPECT_EQ(Open(search::kKindWithoutKeywords, "Files Without Keywords")->Count, 0);
  EXPECT_EQ(before->Count, 1) << "an open window keeps its list";
}

TEST_F(FileMaintenanceTest, SavingFindsTheRecordAgainAfterRepaintsMovedFileInfo) {
  ResultWindow* w = AllFiles();
  WithDialog(w, 0, {[&] {
               // The window repaints behind the dialog, loading PLAN.TXT's
               // record into the buffer last.
               InvalidateRect(w->HWindow, nullptr, TRUE);
               UpdateWindow(w->HWindow);
               EXPECT_STREQ(services::TheFileInfoTable->FileName, "PLAN.TXT");
               TypeInto(kDescriptionBox, "Minutes");
               Press(IDOK);
             }});
  EXPECT_STREQ(Notes().Description, "Minutes");
  (void)FileNoOf("PLAN.TXT", "C:\\WORK");
  EXPECT_STREQ(services::TheFileInfoTable->Description, "");
}

}  // namespace
}  // namespace search_test
