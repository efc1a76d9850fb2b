#include "resources/ShellDialogs.h"

#include "resources/DialogLayout.h"
#include "resources/Ids.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/Styles.h"

namespace resources {

using layout::Col;
using layout::Row;

win::DialogTemplate GeneralSetupTemplate() {
  win::DialogTemplate t = layout::ModalDialog("GENERAL_SETUP", "General Setup", 50, 12);
  constexpr uint32_t kUpper = win::ES_UPPERCASE;
  constexpr uint32_t kUpperScrolling = win::ES_UPPERCASE | win::ES_AUTOHSCROLL;
  // Each label ends one cell before its field, which starts at unit 83
  // (cell 21). The first is too long for the room left of its field and
  // wraps onto the free row below it.
  t.items = {
      win::RText("&Disk Drive(s) To Log:", -1, 24, 8, 56, 16),
      win::EditText(kSetupDrives, 83, 7, 32, 12, kUpper | win::WS_GROUP),
      win::RText("Min &Key Length:", -1, 20, 24, 60, 8),
      win::EditText(kSetupMinKeyLength, 83, 22, 11, 12),
      win::RText("Default &Launcher:", -1, 12, 39, 68, 8),
      win::EditText(kSetupLauncher, 83, 37, 107, 12, kUpperScrolling),
      // On the row the field shows its text on.
      win::RText("Keyword &Contents:", -1, 12, 52, 68, 8),
      win::EditText(kSetupKeywordChars, 83, 52, 107, 12, kUpperScrolling),
      win::GroupBox("", -1, 3, -1, 193, 70),
      win::DefPushButton("&OK", kIdOk, 21, 77, 36, 12),
      win::PushButton("&Cancel", kIdCancel, 81, 77, 36, 12),
      win::PushButton("&Help", kIdHelp, 141, 77, 36, 12),
  };
  return t;
}

win::DialogTemplate FileSpecsTemplate() {
  win::DialogTemplate t = layout::ModalDialog("FILE_SPECS", "File Specifications", 57, 17);
  // The title sits in the frame's top edge, one cell in from its corner,
  // and no wider than its text, so the edge stays drawn on both sides.
  t.items.push_back(win::LText("&File Extensions To Include", -1, 12, 7, 104, 8));
  for (int i = 0; i < 36; ++i) {
    uint32_t style = win::ES_UPPERCASE;
    if (i == 0) style |= win::WS_GROUP;
    t.items.push_back(win::EditText(kSpecsFirstBox + i, kSpecsColumnsX[i % 6], kSpecsRowsY[i / 6],
                                    kSpecsBoxWidth, kSpecsBoxHeight, style));
  }
  t.items.push_back(win::GroupBox("", kSpecsFrame, 7, 12, 166, 113));
  t.items.push_back(win::DefPushButton("&OK", kIdOk, 185, 26, 36, 12, win::WS_GROUP));
  t.items.push_back(win::PushButton("&Cancel", kIdCancel, 185, 60, 36, 11));
  t.items.push_back(win::PushButton("&Help", kIdHelp, 185, 93, 36, 12));
  return t;
}

win::DialogTemplate AboutTemplate() {
  win::DialogTemplate t = layout::ModalDialog("ABOUT", "About Ferrow", 44, 9);
  t.items.push_back(win::Icon("MINIMIZE", -1, Col(3), Row(1)));
  t.items.push_back(win::LText("Ferrow v 1.01", -1, Col(9), Row(1), Col(20), Row(1)));
  t.items.push_back(win::CText("Copyright (c) 2026 The Ferrow developers.", -1, Col(1), Row(4),
                               Col(42), Row(1), win::SS_NOPREFIX));
  t.items.push_back(win::CText("Free to use, copy and change.", -1, Col(1), Row(5), Col(42), Row(1),
                               win::SS_NOPREFIX));
  t.items.push_back(win::DefPushButton("&OK", kIdOk, Col(17), Row(7), Col(10), Row(1)));
  return t;
}

}  // namespace resources
