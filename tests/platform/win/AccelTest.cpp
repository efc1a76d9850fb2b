// Accelerator tables: keys typed as the terminal delivers them become
// commands of the frame, and nothing else does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuMdiFixture.h"

namespace win::testing {
namespace {

constexpr WORD kCmdContents = 116;
constexpr WORD kCmdLog = 104;
constexpr WORD kCmdSaveAll = 200;
constexpr WORD kCmdQuick = 201;

class AccelTest : public MenuMdiFixture {
 protected:
  void SetUp() override {
    MenuMdiFixture::SetUp();
    RegisterAcceleratorTable("TESTKEYS", {
                                             {FVIRTKEY, VK_F1, kCmdContents},
                                             {FNOINVERT, 12, kCmdLog},  // Ctrl+L as a character
                                             {FVIRTKEY | FCONTROL | FSHIFT, 'S', kCmdSaveAll},
                                             {FALT, 'q', kCmdQuick},
                                             {FVIRTKEY, VK_F2, kCmdSave},  // grayed in the menu
                                         });
    accel_ = LoadAccelerators(nullptr, "TESTKEYS");
    ASSERT_NE(accel_, nullptr);
    doc_ = CreateWindow("TestPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 32, frame_, nullptr,
                        nullptr, nullptr);
    SetFocus(doc_);
    auto_.RunUntilIdle();
  }

  // What the focused window saw of the key, as message names.
  std::string KeysSeen() {
    std::string seen;
    for (const KeySeen& k : childKeys_) {
      switch (k.msg) {
        case WM_KEYDOWN:
          seen += "down ";
          break;
        case WM_CHAR:
          seen += "char ";
          break;
        case WM_SYSKEYDOWN:
          seen += "sysdown ";
          break;
        case WM_SYSCHAR:
          seen += "syschar ";
          break;
        default:
          break;
      }
    }
    return seen;
  }

  HWND doc_ = nullptr;
};

TEST_F(AccelTest, KeysMatchByVirtualKeyOrCharacterWithExactModifiers) {
  struct Case {
    const char* name;
    uint16_t vk;
    uint8_t ch;
    uint8_t mods;
    std::optional<WORD> command;
    const char* seenByWindow;  // what the focused window still gets
  };
  const Case kCases[] = {
      {"F1", VK_F1, 0, display::kModNone, kCmdContents, ""},
      {"Shift+F1", VK_F1, 0, display::kModShift, std::nullopt, "down "},
      {"Ctrl+F1", VK_F1, 0, display::kModCtrl, std::nullopt, "down "},
      {"Ctrl+L", 'L', 12, display::kModCtrl, kCmdLog, "down "},  // the key, then its character
      {"l", 'L', 'l', display::kModNone, std::nullopt, "down char "},
      {"Ctrl+Shift+S", 'S', 19, display::kModCtrl | display::kModShift, kCmdSaveAll, ""},
      {"Ctrl+S", 'S', 19, display::kModCtrl, std::nullopt, "down char "},
      {"Alt+Q", 'Q', 'q', display::kModAlt, kCmdQuick, "sysdown "},
      {"q", 'Q', 'q', display::kModNone, std::nullopt, "down char "},
      {"F2 on a grayed item", VK_F2, 0, display::kModNone, std::nullopt, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    commands_.clear();
    childKeys_.clear();
    display_.InjectKey(c.vk, c.ch, c.mods);
    auto_.RunUntilIdle();
    if (c.command) {
      EXPECT_EQ(commands_, (std::vector<Command>{{*c.command, 1}}));
    } else {
      EXPECT_TRUE(commands_.empty());
    }
    EXPECT_EQ(KeysSeen(), c.seenByWindow);
    EndMenu();  // a stray Alt key may have opened the menu
  }
}

TEST_F(AccelTest, NothingIsTranslatedWhileTheFrameIsDisabledOrTheMenuIsOpen) {
  EnableWindow(frame_, FALSE);
  MSG msg;
  msg.hwnd = doc_;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_F1;
  EXPECT_FALSE(TranslateAccelerator(frame_, accel_, &msg));
  EnableWindow(frame_, TRUE);
  EXPECT_TRUE(TranslateAccelerator(frame_, accel_, &msg));
  ASSERT_EQ(commands_.size(), 1u);

  commands_.clear();
  auto_.AltKey('f');
  ASSERT_NE(GetMenuTrackingWindow(), nullptr);
  auto_.Key('L', display::kModCtrl);
  EXPECT_TRUE(commands_.empty());
  EXPECT_NE(GetMenuTrackingWindow(), nullptr);
  // F1 is the exception: the menu closes and hands it on, so help is one
  // key away also from inside a menu.
  auto_.Key(VK_F1);
  EXPECT_EQ(GetMenuTrackingWindow(), nullptr);
  EXPECT_EQ(commands_, (std::vector<Command>{{kCmdContents, 1}}));
}

TEST(AcceleratorTableTest, LoadingByNameAndByNumber) {
  RegisterAcceleratorTable("Keys", {{FVIRTKEY, VK_F5, 1}});
  RegisterAcceleratorTable("#9", {{0, 'a', 2}, {0, 'b', 3}});
  HACCEL keys = LoadAccelerators(nullptr, "KEYS");
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(LoadAccelerators(nullptr, "keys"), keys);  // one shared table per name
  ASSERT_EQ(GetAcceleratorEntries(keys).size(), 1u);
  EXPECT_EQ(GetAcceleratorEntries(LoadAccelerators(nullptr, MAKEINTRESOURCE(9))).size(), 2u);
  EXPECT_EQ(LoadAccelerators(nullptr, "NONE"), nullptr);
  EXPECT_TRUE(GetAcceleratorEntries(nullptr).empty());
  // Replacing a table leaves handles already loaded with the old one.
  RegisterAcceleratorTable("KEYS", {{FVIRTKEY, VK_F6, 1}, {FVIRTKEY, VK_F7, 2}});
  EXPECT_EQ(GetAcceleratorEntries(keys).size(), 1u);
  EXPECT_EQ(GetAcceleratorEntries(LoadAccelerators(nullptr, "KEYS")).size(), 2u);
  MSG msg;
  msg.hwnd = nullptr;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_F5;
  EXPECT_FALSE(TranslateAccelerator(nullptr, keys, &msg));  // no window
}

}  // namespace
}  // namespace win::testing
