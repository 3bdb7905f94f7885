// The yield routine and the stop level.
//
// Every long loop calls MyYieldProcess() and tests panic_mode between items.
// The installed routine (the GUI's event processing, or the CLI's signal
// check) runs at most once per kYieldIntervalCalls calls *and* only when at
// least kYieldIntervalMs have passed, so calling MyYieldProcess() in a hot
// loop costs one decrement and a branch.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace skein {

// Stop level: 0 none, 1 stop at end of file, 2 stop as soon as possible,
// 3 stop and end the program.
extern std::atomic<int> panic_mode;

using TYieldRoutine = std::function<void()>;

// Installs the routine run by MyYieldProcess (an empty function removes it).
void SetYieldRoutine(TYieldRoutine routine);

// Sets how often the installed routine runs at most (milliseconds); 0 runs
// it on every call (used by tests that stop a pass at an exact point).
void SetYieldIntervalMs(int ms);

namespace detail {
extern thread_local int32_t yield_countdown;
void YieldSlowPath();
}  // namespace detail

inline void MyYieldProcess() {
  if (--detail::yield_countdown <= 0) detail::YieldSlowPath();
}

// For a loop that waits rather than works: runs the installed routine now
// if its interval has passed, however few calls were made.
inline void MyYieldProcessNow() {
  detail::yield_countdown = 0;
  detail::YieldSlowPath();
}

// Raises the stop level by one step, up to 3 (the Stop button).
void RaiseStopLevel();

// True when the stop level is not 0.
inline bool StopRequested() {
  return panic_mode.load(std::memory_order_relaxed) != 0;
}

}  // namespace skein
