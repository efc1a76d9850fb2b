// The File Maintenance dialog ("FILE_MAINT"): one catalogued file's name,
// directory, size and date, and the description and six keywords the user
// gives it. OK writes them to the file's FILEINFO record and links each
// keyword to the file through KEYWORD and XREF, as the scan links the words
// of a file's contents; Launch starts the file without saving or closing.
//
// The caller loads the file's record into the FILEINFO buffer before the
// dialog opens. The dialog keeps the record's "File Name" key (name and
// directory) and finds the record again by it before it saves or launches,
// since result windows repaint behind it and move FILEINFO's buffer.
// Links are only ever added: a keyword cleared here keeps its XREF entry.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "owl/Dialog.h"

namespace search {

// The record whose "File Name" key is (fileName, directory) into the
// FILEINFO buffer, current, with index 0 selected; false when FILEINFO no
// longer holds it.
bool FindFileByName(const char (&fileName)[13], const char (&directory)[65]);

// What OK saves, without the dialog (the command line saves so too): finds
// the file again by its key, sets its description (cut to 40 characters)
// and its keywords (the non-empty texts of keywordBoxes, cut to 10
// characters, packed to the front in order; the other entries emptied),
// updates the record, and links each keyword to the file, writing the
// settings back for the keyword numbers handed out. False, with nothing
// written, when FILEINFO no longer holds the file; false also when a write
// failed (the store has reported it).
// REQUIRES: at most six keyword boxes.
bool SaveFileEntry(const char (&fileName)[13], const char (&directory)[65],
                   std::string_view description, std::span<const std::string> keywordBoxes);

class FileMaintenanceDialog : public owl::TDialog {
 public:
  static constexpr int kDescriptionLength = 40;
  static constexpr int kKeywordLength = 10;

  explicit FileMaintenanceDialog(owl::TWindowsObject* parent);

  char SavedFileName[13] = {};
  char SavedDirectory[65] = {};

  void SetupWindow() override;
  // Saves, then closes with OK.
  void Ok(owl::TMessage& msg) override;

 protected:
  void CmLaunch(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(FileMaintenanceDialog, owl::TDialog)

 private:
  // The shown file's record back in the FILEINFO buffer, current; false
  // when FILEINFO no longer holds it.
  bool FindShownFile();
  void Save();
};

}  // namespace search
