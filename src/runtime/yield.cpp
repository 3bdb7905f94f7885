/*
 * Limits how often the front end's Yield runs and gives each thread its stop level. A per-thread
 * countdown leads to the slow path, which then consults a last-run time shared by all threads. The
 * stop level is found through a thread-local pointer, with the process-wide level as fallback.
 */
#include "runtime/yield.h"

#include <chrono>
#include <limits>

#include "runtime/front_end.h"

namespace skein {

namespace {
int g_interval_ms = 50;
int32_t g_interval_calls = 4096;
// Nanoseconds of the steady clock at the front end's last Yield.
std::atomic<int64_t> g_last_run{0};

TStopLevel g_process_stop;
thread_local TStopLevel* t_stop = nullptr;
thread_local bool t_second_thread = false;
}  // namespace

void TStopLevel::Raise() {
  int level = level_.load();
  // A failed exchange reloads `level`, so two simultaneous raises from 0 end at 2, and neither is
  // lost.
  while (level < 3 && !level_.compare_exchange_weak(level, level + 1)) {
  }
}

TStopLevel& ProcessStop() {
  return g_process_stop;
}
TStopLevel& CurrentStop() {
  return t_stop ? *t_stop : g_process_stop;
}

TStopScope::TStopScope(TStopLevel& level) : previous_(t_stop) {
  t_stop = &level;
}
TStopScope::~TStopScope() {
  t_stop = previous_;
}

bool ThisThreadMayYield() {
  return !t_second_thread;
}

std::thread StartSecondThread(std::function<void()> work) {
  // Taken on the starting thread, because t_stop is thread-local; the level must outlive the new
  // thread.
  TStopLevel* stop = &CurrentStop();
  return std::thread([stop, work = std::move(work)] {
    t_stop = stop;
    t_second_thread = true;
    // A second thread never reaches the slow path.
    detail::yield_countdown = std::numeric_limits<int32_t>::max();
    work();
  });
}

namespace detail {
thread_local constinit int32_t yield_countdown = 4096;

void YieldSlowPath() {
  if (t_second_thread) {
    yield_countdown = std::numeric_limits<int32_t>::max();
    return;
  }
  // Restarted before the early returns; otherwise every following call would land here again.
  yield_countdown = g_interval_calls;
  TFrontEnd* front_end = InstalledFrontEnd();
  if (!front_end) return;
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  if (g_interval_ms > 0 && now - g_last_run.load() < int64_t{g_interval_ms} * 1000000) return;
  g_last_run.store(now);
  front_end->Yield();
}

void RestartYieldCountdown() {
  yield_countdown = g_interval_calls;
}
}  // namespace detail

void SetYieldIntervalMs(int ms) {
  g_interval_ms = ms < 0 ? 0 : ms;
  g_interval_calls = g_interval_ms == 0 ? 1 : 4096;
  // Only the calling thread's countdown changes now; others take the new interval when theirs next
  // restarts.
  detail::yield_countdown = g_interval_calls;
}

}  // namespace skein
