// The record store against SQLite on the same workloads: 100,000 FILEINFO
// records with random names (two indexes: name + directory, file number),
// lookups through each index, full walks of each index, and 1,000,000 XREF
// keys (two 32-bit numbers) inserted in random order. Ferrow runs with its
// 32-slot block cache; SQLite uses one on-disk database with its defaults,
// a primary key and a second index, and all inserts in one transaction.
// Each engine works in its own temporary folder; compare the two as ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/FileInfoTable.h"
#include "catalogue/XrefTable.h"
#include "store/ErrorReporter.h"

namespace {

// Number of rows in Files(). The load loop, the items figure and the walks' record check all use
// it, so a change here carries through to each of them.
constexpr int kFiles = 100000;
constexpr int kXrefs = 1000000;

// One FILEINFO record in neutral form, loaded into both engines; file_no equals the row's position
// in Files().
struct FileRow {
  std::string name, dir;
  int32_t file_no;
};

const std::vector<FileRow>& Files() {
  // Built on the first call and kept until the program ends. The fixed seed gives both engines the
  // same rows, and the long life lets the SQLite code bind pointers into these strings without
  // copying them.
  static const std::vector<FileRow> rows = [] {
    std::mt19937 rng(42);
    const char* exts[] = {"TXT", "DOC", "C", "H", "WRI", "INI", "BAT", "EXE"};
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<FileRow> out;
    // Counts accepted rows, not attempts, so skipped duplicates are replaced until exactly kFiles
    // rows exist.
    while (static_cast<int>(out.size()) < kFiles) {
      std::string name;
      // Gives 1 to 8 letters; with the dot and the longest extension a name has at most 12
      // characters.
      const int len = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < len; ++i) name += static_cast<char>('A' + rng() % 26);
      name += std::string(".") + exts[rng() % std::size(exts)];
      const std::string dir =
          "C:\\DIR" + std::to_string(rng() % 40) + "\\SUB" + std::to_string(rng() % 8);
      // Name and directory together form the unique key, and the short names do repeat. A
      // duplicate reaching SQLite's primary key would make the insert fail and abort the run.
      if (!seen.insert({name, dir}).second) continue;
      // The size is read before the row is added, so numbers run from 0 to kFiles - 1 without
      // gaps.
      out.push_back({name, dir, static_cast<int32_t>(out.size())});
    }
    return out;
  }();
  return rows;
}

// Keyword number and file number pairs, unique, in random order.
const std::vector<std::pair<int32_t, int32_t>>& Xrefs() {
  static const std::vector<std::pair<int32_t, int32_t>> pairs = [] {
    std::vector<std::pair<int32_t, int32_t>> out;
    out.reserve(kXrefs);
    // Each of the 20000 keys gets 50 files. The pairs are unique because i % 7 stays below the
    // step of 7 between rounds: key 3 gets file 3 for i = 3, and file 1 * 7 + 4 = 11 for i =
    // 20003.
    for (int i = 0; i < kXrefs; ++i) out.emplace_back(i % 20000, i / 20000 * 7 + i % 7);
    std::mt19937 rng(7);
    std::shuffle(out.begin(), out.end(), rng);
    return out;
  }();
  return pairs;
}

// Takes the vector by value, so the shared rows keep their insertion order. The same seed gives
// both engines the same lookup order: 1 for names, 2 for file numbers.
template <typename T>
std::vector<T> Shuffled(std::vector<T> v, unsigned seed) {
  std::mt19937 rng(seed);
  std::shuffle(v.begin(), v.end(), rng);
  return v;
}

// A fresh folder, made the working directory for as long as it lives.
class Folder {
 public:
  Folder() : old_(std::filesystem::current_path()) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ferrow-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  // Steps back to the old directory before deleting, so the process is not left in a folder that
  // no longer exists. Whatever has files open here must be destroyed first, hence Folder is
  // declared ahead of tables and databases.
  ~Folder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  // Enter and Leave let a long-lived folder stay on disk between benchmarks without remaining the
  // working directory.
  void Enter() { std::filesystem::current_path(path_); }
  void Leave() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_, path_;
};

void SetFileInfo(catalogue::FileInfoTable& t, const FileRow& r) {
  // The one table object is reused for every row, so it is cleared before the next record is
  // filled in.
  t.Clear();
  std::snprintf(t.FileName, sizeof t.FileName, "%s", r.name.c_str());
  std::snprintf(t.Directory, sizeof t.Directory, "%s", r.dir.c_str());
  std::snprintf(t.Description, sizeof t.Description, "a file to look for");
  // Size, time and date match the values SqliteAddAllFiles binds, so both engines store the same
  // data.
  t.Size = 1000 + r.file_no;
  t.Time = 0x6000;
  t.Date = 0x2C21;
  t.FileNo = r.file_no;
}

void AddAllFiles(catalogue::FileInfoTable& t) {
  for (const FileRow& r : Files()) {
    SetFileInfo(t, r);
    if (t.Add() != store::kOk) std::abort();
  }
}

// ---------------------------------------------------------------- Ferrow

void BM_Ferrow_FileInfoAdd(benchmark::State& state) {
  // Generates the rows before timing starts; otherwise the first iteration would pay for it.
  Files();
  for (auto _ : state) {
    // Every iteration loads into a new empty folder. Creating and removing that folder falls
    // inside the timed loop as well.
    Folder folder;
    {
      catalogue::FileInfoTable t;
      AddAllFiles(t);
    }  // closing writes the cached index nodes back: part of the cost
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// One catalogue built once and kept for the lookups and walks.
struct FerrowCatalogue {
  // Declared before the table so that it is destroyed after it: the table closes while its folder
  // still exists.
  Folder folder;
  std::unique_ptr<catalogue::FileInfoTable> table;
  FerrowCatalogue() {
    {
      // The loading table is closed at the end of this block, and a new object then opens the
      // finished files for the lookups.
      catalogue::FileInfoTable t;
      AddAllFiles(t);
    }
    table = std::make_unique<catalogue::FileInfoTable>();
    // The constructor of Folder changed the working directory; this restores it, and InFolder
    // enters again around each benchmark.
    folder.Leave();
  }
  static FerrowCatalogue& Get() {
    // Built on first use and shared by later calls, since the library may call a benchmark
    // function several times while it settles the iteration count.
    static FerrowCatalogue c;
    return c;
  }
};

void BM_Ferrow_FindByName(benchmark::State& state) {
  auto& c = FerrowCatalogue::Get();
  const auto order = Shuffled(Files(), 1);
  auto& t = *c.table;
  (void)t.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  for (auto _ : state) {
    for (const FileRow& r : order) {
      // The search key goes into the table's own record fields, and Find looks it up through the
      // index selected above.
      std::snprintf(t.FileName, sizeof t.FileName, "%s", r.name.c_str());
      std::snprintf(t.Directory, sizeof t.Directory, "%s", r.dir.c_str());
      // Comparing the file number shows that the right record was loaded, not merely that some
      // record was found.
      if (t.Find() != store::kOk || t.FileNo != r.file_no) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_Ferrow_FindByFileNo(benchmark::State& state) {
  auto& c = FerrowCatalogue::Get();
  const auto order = Shuffled(Files(), 2);
  auto& t = *c.table;
  (void)t.SelectIndexNo(catalogue::FileInfoTable::kFileNoIndex);
  for (auto _ : state) {
    for (const FileRow& r : order) {
      t.FileNo = r.file_no;
      if (t.Find() != store::kOk) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_Ferrow_Walk(benchmark::State& state) {
  auto& c = FerrowCatalogue::Get();
  auto& t = *c.table;
  (void)t.SelectIndexNo(static_cast<int16_t>(state.range(0)));
  for (auto _ : state) {
    // Each iteration starts again from the beginning of the index; the count below then has to be
    // exactly kFiles.
    t.Rewind();
    int n = 0;
    while (t.Next() == store::kOk) ++n;
    if (n != kFiles) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_Ferrow_XrefInsert(benchmark::State& state) {
  Xrefs();
  for (auto _ : state) {
    Folder folder;
    {
      catalogue::XrefTable t;
      for (const auto& [key_no, file_no] : Xrefs()) {
        t.KeyNo = key_no;
        t.FileNo = file_no;
        if (t.Add() != store::kOk) std::abort();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kXrefs);
}

// ---------------------------------------------------------------- SQLite

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err);
    std::abort();
  }
}

// Owns one connection. Statements on it must be finalized before it closes, so a Stmt is declared
// after its Db and destroyed first.
struct Db {
  sqlite3* db = nullptr;
  explicit Db(const char* path) {
    if (sqlite3_open(path, &db) != SQLITE_OK) std::abort();
  }
  ~Db() { sqlite3_close(db); }
};

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
  }
  ~Stmt() { sqlite3_finalize(s); }
};

// The FILEINFO row: the same fields, the keys as columns and the rest as one
// blob of the record's remaining bytes.
void SqliteAddAllFiles(sqlite3* db) {
  Exec(db,
       "CREATE TABLE fileinfo(name TEXT, dir TEXT, rest BLOB, size INTEGER, time INTEGER, "
       "date INTEGER, fileno INTEGER, PRIMARY KEY(name, dir));"
       "CREATE UNIQUE INDEX fileinfo_no ON fileinfo(fileno);");
  // Without an explicit transaction every insert would commit on its own, and the load would
  // mostly measure commits.
  Exec(db, "BEGIN");
  Stmt ins(db, "INSERT INTO fileinfo VALUES(?,?,?,?,?,?,?)");
  // 107 zero bytes, of which the first 18 receive the description text without a terminator.
  std::vector<uint8_t> rest(41 + 66, 0);
  std::memcpy(rest.data(), "a file to look for", 18);
  for (const FileRow& r : Files()) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, which holds here because the
    // strings belong to the static rows.
    sqlite3_bind_text(ins.s, 1, r.name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins.s, 2, r.dir.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_blob(ins.s, 3, rest.data(), static_cast<int>(rest.size()), SQLITE_STATIC);
    sqlite3_bind_int(ins.s, 4, 1000 + r.file_no);
    sqlite3_bind_int(ins.s, 5, 0x6000);
    sqlite3_bind_int(ins.s, 6, 0x2C21);
    sqlite3_bind_int(ins.s, 7, r.file_no);
    if (sqlite3_step(ins.s) != SQLITE_DONE) std::abort();
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(ins.s);
  }
  Exec(db, "COMMIT");
}

void BM_SQLite_FileInfoAdd(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    // Order matters: the relative database name resolves inside this folder, and db is closed
    // before the folder is removed.
    Folder folder;
    Db db("fileinfo.db");
    SqliteAddAllFiles(db.db);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

struct SqliteCatalogue {
  Folder folder;
  std::unique_ptr<Db> db;
  SqliteCatalogue() {
    {
      Db build("fileinfo.db");
      SqliteAddAllFiles(build.db);
    }
    // A second connection opens the finished file, so lookups do not inherit the page cache of the
    // connection that loaded it.
    db = std::make_unique<Db>("fileinfo.db");
    folder.Leave();
  }
  static SqliteCatalogue& Get() {
    static SqliteCatalogue c;
    return c;
  }
};

void BM_SQLite_FindByName(benchmark::State& state) {
  auto& c = SqliteCatalogue::Get();
  const auto order = Shuffled(Files(), 1);
  Stmt q(c.db->db, "SELECT * FROM fileinfo WHERE name = ? AND dir = ?");
  for (auto _ : state) {
    for (const FileRow& r : order) {
      sqlite3_bind_text(q.s, 1, r.name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(q.s, 2, r.dir.c_str(), -1, SQLITE_STATIC);
      // Column 6 is fileno, counting from 0 in the table's column order; it is read only when a
      // row was returned.
      if (sqlite3_step(q.s) != SQLITE_ROW || sqlite3_column_int(q.s, 6) != r.file_no) std::abort();
      sqlite3_reset(q.s);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SQLite_FindByFileNo(benchmark::State& state) {
  auto& c = SqliteCatalogue::Get();
  const auto order = Shuffled(Files(), 2);
  Stmt q(c.db->db, "SELECT * FROM fileinfo WHERE fileno = ?");
  for (auto _ : state) {
    for (const FileRow& r : order) {
      sqlite3_bind_int(q.s, 1, r.file_no);
      if (sqlite3_step(q.s) != SQLITE_ROW) std::abort();
      sqlite3_reset(q.s);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SQLite_Walk(benchmark::State& state) {
  auto& c = SqliteCatalogue::Get();
  // Argument 0 walks by name and directory, any other value by file number. The Ferrow walk passes
  // the same argument directly as its index number.
  Stmt q(c.db->db, state.range(0) == 0 ? "SELECT * FROM fileinfo ORDER BY name, dir"
                                       : "SELECT * FROM fileinfo ORDER BY fileno");
  for (auto _ : state) {
    int n = 0;
    while (sqlite3_step(q.s) == SQLITE_ROW) {
      // Fetches the name from each row and keeps the compiler from dropping the read.
      benchmark::DoNotOptimize(sqlite3_column_text(q.s, 0));
      ++n;
    }
    sqlite3_reset(q.s);
    if (n != kFiles) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SQLite_XrefInsert(benchmark::State& state) {
  Xrefs();
  for (auto _ : state) {
    Folder folder;
    Db db("xref.db");
    // WITHOUT ROWID stores the pairs in the primary key's own tree, so there is no separate rowid
    // table to fill.
    Exec(db.db,
         "CREATE TABLE xref(keyno INTEGER, fileno INTEGER, PRIMARY KEY(keyno, fileno)) "
         "WITHOUT ROWID");
    Exec(db.db, "BEGIN");
    Stmt ins(db.db, "INSERT INTO xref VALUES(?,?)");
    for (const auto& [key_no, file_no] : Xrefs()) {
      sqlite3_bind_int(ins.s, 1, key_no);
      sqlite3_bind_int(ins.s, 2, file_no);
      if (sqlite3_step(ins.s) != SQLITE_DONE) std::abort();
      sqlite3_reset(ins.s);
    }
    Exec(db.db, "COMMIT");
  }
  state.SetItemsProcessed(state.iterations() * kXrefs);
}

// Lookups and walks run inside the catalogue's folder.
template <typename Catalogue>
void InFolder(benchmark::State& state, void (*bench)(benchmark::State&)) {
  // The first Get() builds the catalogue before anything is timed, and ends outside its folder, so
  // Enter is needed even then.
  Catalogue::Get().folder.Enter();
  bench(state);
  Catalogue::Get().folder.Leave();
}

// BENCHMARK registers a function taking only the state, so each lookup and walk has a small
// wrapper; Name() below drops the trailing underscore from the report.
void BM_Ferrow_FindByName_(benchmark::State& s) {
  InFolder<FerrowCatalogue>(s, BM_Ferrow_FindByName);
}
void BM_Ferrow_FindByFileNo_(benchmark::State& s) {
  InFolder<FerrowCatalogue>(s, BM_Ferrow_FindByFileNo);
}
void BM_Ferrow_Walk_(benchmark::State& s) {
  InFolder<FerrowCatalogue>(s, BM_Ferrow_Walk);
}
void BM_SQLite_FindByName_(benchmark::State& s) {
  InFolder<SqliteCatalogue>(s, BM_SQLite_FindByName);
}
void BM_SQLite_FindByFileNo_(benchmark::State& s) {
  InFolder<SqliteCatalogue>(s, BM_SQLite_FindByFileNo);
}
void BM_SQLite_Walk_(benchmark::State& s) {
  InFolder<SqliteCatalogue>(s, BM_SQLite_Walk);
}

}  // namespace

// Fixed at 3 iterations, each a complete load: 300,000 records in all for the items figure.
BENCHMARK(BM_Ferrow_FileInfoAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SQLite_FileInfoAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ferrow_FindByName_)->Name("BM_Ferrow_FindByName")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_FindByName_)->Name("BM_SQLite_FindByName")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ferrow_FindByFileNo_)->Name("BM_Ferrow_FindByFileNo")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_FindByFileNo_)->Name("BM_SQLite_FindByFileNo")->Unit(benchmark::kMillisecond);
// Each Arg registers a separate run, whose value the walk reads as state.range(0).
BENCHMARK(BM_Ferrow_Walk_)->Name("BM_Ferrow_Walk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Walk_)->Name("BM_SQLite_Walk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ferrow_XrefInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SQLite_XrefInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
