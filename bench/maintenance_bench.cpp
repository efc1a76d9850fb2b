// Whole-program benchmark of the maintenance routines on the catalogue that
// logging a corpus tree builds (every extension of the tree on the Auto Scan
// list, as far as its 36 entries go): a purge with nothing to erase, a purge
// after every tenth file was deleted, Check Indexes, and Rebuild Indexes of
// FILEINFO, XREF and KEYWORD, each run as the program runs it (a pump after
// every record through a headless window system, looked at every few
// milliseconds as a terminal is). In the same run: `find` over the same
// tree (the purge's disk searches), and SQLite's
// `PRAGMA integrity_check` and `REINDEX` on a copy of the same three tables
// with the same unique indexes.
//
//   maintenance_bench TREE WORK_DIR [--purges-only]
//
// --purges-only leaves out Check Indexes, Rebuild Indexes and the SQLite
// copy (for repeating the purges quickly).
//
// TREE is a copy of the corpus that the benchmark may change: it deletes
// every tenth file of it. WORK_DIR holds the catalogue and the SQLite copy;
// the freshly logged catalogue is kept there under "logged" and used again
// by the next run on the same WORK_DIR (with a fresh copy of the tree).
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CorpusCatalogue.h"
#include "catalogue/EnsureSettings.h"
#include "catalogue/TextField.h"
#include "display/HeadlessDisplay.h"
#include "maintenance/CatalogueRenewal.h"
#include "maintenance/Purge.h"
#include "maintenance/RunIndexCheck.h"
#include "services/AppState.h"
#include "store/RebuildProgress.h"
#include "win/Windows.h"

namespace {

namespace fs = std::filesystem;
using bench::Time;
using services::TheControlTable;

// Notes when each pass starts (its status text is shown first).
// The processor time this thread has used, in seconds: on a shared machine
// it moves less from run to run than the time on the clock.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class QuietPurge : public maintenance::PurgeView {
 public:
  void ShowField(int id, const char*) override {
    if (id == maintenance::kPurgeFieldStatus) {
      starts.push_back(std::chrono::steady_clock::now());
      cpuStarts.push_back(ThreadSeconds());
    }
  }
  void Close() override {
    end = std::chrono::steady_clock::now();
    cpuEnd = ThreadSeconds();
  }
  // As the purge's dialog answers: it pumps messages, and showing a field
  // adds nothing to the queue.
  int32_t TakeQuietPumps(int32_t most) override { return services::TakeQuietPumps(most); }
  // Seconds of pass i (0 to 2).
  double Pass(size_t i) const {
    const auto until = i + 1 < starts.size() ? starts[i + 1] : end;
    return std::chrono::duration<double>(until - starts[i]).count();
  }
  // Processor seconds of pass i.
  double PassCpu(size_t i) const {
    return (i + 1 < cpuStarts.size() ? cpuStarts[i + 1] : cpuEnd) - cpuStarts[i];
  }
  std::vector<std::chrono::steady_clock::time_point> starts;
  std::chrono::steady_clock::time_point end;
  std::vector<double> cpuStarts;
  double cpuEnd = 0;
};

class QuietCheck : public maintenance::IndexCheckView {
 public:
  void ShowField(int, const char*) override {}
  void ShowFinished() override {}
};

// The rebuild's progress dialog without its window: a pump every time the
// count is shown, as the dialog does.
class QuietRebuild : public store::RebuildProgress {
 public:
  void Open(std::string_view, std::string_view) override {}
  void Show(int32_t) override { services::PumpMessages(); }
  void Close() override {}
};

// Live records of a table, in slot order.
long Records(store::Table& t) {
  const int16_t index = t.CurrentIndex();
  (void)t.SelectIndexNo(store::Table::kPhysicalOrder);
  t.Rewind();
  long n = 0;
  while (t.Next() == store::kOk) ++n;
  (void)t.SelectIndexNo(index);
  t.Rewind();
  return n;
}

struct Counts {
  long files, xrefs, keywords;
};
Counts TableCounts() {
  return {Records(*services::TheFileInfoTable), Records(*services::TheXrefTable),
          Records(*services::TheKeywordTable)};
}

// `find TREE -type f`, its lines counted: the purge's disk searches. A run
// of some 30 ms moves by half from one run to the next on a busy machine,
// so the reference is the median of five.
double TimeFind(const fs::path& tree, long& files) {
  const std::string command = "find '" + tree.string() + "' -type f";
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    files = 0;
    runs.push_back(Time([&] {
      FILE* pipe = popen(command.c_str(), "r");
      if (pipe == nullptr) return;
      char line[4096];
      while (std::fgets(line, sizeof line, pipe) != nullptr) ++files;
      pclose(pipe);
    }));
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// ---- SQLite copy of the three tables ---------------------------------------------

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

void Exec(sqlite3* db, const char* sql) {
  Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// The same records with the same unique indexes: FILEINFO by (name,
// directory) and by file number, KEYWORD by name, XREF by (keyword, file).
sqlite3* CopyToSqlite(const fs::path& path) {
  fs::remove(path);
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db, "open");
  Exec(db,
       "CREATE TABLE fileinfo(file_name TEXT, directory TEXT, description TEXT, keywords BLOB,"
       " size INTEGER, time INTEGER, date INTEGER, file_no INTEGER);"
       "CREATE TABLE keyword(name TEXT, key_no INTEGER);"
       "CREATE TABLE xref(file_no INTEGER, key_no INTEGER);"
       "BEGIN;");
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO fileinfo VALUES(?,?,?,?,?,?,?,?)", -1, &s, nullptr), db,
        "prepare");
  catalogue::FileInfoTable& f = *services::TheFileInfoTable;
  (void)f.SelectIndexNo(store::Table::kPhysicalOrder);
  f.Rewind();
  while (f.Next() == store::kOk) {
    sqlite3_bind_text(s, 1, f.FileName, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, f.Directory, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, f.Description, -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 4, f.Keywords, sizeof f.Keywords, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 5, f.Size);
    sqlite3_bind_int(s, 6, f.Time);
    sqlite3_bind_int(s, 7, f.Date);
    sqlite3_bind_int(s, 8, f.FileNo);
    Check(sqlite3_step(s), db, "insert fileinfo");
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  (void)f.SelectIndexNo(0);
  Check(sqlite3_prepare_v2(db, "INSERT INTO keyword VALUES(?,?)", -1, &s, nullptr), db, "prepare");
  catalogue::KeywordTable& k = *services::TheKeywordTable;
  (void)k.SelectIndexNo(store::Table::kPhysicalOrder);
  k.Rewind();
  while (k.Next() == store::kOk) {
    sqlite3_bind_text(s, 1, k.Name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, k.KeyNo);
    Check(sqlite3_step(s), db, "insert keyword");
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  (void)k.SelectIndexNo(0);
  Check(sqlite3_prepare_v2(db, "INSERT INTO xref VALUES(?,?)", -1, &s, nullptr), db, "prepare");
  catalogue::XrefTable& x = *services::TheXrefTable;
  (void)x.SelectIndexNo(store::Table::kPhysicalOrder);
  x.Rewind();
  while (x.Next() == store::kOk) {
    sqlite3_bind_int(s, 1, x.FileNo);
    sqlite3_bind_int(s, 2, x.KeyNo);
    Check(sqlite3_step(s), db, "insert xref");
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  (void)x.SelectIndexNo(0);
  Exec(db,
       "CREATE UNIQUE INDEX fileinfo_name ON fileinfo(file_name, directory);"
       "CREATE UNIQUE INDEX fileinfo_no ON fileinfo(file_no);"
       "CREATE UNIQUE INDEX keyword_name ON keyword(name);"
       "CREATE UNIQUE INDEX xref_key_file ON xref(key_no, file_no);"
       "COMMIT;");
  return db;
}

std::string IntegrityCheck(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), db, "prepare");
  std::string result;
  while (sqlite3_step(s) == SQLITE_ROW) {
    result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  }
  sqlite3_finalize(s);
  return result;
}

void Report(const char* label, double ferrow, long touched, const char* refName, double ref,
            const char* note = "") {
  std::printf("%-26s ferrow_ms=%10.1f records=%-8ld %-16s ref_ms=%10.1f ratio=%6.2f %s\n", label,
              ferrow * 1e3, touched, refName, ref * 1e3, ferrow / ref, note);
  std::fflush(stdout);
}

// Pass 1 (one disk search per file) against find; passes 2 and 3 (one
// index lookup per record) by their time per record.
void ReportPasses(const QuietPurge& view, const Counts& counts, double find) {
  if (view.starts.size() != 3) return;
  Report("  pass 1, files", view.Pass(0), counts.files, "find", find);
  std::printf(
      "  pass 2, xrefs              ms=%10.1f records=%-8ld us_per_record=%.3f cpu_ms=%.1f\n",
      view.Pass(1) * 1e3, counts.xrefs, view.Pass(1) * 1e6 / counts.xrefs, view.PassCpu(1) * 1e3);
  std::printf(
      "  pass 3, keywords           ms=%10.1f records=%-8ld us_per_record=%.3f cpu_ms=%.1f\n",
      view.Pass(2) * 1e3, counts.keywords, view.Pass(2) * 1e6 / counts.keywords,
      view.PassCpu(2) * 1e3);
}

// Every tenth regular file of the tree, in sorted order, deleted.
long DeleteEveryTenth(const fs::path& tree) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(tree)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  long deleted = 0;
  for (size_t i = 0; i < files.size(); i += 10) deleted += fs::remove(files[i]) ? 1 : 0;
  return deleted;
}

void CheckAndRebuild(const fs::path& work, const Counts& counts) {
  char note[160];
  // Check Indexes and SQLite's integrity check of the same tables.
  sqlite3* db = CopyToSqlite(work / "copy.db");
  QuietCheck checkView;
  maintenance::IndexCheckOutcome outcome;
  const double check = Time([&] { outcome = maintenance::RunIndexCheck(checkView); });
  std::string integrity;
  const double sqliteCheck = Time([&] { integrity = IntegrityCheck(db); });
  // Each table counted once, then each of its indexes walked.
  const long walked = 3 * counts.files + 2 * counts.xrefs + 2 * counts.keywords;
  std::snprintf(note, sizeof note, "verdicts %s/%s/%s, sqlite %s",
                outcome.tables[0].indexOk ? "ok" : "CORRUPT",
                outcome.tables[1].indexOk ? "ok" : "CORRUPT",
                outcome.tables[2].indexOk ? "ok" : "CORRUPT", integrity.c_str());
  Report("check indexes", check, walked, "integrity_check", sqliteCheck, note);

  // Rebuild of all three index files and SQLite's REINDEX.
  const double rebuild = Time([&] { (void)maintenance::RebuildIndexFiles({}); });
  const double reindex = Time([&] { Exec(db, "REINDEX;"); });
  Report("rebuild all three", rebuild, 2 * counts.files + counts.xrefs + counts.keywords, "REINDEX",
         reindex);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  const bool purgesOnly = argc == 4 && std::strcmp(argv[3], "--purges-only") == 0;
  if (argc != 3 && !purgesOnly) {
    std::fprintf(stderr, "usage: maintenance_bench TREE WORK_DIR [--purges-only]\n");
    return 2;
  }
  const fs::path tree = fs::absolute(argv[1]);
  const fs::path work = fs::absolute(argv[2]);
  fs::create_directories(work / "catalogue");
  bench::MapDriveC(tree, work);
  display::HeadlessDisplay screen(120, 40);
  win::WindowSystem windows(screen);
  // Pump as with the terminal: the display is looked at every few
  // milliseconds, not on every call.
  windows.SetEagerPolling(false);
  QuietRebuild rebuildProgress;
  store::SetRebuildProgress(&rebuildProgress);

  // A catalogue logged before (kept under "logged") is used again as it was.
  const fs::path logged = work / "logged";
  if (fs::exists(logged)) {
    fs::remove_all(work / "catalogue");
    fs::copy(logged, work / "catalogue");
    std::printf("catalogue copied from %s\n", logged.c_str());
  }
  fs::current_path(work / "catalogue");
  services::OpenTables();
  catalogue::EnsureSettings(*TheControlTable);
  if (!fs::exists(logged)) {
    bench::LogDriveC("tree");
    services::DestroyTables();
    fs::copy(work / "catalogue", logged);
    services::OpenTables();
    TheControlTable->Key = 0;
    (void)TheControlTable->Find();
  }
  const Counts counts = TableCounts();
  std::printf("catalogue: FILEINFO=%ld XREF=%ld KEYWORD=%ld\n", counts.files, counts.xrefs,
              counts.keywords);
  const long touched = counts.files + counts.xrefs + counts.keywords;

  // Purge with nothing to erase, against find over the same tree.
  long found = 0;
  const double find1 = TimeFind(tree, found);
  QuietPurge purgeView;
  const double purge1 = Time([&] { (void)maintenance::RunPurge(purgeView); });
  char note[160];
  std::snprintf(note, sizeof note, "erased %d/%d/%d, find saw %ld files",
                maintenance::PurgeCounters.FilesErased, maintenance::PurgeCounters.XrefsErased,
                maintenance::PurgeCounters.KeywordsErased, found);
  Report("purge, nothing to erase", purge1, touched, "find", find1, note);
  ReportPasses(purgeView, counts, find1);

  if (!purgesOnly) CheckAndRebuild(work, counts);

  // Purge after every tenth file was deleted, against find over what is left.
  const long deleted = DeleteEveryTenth(tree);
  const double find2 = TimeFind(tree, found);
  QuietPurge purgeView2;
  const double purge2 = Time([&] { (void)maintenance::RunPurge(purgeView2); });
  std::snprintf(note, sizeof note, "deleted %ld files; erased %d/%d/%d", deleted,
                maintenance::PurgeCounters.FilesErased, maintenance::PurgeCounters.XrefsErased,
                maintenance::PurgeCounters.KeywordsErased);
  Report("purge, 10% deleted", purge2, touched, "find", find2, note);
  ReportPasses(purgeView2, counts, find2);

  services::DestroyTables();
  store::SetRebuildProgress(nullptr);
  return 0;
}
