// Result windows driven as a user drives them, over a catalogue the real
// scan logged: keys and clicks move the selection (and only one line is
// ever shown inverted), the five columns and the five horizontal positions,
// the list limits, the icons of the three window classes, a repaint in the
// middle of a walk over FILEINFO, the mouse while a long operation pumps,
// dragging a file onto other windows, and what the buttons, Enter and
// Ctrl+C do with the selected file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ResultFixture.h"
#include "dos/DosFiles.h"
#include "search/SearchState.h"
#include "services/AppState.h"
#include "services/DateTime.h"

namespace search_test {
namespace {

using namespace win;
using search::ResultWindow;

constexpr int kDocs = 30;

std::string DocName(int i) {
  return (i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT";
}

// Thirty files in C:\DOCS, a README.TXT there and one in the root: in name
// order F00.TXT .. F29.TXT, then C:\README.TXT, then C:\DOCS\README.TXT.
class ResultWindowTest : public ResultFixture {
 protected:
  ResultWindowTest() {
    for (int i = 0; i < kDocs; ++i) Write("docs/" + DocName(i), std::string(i + 1, 'x'));
    Write("docs/readme.txt", "12345");
    Write("readme.txt", std::string(1234, 'r'));
    Configure({}, {"TXT"});
    Scan();
  }

  // Exactly the selected line is shown inverted (none when it is out of
  // view or there is no selection).
  void ExpectSelectionShown(ResultWindow& w, const std::string& what) {
    std::vector<int> expected;
    const long row = w.Selection - w.Scroller->YPos;
    if (w.Selection >= 0 && row >= 0 && row < ClientRows(w.HWindow)) {
      expected.push_back(static_cast<int>(row));
    }
    EXPECT_EQ(InvertedRows(w.HWindow), expected) << what;
  }

  // The horizontal bar's right arrow, on the row under the client area.
  POINT RightArrow(HWND hwnd) {
    automation.ScreenText();
    const POINT start = ClientCell(hwnd, 0, ClientRows(hwnd));
    for (int x = ClientColumns(hwnd) - 1; x >= 0; --x) {
      if (display.Shown().At(start.x + x, start.y).ch == U'\u25BA')
        return POINT{start.x + x, start.y};
    }
    ADD_FAILURE() << "no right arrow";
    return start;
  }
};

TEST_F(ResultWindowTest, KeysMoveTheSelectionFromNoneAndStopAtBothEnds) {
  ResultWindow* w = Open(search::kKindAllFiles);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Count, kDocs + 2);
  ASSERT_EQ(ClientRows(w->HWindow), 9);
  const long page = w->Scroller->YPage;
  ASSERT_EQ(page, 8);
  const long last = w->Count - 1;
  const long range = w->Count + 1 - ClientRows(w->HWindow);  // one empty line after the last
  ASSERT_EQ(w->Scroller->YRange, range);

  struct Case {
    const char* name;
    uint16_t vk;
    uint8_t mods;
    long selection, top, x;  // afterwards
  };
  const Case cases[] = {
      {"Up from none", VK_UP, display::kModNone, -1, 0, 0},
      {"Down from none", VK_DOWN, display::kModNone, 0, 0, 0},
      {"Page Down", VK_NEXT, display::kModNone, page, page, 0},
      {"Down", VK_DOWN, display::kModNone, page + 1, page, 0},
      {"Ctrl+End", VK_END, display::kModCtrl, last, range, 0},
      {"Down on the last", VK_DOWN, display::kModNone, last, range, 0},
      {"Page Down on the last", VK_NEXT, display::kModNone, last, range, 0},
      {"End", VK_END, display::kModNone, last, range, 4},
      {"Home", VK_HOME, display::kModNone, last, range, 0},
      {"Page Up", VK_PRIOR, display::kModNone, last - page, range - page, 0},
      {"Up", VK_UP, display::kModNone, last - page - 1, range - page, 0},
      {"End again", VK_END, display::kModNone, last - page - 1, range - page, 4},
      {"Ctrl+Home", VK_HOME, display::kModCtrl, 0, 0, 0},
      {"Up on the first", VK_UP, display::kModNone, 0, 0, 0},
      {"Page Up on the first", VK_PRIOR, display::kModNone, 0, 0, 0},
      {"a letter", 'Q', display::kModNone, 0, 0, 0},
  };
  for (const Case& c : cases) {
    automation.Key(c.vk, c.mods);
    EXPECT_EQ(w->Selection, c.selection) << c.name;
    EXPECT_EQ(w->Scroller->YPos, c.top) << c.name;
    EXPECT_EQ(w->Scroller->XPos, c.x) << c.name;
    EXPECT_EQ(GetScrollPos(w->HWindow, SB_VERT), c.top) << c.name;
    ExpectSelectionShown(*w, c.name);
  }

  // Down past the last line in view scrolls by one line.
  for (long i = 0; i < page; ++i) automation.Key(VK_DOWN);
  EXPECT_EQ(w->Selection, page);
  EXPECT_EQ(w->Scroller->YPos, 0);
  automation.Key(VK_DOWN);
  EXPECT_EQ(w->Selection, page + 1);
  EXPECT_EQ(w->Scroller->YPos, 1);
  ExpectSelectionShown(*w, "scrolled by the selection");
  EXPECT_EQ(RowText(w->HWindow, 0).substr(0, 7), "F01.TXT");
}

TEST_F(ResultWindowTest, PageDownFromNoneAndShortAndEmptyLists) {
  ResultWindow* all = Open(search::kKindAllFiles);
  automation.Key(VK_NEXT);
  EXPECT_EQ(all->Selection, all->Scroller->YPage - 1) << "page - 1 from none";

  // Two lines: Page Down from none goes to the last; Down there stays.
  FillMatch({"README.TXT"});
  ResultWindow* two = Open(search::kKindKeyword);
  ASSERT_EQ(two->Count, 2);
  automation.Key(VK_NEXT);
  EXPECT_EQ(two->Selection, 1);
  automation.Key(VK_DOWN);
  EXPECT_EQ(two->Selection, 1);
  EXPECT_EQ(two->PrevSelection, -1) << "the last change was from none";
  ExpectSelectionShown(*two, "two lines");

  // No lines: no key selects or scrolls anything.
  FillMatch({});
  ResultWindow* none = Open(search::kKindWildcard, "Wildcard Search: \"*.XYZ\"");
  ASSERT_EQ(none->Count, 0);
  for (uint16_t vk : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_RETURN}) {
    for (uint8_t mods : {display::kModNone, display::kModCtrl}) {
      automation.Key(vk, mods);
      EXPECT_EQ(none->Selection, -1) << vk;
      EXPECT_EQ(none->Scroller->YPos, 0) << vk;
      EXPECT_EQ(none->Scroller->XPos, 0) << vk;
    }
  }
  // Clicks, a double-click and the right button find nothing either.
  ClickRow(none->HWindow, 0);
  EXPECT_EQ(none->Selection, -1);
  DoubleClickRow(none->HWindow, 0);
  ClickRow(none->HWindow, 0, display::MouseButton::kRight);
  EXPECT_EQ(automation.FindByResourceName("FILE_MAINT"), nullptr);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_TRUE(InvertedRows(none->HWindow).empty());
  EXPECT_EQ(GetWindowTextString(none->HWindow), "Wildcard Search: \"*.XYZ\"");
}

TEST_F(ResultWindowTest, ClicksSelectTheLineUnderThePointerAndBelowTheLastSelectNothing) {
  ResultWindow* w = Open(search::kKindAllFiles);
  ClickRow(w->HWindow, 2);
  EXPECT_EQ(w->Selection, 2);
  ExpectSelectionShown(*w, "row 2");
  ClickRow(w->HWindow, 5);
  EXPECT_EQ(w->Selection, 5);
  EXPECT_EQ(w->PrevSelection, 2);
  ExpectSelectionShown(*w, "row 5");
  // Repainted whole: still that one line.
  InvalidateRect(w->HWindow, nullptr, TRUE);
  Run();
  ExpectSelectionShown(*w, "repainted");

  // Scrolled to the end, the last line is followed by an empty one.
  automation.Key(VK_END, display::kModCtrl);
  const int lastRow = static_cast<int>(w->Count - 1 - w->Scroller->YPos);
  ASSERT_EQ(lastRow, ClientRows(w->HWindow) - 2);
  EXPECT_EQ(RowText(w->HWindow, lastRow).substr(0, 10), "README.TXT");
  ClickRow(w->HWindow, lastRow + 1);
  EXPECT_EQ(w->Selection, -1);
  ExpectSelectionShown(*w, "below the last line");
  ClickRow(w->HWindow, lastRow);
  EXPECT_EQ(w->Selection, w->Count - 1);
}

TEST_F(ResultWindowTest, ColumnsOfALineAndTheFiveHorizontalPositions) {
  ResultWindow* w = Open(search::kKindAllFiles, "All Files", 90, 12);
  automation.Key(VK_END, display::kModCtrl);
  // The root-directory file and the one in C:\DOCS, on the last two lines.
  const int rootRow = static_cast<int>(w->Count - 2 - w->Scroller->YPos);
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  ASSERT_GE(FileNoOf("README.TXT", "C:\\"), 0);
  const std::string date = services::FormatDate(files.Date);
  const std::string time = services::FormatTime(files.Time);
  // The default date (mm/dd/yyyy) is wider than its column: the time starts
  // a blank after it and the directory a blank after the time.
  ASSERT_EQ(date.size(), 10u);
  ASSERT_EQ(time.size(), 7u);
  const size_t timeAt = 22 + date.size() + 1, dirAt = timeAt + time.size() + 1;
  std::string expected(dirAt + 3, ' ');
  auto put = [&expected](size_t at, const std::string& text) {
    expected.replace(at, text.size(), text);
  };
  put(0, "README.TXT");
  put(21 - 4, "1234");
  put(22, date);
  put(timeAt, time);
  put(dirAt, "C:\\");
  EXPECT_EQ(RowText(w->HWindow, rootRow).substr(0, expected.size()), expected);
  // The sizes end in one column.
  const std::string docs = RowText(w->HWindow, rootRow + 1);
  EXPECT_EQ(docs.substr(0, 22), "README.TXT          5 ");
  EXPECT_EQ(docs.substr(dirAt, 8), "C:\\DOCS ");

  // The right arrow steps through the positions, eight units each.
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(w->Scroller->XPos, k);
    EXPECT_EQ(GetScrollPos(w->HWindow, SB_HORZ), k);
    const std::string row = RowText(w->HWindow, rootRow);
    EXPECT_EQ(row.substr(0, expected.size() - 8 * k), expected.substr(8 * k)) << "position " << k;
    const POINT arrow = RightArrow(w->HWindow);
    display.AdvanceClock(1000);
    automation.ClickCell(arrow.x, arrow.y);
  }
  EXPECT_EQ(w->Scroller->XPos, 4) << "five positions only";
  automation.Key(VK_HOME);
  EXPECT_EQ(w->Scroller->XPos, 0);
  EXPECT_EQ(RowText(w->HWindow, rootRow).substr(0, expected.size()), expected);
}

TEST_F(ResultWindowTest, EachKindHasItsWindowClassAndItsIconWhenMinimised) {
  FillMatch({"F01.TXT"});
  struct Case {
    int16_t kind;
    const char* className;
    const char* iconLine;  // the icon's lower row
  };
  const Case cases[] = {
      {search::kKindKeyword, "KeyViewWindow", "[KW]"},
      {search::kKindWildcard, "WCardViewWindow", "[WC]"},
      {search::kKindAllFiles, "FileViewWindow", "[LS]"},
      {search::kKindAutoScan, "FileViewWindow", "[LS]"},
      {search::kKindNoScan, "FileViewWindow", "[LS]"},
      {search::kKindWithoutKeywords, "FileViewWindow", "[LS]"},
  };
  for (const Case& c : cases) {
    ResultWindow* w = Open(c.kind, std::string("Kind ") + std::to_string(c.kind));
    char name[40] = {};
    GetClassName(w->HWindow, name, sizeof name);
    EXPECT_STREQ(name, c.className) << c.kind;
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(GetModuleHandle(nullptr), c.className, &wc));
    EXPECT_NE(wc.style & CS_DBLCLKS, 0u);
    SendMessage(w->HWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Run();
    ASSERT_TRUE(IsIconic(w->HWindow)) << c.kind;
    const RECT box = automation.CellBox(w->HWindow);
    std::string art;
    const std::vector<std::string> lines = automation.ScreenLines();
    for (int y = box.top; y < box.bottom; ++y) art += lines[y] + "\n";
    EXPECT_NE(art.find(c.iconLine), std::string::npos) << c.kind << "\n" << art;
    DestroyWindow(w->HWindow);
    Run();
  }
}

TEST_F(ResultWindowTest, AMissingFileShowsItsNumberAndOffersNothing) {
  ResultWindow* w = Open(search::kKindAllFiles);
  const int32_t gone = Entries(*w)[1];
  // FILEINFO loses the record behind the window's back.
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  ASSERT_GE(FileNoOf("F01.TXT", "C:\\DOCS"), 0);
  ASSERT_EQ(files.Delete(), store::kOk);
  InvalidateRect(w->HWindow, nullptr, TRUE);
  Run();
  EXPECT_EQ(RowText(w->HWindow, 1).substr(0, 40),
            (std::to_string(gone) + " (not in the catalogue)").append(40, ' ').substr(0, 40));
  EXPECT_EQ(RowText(w->HWindow, 2).substr(0, 7), "F02.TXT");

  ClickRow(w->HWindow, 1);
  EXPECT_EQ(w->Selection, 1);
  ExpectSelectionShown(*w, "a missing file can be selected");
  DoubleClickRow(w->HWindow, 1);
  ClickRow(w->HWindow, 1, display::MouseButton::kRight);
  automation.Key(VK_RETURN);
  EXPECT_EQ(automation.FindByResourceName("FILE_MAINT"), nullptr);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ResultWindowTest,
       DoubleClickOpensTheLineUnderThePointerAndTheRightButtonLaunchesTheSelection) {
  WriteProfile("[Extensions]\ntxt=record.exe ^.txt\n");
  ResultWindow* w = Open(search::kKindAllFiles);
  std::string shown;
  automation.WhenIdle([&] {
    HWND dialog = automation.FindByResourceName("FILE_MAINT");
    shown = automation.GetText(automation.FindById(dialog, 101)) + " " +
            automation.GetText(automation.FindById(dialog, 102));
    automation.Click(automation.FindById(dialog, 2));
  });
  DoubleClickRow(w->HWindow, 3);
  EXPECT_EQ(shown, "F03.TXT C:\\DOCS");
  EXPECT_EQ(w->Selection, 3);
  EXPECT_EQ(automation.PendingSteps(), 0u);

  // The right button launches the selected file, not the one clicked.
  ClickRow(w->HWindow, 6, display::MouseButton::kRight);
  EXPECT_EQ(w->Selection, 3);
  EXPECT_EQ(Recorded(), std::vector<std::string>{(drive_ / "docs" / "F03.TXT").string()});
  EXPECT_EQ(display.SuspendCount(), 1) << "the program had the terminal";
  EXPECT_EQ(display.ResumeCount(), 1);

  // Enter launches the selection too; without one it does nothing.
  ForgetRecorded();
  automation.Key(VK_DOWN);
  automation.Key(VK_RETURN);
  EXPECT_EQ(Recorded(), std::vector<std::string>{(drive_ / "docs" / "F04.TXT").string()});
  ForgetRecorded();
  ResultWindow* fresh = Open(search::kKindAllFiles);
  automation.Key(VK_RETURN);
  EXPECT_EQ(fresh->Selection, -1);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ResultWindowTest, CtrlCPutsTheSelectedFilesHostPathOnTheClipboard) {
  ResultWindow* w = Open(search::kKindAllFiles);
  automation.Key('C', display::kModCtrl);
  EXPECT_EQ(display.Clipboard(), "") << "nothing selected";
  automation.Key(VK_END, display::kModCtrl);
  automation.Key(VK_UP);  // C:\README.TXT
  automation.Key('C', display::kModCtrl);
  EXPECT_EQ(display.Clipboard(), (drive_ / "readme.txt").string());
  EXPECT_EQ(w->Selection, w->Count - 2);
}

TEST_F(ResultWindowTest, WhileALongOperationPumpsTheMouseIsIgnoredAndTheKeysWork) {
  ResultWindow* w = Open(search::kKindAllFiles);
  const POINT c = ClientCell(w->HWindow, 3, 4);
  display.AdvanceClock(1000);
  display.InjectClick(c.x, c.y);
  display.InjectClick(c.x, c.y, display::MouseButton::kRight);
  display.InjectKey(VK_NEXT);
  services::PumpMessages();
  EXPECT_EQ(w->Selection, w->Scroller->YPage - 1) << "the key, not the click";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Recorded().empty());
  ExpectSelectionShown(*w, "while busy");
}

TEST_F(ResultWindowTest, APaintInTheMiddleOfAWalkOverFileInfoPutsTheRecordBack) {
  ResultWindow* w = Open(search::kKindAllFiles, "All Files", 76, 20);
  const std::vector<std::string> expected = CatalogueNames();
  std::vector<std::string> walked;
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  files.Rewind();
  int paints = 0;
  while (files.Next() == store::kOk) {
    const std::string here = std::string(files.Directory) + "|" + files.FileName;
    const int32_t fileNo = files.FileNo;
    walked.push_back(here);
    // The window repaints all its lines (moving FILEINFO) inside the pump.
    InvalidateRect(w->HWindow, nullptr, TRUE);
    services::PumpMessages();
    ++paints;
    EXPECT_EQ(std::string(files.Directory) + "|" + files.FileName, here);
    EXPECT_EQ(files.FileNo, fileNo) << here;
    EXPECT_EQ(files.CurrentIndex(), catalogue::FileInfoTable::kFileNameIndex);
  }
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(paints, static_cast<int>(expected.size()));
  EXPECT_EQ(RowText(w->HWindow, 0).substr(0, 7), "F00.TXT") << "the window did paint";
}

TEST_F(ResultWindowTest, AListBuiltWhileAnotherWindowScrollsAndRepaints) {
  ResultWindow* first = Open(search::kKindAllFiles);
  const std::vector<int32_t> all = Entries(*first);
  // Keys for the first window wait in the queue; the next window's list
  // building pumps them, and each scroll repaints the first window.
  for (int i = 0; i < 6; ++i) {
    display.InjectKey(VK_NEXT);
    display.InjectKey(VK_DOWN);
  }
  ResultWindow* second = Open(search::kKindAllFiles);
  EXPECT_EQ(Entries(*second), all);
  EXPECT_GT(first->Scroller->YPos, 0) << "the first window scrolled meanwhile";
}

// Another program's window: it takes dropped files (or not) and records
// what it receives.
class OtherProgram : public owl::TWindow {
 public:
  OtherProgram(bool acceptsFiles, int x) : TWindow(nullptr, "Editor") {
    Attr.ExStyle = acceptsFiles ? WS_EX_ACCEPTFILES : 0;
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    Attr.X = x * kCellWidth;
    Attr.Y = 2 * kCellHeight;
    Attr.W = 30 * kCellWidth;
    Attr.H = 8 * kCellHeight;
  }
  const char* GetClassName() override { return "OtherProgram"; }
  std::vector<std::string> drops;
  POINT point{};

 private:
  void WMDropFiles(owl::TMessage& msg) {
    HDROP drop = reinterpret_cast<HDROP>(msg.WParam);
    char name[300];
    const UINT files = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    DragQueryFile(drop, 0, name, sizeof name);
    const BOOL inside = DragQueryPoint(drop, &point);
    drops.push_back(std::to_string(files) + " " + name + (inside ? " inside" : " outside"));
    DragFinish(drop);
  }
  OWL_RESPONSE_TABLE(OtherProgram, owl::TWindow)
};

const owl::TResponseTable<OtherProgram> OtherProgram::Responses = {
    {owl::kOnMessage, WM_DROPFILES, &OtherProgram::WMDropFiles},
};

TEST_F(ResultWindowTest, DraggingALineDropsItsPathOnAWindowThatTakesFilesOnly) {
  FillMatch({"README.TXT"});
  // The frame on the left part of the screen, other programs to its right.
  MoveWindow(frame->HWindow, 0, 0, 48 * kCellWidth, 30 * kCellHeight, TRUE);
  ResultWindow* w = Open(search::kKindKeyword, "Keyword Search", 44, 10);
  OtherProgram* taker = app->MakeWindow(std::make_unique<OtherProgram>(true, 50));
  OtherProgram* refuser = app->MakeWindow(std::make_unique<OtherProgram>(false, 50));
  MoveWindow(refuser->HWindow, 50 * kCellWidth, 14 * kCellHeight, 30 * kCellWidth, 8 * kCellHeight,
             TRUE);
  Run();
  POINT origin{0, 0};
  ClientToScreen(taker->HWindow, &origin);
  const POINT inTaker{origin.x / kCellWidth + 20, origin.y / kCellHeight + 3};
  const RECT refuserBox = automation.CellBox(refuser->HWindow);
  const POINT inRefuser{(refuserBox.left + refuserBox.right) / 2,
                        (refuserBox.top + refuserBox.bottom) / 2};
  const size_t blocks = GlobalBlockCount();

  struct Step {
    const char* name;
    POINT at;
    bool overTarget;
  };
  const POINT line1 = ClientCell(w->HWindow, 3, 1);  // C:\DOCS\README.TXT
  const Step steps[] = {
      {"over the result window", POINT{line1.x + 4, line1.y}, false},
      {"over a window that takes files", inTaker, true},
      {"over one that does not", inRefuser, false},
      {"over the frame", POINT{2, 25}, false},
      {"back over the taker", inTaker, true},
  };
  display.AdvanceClock(1000);
  display.InjectPress(line1.x, line1.y);
  Run();
  EXPECT_EQ(w->Selection, 1);
  EXPECT_EQ(w->ButtonDown, 1);
  for (const Step& s : steps) {
    display.InjectMove(s.at.x, s.at.y);
    Run();
    EXPECT_EQ(w->OverDropTarget, s.overTarget ? 1 : 0) << s.name;
    EXPECT_EQ(GetCursor(), s.overTarget ? w->DropCursor : w->NoDropCursor) << s.name;
  }
  display.InjectRelease(inTaker.x, inTaker.y);
  Run();
  EXPECT_EQ(w->ButtonDown, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(taker->drops, std::vector<std::string>{"1 C:\\DOCS\\README.TXT inside"});
  EXPECT_EQ(taker->point, (POINT{20 * kCellWidth + 4, 3 * kCellHeight + 8}));
  EXPECT_EQ(GlobalBlockCount(), blocks) << "the receiver freed the block";

  // The root-directory file, let go on the taker's caption: outside its
  // client area.
  taker->drops.clear();
  const RECT takerBox = automation.CellBox(taker->HWindow);
  const POINT line0 = ClientCell(w->HWindow, 3, 0);
  display.AdvanceClock(1000);
  display.InjectPress(line0.x, line0.y);
  display.InjectMove(inTaker.x, takerBox.top);
  display.InjectRelease(inTaker.x, takerBox.top);
  Run();
  EXPECT_EQ(taker->drops, std::vector<std::string>{"1 C:\\README.TXT outside"});
  EXPECT_LT(taker->point.y, 0);

  // Let go over a window that does not take files: nothing is dropped.
  taker->drops.clear();
  display.AdvanceClock(1000);
  display.InjectPress(line1.x, line1.y);
  display.InjectMove(inTaker.x, inTaker.y);
  display.InjectMove(inRefuser.x, inRefuser.y);
  display.InjectRelease(inRefuser.x, inRefuser.y);
  Run();
  EXPECT_TRUE(taker->drops.empty());
  EXPECT_TRUE(refuser->drops.empty());
  EXPECT_EQ(GlobalBlockCount(), blocks);

  // A press and release without a movement never drops.
  ClickRow(w->HWindow, 1);
  EXPECT_TRUE(taker->drops.empty());
}

// FILEINFO records of an exact shape, without a disk to log.
class ManyFilesTest : public ResultFixture {
 protected:
  void AddFiles(int n) {
    catalogue::FileInfoTable& files = *services::TheFileInfoTable;
    for (int i = 0; i < n; ++i) {
      files.Clear();
      const std::string digits = std::to_string(100000 + i).substr(1);  // five, zero-padded
      std::strcpy(files.FileName, ("F" + digits + ".TXT").c_str());
      std::strcpy(files.Directory, "C:\\MANY");
      files.FileNo = i + 1;
      ASSERT_EQ(files.Add(), store::kOk);
    }
  }
};

TEST_F(ManyFilesTest, AListStopsAt15999EntriesGrownInStepsOf1000) {
  AddFiles(16010);
  ResultWindow* w = Open(search::kKindAllFiles);
  ASSERT_EQ(w->Count, 15999);
  const std::vector<int32_t> entries = Entries(*w);
  // The first 15999 in name order, which is the order they were numbered in.
  for (int i = 0; i < 15999; ++i) ASSERT_EQ(entries[i], i + 1) << i;
  EXPECT_EQ(GlobalSize(w->EntriesMemory), 16000u * 4);
  int32_t beyond = 0;
  EXPECT_FALSE(w->EntryAt(15999, &beyond));
  automation.Key(VK_END, display::kModCtrl);
  EXPECT_EQ(w->Selection, 15998);
  EXPECT_EQ(RowText(w->HWindow, static_cast<int>(15998 - w->Scroller->YPos)).substr(0, 10),
            "F15998.TXT");
}

TEST_F(ManyFilesTest, AListWhoseMemoryCannotGrowKeepsWhatItHolds) {
  AddFiles(1500);
  FailGlobalAllocAfter(1);  // the first block, then nothing more
  ResultWindow* w = Open(search::kKindAllFiles);
  FailGlobalAllocAfter(-1);
  ASSERT_EQ(w->Count, 1000);
  EXPECT_EQ(Entries(*w).back(), 1000);
  automation.Key(VK_END, display::kModCtrl);
  EXPECT_EQ(w->Selection, 999);
  EXPECT_EQ(RowText(w->HWindow, static_cast<int>(999 - w->Scroller->YPos)).substr(0, 10),
            "F00999.TXT");
}

}  // namespace
}  // namespace search_test
