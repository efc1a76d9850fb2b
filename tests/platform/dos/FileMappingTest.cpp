/*
 * Checks that a FileMapping shows a file's bytes, or is empty when it cannot serve the request.
 * The fixture writes a patterned file and opens it through Files(); the tests map that handle, in
 * one case with another FileApi installed by SetFiles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos/FileApi.h"
#include "dos/FileMapping.h"
#include "support/TempFolder.h"

namespace dos {
namespace {

// A seam that only passes calls on, as the tests' watching seams do.
class PassingFiles : public FileApiWrapper {
 public:
  PassingFiles() : FileApiWrapper(HostFiles()) {}
};

class FileMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = tmp_.Host("NODES.DTX");
    std::string bytes(8192, '\0');
    // The pattern repeats only every 256 bytes, so a view starting a few bytes off would not
    // match.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    tmp_.Write("NODES.DTX", bytes);
    h_ = Files().Open(path_, Share::kDenyReadWrite);
    ASSERT_NE(h_, kNoHandle);
  }
  void TearDown() override {
    // Goes first so that Close reaches the host's files; a seam local to a test is already
    // destroyed by now.
    SetFiles(nullptr);
    Files().Close(h_);
  }
  testsupport::TempFolder tmp_{"ferrow-mapping"};
  std::string path_;
  FileHandle h_ = kNoHandle;
};

TEST_F(FileMappingTest, MapsWhatTheFileHoldsOrNothing) {
  PassingFiles passing;
  const struct Case {
    const char* name;
    size_t length;
    FileApi* seam;  // nullptr: the host's
    bool mapped;
  } cases[] = {
      {"the whole file", 8192, nullptr, true},
      {"its first part", 5000, nullptr, true},
      {"nothing asked for", 0, nullptr, false},
      {"more than the file holds", 8193, nullptr, false},
      {"under a seam that watches reads", 8192, &passing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFiles(c.seam);
    const FileMapping map(h_, c.length);
    // The seam is needed only while the mapping is constructed. It is taken out before the
    // ASSERTs, which can leave the test early.
    SetFiles(nullptr);
    if (!c.mapped) {
      EXPECT_EQ(map.data(), nullptr);
      EXPECT_EQ(map.size(), 0u);
      continue;
    }
    ASSERT_NE(map.data(), nullptr);
    // For the 5000-byte case the size must be exactly 5000, not rounded up to whole pages.
    ASSERT_EQ(map.size(), c.length);
    for (size_t i = 0; i < c.length; ++i) {
      ASSERT_EQ(map.data()[i], static_cast<uint8_t>(i * 7)) << i;
    }
  }
}

TEST_F(FileMappingTest, AWriteThroughTheFileShowsAtOnce) {
  FileMapping map(h_, 8192);
  ASSERT_NE(map.data(), nullptr);
  const char text[] = "written after";
  // sizeof counts the closing zero, so 14 bytes go to offsets 3000 to 3013.
  ASSERT_EQ(Files().WriteAt(h_, text, sizeof text, 3000), static_cast<int32_t>(sizeof text));
  EXPECT_EQ(std::memcmp(map.data() + 3000, text, sizeof text), 0);
  // Handed over by a move, the view stays the same.
  FileMapping moved(std::move(map));
  EXPECT_EQ(map.data(), nullptr);
  EXPECT_EQ(std::memcmp(moved.data() + 3000, text, sizeof text), 0);
}

}  // namespace
}  // namespace dos
