/*
 * Replays the recorded field updates as lists of texts, and builds or checks catalogues through
 * the global tables in services. The checks and the record writers work on whatever tables are
 * open at the time, so a reopening replaces the objects that later calls reach. The ASSERT lines
 * leave only the helper they stand in: the failure is recorded, but the calling test runs on
 * unless it checks for it.
 */
#include "MaintenanceFixture.h"

#include <cstring>
#include <filesystem>

#include "resources/Resources.h"
#include "services/AppState.h"
#include "store/IndexCheck.h"

namespace maintenance::testing {

// Each status update decides anew whether the texts after it count, so separate stretches with the
// same status are joined. With 101 "A", 5 "1", 101 "B", 5 "2" shown, During("A", 5) gives just
// "1".
std::vector<std::string> RecordingFields::During(const std::string& statusText, int id,
                                                 int statusId) const {
  std::vector<std::string> texts;
  bool inside = false;
  for (const auto& [field, text] : shown) {
    if (field == statusId && field != id) {
      inside = text == statusText;
      continue;
    }
    if (inside && field == id) texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> RecordingFields::All(int id) const {
  std::vector<std::string> texts;
  for (const auto& [field, text] : shown) {
    if (field == id) texts.push_back(text);
  }
  return texts;
}

void MaintenanceFixture::SetUp() {
  ScanFixture::SetUp();
  resources::RegisterResources();
}

void MaintenanceFixture::ExpectSound(const std::string& when) {
  for (store::Table* table : {static_cast<store::Table*>(services::TheFileInfoTable.get()),
                              static_cast<store::Table*>(services::TheXrefTable.get()),
                              static_cast<store::Table*>(services::TheKeywordTable.get())}) {
    ASSERT_NE(table, nullptr) << when;
    const int16_t index = table->CurrentIndex();
    for (const store::IndexVerdict& v : store::CheckIndexes(*table)) {
      EXPECT_TRUE(v.ok) << when << ": " << table->IndexFileTitle() << " " << v.name << ": "
                        << v.detail;
    }
    (void)table->SelectIndexNo(index);
  }
}

void MaintenanceFixture::ExpectSoundOnDisk(const std::string& when) {
  services::DestroyTables();
  services::OpenTables();
  services::TheControlTable->Key = 0;
  ASSERT_EQ(services::TheControlTable->Find(), store::kOk);
  // The flags belong to the table objects just constructed, so they are read after the reopening.
  EXPECT_FALSE(services::TheFileInfoTable->RebuiltAtConstruction()) << when;
  EXPECT_FALSE(services::TheXrefTable->RebuiltAtConstruction()) << when;
  EXPECT_FALSE(services::TheKeywordTable->RebuiltAtConstruction()) << when;
  ExpectSound(when + ", opened again");
}

void MaintenanceFixture::StartAfresh() {
  services::DestroyTables();
  // The names are relative, so the current folder must be the catalogue's. The control table's
  // files are not in the list, which lets the settings be found again below.
  for (const char* f :
       {"FILEINFO.DTA", "FILEINFO.DTX", "KEYWORD.DTA", "KEYWORD.DTX", "XREF.DTA", "XREF.DTX"}) {
    std::filesystem::remove(f);
  }
  services::OpenTables();
  services::TheControlTable->Key = 0;
  ASSERT_EQ(services::TheControlTable->Find(), store::kOk);
}

std::vector<std::string> MaintenanceFixture::FileNames() {
  std::vector<std::string> names;
  for (const auto& row : Files()) names.push_back(row.FileName);
  return names;
}

void MaintenanceFixture::AddFileRecord(const char* name, const char* directory, int32_t fileNo) {
  catalogue::FileInfoTable& t = *services::TheFileInfoTable;
  t.Clear();
  // Copies at most size - 1 characters: a longer name is cut, and the last byte stays as Clear
  // left it.
  std::strncpy(t.FileName, name, sizeof t.FileName - 1);
  std::strncpy(t.Directory, directory, sizeof t.Directory - 1);
  t.FileNo = fileNo;
  ASSERT_EQ(t.Add(), store::kOk) << name;
}

void MaintenanceFixture::AddKeyword(const char* name, int32_t keyNo) {
  catalogue::KeywordTable& t = *services::TheKeywordTable;
  t.Clear();
  std::strncpy(t.Name, name, sizeof t.Name - 1);
  t.KeyNo = keyNo;
  ASSERT_EQ(t.Add(), store::kOk) << name;
}

void MaintenanceFixture::AddXref(int32_t keyNo, int32_t fileNo) {
  catalogue::XrefTable& t = *services::TheXrefTable;
  t.Clear();
  t.KeyNo = keyNo;
  t.FileNo = fileNo;
  ASSERT_EQ(t.Add(), store::kOk) << keyNo << "/" << fileNo;
}

}  // namespace maintenance::testing
