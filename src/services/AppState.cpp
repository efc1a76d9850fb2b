#include "services/AppState.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "display/TerminationSignals.h"
#include "win/Ctl3d.h"
#include "win/Windows.h"

namespace services {

std::unique_ptr<catalogue::ControlTable> TheControlTable;
std::unique_ptr<catalogue::FileInfoTable> TheFileInfoTable;
std::unique_ptr<catalogue::KeywordTable> TheKeywordTable;
std::unique_ptr<catalogue::XrefTable> TheXrefTable;
std::unique_ptr<catalogue::MatchTable> TheMatchTable;

int16_t BusyFlag = 0;
char TextBuffer[80];

namespace {

MessagePreProcessor preProcess = nullptr;
ExitFunction exitFunction = nullptr;

// The tables in the order in which they are flushed and opened.
store::Table* FlushOrder(int i) {
  switch (i) {
    case 0:
      return TheControlTable.get();
    case 1:
      return TheFileInfoTable.get();
    case 2:
      return TheKeywordTable.get();
    case 3:
      return TheXrefTable.get();
    default:
      return TheMatchTable.get();
  }
}

}  // namespace

const char* LoadText(int id) {
  if (win::LoadString(nullptr, static_cast<win::UINT>(id), TextBuffer, 79) == 0) {
    TextBuffer[0] = '\0';
  }
  return TextBuffer;
}

void SetMessagePreProcessor(MessagePreProcessor preProcessor) {
  preProcess = preProcessor;
}

void SetExitFunction(ExitFunction function) {
  exitFunction = function;
}

void DispatchWaitingMessages() {
  BusyFlag = 1;
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (msg.message == win::WM_QUIT) ShutDownAndExit(display::TerminationStatus());
    if (preProcess != nullptr && preProcess(&msg)) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  BusyFlag = 0;
}

void OpenTables() {
  TheControlTable = std::make_unique<catalogue::ControlTable>(store::kStayOpen);
  TheFileInfoTable = std::make_unique<catalogue::FileInfoTable>(store::kStayOpen);
  TheKeywordTable = std::make_unique<catalogue::KeywordTable>(store::kStayOpen);
  TheXrefTable = std::make_unique<catalogue::XrefTable>(store::kStayOpen);
  TheMatchTable = std::make_unique<catalogue::MatchTable>(store::kStayOpen);
}

void DestroyTables() {
  TheXrefTable.reset();
  TheKeywordTable.reset();
  TheFileInfoTable.reset();
  TheControlTable.reset();
  TheMatchTable.reset();
}

void FlushAllTables() {
  for (int i = 0; i < 5; ++i) {
    if (store::Table* t = FlushOrder(i)) t->CloseFiles();
  }
  for (int i = 0; i < 5; ++i) {
    if (store::Table* t = FlushOrder(i)) (void)t->ReopenFiles();
  }
}

void RaiseLaggingCounters() {
  catalogue::ControlTable& control = *TheControlTable;
  int32_t nextFile = control.NextFileNo;
  int32_t nextKey = control.NextKeyNo;

  // The greatest file number ends the "File No" index: look for the
  // greatest possible number and step back from where the search stopped.
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  const int16_t fileIndex = files.CurrentIndex();
  (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNoIndex);
  files.Clear();
  files.FileNo = INT32_MAX;
  if (files.Find() == store::kOk || files.Prev() == store::kOk) {
    if (files.FileNo >= nextFile && files.FileNo < INT32_MAX) nextFile = files.FileNo + 1;
  }
  files.Clear();
  files.Rewind();
  (void)files.SelectIndexNo(fileIndex);

  // KEYWORD has no index on its numbers, so its records are walked, but only
  // when its index file had to be rebuilt: a run that ended without writing
  // the settings back always leaves the index file marked.
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  if (keywords.RebuiltAtConstruction()) {
    const int16_t keywordIndex = keywords.CurrentIndex();
    (void)keywords.SelectIndexNo(store::Table::kPhysicalOrder);
    keywords.Rewind();
    while (keywords.Next() == store::kOk) {
      if (keywords.KeyNo >= nextKey && keywords.KeyNo < INT32_MAX) nextKey = keywords.KeyNo + 1;
    }
    keywords.Clear();
    (void)keywords.SelectIndexNo(keywordIndex);
    keywords.Rewind();
  }

  if (nextFile != control.NextFileNo || nextKey != control.NextKeyNo) {
    control.NextFileNo = nextFile;
    control.NextKeyNo = nextKey;
    (void)control.Update();
  }
}

void ShutDownAndExit(int exitCode) {
  // The application is made with the program's own module handle.
  win::Ctl3dUnregister(win::GetModuleHandle(nullptr));
  // The settings counters may have moved since they were last written.
  if (TheControlTable) (void)TheControlTable->Update();
  DestroyTables();
  if (exitFunction != nullptr) exitFunction(exitCode);
  std::exit(exitCode);
}

void EndAfterFatalError(int exitCode) {
  static bool ending = false;
  if (ending) std::_Exit(exitCode);
  ending = true;
  win::Ctl3dUnregister(win::GetModuleHandle(nullptr));
  DestroyTables();
  ending = false;
  if (exitFunction != nullptr) exitFunction(exitCode);
  std::exit(exitCode);
}

}  // namespace services
