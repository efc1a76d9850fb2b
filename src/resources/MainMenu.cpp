/*
 * Builds the main menu and the keyboard shortcuts as plain values. Both use the same command ids,
 * so a shortcut reaches the same command as its menu item. The key named after the tab in a menu
 * label is display text only; the accelerator table makes it work, so the two have to be changed
 * together. Alt+F4 needs no entry there, as Windows itself turns it into a close request.
 */
#include "resources/MainMenu.h"

#include "resources/Ids.h"
#include "win/Messages.h"

namespace resources {

using win::MenuCommand;
using win::MenuPopup;
using win::MenuSeparator;

win::MenuTemplate MainMenuTemplate() {
  win::MenuTemplate menu;
  menu.name = "MAIN";
  // The letter after each ampersand picks the item from the keyboard and has to be unique within
  // its popup: Auto Scan Files uses u because All Files already has A.
  menu.items = {
      MenuPopup("&File",
                {
                    MenuCommand("&Check Indexes", kCmCheckIndexes),
                    MenuCommand("&Rebuild Indexes", kCmRebuildIndexes),
                    MenuSeparator(),
                    MenuCommand("&Delete All Data...", kCmDeleteAllData),
                    MenuSeparator(),
                    MenuCommand("E&xit\tAlt+F4", kCmExit),
                }),
      MenuPopup("&Config",
                {
                    MenuCommand("&General Setup...", kCmGeneralSetup),
                    MenuCommand("&Auto Scan File Specs...", kCmAutoScanSpecs),
                    MenuCommand("&No Scan File Specs...", kCmNoScanSpecs),
                }),
      MenuPopup("&Search",
                {
                    MenuCommand("&Keyword Search...\tCtrl+K", kCmKeywordSearch),
                    MenuCommand("&Wildcard Search...\tCtrl+W", kCmWildcardSearch),
                    MenuSeparator(),
                    MenuCommand("&All Files", kCmAllFiles),
                    MenuCommand("A&uto Scan Files", kCmAutoScanFiles),
                    MenuCommand("&No Scan Files", kCmNoScanFiles),
                    MenuCommand("&Files Without Keywords", kCmFilesWithoutKeywords),
                }),
      MenuPopup("&Maintenance",
                {
                    MenuCommand("&Log Disk(s)...\tCtrl+L", kCmLogDisks),
                    MenuSeparator(),
                    MenuCommand("&Purge Old Data...\tCtrl+P", kCmPurgeOldData),
                }),
      MenuPopup("&Window",
                {
                    MenuCommand("&Tile", kCmTile),
                    MenuCommand("&Cascade", kCmCascade),
                    MenuCommand("Arrange &Icons", kCmArrangeIcons),
                    MenuCommand("Close &All", kCmCloseAll),
                }),
      MenuPopup("&Help",
                {
                    MenuCommand("&Contents\tF1", kCmHelpContents),
                    MenuCommand("&Reference", kCmHelpReference),
                    MenuCommand("&Using Help", kCmUsingHelp),
                    MenuSeparator(),
                    MenuCommand("&About...", kCmAbout),
                }),
  };
  return menu;
}

std::vector<win::ACCEL> FerrowAccelerators() {
  using win::ACCEL;
  using win::BYTE;
  using win::WORD;
  // Without FVIRTKEY the key is matched as a character code, and Ctrl with a letter yields the
  // letter's place in the alphabet: L is the 12th, so 12.
  constexpr BYTE kChar = win::FNOINVERT;
  // F1 yields no character, so it can only be matched by its virtual key code.
  constexpr BYTE kVirtual = win::FVIRTKEY | win::FNOINVERT;
  // These command ids run from 104 to 116, so the casts to WORD lose nothing.
  return {
      ACCEL{kChar, 12, static_cast<WORD>(kCmLogDisks)},  // Ctrl+L
      ACCEL{kVirtual, static_cast<WORD>(win::VK_F1), static_cast<WORD>(kCmHelpContents)},
      ACCEL{kChar, 11, static_cast<WORD>(kCmKeywordSearch)},   // Ctrl+K
      ACCEL{kChar, 16, static_cast<WORD>(kCmPurgeOldData)},    // Ctrl+P
      ACCEL{kChar, 23, static_cast<WORD>(kCmWildcardSearch)},  // Ctrl+W
  };
}

}  // namespace resources
