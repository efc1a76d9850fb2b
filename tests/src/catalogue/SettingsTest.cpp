// The settings record in CONTROL: created with its defaults on first start,
// kept as saved afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CatalogueFolder.h"
#include "catalogue/ControlTable.h"
#include "catalogue/EnsureSettings.h"
#include "catalogue/TextField.h"

namespace catalogue {
namespace {

using SettingsTest = CatalogueFolder;

// The expected bytes come from the record's own encoder, so a match shows that the file holds what
// Encode makes of the defaults. Whether the defaults are right is left to the field checks in the
// first test.
std::vector<uint8_t> DefaultImage() {
  SettingsRecord r{};
  r.SetDefaultValues();
  std::vector<uint8_t> image(SettingsRecord::kLength);
  r.Encode(image);
  return image;
}

TEST_F(SettingsTest, FirstStartAddsTheDefaultRecord) {
  {
    // The table lives in a block of its own because the index file is written only when it ends;
    // the files are read after that.
    ControlTable control;
    ASSERT_TRUE(control.Usable());
    EnsureSettings(control);
    EXPECT_EQ(control.CurrentRecord(), 0);
    EXPECT_EQ(control.Tag, 101);
    EXPECT_EQ(TextOf(control.Drives), "C");
    EXPECT_EQ(control.MinKeyLength, 4);
    EXPECT_EQ(TextOf(control.Launcher), "NOTEPAD.EXE");
    EXPECT_EQ(TextOf(control.KeywordChars), "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890");
    EXPECT_EQ(TextOf(control.AutoScanSpecs[0]), "");
    EXPECT_EQ(control.NextFileNo, 0);
  }
  const std::vector<uint8_t> data = FileBytes(ControlTable::kDataFileName);
  // A header of 1024 bytes and one slot of 1544: two bytes of slot state, then the record's 1542,
  // which begin at 1026.
  ASSERT_EQ(data.size(), 1024u + 1544u);
  EXPECT_EQ(data[0] | data[1] << 8, 1544);
  EXPECT_EQ(data[1024] | data[1025] << 8, 0) << "slot 0 is live";
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 1026, data.end()), DefaultImage());

  // The index file written at the end holds one leaf with the key 80 00 of
  // record 0.
  const std::vector<uint8_t> index = FileBytes(ControlTable::kIndexFileName);
  ASSERT_GE(index.size(), 2048u);
  // The root's number is 32 bits, low byte first, at offset 6. Nodes of 1024 bytes follow the
  // header, so root 0 gives node = 1026 and its first entry starts at 1038.
  const int32_t root = index[6] | index[7] << 8 | index[8] << 16 | index[9] << 24;
  const size_t node = 1024 + 1024 * static_cast<size_t>(root) + 2;
  ASSERT_LE(node + 18, index.size());
  EXPECT_EQ(index[node + 8] | index[node + 9] << 8, 1) << "entry count";
  EXPECT_EQ(index[node + 10] | index[node + 11] << 8, 0xFFFF) << "a leaf";
  EXPECT_EQ(std::vector<uint8_t>(index.begin() + node + 12, index.begin() + node + 18),
            (std::vector<uint8_t>{0, 0, 0, 0, 0x80, 0x00}));
}

TEST_F(SettingsTest, LaterStartsLoadTheSavedRecord) {
  {
    ControlTable control;
    EnsureSettings(control);
    SetText(control.Drives, "CD");
    SetText(control.AutoScanSpecs[0], "TXT");
    // NextFileNo is 0 in a new record, so 41 after a reopen can only come from the file.
    control.NextFileNo = 41;
    control.NextKeyNo = 1000;
    control.Reserved2 = 77;  // carried even though nothing reads it
    ASSERT_EQ(control.Update(), store::kOk);
  }
  // The second pass shows that the first one, with its rebuilt index, left the record as it was.
  for (int start = 0; start < 2; ++start) {
    // Every start deletes the settings index and rebuilds it.
    std::remove(ControlTable::kIndexFileName);
    ControlTable control;
    EnsureSettings(control);
    EXPECT_EQ(control.CurrentRecord(), 0);
    EXPECT_EQ(TextOf(control.Drives), "CD");
    EXPECT_EQ(TextOf(control.AutoScanSpecs[0]), "TXT");
    EXPECT_EQ(control.NextFileNo, 41);
    EXPECT_EQ(control.NextKeyNo, 1000);
    EXPECT_EQ(control.Reserved2, 77);
    EXPECT_EQ(control.MinKeyLength, 4);
  }
  // A second record would make the file 1024 + 2 * 1544 = 4112 bytes.
  EXPECT_EQ(FileBytes(ControlTable::kDataFileName).size(), 1024u + 1544u) << "no second record";
}

TEST_F(SettingsTest, CancelledEditIsRestoredFromTheFile) {
  ControlTable control;
  EnsureSettings(control);
  control.MinKeyLength = 9;
  SetText(control.Launcher, "EDIT.COM");
  // Find looks the record up by Key and overwrites the edited fields. Update was not called, so
  // the file still has 4 and NOTEPAD.EXE.
  control.Key = 0;
  ASSERT_EQ(control.Find(), store::kOk);
  EXPECT_EQ(control.MinKeyLength, 4);
  EXPECT_EQ(TextOf(control.Launcher), "NOTEPAD.EXE");
}

}  // namespace
}  // namespace catalogue
