// What the whole-program benchmarks share: drive C mapped to a corpus tree
// through a profile of the benchmark's own, and the tree logged into the
// open tables with its most frequent extensions on the Auto Scan list, as
// a user would set it up.
#pragma once

#include <filesystem>
#include <functional>

namespace bench {

// Writes work/profile.ini, which maps drive C to tree, points
// FERROW_PROFILE at it and loads it; then registers the resources.
void MapDriveC(const std::filesystem::path& tree, const std::filesystem::path& work);

// REQUIRES: the tables open (services::OpenTables) in a window system.
// Sets CONTROL's Drives to "C" and its Auto Scan list to the 36 most
// frequent extensions of drive C, writes it, and logs drive C. Prints one
// line: "logged WHAT: extensions=N listed=N seconds=S".
void LogDriveC(const char* what);

// Seconds that f takes.
double Time(const std::function<void()>& f);

}  // namespace bench
