// The catalogue as one subcommand uses it, from the program's own start-up
// to its own shut-down.
//
// Open enters the folder of -C, installs a store error reporter that turns
// the store's fatal errors (a file held by a running Ferrow after the
// bounded wait, a damaged file, a duplicate key in a rebuild) into one line
// on standard error and exit status 2, shows index rebuilds as a progress
// line, and opens the five tables exactly as the full-screen program does.
// The session owns none of the tables (the services' pointers do); its
// destructor runs the shut-down, which closes them and writes back every
// cached block. One session exists at a time.
#pragma once

#include <memory>

#include "cli/Context.h"

namespace cli {

class CatalogueSession {
 public:
  // Whether a folder without a catalogue gets a new, empty one.
  enum class Missing { kCreate, kRefuse };

  // Null after a one-line complaint on standard error.
  static std::unique_ptr<CatalogueSession> Open(const Context& context, Missing missing);
  ~CatalogueSession();
  CatalogueSession(const CatalogueSession&) = delete;
  CatalogueSession& operator=(const CatalogueSession&) = delete;

 private:
  CatalogueSession() = default;
};

// Enters the folder of -C (nothing for an empty folder); false after a
// complaint.
bool EnterFolder(const Context& context);

}  // namespace cli
