// The yield between items of long loops, the stop level, and which thread may yield.
//
// Every long loop calls MyYieldProcess() and tests StopRequested() between
// items. The installed front end's Yield (runtime/front_end.h; none when no
// front end is installed) runs at most once per kYieldIntervalCalls calls
// *and* only when at least kYieldIntervalMs have passed, so calling MyYieldProcess() in a hot loop
// costs one decrement and a branch.
//
// Stop levels belong to jobs. A job (a build step, a detail list, an
// export) runs on one thread under a TStopScope naming its own TStopLevel;
// StopRequested() on that thread, and on every second thread the engine
// starts for it (StartSecondThread), reads that level. A thread without a
// scope reads the process-wide level (ProcessStop()), which the command's
// Ctrl-C raises. So a window can run one job and stop exactly that one, and
// starting a new job never cancels a pending stop of another.
//
// One rule decides where the front end's Yield and the progress display may
// run: on every thread except the engine's second threads. Those are made
// by StartSecondThread, which marks them; MyYieldProcess() does nothing
// there and progress reports are dropped there (ThisThreadMayYield()).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace skein {

// A stop level: 0 none, 1 stop at end of file, 2 stop as soon as possible,
// 3 stop and end the program. Raising is safe from a signal handler.
class TStopLevel {
 public:
  int Level() const { return level_.load(std::memory_order_relaxed); }
  // One step up, at most to 3 (the Stop button).
  void Raise();
  void Set(int level) { level_.store(level, std::memory_order_relaxed); }
  void Reset() { Set(0); }

 private:
  std::atomic<int> level_{0};
};

// The level of the job running on this thread, or the process-wide one.
TStopLevel& CurrentStop();
// The level of threads that run no job of their own.
TStopLevel& ProcessStop();

// While it lives, `level` is the current stop level of this thread.
class TStopScope {
 public:
  explicit TStopScope(TStopLevel& level);
  ~TStopScope();
  TStopScope(const TStopScope&) = delete;
  TStopScope& operator=(const TStopScope&) = delete;

 private:
  TStopLevel* previous_;
};

// True when the current stop level is not 0.
inline bool StopRequested() {
  return CurrentStop().Level() != 0;
}
// Raises the current stop level by one step, up to 3.
inline void RaiseStopLevel() {
  CurrentStop().Raise();
}

// Sets how often the front end's Yield runs at most (milliseconds); 0 runs
// it on every call (used by tests that stop a pass at an exact point).
void SetYieldIntervalMs(int ms);

// False on the engine's second threads: they never run the front end's
// Yield nor show progress.
bool ThisThreadMayYield();

// Starts `work` on a second thread of the current job: it sees the job's
// stop level and may not yield.
std::thread StartSecondThread(std::function<void()> work);

namespace detail {
// Constant-initialised, so that a hot loop reads it without first asking
// whether this thread's copy needs initialising.
extern thread_local constinit int32_t yield_countdown;
void YieldSlowPath();
// Starts this thread's count of calls to the next slow path afresh.
void RestartYieldCountdown();
}  // namespace detail

inline void MyYieldProcess() {
  if (--detail::yield_countdown <= 0) detail::YieldSlowPath();
}

// For a loop that waits rather than works: runs the front end's Yield now
// if its interval has passed, however few calls were made.
inline void MyYieldProcessNow() {
  detail::yield_countdown = 0;
  detail::YieldSlowPath();
}

}  // namespace skein
