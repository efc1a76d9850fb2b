// The settings record: every setting of the program and the two counters
// that hand out file and keyword numbers, kept as the one record of CONTROL.
//
// ControlTable carries these fields as its record buffer, which stays the
// live copy of the settings for the whole run. Slot content of "CONTROL.DTA"
// (1542 bytes, integers little-endian, texts NUL-terminated):
//
//   offset  size  field          default
//        0     2  Key            0 (always; the index is built from it)
//        2     2  Tag            101 (written with the defaults, never read)
//        4    11  Drives         "C" (drive letters to log, up to 10)
//       15   144  AutoScanSpecs  36 extensions of 4 bytes; empty
//      159   144  NoScanSpecs    36 extensions of 4 bytes; empty
//      303     2  MinKeyLength   4
//      305     4  NextFileNo     0
//      309     4  NextKeyNo      0
//      313    65  Launcher       "NOTEPAD.EXE"
//      378     4  Reserved1      0
//      382     4  Reserved2      0
//      386     4  Reserved3      0
//      390   128  KeywordChars   "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890"
//      518  1024  ReservedTail   zero bytes
//
// Extension lists fill from the front; the first empty entry ends a list.
// Reserved fields are carried through every load and store unchanged.
// Key: index 0 "Key" (2 bytes) is Key with its sign bit inverted, high byte
// first (Key 0 gives 80 00).
#pragma once

#include <cstdint>
#include <span>

namespace catalogue {

struct SettingsRecord {
  static constexpr int16_t kLength = 1542;
  static constexpr int kSpecCount = 36;
  static constexpr int kKeyLength = 2;
  static constexpr int16_t kDefaultTag = 101;
  static constexpr int16_t kDefaultMinKeyLength = 4;
  static constexpr const char* kDefaultDrives = "C";
  static constexpr const char* kDefaultLauncher = "NOTEPAD.EXE";
  static constexpr const char* kDefaultKeywordChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890";

  int16_t Key;
  int16_t Tag;
  char Drives[11];
  char AutoScanSpecs[kSpecCount][4];
  char NoScanSpecs[kSpecCount][4];
  int16_t MinKeyLength;
  int32_t NextFileNo;
  int32_t NextKeyNo;
  char Launcher[65];
  int32_t Reserved1;
  int32_t Reserved2;
  int32_t Reserved3;
  char KeywordChars[128];
  uint8_t ReservedTail[1024];

  void Encode(std::span<uint8_t> image) const;
  void Decode(std::span<const uint8_t> image);

  void BuildIndexKey(std::span<uint8_t, kKeyLength> key) const;

  // Sets the fields that differ from zero in a fresh settings record.
  // REQUIRES: every field already zero (the table's Clear).
  void SetDefaultValues();
};

}  // namespace catalogue
