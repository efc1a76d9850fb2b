// The block line reader and the one-pass conversion against the plain way
// the scan is described: bytes read one at a time into a 200-byte buffer,
// OemToAnsi and AnsiUpper over it in place, then a walk for word starts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dos/CharSet.h"
#include "logging/LineReader.h"
#include "logging/LineText.h"

namespace logging {
namespace {

// Each word start's length within the limits the scan and others ask for,
// and its 10-byte name field (zeros behind the word).
constexpr size_t kLengthLimits[] = {10, 63, 64, 65, 250};
// The starts long enough to be keywords, for (minimum, limit) pairs: the
// scan's (4 and 10 by default, any minimum the settings take) and runs of
// keyword characters past one and two 64-bit steps.
struct KeywordRule {
  size_t minimum, limit;
};
// The minimum is held against the length after the limit has cut it. A run of 70 under {63, 64}
// counts as 64 and qualifies, while {65, 64}, {11, 10} and both pairs with limit 0 can never give
// a start.
constexpr KeywordRule kKeywordRules[] = {{0, 10},   {1, 10},    {2, 10},    {3, 10},   {4, 10},
                                         {5, 10},   {9, 10},    {10, 10},   {11, 10},  {0, 0},
                                         {3, 0},    {63, 64},   {64, 64},   {65, 64},  {64, 250},
                                         {65, 250}, {127, 250}, {128, 250}, {129, 250}};

// What either scan reports for one line, in a form that can be compared field by field. The
// entries of lengths and names run parallel to starts, and each inner list of lengths follows the
// order of kLengthLimits.
struct ScannedLine {
  std::string raw;
  std::string text;
  std::vector<size_t> starts;
  std::vector<std::vector<size_t>> lengths;
  std::vector<std::string> names;
  std::vector<std::vector<size_t>> keywordStarts;  // for each of kKeywordRules
  bool operator==(const ScannedLine&) const = default;
};

// ---- The plain form ----

std::vector<std::string> PlainLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    // The byte that ends a line is kept and counts towards the 198: 197 letters and a newline make
    // one line, while 198 letters leave the newline as a line of its own.
    while (line.size() < kLineReadSize - 1 && i < bytes.size()) {
      const char c = bytes[i++];
      line += c;
      if (c == '\n' || c == '\0') break;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<ScannedLine> PlainScan(const std::string& bytes, const char* keywordChars) {
  std::vector<ScannedLine> out;
  for (const std::string& raw : PlainLines(bytes)) {
    // The zeroed buffer supplies the terminating NUL, as at most 198 bytes are copied in.
    char buffer[kLineBufferSize] = {};
    std::memcpy(buffer, raw.data(), raw.size());
    // Conversion has to come first, because AnsiUpper works on the single-byte text it leaves.
    // UTF-8 letters shrink on the way, so positions from here on count in the converted text and
    // not in the raw line.
    dos::OemToAnsi(buffer, buffer);
    dos::AnsiUpper(buffer);
    // The text is taken up to the first NUL, so a NUL that ended the line stays in raw but not in
    // text.
    ScannedLine line{raw, buffer, {}, {}, {}, {}};
    line.keywordStarts.resize(std::size(kKeywordRules));
    // strchr also finds the string's own terminator, so without the NUL test a run would carry on
    // past the end of the text.
    auto member = [&](char c) { return c != '\0' && std::strchr(keywordChars, c) != nullptr; };
    for (size_t p = 0; buffer[p] != '\0'; ++p) {
      // A word starts at a keyword character with none before it; the check on p keeps position 0
      // from looking in front of the buffer.
      if (!member(buffer[p]) || (p > 0 && member(buffer[p - 1]))) continue;
      line.starts.push_back(p);
      size_t run = 0;
      while (member(buffer[p + run])) ++run;
      std::vector<size_t> lengths;
      for (size_t limit : kLengthLimits) lengths.push_back(std::min(run, limit));
      line.lengths.push_back(lengths);
      std::string name(buffer + p, std::min<size_t>(run, 10));
      // Zeros fill the name up to ten bytes, to equal the fixed-size field that NameWords gives:
      // "WORD" is followed by six of them.
      name.resize(10, '\0');
      line.names.push_back(name);
      for (size_t r = 0; r < std::size(kKeywordRules); ++r) {
        // Same rule as the table: cut first, then compare. The test for n > 0 shuts out limit 0
        // even where the minimum is 0 too.
        const size_t n = std::min(run, kKeywordRules[r].limit);
        if (n >= kKeywordRules[r].minimum && n > 0) line.keywordStarts[r].push_back(p);
      }
    }
    out.push_back(line);
  }
  return out;
}

// ---- The scan's form, through a real FILE ----

// readablePast as the scan gives it (the line's end converted sixteen bytes
// at a time) or 0.
std::vector<ScannedLine> FastScan(const std::string& bytes, const char* keywordChars,
                                  size_t readablePast, uint64_t* consumed) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  const KeywordCharSet chars(keywordChars);
  LineReader reader(f);
  LineText text(chars);
  std::vector<ScannedLine> out;
  // An empty view can stand for the end because a real line has at least one byte, its newline or
  // NUL included.
  for (std::string_view raw; !(raw = reader.NextLine(kLineReadSize - 1)).empty();) {
    text.Set(raw, readablePast);
    // Both parts are copied into strings, as raw is only a view and text is set anew for the next
    // line.
    ScannedLine line{std::string(raw), std::string(text.Text(), text.Length()), {}, {}, {}, {}};
    for (const KeywordRule& rule : kKeywordRules) {
      // The array is not cleared here, so a word that KeywordStarts left unwritten would show up
      // as stray starts.
      uint64_t bits[LineText::kStartWords];
      text.KeywordStarts(rule.minimum, rule.limit, bits);
      std::vector<size_t> starts;
      for (size_t w = 0; w < LineText::kStartWords; ++w) {
        // Clearing the lowest set bit on each turn gives the starts in ascending order, as the
        // plain scan lists them. Bit 3 of word 1 is position 67.
        for (uint64_t b = bits[w]; b != 0; b &= b - 1)
          starts.push_back(w * 64 + std::countr_zero(b));
      }
      line.keywordStarts.push_back(starts);
    }
    text.ForEachWordStart([&](size_t p) {
      line.starts.push_back(p);
      std::vector<size_t> lengths;
      for (size_t limit : kLengthLimits) lengths.push_back(text.WordLength(p, limit));
      line.lengths.push_back(lengths);
      uint64_t head;
      uint16_t tail;
      // The name arrives as eight bytes and two bytes held in integers. Copying them out through
      // memory puts the ten bytes back in text order, whatever the byte order of the host.
      text.NameWords(p, text.WordLength(p, 10), head, tail);
      char field[10];
      std::memcpy(field, &head, 8);
      std::memcpy(field + 8, &tail, 2);
      line.names.emplace_back(field, sizeof field);
      return true;
    });
    out.push_back(line);
  }
  *consumed = reader.Consumed();
  // An empty view also comes after a refused read, so this tells a real end of file from a
  // failure.
  EXPECT_FALSE(reader.ReadFailed());
  std::fclose(f);
  return out;
}

// Bytes that mix everything awkward, from a seed.
std::string Mixed(uint32_t seed, size_t size) {
  // Some pieces are broken UTF-8 by themselves but can join with a neighbour: "\xC3" followed by
  // "\xBF" is a valid letter. The piece of 190 brings what follows it close to the cut, and the
  // one of 230 always runs over a cut.
  static const std::vector<std::string> pieces = {"\n",
                                                  "\r",
                                                  "\r\n",
                                                  "\n\r",
                                                  std::string(1, '\0'),
                                                  " ",
                                                  "word",
                                                  "Int",
                                                  "count=1993",
                                                  "FILE_NAME",
                                                  "O'BRIEN",
                                                  "caf\xC3\xA9",
                                                  "na\xC3\xAFve",
                                                  "\xE2\x82\xAC",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xC3",
                                                  "\xE2\x82",
                                                  "\x80",
                                                  "\xBF",
                                                  "\xC0\xAF",
                                                  "\xED\xA0\x80",
                                                  "\xF4\x90\x80\x80",
                                                  "\x82\x8A\x94\x99",
                                                  "\xFF",
                                                  "\xFE\xFD",
                                                  "\xE4\xF6\xFC\xDF",
                                                  "internationally",
                                                  std::string(190, 'x'),
                                                  std::string(230, 'Q') + "\xC3\xA9"};
  // The standard fixes the output of mt19937 for a given seed, and plain remainders are used
  // instead of library distributions, so a failing case comes back with the same bytes on any
  // host.
  std::mt19937 rng(seed);
  std::string bytes;
  while (bytes.size() < size) {
    // About one step in eight adds a random byte, the others a whole piece. The result may run
    // past size by part of the last piece.
    if (rng() % 8 == 0) {
      bytes += static_cast<char>(rng() % 256);
    } else {
      bytes += pieces[rng() % pieces.size()];
    }
  }
  return bytes;
}

TEST(LineTextTest, ReaderAndConversionGiveThePlainLinesTextsAndWordStarts) {
  // Exactly as long as a line may be, so the byte after it opens the next line.
  const std::string cut(198, 'A');
  // Stops 100 bytes short of 64 KiB, so the 300 letters added in the case below lie across the
  // read-ahead's edge.
  const std::string block(65536 - 100, 'b');
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "a"},
      {"line ends mixed", "one\r\ntwo\rthree\n\rfour\n\n\r\r\nfive"},
      {"last line without a line end", "int count = 1993;\nlast words"},
      {"only line ends", "\n\n\r\n\n"},
      {"cut at 198", cut + "BCDEF\n" + cut + "\n" + std::string(600, 'z')},
      {"word across the cut", std::string(195, ' ') + "INTERNATIONALLY\n"},
      {"utf-8 across the cut", std::string(197, 'a') + "\xC3\xA9" + "t\xC3\xA9\n"},
      {"newline and NUL at the cut", std::string(197, 'a') + "\n" + std::string(198, 'b') + '\0'},
      {"NULs", std::string("ab\0cd\0\0ef\0", 10)},
      {"NUL first", std::string("\0word", 5)},
      {"every high byte",
       [] {
         // The counter is an int because a char could never reach 0x100. The 128 bytes fit in one
         // line and come twice, with and without a newline.
         std::string s;
         for (int c = 0x80; c < 0x100; ++c) s += static_cast<char>(c);
         return s + "\n" + s;
       }()},
      {"utf-8 valid and not",
       "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC \xC5\xA1\xC5\x93 \xF0\x9F\x98\x80 "
       "\xC0\xAF \xED\xA0\x80 \xE2\x82 \xC3\n\xA9 \xF4\x90\x80\x80"},
      {"lines across the read-ahead", block + std::string(300, 'L') + "\n" + "tail"},
      {"utf-8 across the read-ahead", std::string(65535, 'c') + "\xC3\xA9\xC3\xA9 end"},
      {"NUL at the read-ahead", std::string(65535, 'n') + std::string(1, '\0') + "after"},
      {"words of 1 to 12 characters over the 64-bit steps",
       [] {
         std::string s;
         // Words begin before, on and after positions 64 and 128; twelve letters from 60, for
         // instance, cover 60 to 71. The longest line has 152 bytes, so the cut plays no part.
         for (size_t at = 48; at < 140; ++at) {
           for (size_t n = 1; n <= 12; ++n) s += std::string(at, '.') + std::string(n, 'w') + "\n";
         }
         return s;
       }()},
      {"runs of 62 to 130 characters from places over the 64-bit steps",
       [] {
         std::string s;
         // A run of 130 touches three 64-bit words. Some lines also meet the cut: 65 dots, 130
         // letters and " w " make exactly 198 bytes, which puts the 65 letters "v" on the next
         // line.
         for (size_t at : {0, 1, 2, 31, 63, 64, 65}) {
           for (size_t n : {62, 63, 64, 65, 66, 127, 128, 129, 130}) {
             s += std::string(at, '.') + std::string(n, 'w') + " w " + std::string(n / 2, 'v') +
                  "\n";
           }
         }
         return s;
       }()},
      {"mixed 1", Mixed(1, 5000)},
      {"mixed 2", Mixed(2, 200000)},
      {"mixed 3", Mixed(3, 70000)},
  };
  // Letters are given as capitals because the text is upper-cased before it is searched. The
  // second set adds accented cp1252 capitals, which lower-case UTF-8 input reaches only through
  // both conversion steps.
  const char* charSets[] = {
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC4\xC9\xD6\xDC\x8A\x8C\x9F",
      "?\r'=AB",             // the mark for missing characters and a carriage return
      "ACEGIKMOQ",           // more runs of characters than sixteen bytes at a time take
      "\x01\x02XYZ|}~\x7F",  // runs from the first byte value and up to the last below 128
  };
  for (const Case& c : cases) {
    for (const char* chars : charSets) {
      SCOPED_TRACE(std::string(c.name) + " / keyword characters " + chars);
      // Worked out once for each set, since readablePast changes only how the fast form reads and
      // not what it must find.
      const std::vector<ScannedLine> plain = PlainScan(c.bytes, chars);
      for (const size_t readablePast : {size_t{0}, LineReader::kReadablePast}) {
        uint64_t consumed = 0;
        const std::vector<ScannedLine> fast = FastScan(c.bytes, chars, readablePast, &consumed);
        // Has to stop the test on a mismatch, as the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t i = 0; i < fast.size(); ++i) {
          // The fields are compared in the order they are derived, so the first failure points at
          // the step at fault: reading the line, converting it, or finding its words.
          ASSERT_EQ(fast[i].raw, plain[i].raw) << "line " << i;
          ASSERT_EQ(fast[i].text, plain[i].text) << "line " << i << " past " << readablePast;
          ASSERT_EQ(fast[i].starts, plain[i].starts) << "line " << i << " past " << readablePast;
          ASSERT_EQ(fast[i].lengths, plain[i].lengths) << "line " << i << " past " << readablePast;
          ASSERT_EQ(fast[i].names, plain[i].names) << "line " << i << " past " << readablePast;
          for (size_t r = 0; r < std::size(kKeywordRules); ++r) {
            ASSERT_EQ(fast[i].keywordStarts[r], plain[i].keywordStarts[r])
                << "line " << i << " at least " << kKeywordRules[r].minimum << " of "
                << kKeywordRules[r].limit;
          }
        }
        // Line ends and NULs count as consumed too, so the total has to equal the size of the
        // input.
        EXPECT_EQ(consumed, c.bytes.size());
      }
    }
  }
}

}  // namespace
}  // namespace logging
