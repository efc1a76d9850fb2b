// The fast purge and the rebuild with the data files' pages held write the
// same files as the plain ones. A catalogue of a
// few hundred logged files (indexes several levels deep) is changed so that
// every pass has work: files deleted from the tree, an extension taken off
// the lists, changed files logged again under new numbers (their old cross
// references left behind), and a keyword whose only cross reference carries
// a negative file number (below the (KeyNo, 0) the keyword pass searches
// from). Copies of it are purged with the plain lookups and with the fast
// ones (and the data files' read cache), to the end and cancelled in each
// pass, and then their three index files are rebuilt (from data files with
// free slots among the records); all catalogue files after the purge and
// after the rebuild, what the view showed and the counters must come out
// the same. The fast runs read index blocks ahead; each case runs once with
// the default pool and once with a pool of half the index files' blocks,
// which runs full (read-aheads cut short by the free slots, then none, and
// evictions) while the index files keep their header words cached.
//
// The fast pass 2 walks XREF's leaves in place and takes erased entries out
// of the cached leaf where that is certain to be what the plain delete
// does; with a view that lets seven pumps in eight go as quiet ones (both
// runs) the looks made before each field shown must match too. So cases
// also purge after most and after all of the files went (leaves emptied
// and freed, branches emptied, the root given up level by level), and
// after the copy's XREF index was damaged in ways the plain walk and its
// searches take silently: a root separator lowered below every key of its
// first subtree (searches for those keys end elsewhere), a branch with two
// separators out of order, a leaf entry naming record -1 (Next ends the
// leaf there), a leaf chain that passes a leaf by, and the first leaf
// linking to the root (the walk reads the branch as a leaf; each erase's
// search from the root puts it back on the chain, so only a bound on the
// entries a walk may deliver ends the pass, with the damage reported).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "MaintenanceFixture.h"
#include "catalogue/EnsureSettings.h"
#include "catalogue/KeyEncoding.h"
#include "maintenance/CatalogueRenewal.h"
#include "maintenance/XrefLeafWalk.h"
#include "services/AppState.h"
#include "store/BlockCache.h"
#include "store/ErrorReporter.h"
#include "store/ReadCache.h"

namespace maintenance::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 240;

std::string Word(uint32_t n) {
  std::string w = "wd";
  for (int i = 0; i < 3 || n > 0; ++i, n /= 26) w += static_cast<char>('a' + n % 26);
  return w;
}

// Common words, words shared by a few files, words of the file's own.
std::string Contents(int i, int version) {
  uint32_t state = static_cast<uint32_t>(i * 2654435761u + version * 40503u + 1);
  std::string text;
  for (int k = 0; k < 120; ++k) {
    state = state * 1103515245u + 12345u;
    const uint32_t pick = (state >> 8) % 100;
    if (pick < 40) {
      text += Word((state >> 12) % 60);
    } else if (pick < 85) {
      text += Word(60 + (state >> 12) % 3000);
    } else {
      text += "own" + std::to_string(i) + "v" + std::to_string(version) + "k" + std::to_string(k);
    }
    text += k % 12 == 11 ? "\n" : " ";
  }
  return text;
}

using CatalogueFiles = std::map<std::string, std::vector<char>>;

CatalogueFiles ReadAll(const fs::path& folder) {
  CatalogueFiles files;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

struct Outcome {
  CatalogueFiles files;    // after the purge
  CatalogueFiles rebuilt;  // after Rebuild Indexes of all three
  std::vector<std::pair<int, std::string>> shown;
  std::vector<std::string> errors;  // reported while the purge ran
  std::vector<int> lookedAtShow;
  int pumps = 0;
  int looks = 0;
  int32_t counters[3];
  store::Status result;
};

void ExpectSameFiles(const CatalogueFiles& fast, const CatalogueFiles& plain, const char* when) {
  ASSERT_EQ(fast.size(), plain.size());
  for (const auto& [file, bytes] : plain) {
    EXPECT_TRUE(fast.at(file) == bytes) << file << " differs " << when;
  }
}

// The files after the purge and after the rebuild, what the view showed,
// the counters and the result.
void ExpectSameOutcome(const Outcome& fast, const Outcome& plain) {
  EXPECT_EQ(fast.result, plain.result);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fast.counters[k], plain.counters[k]) << "counter " << k;
  EXPECT_EQ(fast.shown, plain.shown);
  ExpectSameFiles(fast.files, plain.files, "after the purge");
  ExpectSameFiles(fast.rebuilt, plain.rebuilt, "after the rebuild");
}

enum class Damage {
  kNone,
  kRootSeparatorLowered,
  kBranchOutOfOrder,
  kLeafEntryNamesNoRecord,
  kLeafChainSkipsALeaf,
  kFirstLeafLinksToRoot,
  kLeafKeysOutOfOrder,
};

// XREF.DTX's bytes, changed node by node (the node layout of IndexNode.h
// behind each slot's status word).
class XrefIndexImage {
 public:
  explicit XrefIndexImage(const fs::path& path) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }
  ~XrefIndexImage() {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()),
              static_cast<std::streamsize>(bytes_.size()));
  }
  int32_t Root() const { return I32(6); }
  int32_t FirstLeaf() const { return I32(10); }
  bool Branch(int32_t n) const { return I16(Node(n) + 10) == 0; }
  int16_t Count(int32_t n) const { return I16(Node(n) + 8); }
  int32_t Pointer(int32_t n, int i) const { return I32(Entry(n, i)); }
  void SetPointer(int32_t n, int i, int32_t v) { PutI32(Entry(n, i), v); }
  int32_t Next(int32_t n) const { return I32(Node(n) + 4); }
  void SetNext(int32_t n, int32_t v) { PutI32(Node(n) + 4, v); }
  uint8_t* Key(int32_t n, int i) { return bytes_.data() + Entry(n, i) + 4; }
  void SwapEntries(int32_t n, int i, int j) {
    std::swap_ranges(bytes_.begin() + Entry(n, i), bytes_.begin() + Entry(n, i) + 12,
                     bytes_.begin() + Entry(n, j));
  }

 private:
  static size_t Node(int32_t n) { return 1024 + 1024 * static_cast<size_t>(n) + 2; }
  static size_t Entry(int32_t n, int i) { return Node(n) + 12 + 12 * static_cast<size_t>(i); }
  int32_t I32(size_t at) const {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | bytes_.at(at + k);
    return static_cast<int32_t>(v);
  }
  int16_t I16(size_t at) const {
    return static_cast<int16_t>(bytes_.at(at) | (bytes_.at(at + 1) << 8));
  }
  void PutI32(size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k)
      bytes_.at(at + k) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
  }
  fs::path path_;
  std::vector<uint8_t> bytes_;
};

void DamageXref(const fs::path& xrefIndex, Damage damage) {
  if (damage == Damage::kNone) return;
  XrefIndexImage image(xrefIndex);
  const int32_t root = image.Root();
  ASSERT_TRUE(image.Branch(root));
  switch (damage) {
    case Damage::kRootSeparatorLowered:
      std::fill_n(image.Key(root, 0), 8, 0);
      break;
    case Damage::kBranchOutOfOrder: {
      const int32_t below = image.Pointer(root, 0);
      const int32_t branch = image.Branch(below) ? below : root;
      ASSERT_GE(image.Count(branch), 3);
      std::swap_ranges(image.Key(branch, 1), image.Key(branch, 1) + 8, image.Key(branch, 2));
      break;
    }
    case Damage::kLeafEntryNamesNoRecord:
      image.SetPointer(image.FirstLeaf(), 2, -1);
      break;
    case Damage::kLeafChainSkipsALeaf: {
      const int32_t second = image.Next(image.FirstLeaf());
      image.SetNext(image.FirstLeaf(), image.Next(second));
      break;
    }
    case Damage::kFirstLeafLinksToRoot:
      image.SetNext(image.FirstLeaf(), root);
      break;
    case Damage::kLeafKeysOutOfOrder:
      // In every third leaf the second entry and the last but one change
      // places: the searches for either key no longer find it there, and
      // the binary search goes astray for some of the keys between.
      for (int32_t n = image.FirstLeaf(), k = 0; n >= 0; n = image.Next(n), ++k) {
        if (k % 3 == 0 && image.Count(n) >= 6) image.SwapEntries(n, 1, image.Count(n) - 2);
      }
      break;
    case Damage::kNone:
      break;
  }
}

class MaintenanceIdentityTest : public MaintenanceFixture {
 protected:
  void TearDown() override {
    MaintenanceFixture::TearDown();
    SetFastPurgeEnabled(true);
    SetMappedLeavesEnabled(true);
    store::SetReadCacheEnabled(true);
    store::BlockCache::SetReadAheadEnabled(true);
    store::BlockCache::SetCapacitySlots(0);
  }

  fs::path PathOf(int i) const {
    static const char* const kExt[] = {"TXT", "DOC", "TXT", "DAT"};
    return drive_ / ("D" + std::to_string(i % 5)) / ("F" + std::to_string(i) + "." + kExt[i % 4]);
  }
  void Put(int i, int version) {
    const fs::path p = PathOf(i);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << Contents(i, version);
    fs::last_write_time(
        p, fs::file_time_type(std::chrono::seconds(1700000000 + i * 60 + version * 86400)));
  }

  // The catalogue every case starts from, left in catalogue_ (tables closed).
  void Prepare() {
    for (int i = 0; i < kFiles; ++i) Put(i, 0);
    Configure("C", {"TXT", "DOC"}, {"DAT"});
    Scan();
    for (int i = 0; i < kFiles; i += 11) Put(i, 1);  // logged again under new numbers
    Scan();
    for (int i = 3; i < kFiles; i += 7) fs::remove(PathOf(i));
    // A file whose number is below 0, still on disk, and a keyword used by
    // it alone: pass 2 keeps the cross reference, pass 3 erases the keyword.
    Write("NEG.TXT", "x");
    AddFileRecord("NEG.TXT", "C:\\", -3);
    AddKeyword("NEGONLY", 900000);
    AddXref(900000, -3);
    services::TheControlTable->Key = 0;  // the scan leaves no current settings record
    ASSERT_EQ(services::TheControlTable->Find(), store::kOk);
    Configure("C", {"TXT"}, {"DAT"});  // DOC files go in pass 1
    files_ = static_cast<int>(Files().size());
    xrefs_ = static_cast<int>(Xrefs().size());
    keywords_ = static_cast<int>(Keywords().size());
    services::DestroyTables();
    for (const auto& e : fs::directory_iterator(catalogue_)) {
      if (e.path().extension() == ".DTX") indexBlocks_ += static_cast<int>(e.file_size() / 1024);
    }
  }

  // What goes from the tree before the purge, beyond what Prepare took.
  void RemoveFiles(bool (*gone)(int)) {
    for (int i = 0; i < kFiles; ++i) {
      if (gone(i)) fs::remove(PathOf(i));
    }
  }

  // slots: the pool's size, 0 for the default. from: the catalogue to
  // copy, catalogue_ when empty. quiet: the pumps after each look that
  // are quiet. damage: what is done to the copy's XREF.DTX.
  // beforePurge runs with the copy's tables open, just before the purge;
  // afterPurge just after it, before the tables are closed.
  Outcome Run(const std::string& name, bool fast, int cancelAtPump, int slots,
              const fs::path& from = {}, int quiet = 0, Damage damage = Damage::kNone,
              const std::function<void()>& beforePurge = {},
              const std::function<void()>& afterPurge = {}) {
    const fs::path copy = root_ / name;
    fs::create_directories(copy);
    for (const auto& e : fs::directory_iterator(from.empty() ? catalogue_ : from)) {
      fs::copy_file(e.path(), copy / e.path().filename());
    }
    DamageXref(copy / "XREF.DTX", damage);
    fs::current_path(copy);
    store::BlockCache::SetCapacitySlots(slots);
    store::BlockCache::SetReadAheadEnabled(fast);
    services::OpenTables();
    catalogue::EnsureSettings(*services::TheControlTable);
    if (beforePurge) beforePurge();
    SetFastPurgeEnabled(fast);
    store::SetReadCacheEnabled(fast);
    RecordingPurgeView view;
    view.cancelAtPump = cancelAtPump;
    view.quietAfterPump = quiet;
    Outcome out;
    errors_.texts.clear();
    store::SetErrorReporter(&errors_);
    out.result = RunPurge(view);
    if (afterPurge) afterPurge();
    store::SetErrorReporter(nullptr);
    out.errors = errors_.texts;
    out.shown = view.shown;
    out.lookedAtShow = view.lookedAtShow;
    out.pumps = view.pumps;
    out.looks = view.looks;
    out.counters[0] = PurgeCounters.FilesErased;
    out.counters[1] = PurgeCounters.XrefsErased;
    out.counters[2] = PurgeCounters.KeywordsErased;
    services::DestroyTables();
    out.files = ReadAll(copy);
    services::OpenTables();
    catalogue::EnsureSettings(*services::TheControlTable);
    EXPECT_EQ(RebuildIndexFiles({}), store::kOk);
    services::DestroyTables();
    out.rebuilt = ReadAll(copy);
    fs::current_path(catalogue_);
    return out;
  }

  // A copy of the catalogue, changed by damage (with the tables open) and
  // then by onBytes (on KEYWORD.DTX's bytes, the tables closed).
  // onBytes changes the bytes of the index file indexFile.
  fs::path Damaged(const std::string& name, const std::function<void()>& damage,
                   const std::function<void(std::vector<char>&)>& onBytes,
                   const char* indexFile = "KEYWORD.DTX") {
    const fs::path copy = root_ / ("damaged " + name);
    fs::create_directories(copy);
    for (const auto& e : fs::directory_iterator(catalogue_)) {
      fs::copy_file(e.path(), copy / e.path().filename());
    }
    fs::current_path(copy);
    services::OpenTables();
    catalogue::EnsureSettings(*services::TheControlTable);
    if (damage) damage();
    services::DestroyTables();
    if (onBytes) {
      std::vector<char> dtx;
      {
        std::ifstream in(copy / indexFile, std::ios::binary);
        dtx.assign(std::istreambuf_iterator<char>(in), {});
      }
      onBytes(dtx);
      std::ofstream(copy / indexFile, std::ios::binary | std::ios::trunc)
          .write(dtx.data(), static_cast<std::streamsize>(dtx.size()));
    }
    fs::current_path(catalogue_);
    return copy;
  }

  // Records what the store reports, and goes on.
  struct Errors : store::ErrorReporter {
    void ReportError(std::string_view text) override { texts.emplace_back(text); }
    void EndProgram() override { texts.emplace_back("(end)"); }
    std::vector<std::string> texts;
  } errors_;

  int files_ = 0, xrefs_ = 0, keywords_ = 0;
  int indexBlocks_ = 0;
};

// Loads the keyword of that name into KEYWORD's buffer, current.
void FindKeyword(const std::string& name) {
  catalogue::KeywordTable& t = *services::TheKeywordTable;
  t.Clear();
  std::strncpy(t.Name, name.c_str(), sizeof t.Name - 1);
  ASSERT_EQ(t.Find(), store::kOk) << name;
}

// A keyword the purge erases (a word of a file deleted from the tree) and
// one it keeps (a word of many files).
std::string ErasedName(const std::map<std::string, int32_t>& keywords) {
  for (const auto& [name, keyNo] : keywords) {
    (void)keyNo;
    if (name.rfind("OWN10V0K", 0) == 0) return name;  // F10.TXT goes
  }
  return "";
}

// Node n of an index file's bytes: its status word, then the node image.
char* NodeAt(std::vector<char>& dtx, int32_t n) {
  return dtx.data() + 1024 + 1024 * static_cast<size_t>(n);
}
int32_t I32(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
// The leaf k steps along the chain from the first one of index 0.
int32_t LeafAlongTheChain(std::vector<char>& dtx, int k) {
  int32_t n = I32(dtx.data() + 10);
  for (int i = 0; i < k; ++i) n = I32(NodeAt(dtx, n) + 2 + 4);
  return n;
}

// Free nodes in an index file's bytes: leaves the purge emptied.
int FreeNodes(const std::vector<char>& dtx) {
  int free = 0;
  for (size_t at = 1024; at + 2 <= dtx.size(); at += 1024) {
    free += dtx[at] == 1 && dtx[at + 1] == 0 ? 1 : 0;
  }
  return free;
}

// The records a pass erased (pass 3 unless its status text is given), as
// the number of the record in the pass (the checked count shown with each
// erase).
std::vector<int> ErasedKeywords(const Outcome& out, const char* pass = "Erasing Keywords...") {
  std::vector<int> erased;
  bool inPass3 = false, erasedShown = false;
  for (const auto& [field, text] : out.shown) {
    if (field == kPurgeFieldStatus) inPass3 = text == pass;
    if (!inPass3 || text.empty()) continue;
    if (field == kPurgeFieldErased) erasedShown = true;
    if (field == kPurgeFieldChecked && erasedShown) {
      erased.push_back(std::stoi(text));
      erasedShown = false;
    }
  }
  return erased;
}

TEST_F(MaintenanceIdentityTest, PurgeAndRebuildWriteTheSameFilesAsThePlainOnes) {
  Prepare();
  ASSERT_GT(xrefs_, 10000) << "the XREF index must be several levels deep";
  struct Case {
    std::string name;
    int cancelAtPump;
    store::Status result;
    int quiet = 0;
    Damage damage = Damage::kNone;
  };
  const int inPass2 = files_ + xrefs_ / 2;
  std::vector<Case> cases = {
      {"to the end", -1, store::kOk},
      {"cancelled in pass 1", files_ / 2, store::kFailed},
      {"cancelled in pass 2", inPass2, store::kFailed},
      {"cancelled in pass 2, just after", inPass2 + 1, store::kFailed},
      {"cancelled in pass 3", files_ + xrefs_ + keywords_ / 2, store::kFailed},
      {"to the end, quiet pumps", -1, store::kOk, 7},
      {"cancelled in pass 2, quiet pumps", inPass2, store::kFailed, 7},
      {"cancelled in pass 2, a look later", inPass2 + 8, store::kFailed, 7},
      {"root separator lowered", -1, store::kOk, 7, Damage::kRootSeparatorLowered},
      {"branch out of order", -1, store::kOk, 7, Damage::kBranchOutOfOrder},
      {"leaf entry naming no record", -1, store::kOk, 7, Damage::kLeafEntryNamesNoRecord},
      {"leaf chain skipping a leaf", -1, store::kOk, 7, Damage::kLeafChainSkipsALeaf},
      {"first leaf linking to the root", -1, store::kOk, 7, Damage::kFirstLeafLinksToRoot},
      {"leaf chain skipping a leaf, cancelled in pass 2", inPass2, store::kFailed, 7,
       Damage::kLeafChainSkipsALeaf},
  };
  // Cancel in pass 3 just after an erase (the first, one in a run of
  // erases, the last) and just after a keyword that stays behind one: the
  // walk is then inside a leaf it changed.
  {
    const Outcome whole = Run("whole", false, -1, 0);
    EXPECT_GT(FreeNodes(whole.files.at("KEYWORD.DTX")), 0)
        << "the purge must empty and free some of KEYWORD's leaves";
    const std::vector<int> erased = ErasedKeywords(whole);
    ASSERT_GT(erased.size(), 10u);
    const int pass3 = files_ + xrefs_;
    size_t run = 1;
    while (run + 1 < erased.size() && erased[run] != erased[run - 1] + 1) ++run;
    size_t kept = erased.size() / 2;
    while (kept + 1 < erased.size() && erased[kept + 1] == erased[kept] + 1) ++kept;
    for (const auto& [what, k] : std::initializer_list<std::pair<const char*, int>>{
             {"just after the first erase in pass 3", erased.front()},
             {"just after an erase in a run of them", erased[run]},
             {"just after a keyword kept after an erase", erased[kept] + 1},
             {"just after the last erase in pass 3", erased.back()}}) {
      cases.push_back({what, pass3 + k, store::kFailed});
      // The same with quiet pumps: Cancel is seen at the next look.
      cases.push_back({std::string(what) + ", quiet pumps", pass3 + k, store::kFailed, 7});
    }
    cases.push_back({"cancelled in pass 3, quiet pumps", pass3 + keywords_ / 2, store::kFailed, 7});
  }
  ASSERT_GT(indexBlocks_ / 2, store::BlockCache::kSlotCount);
  int n = 0;
  const auto compare = [&](const Case& c, int slots) {
    SCOPED_TRACE(::testing::Message() << c.name << ", pool " << slots << " slots");
    const Outcome plain =
        Run("plain" + std::to_string(n), false, c.cancelAtPump, slots, {}, c.quiet, c.damage);
    const Outcome fast =
        Run("fast" + std::to_string(n), true, c.cancelAtPump, slots, {}, c.quiet, c.damage);
    ++n;
    EXPECT_EQ(plain.result, c.result);
    ExpectSameOutcome(fast, plain);
    EXPECT_EQ(fast.lookedAtShow, plain.lookedAtShow);
    EXPECT_EQ(fast.pumps, plain.pumps);
    EXPECT_EQ(fast.looks, plain.looks);
    EXPECT_EQ(fast.errors, plain.errors);
    if (c.damage == Damage::kFirstLeafLinksToRoot) {
      EXPECT_TRUE(std::any_of(
          plain.errors.begin(), plain.errors.end(),
          [](const std::string& e) { return e.find("goes round") != std::string::npos; }))
          << "the walk going round is reported: " << ::testing::PrintToString(plain.errors);
    }
    return plain;
  };
  for (const int slots : {0, indexBlocks_ / 2}) {
    for (const Case& c : cases) {
      const Outcome plain = compare(c, slots);
      if (c.cancelAtPump < 0 && c.damage == Damage::kNone) {
        // Every pass had work, the negative-number keyword among it.
        EXPECT_GT(plain.counters[0], 0);
        EXPECT_GT(plain.counters[1], 1000);
        EXPECT_GT(plain.counters[2], 0);
      }
    }
  }
  // Most files gone: runs of erased entries empty whole leaves.
  RemoveFiles([](int i) { return i % 4 != 0; });
  for (const int slots : {0, indexBlocks_ / 2}) {
    compare({"most files gone", -1, store::kOk, 7}, slots);
    compare({"most files gone, cancelled in pass 2", inPass2, store::kFailed, 7}, slots);
  }
  // Every logged file gone: the tree gives up its levels.
  RemoveFiles([](int) { return true; });
  const Outcome plain = compare({"all files gone", -1, store::kOk, 7}, 0);
  EXPECT_GT(plain.counters[1], xrefs_ - 10);
}

// Where each entry of XREF's leaves lies, in the order of the chain from
// the first leaf: the leaf's place along the chain, the entry's in the
// leaf, and the leaf's count.
struct EntryPlace {
  int leaf;
  int position;
  int count;
};
std::vector<EntryPlace> EntryPlaces(std::vector<char>& dtx) {
  std::vector<EntryPlace> places;
  int k = 0;
  for (int32_t n = I32(dtx.data() + 10); n >= 0; n = I32(NodeAt(dtx, n) + 2 + 4), ++k) {
    int16_t count;
    std::memcpy(&count, NodeAt(dtx, n) + 2 + 8, 2);
    for (int i = 0; i < count; ++i) places.push_back({k, i, count});
  }
  return places;
}

// Pass 2 erasing several entries of one leaf, one after the other: each
// erase after the first in a leaf finds the leaf where the first left it
// and, once the leaf's keys are seen to rise, needs no search in it. Cancel
// just after an erase inside such a run, after a leaf's first entry, after
// the last one of a leaf when the next leaf's first goes too (and just
// after that one); and leaves whose keys are out of order (the search in
// them goes astray, as the plain delete's does). Both pools, with and
// without quiet pumps: the same files, view, counters and reports as the
// plain purge.
TEST_F(MaintenanceIdentityTest, ErasuresInOneLeafAreTakenAsThePlainPurgeTakesThem) {
  Prepare();
  const Outcome whole = Run("whole", false, -1, 0);
  const std::vector<int> erased = ErasedKeywords(whole, "Erasing XREFs...");
  ASSERT_GT(erased.size(), 100u);
  std::vector<char> dtx;
  {
    std::ifstream in(catalogue_ / "XREF.DTX", std::ios::binary);
    dtx.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::vector<EntryPlace> places = EntryPlaces(dtx);
  ASSERT_EQ(static_cast<int>(places.size()), xrefs_);
  // Record k of the pass (from 1) is entry k - 1 along the chain.
  const auto place = [&](int k) { return places.at(static_cast<size_t>(k - 1)); };
  const auto gone = [&](int k) { return std::binary_search(erased.begin(), erased.end(), k); };
  const auto find = [&](const std::function<bool(int)>& fits) {
    for (const int k : erased) {
      if (k > 1 && k < xrefs_ && fits(k)) return k;
    }
    return 0;
  };
  const int inRun = find([&](int k) {
    return gone(k - 1) && gone(k + 1) && place(k - 1).leaf == place(k).leaf &&
           place(k + 1).leaf == place(k).leaf && place(k - 1).position > 0 && gone(k - 2) == false;
  });
  const int firstOfLeaf = find([&](int k) { return place(k).position == 0 && gone(k + 1); });
  const int lastOfLeaf = find(
      [&](int k) { return place(k).position == place(k).count - 1 && gone(k - 1) && gone(k + 1); });
  ASSERT_GT(inRun, 0) << "a run of three erases in one leaf";
  ASSERT_GT(firstOfLeaf, 0) << "a leaf's first entry erased";
  ASSERT_GT(lastOfLeaf, 0) << "erases across a leaf boundary";
  struct Case {
    std::string name;
    int cancelAt;  // the record of pass 2 after which Cancel comes; 0: none
    Damage damage = Damage::kNone;
  };
  const Case cases[] = {
      {"just after the second of three erases in one leaf", inRun},
      {"just after a leaf's first entry is erased", firstOfLeaf},
      {"just after the last erase of a leaf", lastOfLeaf},
      {"just after the first erase of the next leaf", lastOfLeaf + 1},
      {"leaves with their keys out of order", 0, Damage::kLeafKeysOutOfOrder},
      {"leaves with their keys out of order, cancelled", inRun, Damage::kLeafKeysOutOfOrder},
  };
  int n = 0;
  for (const int slots : {0, indexBlocks_ / 2}) {
    for (const Case& c : cases) {
      for (const int quiet : {0, 7}) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << ", pool " << slots << " slots, quiet " << quiet);
        const int cancelAtPump = c.cancelAt > 0 ? files_ + c.cancelAt : -1;
        const Outcome plain =
            Run("lplain" + std::to_string(n), false, cancelAtPump, slots, {}, quiet, c.damage);
        const Outcome fast =
            Run("lfast" + std::to_string(n), true, cancelAtPump, slots, {}, quiet, c.damage);
        ++n;
        EXPECT_EQ(plain.result, c.cancelAt > 0 ? store::kFailed : store::kOk);
        if (c.cancelAt > 0 && quiet == 0 && c.damage == Damage::kNone) {
          EXPECT_EQ(
              plain.counters[1],
              static_cast<int32_t>(std::lower_bound(erased.begin(), erased.end(), c.cancelAt + 1) -
                                   erased.begin()))
              << "Cancel comes just after record " << c.cancelAt;
        }
        ExpectSameOutcome(fast, plain);
        EXPECT_EQ(fast.lookedAtShow, plain.lookedAtShow);
        EXPECT_EQ(fast.pumps, plain.pumps);
        EXPECT_EQ(fast.looks, plain.looks);
        EXPECT_EQ(fast.errors, plain.errors);
      }
    }
  }
}

// The fast pass 2 takes a leaf nothing changed from the index file's own
// pages, and any leaf the block cache holds from the cache. Here the purge
// starts with XREF's leaves changed in the cache and not yet written, all
// along the chain (the small pool has written some back and dropped them):
// pass 2 must read those as the cache has them, the others as the file
// has them. Two catalogues: the prepared one with files logged again under
// new numbers, then cross references added for every twentieth keyword,
// for a file that is not catalogued and for one that is (erases in most
// leaves); and one purged before, with cross references added for every
// twentieth keyword for a catalogued file and for every sixtieth for one
// that is not (runs of leaves without erases, some of them changed). Fast
// with and without the mapped leaves against plain, to the end and
// cancelled in pass 2.
TEST_F(MaintenanceIdentityTest, APurgeReadsTheLeavesChangedInTheCacheAsTheCacheHasThem) {
  Prepare();
  // Adds (keyNo, 777777) for keywords where gone says so and (keyNo, a
  // catalogued file without it) where kept says so.
  const auto addXrefs = [this](bool (*gone)(int), bool (*kept)(int)) {
    const std::vector<logging::testing::FileRow> files = Files();
    const std::vector<std::pair<int32_t, int32_t>> xrefs = Xrefs();
    int k = 0;
    for (const auto& [name, keyNo] : Keywords()) {
      const int at = k++;
      if (gone(at)) AddXref(keyNo, 777777);
      if (!kept(at)) continue;
      for (const logging::testing::FileRow& f : files) {
        if (!std::binary_search(xrefs.begin(), xrefs.end(), std::pair(keyNo, f.FileNo))) {
          AddXref(keyNo, f.FileNo);
          break;
        }
      }
    }
  };
  int changedLeaves = 0;
  const auto countChanged = [&changedLeaves] {
    const store::BlockCache& pool = *store::BlockCache::Pool();
    const dos::FileHandle xref = services::TheXrefTable->Index(0).Handle();
    changedLeaves = 0;
    for (int32_t i = 0; i < pool.SlotCount(); ++i) {
      const store::CacheSlot& slot = pool.Slot(i);
      changedLeaves += slot.handle == xref && slot.state == store::SlotState::kDirty ? 1 : 0;
    }
  };
  const Outcome cleaned = Run("cleaned", false, -1, 0);
  ASSERT_EQ(cleaned.result, store::kOk);
  const struct Scenario {
    const char* name;
    fs::path from;
    std::function<void()> change;
    int erasedAtLeast;
  } scenarios[] = {
      {"logged again, erases in most leaves",
       {},
       [&] {
         for (int i = 1; i < kFiles; i += 9) Put(i, 2);
         Scan();
         addXrefs([](int k) { return k % 20 == 0; }, [](int k) { return k % 20 == 0; });
         countChanged();
       },
       1000},
      {"purged before, runs of leaves without erases", root_ / "cleaned",
       [&] {
         addXrefs([](int k) { return k % 60 == 30; }, [](int k) { return k % 20 == 0; });
         countChanged();
       },
       10},
  };
  const int inPass2 = files_ + xrefs_ / 2;
  int n = 0;
  for (const Scenario& scenario : scenarios) {
    for (const int slots : {0, indexBlocks_ / 2}) {
      for (const int cancelAtPump : {-1, inPass2}) {
        SCOPED_TRACE(::testing::Message() << scenario.name << ", pool " << slots << " slots"
                                          << (cancelAtPump < 0 ? "" : ", cancelled in pass 2"));
        const Outcome plain = Run("splain" + std::to_string(n), false, cancelAtPump, slots,
                                  scenario.from, 7, Damage::kNone, scenario.change);
        EXPECT_GE(plain.counters[1], cancelAtPump < 0 ? scenario.erasedAtLeast : 1);
        EXPECT_GT(changedLeaves, 20) << "XREF's changed leaves are held in the cache";
        for (const bool mapped : {true, false}) {
          SCOPED_TRACE(mapped ? "leaves mapped" : "leaves through the cache");
          SetMappedLeavesEnabled(mapped);
          const Outcome fast =
              Run("sfast" + std::to_string(n) + (mapped ? "m" : "c"), true, cancelAtPump, slots,
                  scenario.from, 7, Damage::kNone, scenario.change);
          ExpectSameOutcome(fast, plain);
          EXPECT_EQ(fast.lookedAtShow, plain.lookedAtShow);
          EXPECT_EQ(fast.pumps, plain.pumps);
          EXPECT_EQ(fast.errors, plain.errors);
        }
        ++n;
      }
    }
  }
}

// A purge with no keyword to erase loads KEYWORD's leaves from the index
// file's own pages where the block cache holds none of them, and from the
// cache where it holds any. Here the purge runs on a catalogue purged
// before, once as it is and once with keywords added all along the "Name"
// order just before it (each with a cross reference of a catalogued file,
// so none goes): their leaves are changed in the cache and not yet written
// (the small pool has written some back and dropped them). Plain against
// fast with and without mapped leaves, to the end and cancelled in pass 3.
TEST_F(MaintenanceIdentityTest, APurgeWithNoKeywordToEraseReadsChangedLeavesAsTheCacheHasThem) {
  Prepare();
  const Outcome cleaned = Run("cleaned", false, -1, 0);
  ASSERT_EQ(cleaned.result, store::kOk);
  int changedLeaves = 0;
  const auto addKeywords = [this, &changedLeaves] {
    const int32_t fileNo = Files().front().FileNo;
    int k = 0;
    int32_t keyNo = 800000;
    for (const auto& [name, existing] : Keywords()) {
      (void)existing;
      if (k++ % 15 != 0 || name.size() + 1 >= sizeof catalogue::KeywordRecord::Name) continue;
      AddKeyword((name + "Z").c_str(), keyNo);
      AddXref(keyNo++, fileNo);
    }
    const store::BlockCache& pool = *store::BlockCache::Pool();
    const dos::FileHandle names = services::TheKeywordTable->Index(0).Handle();
    changedLeaves = 0;
    for (int32_t i = 0; i < pool.SlotCount(); ++i) {
      const store::CacheSlot& slot = pool.Slot(i);
      changedLeaves += slot.handle == names && slot.state == store::SlotState::kDirty ? 1 : 0;
    }
  };
  const Outcome whole = Run("whole again", false, -1, 0, root_ / "cleaned");
  ASSERT_EQ(whole.counters[2], 0) << "nothing is left for pass 3 to erase";
  const int inPass3 = whole.pumps - keywords_ / 3;
  ASSERT_GT(inPass3, whole.pumps - whole.counters[0] - keywords_);
  int n = 0;
  for (const bool changed : {false, true}) {
    for (const int slots : {0, indexBlocks_ / 2}) {
      for (const int cancelAtPump : {-1, inPass3}) {
        SCOPED_TRACE(::testing::Message()
                     << (changed ? "keywords added" : "as purged") << ", pool " << slots << " slots"
                     << (cancelAtPump < 0 ? "" : ", cancelled in pass 3"));
        const std::function<void()> change = changed ? std::function<void()>(addKeywords) : nullptr;
        const Outcome plain = Run("kplain" + std::to_string(n), false, cancelAtPump, slots,
                                  root_ / "cleaned", 0, Damage::kNone, change);
        EXPECT_EQ(plain.counters[2], 0);
        if (changed) {
          EXPECT_GT(changedLeaves, 10) << "KEYWORD's changed leaves are in the cache";
        }
        for (const bool mapped : {true, false}) {
          SCOPED_TRACE(mapped ? "leaves mapped" : "leaves through the cache");
          SetMappedLeavesEnabled(mapped);
          const Outcome fast =
              Run("kfast" + std::to_string(n) + (mapped ? "m" : "c"), true, cancelAtPump, slots,
                  root_ / "cleaned", 0, Damage::kNone, change);
          ExpectSameOutcome(fast, plain);
          EXPECT_EQ(fast.pumps, plain.pumps);
          EXPECT_EQ(fast.errors, plain.errors);
        }
        ++n;
      }
    }
  }
}

// KEYWORD's files damaged in ways the checks at opening do not see (they
// read only the way down to the first leaf): the fast keyword pass must
// meet them as the plain one does, the same files, view, counters and
// reports, to the end and cancelled in the middle of pass 3.
TEST_F(MaintenanceIdentityTest, DamagedKeywordFilesArePurgedAsThePlainPurgeDoes) {
  Prepare();
  const auto entryName = [](const char* text) {
    std::vector<uint8_t> key(catalogue::KeywordRecord::kNameKeyLength);
    catalogue::PutKeyText(key, text);
    return key;
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::function<void(std::vector<char>&)> onBytes;
  };
  const Case cases[] = {
      {"entries name free slots",
       [&] {
         const std::string erased = ErasedName(Keywords());
         ASSERT_FALSE(erased.empty());
         for (const std::string& name : {erased, std::string("WDAAA")}) {
           FindKeyword(name);
           ASSERT_EQ(static_cast<store::DataFile&>(*services::TheKeywordTable).Free(), store::kOk);
         }
       },
       {}},
      {"an entry names a record past the end",
       [&] {
         catalogue::KeywordTable& t = *services::TheKeywordTable;
         ASSERT_EQ(t.Index(0).Insert(t.SlotCount() + 50, entryName("MZZZ")), store::kOk);
       },
       {}},
      {"two entries name one record",
       [&] {
         FindKeyword(ErasedName(Keywords()));
         catalogue::KeywordTable& t = *services::TheKeywordTable;
         ASSERT_EQ(t.Index(0).Insert(t.CurrentRecord(), entryName("AAAA")), store::kOk);
       },
       {}},
      {"a record's name is not its key",
       [&] {
         FindKeyword(ErasedName(Keywords()));
         catalogue::KeywordTable& t = *services::TheKeywordTable;
         std::strncpy(t.Name, "QQQQ", sizeof t.Name);
         ASSERT_EQ(static_cast<store::DataFile&>(t).Rewrite(), store::kOk);
       },
       {}},
      {"a leaf's next link points past the file",
       {},
       [](std::vector<char>& dtx) {
         const int32_t n = LeafAlongTheChain(dtx, 12);
         const int32_t outside = 1 << 20;
         std::memcpy(NodeAt(dtx, n) + 2 + 4, &outside, 4);
       }},
      {"a leaf's keys are out of order",
       {},
       [](std::vector<char>& dtx) {
         // The first and last entries of leaves along the middle of the
         // chain change places.
         for (int k = 5; k < 60; k += 9) {
           char* node = NodeAt(dtx, LeafAlongTheChain(dtx, k));
           int16_t count;
           std::memcpy(&count, node + 2 + 8, 2);
           char* first = node + 2 + 12;
           char* last = first + 15 * (count - 1);
           char swap[15];
           std::memcpy(swap, first, 15);
           std::memcpy(first, last, 15);
           std::memcpy(last, swap, 15);
         }
       }},
  };
  const Outcome sound = Run("sound", false, -1, 0);
  int n = 0;
  for (const Case& c : cases) {
    const fs::path damaged = Damaged(c.name, c.damage, c.onBytes);
    for (const int cancelAtPump : {-1, files_ + xrefs_ + keywords_ / 2}) {
      SCOPED_TRACE(::testing::Message() << c.name << (cancelAtPump < 0 ? "" : ", cancelled"));
      const Outcome plain = Run("dplain" + std::to_string(n), false, cancelAtPump, 0, damaged);
      const Outcome fast = Run("dfast" + std::to_string(n), true, cancelAtPump, 0, damaged);
      ++n;
      EXPECT_EQ(fast.result, plain.result);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(fast.counters[k], plain.counters[k]) << "counter " << k;
      EXPECT_EQ(fast.shown, plain.shown);
      EXPECT_EQ(fast.errors, plain.errors);
      if (cancelAtPump < 0) {
        EXPECT_NE(plain.shown, sound.shown) << "the damage shows";
      }
      ASSERT_EQ(fast.files.size(), plain.files.size());
      for (const auto& [file, bytes] : plain.files) {
        EXPECT_TRUE(fast.files.at(file) == bytes) << file << " differs after the purge";
      }
    }
  }
}

// FILEINFO records that disagree with their "File Name" entries (their
// names rewritten in the data file alone): the fast first pass takes a
// record's names from its entry only where they are the record's own, so
// it decides on each of these as the plain one does, from the record Next
// loads.
TEST_F(MaintenanceIdentityTest, RecordsThatDisagreeWithTheirEntriesAreDecidedOnAsLoaded) {
  Prepare();
  struct Case {
    const char* name;
    int record;  // which of the records kept as they stand
    std::function<void(catalogue::FileInfoRecord&)> change;
  };
  const Case cases[] = {
      {"a name not on the disk", 1,
       [](catalogue::FileInfoRecord& r) {
         std::strncpy(r.FileName, "GONE.TXT", sizeof r.FileName);
       }},
      {"a name without its NUL", 2,
       [](catalogue::FileInfoRecord& r) { std::memcpy(r.FileName, "ABCDEFGHIJKLM", 13); }},
      {"a folder that is not there", 3,
       [](catalogue::FileInfoRecord& r) {
         std::strncpy(r.Directory, "C:\\D9", sizeof r.Directory);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path damaged =
        Damaged(c.name,
                [&] {
                  catalogue::FileInfoTable& t = *services::TheFileInfoTable;
                  ASSERT_EQ(t.SelectIndexNo(store::Table::kPhysicalOrder), store::kOk);
                  t.Rewind();
                  // The record-th that the purge keeps as it stands: a TXT file still
                  // on the disk.
                  for (int k = 0; k <= c.record;) {
                    ASSERT_EQ(t.Next(), store::kOk);
                    const std::string name = t.FileName, dir = t.Directory;
                    if (name.ends_with(".TXT") && fs::exists(drive_ / dir.substr(3) / name)) ++k;
                  }
                  c.change(t);
                  ASSERT_EQ(static_cast<store::DataFile&>(t).Rewrite(), store::kOk);
                  ASSERT_EQ(t.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex), store::kOk);
                },
                {});
    const Outcome plain = Run("fplain" + std::to_string(n), false, -1, 0, damaged);
    const Outcome fast = Run("ffast" + std::to_string(n), true, -1, 0, damaged);
    ++n;
    ExpectSameOutcome(fast, plain);
    EXPECT_EQ(fast.errors, plain.errors);
  }
}

// The "File Name" index damaged along its leaves (a leaf's next link past
// the end of the file): the fast first pass reads the walk's order ahead
// along the same leaves, and must still meet the damage where the plain
// pass meets it, with the same reports and files.
TEST_F(MaintenanceIdentityTest, DamagedFileNameIndexIsPurgedAsThePlainPurgeDoes) {
  Prepare();
  for (const int k : {0, 3}) {
    SCOPED_TRACE(::testing::Message() << "leaf " << k << " along the chain");
    const fs::path damaged = Damaged(
        "file name leaf " + std::to_string(k), {},
        [k](std::vector<char>& dtx) {
          const int32_t outside = 1 << 20;
          std::memcpy(NodeAt(dtx, LeafAlongTheChain(dtx, k)) + 2 + 4, &outside, 4);
        },
        "FILEINFO.DTX");
    const Outcome plain = Run("nplain" + std::to_string(k), false, -1, 0, damaged);
    const Outcome fast = Run("nfast" + std::to_string(k), true, -1, 0, damaged);
    ExpectSameOutcome(fast, plain);
    EXPECT_EQ(fast.errors, plain.errors);
    EXPECT_FALSE(plain.errors.empty()) << "the damage is reported";
  }
}

// The disk refuses the write-back of XREF's index at the purge's closing
// flush (a file size limit below the file's last nodes, which stops
// writes there as a full disk would, with no seam in the way): the refusal
// is reported, the same way plain and fast, the index file keeps its dirty
// mark, and once there is room again nothing is lost: the catalogue opens
// with XREF's index rebuilt, and after Rebuild Indexes every file is what
// a purge the disk let through leaves.
TEST_F(MaintenanceIdentityTest, AWriteBackTheDiskRefusesAtTheCloseIsReportedAndLosesNothing) {
  Prepare();
  uintmax_t others = 0;
  uintmax_t xrefIndex = 0;
  for (const auto& e : fs::directory_iterator(catalogue_)) {
    if (e.path().filename() == "XREF.DTX") {
      xrefIndex = e.file_size();
    } else {
      others = std::max<uintmax_t>(others, e.file_size());
    }
  }
  const rlim_t limit = (others + 1023) / 1024 * 1024;
  ASSERT_LT(limit + 8 * 1024, xrefIndex) << "XREF.DTX must be the largest file by some nodes";
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto lower = [&] {
    rlimit lowered = old;
    lowered.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    signal(SIGXFSZ, SIG_IGN);
  };
  const auto restore = [&] {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
  };
  const Outcome let = Run("let through", false, -1, 0);
  ASSERT_TRUE(let.errors.empty()) << let.errors.front();
  const Outcome plain = Run("plain", false, -1, 0, {}, 0, Damage::kNone, lower, restore);
  const Outcome fast = Run("fast", true, -1, 0, {}, 0, Damage::kNone, lower, restore);
  restore();
  for (const Outcome* out : {&plain, &fast}) {
    SCOPED_TRACE(out == &plain ? "plain" : "fast");
    ASSERT_FALSE(out->errors.empty()) << "the refused write-back must be reported";
    EXPECT_NE(out->errors.front().find("XREF.DTX"), std::string::npos) << out->errors.front();
    EXPECT_EQ(out->result, store::kOk);
    const std::vector<char>& dtx = out->files.at("XREF.DTX");
    ASSERT_GE(dtx.size(), 1024u);
    EXPECT_NE(std::memcmp(dtx.data() + 1020, "\0\0\0\0", 4), 0) << "the dirty mark is kept";
    ExpectSameFiles(out->rebuilt, let.rebuilt, "after the rebuild");
  }
  EXPECT_EQ(fast.errors, plain.errors);
  ExpectSameFiles(fast.files, plain.files, "after the purge");
}

}  // namespace
}  // namespace maintenance::testing
