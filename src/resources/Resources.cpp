/*
 * Gathers the menu, accelerators, strings, dialogs and pictures from their builder functions and
 * passes each to the matching registry. A dialog or picture reaches its registry only by being in
 * the list that AllDialogTemplates or AllPictures returns. Separately, HelpFilePath tries a fixed
 * order of places for the help text, using the two helpers that turn file system errors into plain
 * "not there" answers.
 */
#include "resources/Resources.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "resources/MainMenu.h"
#include "resources/MaintenanceDialogs.h"
#include "resources/Pictures.h"
#include "resources/SearchDialogs.h"
#include "resources/ShellDialogs.h"
#include "resources/StringTable.h"
#include "win/Accelerator.h"
#include "win/Menu.h"
#include "win/Resources.h"

#ifndef FERROW_HELP_BUILD_COPY
#define FERROW_HELP_BUILD_COPY ""
#endif
#ifndef FERROW_HELP_SOURCE
#define FERROW_HELP_SOURCE ""
#endif

namespace resources {
namespace {

constexpr const char* kHelpFileName = "ferrow_help.txt";

// The folder of the running program, or empty when it cannot be told.
std::filesystem::path ProgramFolder() {
  // Passing an error_code makes a failure come back as a value instead of an exception. On Linux
  // the link names the running executable, whatever the working directory is.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path();
}

bool IsFile(const std::filesystem::path& path) {
  // The error is dropped on purpose of the result: a path that cannot be examined counts as no
  // file.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<win::DialogTemplate> AllDialogTemplates() {
  // A new template function must be added here, or RegisterResources will not register its dialog.
  return {
      RebuildIndexTemplate(), SearchFilesTemplate(),    KeySearchTemplate(),
      FindingFilesTemplate(), WildcardSearchTemplate(), PleaseWaitTemplate(),
      FileMaintTemplate(),    PurgingDataTemplate(),    PurgeCompleteTemplate(),
      CheckIndexesTemplate(), RebuildIndexesTemplate(), GeneralSetupTemplate(),
      FileSpecsTemplate(),    AboutTemplate(),
  };
}

void RegisterResources() {
  win::RegisterMenuTemplate(MainMenuTemplate());
  win::RegisterAcceleratorTable("FERROW", FerrowAccelerators());
  for (const StringEntry& entry : StringTable()) {
    win::RegisterStringResource(static_cast<win::UINT>(entry.id), entry.text);
  }
  // The loop keeps the returned vector alive until it ends, and nobody else holds it, so its
  // elements can be moved out.
  for (win::DialogTemplate& dialog : AllDialogTemplates()) {
    win::RegisterDialogTemplate(std::move(dialog));
  }
  for (const NamedPicture& picture : AllPictures()) {
    switch (picture.kind) {
      case PictureKind::kBitmap:
        win::RegisterBitmapResource(picture.name, picture.picture);
        break;
      case PictureKind::kIcon:
        win::RegisterIconResource(picture.name, picture.picture);
        break;
      case PictureKind::kCursor:
        win::RegisterCursorResource(picture.name, picture.picture);
        break;
    }
  }
}

std::string HelpFilePath() {
  // With no known folder this is the bare file name, relative to the working directory. The first
  // candidate is then left empty, so that a file of that name there is not picked up by chance.
  const std::filesystem::path besideProgram = ProgramFolder() / kHelpFileName;
  const std::filesystem::path candidates[] = {
      ProgramFolder().empty() ? std::filesystem::path() : besideProgram,
      FERROW_HELP_BUILD_COPY,
      FERROW_HELP_SOURCE,
  };
  // The array order is the priority: the first regular file wins.
  for (const std::filesystem::path& path : candidates) {
    if (IsFile(path)) return path.string();
  }
  // Nothing found: name the source copy (or the program's folder), so the
  // viewer's message says where the text was looked for.
  if (!std::string_view(FERROW_HELP_SOURCE).empty()) return FERROW_HELP_SOURCE;
  return besideProgram.string();
}

}  // namespace resources
