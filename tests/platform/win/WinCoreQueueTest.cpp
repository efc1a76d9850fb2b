// The queue: posting, peeking, the order of retrieval, WM_QUIT, timers,
// message loops that wait, and the scripted idle steps tests use for them.
#include <chrono>

#include "WinCoreFixture.h"
#include "win/QuietPeek.h"

namespace wintest {
namespace {

using QueueTest = WinCoreTest;

TEST_F(QueueTest, PostedMessagesComeInOrderAndPeekCanLeaveThemQueued) {
  HWND h = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  PostMessage(h, WM_USER + 1, 1, 10);
  PostMessage(h, WM_USER + 2, 2, 20);
  PostMessage(nullptr, WM_USER + 3, 3, 30);  // to the thread
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);  // the range filter skips the first
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.hwnd, h);
  EXPECT_EQ(m.lParam, 10);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3);
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, MessagesForAWindowDestroyedMeanwhileAreDropped) {
  HWND a = Top("", 0, 0, 80, 32, WS_POPUP);
  HWND b = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  PostMessage(a, WM_USER, 0, 0);
  PostMessage(b, WM_USER, 0, 0);
  DestroyWindow(a);
  seen_.clear();
  bot_.RunUntilIdle();
  EXPECT_EQ(Count(b, WM_USER), 1u);
  for (const Seen& s : seen_) EXPECT_NE(s.hwnd, a);
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND h = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  PostQuitMessage(3);
  PostMessage(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // taken once only
}

TEST_F(QueueTest, InputComesAfterPostedMessagesAndPaintAfterInput) {
  HWND h = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  SetFocus(h);
  InvalidateRect(h, nullptr, FALSE);
  display_.InjectKey('Q', 'q');
  PostMessage(h, WM_USER, 0, 0);
  system_.PollInput();
  std::vector<UINT> order;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_PAINT}));
  EXPECT_EQ(GetMessageTime(), m.time);
}

TEST_F(QueueTest, TimersFireOnTheDisplaysClockWhileTheLoopWaits) {
  HWND h = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  ASSERT_EQ(SetTimer(h, 5, 250, nullptr), 5u);
  uint32_t start = display_.NowMs();
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) && m.message != WM_TIMER) DispatchMessage(&m);
  EXPECT_EQ(m.hwnd, h);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_GE(display_.NowMs() - start, 250u);
  EXPECT_TRUE(KillTimer(h, 5));
  EXPECT_FALSE(KillTimer(h, 5));
}

// A modal loop the way dialogs run one: it waits in GetMessage until its
// window is gone; the test scripts what the user does while it waits.
TEST_F(QueueTest, ScriptedStepsDriveAWaitingModalLoop) {
  HWND dialog = Top("Question", 0, 0, 160, 64, WS_POPUP | WS_CAPTION);
  HWND yes = Child(dialog, 6, 0, 0, 48, 16);
  int answer = 0;
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == yes && m == WM_LBUTTONUP) {
      answer = 6;
      DestroyWindow(dialog);
    }
    return false;
  };
  bot_.WhenIdle([&] { bot_.Type("abc"); });
  bot_.WhenIdle([&] { bot_.Click(yes); });
  MSG m;
  while (IsWindow(dialog) && GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(answer, 6);
  EXPECT_EQ(bot_.PendingSteps(), 0u);
}

TEST_F(QueueTest, AMessageFilterSeesAndCanSwallowWhatTheLoopTakes) {
  HWND h = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  std::vector<UINT> filtered;
  system_.SetMessageFilter([&](MSG& m) {
    filtered.push_back(m.message);
    return m.message == WM_USER + 1;
  });
  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  seen_.clear();
  bot_.RunUntilIdle();
  EXPECT_EQ(filtered, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(Count(h, WM_USER + 1), 0u);
  EXPECT_EQ(Count(h, WM_USER + 2), 1u);
  system_.SetMessageFilter(nullptr);
}

TEST_F(QueueTest, SendMessageCallsAtOnceAndPostMessageLater) {
  HWND h = Top("", 0, 0, 80, 32, WS_POPUP);
  handler_ = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (w != h || m != WM_USER) return false;
    *r = static_cast<LRESULT>(wp * 2);
    return true;
  };
  seen_.clear();
  EXPECT_EQ(SendMessage(h, WM_USER, 21, 0), 42);
  EXPECT_EQ(Count(h, WM_USER), 1u);
  PostMessage(h, WM_USER, 1, 0);
  EXPECT_EQ(Count(h, WM_USER), 1u);
  bot_.RunUntilIdle();
  EXPECT_EQ(Count(h, WM_USER), 2u);
}

using QueueDeathTest = WinCoreTest;

TEST_F(QueueDeathTest, ALoopWaitingForInputThatNeverComesStopsInsteadOfHanging) {
  EXPECT_DEATH(
      {
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
      },
      "waiting for input that never comes");
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// A long operation pumps with PeekMessage and never waits. With the terminal
// polled by time (not on every call), a live timer that is not due must not
// keep those calls from reading input and showing the screen.
TEST_F(QueueTest, PumpingReadsInputAndShowsTheScreenWhileATimerLives) {
  HWND w = Top("Busy", 0, 0, 80, 32, WS_POPUP | WS_CAPTION);
  bot_.RunUntilIdle();
  ASSERT_NE(SetTimer(w, 7, 60000, nullptr), 0u);
  system_.SetEagerPolling(false);
  system_.Refresh();
  const int presentsBefore = display_.PresentCount();
  SetWindowText(w, "Changed");
  display_.InjectKey('A', 'a');

  bool keySeen = false;
  MSG msg;
  const auto start = std::chrono::steady_clock::now();
  while (!keySeen && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      keySeen = keySeen || msg.message == WM_KEYDOWN;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  EXPECT_TRUE(keySeen);
  EXPECT_GT(display_.PresentCount(), presentsBefore);
  KillTimer(w, 7);
}

// A long operation that changes a window on every step (a progress field)
// gets it painted and shown while it runs, at the rate the screen is shown,
// not once per step; a message posted between two steps is handed out by
// the very next pump.
TEST_F(QueueTest, PumpingPaintsAChangingWindowAtTheScreensRateAndPostsAtOnce) {
  HWND w = Top("Busy", 0, 0, 160, 96, WS_POPUP);
  bot_.RunUntilIdle();
  system_.SetEagerPolling(false);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  seen_.clear();
  const int presentsBefore = display_.PresentCount();

  long steps = 0;
  int postsMissed = 0;
  const auto start = std::chrono::steady_clock::now();
  while ((Count(w, WM_PAINT) < 3 || steps < 100000) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    ++steps;
    InvalidateRect(w, nullptr, TRUE);
    if (steps % 1000 == 0) PostMessage(w, WM_USER, 0, steps);
    bool postSeen = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      postSeen = postSeen || msg.message == WM_USER;
      DispatchMessage(&msg);
    }
    if (steps % 1000 == 0 && !postSeen) ++postsMissed;
  }
  const size_t paints = Count(w, WM_PAINT);
  EXPECT_GE(paints, 3u);
  EXPECT_LT(paints * 10, static_cast<size_t>(steps)) << steps << " steps";
  EXPECT_GT(display_.PresentCount(), presentsBefore);
  EXPECT_EQ(postsMissed, 0);
}

// A long operation that takes its quiet pumps in bulk (TakeQuietPeeks) and
// makes a call itself only where the bulk stops must meet everything the
// calls one by one would meet: what is added to the queue stops the bulk
// at once, and input on the terminal is still looked at every few
// milliseconds, however many calls the bulk takes between two looks.
TEST_F(QueueTest, QuietPumpsTakenInBulkStopWhereTheCallsOneByOneWouldLook) {
  struct Case {
    const char* what;
    bool post;           // a message posted between two steps
    bool key;            // a key typed on the terminal
    bool afterTheFirst;  // added after the first bulk, once the queue is quiet
  };
  constexpr Case kCases[] = {
      {"posted before", true, false, false},
      {"posted while quiet", true, false, true},
      {"key typed while quiet", false, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HWND w = Top("Busy", 0, 0, 160, 96, WS_POPUP);
    bot_.RunUntilIdle();
    system_.SetEagerPolling(false);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    const auto add = [&] {
      if (c.post) PostMessage(w, WM_USER, 0, 0);
      if (c.key) display_.InjectKey('A', 'a');
    };
    if (!c.afterTheFirst) add();
    bool seen = false;
    long taken = 0;
    long made = 0;
    bool added = !c.afterTheFirst;
    const auto start = std::chrono::steady_clock::now();
    while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      const int bulk = TakeQuietPeeks(1000);
      taken += bulk;
      if (c.post && added && !seen) {
        // Nothing that waits is ever taken for a quiet call.
        EXPECT_EQ(bulk, 0) << "after " << taken << " quiet calls";
      }
      if (bulk < 1000) {
        ++made;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
          seen = seen || msg.message == (c.post ? WM_USER : WM_KEYDOWN);
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
      }
      if (!added && taken > 0) {
        add();
        added = true;
      }
    }
    EXPECT_TRUE(seen) << taken << " quiet calls taken, " << made << " made";
    system_.SetEagerPolling(true);
    DestroyWindow(w);
    bot_.RunUntilIdle();
  }
}

}  // namespace
}  // namespace wintest
