// The search commands of the running frame, as the user gives them: a
// folder logged with Ctrl+L, then Ctrl+K, Ctrl+W and the Search menu's list
// queries, each ending in a result window of its kind.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "catalogue/TextField.h"
#include "resources/Ids.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace shell_test {
namespace {

using namespace win;

// Logs a small folder through the real frame, then runs two searches and four list queries on it,
// checking window count, result kind and title after each. SetUp leaves the catalogue filled
// before the test body starts. Answer only queues input for a dialog, so it must come before the
// key that opens the dialog and the Run that handles both. No result window is closed along the
// way, so the count rises by one per search.
class SearchCommandsTest : public ShellFixture {
 public:
  void SetUp() override {
    // A.TXT is the one file holding both "disk" and "drive"; NOTE.DOC is the one the "*.doc"
    // search may find.
    std::ofstream(folder->Path() / "disk" / "A.TXT") << "disk drive\n";
    std::ofstream(folder->Path() / "disk" / "B.TXT") << "diskette\n";
    std::ofstream(folder->Path() / "disk" / "NOTE.DOC") << "not read\n";
    catalogue::ControlTable& settings = *services::TheControlTable;
    // Stored before the scan starts, so the folder is logged with both lists already in place.
    std::strcpy(settings.AutoScanSpecs[0], "TXT");
    std::strcpy(settings.NoScanSpecs[0], "DOC");
    ASSERT_EQ(settings.Update(), store::kOk);
    // 12 is L's place in the alphabet, the control character that Ctrl+L yields; 11 for K and 23
    // for W follow the same rule.
    display.InjectKey('L', 12, display::kModCtrl);
    Run();
    HWND scan = automation.FindByResourceName("SEARCH_FILES");
    ASSERT_NE(scan, nullptr);
    PostMessage(scan, WM_COMMAND, IDOK, 0);
    Run();
  }
  // The terms typed into the dialog's first boxes, then Enter.
  void Answer(const char* dialog, std::vector<std::string> terms) {
    // The step runs after Answer has returned, hence the captures by value. Only the pointer of
    // the dialog name is copied, so pass a literal.
    automation.WhenIdle([this, dialog, terms] {
      HWND d = automation.FindByResourceName(dialog);
      int id = resources::kKeySearchFirstBox;
      for (const std::string& t : terms) {
        automation.Click(automation.FindById(d, id++));
        automation.Type(t);
      }
      automation.Key(display::kVkReturn);
    });
  }
};

TEST_F(SearchCommandsTest, EachSearchAndQueryOpensAWindowOfItsKind) {
  Answer("KEY_SEARCH", {"disk", "drive"});
  display.InjectKey('K', 11, display::kModCtrl);
  Run();
  EXPECT_EQ(automation.PendingSteps(), 0u);
  ASSERT_EQ(ResultWindows(), 1u);
  EXPECT_EQ(frame->ResultKind, 0);
  EXPECT_STREQ(search::ResultTitle, "Keyword Search: \"DISK\" & \"DRIVE\"");
  EXPECT_EQ(automation.FindByResourceName("FINDING_FILES"), nullptr);

  Answer("WILDCARD_SEARCH", {"*.doc"});
  display.InjectKey('W', 23, display::kModCtrl);
  Run();
  ASSERT_EQ(ResultWindows(), 2u);
  EXPECT_EQ(frame->ResultKind, 1);
  EXPECT_STREQ(search::ResultTitle, "Wildcard Search: \"*.DOC\"");
  catalogue::MatchTable& match = *services::TheMatchTable;
  // One successful Next and then a failing one prove that the table holds exactly one match.
  match.Rewind();
  ASSERT_EQ(match.Next(), store::kOk);
  EXPECT_EQ(catalogue::TextOf(match.FileName), "NOTE.DOC");
  EXPECT_NE(match.Next(), store::kOk);

  const struct {
    char key;
    int16_t kind;
    const char* title;
  } queries[] = {{'a', 2, "All Files"},
                 {'u', 3, "Auto Scan Files"},
                 {'n', 4, "No Scan Files"},
                 {'f', 5, "Files Without Keywords"}};
  // Starts at 2 from the searches above; the four queries take it to 6.
  size_t windows = ResultWindows();
  for (const auto& q : queries) {
    display.InjectKey('S', 's', display::kModAlt);
    display.InjectText(std::string(1, q.key));
    Run();
    EXPECT_EQ(ResultWindows(), ++windows) << q.title;
    EXPECT_EQ(frame->ResultKind, q.kind);
    EXPECT_STREQ(search::ResultTitle, q.title);
    EXPECT_EQ(automation.FindByResourceName("PLEASE_WAIT"), nullptr);
  }
}

}  // namespace
}  // namespace shell_test
