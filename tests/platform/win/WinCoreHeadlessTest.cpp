// The headless display on its own: what injected input looks like, the
// virtual clock, and what Present keeps.
#include <gtest/gtest.h>

#include "display/HeadlessDisplay.h"

namespace {

using display::HeadlessDisplay;
using display::InputEvent;

// Checks the headless display without a window system: input is injected, taken out again with
// Poll, and compared event by event. Time is the display's own clock, which moves when a Poll
// waits, so no test really sleeps. Present is checked by the count of changed cells, the text and
// the caret.
TEST(HeadlessDisplayTest, TextBecomesKeyEventsWithTheirVirtualKeys) {
  HeadlessDisplay d(10, 2);
  d.InjectText("aZ5\r\t");
  struct Want {
    uint16_t vk;
    uint8_t ch;
    uint8_t mods;
  };
  // The virtual key is the upper-case letter in both cases; only the character and the Shift state
  // tell 'a' from 'Z'.
  const Want want[] = {{'A', 'a', display::kModNone},
                       {'Z', 'Z', display::kModShift},
                       {'5', '5', display::kModNone},
                       {display::kVkReturn, '\r', display::kModNone},
                       {display::kVkTab, '\t', display::kModNone}};
  for (const Want& w : want) {
    auto e = d.Poll(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, InputEvent::Kind::kKey);
    EXPECT_EQ(e->vk, w.vk) << static_cast<int>(w.ch);
    EXPECT_EQ(e->ch, w.ch);
    EXPECT_EQ(e->mods, w.mods) << static_cast<int>(w.ch);
  }
  EXPECT_FALSE(d.Poll(0));
}

TEST(HeadlessDisplayTest, SeparateClicksAreFarApartAndADoubleClickIsClose) {
  HeadlessDisplay d(10, 2);
  d.InjectClick(1, 1);
  d.InjectClick(1, 1);
  d.InjectDoubleClick(2, 1);
  std::vector<uint32_t> presses;
  while (auto e = d.Poll(0))
    if (e->kind == InputEvent::Kind::kMousePress) presses.push_back(e->timeMs);
  // Two single clicks give one press each and the double-click gives two, so presses[2] and
  // presses[3] are the close pair.
  ASSERT_EQ(presses.size(), 4u);
  EXPECT_GT(presses[1] - presses[0], 400u);
  EXPECT_GT(presses[2] - presses[1], 400u);
  EXPECT_LT(presses[3] - presses[2], 400u);
}

TEST(HeadlessDisplayTest, WaitingRunsTheIdleHandlerAndMovesTheClock) {
  HeadlessDisplay d(10, 2);
  int idles = 0;
  d.SetIdleHandler([&] {
    // The first waiting Poll runs one idle step, finds nothing and uses up its 100 ms; the second
    // runs idle step two, which injects the key that this same Poll returns.
    if (++idles == 2) d.InjectKey('X', 'x');
  });
  uint32_t start = d.NowMs();
  EXPECT_FALSE(d.Poll(100));
  EXPECT_EQ(d.NowMs(), start + 100);
  auto e = d.Poll(100);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ch, 'x');
  EXPECT_EQ(idles, 2);
  EXPECT_FALSE(d.Poll(0));  // not waiting: no idle step
  EXPECT_EQ(idles, 2);
}

TEST(HeadlessDisplayTest, PresentKeepsTheScreenAndCountsChangedCells) {
  HeadlessDisplay d(4, 2);
  display::ScreenBuffer b(4, 2);
  b.At(1, 0).ch = U'\u2500';
  b.At(2, 1).ch = U'x';
  d.Present(b, 2, 1, true);
  EXPECT_EQ(d.LastChangedCells(), 2);
  EXPECT_EQ(d.ScreenText(), " \u2500  \n  x ");
  EXPECT_TRUE(d.CaretVisible());
  EXPECT_EQ(d.CaretX(), 2);
  // The same buffer again: moving and hiding the caret does not count as a changed cell.
  d.Present(b, 0, 0, false);
  EXPECT_EQ(d.LastChangedCells(), 0);
  d.InjectResize(6, 3);
  EXPECT_EQ(d.Width(), 6);
  auto e = d.Poll(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, InputEvent::Kind::kResize);
  // A resize event carries the new width and height in x and y.
  EXPECT_EQ(e->x, 6);
  EXPECT_EQ(e->y, 3);
}

}  // namespace
