/*
 * Decides which files a list query takes and which title it carries. Three of the four kinds
 * classify the file's name against the settings' extension lists at each call, so a changed list
 * takes effect with the next record tested.
 */
#include "search/ListQuery.h"

#include <cstring>
#include <string_view>

#include "catalogue/TextField.h"
#include "logging/FileSpec.h"
#include "resources/Ids.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search {

namespace {

logging::FileClass ClassOf(const catalogue::FileInfoRecord& file) {
  // A damaged record need not hold a zero inside its name field.
  char name[sizeof file.FileName + 1];
  // The name is copied by its measured length and then terminated; the extra byte in the buffer
  // leaves room for the zero even when the field is full.
  const std::string_view stored = catalogue::TextOf(file.FileName);
  std::memcpy(name, stored.data(), stored.size());
  name[stored.size()] = '\0';
  const catalogue::ControlTable& settings = *services::TheControlTable;
  return logging::ClassifyFile(name, settings.AutoScanSpecs, settings.NoScanSpecs);
}

}  // namespace

bool SelectsFile(int16_t kind, const catalogue::FileInfoRecord& file) {
  switch (kind) {
    case kKindAllFiles:
      return true;
    case kKindAutoScan:
      return ClassOf(file) == logging::FileClass::kAutoScan;
    case kKindNoScan:
      return ClassOf(file) == logging::FileClass::kNoScan;
    // A file of another class is refused here even when it has no user keywords.
    case kKindWithoutKeywords:
      // User keywords are packed to the front: an empty first one means none.
      return ClassOf(file) == logging::FileClass::kNoScan && file.Keywords[0][0] == '\0';
    default:
      return false;
  }
}

int ListQueryTitleId(int16_t kind) {
  switch (kind) {
    case kKindAllFiles:
      return resources::kStrAllFiles;
    case kKindAutoScan:
      return resources::kStrAutoScanFiles;
    case kKindNoScan:
      return resources::kStrNoScanFiles;
    case kKindWithoutKeywords:
      return resources::kStrFilesWithoutKeywords;
    default:
      return 0;
  }
}

}  // namespace search
