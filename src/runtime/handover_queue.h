// A bounded queue that hands items from one producing thread to one
// consuming thread, in the order they were pushed.
//
// The producer pushes, waiting while `capacity` items are in the queue, and
// closes the queue when it ends, however it ends (a TProducing does that in
// its destructor). The consumer takes items as they come, or waits for the
// next one until the queue is closed; when it gives up (a TConsuming's
// destructor, so also when the consumer throws), the queue is abandoned:
// the items in it are dropped and Push answers false at once, so that the
// producer can end early. Neither side can thus wait forever for the other.
//
// A consumer that waits runs the yield routine every few milliseconds
// (MyYieldProcessNow; nothing on the engine's second threads).
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/yield.h"

namespace skein {

template <class T>
class THandoverQueue {
 public:
  explicit THandoverQueue(size_t capacity) : capacity_(std::max<size_t>(1, capacity)) {}
  THandoverQueue(const THandoverQueue&) = delete;
  THandoverQueue& operator=(const THandoverQueue&) = delete;

  // Producer: adds `item` once there is room. False, with the item dropped,
  // when the consumer has abandoned the queue.
  bool Push(T item) {
    std::unique_lock lock(m_);
    room_.wait(lock, [&] { return items_.size() < capacity_ || abandoned_; });
    if (abandoned_) return false;
    items_.push_back(std::move(item));
    ready_.notify_one();
    return true;
  }

  // Producer: no more items will come.
  void Close() {
    std::lock_guard lock(m_);
    closed_ = true;
    ready_.notify_all();
  }

  // Consumer: the next item if one is in the queue now.
  std::optional<T> TryPop() {
    std::lock_guard lock(m_);
    return TakeFront();
  }

  // Consumer: the next item, waiting for it; none once the queue is closed
  // and empty.
  std::optional<T> Pop() {
    std::unique_lock lock(m_);
    while (items_.empty() && !closed_) {
      ready_.wait_for(lock, std::chrono::milliseconds(2));
      lock.unlock();
      MyYieldProcessNow();
      lock.lock();
    }
    return TakeFront();
  }

  // Consumer: takes no more items; the producer's pushes fail from now on.
  void Abandon() {
    std::lock_guard lock(m_);
    abandoned_ = true;
    items_.clear();
    room_.notify_all();
  }

  // Closes the queue when it ends (the producer's side).
  class TProducing {
   public:
    explicit TProducing(THandoverQueue& q) : q_(q) {}
    ~TProducing() { q_.Close(); }
    TProducing(const TProducing&) = delete;
    TProducing& operator=(const TProducing&) = delete;

   private:
    THandoverQueue& q_;
  };

  // Abandons the queue when it ends (the consumer's side).
  class TConsuming {
   public:
    explicit TConsuming(THandoverQueue& q) : q_(q) {}
    ~TConsuming() { q_.Abandon(); }
    TConsuming(const TConsuming&) = delete;
    TConsuming& operator=(const TConsuming&) = delete;

   private:
    THandoverQueue& q_;
  };

 private:
  // (m_ held.)
  std::optional<T> TakeFront() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    room_.notify_one();
    return item;
  }

  const size_t capacity_;
  std::mutex m_;
  std::condition_variable ready_;  // an item came, or the queue closed
  std::condition_variable room_;   // an item was taken, or the queue abandoned
  std::deque<T> items_;
  bool closed_ = false;
  bool abandoned_ = false;
};

}  // namespace skein
