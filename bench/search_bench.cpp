// Whole-program benchmark of the searches: logs a corpus folder into a
// fresh catalogue (every extension of the corpus on the Auto Scan list, as
// far as its 36 entries go), then times the keyword and wildcard searches
// exactly as the program runs them (MATCH emptied and filled, a pump at every
// step through a headless window system), each from the start of the search
// to the finished result list. In the same run it times the references on
// the same data: SQLite FTS5 over the same (keyword, file) pairs with prefix
// queries, and a plain C++ scan of the same file names for the wildcard.
//
//   search_bench CORPUS_DIR WORK_DIR
//
// WORK_DIR holds the catalogue (kept and reused when it is already there)
// and the FTS5 database. One line per query: files found by both, the
// median seconds of each and their ratio.
#include <fnmatch.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CorpusCatalogue.h"
#include "catalogue/EnsureSettings.h"
#include "catalogue/TextField.h"
#include "display/HeadlessDisplay.h"
#include "search/KeywordSearch.h"
#include "search/ResultWindow.h"
#include "search/SearchState.h"
#include "search/WildcardSearch.h"
#include "services/AppState.h"
#include "win/Windows.h"

namespace {

namespace fs = std::filesystem;
using bench::Time;
using services::TheControlTable;
constexpr int kRuns = 7;

// What the progress dialog does between steps, without its window.
class PumpingProgress : public search::SearchProgress {
 public:
  void ClearCancel() override {}
  void SetText(const char*) override {}
  void Pump() override {
    services::PumpMessages();
    ++pumps;
  }
  long pumps = 0;
  bool CancelRequested() const override { return false; }
  void Close() override {}
};

void LogCorpus(const fs::path& catalogue) {
  fs::create_directories(catalogue);
  fs::current_path(catalogue);
  services::OpenTables();
  catalogue::EnsureSettings(*TheControlTable);
  if (fs::exists(catalogue / "LOGGED")) {
    std::printf("catalogue reused from %s\n", catalogue.c_str());
    return;
  }
  bench::LogDriveC("corpus");
  std::ofstream(catalogue / "LOGGED") << "logged\n";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::set<int32_t> MatchFiles() {
  std::set<int32_t> files;
  catalogue::MatchTable& m = *services::TheMatchTable;
  m.Rewind();
  while (m.Next() == store::kOk) files.insert(m.FileNo);
  return files;
}

// ---- SQLite FTS5 over the same pairs ------------------------------------------

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// One document per file: its keywords, blank-separated, rowid the file
// number. The same (keyword, file) pairs that XREF holds.
sqlite3* BuildFts(const fs::path& path, long& pairs, long& documents) {
  std::map<int32_t, std::string> names;
  catalogue::KeywordTable& k = *services::TheKeywordTable;
  k.Rewind();
  while (k.Next() == store::kOk) names[k.KeyNo] = std::string(catalogue::TextOf(k.Name));
  std::map<int32_t, std::string> docs;
  catalogue::XrefTable& x = *services::TheXrefTable;
  x.Rewind();
  pairs = 0;
  while (x.Next() == store::kOk) {
    auto name = names.find(x.KeyNo);
    if (name == names.end()) continue;
    std::string& d = docs[x.FileNo];
    if (!d.empty()) d += ' ';
    d += name->second;
    ++pairs;
  }
  documents = static_cast<long>(docs.size());
  fs::remove(path);
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db, "open");
  Check(sqlite3_exec(db,
                     "CREATE VIRTUAL TABLE docs USING fts5(words, "
                     "tokenize=\"ascii tokenchars '_'\", prefix='2 3 4 5 6');"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO docs(rowid, words) VALUES(?, ?)", -1, &insert, nullptr),
        db, "prepare");
  for (const auto& [file, words] : docs) {
    sqlite3_bind_int(insert, 1, file);
    sqlite3_bind_text(insert, 2, words.c_str(), static_cast<int>(words.size()), SQLITE_STATIC);
    Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The same work as MATCH, for the like-for-like figure: the file names by
  // number, and a result table keyed by number with a name index.
  Check(sqlite3_exec(db,
                     "CREATE TABLE fileinfo(fileno INTEGER PRIMARY KEY, name TEXT, dir TEXT);"
                     "CREATE TABLE match(fileno INTEGER PRIMARY KEY, level INTEGER, name TEXT, "
                     "dir TEXT);"
                     "CREATE INDEX match_name ON match(name, dir);",
                     nullptr, nullptr, nullptr),
        db, "create tables");
  Check(sqlite3_prepare_v2(db, "INSERT INTO fileinfo VALUES(?, ?, ?)", -1, &insert, nullptr), db,
        "prepare");
  catalogue::FileInfoTable& f = *services::TheFileInfoTable;
  f.Rewind();
  while (f.Next() == store::kOk) {
    const std::string name(catalogue::TextOf(f.FileName)), dir(catalogue::TextOf(f.Directory));
    sqlite3_bind_int(insert, 1, f.FileNo);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, dir.c_str(), -1, SQLITE_TRANSIENT);
    Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db,
                     "COMMIT; INSERT INTO docs(docs) VALUES('optimize');"
                     "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;",
                     nullptr, nullptr, nullptr),
        db, "commit");
  return db;
}

std::vector<int32_t> FtsQuery(sqlite3* db, const std::string& query) {
  std::vector<int32_t> files;
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT rowid FROM docs WHERE docs MATCH ?", -1, &s, nullptr), db,
        "prepare");
  sqlite3_bind_text(s, 1, query.c_str(), -1, SQLITE_STATIC);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) files.push_back(sqlite3_column_int(s, 0));
  Check(rc, db, "query");
  sqlite3_finalize(s);
  return files;
}

// The found files written as MATCH gets them: the table emptied, then for
// each file its names looked up and one row added, each statement on its
// own (no transaction, no sync), as each MATCH record reaches its file at
// once.
void WriteResults(sqlite3* db, const std::vector<int32_t>& files) {
  Check(sqlite3_exec(db, "DELETE FROM match;", nullptr, nullptr, nullptr), db, "delete");
  sqlite3_stmt* look = nullptr;
  sqlite3_stmt* add = nullptr;
  Check(
      sqlite3_prepare_v2(db, "SELECT name, dir FROM fileinfo WHERE fileno = ?", -1, &look, nullptr),
      db, "prepare");
  Check(sqlite3_prepare_v2(db, "INSERT INTO match VALUES(?, 0, ?, ?)", -1, &add, nullptr), db,
        "prepare");
  for (int32_t file : files) {
    sqlite3_bind_int(look, 1, file);
    if (sqlite3_step(look) == SQLITE_ROW) {
      sqlite3_bind_int(add, 1, file);
      sqlite3_bind_text(add, 2, reinterpret_cast<const char*>(sqlite3_column_text(look, 0)), -1,
                        SQLITE_TRANSIENT);
      sqlite3_bind_text(add, 3, reinterpret_cast<const char*>(sqlite3_column_text(look, 1)), -1,
                        SQLITE_TRANSIENT);
      Check(sqlite3_step(add), db, "insert");
      sqlite3_reset(add);
    }
    sqlite3_reset(look);
  }
  sqlite3_finalize(look);
  sqlite3_finalize(add);
}

// ---- The plain scan of the same names -------------------------------------------

// The reference reads the same names where FILEINFO keeps them: the whole
// of "FILEINFO.DTA" in one read, then every live slot (199 bytes after the
// 1024-byte header; status word, then the record: the name at 0, the file
// number at 193) tested against the pattern.
std::vector<int32_t> PlainScan(const fs::path& dataFile, const char* pattern) {
  constexpr size_t kHeader = 1024, kSlot = 199, kName = 2, kFileNo = 2 + 193;
  std::ifstream in(dataFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int32_t> files;
  for (size_t at = kHeader; at + kSlot <= bytes.size(); at += kSlot) {
    if (bytes[at] == 1 && bytes[at + 1] == 0) continue;  // a free slot
    char name[14] = {};
    std::memcpy(name, bytes.data() + at + kName, 13);
    if (fnmatch(pattern, name, 0) != 0) continue;
    int32_t fileNo;
    std::memcpy(&fileNo, bytes.data() + at + kFileNo, 4);
    files.push_back(fileNo);
  }
  return files;
}

void Report(const char* label, size_t found, size_t refFound, double ferrow, double reference,
            const char* refName, double written) {
  std::printf(
      "%-18s files=%-6zu ferrow_ms=%8.2f %s_ms=%7.3f ratio=%6.1f | %s+written_ms=%7.2f "
      "ratio=%5.2f%s\n",
      label, found, ferrow * 1e3, refName, reference * 1e3, ferrow / reference, refName,
      written * 1e3, ferrow / written, found == refFound ? "" : "  (COUNTS DIFFER)");
  std::fflush(stdout);
}

struct KeywordQuery {
  const char* label;
  std::vector<std::string> terms;
  int16_t logic;
  std::string fts;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: search_bench CORPUS_DIR WORK_DIR\n");
    return 2;
  }
  const fs::path corpus = fs::absolute(argv[1]);
  const fs::path work = fs::absolute(argv[2]);
  fs::create_directories(work);
  bench::MapDriveC(corpus, work);

  display::HeadlessDisplay screen(120, 40);
  win::WindowSystem windows(screen);
  LogCorpus(work / "catalogue");

  long pairs = 0, documents = 0;
  sqlite3* db = BuildFts(work / "fts5.db", pairs, documents);
  std::printf("pairs=%ld files_with_keywords=%ld\n", pairs, documents);
  std::printf("ferrow: from the start of the search to the result window's list built\n");

  const std::vector<std::string> six = {"TEMPLATE", "TYPENAME", "NAMESPACE",
                                        "INCLUDE",  "RETURN",   "CONST"};
  const std::vector<std::string> sixOr = {"ITERAT", "ALLOC", "MUTEX", "THREAD", "SOCKET", "BUFFER"};
  auto ftsOf = [](const std::vector<std::string>& terms, const char* op) {
    std::string q;
    for (const std::string& t : terms) q += (q.empty() ? "" : op) + t + "*";
    return q;
  };
  const KeywordQuery queries[] = {
      {"ITERAT", {"ITERAT"}, search::kLogicOr, "ITERAT*"},
      {"ALLOC AND MUTEX", {"ALLOC", "MUTEX"}, search::kLogicAnd, "ALLOC* AND MUTEX*"},
      {"THREAD OR SOCKET", {"THREAD", "SOCKET"}, search::kLogicOr, "THREAD* OR SOCKET*"},
      {"six prefixes AND", six, search::kLogicAnd, ftsOf(six, " AND ")},
      {"six prefixes OR", sixOr, search::kLogicOr, ftsOf(sixOr, " OR ")},
  };
  for (const KeywordQuery& q : queries) {
    for (int i = 0; i < search::kTermCount; ++i) {
      search::SetTerm(i, i < static_cast<int>(q.terms.size()) ? q.terms[i] : "", 10);
    }
    search::SearchLogic = q.logic;
    std::vector<double> ferrow, fts, written;
    std::vector<int32_t> ref;
    int listed = -1;
    for (int r = 0; r < kRuns; ++r) {
      PumpingProgress progress;
      ferrow.push_back(Time([&] {
        if (search::RunKeywordSearch(progress) == 0) {
          search::ResultWindow window(nullptr, search::ResultTitle, search::kKindKeyword);
          listed = window.Count;
        }
      }));
      fts.push_back(Time([&] { ref = FtsQuery(db, q.fts); }));
      written.push_back(Time([&] { WriteResults(db, FtsQuery(db, q.fts)); }));
    }
    PumpingProgress counting;
    (void)search::RunKeywordSearch(counting);
    std::printf("%-18s keywords and cross references visited: %ld\n", q.label, counting.pumps);
    const std::set<int32_t> found = MatchFiles();
    const std::set<int32_t> refSet(ref.begin(), ref.end());
    Report(q.label, found.size(), refSet.size(), Median(ferrow), Median(fts), "fts5",
           Median(written));
    if (listed != static_cast<int>(found.size())) std::printf("  the window lists %d\n", listed);
    if (found != refSet) std::printf("  the two file sets differ\n");
  }

  search::SetTerm(0, "*.HPP", 12);
  for (int i = 1; i < search::kTermCount; ++i) search::SetTerm(i, "");
  std::vector<double> ferrow, plain, written;
  std::vector<int32_t> ref;
  int listed = -1;
  const fs::path dataFile = work / "catalogue" / catalogue::FileInfoTable::kDataFileName;
  for (int r = 0; r < kRuns; ++r) {
    PumpingProgress progress;
    ferrow.push_back(Time([&] {
      if (search::RunWildcardSearch(progress) == 0) {
        search::ResultWindow window(nullptr, search::ResultTitle, search::kKindWildcard);
        listed = window.Count;
      }
    }));
    plain.push_back(Time([&] { ref = PlainScan(dataFile, "*.HPP"); }));
    written.push_back(Time([&] { WriteResults(db, PlainScan(dataFile, "*.HPP")); }));
  }
  Report("wildcard *.HPP", MatchFiles().size(), ref.size(), Median(ferrow), Median(plain), "scan",
         Median(written));
  if (listed != static_cast<int>(MatchFiles().size()))
    std::printf("  the window lists %d\n", listed);
  sqlite3_close(db);
  services::DestroyTables();
  return 0;
}
