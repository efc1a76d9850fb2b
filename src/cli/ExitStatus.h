// The exit statuses of the command line, one meaning each, so that scripts
// can tell "found nothing" from "could not look".
#pragma once

namespace cli {

inline constexpr int kExitOk = 0;
// A search or list found no file; an index check found an index that
// disagrees with its data file.
inline constexpr int kExitNothing = 1;
// Bad usage, a catalogue that cannot be opened or read (held by a running
// Ferrow, damaged, missing), or a refusal that a message box would show.
inline constexpr int kExitError = 2;
// Ended early by a signal: 128 + its number (130 for Ctrl+C).
inline constexpr int kExitSignalBase = 128;

}  // namespace cli
