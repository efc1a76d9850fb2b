// The ferrowdb commands. Each runs in the current directory, writes its
// results to out and its complaints to err (one line each, prefixed
// "ferrowdb: "), and answers the exit status: 0 done, 1 lines refused or an
// index disagreeing, 2 the command could not run.
#pragma once

#include <iosfwd>
#include <string>

#include "ferrowdb/CommandLine.h"

namespace ferrowdb {

int RunSummary(std::ostream& out, std::ostream& err);
int RunDump(const Options& options, std::ostream& out, std::ostream& err);
int RunLoad(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);
int RunCheck(std::ostream& out, std::ostream& err);
int RunRepair(const Options& options, std::ostream& out, std::ostream& err);

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitError = 2;

// "ferrowdb: " + text, as one line on err.
void Complain(std::ostream& err, const std::string& text);

}  // namespace ferrowdb
