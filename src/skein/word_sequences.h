// Distinct word sequences (the words of skein records, in record order),
// numbered in the order they are first added and found again by their
// words: an open-addressing table of sequence numbers, each with 32 bits of
// the sequence's hash, so that a sequence's words are compared only with
// those of sequences of the same hash bits.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/open_table.h"

namespace skein {

class TWordSequences {
 public:
  static uint64_t Hash(const uint32_t* w, size_t n) {
    uint64_t h = n;
    for (size_t k = 0; k < n; ++k) h = Mix(h ^ (w[k] + 0x9E3779B97F4A7C15ull));
    return h;
  }

  // Room for `sequences` sequences of `words` words in all (memory is taken
  // only as it is used); the table starts with room for `table` of them and
  // grows as needed.
  void Reserve(size_t sequences, size_t words, size_t table) {
    starts_.reserve(sequences + 1);
    words_.reserve(words);
    if (table_.Empty()) table_.Reset(std::bit_ceil(std::max<size_t>(1024, 2 * table)));
  }

  // Asks for the table slot of a sequence with hash h, to be looked up soon.
  void Prefetch(uint64_t h) const {
    if (!table_.Empty()) table_.Prefetch(h);
  }

  // The number of the sequence w[0..n) (of hash h), or -1.
  int32_t Find(const uint32_t* w, size_t n, uint64_t h) const {
    if (table_.Empty()) return -1;
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    return table_
        .Probe(h,
               [&](const TSlot& s) {
                 return s.tag == tag && Length(static_cast<uint32_t>(s.number)) == n &&
                        std::memcmp(Words(static_cast<uint32_t>(s.number)), w, 4 * n) == 0;
               })
        .number;
  }

  // Adds w[0..n) (of hash h), which must not be there yet; answers its
  // number.
  uint32_t Add(const uint32_t* w, size_t n, uint64_t h) {
    if (2 * (Count() + 1) > table_.Size()) Grow();
    const uint32_t number = static_cast<uint32_t>(Count());
    words_.insert(words_.end(), w, w + n);
    starts_.push_back(words_.size());
    table_.FreeSlot(h) = {static_cast<int32_t>(number), static_cast<uint32_t>(h >> 32)};
    return number;
  }

  size_t Count() const { return starts_.size() - 1; }
  const uint32_t* Words(uint32_t s) const { return words_.data() + starts_[s]; }
  size_t Length(uint32_t s) const { return starts_[s + 1] - starts_[s]; }

  // Gives the table's memory back; Find is then no longer possible.
  void DropTable() { table_.Release(); }

 private:
  struct TSlot {
    int32_t number = -1;
    uint32_t tag = 0;
    bool Free() const { return number < 0; }
  };

  static uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }
  void Grow() {
    table_.Reset(std::max<size_t>(1024, 2 * table_.Size()));
    for (uint32_t s = 0; s < Count(); ++s) {
      const uint64_t h = Hash(Words(s), Length(s));
      table_.FreeSlot(h) = {static_cast<int32_t>(s), static_cast<uint32_t>(h >> 32)};
    }
  }

  std::vector<size_t> starts_{0};  // sequence s is words_[starts_[s], starts_[s + 1])
  std::vector<uint32_t> words_;
  TOpenTable<TSlot> table_;
};

}  // namespace skein
