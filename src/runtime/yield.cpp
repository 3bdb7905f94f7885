#include "runtime/yield.h"

#include <chrono>
#include <mutex>

namespace skein {

std::atomic<int> panic_mode{0};

namespace {
TYieldRoutine g_routine;
int g_interval_ms = 50;
int32_t g_interval_calls = 4096;
std::chrono::steady_clock::time_point g_last_run{};
}  // namespace

namespace detail {
thread_local int32_t yield_countdown = 4096;

void YieldSlowPath() {
  yield_countdown = g_interval_calls;
  if (!g_routine) return;
  auto now = std::chrono::steady_clock::now();
  if (g_interval_ms > 0 && now - g_last_run < std::chrono::milliseconds(g_interval_ms)) return;
  g_last_run = now;
  g_routine();
}
}  // namespace detail

void SetYieldRoutine(TYieldRoutine routine) {
  g_routine = std::move(routine);
  detail::yield_countdown = g_interval_calls;
}

void SetYieldIntervalMs(int ms) {
  g_interval_ms = ms < 0 ? 0 : ms;
  g_interval_calls = g_interval_ms == 0 ? 1 : 4096;
  detail::yield_countdown = g_interval_calls;
}

void RaiseStopLevel() {
  int level = panic_mode.load();
  while (level < 3 && !panic_mode.compare_exchange_weak(level, level + 1)) {
  }
}

}  // namespace skein
