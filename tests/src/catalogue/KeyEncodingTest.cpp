/*
 * Checks that index keys built by PutKeyNumber, PutKeyNumber16 and PutKeyText have the exact
 * expected bytes and sort correctly under memcmp. Numbers are tested against a table that serves
 * both as expected bytes and as expected order. Texts are tested for what follows a NUL and for
 * the order of case and high letters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "catalogue/KeyEncoding.h"

namespace catalogue {
namespace {

using Bytes4 = std::array<uint8_t, 4>;

struct NumberCase {
  int32_t value;
  Bytes4 key;
};

// Ascending by value, so the table also gives the expected key order.
constexpr NumberCase kNumberCases[] = {
    {std::numeric_limits<int32_t>::min(), {0x00, 0x00, 0x00, 0x00}},
    {-65536, {0x7F, 0xFF, 0x00, 0x00}},
    {-256, {0x7F, 0xFF, 0xFF, 0x00}},
    {-5, {0x7F, 0xFF, 0xFF, 0xFB}},
    {-1, {0x7F, 0xFF, 0xFF, 0xFF}},
    {0, {0x80, 0x00, 0x00, 0x00}},
    {1, {0x80, 0x00, 0x00, 0x01}},
    {3, {0x80, 0x00, 0x00, 0x03}},
    {255, {0x80, 0x00, 0x00, 0xFF}},
    {256, {0x80, 0x00, 0x01, 0x00}},
    {0x12345678, {0x92, 0x34, 0x56, 0x78}},
    {std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF}},
};

// Inverting the sign bit puts negatives below positives in a bytewise comparison: -5 is FFFFFFFB
// and becomes 7FFFFFFB, while 3 becomes 80000003.
TEST(KeyEncoding, NumbersAreBigEndianWithSignBitInverted) {
  for (const NumberCase& c : kNumberCases) {
    Bytes4 key{};
    PutKeyNumber(key, c.value);
    EXPECT_EQ(key, c.key) << "value " << c.value;
  }
}

// Comparing neighbours is enough, as the order is transitive, but new rows must go in at their
// place by value.
TEST(KeyEncoding, NumberKeysOrderAsSignedNumbers) {
  for (size_t i = 0; i + 1 < std::size(kNumberCases); ++i) {
    Bytes4 lo{}, hi{};
    PutKeyNumber(lo, kNumberCases[i].value);
    PutKeyNumber(hi, kNumberCases[i + 1].value);
    EXPECT_LT(std::memcmp(lo.data(), hi.data(), 4), 0)
        << kNumberCases[i].value << " vs " << kNumberCases[i + 1].value;
  }
}

TEST(KeyEncoding, SixteenBitNumbers) {
  struct Case {
    int16_t value;
    std::array<uint8_t, 2> key;
  };
  constexpr Case kCases[] = {
      {-32768, {0x00, 0x00}}, {-1, {0x7F, 0xFF}},  {0, {0x80, 0x00}},
      {1, {0x80, 0x01}},      {101, {0x80, 0x65}}, {32767, {0xFF, 0xFF}},
  };
  for (const Case& c : kCases) {
    std::array<uint8_t, 2> key{};
    PutKeyNumber16(key, c.value);
    EXPECT_EQ(key, c.key) << "value " << c.value;
  }
}

TEST(KeyEncoding, TextsStopAtNulAndZeroFill) {
  struct Case {
    const char* name;
    std::array<char, 6> field;
    std::array<uint8_t, 6> key;
  };
  const Case kCases[] = {
      {"short", {'A', 'B', 'C', 0, 0, 0}, {'A', 'B', 'C', 0, 0, 0}},
      {"leftovers after NUL", {'A', 'B', 'C', 0, 'X', 'Y'}, {'A', 'B', 'C', 0, 0, 0}},
      {"empty with leftovers", {0, 'Q', 'Q', 'Q', 'Q', 'Q'}, {0, 0, 0, 0, 0, 0}},
      {"full, no NUL", {'A', 'B', 'C', 'D', 'E', 'F'}, {'A', 'B', 'C', 'D', 'E', 'F'}},
      {"high bytes kept", {'\xC4', '\x80', 'z', 0, 0, 0}, {0xC4, 0x80, 'z', 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    std::array<uint8_t, 6> key;
    // The filler shows up in the comparison if PutKeyText leaves the bytes after the text
    // unwritten. In the full case there is no NUL, so the key's size alone has to end the copy.
    key.fill(0xEE);
    PutKeyText(key, c.field.data());
    EXPECT_EQ(key, c.key) << c.name;
  }
}

TEST(KeyEncoding, TextKeysCompareUnsignedAndKeepCase) {
  // Expected ascending order: a prefix first, upper case before lower case,
  // code page 1252 letters above every ASCII letter.
  const char* const kAscending[] = {"AB", "ABC", "ABD", "Abc", "abc", "\xC4\x42\x43", "\xE9t\xE9"};
  std::vector<std::array<uint8_t, 8>> keys;
  for (const char* text : kAscending) {
    char field[8] = {};
    // Copying at most 7 characters leaves the last byte of the zeroed field as the terminating
    // NUL.
    std::strncpy(field, text, sizeof field - 1);
    std::array<uint8_t, 8> key{};
    PutKeyText(key, field);
    keys.push_back(key);
  }
  // memcmp compares bytes as unsigned; as signed characters, C4 and E9 would be negative and sort
  // before "AB".
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    EXPECT_LT(std::memcmp(keys[i].data(), keys[i + 1].data(), 8), 0)
        << kAscending[i] << " vs " << kAscending[i + 1];
  }
}

}  // namespace
}  // namespace catalogue
