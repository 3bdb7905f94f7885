// Stop levels belong to jobs, and only threads that are not the engine's
// second threads run the yield routine and show progress.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/yield.h"
#include "test_front_end.h"

using namespace skein;

TEST(StopLevel, EachJobHasItsOwnLevel) {
  TStopLevel a, b;
  ProcessStop().Set(0);
  {
    TStopScope in_a(a);
    RaiseStopLevel();
    EXPECT_TRUE(StopRequested());
    {
      TStopScope in_b(b);  // starting another job cancels nothing
      EXPECT_FALSE(StopRequested());
      for (int i = 0; i < 5; ++i) RaiseStopLevel();
      EXPECT_EQ(b.Level(), 3);  // one step per press, at most 3
    }
    EXPECT_EQ(CurrentStop().Level(), 1);
  }
  EXPECT_EQ(a.Level(), 1);
  EXPECT_EQ(ProcessStop().Level(), 0);
  EXPECT_FALSE(StopRequested());
}

// The second thread makes its calls first, with no stop set, and says so;
// only then does the job's own thread raise the stop and run the routine
// once. So the routine runs exactly once, and the second thread's calls
// always happen (they would run the routine on a thread that may yield).
TEST(StopLevel, SecondThreadsSeeTheJobsLevelAndNeverYield) {
  TStopLevel job;
  TStopScope scope(job);
  std::atomic<int> routine_runs{0};
  SetYieldIntervalMs(0);
  test::SetYieldHook([&] { ++routine_runs; });
  std::atomic<bool> calls_made{false}, seen_stop{false};
  int stopped_before_calls = -1;
  const int32_t percent_before = Progress().Params().ThisPercent();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  DoBothAtOnce(
      [&] {
        while (!calls_made && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
        job.Set(2);
        MyYieldProcess();  // the job's own thread runs the routine
      },
      [&] {
        stopped_before_calls = StopRequested() ? 1 : 0;
        for (int i = 0; i < 100; ++i) {
          MyYieldProcess();
          MyYieldProcessNow();
          Progress().ThisPercent(percent_before + 7);
        }
        calls_made = true;
        while (!StopRequested() && std::chrono::steady_clock::now() < give_up)
          std::this_thread::yield();
        seen_stop = StopRequested();
      });
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  EXPECT_EQ(stopped_before_calls, 0);
  EXPECT_TRUE(calls_made);
  EXPECT_TRUE(seen_stop);
  EXPECT_EQ(routine_runs.load(), 1);  // the second thread's calls ran nothing
  EXPECT_EQ(Progress().Params().ThisPercent(), percent_before);
  EXPECT_EQ(ProcessStop().Level(), 0);
}
