/*
 * Checks the code page 1252 table in both directions, first on chosen pairs, then over all byte
 * values. Unassigned bytes map one way only: they have a code point, but that code point does not
 * map back.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "dos/Cp1252.h"

namespace dos {
namespace {

TEST(Cp1252Test, MapsBothWays) {
  struct Pair {
    uint8_t byte;
    char32_t cp;
  };
  constexpr Pair kPairs[] = {{0x41, U'A'},      {0x80, U'\u20AC'}, {0x8A, U'\u0160'},
                             {0x92, U'\u2019'}, {0x99, U'\u2122'}, {0x9F, U'\u0178'},
                             {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'}};
  for (const Pair& p : kPairs) {
    EXPECT_EQ(cp1252::ToUnicode(p.byte), p.cp) << int{p.byte};
    EXPECT_EQ(cp1252::FromUnicode(p.cp), p.byte) << int{p.byte};
  }
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (cp1252::IsUnassigned(byte)) continue;
    EXPECT_EQ(cp1252::FromUnicode(cp1252::ToUnicode(byte)), byte) << "byte " << b;
  }
}

TEST(Cp1252Test, UnassignedBytesStandForTheirC1ControlButAreNeverTakenBack) {
  int unassigned = 0;
  for (int b = 0; b < 256; ++b) unassigned += cp1252::IsUnassigned(static_cast<unsigned char>(b));
  // With the count fixed at 5, the five bytes listed below are the complete set.
  EXPECT_EQ(unassigned, 5);
  for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_TRUE(cp1252::IsUnassigned(b)) << int{b};
    EXPECT_EQ(cp1252::ToUnicode(b), char32_t{b}) << int{b};
  }
  for (char32_t missing : {U'\u0081', U'\u009D', U'\u2713', U'\u0100', U'\U0001F600', U'\uFFFD'}) {
    EXPECT_FALSE(cp1252::FromUnicode(missing).has_value()) << static_cast<uint32_t>(missing);
  }
}

}  // namespace
}  // namespace dos
