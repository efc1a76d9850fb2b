// A scan with the large cache, the memo and write batches, killed with
// SIGKILL at random points: at the next start every index agrees with its
// data file, every file whose scan had finished before the kill is there
// with all its keywords, and a scan after the last kill leaves the same
// (keyword, file) pairs as a scan that was never stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ScanFixture.h"
#include "catalogue/EnsureSettings.h"
#include "logging/DiskScan.h"
#include "services/AppState.h"
#include "store/IndexCheck.h"

namespace logging::testing {
namespace {

constexpr int kFiles = 160;

std::string Text(int i) {
  std::mt19937 rng(static_cast<uint32_t>(i) * 2654435761u);
  std::string text;
  const int words = 200 + static_cast<int>(rng() % 600);
  for (int k = 0; k < words; ++k) {
    text += "word" + std::to_string(rng() % (k % 3 == 0 ? 5000 : 60));
    text += k % 11 == 0 ? "\n" : " ";
  }
  return text;
}

// The keywords the scan makes of a file: runs of letters, digits and
// underscores, upper-cased, at least four long, cut to ten.
std::set<std::string> KeywordsIn(const std::string& text) {
  std::set<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    const auto member = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    if (!member(text[i])) {
      ++i;
      continue;
    }
    std::string w;
    while (i < text.size() && member(text[i])) w += static_cast<char>(std::toupper(text[i++]));
    if (w.size() >= 4) words.insert(w.substr(0, 10));
  }
  return words;
}

// Writes to a pipe the path of each file the scan starts: once the next one
// is reported, the one before it is finished.
class PipeView : public ScanView {
 public:
  explicit PipeView(int fd) : fd_(fd) {}
  void ShowField(int id, const char* text) override {
    if (id == kFieldPath) path_ = text;
    if (id != kFieldFilesChecked) return;
    const std::string line = path_ + "\n";
    if (::write(fd_, line.data(), line.size()) < 0) _exit(3);
  }
  void ShowCompleted() override {}

 private:
  int fd_;
  std::string path_;
};

class ScanCrashTest : public ScanFixture {
 protected:
  void SetUp() override {
    ScanFixture::SetUp();
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "D" + std::to_string(i % 4) + "/F" + std::to_string(i) + ".TXT";
      Write(name, Text(i));
      texts_["F" + std::to_string(i) + ".TXT"] = Text(i);
    }
    Configure("C", {"TXT"}, {});
    services::DestroyTables();
  }

  void Start() {
    services::OpenTables();
    catalogue::EnsureSettings(*services::TheControlTable);
    services::RaiseLaggingCounters();
  }

  // Scans in a child process and kills it once it has started `files`
  // files and a random moment more has passed. Returns the names of the
  // files it had certainly finished.
  std::vector<std::string> ScanAndKill(int files, int extraMicros) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      Start();
      PipeView view(fds[1]);
      ScanWalk walk;
      ScanDrives(walk, view);
      services::DestroyTables();
      _exit(0);
    }
    ::close(fds[1]);
    std::vector<std::string> started;
    std::string line;
    char c;
    while (static_cast<int>(started.size()) < files && ::read(fds[0], &c, 1) == 1) {
      if (c != '\n') {
        line += c;
        continue;
      }
      started.push_back(line.substr(line.find_last_of('\\') + 1));
      line.clear();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    if (!started.empty()) started.pop_back();  // maybe still in hand
    return started;
  }

  // (keyword, file name) of every XREF whose file is in FILEINFO.
  std::set<std::pair<std::string, std::string>> Pairs() {
    std::map<int32_t, std::string> names;
    for (const FileRow& row : Files()) names[row.FileNo] = row.FileName;
    std::map<int32_t, std::string> words;
    for (const auto& [name, number] : Keywords()) words[number] = name;
    std::set<std::pair<std::string, std::string>> pairs;
    for (const auto& [keyNo, fileNo] : Xrefs()) {
      if (names.count(fileNo)) pairs.insert({words[keyNo], names[fileNo]});
    }
    return pairs;
  }

  void ExpectIndexesAgree() {
    store::Table* tables[] = {services::TheFileInfoTable.get(), services::TheKeywordTable.get(),
                              services::TheXrefTable.get()};
    for (store::Table* t : tables) {
      for (const store::IndexVerdict& v : store::CheckIndexes(*t)) {
        EXPECT_TRUE(v.ok) << t->FileName() << " / " << v.name << ": " << v.detail;
      }
    }
  }

  std::map<std::string, std::string> texts_;
};

TEST_F(ScanCrashTest, KilledScansLoseNothingFinishedAndIndexesAgreeAtTheNextStart) {
  std::random_device device;
  const uint32_t seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  for (int round = 0; round < 4; ++round) {
    const int at = 1 + static_cast<int>(rng() % (kFiles - 1));
    const std::vector<std::string> finished = ScanAndKill(at, static_cast<int>(rng() % 3000));
    Start();
    ExpectIndexesAgree();
    const auto pairs = Pairs();
    std::map<std::string, FileRow> rows;
    for (const FileRow& row : Files()) rows[row.FileName] = row;
    for (const std::string& name : finished) {
      ASSERT_TRUE(rows.count(name)) << "round " << round << ": " << name << " is missing";
      EXPECT_NE(rows[name].Date, 0) << name << " was not stamped";
      for (const std::string& word : KeywordsIn(texts_[name])) {
        EXPECT_TRUE(pairs.count({word, name}))
            << "round " << round << ": " << word << " of " << name << " is missing";
      }
    }
    services::DestroyTables();
  }

  Start();
  Scan();
  const auto afterCrashes = Pairs();
  ExpectIndexesAgree();
  services::DestroyTables();

  std::set<std::pair<std::string, std::string>> expected;
  for (const auto& [name, text] : texts_) {
    for (const std::string& word : KeywordsIn(text)) expected.insert({word, name});
  }
  EXPECT_EQ(afterCrashes.size(), expected.size());
  EXPECT_TRUE(afterCrashes == expected);
  Start();
}

}  // namespace
}  // namespace logging::testing
