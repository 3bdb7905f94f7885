// The hand-over queue between a producing and a consuming thread: order,
// bound, either side ending early or throwing without the other waiting
// forever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/handover_queue.h"
#include "runtime/ordered_units.h"
#include "runtime/yield.h"
#include "test_front_end.h"

using namespace skein;

namespace {

using TQueue = THandoverQueue<int>;

// Waits (at most ten seconds) until `done` holds.
template <class TDone>
bool Eventually(TDone&& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

TEST(HandoverQueue, ItemsComeInOrderAndThePushesWaitForRoom) {
  constexpr size_t kCapacity = 3;
  constexpr int kItems = 2000;
  TQueue q(kCapacity);
  std::atomic<int> pushed{0};
  std::vector<int> got;
  bool within_bound = true;
  bool producer_held = false;
  DoBothAtOnce(
      [&] {
        TQueue::TConsuming consuming(q);
        // A consumer that takes nothing yet: the producer fills the queue
        // and waits there.
        producer_held = Eventually([&] { return pushed.load() == static_cast<int>(kCapacity); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        producer_held = producer_held && pushed.load() == static_cast<int>(kCapacity);
        // Then every item, some taken when there, some awaited.
        while (true) {
          std::optional<int> item;
          if (got.size() % 2) item = q.TryPop();
          if (!item) item = q.Pop();
          if (!item) break;
          got.push_back(*item);
          if (static_cast<size_t>(pushed.load()) > got.size() + kCapacity) within_bound = false;
        }
      },
      [&] {
        TQueue::TProducing producing(q);
        for (int i = 0; i < kItems; ++i) {
          ASSERT_TRUE(q.Push(i));
          ++pushed;
        }
      });
  EXPECT_TRUE(producer_held);
  EXPECT_TRUE(within_bound);
  ASSERT_EQ(got.size(), static_cast<size_t>(kItems));
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], i);
}

TEST(HandoverQueue, AClosedQueueGivesWhatItHoldsThenNothing) {
  TQueue q(4);
  EXPECT_FALSE(q.TryPop());
  ASSERT_TRUE(q.Push(7));
  ASSERT_TRUE(q.Push(8));
  q.Close();
  EXPECT_EQ(q.Pop(), 7);
  EXPECT_EQ(q.TryPop(), 8);
  EXPECT_FALSE(q.Pop());  // closed and empty: no wait
  EXPECT_FALSE(q.TryPop());
}

// The producer ends before its last item, plainly or by an exception: the
// consumer gets what was pushed and stops waiting; the exception comes up.
TEST(HandoverQueue, AProducerEndingEarlyEndsTheConsumersWait) {
  struct Case {
    int items;
    bool throws;
  } cases[] = {{0, false}, {5, false}, {0, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + (c.throws ? " items, then a throw" : " items"));
    TQueue q(2);
    std::vector<int> got;
    bool raised = false;
    try {
      DoBothAtOnce(
          [&] {
            TQueue::TConsuming consuming(q);
            while (std::optional<int> item = q.Pop()) got.push_back(*item);
          },
          [&] {
            TQueue::TProducing producing(q);
            for (int i = 0; i < c.items; ++i) q.Push(i);
            // A slow end, so that the consumer is already waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (c.throws) throw std::runtime_error("producer failed");
          });
    } catch (const std::runtime_error& e) {
      raised = std::string(e.what()) == "producer failed";
    }
    EXPECT_EQ(raised, c.throws);
    ASSERT_EQ(got.size(), static_cast<size_t>(c.items));
    for (int i = 0; i < c.items; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], i);
  }
}

// The consumer throws while the producer waits for room: the producer's
// push fails, it ends early, and the consumer's exception comes up.
TEST(HandoverQueue, AConsumerGivingUpReleasesTheProducer) {
  TQueue q(2);
  std::atomic<int> pushed{0};
  int refused_at = -1;
  bool raised = false;
  try {
    DoBothAtOnce(
        [&] {
          TQueue::TConsuming consuming(q);
          q.Pop();
          // The producer is held by a full queue when the consumer fails.
          ASSERT_TRUE(Eventually([&] { return pushed.load() == 3; }));
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          throw std::runtime_error("consumer failed");
        },
        [&] {
          TQueue::TProducing producing(q);
          for (int i = 0; i < 1000; ++i) {
            if (!q.Push(i)) {
              refused_at = i;
              return;
            }
            ++pushed;
          }
        });
  } catch (const std::runtime_error& e) {
    raised = std::string(e.what()) == "consumer failed";
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(refused_at, 3);
  EXPECT_FALSE(q.TryPop());  // what was left is dropped
}

// A consumer waiting on the thread that may yield keeps the window alive.
TEST(HandoverQueue, AWaitingConsumerRunsTheYieldRoutine) {
  std::atomic<int> runs{0};
  SetYieldIntervalMs(0);
  test::SetYieldHook([&] { ++runs; });
  TQueue q(1);
  std::optional<int> got;
  DoBothAtOnce([&] { got = q.Pop(); },
               [&] {
                 EXPECT_TRUE(Eventually([&] { return runs.load() >= 3; }));
                 q.Push(1);
               });
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  EXPECT_EQ(got, 1);
  EXPECT_GE(runs.load(), 3);
}
