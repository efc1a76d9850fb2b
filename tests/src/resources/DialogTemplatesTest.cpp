// Every dialog template of the program built into a real dialog on the
// headless screen: its caption, its controls and labels where the template
// puts them, readable in full, inside the dialog and not on top of one
// another; and the setup dialogs' fields exactly where they were designed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/DialogTemplate.h"

namespace resources::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using win::HWND;
using win::RECT;

// Builds dialogs from the registered templates and compares the resulting windows, and the
// character cells they paint, with tables of expected captions, ids, texts and positions. Open
// replaces the fixture's current dialog with a new one driven by PlainProc and lets the messages
// settle; handles, cell boxes and screen rows are read after that. Dialogs feeds the tests that
// visit the templates one by one, kValues supplies long field contents, and ExpectPlaced checks
// template units and window pixels for the setup dialogs. PlainProc answers TRUE to WM_INITDIALOG
// and FALSE otherwise, which leaves focus and all further handling to the dialog manager.
win::INT_PTR PlainProc(HWND, win::UINT msg, win::WPARAM, win::LPARAM) {
  return msg == win::WM_INITDIALOG ? win::TRUE : win::FALSE;
}

// The ids and labels are what a dialog must have at least: a control missing from this row does
// not fail the test, an id or label missing from the dialog does.
struct DialogCase {
  const char* name;
  const char* caption;
  // Looked up with GetDlgItem, which finds hidden controls too, so the hidden OK button of a
  // progress dialog can be listed.
  std::vector<int> ids;
  std::vector<std::string> labels;  // template texts, with their '&'
};

// Both ends count and the extra ids follow in the order given: Range(101, 103, {1, 2}) yields 101,
// 102, 103, 1, 2.
std::vector<int> Range(int first, int last, std::vector<int> more = {}) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  ids.insert(ids.end(), more.begin(), more.end());
  return ids;
}

// The table is built on the first call and shared by reference afterwards. EveryDialogIsRegistered
// compares its names with the registered templates, so a template added to or dropped from the
// program needs the same change here.
const std::vector<DialogCase>& Dialogs() {
  static const std::vector<DialogCase> cases = {
      {"REBUILD_INDEX",
       "Rebuilding Index - Please Wait!",
       Range(101, 103),
       {"Index File:", "Index Name:", "Records Processed:"}},
      {"SEARCH_FILES",
       "Logging Disk(s)",
       Range(101, 106, {1, 2}),
       {"File/Directory:", "Files Checked:", "Files Added:", "XREFs Added:", "Keywords Added:",
        "Status:"}},
      {"KEY_SEARCH",
       "Keyword Search",
       Range(101, 108, {1, 2, 998}),
       {"&Keywords To Match", "&Logic Type", "AND", "OR", "&OK", "&Cancel", "&Help"}},
      {"FINDING_FILES", "Finding Files", {101, 102, 2}, {"&Cancel"}},
      {"WILDCARD_SEARCH",
       "Wildcard Search",
       Range(101, 106, {1, 2, 998}),
       {"&Wildcards To Match", "&OK", "&Cancel", "&Help"}},
      {"PLEASE_WAIT", "Processing", {101}, {"Please Wait..."}},
      {"FILE_MAINT",
       "File Maintenance",
       Range(101, 112, {1, 2}),
       {"File Name:", "Directory:", "Size:", "Date/Time:", "&Description:", "&Keywords:", "&OK",
        "&Cancel", "&Launch"}},
      {"PURGING_DATA",
       "Purging Data Files",
       {101, 102, 103, 2},
       {"Status:", "No Checked:", "No Erased:"}},
      {"PURGE_COMPLETE",
       "Purge Complete!",
       {101, 102, 103, 1},
       {"Files Erased:", "XREFs Erased:", "Keywords Erased:"}},
      {"CHECK_INDEXES",
       "Checking Indexes",
       Range(101, 104, {1, 2}),
       {"Status:", "FILEINFO File:", "XREF File:", "KEYWORD File:"}},
      {"REBUILD_INDEXES",
       "Rebuild Indexes",
       {101, 102, 103, 1, 2},
       {"&Indexes To Rebuild:", "FILEINFO", "XREF", "KEYWORD", "&OK", "&Cancel"}},
      {"GENERAL_SETUP",
       "General Setup",
       Range(101, 104, {1, 2, 998}),
       {"&Disk Drive(s) To Log:", "Min &Key Length:", "Default &Launcher:", "Keyword &Contents:",
        "&OK", "&Cancel", "&Help"}},
      {"FILE_SPECS",
       "File Specifications",
       Range(101, 137, {1, 2, 998}),
       {"&File Extensions To Include", "&OK", "&Cancel", "&Help"}},
      {"ABOUT",
       "About Ferrow",
       {1},
       {"Ferrow v 1.01", "Copyright (c) 2026 The Ferrow developers.",
        "Free to use, copy and change."}},
  };
  return cases;
}

// The longest texts each field is made to show; every one must be seen whole.
struct ValueCase {
  const char* dialog;
  int id;
  const char* text;
};

constexpr ValueCase kValues[] = {
    {"REBUILD_INDEX", 101, "FILEINFO.DTX"},
    {"REBUILD_INDEX", 102, "File Name"},
    {"REBUILD_INDEX", 103, "2147483647"},
    {"SEARCH_FILES", 101, "C:\\...\\ONE\\TWO\\THREE\\FOUR\\README.TXT"},  // 36 characters
    {"SEARCH_FILES", 105, "2147483647"},
    {"SEARCH_FILES", 106, "Scanning Directories..."},
    {"KEY_SEARCH", 106, "ABCDEFGHIJKL"},
    {"FINDING_FILES", 101, "Searching For Keyword: ABCDEFGHIJKL"},
    {"FINDING_FILES", 101, "Searching For Wildcard Matches"},
    {"WILDCARD_SEARCH", 101, "ABCDEFGH.TXT"},
    {"FILE_MAINT", 101, "R&D_NOTE.TXT"},
    // The longest directory, 64 characters.
    {"FILE_MAINT", 102,
     "C:\\PROJECTS\\CATALOGUE\\DOCUMENTS\\ARCHIVE\\1994\\LETTERS\\SENT\\OLD\\AB"},
    {"FILE_MAINT", 103, "2147483647"},
    {"FILE_MAINT", 104, "31/12/2107 11:59:58 pm"},
    {"FILE_MAINT", 105, "A description of exactly forty character"},
    {"FILE_MAINT", 111, "ABCDEFGHIJ"},
    {"PURGING_DATA", 101, "Erasing Keywords..."},
    {"PURGING_DATA", 103, "2147483647"},
    {"PURGE_COMPLETE", 103, "2147483647"},
    {"CHECK_INDEXES", 101, "Checking FILEINFO Index 1 (2147483647 records)"},
    {"CHECK_INDEXES", 102, "2147483647 records, Indexes Corrupt - Rebuild!"},
    {"CHECK_INDEXES", 104, "2147483647 records, Index Corrupt - Rebuild!"},
    {"GENERAL_SETUP", 101, "CDEFG"},
    {"GENERAL_SETUP", 102, "9"},
    {"FILE_SPECS", 101, "TXT"},
    {"FILE_SPECS", 136, "DOC"},
};

// Gives a label as it is painted: the '&' is skipped and the character after it copied, so "&OK"
// becomes "OK" and "&&" becomes "&".
std::string Visible(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A final '&' has nothing to mark and is kept. Without the bound, i would step onto the
    // terminating null and append it to the result.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Picture rows are UTF-8, where a byte index is not a column. Decoding them gives one element per
// character, which can be compared with the screen cell by cell.
std::u32string Utf32(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone tells the length of the sequence: 0x41 is one byte, 0xC3 starts two,
    // 0xE2 three and 0xF0 four.
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For E2 96 88, n is 3 and the mask 0x0F,
    // leaving 2; the loop then makes 0x96 and finally 0x2588.
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    // The second condition stops a sequence cut short by the end of the string from reading past
    // it.
    for (int k = 1; k < n && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out += cp;
    i += static_cast<size_t>(n);
  }
  return out;
}

// Right and bottom edges are exclusive, so boxes that merely touch do not intersect: columns 0 to
// 5 and 5 to 9 fail at 5 < 5.
bool Intersect(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Shared edges still count as inside, so a control may fill the client area up to its border.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// The text holds all four edges, since ProgressDialogsShowCancelWhereOkWillBe also uses it to
// compare two boxes. The unlike brackets mark the right and bottom edges as exclusive.
std::string Describe(const RECT& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + " .. " +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Window class names do not depend on case, so the name is put in capitals before it is compared
// with "BUTTON" or "STATIC".
std::string ClassOf(HWND hwnd) {
  char name[32] = {};
  win::GetClassName(hwnd, name, sizeof name);
  std::string s = name;
  // toupper is undefined for negative values, which a plain char can hold; hence the cast to
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

uint32_t StyleOf(HWND hwnd) {
  return static_cast<uint32_t>(win::GetWindowLong(hwnd, win::GWL_STYLE));
}

// The button kind is a number in the low style bits, not a flag, so it is masked out and compared
// whole. The class is checked as well because other classes use the same bits for their own
// styles.
bool IsFrame(HWND hwnd) {
  return ClassOf(hwnd) == "BUTTON" && (StyleOf(hwnd) & win::BS_TYPEMASK) == win::BS_GROUPBOX;
}

class DialogTemplatesTest : public ResourceTest {
 protected:
  // Runs before the members of ResourceTest are destroyed, so the window system still exists when
  // the last dialog is taken down.
  ~DialogTemplatesTest() override {
    if (dialog_ && win::IsWindow(dialog_)) win::DestroyWindow(dialog_);
  }

  // Only one dialog is open at a time: the previous one is destroyed first, so its cells cannot be
  // mistaken for the new one's, and handles taken from it are dead afterwards. The result is null
  // if the dialog could not be created, which the callers assert on.
  HWND Open(const char* name) {
    if (dialog_ && win::IsWindow(dialog_)) win::DestroyWindow(dialog_);
    // A modeless dialog returns control at once; a modal one would run its own loop and keep the
    // test waiting.
    dialog_ = win::CreateDialog(nullptr, name, nullptr, PlainProc);
    if (dialog_) win::ShowWindow(dialog_, win::SW_SHOW);
    // The tests read the screen straight after Open, so pending messages, painting among them,
    // have to be worked off here.
    automation_.RunUntilIdle();
    return dialog_;
  }

  // Gives the client area in screen cells, the same measure as CellBox, so that the two can be
  // compared. The client rectangle starts at 0,0, which makes its right and bottom the size: 24
  // cells wide from column 10 gives left 10 and right 34.
  RECT ClientCells(HWND hwnd) {
    win::POINT origin{0, 0};
    win::ClientToScreen(hwnd, &origin);
    RECT client;
    win::GetClientRect(hwnd, &client);
    const int left = static_cast<int>(origin.x) / win::kCellWidth;
    const int top = static_cast<int>(origin.y) / win::kCellHeight;
    return RECT{left, top, left + static_cast<int>(client.right) / win::kCellWidth,
                top + static_cast<int>(client.bottom) / win::kCellHeight};
  }

  // One screen row, a character per cell; characters outside ASCII as '?'.
  std::string CellRow(int y) {
    const display::ScreenBuffer& screen = display_.Shown();
    std::string out;
    // The row test sits in the loop condition, so a row above or below the screen gives an empty
    // string instead of a read outside the buffer.
    for (int x = 0; x < screen.Width() && y >= 0 && y < screen.Height(); ++x) {
      const char32_t ch = screen.At(x, y).ch;
      // One char for each cell keeps the string index equal to the screen column. The tests that
      // turn a find() result into a column depend on this.
      out += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return out;
  }

  // The screen text of a cell box: each row trimmed, rows joined by blanks.
  std::string BoxText(const RECT& box) {
    std::string out;
    for (int y = static_cast<int>(box.top); y < box.bottom; ++y) {
      const std::string row = CellRow(y);
      // Cuts the box to the screen: on the fixture's 120 columns a box from 118 to 125 is read
      // from 118 to 120.
      const int left = std::max(0, static_cast<int>(box.left));
      const int right = std::min(static_cast<int>(row.size()), static_cast<int>(box.right));
      // Nothing of the box is on this row. Without the test, substr could throw for a start beyond
      // the end of the row.
      if (left >= right) continue;
      std::string part = row.substr(left, right - left);
      const size_t first = part.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      // Trims both ends but keeps blanks between words: in "  Purge Old " first is 2 and the last
      // letter is at 10, so 9 characters remain.
      part = part.substr(first, part.find_last_not_of(' ') - first + 1);
      // The blank between rows lets a label wrapped at a space be found as one running text.
      if (!out.empty()) out += ' ';
      out += part;
    }
    return out;
  }

  // Lists the direct children that show. Hidden ones are left out because the progress dialogs
  // keep OK hidden on the cells of Cancel, which would count as an overlap. IsWindowVisible also
  // needs a visible parent, so the dialog must have been shown first.
  std::vector<HWND> VisibleControls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND c = win::GetWindow(dialog, win::GW_CHILD); c;
         c = win::GetWindow(c, win::GW_HWNDNEXT)) {
      if (win::IsWindowVisible(c)) controls.push_back(c);
    }
    return controls;
  }

  // The dialog opened last. The window may already be gone, so IsWindow is asked before it is
  // destroyed.
  HWND dialog_ = nullptr;
};

// Both name lists are sorted before the comparison: the order of registration does not matter, but
// a missing, extra or doubled name does.
TEST_F(DialogTemplatesTest, EveryDialogIsRegistered) {
  std::vector<std::string> registered;
  for (const win::DialogTemplate& t : AllDialogTemplates()) registered.push_back(t.name);
  std::vector<std::string> expected;
  for (const DialogCase& c : Dialogs()) expected.push_back(c.name);
  std::sort(registered.begin(), registered.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(registered, expected);
  for (const DialogCase& c : Dialogs()) {
    // Finding a template by name is checked on its own, besides its presence in the full list.
    EXPECT_NE(win::FindDialogTemplate(c.name), nullptr) << c.name;
  }
}

TEST_F(DialogTemplatesTest, EveryDialogShowsItsCaptionIdsAndLabels) {
  for (const DialogCase& c : Dialogs()) {
    SCOPED_TRACE(c.name);
    HWND d = Open(c.name);
    ASSERT_TRUE(d);
    EXPECT_EQ(win::GetWindowTextString(d), c.caption);
    RECT window;
    win::GetWindowRect(d, &window);
    // The window rectangle includes the frame, so its top row is the one that carries the caption.
    const int top = static_cast<int>(window.top) / win::kCellHeight;
    EXPECT_NE(CellRow(top).find(c.caption), std::string::npos) << automation_.ScreenText();
    // Every dialog fits a terminal of 80 x 25 cells.
    EXPECT_LE(window.right - window.left, 80 * win::kCellWidth);
    EXPECT_LE(window.bottom - window.top, 25 * win::kCellHeight);

    for (int id : c.ids) EXPECT_NE(win::GetDlgItem(d, id), nullptr) << "id " << id;

    // Labels are found by their text, so the case table needs no ids for them. The texts still
    // hold their '&' here, as the table's do.
    std::vector<std::string> texts;
    for (HWND ctl = win::GetWindow(d, win::GW_CHILD); ctl;
         ctl = win::GetWindow(ctl, win::GW_HWNDNEXT)) {
      texts.push_back(win::GetWindowTextString(ctl));
    }
    for (const std::string& label : c.labels) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    }
  }
}

TEST_F(DialogTemplatesTest, ControlsStayInsideTheDialogApartAndReadable) {
  for (const DialogCase& c : Dialogs()) {
    SCOPED_TRACE(c.name);
    HWND d = Open(c.name);
    ASSERT_TRUE(d);
    const RECT client = ClientCells(d);
    const std::vector<HWND> controls = VisibleControls(d);
    ASSERT_FALSE(controls.empty());
    // Taken once for the failure messages; nothing in the checks below changes the screen.
    const std::string screen = automation_.ScreenText();

    for (HWND ctl : controls) {
      const RECT box = automation_.CellBox(ctl);
      const std::string text = win::GetWindowTextString(ctl);
      SCOPED_TRACE("control " + std::to_string(win::GetDlgCtrlID(ctl)) + " \"" + text + "\" at " +
                   Describe(box));
      EXPECT_GT(box.right, box.left);
      EXPECT_GT(box.bottom, box.top);
      EXPECT_TRUE(Inside(box, client)) << "dialog client " << Describe(client);

      // The window text of an icon static is not expected on the screen. The About test compares
      // the icon's cells instead.
      const bool icon =
          ClassOf(ctl) == "STATIC" && (StyleOf(ctl) & win::SS_TYPEMASK) == win::SS_ICON;
      if (!text.empty() && !icon) {
        // Fails when the box is too small for its text or something else is drawn over it.
        EXPECT_THAT(BoxText(box), HasSubstr(Visible(text))) << screen;
      }
    }

    for (size_t i = 0; i < controls.size(); ++i) {
      // Starting at i + 1 takes each pair once and does not compare a control with itself.
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const RECT a = automation_.CellBox(controls[i]);
        const RECT b = automation_.CellBox(controls[j]);
        if (!Intersect(a, b)) continue;
        const bool frameA = IsFrame(controls[i]), frameB = IsFrame(controls[j]);
        const std::string pair = "ids " + std::to_string(win::GetDlgCtrlID(controls[i])) + " " +
                                 Describe(a) + " and " +
                                 std::to_string(win::GetDlgCtrlID(controls[j])) + " " + Describe(b);
        // Exactly one of the two is a frame, so the other must lie wholly within it. Two frames,
        // or two plain controls, may not share a cell at all and go to the failure below.
        if (frameA != frameB) {
          // A frame holds what it touches: nothing straddles its edge.
          EXPECT_TRUE(frameA ? Inside(b, a) : Inside(a, b)) << pair << "\n" << screen;
        } else {
          ADD_FAILURE() << "overlap: " << pair << "\n" << screen;
        }
      }
    }
  }
}

// Puts each text of kValues into its field and looks for it twice: in the control, then on the
// screen.
TEST_F(DialogTemplatesTest, FieldsShowTheirLongestTextsWhole) {
  for (const ValueCase& v : kValues) {
    SCOPED_TRACE(std::string(v.dialog) + " id " + std::to_string(v.id) + ": " + v.text);
    HWND d = Open(v.dialog);
    ASSERT_TRUE(d);
    HWND field = win::GetDlgItem(d, v.id);
    ASSERT_TRUE(field);
    automation_.SetText(field, v.text);
    // Tells a text that the control itself cut or changed from one that is merely too wide for its
    // box, which the screen check below finds.
    EXPECT_EQ(win::GetWindowTextString(field), v.text);
    const RECT box = automation_.CellBox(field);
    EXPECT_THAT(BoxText(box), HasSubstr(v.text)) << automation_.ScreenText();
  }
}

// Ids 1 and 2 are the standard OK and Cancel. The test plays the end of the work by hand, hiding
// one button and showing the other.
TEST_F(DialogTemplatesTest, ProgressDialogsShowCancelWhereOkWillBe) {
  for (const char* name : {"SEARCH_FILES", "CHECK_INDEXES"}) {
    SCOPED_TRACE(name);
    HWND d = Open(name);
    ASSERT_TRUE(d);
    HWND ok = win::GetDlgItem(d, 1);
    HWND cancel = win::GetDlgItem(d, 2);
    ASSERT_TRUE(ok && cancel);
    // While the work runs only Cancel is there.
    EXPECT_FALSE(win::IsWindowVisible(ok));
    EXPECT_TRUE(win::IsWindowVisible(cancel));
    // Taken while Cancel is still shown, to be compared with the place of OK after the change.
    const RECT cancelBox = automation_.CellBox(cancel);
    EXPECT_THAT(BoxText(cancelBox), HasSubstr("Cancel"));

    // Done: OK takes its place.
    win::ShowWindow(cancel, win::SW_HIDE);
    win::ShowWindow(ok, win::SW_SHOW);
    automation_.RunUntilIdle();
    const RECT okBox = automation_.CellBox(ok);
    // Equal descriptions mean equal boxes, and a failure prints both.
    EXPECT_EQ(Describe(okBox), Describe(cancelBox));
    EXPECT_THAT(BoxText(okBox), HasSubstr("OK"));
    // Cancel must be painted over, not left standing under or beside the new button.
    EXPECT_THAT(BoxText(okBox), Not(HasSubstr("Cancel")));
  }
}

// ---- The setup dialogs, as designed -------------------------------------------------

struct PlacedControl {
  int id;
  // Dialog units relative to the client area; ExpectPlaced doubles them to get pixels.
  int x, y, cx, cy;
  uint32_t style;  // bits the control must have
};

// Returns the first item with this id, or null. The pointer leads into the template's own list and
// holds only as long as that list is unchanged.
const win::DialogItemTemplate* ItemById(const win::DialogTemplate& t, int id) {
  for (const win::DialogItemTemplate& item : t.items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// Checks the template first and then the window made from it, so a failure shows whether the
// design or its conversion is off. A failed ASSERT leaves this function only; the caller goes on
// to the next control.
void ExpectPlaced(const win::DialogTemplate& t, HWND dialog, const PlacedControl& want) {
  SCOPED_TRACE("id " + std::to_string(want.id));
  const win::DialogItemTemplate* item = ItemById(t, want.id);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->x, want.x);
  EXPECT_EQ(item->y, want.y);
  EXPECT_EQ(item->cx, want.cx);
  EXPECT_EQ(item->cy, want.cy);
  // All wanted bits must be set, but further ones are allowed, so the table names just the styles
  // that matter.
  EXPECT_EQ(item->style & want.style, want.style);
  // The window made from it: two pixels a unit, relative to the client area.
  HWND ctl = win::GetDlgItem(dialog, want.id);
  ASSERT_TRUE(ctl);
  RECT r;
  win::GetWindowRect(ctl, &r);
  win::POINT origin{0, 0};
  win::ClientToScreen(dialog, &origin);
  // For id 101 of GENERAL_SETUP, 83,7 and 32 x 12 units must give a window at 166,14 of 64 x 24
  // pixels.
  EXPECT_EQ(r.left - origin.x, want.x * 2);
  EXPECT_EQ(r.top - origin.y, want.y * 2);
  EXPECT_EQ(r.right - r.left, want.cx * 2);
  EXPECT_EQ(r.bottom - r.top, want.cy * 2);
}

// Border and tab stop are common to the edit fields of both setup dialogs; the tables add what
// differs.
constexpr uint32_t kField = win::WS_BORDER | win::WS_TABSTOP;

TEST_F(DialogTemplatesTest, GeneralSetupFieldsAndButtonsStandWhereDesigned) {
  constexpr PlacedControl kControls[] = {
      {101, 83, 7, 32, 12, kField | win::ES_UPPERCASE | win::WS_GROUP},
      {102, 83, 22, 11, 12, kField},
      {103, 83, 37, 107, 12, kField | win::ES_UPPERCASE | win::ES_AUTOHSCROLL},
      {104, 83, 52, 107, 12, kField | win::ES_UPPERCASE | win::ES_AUTOHSCROLL},
      {1, 21, 77, 36, 12, win::BS_DEFPUSHBUTTON},
      {2, 81, 77, 36, 12, win::WS_TABSTOP},
      {998, 141, 77, 36, 12, win::WS_TABSTOP},
  };
  const win::DialogTemplate* t = win::FindDialogTemplate("GENERAL_SETUP");
  ASSERT_NE(t, nullptr);
  HWND d = Open("GENERAL_SETUP");
  ASSERT_TRUE(d);
  for (const PlacedControl& c : kControls) ExpectPlaced(*t, d, c);
  // The Min Key Length box takes numbers as typed, not in capitals.
  EXPECT_EQ(ItemById(*t, 102)->style & win::ES_UPPERCASE, 0u);

  // The frame round the four fields.
  const auto frame = std::find_if(t->items.begin(), t->items.end(), [](const auto& item) {
    // The frame is found by its kind, not by an id. The class is compared too, since another class
    // may use the same low style bits.
    return (item.style & win::BS_TYPEMASK) == win::BS_GROUPBOX && item.className == "BUTTON";
  });
  ASSERT_NE(frame, t->items.end());
  EXPECT_EQ(frame->x, 3);
  // The frame starts one unit above the top of the client area.
  EXPECT_EQ(frame->y, -1);
  EXPECT_EQ(frame->cx, 193);
  EXPECT_EQ(frame->cy, 70);

  // Each label reads on the row its field shows its text on, left of it.
  struct LabelRow {
    const char* label;
    int field;
  };
  constexpr LabelRow kRows[] = {{"Disk Drive(s)", 101},
                                {"Min Key Length:", 102},
                                {"Default Launcher:", 103},
                                {"Keyword Contents:", 104}};
  for (const LabelRow& row : kRows) {
    SCOPED_TRACE(row.label);
    win::SetDlgItemText(d, row.field, "X");
    automation_.RunUntilIdle();
    const RECT field = automation_.CellBox(win::GetDlgItem(d, row.field));
    // The field's text row: the middle row of a taller box.
    const int textRow = static_cast<int>(field.top + (field.bottom - field.top - 1) / 2);
    // The middle row of a field on rows 5 to 7, top 5 and bottom 8, is 5 + (8 - 5 - 1) / 2 = 6. A
    // field one or two rows high gives its top row.
    const std::string line = CellRow(textRow);
    const size_t at = line.find(row.label);
    ASSERT_NE(at, std::string::npos) << automation_.ScreenText();
    // The sum is the first column after the label, so the strict comparison keeps at least one
    // cell free before the field.
    EXPECT_LT(static_cast<int>(at + std::string(row.label).size()), field.left);
  }
}

TEST_F(DialogTemplatesTest, FileSpecsBoxesStandInSixRowsOfSix) {
  // Columns stand 27 units apart and rows 18. With boxes of 21 x 12 that leaves 6 units between
  // neighbours both ways.
  constexpr int kX[6] = {12, 39, 66, 93, 120, 147};
  constexpr int kY[6] = {19, 37, 55, 73, 91, 109};
  std::vector<PlacedControl> controls;
  for (int i = 0; i < 36; ++i) {
    // The ids run along the rows: i = 8 is id 109 in column 2 of row 1, at 66,37.
    controls.push_back({101 + i, kX[i % 6], kY[i / 6], 21, 12, kField | win::ES_UPPERCASE});
  }
  // The frame reaches to 7 + 166 = 173 and 12 + 113 = 125, past the last box, which ends at 168
  // and 121.
  controls.push_back({137, 7, 12, 166, 113, win::BS_GROUPBOX});
  controls.push_back({1, 185, 26, 36, 12, win::BS_DEFPUSHBUTTON});
  controls.push_back({2, 185, 60, 36, 11, win::WS_TABSTOP});
  controls.push_back({998, 185, 93, 36, 12, win::WS_TABSTOP});

  const win::DialogTemplate* t = win::FindDialogTemplate("FILE_SPECS");
  ASSERT_NE(t, nullptr);
  HWND d = Open("FILE_SPECS");
  ASSERT_TRUE(d);
  for (const PlacedControl& c : controls) ExpectPlaced(*t, d, c);

  // Tab goes through the boxes row by row, then to the buttons.
  HWND at = win::GetDlgItem(d, 101);
  // Every step starts from the control the last one found, so the first wrong id ends the test;
  // the later ones would all be off as well.
  for (int id = 102; id <= 136; ++id) {
    at = win::GetNextDlgTabItem(d, at, win::FALSE);
    ASSERT_EQ(win::GetDlgCtrlID(at), id);
  }
  // After the last box the next stop is OK: the frame, id 137, is passed over.
  EXPECT_EQ(win::GetDlgCtrlID(win::GetNextDlgTabItem(d, at, win::FALSE)), 1);
}

TEST_F(DialogTemplatesTest, AboutShowsTheProgramIconAndCentredNotice) {
  HWND d = Open("ABOUT");
  ASSERT_TRUE(d);
  // The reference picture comes from the resources directly, independent of what the dialog shows.
  const win::Picture* icon = win::FindIconResource("MINIMIZE");
  ASSERT_NE(icon, nullptr);
  // The icon static shows the picture cell for cell.
  HWND iconStatic = nullptr;
  for (HWND c = win::GetWindow(d, win::GW_CHILD); c; c = win::GetWindow(c, win::GW_HWNDNEXT)) {
    if (ClassOf(c) == "STATIC" && (StyleOf(c) & win::SS_TYPEMASK) == win::SS_ICON) iconStatic = c;
  }
  ASSERT_TRUE(iconStatic);
  const RECT iconBox = automation_.CellBox(iconStatic);
  EXPECT_TRUE(Inside(iconBox, ClientCells(d)));
  for (int row = 0; row < icon->Rows(); ++row) {
    // Decoded first, so that col counts characters and matches the screen column counted from the
    // left edge of the static.
    const std::u32string want = Utf32(icon->rows[row]);
    for (size_t col = 0; col < want.size(); ++col) {
      EXPECT_EQ(display_.Shown()
                    .At(static_cast<int>(iconBox.left + col), static_cast<int>(iconBox.top + row))
                    .ch,
                want[col])
          << "icon cell " << col << "," << row;
    }
  }
  const RECT client = ClientCells(d);

  for (const char* notice :
       {"Copyright (c) 2026 The Ferrow developers.", "Free to use, copy and change."}) {
    SCOPED_TRACE(notice);
    HWND line = nullptr;
    for (HWND c = win::GetWindow(d, win::GW_CHILD); c; c = win::GetWindow(c, win::GW_HWNDNEXT)) {
      // The window text must equal the notice in full, so a notice with an '&' in it would not be
      // found by its painted form.
      if (win::GetWindowTextString(c) == notice) line = c;
    }
    ASSERT_TRUE(line);
    const RECT box = automation_.CellBox(line);
    const std::string row = CellRow(static_cast<int>(box.top));
    const int start = static_cast<int>(row.find(notice));
    const int before = start - static_cast<int>(client.left);
    // before and after are the free cells on both sides. In a client area from column 10 to 60,
    // the 29 characters of the second notice starting at 20 leave 10 and 11.
    const int after =
        static_cast<int>(client.right) - (start + static_cast<int>(std::string(notice).size()));
    // An odd number of free cells cannot be split evenly, so a difference of one still counts as
    // centred.
    EXPECT_LE(std::abs(before - after), 1) << row;
  }
  // OK is the default: Enter closes the box with OK.
  EXPECT_EQ(win::LOWORD(win::SendMessage(d, win::DM_GETDEFID, 0, 0)), 1);
}

}  // namespace
}  // namespace resources::testing
