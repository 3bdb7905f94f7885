// Skein records read forward from a file in large blocks (one read of a few
// megabytes at a time through the file's own handle), for the passes that go
// through many records in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/stream.h"
#include "skein/skein_record.h"

namespace skein {

class TSkeinRecordReader {
 public:
  // The records of `file` from offset `from` to `end` (a record must lie
  // wholly before `end`).
  TSkeinRecordReader(TFileStream& file, int64_t from, int64_t end, size_t block = size_t{1} << 22);

  // The record at the current position, which then moves past it; on a
  // fault the position stays. The view is valid until the next call.
  TSkeinRecordFault Next(TSkeinRecordView& r);
  // The records from `from` to `end` now, in the same memory.
  void Restart(int64_t from, int64_t end) {
    pos_ = buffer_at_ = from;
    end_ = end;
    buffer_bytes_ = 0;
  }
  int64_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= end_; }

 private:
  // Bytes at the position, at least `need` of them when the file has them.
  int64_t Fill(int64_t need);

  TFileStream& file_;
  int64_t pos_, end_;
  std::vector<uint8_t> buffer_;
  int64_t buffer_at_ = 0, buffer_bytes_ = 0;  // file bytes [at, at + bytes) are in the buffer
};

}  // namespace skein
