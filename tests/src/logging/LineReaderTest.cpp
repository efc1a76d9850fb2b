#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "logging/LineReader.h"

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

}  // namespace
}  // namespace logging
