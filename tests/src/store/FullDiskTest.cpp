// What the store does when the disk really is full or a catalogue file is
// not a file: a small tmpfs (where the test may mount one) and FIFOs.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "StoreTestSupport.h"
#include "store/IndexCheck.h"

namespace store_test {
namespace {

using store::kIoError;
using store::kOk;

using FullDiskTest = StoreTest;

TEST_F(FullDiskTest, AFifoInPlaceOfADataOrIndexFileIsRefusedAtOnce) {
  for (const char* name : {FileLikeTable::kData, FileLikeTable::kIndex}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(FileLikeTable::kData);
    std::filesystem::remove(FileLikeTable::kIndex);
    ASSERT_EQ(mkfifo(name, 0600), 0);
    reporter_.messages.clear();
    FileLikeTable t;  // would block for ever in open or read on a FIFO
    EXPECT_FALSE(t.Usable());
    ASSERT_EQ(reporter_.messages.size(), 1u);
    EXPECT_EQ(reporter_.messages[0],
              std::string("Cannot open ") + name + ": it is not a regular file.");
    t.Set("A.TXT", "C:\\", 1);
    EXPECT_EQ(t.Add(), store::kNotOpen);
  }
}

// A real full disk: a tmpfs of 256 KB mounted over a folder of the test's
// own. Adds go on until the disk refuses one; that one is reported and
// answered with kIoError, none before it was refused, and once room is made
// the table opens with every added record and indexes that agree.
TEST_F(FullDiskTest, ATmpfsThatFillsUpRefusesTheAddAndLosesNothingAddedBefore) {
  const std::string mount = dir_ + "/small";
  std::filesystem::create_directory(mount);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{mount};
  std::filesystem::current_path(mount);

  std::map<int, std::string> added;
  store::Status last = kOk;
  int i = 0;
  {
    FileLikeTable t;
    ASSERT_TRUE(t.Usable());
    for (; i < 100000 && last == kOk; ++i) {
      const std::string name = "F" + std::to_string(i) + ".TXT";
      t.Set(name, "C:\\SOME\\FOLDER\\THAT\\TAKES\\ROOM", i);
      last = t.Add();
      if (last == kOk) added[i] = name;
    }
    EXPECT_EQ(last, kIoError) << "the disk never filled after " << i << " records";
    ASSERT_FALSE(reporter_.messages.empty());
    EXPECT_NE(reporter_.messages[0].find("No space left on device"), std::string::npos)
        << reporter_.messages[0];
    EXPECT_NE(reporter_.messages[0].find("FILES."), std::string::npos) << reporter_.messages[0];
  }
  // Make room, as the user would, and start again.
  ASSERT_EQ(::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT, "size=2m"), 0)
      << std::strerror(errno);
  reporter_.messages.clear();
  {
    FileLikeTable t;
    ASSERT_TRUE(t.Usable());
    EXPECT_TRUE(reporter_.messages.empty()) << reporter_.messages.front();
    for (const store::IndexVerdict& v : store::CheckIndexes(t)) {
      EXPECT_TRUE(v.ok) << v.name << ": " << v.detail;
      EXPECT_GE(v.records, static_cast<int32_t>(added.size()));
    }
    for (const auto& [n, name] : added) {
      t.Set(name, "C:\\SOME\\FOLDER\\THAT\\TAKES\\ROOM", n);
      ASSERT_EQ(t.Find(), kOk) << name << " was answered as added";
    }
  }
  std::filesystem::current_path(dir_);
}

}  // namespace
}  // namespace store_test
