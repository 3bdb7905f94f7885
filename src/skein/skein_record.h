// The skein record as it lies in ".base_pairs": one writer and one reader,
// with one set of checks, for every place that writes or reads a record.
//
//   offset size  content
//        0    4  signature 0x89AB (int32)
//        4    4  base word (uint32)
//        8    4  token index where the skein starts (int32)
//       12    4  n: number of paired words (int32)
//       16   4n  the paired words (uint32 each), distinct, none the base word
//
// A record is 16 + 4n bytes. A record is sound when its signature is
// 0x89AB, n is not negative and the whole record lies within the bytes
// available from its start (the rest of the file); n = 0 is sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace skein {

constexpr int32_t kSkeinSignature = 0x89AB;
constexpr int64_t kSkeinRecordHeadSize = 16;

// What is wrong with the bytes where a record should be.
enum class TSkeinRecordFault {
  none,
  cut_short,  // fewer than 16 bytes, or fewer than the paired words need
  signature,  // the first four bytes are not 0x89AB
  count,      // a negative number of paired words
};

// A record read in place: its paired words stay in the bytes it was read
// from (`words`, 4 bytes each, possibly unaligned).
struct TSkeinRecordView {
  uint32_t word = 0;
  int32_t place = 0;
  int32_t count = 0;
  const uint8_t* words = nullptr;
  uint32_t Word(int32_t k) const {
    uint32_t w;
    std::memcpy(&w, words + 4 * static_cast<size_t>(k), 4);
    return w;
  }
  // The record's size in the file.
  int64_t Size() const { return kSkeinRecordHeadSize + 4 * static_cast<int64_t>(count); }
};

// The head of the record at `head` (16 bytes, or fewer when `available` is
// below 16), `available` being the bytes from the record's start to the end
// of the file: fills r but r.words, and answers the fault, if any.
inline TSkeinRecordFault DecodeSkeinRecordHead(const uint8_t* head, int64_t available,
                                               TSkeinRecordView& r) {
  if (available < kSkeinRecordHeadSize) return TSkeinRecordFault::cut_short;
  int32_t h[4];
  std::memcpy(h, head, 16);
  if (h[0] != kSkeinSignature) return TSkeinRecordFault::signature;
  if (h[3] < 0) return TSkeinRecordFault::count;
  if (h[3] > (available - kSkeinRecordHeadSize) / 4) return TSkeinRecordFault::cut_short;
  r.word = static_cast<uint32_t>(h[1]);
  r.place = h[2];
  r.count = h[3];
  return TSkeinRecordFault::none;
}

// The whole record at `bytes`, of which `available` bytes may be read (the
// rest of the file when all of it is at hand).
inline TSkeinRecordFault DecodeSkeinRecord(const uint8_t* bytes, int64_t available,
                                           TSkeinRecordView& r) {
  const TSkeinRecordFault f = DecodeSkeinRecordHead(bytes, available, r);
  if (f == TSkeinRecordFault::none) r.words = bytes + kSkeinRecordHeadSize;
  return f;
}

// Appends the record (base word, start, n paired words) to `out`.
inline void AppendSkeinRecord(std::vector<uint8_t>& out, uint32_t word, int32_t place,
                              const int32_t* paired, size_t n) {
  const int32_t head[4] = {kSkeinSignature, static_cast<int32_t>(word), place,
                           static_cast<int32_t>(n)};
  const size_t at = out.size();
  out.resize(at + sizeof head + 4 * n);
  std::memcpy(out.data() + at, head, sizeof head);
  if (n > 0) std::memcpy(out.data() + at + sizeof head, paired, 4 * n);
}

}  // namespace skein
