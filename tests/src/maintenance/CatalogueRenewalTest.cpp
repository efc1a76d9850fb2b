// Rebuild Indexes and Delete All Data without their dialogs: the files left
// behind. A rebuilt index file equals one rebuilt from the data file alone,
// the others stay byte for byte, data files are never touched; Delete All
// Data leaves three empty tables and the numbering goes on.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MaintenanceFixture.h"
#include "maintenance/CatalogueRenewal.h"
#include "services/AppState.h"

namespace maintenance::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalogueFiles[] = {"FILEINFO.DTA", "FILEINFO.DTX", "XREF.DTA",
                                           "XREF.DTX",     "KEYWORD.DTA",  "KEYWORD.DTX"};

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CatalogueRenewalTest : public MaintenanceFixture {
 protected:
  // A catalogue with a few hundred records per table, closed.
  void LogATree() {
    for (int i = 0; i < 150; ++i) {
      Write("D" + std::to_string(i % 4) + "/F" + std::to_string(i) + ".TXT",
            "word" + std::to_string(i) + " shared text" + std::to_string(i % 9) + "\n");
    }
    Configure("C", {"TXT"}, {});
    Scan();
  }
  std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const char* f : kCatalogueFiles) files[f] = Bytes(folder / f);
    return files;
  }
  // The index files a rebuild from the data files alone writes, made in a
  // folder of their own.
  std::map<std::string, std::string> RebuiltFromDataFiles() {
    const fs::path copy = root_ / "rebuilt";
    fs::create_directories(copy);
    for (const char* f : {"CONTROL.DTA", "FILEINFO.DTA", "XREF.DTA", "KEYWORD.DTA", "MATCH.DTA"}) {
      fs::copy_file(catalogue_ / f, copy / f, fs::copy_options::overwrite_existing);
    }
    fs::current_path(copy);
    services::OpenTables();
    services::DestroyTables();
    fs::current_path(catalogue_);
    return Snapshot(copy);
  }
};

TEST_F(CatalogueRenewalTest, RebuildWritesTheChosenIndexFilesAnewAndLeavesTheOthers) {
  LogATree();
  services::DestroyTables();
  const auto before = Snapshot(catalogue_);
  const auto rebuilt = RebuiltFromDataFiles();
  for (int mask = 0; mask < 8; ++mask) {
    RebuildChoice choice;
    choice.FileInfo = mask & 1;
    choice.Xref = mask & 2;
    choice.Keyword = mask & 4;
    SCOPED_TRACE(::testing::Message() << "FILEINFO " << choice.FileInfo << " XREF " << choice.Xref
                                      << " KEYWORD " << choice.Keyword);
    for (const auto& [name, bytes] : before)
      std::ofstream(catalogue_ / name, std::ios::binary) << bytes;
    services::OpenTables();
    ASSERT_EQ(RebuildIndexFiles(choice), store::kOk);
    EXPECT_EQ(services::TheFileInfoTable->RebuiltAtConstruction(), choice.FileInfo);
    EXPECT_EQ(services::TheXrefTable->RebuiltAtConstruction(), choice.Xref);
    EXPECT_EQ(services::TheKeywordTable->RebuiltAtConstruction(), choice.Keyword);
    ExpectSound("after the rebuild");
    services::DestroyTables();
    const auto after = Snapshot(catalogue_);
    const bool chosen[] = {choice.FileInfo, choice.Xref, choice.Keyword};
    const char* indexFiles[] = {"FILEINFO.DTX", "XREF.DTX", "KEYWORD.DTX"};
    for (int t = 0; t < 3; ++t) {
      const std::string& expected =
          chosen[t] ? rebuilt.at(indexFiles[t]) : before.at(indexFiles[t]);
      EXPECT_TRUE(after.at(indexFiles[t]) == expected) << indexFiles[t];
    }
    for (const char* data : {"FILEINFO.DTA", "XREF.DTA", "KEYWORD.DTA"}) {
      EXPECT_TRUE(after.at(data) == before.at(data)) << data;
    }
  }
  services::OpenTables();
}

TEST_F(CatalogueRenewalTest, DeleteAllEmptiesTheTablesAndNumberingGoesOn) {
  LogATree();
  const int32_t nextFile = services::TheControlTable->NextFileNo;
  const int32_t nextKey = services::TheControlTable->NextKeyNo;
  ASSERT_GT(nextFile, 0);
  const auto controlBefore = Bytes(catalogue_ / "CONTROL.DTA");
  ASSERT_EQ(DeleteAllCatalogueData(), store::kOk);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Keywords().empty());
  EXPECT_TRUE(Xrefs().empty());
  for (const char* f : {"FILEINFO.DTA", "XREF.DTA", "KEYWORD.DTA"}) {
    EXPECT_EQ(fs::file_size(catalogue_ / f), 6u) << f << " is a new, empty data file";
  }
  EXPECT_TRUE(Bytes(catalogue_ / "CONTROL.DTA") == controlBefore);

  // A new scan numbers on from where the settings stood.
  fs::remove_all(drive_);
  Write("NEW.TXT", "fresh words\n");
  Scan();
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Files()[0].FileNo, nextFile);
  EXPECT_EQ(Keywords().at("FRESH"), nextKey);
}

TEST_F(CatalogueRenewalTest, DeleteAllWithTheFilesAlreadyGoneMakesEmptyTables) {
  LogATree();
  services::DestroyTables();
  for (const char* f : kCatalogueFiles) fs::remove(catalogue_ / f);
  services::OpenTables();
  for (const char* f : kCatalogueFiles) fs::remove(catalogue_ / f);  // gone behind the tables' back
  ASSERT_EQ(DeleteAllCatalogueData(), store::kOk);
  for (const char* f : kCatalogueFiles) EXPECT_TRUE(fs::exists(catalogue_ / f)) << f;
  EXPECT_TRUE(Files().empty());
  ExpectSoundOnDisk("after deleting all data");
}

}  // namespace
}  // namespace maintenance::testing
