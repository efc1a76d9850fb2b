#include "shell/FileSpecsDialog.h"

#include <cassert>
#include <cstring>
#include <string>
#include <vector>

#include "services/AppState.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/Help.h"

namespace shell {

using namespace win;

namespace {

bool OnlyBlanks(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

}  // namespace

void PackFileSpecs(char (*list)[4], std::span<const std::string> texts) {
  assert(texts.size() <= FileSpecsDialog::kBoxCount);
  int n = 0;
  for (const std::string& text : texts) {
    assert(text.size() < sizeof list[0]);
    if (OnlyBlanks(text.c_str())) continue;
    // Leading blanks stay: the text is kept as typed.
    std::memcpy(list[n], text.c_str(), text.size() + 1);
    ++n;
  }
  // The first NUL ends the list; the bytes after it in a slot do not matter.
  for (; n < FileSpecsDialog::kBoxCount; ++n) list[n][0] = '\0';
}

const owl::TResponseTable<FileSpecsDialog> FileSpecsDialog::Responses = {
    {owl::kOnCommand, kHelpButton, &FileSpecsDialog::CmHelp},
};

FileSpecsDialog::FileSpecsDialog(owl::TWindowsObject* parent, int16_t listIndex)
    : TDialog(parent, "FILE_SPECS"), ListIndex(listIndex) {}

char (*FileSpecsDialog::List())[4] {
  catalogue::ControlTable& settings = *services::TheControlTable;
  return ListIndex == 0 ? settings.AutoScanSpecs : settings.NoScanSpecs;
}

void FileSpecsDialog::SetupWindow() {
  TDialog::SetupWindow();
  char(*list)[4] = List();
  for (int i = 0; i < kBoxCount; ++i) {
    // An entry read from the file need not end in a NUL: never read past it.
    const std::string entry(list[i], strnlen(list[i], sizeof list[i]));
    SetDlgItemText(HWindow, kFirstBox + i, entry.c_str());
    // Only three characters of a box are kept, so no more can be typed.
    SendDlgItemMessage(HWindow, kFirstBox + i, EM_LIMITTEXT, kEntryChars, 0);
  }
}

bool FileSpecsDialog::CanClose() {
  std::vector<std::string> texts;
  for (int j = 0; j < kBoxCount; ++j) {
    char text[4];
    GetDlgItemText(HWindow, kFirstBox + j, text, sizeof text);
    texts.emplace_back(text);
  }
  PackFileSpecs(List(), texts);
  return true;
}

void FileSpecsDialog::CmHelp(owl::TMessage&) {
  WinHelp(HWindow, "FERROW.HLP", HELP_CONTEXT, kFirstHelpContext + ListIndex);
}

}  // namespace shell
