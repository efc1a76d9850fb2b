#include "search/FileMaintenanceDialog.h"

#include <cstdio>
#include <cstring>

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
  SavedFileName[sizeof SavedFileName - 1] = '\0';
  SavedDirectory[sizeof SavedDirectory - 1] = '\0';

  SetDlgItemText(HWindow, resources::kMaintFileName, file.FileName);
  SetDlgItemText(HWindow, resources::kMaintDirectory, file.Directory);
  char text[48];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(file.Size));
  SetDlgItemText(HWindow, resources::kMaintSize, text);
  // The date and the time share one buffer: the date is copied away first.
  std::snprintf(text, sizeof text, "%s", services::FormatDate(file.Date));
  const size_t used = std::strlen(text);
  std::snprintf(text + used, sizeof text - used, " %s", services::FormatTime(file.Time));
  SetDlgItemText(HWindow, resources::kMaintDateTime, text);

  SendDlgItemMsg(resources::kMaintDescription, EM_LIMITTEXT, kDescriptionLength, 0);
  SetDlgItemText(HWindow, resources::kMaintDescription, file.Description);
  for (int i = 0; i < FileInfoRecord::kKeywordCount; ++i) {
    const int box = resources::kMaintFirstKeyword + i;
    SendDlgItemMsg(box, EM_LIMITTEXT, kKeywordLength, 0);
    SetDlgItemText(HWindow, box, file.Keywords[i]);
  }
}

bool FileMaintenanceDialog::FindShownFile() {
  FileInfoTable& file = *services::TheFileInfoTable;
  (void)file.SelectIndexNo(FileInfoTable::kFileNameIndex);
  std::memset(file.FileName, 0, sizeof file.FileName);
  std::memset(file.Directory, 0, sizeof file.Directory);
  std::memcpy(file.FileName, SavedFileName, sizeof SavedFileName);
  std::memcpy(file.Directory, SavedDirectory, sizeof SavedDirectory);
  return file.Find() == store::kOk;
}

void FileMaintenanceDialog::Ok(owl::TMessage& msg) {
  Save();
  TDialog::Ok(msg);
}

void FileMaintenanceDialog::Save() {
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  // Without its record the buffer holds whatever a repaint left there: the
  // edits must not land on that file.
  if (FindShownFile()) {
    FileInfoTable& file = *services::TheFileInfoTable;
    std::memset(file.Description, 0, sizeof file.Description);
    GetDlgItemText(HWindow, resources::kMaintDescription, file.Description, kDescriptionLength + 1);
    // The user's keywords packed to the front, in box order.
    int written = 0;
    std::memset(file.Keywords, 0, sizeof file.Keywords);
    for (int i = 0; i < FileInfoRecord::kKeywordCount; ++i) {
      char keyword[kKeywordLength + 1] = {};
      GetDlgItemText(HWindow, resources::kMaintFirstKeyword + i, keyword, sizeof keyword);
      if (keyword[0] != '\0') std::memcpy(file.Keywords[written++], keyword, sizeof keyword);
    }
    (void)file.Update();

    catalogue::ControlTable& settings = *services::TheControlTable;
    (void)settings.Find();
    for (int i = 0; i < written; ++i) logging::AddKeywordForFile(file.Keywords[i]);
    (void)settings.Update();
  }
  ShowCursor(FALSE);
  SetCursor(previous);
}

void FileMaintenanceDialog::CmLaunch(owl::TMessage&) {
  // What was typed stays unsaved; the dialog stays open.
  if (FindShownFile()) LaunchFile();
}

}  // namespace search
