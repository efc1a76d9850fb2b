#include <gtest/gtest.h>

#include <string>

#include "catalogue/Cp1252.h"

namespace catalogue {
namespace {

struct Case {
  const char* name;
  std::string cp1252;
  std::string utf8;
};

const Case kCases[] = {
    {"ascii", "README.TXT", "README.TXT"},
    {"euro sign", "\x80", "\xE2\x82\xAC"},
    {"latin letters", "caf\xE9 \xC4rger", "caf\xC3\xA9 \xC3\x84rger"},
    {"quotes and dashes", "\x93x\x94\x96", "\xE2\x80\x9Cx\xE2\x80\x9D\xE2\x80\x93"},
    {"z caron and y diaeresis", "\x9E\x9F", "\xC5\xBE\xC5\xB8"},
    {"undefined byte 81", "\x81", "\xC2\x81"},
    {"nbsp and y acute", "\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    {"empty", "", ""},
};

TEST(Cp1252, ConvertsBothWays) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.name;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.name;
  }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, RefusesWhatItCannotRepresent) {
  const char* const kRefused[] = {
      "\xE4\xB8\xAD",      // a CJK character: valid UTF-8, not in the code page
      "\xF0\x9F\x98\x80",  // outside the Basic Multilingual Plane
      "\xC2\x80",          // U+0080: byte 80 is the euro sign, not this control
      "\xC3",              // truncated sequence
      "\xE9t\xE9",         // bare code page bytes are not UTF-8
      "\xC0\xAF",          // overlong form of '/'
      "\xED\xA0\x80",      // a surrogate
  };
  for (const char* text : kRefused) {
    EXPECT_FALSE(Utf8ToCp1252(text).has_value()) << testing::PrintToString(std::string(text));
  }
}

}  // namespace
}  // namespace catalogue
