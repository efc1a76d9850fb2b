#include "resources/SearchDialogs.h"

#include "resources/DialogLayout.h"
#include "resources/Ids.h"
#include "win/Controls.h"
#include "win/Styles.h"

namespace resources {

using layout::Col;
using layout::Row;

namespace {

// Values show file names and paths, in which '&' is an ordinary character.
constexpr uint32_t kValue = win::SS_NOPREFIX;

// Six boxes one above the other for search terms (12 characters each).
void AddTermBoxes(win::DialogTemplate& t, int firstId, int col, int firstRow) {
  for (int i = 0; i < 6; ++i) {
    uint32_t style = win::ES_UPPERCASE | win::ES_AUTOHSCROLL;
    if (i == 0) style |= win::WS_GROUP;
    t.items.push_back(
        win::EditText(firstId + i, Col(col), Row(firstRow + i), Col(14), Row(1), style));
  }
}

}  // namespace

win::DialogTemplate SearchFilesTemplate() {
  win::DialogTemplate t = layout::ModelessDialog("SEARCH_FILES", "Logging Disk(s)", 56, 10);
  struct Line {
    const char* label;
    int id;
    int width;
  };
  // The path field holds the 36 characters of an abbreviated path.
  constexpr Line kLines[] = {
      {"File/Directory:", kLogPath, 36},          {"Files Checked:", kLogFilesChecked, 12},
      {"Files Added:", kLogFilesAdded, 12},       {"XREFs Added:", kLogXrefsAdded, 12},
      {"Keywords Added:", kLogKeywordsAdded, 12}, {"Status:", kLogStatus, 36},
  };
  int row = 1;
  for (const Line& line : kLines) {
    t.items.push_back(win::RText(line.label, -1, Col(2), Row(row), Col(15), Row(1)));
    t.items.push_back(win::LText("", line.id, Col(18), Row(row), Col(line.width), Row(1), kValue));
    ++row;
  }
  // OK and Cancel share one place: the scan shows Cancel while it runs and
  // OK when it is done.
  t.items.push_back(
      layout::Hidden(win::DefPushButton("&OK", kIdOk, Col(23), Row(8), Col(10), Row(1))));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(23), Row(8), Col(10), Row(1)));
  return t;
}

win::DialogTemplate KeySearchTemplate() {
  win::DialogTemplate t = layout::ModalDialog("KEY_SEARCH", "Keyword Search", 40, 11);
  t.items.push_back(win::LText("&Keywords To Match", -1, Col(2), Row(1), Col(18), Row(1)));
  AddTermBoxes(t, kKeySearchFirstBox, 2, 2);
  t.items.push_back(win::LText("&Logic Type", -1, Col(22), Row(1), Col(12), Row(1)));
  t.items.push_back(win::RadioButton("AND", kKeySearchAnd, Col(23), Row(2), Col(9), Row(1),
                                     win::WS_GROUP | win::WS_TABSTOP));
  t.items.push_back(win::RadioButton("OR", kKeySearchOr, Col(23), Row(3), Col(9), Row(1)));
  t.items.push_back(
      win::DefPushButton("&OK", kIdOk, Col(4), Row(9), Col(10), Row(1), win::WS_GROUP));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(15), Row(9), Col(10), Row(1)));
  t.items.push_back(win::PushButton("&Help", kIdHelp, Col(26), Row(9), Col(10), Row(1)));
  return t;
}

win::DialogTemplate FindingFilesTemplate() {
  win::DialogTemplate t = layout::ModelessDialog("FINDING_FILES", "Finding Files", 44, 7);
  t.items.push_back(win::GroupBox("", kFindingFrame, Col(2), Row(1), Col(40), Row(3)));
  // Wide enough for "Searching For Keyword: " and a 12-character term.
  t.items.push_back(win::CText("", kFindingText, Col(3), Row(2), Col(38), Row(1), kValue));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(17), Row(5), Col(10), Row(1)));
  return t;
}

win::DialogTemplate WildcardSearchTemplate() {
  win::DialogTemplate t = layout::ModalDialog("WILDCARD_SEARCH", "Wildcard Search", 34, 9);
  t.items.push_back(win::LText("&Wildcards To Match", -1, Col(2), Row(1), Col(20), Row(1)));
  AddTermBoxes(t, kWildcardFirstBox, 2, 2);
  t.items.push_back(
      win::DefPushButton("&OK", kIdOk, Col(21), Row(2), Col(10), Row(1), win::WS_GROUP));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(21), Row(4), Col(10), Row(1)));
  t.items.push_back(win::PushButton("&Help", kIdHelp, Col(21), Row(6), Col(10), Row(1)));
  return t;
}

win::DialogTemplate PleaseWaitTemplate() {
  // Nothing to press and nothing to close: the list query closes it.
  win::DialogTemplate t =
      layout::ModelessDialog("PLEASE_WAIT", "Processing", 28, 5, /*withCloseBox=*/false);
  t.items.push_back(win::GroupBox("", kPleaseWaitFrame, Col(2), Row(1), Col(24), Row(3)));
  t.items.push_back(win::CText("Please Wait...", -1, Col(3), Row(2), Col(22), Row(1)));
  return t;
}

win::DialogTemplate FileMaintTemplate() {
  win::DialogTemplate t = layout::ModalDialog("FILE_MAINT", "File Maintenance", 78, 14);
  // The file: four read-only lines in the top frame; a directory can be 64
  // characters long, which sets the dialog's width.
  t.items.push_back(win::GroupBox("", -1, Col(0), Row(0), Col(78), Row(6)));
  struct Line {
    const char* label;
    int id;
    int width;
  };
  constexpr Line kLines[] = {
      {"File Name:", kMaintFileName, 12},
      {"Directory:", kMaintDirectory, 64},
      {"Size:", kMaintSize, 12},
      {"Date/Time:", kMaintDateTime, 30},
  };
  int row = 1;
  for (const Line& line : kLines) {
    t.items.push_back(win::RText(line.label, -1, Col(2), Row(row), Col(10), Row(1)));
    t.items.push_back(win::LText("", line.id, Col(13), Row(row), Col(line.width), Row(1), kValue));
    ++row;
  }
  // What the user gives the file, in the second frame.
  t.items.push_back(win::GroupBox("", -1, Col(0), Row(6), Col(78), Row(5)));
  t.items.push_back(win::RText("&Description:", -1, Col(2), Row(7), Col(13), Row(1)));
  // No horizontal scrolling: the box shows the whole description (40
  // characters) with room for the caret after it.
  t.items.push_back(win::EditText(kMaintDescription, Col(16), Row(7), Col(41), Row(1)));
  t.items.push_back(win::RText("&Keywords:", -1, Col(2), Row(8), Col(13), Row(1)));
  for (int i = 0; i < 6; ++i) {
    const int col = 16 + (i % 3) * 13;
    const int row8 = 8 + i / 3;
    t.items.push_back(win::EditText(kMaintFirstKeyword + i, Col(col), Row(row8), Col(12), Row(1),
                                    win::ES_UPPERCASE | win::ES_AUTOHSCROLL));
  }
  t.items.push_back(
      win::DefPushButton("&OK", kIdOk, Col(18), Row(12), Col(10), Row(1), win::WS_GROUP));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(34), Row(12), Col(10), Row(1)));
  t.items.push_back(win::PushButton("&Launch", kMaintLaunch, Col(50), Row(12), Col(10), Row(1)));
  return t;
}

}  // namespace resources
