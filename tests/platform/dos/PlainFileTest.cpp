/*
 * Exercises PlainFile against real files in a per-test temporary folder. A test writes a file
 * there, opens it by name through the fixture's Open, and drains it with ReadAll, which takes a
 * block shorter than asked as the end and then reports whether a read failed. The remaining tests
 * check which kinds of entry open at all and how a refused read is told apart from an ending.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "dos/PlainFile.h"
#include "support/TempFolder.h"

namespace dos {
namespace {

class PlainFileTest : public ::testing::Test {
 protected:
  PlainFile Open(const char* name) const {
    // The folder's descriptor belongs to this local and goes away on return, so later reads must
    // work from the PlainFile alone.
    UniqueFd folder(open(tmp_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return PlainFile::OpenIn(folder.get(), name);
  }

  testsupport::TempFolder tmp_{"plainfile"};
};

// Everything read, block by block as a reader asks, and whether a read
// failed.
std::string ReadAll(PlainFile& f, size_t block, bool* failed = nullptr) {
  std::string text;
  std::vector<char> buffer(block);
  for (;;) {
    const size_t got = f.Read(buffer.data(), block);
    text.append(buffer.data(), got);
    if (got < block) break;
  }
  EXPECT_EQ(f.Read(buffer.data(), block), 0u) << "nothing more once the end was met";
  if (failed != nullptr) *failed = f.Failed();
  return text;
}

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // 7 and 26 share no factor, so all 26 letters appear before the pattern repeats: a, h, o, v, c
  // and so on. A block of 4096 bytes lost or read twice shifts the letters by 14 and breaks the
  // comparison.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

TEST_F(PlainFileTest, ReadsEveryByteWhateverTheBlockAndTheSize) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097},
                            size_t{65536}, size_t{70001}}) {
    const std::string bytes = Pattern(size);
    tmp_.Write("f.txt", bytes);
    for (const size_t block : {size_t{1}, size_t{7}, size_t{4096}, size_t{65536}}) {
      PlainFile f = Open("f.txt");
      ASSERT_TRUE(f) << size;
      EXPECT_EQ(f.SizeAtOpen(), static_cast<int64_t>(size));
      // Starts as true so that the check below passes only if ReadAll really stored a false.
      bool failed = true;
      EXPECT_EQ(ReadAll(f, block, &failed), bytes) << "size " << size << ", block " << block;
      EXPECT_FALSE(failed) << "size " << size << ", block " << block;
    }
  }
}

// The size at the open only spares the last read; a file that changes after
// the open is read as it is when read, as a stream would read it.
TEST_F(PlainFileTest, AFileThatChangesAfterTheOpenIsReadAsItIsThen) {
  struct Case {
    const char* what;
    std::function<void(const std::string& host)> change;
    std::string want;
  };
  const std::string bytes = Pattern(5000);
  const std::vector<Case> cases = {
      {"grown",
       [&](const std::string& host) {
         const int fd = open(host.c_str(), O_WRONLY | O_APPEND);
         ASSERT_EQ(write(fd, "tail", 4), 4);
         close(fd);
       },
       bytes + "tail"},
      {"cut short", [](const std::string& host) { ASSERT_EQ(truncate(host.c_str(), 100), 0); },
       bytes.substr(0, 100)},
      {"emptied", [](const std::string& host) { ASSERT_EQ(truncate(host.c_str(), 0), 0); }, ""},
      {"replaced",
       [&](const std::string& host) {
         // Removing the name first makes the write create a new file, while the open descriptor
         // still refers to the old one. That is why the old bytes are wanted here.
         unlink(host.c_str());
         tmp_.Write("f.txt", "new");
       },
       bytes},
  };
  for (const Case& c : cases) {
    for (const size_t block : {size_t{64}, size_t{65536}}) {
      // The file is written afresh for each block size because the previous pass changed it, and
      // the change must come after the open.
      const std::string host = tmp_.Write("f.txt", bytes);
      PlainFile f = Open("f.txt");
      ASSERT_TRUE(f) << c.what;
      c.change(host);
      bool failed = true;
      EXPECT_EQ(ReadAll(f, block, &failed), c.want) << c.what << ", block " << block;
      EXPECT_FALSE(failed) << c.what << ", block " << block;
    }
  }
}

TEST_F(PlainFileTest, OnlyARegularFileOpens) {
  tmp_.Write("file.txt", "x");
  tmp_.MakeFolder("folder");
  // A plain read-only open of a pipe without a writer waits for one, so this test also hangs if
  // the open blocks.
  ASSERT_EQ(mkfifo(tmp_.Host("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("file.txt", tmp_.Host("link").c_str()), 0);
  EXPECT_TRUE(Open("file.txt"));
  for (const char* name : {"folder", "pipe", "link", "missing"}) {
    EXPECT_FALSE(Open(name)) << name;
  }
}

// A read the host refuses is a failure, never taken for the end of the
// file.
TEST_F(PlainFileTest, AFailedReadIsSaid) {
  // OpenIn refuses folders, so the descriptor is handed to the constructor directly. A folder can
  // be opened for reading, but reading bytes from it fails.
  PlainFile f(UniqueFd(open(tmp_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), 10);
  ASSERT_TRUE(f);
  char buffer[16];
  EXPECT_EQ(f.Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(f.Failed());
}

}  // namespace
}  // namespace dos
