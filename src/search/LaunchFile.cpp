#include "search/LaunchFile.h"

#include <cstdio>
#include <cstring>

#include "dos/Profile.h"
#include "dos/WinExec.h"
#include "services/AppState.h"
#include "win/Resources.h"
#include "win/Styles.h"

namespace search {

namespace {

constexpr const char* kExtensionsSection = "Extensions";
// The association is read with at most this many characters.
constexpr int kAssociationSize = 80;

}  // namespace

bool BuildLaunchCommand(char (&buffer)[kCommandLineSize]) {
  const catalogue::FileInfoTable& file = *services::TheFileInfoTable;
  const char* dot = std::strchr(file.FileName, '.');
  const char* extension = dot ? dot + 1 : "";

  // The default launcher stands in for a missing association:
  // "NOTEPAD.EXE ^.TXT".
  char fallback[64 + 3 + 4 + 1];
  std::snprintf(fallback, sizeof fallback, "%s ^.%s", services::TheControlTable->Launcher,
                extension);
  char association[kAssociationSize];
  dos::GetProfileString(kExtensionsSection, extension, fallback, association, sizeof association);

  // The caret and what follows it stand for the file; a blank before it stays.
  char* caret = std::strchr(association, '^');
  if (caret == nullptr) return false;
  *caret = '\0';

  std::snprintf(buffer, kCommandLineSize, "%s%s", association, file.Directory);
  const size_t used = std::strlen(buffer);
  const bool endsWithBackslash = used > 0 && buffer[used - 1] == '\\';
  std::snprintf(buffer + used, kCommandLineSize - used, "%s%s", endsWithBackslash ? "" : "\\",
                file.FileName);
  return true;
}

bool LaunchFile() {
  char command[kCommandLineSize];
  if (!BuildLaunchCommand(command)) return false;

  win::HCURSOR previous = win::SetCursor(win::LoadCursor(nullptr, win::IDC_WAIT));
  win::ShowCursor(win::TRUE);
  // The windows do not look at whether the program started: a launcher
  // that is not there simply starts nothing.
  const unsigned started = dos::WinExec(command, win::SW_SHOW);
  win::ShowCursor(win::FALSE);
  win::SetCursor(previous);
  return started >= 32;
}

}  // namespace search
