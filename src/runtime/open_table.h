// An open-addressing table: a power-of-two array of slots searched by
// linear probing from the slot a hash picks. The slot type says what a key
// is and when a slot is free:
//   - a default-made slot is free;
//   - `bool Free() const` answers whether it is.
// The table knows nothing of keys: Probe takes the test that a slot holds
// the key looked for, and the caller fills a free slot it is given. Slots
// are never removed, so a search ends at the first free slot; the caller
// keeps the table at most half full (Reset to a larger size and place the
// keys again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/prefetch.h"

namespace skein {

template <typename TSlot>
class TOpenTable {
 public:
  // `size` slots (a power of two, or 0), all free.
  void Reset(size_t size) {
    slots_.assign(size, TSlot{});
    mask_ = size - 1;
  }
  // Gives the memory back; the table has no slots then.
  void Release() {
    std::vector<TSlot>().swap(slots_);
    mask_ = 0;
  }
  size_t Size() const { return slots_.size(); }
  bool Empty() const { return slots_.empty(); }

  // The first slot from h's that is free or holds the key (`holds(slot)`).
  // The table must have slots.
  template <typename THolds>
  TSlot& Probe(uint64_t h, THolds holds) {
    size_t i = h & mask_;
    while (!slots_[i].Free() && !holds(slots_[i])) i = (i + 1) & mask_;
    return slots_[i];
  }
  template <typename THolds>
  const TSlot& Probe(uint64_t h, THolds holds) const {
    size_t i = h & mask_;
    while (!slots_[i].Free() && !holds(slots_[i])) i = (i + 1) & mask_;
    return slots_[i];
  }
  // The first free slot from h's, for a key known not to be there.
  TSlot& FreeSlot(uint64_t h) {
    size_t i = h & mask_;
    while (!slots_[i].Free()) i = (i + 1) & mask_;
    return slots_[i];
  }
  // Asks for h's slot, to be probed soon. The table must have slots.
  void Prefetch(uint64_t h) const { PrefetchLine(&slots_[h & mask_]); }

  // Every slot, free ones included, in table order.
  const std::vector<TSlot>& Slots() const { return slots_; }
  std::vector<TSlot>& Slots() { return slots_; }

 private:
  std::vector<TSlot> slots_;
  size_t mask_ = 0;
};

}  // namespace skein
