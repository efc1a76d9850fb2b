// The record images must match the stored layouts byte for byte: catalogues
// written by one build are read by every other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/FileInfoRecord.h"
#include "catalogue/KeywordRecord.h"
#include "catalogue/MatchRecord.h"
#include "catalogue/SettingsRecord.h"
#include "catalogue/TextField.h"
#include "catalogue/XrefRecord.h"

namespace catalogue {
namespace {

using Image = std::vector<uint8_t>;

// Copies the characters without a NUL and without a bounds check. The zero-filled image supplies
// the padding, and the caller must leave enough room after the offset.
void Put(Image& image, size_t at, const std::string& bytes) {
  std::memcpy(image.data() + at, bytes.data(), bytes.size());
}

// Writes the lowest byte first, whatever the machine's own byte order: 513 in 4 bytes becomes 01
// 02 00 00.
void PutLe(Image& image, size_t at, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The offsets are written out as numbers so that a changed field width cannot shift the
// expectation along with the code. Six keywords of 11 bytes from 119, for instance, end at 185,
// where Size begins.
TEST(RecordLayout, FileInfo) {
  FileInfoRecord r{};
  SetText(r.FileName, "README.TXT");
  SetText(r.Directory, "C:\\DOCS");
  SetText(r.Description, "Read me first");
  for (int i = 0; i < 6; ++i) SetText(r.Keywords[i], std::string("KEY") + char('A' + i));
  r.Size = -2;
  r.Time = 47104;  // 23:00:00
  // Packs a date as years since 1980, month and day: 44 * 512 + 2 * 32 + 29 = 22621 for 29
  // February 2024.
  r.Date = (2024 - 1980) * 512 + 2 * 32 + 29;
  r.FileNo = 0x01020304;

  Image expected(FileInfoRecord::kLength, 0);
  Put(expected, 0, "README.TXT");
  Put(expected, 13, "C:\\DOCS");
  Put(expected, 78, "Read me first");
  for (int i = 0; i < 6; ++i) Put(expected, 119 + 11 * i, std::string("KEY") + char('A' + i));
  PutLe(expected, 185, 0xFFFFFFFE, 4);
  PutLe(expected, 189, 47104, 2);
  PutLe(expected, 191, r.Date, 2);
  PutLe(expected, 193, 0x01020304, 4);

  // The image starts as AA bytes, so a byte that Encode fails to write, padding included, differs
  // from the expected zero.
  Image image(FileInfoRecord::kLength, 0xAA);
  r.Encode(image);
  EXPECT_EQ(image, expected);

  FileInfoRecord back{};
  back.Decode(image);
  EXPECT_EQ(TextOf(back.Keywords[5]), "KEYF");
  EXPECT_EQ(back.Time, 47104);
  EXPECT_EQ(back.Size, -2);
  EXPECT_EQ(back.FileNo, 0x01020304);
  Image again(FileInfoRecord::kLength);
  // Encoding the decoded record again covers the fields not compared one by one above.
  back.Encode(again);
  EXPECT_EQ(again, expected);
}

TEST(RecordLayout, KeywordXrefAndMatch) {
  KeywordRecord k{};
  SetText(k.Name, "WIDGET");
  k.KeyNo = -7;
  Image kImage(KeywordRecord::kLength);
  k.Encode(kImage);
  Image kExpected(KeywordRecord::kLength, 0);
  Put(kExpected, 0, "WIDGET");
  PutLe(kExpected, 11, static_cast<uint32_t>(-7), 4);
  EXPECT_EQ(kImage, kExpected);

  XrefRecord x{.FileNo = 9, .KeyNo = 0x7FFFFFFF};
  Image xImage(XrefRecord::kLength);
  x.Encode(xImage);
  // The file number is stored first here, although the index key puts the keyword number first.
  EXPECT_EQ(xImage, (Image{9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}));

  MatchRecord m{};
  m.FileNo = 513;
  m.MatchLevel = -1;
  SetText(m.FileName, "A.B");
  SetText(m.Directory, "D:\\");
  Image mImage(MatchRecord::kLength, 0xAA);
  m.Encode(mImage);
  Image mExpected(MatchRecord::kLength, 0);
  PutLe(mExpected, 0, 513, 4);
  PutLe(mExpected, 4, 0xFFFF, 2);
  Put(mExpected, 6, "A.B");
  Put(mExpected, 19, "D:\\");
  EXPECT_EQ(mImage, mExpected);
}

// Encode copies all 11 bytes of the name, whereas the key stops at the NUL. Both records therefore
// get the same key even though their stored images differ.
TEST(RecordLayout, BytesAfterANulAreCarriedButNotKeyed) {
  KeywordRecord k{};
  std::memcpy(k.Name, "ABC\0LEFTOVR", 11);
  Image image(KeywordRecord::kLength);
  k.Encode(image);
  // The explicit length is needed because a string built from the literal alone would end at the
  // NUL.
  EXPECT_EQ(std::string(image.begin(), image.begin() + 11), std::string("ABC\0LEFTOVR", 11));

  KeywordRecord clean{};
  SetText(clean.Name, "ABC");
  std::array<uint8_t, 11> dirtyKey{}, cleanKey{};
  k.BuildNameKey(dirtyKey);
  clean.BuildNameKey(cleanKey);
  EXPECT_EQ(dirtyKey, cleanKey);
}

TEST(RecordLayout, DefaultSettingsByteForByte) {
  SettingsRecord s{};
  s.SetDefaultValues();
  Image image(SettingsRecord::kLength, 0xAA);
  s.Encode(image);

  Image expected(SettingsRecord::kLength, 0);
  PutLe(expected, 2, 101, 2);
  Put(expected, 4, "C");
  PutLe(expected, 303, 4, 2);
  Put(expected, 313, "NOTEPAD.EXE");
  Put(expected, 390, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890");
  EXPECT_EQ(image, expected);
}

TEST(RecordLayout, SettingsFieldsAndReservedBytes) {
  Image stored(SettingsRecord::kLength);
  // Neighbouring bytes differ and a value recurs only after 256 bytes, so a field dropped, shifted
  // or cleaned up by Decode or Encode changes the image.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 7 + 3);
  SettingsRecord s{};
  s.Decode(stored);
  // Reserved fields a newer build may use must survive a load and store.
  Image image(SettingsRecord::kLength);
  s.Encode(image);
  EXPECT_EQ(image, stored);

  SettingsRecord t{};
  SetText(t.AutoScanSpecs[0], "TXT");
  SetText(t.AutoScanSpecs[35], "DOC");
  SetText(t.NoScanSpecs[1], "EXE");
  t.NextFileNo = 1000;
  t.NextKeyNo = 70000;
  t.Key = 0;
  t.Encode(image);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[15])), "TXT");
  // Each entry takes 4 bytes, so entry 35 starts at 155 and the 36 entries end at 159, where
  // NoScanSpecs begins.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[15 + 4 * 35])), "DOC");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[159 + 4])), "EXE");
  EXPECT_EQ(image[305] | image[306] << 8, 1000);
  // 70000 is 011170 in hex, stored as 70 11 01, so it needs the third byte that the 16-bit check
  // above does not read.
  EXPECT_EQ(image[309] | image[310] << 8 | image[311] << 16, 70000);

  std::array<uint8_t, 2> key{};
  t.BuildIndexKey(key);
  EXPECT_EQ(key, (std::array<uint8_t, 2>{0x80, 0x00}));
}

// The 78-byte key is the 13-byte name followed by the 65-byte directory. A.TXT comes first despite
// its later directory, and "D:\" precedes "c:\" because upper case has lower byte values.
TEST(RecordLayout, FileNameKeysOrderByNameThenDirectory) {
  struct Entry {
    const char* name;
    const char* dir;
  };
  // Ascending key order.
  const Entry kAscending[] = {
      {"A.TXT", "C:\\ZZZ"},   {"README.TXT", "C:\\"}, {"README.TXT", "C:\\DOCS"},
      {"README.TXT", "D:\\"}, {"README.TXT", "c:\\"},
  };
  std::vector<std::array<uint8_t, 78>> fileInfoKeys, matchKeys;
  for (const Entry& e : kAscending) {
    FileInfoRecord f{};
    SetText(f.FileName, e.name);
    SetText(f.Directory, e.dir);
    fileInfoKeys.emplace_back();
    f.BuildNameKey(fileInfoKeys.back());
    MatchRecord m{};
    SetText(m.FileName, e.name);
    SetText(m.Directory, e.dir);
    matchKeys.emplace_back();
    m.BuildNameKey(matchKeys.back());
  }
  // Both record types must build identical keys for the same name and directory, so the order
  // check below needs to look at only one of the lists.
  EXPECT_EQ(fileInfoKeys, matchKeys);
  for (size_t i = 0; i + 1 < fileInfoKeys.size(); ++i) {
    EXPECT_LT(fileInfoKeys[i], fileInfoKeys[i + 1])
        << kAscending[i].dir << kAscending[i].name << " vs " << kAscending[i + 1].dir
        << kAscending[i + 1].name;
  }
}

// Putting the keyword number first keeps all references of one keyword together in the index,
// ordered by file. The negative file number shows that the sign bit is inverted in the second half
// too.
TEST(RecordLayout, XrefKeyIsKeywordThenFile) {
  XrefRecord x{.FileNo = -5, .KeyNo = 7};
  std::array<uint8_t, 8> key{};
  x.BuildKeyFileKey(key);
  EXPECT_EQ(key, (std::array<uint8_t, 8>{0x80, 0, 0, 7, 0x7F, 0xFF, 0xFF, 0xFB}));
}

}  // namespace
}  // namespace catalogue
