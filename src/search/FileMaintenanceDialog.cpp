/*
 * Shows one catalogued file for editing and writes the description and keywords back to its
 * record. SetupWindow copies the record's key out of the shared FILEINFO buffer; saving and
 * launching pass that key to FindFileByName, since the buffer may hold another record by then.
 * Save gathers the controls' text, while SaveFileEntry does the table work and needs no window.
 */
#include "search/FileMaintenanceDialog.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "logging/KeywordExtractor.h"
#include "resources/Ids.h"
#include "search/LaunchFile.h"
#include "services/AppState.h"
#include "services/DateTime.h"
#include "win/Controls.h"
#include "win/Windows.h"

namespace search {

using namespace win;
using catalogue::FileInfoRecord;
using catalogue::FileInfoTable;

const owl::TResponseTable<FileMaintenanceDialog> FileMaintenanceDialog::Responses = {
    {owl::kOnCommand, resources::kMaintLaunch, &FileMaintenanceDialog::CmLaunch},
};

FileMaintenanceDialog::FileMaintenanceDialog(owl::TWindowsObject* parent)
    : TDialog(parent, "FILE_MAINT") {}

void FileMaintenanceDialog::SetupWindow() {
  TDialog::SetupWindow();
  const FileInfoTable& file = *services::TheFileInfoTable;
  std::memcpy(SavedFileName, file.FileName, sizeof SavedFileName);
  std::memcpy(SavedDirectory, file.Directory, sizeof SavedDirectory);
  // A field filled to its last byte has no terminator of its own, so one is forced into the copy.
  SavedFileName[sizeof SavedFileName - 1] = '\0';
  SavedDirectory[sizeof SavedDirectory - 1] = '\0';

  SetDlgItemText(HWindow, resources::kMaintFileName, file.FileName);
  SetDlgItemText(HWindow, resources::kMaintDirectory, file.Directory);
  char text[48];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(file.Size));
  SetDlgItemText(HWindow, resources::kMaintSize, text);
  // The date and the time share one buffer: the date is copied away first.
  std::snprintf(text, sizeof text, "%s", services::FormatDate(file.Date));
  // The time overwrites the date's terminator: after a 10-character date it starts at offset 10
  // with 38 of the 48 bytes left.
  const size_t used = std::strlen(text);
  std::snprintf(text + used, sizeof text - used, " %s", services::FormatTime(file.Time));
  SetDlgItemText(HWindow, resources::kMaintDateTime, text);

  // The limit binds only what the user types, not text set by the program; it matches what Save's
  // buffer can hold.
  SendDlgItemMsg(resources::kMaintDescription, EM_LIMITTEXT, kDescriptionLength, 0);
  SetDlgItemText(HWindow, resources::kMaintDescription, file.Description);
  for (int i = 0; i < FileInfoRecord::kKeywordCount; ++i) {
    const int box = resources::kMaintFirstKeyword + i;
    SendDlgItemMsg(box, EM_LIMITTEXT, kKeywordLength, 0);
    SetDlgItemText(HWindow, box, file.Keywords[i]);
  }
}

// Find takes its key from the record buffer through the selected index, so the index is chosen and
// both fields are filled first. After false the buffer already carries the requested name and
// directory and must not be taken for a record.
bool FindFileByName(const char (&fileName)[13], const char (&directory)[65]) {
  FileInfoTable& file = *services::TheFileInfoTable;
  (void)file.SelectIndexNo(FileInfoTable::kFileNameIndex);
  std::memcpy(file.FileName, fileName, sizeof file.FileName);
  std::memcpy(file.Directory, directory, sizeof file.Directory);
  return file.Find() == store::kOk;
}

bool SaveFileEntry(const char (&fileName)[13], const char (&directory)[65],
                   std::string_view description, std::span<const std::string> keywordBoxes) {
  assert(keywordBoxes.size() <= static_cast<size_t>(FileInfoRecord::kKeywordCount));
  // Without its record the buffer holds whatever a repaint left there: the
  // edits must not land on that file.
  if (!FindFileByName(fileName, directory)) return false;
  FileInfoTable& file = *services::TheFileInfoTable;
  std::memset(file.Description, 0, sizeof file.Description);
  std::memcpy(file.Description, description.data(),
              std::min<size_t>(description.size(), FileMaintenanceDialog::kDescriptionLength));
  // The user's keywords packed to the front, in box order.
  int written = 0;
  // Clearing all entries first empties those no longer used: boxes "TAX", "", "1991" give entry 0
  // "TAX", entry 1 "1991", the rest zero, and written ends at 2.
  std::memset(file.Keywords, 0, sizeof file.Keywords);
  for (const std::string& keyword : keywordBoxes) {
    if (keyword.empty()) continue;
    std::memcpy(file.Keywords[written++], keyword.data(),
                std::min<size_t>(keyword.size(), FileMaintenanceDialog::kKeywordLength));
  }
  // Name and directory (the keys) stay as found, so only a write failure can
  // refuse this; the store has reported it, the caller hears of it.
  if (file.Update() != store::kOk) return false;

  catalogue::ControlTable& settings = *services::TheControlTable;
  (void)settings.Find();  // the one settings record; a read that changes nothing
  // Links are made from the packed, cut entries, so they match what the record now holds.
  for (int i = 0; i < written; ++i) {
    if (logging::AddKeywordForFile(file.Keywords[i]) != store::kOk) return false;
  }
  return settings.Update() == store::kOk;
}

bool FileMaintenanceDialog::FindShownFile() {
  return FindFileByName(SavedFileName, SavedDirectory);
}

// Saving comes first because it reads the controls, which must still exist.
void FileMaintenanceDialog::Ok(owl::TMessage& msg) {
  Save();
  TDialog::Ok(msg);
}

void FileMaintenanceDialog::Save() {
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  char description[kDescriptionLength + 1] = {};
  GetDlgItemText(HWindow, resources::kMaintDescription, description, sizeof description);
  std::vector<std::string> keywords;
  for (int i = 0; i < FileInfoRecord::kKeywordCount; ++i) {
    // A fresh zeroed buffer for each box keeps an empty box empty, and SaveFileEntry then skips
    // it.
    char keyword[kKeywordLength + 1] = {};
    GetDlgItemText(HWindow, resources::kMaintFirstKeyword + i, keyword, sizeof keyword);
    keywords.emplace_back(keyword);
  }
  (void)SaveFileEntry(SavedFileName, SavedDirectory, description, keywords);
  ShowCursor(FALSE);
  SetCursor(previous);
}

void FileMaintenanceDialog::CmLaunch(owl::TMessage&) {
  // What was typed stays unsaved; the dialog stays open.
  if (FindShownFile()) LaunchFile();
}

}  // namespace search
