// Catalogues for the maintenance tests: made by logging a fixture tree (the
// disk-scan fixture), or written record by record, plus views that remember
// what a routine showed and can press Cancel at a chosen record.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ScanFixture.h"
#include "maintenance/Purge.h"
#include "maintenance/RunIndexCheck.h"

namespace maintenance::testing {

// Every field update in order, and the pumps counted.
class RecordingFields {
 public:
  void Record(int id, const char* text) {
    shown.emplace_back(id, text);
    last[id] = text;
  }
  // The texts field id showed after status became statusText and before it
  // changed again (the status change itself not counted).
  std::vector<std::string> During(const std::string& statusText, int id, int statusId = 101) const;
  std::vector<std::string> All(int id) const;

  std::vector<std::pair<int, std::string>> shown;
  std::map<int, std::string> last;
};

class RecordingPurgeView : public PurgeView, public RecordingFields {
 public:
  void ShowField(int id, const char* text) override {
    Record(id, text);
    lookedAtShow.push_back(looks);
  }
  // With quietAfterPump set, that many calls after each one that looks are
  // quiet, as a terminal's queue lets calls go between its looks; Cancel
  // (at the call cancelAtPump or later) is seen at a look.
  void Pump() override {
    ++pumps;
    if (quietLeft > 0) {
      --quietLeft;
      return;
    }
    ++looks;
    quietLeft = quietAfterPump;
    if (cancelAtPump > 0 && pumps >= cancelAtPump) PurgeCancelled = 1;
  }
  int32_t TakeQuietPumps(int32_t most) override {
    const int32_t n = std::min<int32_t>(most, quietLeft);
    pumps += n;
    quietLeft -= n;
    return n;
  }
  void Close() override { ++closes; }
  int pumps = 0;
  int looks = 0;
  int cancelAtPump = -1;
  int closes = 0;
  int quietAfterPump = 0;
  int quietLeft = 0;
  std::vector<int> lookedAtShow;  // looks made before each ShowField
};

class RecordingCheckView : public IndexCheckView, public RecordingFields {
 public:
  void ShowField(int id, const char* text) override { Record(id, text); }
  void Pump() override {
    if (++pumps == cancelAtPump) Cancelled = 1;
  }
  void ShowFinished() override { ++finished; }
  int pumps = 0;
  int cancelAtPump = -1;
  int finished = 0;
};

class MaintenanceFixture : public logging::testing::ScanFixture {
 protected:
  // The program's texts come from its string table.
  void SetUp() override;
  // Every index of FILEINFO, XREF and KEYWORD agrees with its data file,
  // entry by entry.
  void ExpectSound(const std::string& when);
  // The same after the tables were closed and opened again, which also
  // shows that nothing was left unwritten (no rebuild at the opening).
  void ExpectSoundOnDisk(const std::string& when);
  // Closes the tables, deletes FILEINFO, XREF and KEYWORD, and opens them
  // again (empty) with the settings loaded.
  void StartAfresh();
  // The names of the catalogued files, in "File Name" order.
  std::vector<std::string> FileNames();
  // Adds records straight to the tables.
  void AddFileRecord(const char* name, const char* directory, int32_t fileNo);
  void AddKeyword(const char* name, int32_t keyNo);
  void AddXref(int32_t keyNo, int32_t fileNo);
};

}  // namespace maintenance::testing
