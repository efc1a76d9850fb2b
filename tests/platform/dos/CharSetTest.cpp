/*
 * Checks conversion between code page 1252, UTF-8 and code page 437, mostly by tables of input and
 * expected bytes. OemToAnsi accepts UTF-8 or code page 437 in one text: a well-formed UTF-8
 * sequence wins, and other high bytes are read one at a time as 437. What 1252 lacks becomes a
 * question mark there, whereas Utf8ToAnsi refuses the whole text. Oem and Upper wrap the in-place
 * calls so that cases can compare strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos/CharSet.h"

namespace dos {
namespace {

std::string Oem(const std::string& in) {
  std::string buf = in;
  OemToAnsi(buf.c_str(), buf.data());  // in place, as the keyword scanner calls it
  // Stops at the new NUL, since buf keeps its old size: five bytes of UTF-8 "café" become four,
  // and a stale tail would follow.
  return std::string(buf.c_str());
}

std::string Upper(std::string s) {
  AnsiUpper(s.data());
  return s;
}

TEST(OemToAnsi, ConvertsUtf8AndCp437) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Literals are split where a hex digit follows an escape, or \x9F would swallow the "e". CD BB
  // is well formed as UTF-8 (U+037B), so it gives one "?", not two. ED A0 80 would be a surrogate,
  // so its three bytes convert singly.
  const Case cases[] = {
      {"ascii unchanged", "int count = 1993;\r\n", "int count = 1993;\r\n"},
      {"utf-8 e acute", "caf\xC3\xA9", "caf\xE9"},
      {"cp437 e acute", "caf\x82", "caf\xE9"},
      {"utf-8 sharp s",
       "Stra\xC3\x9F"
       "e",
       "Stra\xDF"
       "e"},
      {"cp437 sharp s",
       "Stra\xE1"
       "e",
       "Stra\xDF"
       "e"},
      {"utf-8 euro sign (cp1252 0x80)",
       "\xE2\x82\xAC"
       "5",
       "\x80"
       "5"},
      {"utf-8 s caron", "\xC5\xA1", "\x9A"},
      {"utf-8 y diaeresis", "\xC3\xBF", "\xFF"},
      {"utf-8 without cp1252 char (alpha)",
       "a\xCE\xB1"
       "b",
       "a?b"},
      {"utf-8 four-byte emoji", "x\xF0\x9F\x98\x80y", "x?y"},
      {"utf-8 C1 control has no character", "\xC2\x81", "?"},
      {"cp437 box drawing", "\xB3\xB0\xDB", "???"},
      {"cp437 pair that is also utf-8 is utf-8", "\xCD\xBB", "?"},
      {"cp437 pound and micro", "\x9C\xE6", "\xA3\xB5"},
      {"cp437 f hook", "\x9F", "\x83"},
      {"lead byte alone is cp437",
       "\xC3"
       "A",
       "?A"},
      {"overlong slash is cp437", "\xC0\xAF", "?\xBB"},
      {"surrogate half is cp437", "\xED\xA0\x80", "?\xE1\xC7"},
      {"truncated sequence before NUL", "\xE2\x82", "?\xE9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Oem(c.in), c.out) << c.name;
  }
}

TEST(OemToAnsi, SameWordFromUtf8AndCp437MeetsInAnsi) {
  // The keyword scanner compares converted, upper-cased words.
  const char* utf8 =
      "na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 \xC3\xBC"
      "ber";
  const char* oem =
      "na\x8Bve r\x82sum\x82 \x81"
      "ber";
  std::string a = Upper(Oem(utf8)), b = Upper(Oem(oem));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a,
            "NA\xCFVE R\xC9SUM\xC9 \xDC"
            "BER");
}

TEST(OemToAnsi, NeverLongerAndStopsAtNul) {
  char buf[16];
  memset(buf, 'Z', sizeof buf);
  // The count of 5 carries the inner NUL and the pair behind it.
  memcpy(buf, "\xC3\xA9\0\xC3\xA9", 5);
  OemToAnsi(buf, buf);
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 0xE9);
  EXPECT_EQ(buf[1], '\0');
  EXPECT_EQ(buf[5], 'Z');  // nothing written past the converted text
}

TEST(AnsiUpper, FollowsCp1252Rules) {
  struct Case {
    unsigned char in, out;
  };
  // Most pairs lie 0x20 apart, but 0xFF goes to 0x9F, and 0xF7 must stay: 0xD7 is the
  // multiplication sign, not its capital.
  const Case cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {'_', '_'},   {0xE0, 0xC0},
      {0xE9, 0xC9}, {0xFE, 0xDE}, {0xF7, 0xF7}, {0xDF, 0xDF}, {0xB5, 0xB5}, {0x9A, 0x8A},
      {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}, {0xC9, 0xC9}, {0x80, 0x80}, {'{', '{'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiUpperChar(c.in), c.out) << std::hex << int(c.in);
    char s[2] = {static_cast<char>(c.in), 0};
    EXPECT_EQ(static_cast<unsigned char>(AnsiUpper(s)[0]), c.out) << std::hex << int(c.in);
  }
}

TEST(AnsiUtf8, RoundTripsEveryDefinedByte) {
  for (int c = 1; c < 256; ++c) {
    // Code page 1252 defines no character for these five, so they have no round trip to check.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;
    std::string ansi(1, static_cast<char>(c)), utf8, back;
    AnsiToUtf8(ansi, &utf8);
    ASSERT_TRUE(Utf8ToAnsi(utf8, &back)) << c;
    EXPECT_EQ(back, ansi) << c;
  }
}

TEST(AnsiUtf8, KnownForms) {
  std::string utf8;
  AnsiToUtf8("\x80\xE9\x81", &utf8);
  EXPECT_EQ(utf8, "\xE2\x82\xAC\xC3\xA9\xEF\xBF\xBD");  // undefined byte shows as U+FFFD
}

TEST(AnsiUtf8, RefusesWhatCp1252Lacks) {
  struct Case {
    const char* name;
    std::string in;
  };
  const Case cases[] = {
      {"greek alpha", "a\xCE\xB1"},
      {"emoji", "\xF0\x9F\x98\x80"},
      {"invalid utf-8", "\xC3"},
      {"lone continuation", "\x80"},
  };
  for (const Case& c : cases) {
    // The alpha case starts with a convertible "a", so output written before the refusal would
    // show here.
    std::string out = "keep";
    EXPECT_FALSE(Utf8ToAnsi(c.in, &out)) << c.name;
    EXPECT_EQ(out, "keep") << c.name;  // nothing half-appended
  }
}

TEST(DecodeUtf8, BoundsOfWellFormedSequences) {
  struct Case {
    std::string in;
    size_t len;
    char32_t cp;
  };
  // A len of 0 means refused. Accepted cases sit at the edges of each length: DF BF is 0x7FF, the
  // last two-byte value, so E0 9F BF, the same value in three bytes, is overlong.
  const Case cases[] = {
      {"\x7F", 1, 0x7F},
      {"\xC2\x80", 2, 0x80},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xEF\xBF\xBF", 3, 0xFFFF},
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x9F\xBF", 0, 0},      // overlong
      {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xE2\x82", 0, 0},  // cut short
  };
  for (const Case& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(DecodeUtf8(c.in, &cp), c.len) << std::hex << int(static_cast<unsigned char>(c.in[0]));
    if (c.len) {
      EXPECT_EQ(cp, c.cp);
      char buf[4];
      // EncodeUtf8 returns the length, which bounds the string because buf has no room for a NUL
      // after four bytes.
      EXPECT_EQ(std::string(buf, EncodeUtf8(cp, buf)), c.in);
    }
  }
}

}  // namespace
}  // namespace dos
