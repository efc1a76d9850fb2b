// What a clean run leaves in the catalogue files, read byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace shell_test {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}

// CONTROL.DTX as a clean shut-down leaves it: the header and one leaf, root
// and first leaf, holding record 0 under the key 80 00.
inline void ExpectControlIndexWritten(const std::filesystem::path& folder) {
  const std::vector<uint8_t> dtx = ReadBytes(folder / "CONTROL.DTX");
  ASSERT_EQ(dtx.size(), 2048u);
  EXPECT_EQ(dtx[0] | dtx[1] << 8, 1024);
  EXPECT_EQ(Int32At(dtx, 6), 0) << "root";
  EXPECT_EQ(Int32At(dtx, 10), 0) << "first leaf";
  const size_t node = 1024 + 2;
  EXPECT_EQ(dtx[1024] | dtx[1025] << 8, 0) << "node in use";
  EXPECT_EQ(Int32At(dtx, node + 0), -1);
  EXPECT_EQ(Int32At(dtx, node + 4), -1);
  EXPECT_EQ(dtx[node + 8] | dtx[node + 9] << 8, 1) << "entries";
  EXPECT_EQ(dtx[node + 10], 0xFF);
  EXPECT_EQ(dtx[node + 11], 0xFF);
  EXPECT_EQ(Int32At(dtx, node + 12), 0) << "record number";
  EXPECT_EQ(dtx[node + 16], 0x80);
  EXPECT_EQ(dtx[node + 17], 0x00);
}

}  // namespace shell_test
