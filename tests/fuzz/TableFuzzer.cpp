// libFuzzer target: a catalogue table opened and walked from arbitrary
// data and index file bytes.
//
// Input: byte 0 picks the table (CONTROL, FILEINFO, KEYWORD, XREF, MATCH),
// bytes 1-4 give the length of the data file's bytes (little-endian, cut to
// what follows), then the data file's bytes, then the index file's. The
// files live in memory (a FileApi of this file's own at the seam), so a run
// costs no disk traffic. The table is constructed (which mends, checks and
// rebuilds what it must), walked in slot order and along every index both
// ways, searched, added to, deleted from, checked, closed and opened again.
// Nothing may crash, hang, read out of bounds or leave indexes that
// disagree with the data file after a rebuild.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ControlTable.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "catalogue/MatchTable.h"
#include "catalogue/TextField.h"
#include "catalogue/XrefTable.h"
#include "dos/FileApi.h"
#include "store/ErrorReporter.h"
#include "store/IndexCheck.h"
#include "store/RebuildProgress.h"

namespace {

// Files held in memory: names to bytes; handles index open files.
class MemoryFiles : public dos::FileApi {
 public:
  std::map<std::string, std::vector<uint8_t>> files;

  dos::FileHandle Open(const std::string& path, dos::Share) override {
    if (!files.count(path)) return Fail(dos::kErrFileNotFound);
    return Handle(path);
  }
  dos::FileHandle OpenReadOnly(const std::string& path) override { return Open(path, {}); }
  dos::FileHandle Create(const std::string& path, dos::Share) override {
    files[path].clear();
    return Handle(path);
  }
  int32_t Seek(dos::FileHandle h, int32_t offset) override {
    if (!Valid(h) || offset < 0) return Fail(dos::kErrOther);
    open_[h].position = offset;
    return offset;
  }
  int32_t Read(dos::FileHandle h, void* dest, uint32_t length) override {
    if (!Valid(h)) return Fail(dos::kErrOther);
    const std::vector<uint8_t>& b = files[open_[h].path];
    const int64_t at = open_[h].position;
    if (at >= static_cast<int64_t>(b.size())) return 0;
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(length, b.size() - at));
    std::memcpy(dest, b.data() + at, n);
    open_[h].position += n;
    return static_cast<int32_t>(n);
  }
  int32_t Write(dos::FileHandle h, const void* src, uint32_t length) override {
    if (!Valid(h)) return Fail(dos::kErrOther);
    std::vector<uint8_t>& b = files[open_[h].path];
    const int64_t at = open_[h].position;
    if (at + length > (64 << 20)) return Fail(dos::kErrOther);  // a "disk" of 64 MB
    if (static_cast<int64_t>(b.size()) < at + length) b.resize(static_cast<size_t>(at + length));
    std::memcpy(b.data() + at, src, length);
    open_[h].position += length;
    return static_cast<int32_t>(length);
  }
  int32_t Length(dos::FileHandle h) override {
    if (!Valid(h)) return Fail(dos::kErrOther);
    return static_cast<int32_t>(files[open_[h].path].size());
  }
  int Truncate(dos::FileHandle h, int32_t length) override {
    if (!Valid(h) || length < 0 || length > (64 << 20)) return Fail(dos::kErrOther);
    files[open_[h].path].resize(static_cast<size_t>(length));
    return 0;
  }
  int Close(dos::FileHandle h) override {
    if (!Valid(h)) return Fail(dos::kErrOther);
    open_[h].path.clear();
    return 0;
  }
  int Delete(const std::string& path) override {
    return files.erase(path) ? 0 : Fail(dos::kErrFileNotFound);
  }
  int LastError() const override { return last_error_; }
  int LastSystemError() const override { return 0; }

 private:
  struct OpenFile {
    std::string path;
    int64_t position = 0;
  };
  dos::FileHandle Handle(const std::string& path) {
    for (size_t i = 3; i < open_.size(); ++i) {
      if (open_[i].path.empty()) {
        open_[i] = {path, 0};
        return static_cast<dos::FileHandle>(i);
      }
    }
    if (open_.size() < 3) open_.resize(3);
    open_.push_back({path, 0});
    return static_cast<dos::FileHandle>(open_.size() - 1);
  }
  bool Valid(dos::FileHandle h) const {
    return h >= 0 && static_cast<size_t>(h) < open_.size() && !open_[h].path.empty();
  }
  int Fail(int error) {
    last_error_ = error;
    return -1;
  }
  std::vector<OpenFile> open_;
  int last_error_ = 0;
};

class Quiet : public store::ErrorReporter, public store::RebuildProgress {
 public:
  void ReportError(std::string_view) override { ++errors; }
  void EndProgram() override {}
  void ReportRepair(std::string_view) override {}
  void Open(std::string_view, std::string_view) override {}
  void Show(int32_t) override {}
  void Close() override {}
  int errors = 0;
};

struct Names {
  const char* data;
  const char* index;
};

constexpr Names kNames[] = {
    {catalogue::ControlTable::kDataFileName, catalogue::ControlTable::kIndexFileName},
    {catalogue::FileInfoTable::kDataFileName, catalogue::FileInfoTable::kIndexFileName},
    {catalogue::KeywordTable::kDataFileName, catalogue::KeywordTable::kIndexFileName},
    {catalogue::XrefTable::kDataFileName, catalogue::XrefTable::kIndexFileName},
    {catalogue::MatchTable::kDataFileName, catalogue::MatchTable::kIndexFileName},
};

std::unique_ptr<store::Table> Construct(int which) {
  switch (which) {
    case 0:
      return std::make_unique<catalogue::ControlTable>();
    case 1:
      return std::make_unique<catalogue::FileInfoTable>();
    case 2:
      return std::make_unique<catalogue::KeywordTable>();
    case 3:
      return std::make_unique<catalogue::XrefTable>();
    default:
      return std::make_unique<catalogue::MatchTable>();
  }
}

// Walks every order to its end; each walk is bounded by the store itself,
// the counter only stops a fuzzer-found hang from running for ever.
void Walk(store::Table& t) {
  for (int16_t k = store::Table::kPhysicalOrder; k < t.IndexCount(); ++k) {
    if (t.SelectIndexNo(k) != store::kOk) continue;
    t.Rewind();
    int steps = 0;
    while (t.Next() == store::kOk && ++steps < 2000000) {
    }
    if (steps >= 2000000) __builtin_trap();
    if (k < 0) continue;
    steps = 0;
    while (t.Prev() == store::kOk && ++steps < 2000000) {
    }
    if (steps >= 2000000) __builtin_trap();
  }
  (void)t.SelectIndexNo(0);
}

void Exercise(store::Table& t, int which) {
  if (!t.Usable()) return;
  Walk(t);
  // Look up, add, change and delete through the first index.
  t.Rewind();
  if (t.Next() == store::kOk) {
    (void)t.Find();
    (void)t.FindAtOrAfter();
    (void)t.Update();
    (void)t.Delete();
  }
  t.Clear();
  if (which == 2) {
    auto& k = static_cast<catalogue::KeywordTable&>(t);
    catalogue::SetText(k.Name, "FUZZWORD");
    k.KeyNo = 12345;
  } else if (which == 1) {
    auto& f = static_cast<catalogue::FileInfoTable&>(t);
    catalogue::SetText(f.FileName, "FUZZ.TXT");
    f.FileNo = 777;
  }
  (void)t.Add();
  (void)t.FindAtOrAfter();
  (void)t.ReadCursor();
  (void)store::CheckIndexes(t);
  (void)t.CloseFiles();
  (void)t.ReopenFiles();
  Walk(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static MemoryFiles* files = [] {
    auto* f = new MemoryFiles;
    dos::SetFiles(f);
    return f;
  }();
  static Quiet quiet;
  quiet.errors = 0;
  store::SetErrorReporter(&quiet);
  store::SetRebuildProgress(&quiet);
  store::DataFile::SetLockRetryMillis(0);

  const int which = data[0] % 5;
  uint32_t dataLength = 0;
  std::memcpy(&dataLength, data + 1, 4);
  const size_t rest = size - 5;
  dataLength = static_cast<uint32_t>(std::min<size_t>(dataLength, rest));
  files->files.clear();
  files->files[kNames[which].data].assign(data + 5, data + 5 + dataLength);
  if (rest > dataLength) {
    files->files[kNames[which].index].assign(data + 5 + dataLength, data + size);
  }
  bool rebuilt = false;
  {
    std::unique_ptr<store::Table> t = Construct(which);
    rebuilt = t->Usable() && t->RebuiltAtConstruction();
    Exercise(*t, which);
  }
  // The next start: indexes rebuilt from the data file and kept since
  // without a reported failure must agree with it.
  if (rebuilt && quiet.errors == 0) {
    std::unique_ptr<store::Table> t = Construct(which);
    if (!t->Usable()) __builtin_trap();
    for (const store::IndexVerdict& v : store::CheckIndexes(*t)) {
      if (!v.ok && quiet.errors == 0) __builtin_trap();
    }
  }
  return 0;
}
