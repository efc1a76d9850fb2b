// The process-wide state of the running program and the small routines that
// every long operation uses: the string-table loader, the message pump with
// its busy flag, the flush of all tables and the exit from inside a pump.
//
// The shell owns the five tables through these pointers for the whole run;
// maintenance replaces FILEINFO, KEYWORD and XREF and every search MATCH, so
// users read the pointer at each use and never keep a copy across a command.
#pragma once

#include <cstdint>
#include <memory>

#include "catalogue/ControlTable.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "catalogue/MatchTable.h"
#include "catalogue/XrefTable.h"
#include "win/QuietPeek.h"
#include "win/Types.h"

namespace services {

extern std::unique_ptr<catalogue::ControlTable> TheControlTable;
extern std::unique_ptr<catalogue::FileInfoTable> TheFileInfoTable;
extern std::unique_ptr<catalogue::KeywordTable> TheKeywordTable;
extern std::unique_ptr<catalogue::XrefTable> TheXrefTable;
extern std::unique_ptr<catalogue::MatchTable> TheMatchTable;

// 1 exactly while PumpMessages dispatches.
extern int16_t BusyFlag;

// The one buffer LoadText fills.
extern char TextBuffer[80];

// Loads string-table text id into TextBuffer (cut to 78 characters) and
// returns it. Works before the application object exists.
const char* LoadText(int id);

// The application's standard pre-processing of a message (modeless dialogs,
// MDI system keys, accelerators); true when it consumed the message. The
// application installs it; without one nothing is pre-processed.
using MessagePreProcessor = bool (*)(win::MSG* msg);
void SetMessagePreProcessor(MessagePreProcessor preProcessor);

// Dispatches every waiting message with BusyFlag set, never waiting. A quit
// message ends the program through ShutDownAndExit: with 0, or with 128 +
// the signal when a termination signal made the quit. A pump that the quiet
// queue of a terminal lets go at once (win/QuietPeek.h) is inline: long
// operations pump after every small step.
void DispatchWaitingMessages();
inline void PumpMessages() {
  if (win::PeekMessageWouldSkip()) return;
  DispatchWaitingMessages();
}
// Of the next `most` PumpMessages calls, how many (from the first on) are
// certain to return at once without doing anything (the queue is quiet and
// no look is due before them); they are counted as made. Nothing the pumps
// would not dispatch (showing a field's text, say) changes the answer.
inline int32_t TakeQuietPumps(int32_t most) {
  return win::TakeQuietPeeks(most);
}

// Opens the five tables in the order CONTROL, FILEINFO, KEYWORD, XREF, MATCH.
void OpenTables();
// Destroys them in the order XREF, KEYWORD, FILEINFO, CONTROL, MATCH, which
// writes back every cached index block.
void DestroyTables();

// Commits every table's cached index blocks by closing and reopening the
// files of all five tables; record buffers and current records survive.
void FlushAllTables();

// Brings the settings counters past the largest file and keyword numbers in
// use, so numbers handed out before a crash are never handed out again.
// Writes the settings record back when it raised a counter.
void RaiseLaggingCounters();

// Leaves the 3-D control library, writes the settings record back, closes
// all tables and ends the process with exitCode (0 unless a termination
// signal asked for the end). Called when a quit message reaches
// PumpMessages.
[[noreturn]] void ShutDownAndExit(int exitCode = 0);

// The end after a fatal store error: leaves the 3-D control library and
// closes all tables (writing back what they cached) before anything they use
// is destroyed, then ends the process with exitCode. The settings are not
// written: the error may be theirs. A fatal error met while the tables close
// ends the process at once.
[[noreturn]] void EndAfterFatalError(int exitCode);

// What ShutDownAndExit and EndAfterFatalError call last; tests replace it to
// stay in the process.
using ExitFunction = void (*)(int code);
void SetExitFunction(ExitFunction exitFunction);

}  // namespace services
