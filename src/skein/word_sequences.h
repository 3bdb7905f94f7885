// Distinct word sequences (the words of skein records, in record order),
// numbered in the order they are first added and found again by their
// words: open addressing over a power-of-two table of sequence numbers, each
// with 32 bits of the sequence's hash, so that a sequence's words are
// compared only with those of sequences of the same hash bits.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/prefetch.h"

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
    if (slots_.empty()) slots_.assign(std::bit_ceil(std::max<size_t>(1024, 2 * table)), kFree);
  }

  // Asks for the table slot of a sequence with hash h, to be looked up soon.
  void Prefetch(uint64_t h) const {
    if (!slots_.empty()) PrefetchLine(&slots_[h & (slots_.size() - 1)]);
  }

  // The number of the sequence w[0..n) (of hash h), or -1.
  int32_t Find(const uint32_t* w, size_t n, uint64_t h) const {
    if (slots_.empty()) return -1;
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const TSlot s = slots_[i];
      if (s.number < 0) return -1;
      if (s.tag == tag && Length(static_cast<uint32_t>(s.number)) == n &&
          std::memcmp(Words(static_cast<uint32_t>(s.number)), w, 4 * n) == 0)
        return s.number;
    }
  }

  // Adds w[0..n) (of hash h), which must not be there yet; answers its
  // number.
  uint32_t Add(const uint32_t* w, size_t n, uint64_t h) {
    if (2 * (Count() + 1) > slots_.size()) Grow();
    const uint32_t number = static_cast<uint32_t>(Count());
    words_.insert(words_.end(), w, w + n);
    starts_.push_back(words_.size());
    Place({static_cast<int32_t>(number), static_cast<uint32_t>(h >> 32)}, h);
    return number;
  }

  size_t Count() const { return starts_.size() - 1; }
  const uint32_t* Words(uint32_t s) const { return words_.data() + starts_[s]; }
  size_t Length(uint32_t s) const { return starts_[s + 1] - starts_[s]; }

  // Gives the table's memory back; Find is then no longer possible.
  void DropTable() { std::vector<TSlot>().swap(slots_); }

 private:
  struct TSlot {
    int32_t number;
    uint32_t tag;
  };
  static constexpr TSlot kFree{-1, 0};

  static uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }
  void Place(TSlot s, uint64_t h) {
    size_t i = h & (slots_.size() - 1);
    while (slots_[i].number >= 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
  }
  void Grow() {
    slots_.assign(std::max<size_t>(1024, 2 * slots_.size()), kFree);
    for (uint32_t s = 0; s < Count(); ++s) {
      const uint64_t h = Hash(Words(s), Length(s));
      Place({static_cast<int32_t>(s), static_cast<uint32_t>(h >> 32)}, h);
    }
  }

  std::vector<size_t> starts_{0};  // sequence s is words_[starts_[s], starts_[s + 1])
  std::vector<uint32_t> words_;
  std::vector<TSlot> slots_;
};

}  // namespace skein
