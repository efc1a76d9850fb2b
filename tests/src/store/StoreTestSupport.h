// Shared pieces of the store tests: a temporary working folder, a counting
// wrapper at the file seam, recorders for fatal errors and rebuild progress,
// and two small tables shaped like the catalogue's.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/FileApi.h"
#include "store/Bytes.h"
#include "store/ErrorReporter.h"
#include "store/RebuildProgress.h"
#include "store/Table.h"
#include "support/TempFolder.h"

namespace store_test {

// A file that is missing or cannot be opened reads as an empty vector, the same as a file of no
// bytes. A test that must tell the two apart also asks whether the file exists.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream closes on return, so a table built next sees the new bytes.
inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes, lowest first: FE FF FF FF gives -2. The top byte is made unsigned before the
// shift, since bit 31 is the sign bit of an int. An offset past the end throws out of at().
inline int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                              (static_cast<uint32_t>(b.at(at + 3)) << 24));
}

// The two-byte form of I32At: 01 00 gives 1.
inline uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// Counts the calls that reach the disk, per kind.
class CountingFiles : public dos::FileApiWrapper {
 public:
  // Passes calls on to the real files. Nothing is counted until a test installs the object with
  // dos::SetFiles, and the object must stay alive until it is taken out again.
  CountingFiles() : dos::FileApiWrapper(dos::HostFiles()) {}
  dos::FileHandle Open(const std::string& path, dos::Share share) override {
    // Counted before the call is passed on, here and in the other methods, so a call that fails
    // counts too.
    ++opens;
    return inner_.Open(path, share);
  }
  dos::FileHandle Create(const std::string& path, dos::Share share) override {
    ++creates;
    return inner_.Create(path, share);
  }
  int32_t Read(dos::FileHandle h, void* dest, uint32_t length) override {
    ++reads;
    return inner_.Read(h, dest, length);
  }
  int32_t Write(dos::FileHandle h, const void* src, uint32_t length) override {
    ++writes;
    // Keeps the length asked for, not the length written, in the order of the calls. A test can
    // tell from it which writes were joined into one.
    write_lengths.push_back(length);
    return inner_.Write(h, src, length);
  }
  int32_t Seek(dos::FileHandle h, int32_t offset) override {
    ++seeks;
    return inner_.Seek(h, offset);
  }
  int Close(dos::FileHandle h) override {
    ++closes;
    return inner_.Close(h);
  }
  int Calls() const { return opens + creates + reads + writes + seeks + closes; }
  // Starts a new phase of a test, so that closing can be counted apart from the adds before it.
  void Reset() {
    opens = creates = reads = writes = seeks = closes = 0;
    write_lengths.clear();
  }

  int opens = 0, creates = 0, reads = 0, writes = 0, seeks = 0, closes = 0;
  std::vector<uint32_t> write_lengths;
};

class RecordingReporter : public store::ErrorReporter {
 public:
  // Makes a string of its own from the view, because the text behind a view may be gone once the
  // call returns.
  void ReportError(std::string_view text) override { messages.emplace_back(text); }
  // Returns to the caller instead of ending the process. Code after a fatal error therefore goes
  // on running in a test, and the table must cope with that.
  void EndProgram() override { ++ends; }
  void ReportRepair(std::string_view text) override { repairs.emplace_back(text); }
  std::vector<std::string> messages;
  std::vector<std::string> repairs;
  int ends = 0;
};

class RecordingProgress : public store::RebuildProgress {
 public:
  void Open(std::string_view title, std::string_view name) override {
    // Tests compare this exact text, such as "open FILES.DTX / File No", so a change to its form
    // must be made there as well.
    events.push_back("open " + std::string(title) + " / " + std::string(name));
  }
  void Show(int32_t n) override { events.push_back("show " + std::to_string(n)); }
  void Close() override { events.push_back("close"); }
  std::vector<std::string> events;
};

// Runs each test in a fresh temporary folder as the working directory, with
// fatal errors and rebuild progress recorded instead of ending the process.
class StoreTest : public ::testing::Test {
 protected:
  // The tables name their files without a folder, so the change of working directory is what puts
  // them into the temporary one. The old directory is remembered first, for TearDown.
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    folder_ = std::make_unique<testsupport::TempFolder>("ferrow-store");
    dir_ = folder_->path();
    std::filesystem::current_path(dir_);
    store::SetErrorReporter(&reporter_);
    store::SetRebuildProgress(&progress_);
  }
  // Runs even when an ASSERT has ended the test early, at a point where a local CountingFiles may
  // still be installed. The working directory is moved back before the temporary folder is given
  // up.
  void TearDown() override {
    dos::SetFiles(nullptr);
    store::SetErrorReporter(nullptr);
    store::SetRebuildProgress(nullptr);
    std::filesystem::current_path(old_cwd_);
    folder_.reset();
  }

  std::filesystem::path old_cwd_;
  std::unique_ptr<testsupport::TempFolder> folder_;
  std::string dir_;
  RecordingReporter reporter_;
  RecordingProgress progress_;
};

// Makes numbers sort correctly when their keys are compared byte by byte as unsigned values.
// Flipping the sign bit puts negatives below positives, and the highest byte goes first: -1
// becomes 7F FF FF FF, 0 becomes 80 00 00 00 and 1 becomes 80 00 00 01.
inline void PutKeyNumber(uint8_t* key, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v) ^ 0x80000000u;
  for (int i = 0; i < 4; ++i) key[i] = static_cast<uint8_t>(u >> (24 - 8 * i));
}

// A key of the number v alone (4 bytes).
inline std::vector<uint8_t> K(int32_t v) {
  std::vector<uint8_t> k(4);
  PutKeyNumber(k.data(), v);
  return k;
}

// Copies up to the terminator or n bytes and fills the rest with zeros, so stray bytes behind the
// terminator never get into a key.
inline void PutKeyText(uint8_t* key, size_t n, const char* field) {
  size_t i = 0;
  for (; i < n && field[i] != '\0'; ++i) key[i] = static_cast<uint8_t>(field[i]);
  std::memset(key + i, 0, n - i);
}

// Cuts the text to n - 1 characters so that a terminator always remains: Name takes 12. Clearing
// the field first keeps the tail of a longer old value out of the stored record.
inline void SetText(char* field, size_t n, const std::string& text) {
  std::memset(field, 0, n);
  std::memcpy(field, text.data(), std::min(n - 1, text.size()));
}

// Shaped like FILEINFO: index 0 "File Name" (name then directory, 78 bytes,
// 12 entries per node) and index 1 "File No" (4 bytes).
class FileLikeTable : public store::Table {
 public:
  // 86 bytes: the name at 0, the directory at 13, the file number at 78 and the payload at 82.
  // LoadFields and StoreFields rely on these offsets.
  static constexpr int16_t kRecordLength = 13 + 65 + 4 + 4;
  static constexpr const char* kData = "FILES.DTA";
  static constexpr const char* kIndex = "FILES.DTX";

  explicit FileLikeTable(int16_t openMode = store::kStayOpen) : Table(kData, kRecordLength) {
    // Called from this body and not from the base constructor, so a virtual call made while
    // attaching reaches the overrides below, with the fields already initialised.
    AttachIndexes(kIndex, {{"File Name", 78}, {"File No", 4}}, openMode);
  }

  // Changes the fields in memory and nothing else. Tests call it before Find to give a key, and
  // after Find to edit the current record.
  void Set(const std::string& name, const std::string& dir, int32_t fileNo, int32_t payload = 0) {
    SetText(Name, sizeof Name, name);
    SetText(Directory, sizeof Directory, dir);
    FileNo = fileNo;
    Payload = payload;
  }

  char Name[13] = {};
  char Directory[65] = {};
  int32_t FileNo = 0;
  int32_t Payload = 0;

 protected:
  void LoadFields(std::span<const uint8_t> image) override {
    std::memcpy(Name, image.data(), 13);
    std::memcpy(Directory, image.data() + 13, 65);
    FileNo = I32(image, 78);
    Payload = I32(image, 82);
  }
  // Must mirror LoadFields offset for offset, or a record would come back changed.
  void StoreFields(std::span<uint8_t> image) const override {
    std::memcpy(image.data(), Name, 13);
    std::memcpy(image.data() + 13, Directory, 65);
    PutI32(image, 78, FileNo);
    PutI32(image, 82, Payload);
  }
  // The name is padded to its full 13 bytes, so the directory starts at byte 13 whatever the
  // length of the name. Payload is in neither key, so changing it alone moves no index entry.
  void BuildKey(int16_t indexNo, store::RecordNo) override {
    auto key = KeyBuffer();
    if (indexNo == 0) {
      PutKeyText(key.data(), 13, Name);
      PutKeyText(key.data() + 13, 65, Directory);
    } else if (indexNo == 1) {
      PutKeyNumber(key.data(), FileNo);
    }
  }

 private:
  static int32_t I32(std::span<const uint8_t> b, size_t at) {
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                (static_cast<uint32_t>(b[at + 3]) << 24));
  }
  // Lowest byte first, the order I32 reads. The value is made unsigned so that negative numbers
  // shift as plain bits.
  static void PutI32(std::span<uint8_t> b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
};

// Shaped like XREF: one index of two numbers (8 bytes), plus a payload that
// is not part of the key.
class PairTable : public store::Table {
 public:
  static constexpr int16_t kRecordLength = 12;
  static constexpr const char* kData = "PAIRS.DTA";
  static constexpr const char* kIndex = "PAIRS.DTX";

  // withSwapped: a second index in the same file on the pair the other way
  // round ("File - Key").
  explicit PairTable(int16_t openMode = store::kStayOpen, bool withSwapped = false)
      : Table(kData, kRecordLength) {
    // Both keys are 8 bytes long and live in one index file, so a node number taken from one index
    // can turn out to belong to the other.
    if (withSwapped) {
      AttachIndexes(kIndex, {{"Key - File", 8}, {"File - Key", 8}}, openMode);
    } else {
      AttachIndexes(kIndex, {{"Key - File", 8}}, openMode);
    }
  }

  void Set(int32_t a, int32_t b, int32_t payload = 0) {
    A = a;
    B = b;
    Payload = payload;
  }

  int32_t A = 0, B = 0, Payload = 0;

 protected:
  void LoadFields(std::span<const uint8_t> image) override {
    A = Get(image, 0);
    B = Get(image, 4);
    Payload = Get(image, 8);
  }
  void StoreFields(std::span<uint8_t> image) const override {
    Put(image, 0, A);
    Put(image, 4, B);
    Put(image, 8, Payload);
  }
  // Index 1 holds the same two numbers with B first, so a pair that is unique in one index is
  // unique in the other. For A = 1 and B = 2, index 0 gets the key of 1 then 2, and index 1 the
  // key of 2 then 1.
  void BuildKey(int16_t indexNo, store::RecordNo) override {
    if (indexNo != 0 && indexNo != 1) return;
    PutKeyNumber(KeyBuffer().data(), indexNo == 0 ? A : B);
    PutKeyNumber(KeyBuffer().data() + 4, indexNo == 0 ? B : A);
  }

 private:
  static int32_t Get(std::span<const uint8_t> b, size_t at) {
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                (static_cast<uint32_t>(b[at + 3]) << 24));
  }
  static void Put(std::span<uint8_t> b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
};

}  // namespace store_test
