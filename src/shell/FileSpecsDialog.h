// The File Specifications dialog ("FILE_SPECS"): the 36 extensions of one
// of the two lists of the settings record, the Auto Scan list (ListIndex 0,
// AutoScanSpecs) or the No Scan list (ListIndex 1, NoScanSpecs).
//
// Like General Setup it edits the settings record in the CONTROL table's
// record buffer directly and leaves writing it back to whoever runs it. A
// list is 36 entries of 4 bytes, each an extension of up to 3 characters and
// a NUL; used entries stand packed at the front and the first entry whose
// first byte is NUL ends the list. The close check packs the boxes so.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "owl/Dialog.h"

namespace shell {

// The close check's rule, also used by the command line: the texts, in box
// order, go into the list's front entries (a text of blanks only is left
// out, leading blanks stay); each entry after the last one written gets a
// NUL as its first byte. REQUIRES: at most 36 texts of at most 3 characters.
void PackFileSpecs(char (*list)[4], std::span<const std::string> texts);

class FileSpecsDialog : public owl::TDialog {
 public:
  static constexpr int kFirstBox = 101;
  static constexpr int kBoxCount = 36;
  // Characters of an entry (its fourth byte holds the NUL).
  static constexpr int kEntryChars = 3;
  static constexpr int kHelpButton = 998;
  static constexpr unsigned kFirstHelpContext = 37;

  FileSpecsDialog(owl::TWindowsObject* parent, int16_t listIndex);

  void SetupWindow() override;
  // Packs the non-blank boxes into the list; always agrees.
  bool CanClose() override;

  // 0 for the Auto Scan list, 1 for the No Scan list.
  int16_t ListIndex;

 protected:
  void CmHelp(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(FileSpecsDialog, owl::TDialog)

 private:
  // The list being edited, in the CONTROL table's buffer.
  char (*List())[4];
};

}  // namespace shell
