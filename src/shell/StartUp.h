// The steps of start-up that open the catalogue, and the shut-down that
// closes it, between the application object's construction and its run.
//
// StartCatalogue leaves the five tables open in the shell's pointers (which
// own them) with the settings record loaded in the CONTROL table's buffer;
// ShutDownCatalogue destroys them, writing back every cached index block.
// The data files live in the process's current directory.
#pragma once

namespace shell {

// In this order: the 3-D control registration with the application's
// instance (the terminal's dialogs look the same either way), the lock of
// "CONTROL.DTA" taken, deletion of "CONTROL.DTX" (so its index is rebuilt
// from the data), the five tables CONTROL, FILEINFO, KEYWORD, XREF, MATCH,
// the settings record, and the counters brought past the numbers in use.
// A catalogue held by another program (or not this user's to write) is
// reported with ReportError at once and nothing is touched; when the
// reporter returns (tests), no table is opened.
void StartCatalogue();

// The 3-D control unregistration, then the tables destroyed in the order
// XREF, KEYWORD, FILEINFO, CONTROL, MATCH.
void ShutDownCatalogue();

}  // namespace shell
