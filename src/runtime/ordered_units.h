// Work shared by the calling thread and a second one.
//
// Work may call MyYieldProcess() and report progress on either thread:
// the second threads started here are the engine's (StartSecondThread),
// where both do nothing (yield.h). So no work is told which thread it is
// on.
//
// DoUnitsInOrder(n, here, there, work, finish): work cut into units that
// are done on the calling thread and, when `there` is given, on a second
// thread a few units ahead, and finished strictly in order on the calling
// thread.
// - work(u, slot, worker) does unit u into `slot` (slot u % kUnitsAhead,
//   reused once unit u - kUnitsAhead is finished) with the working state of
//   the thread doing it: `here` on the calling thread, `*there` on the
//   second. It should end early when StopRequested().
// - finish(u, slot, error) is called for u = 0, 1, ... on the calling
//   thread, before each unit testing the stop level: a stop ends the
//   sequence after the unit being finished or awaited, as a single thread
//   stopped during that unit would. `error` is what work threw for the unit
//   (on either thread); finish decides whether to raise it, so that errors
//   come up in the order of the units, as on a single thread.
// - Unit 0 is always done on the calling thread. While it waits for the
//   second thread, the calling thread does the next free unit itself, or
//   runs the yield routine every few milliseconds.
//
// Whether a second thread is used at all is decided once per process
// (SecondThreadAvailable): by the environment variable SKEIN_THREADS when it
// is "1" (never a second thread) or "2" (always one, even on one core),
// else by the machine having more than one core. The results are the same
// either way; the variable lets a test build the same index both ways.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "runtime/yield.h"

namespace skein {

constexpr int32_t kUnitsAhead = 8;

// True when a second thread is to be used: SKEIN_THREADS=1 says never,
// SKEIN_THREADS=2 always, otherwise when the machine has more than one core.
inline bool SecondThreadAvailable() {
  static const bool available = [] {
    const char* t = std::getenv("SKEIN_THREADS");
    if (t && std::string_view(t) == "1") return false;
    if (t && std::string_view(t) == "2") return true;
    return std::thread::hardware_concurrency() > 1;
  }();
  return available;
}

// True when `n` items (at least `threshold`, and at least 2) are to be cut
// in two halves for two threads.
inline bool HalvesOnTwoThreads(size_t n, size_t threshold) {
  return n >= std::max<size_t>(2, threshold) && SecondThreadAvailable();
}

// Runs `there` on a second thread (when it is given) while `here` runs on
// this one, and waits for both. An exception from `here` comes up first,
// then one from `there`; the second thread is joined however this ends.
// `there` runs on a second thread of the job (StartSecondThread).
inline void DoBothAtOnce(const std::function<void()>& here, const std::function<void()>& there) {
  if (!there) {
    here();
    return;
  }
  std::exception_ptr there_error;
  std::thread second = StartSecondThread([&] {
    try {
      there();
    } catch (...) {
      there_error = std::current_exception();
    }
  });
  try {
    here();
  } catch (...) {
    second.join();
    throw;
  }
  second.join();
  if (there_error) std::rethrow_exception(there_error);
}

// Where InHalves cuts `n` items: in the middle when HalvesOnTwoThreads(n,
// threshold), else at n (one part).
inline size_t HalfOf(size_t n, size_t threshold) {
  return HalvesOnTwoThreads(n, threshold) ? n / 2 : n;
}

// part(0, 0, half), the lower part, on this thread and, when half < n,
// part(1, half, n), the upper part, on a second one at once, as
// DoBothAtOnce runs them.
template <class TPart>
void InHalves(size_t half, size_t n, TPart&& part) {
  DoBothAtOnce([&] { part(size_t{0}, size_t{0}, half); },
               half < n ? std::function<void()>([&] { part(size_t{1}, half, n); })
                        : std::function<void()>());
}

template <class TSlotData, class TWorker>
void DoUnitsInOrder(int32_t n_units, TWorker& here, TWorker* there,
                    const std::function<void(int32_t, TSlotData&, TWorker&)>& work,
                    const std::function<void(int32_t, TSlotData&, std::exception_ptr)>& finish) {
  struct TSlot {
    TSlotData data;
    std::exception_ptr error;
    bool done = false;
  };
  std::array<TSlot, kUnitsAhead> slots;
  std::mutex mu;
  std::condition_variable changed;
  int32_t next_claim = 0;  // the first unit nobody does yet
  int32_t finished = 0;    // units finished so far
  bool quit = false;
  // The next unit within reach, or -1 (mu held).
  auto claim = [&] {
    if (next_claim >= n_units || next_claim >= finished + kUnitsAhead) return -1;
    changed.notify_all();
    return next_claim++;
  };
  auto do_unit = [&](int32_t u, TWorker& worker) {
    TSlot& slot = slots[static_cast<size_t>(u % kUnitsAhead)];
    std::exception_ptr error;
    try {
      work(u, slot.data, worker);
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lk(mu);
    slot.error = error;
    slot.done = true;
    changed.notify_all();
  };

  std::thread helper;
  if (there && n_units > 1) {
    helper = StartSecondThread([&] {
      std::unique_lock<std::mutex> lk(mu);
      while (!quit && !StopRequested()) {
        const int32_t u = next_claim == 0 ? -1 : claim();
        if (u < 0) {
          if (next_claim >= n_units) break;
          changed.wait_for(lk, std::chrono::milliseconds(20));
          continue;
        }
        lk.unlock();
        do_unit(u, *there);
        lk.lock();
      }
    });
  }
  // The second thread is told to end and joined however this ends.
  struct TJoin {
    std::thread& t;
    std::mutex& mu;
    std::condition_variable& changed;
    bool& quit;
    ~TJoin() {
      if (!t.joinable()) return;
      {
        std::lock_guard<std::mutex> lk(mu);
        quit = true;
      }
      changed.notify_all();
      t.join();
    }
  } join{helper, mu, changed, quit};

  for (int32_t u = 0; u < n_units && !StopRequested(); ++u) {
    TSlot& slot = slots[static_cast<size_t>(u % kUnitsAhead)];
    {
      std::unique_lock<std::mutex> lk(mu);
      while (!slot.done) {
        // Unit u itself when nobody has it; another one only while no stop
        // is asked for.
        const int32_t mine = next_claim <= u || !StopRequested() ? claim() : -1;
        if (mine >= 0) {
          lk.unlock();
          do_unit(mine, here);
          lk.lock();
          continue;
        }
        changed.wait_for(lk, std::chrono::milliseconds(2));
        lk.unlock();
        MyYieldProcessNow();
        lk.lock();
      }
    }
    finish(u, slot.data, slot.error);
    {
      std::lock_guard<std::mutex> lk(mu);
      finished = u + 1;
      slot.done = false;
      slot.error = nullptr;
    }
    changed.notify_all();
  }
}

}  // namespace skein
