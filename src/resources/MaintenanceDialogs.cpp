/*
 * Builds dialog templates by counting character cells. A layout helper makes the frame, AddLines
 * stacks label and value pairs from row 1, and any buttons are appended after the fields. Value
 * fields start empty and carry an id of their own, while labels share -1. The widths are counted
 * by hand against the frame, so a longer label or an extra line means recounting them together.
 */
#include "resources/MaintenanceDialogs.h"

#include <span>

#include "resources/DialogLayout.h"
#include "resources/Ids.h"
#include "win/Controls.h"
#include "win/Styles.h"

namespace resources {

using layout::Col;
using layout::Row;

namespace {

// A label, right-aligned, and its value field on one row.
struct Line {
  const char* label;
  int id;
};

// Rows from 1 down: labels in columns 2 .. 2 + labelWidth - 1, values one
// column after them.
void AddLines(win::DialogTemplate& t, std::span<const Line> lines, int labelWidth, int valueWidth) {
  // Row 0 stays free as a top margin, so n lines fill rows 1 to n.
  int row = 1;
  for (const Line& line : lines) {
    t.items.push_back(win::RText(line.label, -1, Col(2), Row(row), Col(labelWidth), Row(1)));
    // With SS_NOPREFIX an '&' in a value is shown as it is instead of underlining the next
    // character.
    t.items.push_back(win::LText("", line.id, Col(3 + labelWidth), Row(row), Col(valueWidth),
                                 Row(1), win::SS_NOPREFIX));
    ++row;
  }
}

}  // namespace

win::DialogTemplate RebuildIndexTemplate() {
  // Shown while a table is being opened; it ends by itself.
  win::DialogTemplate t = layout::ModelessDialog("REBUILD_INDEX", "Rebuilding Index - Please Wait!",
                                                 44, 5, /*withCloseBox=*/false);
  constexpr Line kLines[] = {
      {"Index File:", kRebuildIndexFile},
      {"Index Name:", kRebuildIndexName},
      {"Records Processed:", kRebuildIndexCount},
  };
  // 18 is the length of "Records Processed:". The values then start at column 3 + 18 = 21 and end
  // at 41, which leaves two of the 44 columns free.
  AddLines(t, kLines, 18, 21);
  return t;
}

win::DialogTemplate PurgingDataTemplate() {
  win::DialogTemplate t = layout::ModelessDialog("PURGING_DATA", "Purging Data Files", 38, 7);
  constexpr Line kLines[] = {
      {"Status:", kPurgeStatus},
      {"No Checked:", kPurgeChecked},
      {"No Erased:", kPurgeErased},
  };
  AddLines(t, kLines, 11, 22);
  // The lines end at row 3, so row 4 separates them from the button. 14 + 10 + 14 = 38 centres it.
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(14), Row(5), Col(10), Row(1)));
  return t;
}

win::DialogTemplate PurgeCompleteTemplate() {
  win::DialogTemplate t = layout::ModalDialog("PURGE_COMPLETE", "Purge Complete!", 34, 7);
  constexpr Line kLines[] = {
      {"Files Erased:", kPurgeFilesErased},
      {"XREFs Erased:", kPurgeXrefsErased},
      {"Keywords Erased:", kPurgeKeywordsErased},
  };
  // "Keywords Erased:" sets the 16; values fill columns 19 to 30 of 34.
  AddLines(t, kLines, 16, 12);
  t.items.push_back(win::DefPushButton("&OK", kIdOk, Col(12), Row(5), Col(10), Row(1)));
  return t;
}

win::DialogTemplate CheckIndexesTemplate() {
  win::DialogTemplate t = layout::ModelessDialog("CHECK_INDEXES", "Checking Indexes", 65, 8);
  // Label width 14 fits "FILEINFO File:", so values run from column 17 to 63 in a frame of 65.
  constexpr Line kLines[] = {
      {"Status:", kCheckStatus},
      {"FILEINFO File:", kCheckFileInfo},
      {"XREF File:", kCheckXref},
      {"KEYWORD File:", kCheckKeyword},
  };
  // The longest texts: "Checking FILEINFO Index 1 (2147483647 records)" and
  // "2147483647 records, Indexes Corrupt - Rebuild!", 46 characters each.
  AddLines(t, kLines, 14, 47);
  // OK and Cancel share one place: Cancel while the check runs, OK after.
  t.items.push_back(
      layout::Hidden(win::DefPushButton("&OK", kIdOk, Col(27), Row(6), Col(10), Row(1))));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(27), Row(6), Col(10), Row(1)));
  return t;
}

win::DialogTemplate RebuildIndexesTemplate() {
  win::DialogTemplate t = layout::ModalDialog("REBUILD_INDEXES", "Rebuild Indexes", 38, 6);
  t.items.push_back(win::LText("&Indexes To Rebuild:", -1, Col(2), Row(1), Col(22), Row(1)));
  // WS_GROUP here and on OK marks off the three check boxes as one group for the arrow keys.
  t.items.push_back(win::AutoCheckBox("FILEINFO", kRebuildFileInfo, Col(4), Row(2), Col(14), Row(1),
                                      win::WS_GROUP));
  t.items.push_back(win::AutoCheckBox("XREF", kRebuildXref, Col(4), Row(3), Col(14), Row(1)));
  t.items.push_back(win::AutoCheckBox("KEYWORD", kRebuildKeyword, Col(4), Row(4), Col(14), Row(1)));
  t.items.push_back(
      win::DefPushButton("&OK", kIdOk, Col(25), Row(2), Col(10), Row(1), win::WS_GROUP));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, Col(25), Row(4), Col(10), Row(1)));
  return t;
}

}  // namespace resources
