// Global memory, the drop-files block, the string table and resource names.
#include <cstring>

#include "WinCoreFixture.h"

namespace wintest {
namespace {

// Checks the parts that need little or no screen: global memory blocks, the file-drop block read
// through the DragQuery calls, the string table and named pictures. Blocks are reached by handle
// and must be locked before their bytes are used. The resource tables are shared by the whole
// program, so tests that register something call ClearResources() at their end.
TEST(GlobalMemoryTest, AllocLockReallocAndFree) {
  size_t before = GlobalBlockCount();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  ASSERT_TRUE(p);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << i;
  std::memcpy(p, "abcdefghijklmnop", 16);
  // The low byte of the flags is the lock count, here the one lock still held.
  EXPECT_EQ(GlobalFlags(h) & 0xFF, 1u);
  EXPECT_FALSE(GlobalUnlock(h));  // no lock left
  // Growing keeps the data and zero-fills the rest when asked.
  ASSERT_EQ(GlobalReAlloc(h, 32, GMEM_ZEROINIT), h);
  p = static_cast<uint8_t*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abcdefghijklmnop", 16), 0);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(p[i], 0) << i;
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  // A freed handle is invalid from then on.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  // GlobalFree returns null on success and the handle itself on failure, so a second free gives h
  // back.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(GlobalMemoryTest, InjectedFailuresLeaveBlocksUntouched) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 8);
  ASSERT_TRUE(h);
  std::memcpy(GlobalLock(h), "12345678", 8);
  GlobalUnlock(h);
  // 0 makes the very next allocation fail and -1 switches the failures off. The setting is global,
  // so it must be reset before the block is used further or another test runs.
  FailGlobalAllocAfter(0);
  EXPECT_EQ(GlobalAlloc(GHND, 264), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 64, 0), nullptr);
  FailGlobalAllocAfter(-1);
  EXPECT_EQ(GlobalSize(h), 8u);
  EXPECT_EQ(std::memcmp(GlobalLock(h), "12345678", 8), 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(DropBlockTest, TheReceiverReadsThePathAndThePoint) {
  // The block as a result window builds it for C:\DOCS\README.TXT dropped at (40, 20).
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 264);
  auto* b = static_cast<uint8_t*>(GlobalLock(h));
  // Byte 0 is the offset of the path, bytes 2 and 4 the point, and 6 is zero for a drop inside the
  // client area.
  b[0] = 8;
  b[2] = 40;
  b[4] = 20;
  b[6] = 0;
  std::strcpy(reinterpret_cast<char*>(b + 8), "C:\\DOCS\\README.TXT");
  GlobalUnlock(h);
  // Index 0xFFFFFFFF asks for the number of files; a null buffer asks for the length of a name
  // without its terminator.
  EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), 1u);
  EXPECT_EQ(DragQueryFile(h, 0, nullptr, 0), 18u);
  char name[80];
  EXPECT_EQ(DragQueryFile(h, 0, name, sizeof name), 18u);
  EXPECT_STREQ(name, "C:\\DOCS\\README.TXT");
  char small[8];
  // Eight bytes hold seven characters and the terminator, and the result counts what was copied,
  // not the full 18.
  EXPECT_EQ(DragQueryFile(h, 0, small, sizeof small), 7u);
  EXPECT_STREQ(small, "C:\\DOCS");
  POINT pt;
  EXPECT_TRUE(DragQueryPoint(h, &pt));
  EXPECT_EQ(pt, (POINT{40, 20}));
  size_t before = GlobalBlockCount();
  DragFinish(h);
  EXPECT_EQ(GlobalBlockCount(), before - 1);
}

TEST(StringTableTest, LoadStringCutsToTheBufferAndKnowsMissingIds) {
  ClearResources();
  RegisterStringResource(8, "System Error");
  std::string longText(100, 'x');
  RegisterStringResource(99, longText);
  char buf[79];
  EXPECT_EQ(LoadString(GetModuleHandle(nullptr), 8, buf, sizeof buf), 12);
  EXPECT_STREQ(buf, "System Error");
  // The 100 characters are cut to 78, because the last of the 79 bytes is the terminator.
  EXPECT_EQ(LoadString(nullptr, 99, buf, sizeof buf), 78);
  EXPECT_EQ(std::string(buf), std::string(78, 'x'));
  EXPECT_EQ(LoadString(nullptr, 12345, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  ClearResources();
}

using ResourceTest = WinCoreTest;

TEST_F(ResourceTest, PicturesAreFoundByNameWithoutRegardToCaseOrByNumber) {
  Picture p;
  p.rows = {"ab", "c"};
  RegisterBitmapResource("Background", p);
  // A name of '#' and a number is what MAKEINTRESOURCE finds, so "#7" answers to 7.
  RegisterBitmapResource("#7", p);
  HBITMAP a = LoadBitmap(nullptr, "BACKGROUND");
  HBITMAP b = LoadBitmap(nullptr, MAKEINTRESOURCE(7));
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);  // each load is an object of its own
  BITMAP bm;
  GetObject(a, sizeof bm, &bm);
  // The longest row has two cells and there are two rows: 2 * 8 by 2 * 16 pixels.
  EXPECT_EQ(bm.bmWidth, 16);  // no pixel size given: the art's cells
  EXPECT_EQ(bm.bmHeight, 32);
  EXPECT_EQ(LoadBitmap(nullptr, "MISSING"), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "MISSING"), nullptr);
  EXPECT_TRUE(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), LoadCursor(nullptr, IDC_WAIT));  // shared
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  // The first delete ended the object, so the same handle is refused now.
  EXPECT_FALSE(DeleteObject(a));
  ClearResources();
}

}  // namespace
}  // namespace wintest
