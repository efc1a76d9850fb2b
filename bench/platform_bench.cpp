// Micro-benchmarks of the window system core: the empty-queue PeekMessage
// that long operations call between every small step, and a full repaint of
// a 120 x 40 screen. Each comes with a reference measured in the same run
// (reading the monotonic clock; copying the screen's cells) so the figures
// read as ratios.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "display/HeadlessDisplay.h"
#include "win/Windows.h"

namespace {

using namespace win;

LRESULT FillProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    static const std::string line = [] {
      std::string s;
      for (int i = 0; i < 120; ++i) s.push_back(static_cast<char>('A' + i % 26));
      return s;
    }();
    for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; y += 16)
      TextOut(dc, 0, y, line.c_str(), static_cast<int>(line.size()));
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

struct Screen {
  display::HeadlessDisplay display{120, 40};
  WindowSystem system{display};
  HWND window = nullptr;
  explicit Screen(bool eager) {
    system.SetEagerPolling(eager);
    WNDCLASS wc;
    wc.lpfnWndProc = FillProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "BenchFill";
    RegisterClass(&wc);
    window = CreateWindow("BenchFill", "", WS_POPUP | WS_VISIBLE, 0, 0, 120 * 8, 40 * 16, nullptr,
                          nullptr, nullptr, nullptr);
    system.PaintAll();
    system.Refresh();
  }
};

// The reference for the pump: one read of the monotonic clock.
void BM_ClockRead(benchmark::State& state) {
  timespec ts;
  for (auto _ : state) {
    clock_gettime(CLOCK_MONOTONIC, &ts);
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(BM_ClockRead);

// The terminal's way: the display is looked at only every few milliseconds.
void BM_PeekMessageEmptyQueue(benchmark::State& state) {
  Screen s(false);
  MSG m;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}
BENCHMARK(BM_PeekMessageEmptyQueue);

// The headless display's way: its in-memory queue is asked on every call.
void BM_PeekMessageEmptyQueueEager(benchmark::State& state) {
  Screen s(true);
  MSG m;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}
BENCHMARK(BM_PeekMessageEmptyQueueEager);

// The reference for the repaint: copying the 4800 cells once.
void BM_CopyScreenCells(benchmark::State& state) {
  display::ScreenBuffer a(120, 40), b(120, 40);
  for (auto _ : state) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) b.At(x, y) = a.At(x, y);
    benchmark::DoNotOptimize(b.At(0, 0));
  }
}
BENCHMARK(BM_CopyScreenCells);

// Invalidate everything, paint 40 lines of 120 characters, composite and present.
void BM_FullRepaint(benchmark::State& state) {
  Screen s(false);
  for (auto _ : state) {
    InvalidateRect(s.window, nullptr, TRUE);
    s.system.PaintAll();
    s.system.Refresh();
  }
  state.counters["cells"] = 120 * 40;
}
BENCHMARK(BM_FullRepaint);

}  // namespace

BENCHMARK_MAIN();
