/*
 * Builds a catalogue in temporary folders, runs an application over it on a headless screen, and
 * offers helpers that feed input and read back what was drawn or launched. A test typically writes
 * files, stores the extension lists with Configure, logs the files with Scan, then fills MATCH or
 * opens a window. The helpers work on the same global tables as the program, so walking or
 * searching FILEINFO here moves its current record and overwrites its buffer. Colour checks depend
 * on Open, which notes the plain colours that RowInverted compares with.
 */
#include "ResultFixture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "catalogue/EnsureSettings.h"
#include "dos/Profile.h"
#include "dos/WinExec.h"
#include "logging/DiskScan.h"
#include "resources/Resources.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search_test {

using namespace win;
using services::TheControlTable;
using services::TheFileInfoTable;
using services::TheMatchTable;

namespace {

// Discards the progress output, so the real scan can run without a window to report to.
class QuietView : public logging::ScanView {
 public:
  void ShowField(int, const char*) override {}
  void ShowCompleted() override {}
};

class ResultApp : public owl::TApplication {
 public:
  ResultApp() : TApplication("Ferrow", GetModuleHandle(nullptr), nullptr, "", SW_SHOW) {}
  void InitMainWindow() override { MainWindow = std::make_unique<ResultFrame>(); }
};

}  // namespace

// Reads the shared title and ResultKind at the moment the child is created, so Open sets both
// before it calls CreateChild.
std::unique_ptr<owl::TWindowsObject> ResultFrame::InitChild() {
  return std::make_unique<search::ResultWindow>(this, search::ResultTitle, ResultKind);
}

ResultFixture::ResultFixture() {
  root_ = folder_.Path();
  drive_ = root_ / "c";
  catalogue_ = root_ / "catalogue";
  recorded_ = root_ / "argv.out";
  recorder_ = root_ / "record.sh";
  std::filesystem::create_directories(drive_);
  std::filesystem::create_directories(catalogue_);
  // The redirection truncates the output, so it holds the latest run alone. A run without
  // arguments still leaves one empty line, because printf applies its format once.
  std::ofstream(recorder_) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << recorded_.string() << "'\n";
  ::chmod(recorder_.c_str(), 0755);
  WriteProfile();
  ::unsetenv("VISUAL");
  ::unsetenv("EDITOR");
  oldCwd_ = std::filesystem::current_path();
  // The MATCH files are opened and removed by bare name, so the working directory has to be the
  // catalogue before OpenTables runs and has to stay there for FillMatch.
  std::filesystem::current_path(catalogue_);
  // Launched programs are waited for, with the screen handed over meanwhile.
  dos::SetTerminalHook({[this] { system.SuspendScreen(); }, [this] { system.ResumeScreen(); }});

  resources::RegisterResources();
  services::OpenTables();
  catalogue::EnsureSettings(*TheControlTable);
  app = std::make_unique<ResultApp>();
  app->InitInstance();
  // The cast holds because InitMainWindow makes a ResultFrame. The application keeps ownership;
  // this pointer is borrowed and dies with app.
  frame = static_cast<ResultFrame*>(app->MainWindow.get());
  automation.SetPreprocessor([this](MSG* msg) { return app->ProcessAppMsg(*msg); });
  Run();
}

ResultFixture::~ResultFixture() {
  app.reset();
  services::DestroyTables();
  services::BusyFlag = 0;
  // The hook captures this fixture, so it is cleared before the window system it calls is
  // destroyed.
  dos::SetTerminalHook({});
  FailGlobalAllocAfter(-1);
  // The members, folder_ among them, are destroyed after this body, so the process leaves the
  // temporary tree first.
  std::filesystem::current_path(oldCwd_);
  ::unsetenv("FERROW_PROFILE");
  dos::ReloadProfile();
}

void ResultFixture::WriteProfile(const std::string& extra, const std::string& programs) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when ReloadProfile reads it. Lines in extra without a section header of their own would fall
  // into [Programs].
  std::ofstream(root_ / "profile.ini") << "[Drives]\nC=" << drive_.string() << "\n"
                                       << "[Programs]\nRECORD.EXE=" << recorder_.string()
                                       << "\nNOTEPAD.EXE=" << recorder_.string() << "\n"
                                       << programs << extra;
  ::setenv("FERROW_PROFILE", (root_ / "profile.ini").c_str(), 1);
  dos::ReloadProfile();
}

void ResultFixture::Write(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path path = drive_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void ResultFixture::Configure(std::vector<const char*> autoScan, std::vector<const char*> noScan) {
  catalogue::ControlTable& c = *TheControlTable;
  // The arrays are cleared whole so that a shorter list keeps no entries of a longer earlier one.
  // The copies below check no sizes: the lists and each extension must fit their arrays.
  std::memset(c.Drives, 0, sizeof c.Drives);
  std::strcpy(c.Drives, "C");
  std::memset(c.AutoScanSpecs, 0, sizeof c.AutoScanSpecs);
  std::memset(c.NoScanSpecs, 0, sizeof c.NoScanSpecs);
  for (size_t i = 0; i < autoScan.size(); ++i) std::strcpy(c.AutoScanSpecs[i], autoScan[i]);
  for (size_t i = 0; i < noScan.size(); ++i) std::strcpy(c.NoScanSpecs[i], noScan[i]);
  ASSERT_EQ(c.Update(), store::kOk);
}

void ResultFixture::Scan() {
  logging::ScanWalk walk;
  QuietView view;
  logging::ScanDrives(walk, view);
  Run();
}

void ResultFixture::FillMatch(const std::vector<std::string>& names) {
  // Emptied as a search empties it: a new table on new files.
  TheMatchTable.reset();
  std::filesystem::remove(catalogue::MatchTable::kDataFileName);
  std::filesystem::remove(catalogue::MatchTable::kIndexFileName);
  TheMatchTable = std::make_unique<catalogue::MatchTable>(store::kStayOpen);
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  catalogue::MatchTable& match = *TheMatchTable;
  files.Rewind();
  while (files.Next() == store::kOk) {
    for (const std::string& name : names) {
      // The comparison is exact, case included. A name the catalogue lacks adds nothing and
      // reports nothing, and a name given twice would add the same file twice.
      if (name != files.FileName) continue;
      match.Clear();
      match.FileNo = files.FileNo;
      match.MatchLevel = 0;
      std::memcpy(match.FileName, files.FileName, sizeof match.FileName);
      std::memcpy(match.Directory, files.Directory, sizeof match.Directory);
      ASSERT_EQ(match.Add(), store::kOk) << name;
    }
  }
  files.Rewind();
}

search::ResultWindow* ResultFixture::Open(int16_t kind, const std::string& title, int columns,
                                          int rows) {
  std::snprintf(search::ResultTitle, sizeof search::ResultTitle, "%s", title.c_str());
  frame->ResultKind = kind;
  auto* w = static_cast<search::ResultWindow*>(frame->CreateChild());
  if (w == nullptr) {
    ADD_FAILURE() << "no result window";
    return nullptr;
  }
  MoveWindow(w->HWindow, 0, 0, columns * kCellWidth, rows * kCellHeight, TRUE);
  Run();
  // The colours of a line that is not selected.
  automation.ScreenText();
  const POINT c = ClientCell(w->HWindow, 0, 0);
  plain_[w->HWindow] = display.Shown().At(c.x, c.y);
  return w;
}

POINT ResultFixture::ClientCell(HWND hwnd, int column, int row) const {
  // Converts the client origin from pixels to cells, then adds the offsets: with the origin at
  // cell (2, 3), column 3 of row 1 is screen cell (5, 4). Nothing is clipped to the client area.
  POINT p{0, 0};
  ClientToScreen(hwnd, &p);
  return POINT{p.x / kCellWidth + column, p.y / kCellHeight + row};
}

int ResultFixture::ClientRows(HWND hwnd) const {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.bottom / kCellHeight;
}

int ResultFixture::ClientColumns(HWND hwnd) const {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.right / kCellWidth;
}

std::string ResultFixture::RowText(HWND hwnd, int row) {
  automation.ScreenText();
  const POINT start = ClientCell(hwnd, 0, row);
  std::string out;
  for (int x = 0; x < ClientColumns(hwnd); ++x) {
    const char32_t ch = display.Shown().At(start.x + x, start.y).ch;
    // One byte per cell keeps the string index equal to the client column, trailing blanks
    // included.
    out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
  }
  return out;
}

bool ResultFixture::RowInverted(HWND hwnd, int row) {
  automation.ScreenText();
  const display::ScreenBuffer& shown = display.Shown();
  const POINT c = ClientCell(hwnd, 0, row);
  const display::Cell& a = shown.At(c.x, c.y);
  // Throws std::out_of_range for a window that Open did not make.
  const display::Cell& b = plain_.at(hwnd);
  // The last test matters when the plain colours are equal: swapping them changes nothing, and
  // without it every plain row would count as inverted.
  return a.fg == b.bg && a.bg == b.fg && a.fg != a.bg;
}

std::vector<int> ResultFixture::InvertedRows(HWND hwnd) {
  std::vector<int> rows;
  for (int row = 0; row < ClientRows(hwnd); ++row) {
    if (RowInverted(hwnd, row)) rows.push_back(row);
  }
  return rows;
}

void ResultFixture::ClickRow(HWND hwnd, int row, display::MouseButton button) {
  // Time moves on so that this click is not paired with an earlier one as a double click.
  display.AdvanceClock(1000);
  const POINT c = ClientCell(hwnd, 3, row);
  automation.ClickCell(c.x, c.y, button);
  app->FreeClosedWindows();
}

void ResultFixture::DoubleClickRow(HWND hwnd, int row) {
  display.AdvanceClock(1000);
  const POINT c = ClientCell(hwnd, 3, row);
  automation.DoubleClickCell(c.x, c.y);
  app->FreeClosedWindows();
}

std::vector<std::string> ResultFixture::CatalogueNames() {
  std::vector<std::string> names;
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  files.Rewind();
  while (files.Next() == store::kOk) {
    names.push_back(std::string(files.Directory) + "|" + files.FileName);
  }
  files.Rewind();
  return names;
}

int32_t ResultFixture::FileNoOf(const std::string& name, const std::string& directory) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  files.Clear();
  std::strncpy(files.FileName, name.c_str(), sizeof files.FileName - 1);
  std::strncpy(files.Directory, directory.c_str(), sizeof files.Directory - 1);
  // Find goes by the index selected at the time, so the file-name index must be current, as
  // CatalogueNames leaves it.
  if (files.Find() != store::kOk) {
    ADD_FAILURE() << "not catalogued: " << directory << " " << name;
    return -1;
  }
  return files.FileNo;
}

std::vector<int32_t> ResultFixture::Entries(const search::ResultWindow& w) {
  std::vector<int32_t> entries;
  int32_t fileNo = 0;
  for (int i = 0; w.EntryAt(i, &fileNo); ++i) entries.push_back(fileNo);
  return entries;
}

std::vector<std::string> ResultFixture::Recorded() const {
  // If nothing ran since ForgetRecorded there is no file, the first getline fails and the list is
  // empty. An argument containing a newline would come back as two entries.
  std::ifstream in(recorded_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ResultFixture::ForgetRecorded() const {
  std::error_code ignored;
  std::filesystem::remove(recorded_, ignored);
}

void ResultFixture::Run() {
  automation.RunUntilIdle();
  // Closed windows are freed once the queue is idle, so a test must not use a window pointer after
  // input that closed it.
  if (app) app->FreeClosedWindows();
}

}  // namespace search_test
