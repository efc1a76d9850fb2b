// A gathered write puts its pieces in the file one after the other, as one
// WriteAt of their bytes put together would, whether the host writes them
// from where they lie or a seam gets them copied together; and a write the
// disk stops part way is short by what did not go, with the reason kept.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/FileApi.h"
#include "support/TempFolder.h"

namespace dos {
namespace {

// A seam that only passes calls on: gathered writes reach it as WriteAt
// of the pieces' bytes, and that as Seek + Write.
class PassingFiles : public FileApiWrapper {
 public:
  PassingFiles() : FileApiWrapper(HostFiles()) {}
};

constexpr size_t kFileBytes = 8192;

class GatheredWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = tmp_.Host("RUNS.DTX");
    tmp_.Write("RUNS.DTX", Original());
  }
  void TearDown() override { SetFiles(nullptr); }

  static std::string Original() {
    std::string bytes(kFileBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
  }
  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  testsupport::TempFolder tmp_{"ferrow-gathered"};
  std::string path_;
};

// The pieces of a case: count pieces of length bytes each (every third
// one empty when gaps), each filled with its own byte.
struct Pieces {
  Pieces(size_t count, uint32_t length, bool gaps) {
    for (size_t k = 0; k < count; ++k) {
      const uint32_t n = gaps && k % 3 == 1 ? 0 : length;
      storage.emplace_back(n, static_cast<char>('A' + k % 50));
    }
    for (const std::string& s : storage) {
      pieces.push_back({s.data(), static_cast<uint32_t>(s.size())});
      joined += s;
    }
  }
  std::vector<std::string> storage;
  std::vector<WritePiece> pieces;
  std::string joined;
};

TEST_F(GatheredWriteTest, WritesThePiecesOneAfterTheOther) {
  PassingFiles passing;
  const struct Case {
    const char* name;
    size_t count;
    uint32_t length;
    bool gaps;
    int32_t offset;
  } cases[] = {
      {"no pieces", 0, 0, false, 100},
      {"one piece", 1, 700, false, 1024},
      {"a few, some empty", 7, 100, true, 3},
      {"more pieces than one host call takes", 2500, 3, false, 10},
      {"running past the end of the file", 5, 1000, false, 6000},
      {"starting past the end of the file", 2, 10, false, 9000},
  };
  for (FileApi* seam : {static_cast<FileApi*>(nullptr), static_cast<FileApi*>(&passing)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (seam ? ", through a seam" : ", by the host"));
      tmp_.Write("RUNS.DTX", Original());
      SetFiles(seam);
      const FileHandle h = Files().Open(path_, Share::kDenyReadWrite);
      ASSERT_NE(h, kNoHandle);
      const Pieces p(c.count, c.length, c.gaps);
      EXPECT_EQ(Files().WriteGatheredAt(h, p.pieces, c.offset),
                static_cast<int32_t>(p.joined.size()));
      Files().Close(h);
      SetFiles(nullptr);
      std::string want = Original();
      if (!p.joined.empty()) {
        const auto at = static_cast<size_t>(c.offset);
        if (want.size() < at + p.joined.size()) want.resize(at + p.joined.size(), '\0');
        want.replace(at, p.joined.size(), p.joined);
      }
      EXPECT_TRUE(FileBytes() == want);
    }
  }
}

// The file size limit stops writes at a place as a full disk would: what
// lies before it is written, the count says how much, and the host's error
// number says why; a write that starts there writes nothing.
TEST_F(GatheredWriteTest, AWriteTheDiskStopsIsShortAndSaysWhy) {
  constexpr rlim_t kLimit = 6000;
  struct SizeLimit {
    SizeLimit() {
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit lower = old;
      lower.rlim_cur = kLimit;
      ok = setrlimit(RLIMIT_FSIZE, &lower) == 0;
      signal(SIGXFSZ, SIG_IGN);
    }
    ~SizeLimit() {
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, SIG_DFL);
    }
    rlimit old{};
    bool ok = false;
  };
  PassingFiles passing;
  const struct Case {
    const char* name;
    int32_t offset;
    uint32_t length;  // of each of 4 pieces
    int32_t written;
  } cases[] = {
      {"ending before the limit", 1000, 1000, 4000},
      {"ending at the limit", 2000, 1000, 4000},
      {"stopped inside a piece", 3500, 1000, 2500},
      {"stopped between two pieces", 4000, 1000, 2000},
      {"starting at the limit", 6000, 10, -1},
  };
  for (FileApi* seam : {static_cast<FileApi*>(nullptr), static_cast<FileApi*>(&passing)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (seam ? ", through a seam" : ", by the host"));
      tmp_.Write("RUNS.DTX", Original());
      const Pieces p(4, c.length, false);
      {
        const SizeLimit limit;
        ASSERT_TRUE(limit.ok);
        SetFiles(seam);
        const FileHandle h = Files().Open(path_, Share::kDenyReadWrite);
        ASSERT_NE(h, kNoHandle);
        EXPECT_EQ(Files().WriteGatheredAt(h, p.pieces, c.offset), c.written);
        const int32_t full = static_cast<int32_t>(p.joined.size());
        if (c.written != full) {
          EXPECT_EQ(Files().LastSystemError(), EFBIG);
        }
        Files().Close(h);
        SetFiles(nullptr);
      }
      std::string want = Original();
      if (c.written > 0) {
        want.replace(static_cast<size_t>(c.offset), static_cast<size_t>(c.written),
                     p.joined.substr(0, static_cast<size_t>(c.written)));
      }
      EXPECT_TRUE(FileBytes() == want);
    }
  }
}

}  // namespace
}  // namespace dos
