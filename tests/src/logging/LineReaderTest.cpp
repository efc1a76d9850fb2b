#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "logging/LineReader.h"
#include "support/TempFolder.h"

namespace logging {
namespace {

// Feeds bytes through a real FILE and collects the lines as read (for
// bytes without NUL; the NUL case has its own test).
std::vector<std::string> Lines(const std::string& bytes, size_t size = kLineReadSize) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  LineReader reader(f);
  std::vector<std::string> lines;
  char buffer[kLineBufferSize + 8];
  while (char* line = reader.ReadLine(buffer, size)) {
    std::string text(line);
    lines.push_back(text);
  }
  std::fclose(f);
  return lines;
}

TEST(LineReaderTest, NewlinesEndLinesAndAreKept) {
  EXPECT_EQ(Lines("one\ntwo\n"), (std::vector<std::string>{"one\n", "two\n"}));
}

TEST(LineReaderTest, LastLineWithoutNewline) {
  EXPECT_EQ(Lines("one\ntail"), (std::vector<std::string>{"one\n", "tail"}));
}

TEST(LineReaderTest, EmptyFileGivesNoLine) {
  EXPECT_TRUE(Lines("").empty());
}

TEST(LineReaderTest, LongLineIsCutAt198Bytes) {
  std::string line(250, 'A');
  auto lines = Lines(line + "\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 198u);
  EXPECT_EQ(lines[1], std::string(52, 'A') + "\n");
}

TEST(LineReaderTest, NulEndsALineAndHighBytesAreData) {
  std::FILE* f = std::tmpfile();
  const char bytes[] = {'A', 'B', '\0', 'C', '\xff', 'D'};
  std::fwrite(bytes, 1, sizeof bytes, f);
  std::rewind(f);
  LineReader reader(f);
  char buffer[kLineBufferSize];
  ASSERT_NE(reader.ReadLine(buffer, kLineReadSize), nullptr);
  EXPECT_EQ(std::string(buffer, 3), std::string("AB\0", 3));
  ASSERT_NE(reader.ReadLine(buffer, kLineReadSize), nullptr);
  EXPECT_EQ(std::string(buffer),
            "C\xff"
            "D");
  EXPECT_EQ(reader.ReadLine(buffer, kLineReadSize), nullptr);
  std::fclose(f);
}

TEST(LineReaderTest, LinesAcrossTheReadAheadBoundary) {
  // 70,000 bytes of 7-byte lines cross the 64 KiB read-ahead more than once.
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += "ABCDEF\n";
  auto lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 10000u);
  for (const std::string& l : lines) ASSERT_EQ(l, "ABCDEF\n");
}

// Every line of a file read through its descriptor as through a stream,
// whatever falls on the read-ahead's edge; a read the host refuses ends the
// lines as a failure, not as the end of the file.
TEST(LineReaderTest, APlainFileGivesTheLinesAStreamGives) {
  testsupport::TempFolder tmp("linereader");
  std::string crossing;
  for (int i = 0; i < 10000; ++i) crossing += "ABCDEF\n";
  const std::string cases[] = {
      "",
      "one\ntwo\n",
      "one\ntail",
      std::string(250, 'A') + "\n",
      std::string("AB\0C\xff"
                  "D",
                  6),
      crossing,
      std::string(65536, 'x'),
      std::string(65535, 'x') + "\n" + "after",
  };
  for (const std::string& bytes : cases) {
    tmp.Write("f.txt", bytes);
    const dos::UniqueFd folder(open(tmp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    dos::PlainFile plain = dos::PlainFile::OpenIn(folder.get(), "f.txt");
    ASSERT_TRUE(plain);
    LineReader reader(plain);
    std::string joined;
    std::vector<std::string> lines;
    // The limit ReadLine passes on for the scan's line buffer.
    for (std::string_view line; !(line = reader.NextLine(kLineReadSize - 1)).empty();) {
      joined += line;
      lines.emplace_back(line);
    }
    EXPECT_EQ(joined, bytes);
    EXPECT_FALSE(reader.ReadFailed());
    EXPECT_EQ(reader.Consumed(), bytes.size());
    if (bytes.find('\0') == std::string::npos) {
      EXPECT_EQ(lines, Lines(bytes)) << bytes.substr(0, 20);
    }
  }
  dos::PlainFile folder(dos::UniqueFd(open(tmp.path().c_str(), O_RDONLY | O_DIRECTORY)), 1);
  LineReader reader(folder);
  EXPECT_TRUE(reader.NextLine(kLineReadSize).empty());
  EXPECT_TRUE(reader.ReadFailed());
}

}  // namespace
}  // namespace logging
