// Result windows on a headless screen over a real catalogue: a temporary
// folder with drive C mapped to a fixture tree that the real disk scan logs,
// the five tables opened in it, the program's resources, and an MDI frame
// whose child creation builds result windows from the shared title and its
// ResultKind, as the main frame does. Input goes through the real message
// queue. A recording launcher (a shell script that writes its arguments, one
// a line) stands in for every program the profile names.
//
// The fixture owns the folders, the tables, the application and its windows;
// the application goes before the window system, the tables last.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/HeadlessDisplay.h"
#include "owl/Application.h"
#include "owl/MDIFrame.h"
#include "search/ResultWindow.h"
#include "support/TempFolder.h"
#include "win/Automation.h"
#include "win/Windows.h"

namespace search_test {

// The frame's create-result-window step, as the program's main frame has it.
class ResultFrame : public owl::TMDIFrame {
 public:
  ResultFrame() : TMDIFrame("Ferrow", nullptr) {}
  int16_t ResultKind = 0;
  std::unique_ptr<owl::TWindowsObject> InitChild() override;
};

class ResultFixture : public ::testing::Test {
 protected:
  ResultFixture();
  ~ResultFixture() override;

  // A file below the drive folder (folders made on the way).
  void Write(const std::string& relative, const std::string& bytes = "x");
  // The extension lists of the settings, stored.
  void Configure(std::vector<const char*> autoScan, std::vector<const char*> noScan);
  // Logs drive C with the real scan.
  void Scan();
  // Rewrites the profile: drive C, the recorder as RECORD.EXE and NOTEPAD.EXE
  // in [Programs] with the lines of programs after them, then whatever
  // extra holds (more sections).
  void WriteProfile(const std::string& extra = "", const std::string& programs = "");

  // MATCH holds the files of these names (in any directory), as a search
  // leaves it.
  void FillMatch(const std::vector<std::string>& names);
  // A result window of the kind, made through the frame as a search asks
  // for one, moved to fill the frame's client area from its top left with
  // the given size in cells.
  search::ResultWindow* Open(int16_t kind, const std::string& title = "Results", int columns = 76,
                             int rows = 12);

  // The screen cell of the window's client cell (column, row).
  win::POINT ClientCell(win::HWND hwnd, int column, int row) const;
  int ClientRows(win::HWND hwnd) const;
  int ClientColumns(win::HWND hwnd) const;
  // The client row as text (the screen refreshed first).
  std::string RowText(win::HWND hwnd, int row);
  // Whether the client row's first cell shows the window's plain colours
  // (as Open found them) swapped.
  bool RowInverted(win::HWND hwnd, int row);
  // Which client rows are shown inverted.
  std::vector<int> InvertedRows(win::HWND hwnd);
  void ClickRow(win::HWND hwnd, int row, display::MouseButton button = display::MouseButton::kLeft);
  void DoubleClickRow(win::HWND hwnd, int row);

  // File names in "File Name" order, and the file number of a name.
  std::vector<std::string> CatalogueNames();
  int32_t FileNoOf(const std::string& name, const std::string& directory);
  // The file numbers a window lists.
  static std::vector<int32_t> Entries(const search::ResultWindow& w);

  // What the recorder received at its last run (one argument a line), and
  // forgetting it.
  std::vector<std::string> Recorded() const;
  void ForgetRecorded() const;

  void Run();

  testsupport::TempFolder folder_{"ferrow-results"};
  std::filesystem::path root_, drive_, catalogue_, recorder_, recorded_;
  std::filesystem::path oldCwd_;
  display::HeadlessDisplay display{100, 30};
  win::WindowSystem system{display};
  win::Automation automation{system, display};
  std::unique_ptr<owl::TApplication> app;
  ResultFrame* frame = nullptr;
  std::map<win::HWND, display::Cell> plain_;
};

}  // namespace search_test
