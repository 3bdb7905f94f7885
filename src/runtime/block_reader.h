// Reads a file through one buffer of large blocks, for a reader that goes
// forward through a large file a little at a time: each block is one read
// into the same memory, where a map of the file would stop at every page it
// touches for the first time. Not to be shared between threads (readers on
// several threads may share the file they read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/stream.h"

namespace skein {

class TBlockReader {
 public:
  // Reads within the first `length` bytes of the file, `block` bytes at a
  // time. Raises EStreamError naming the file when it cannot be opened or
  // is shorter than `length`.
  TBlockReader(const std::string& filename, int64_t length, size_t block);
  // The same through a file already open (not written meanwhile), which
  // must outlive the reader.
  TBlockReader(TFileStream& file, int64_t length, size_t block);
  ~TBlockReader();
  TBlockReader(const TBlockReader&) = delete;
  TBlockReader& operator=(const TBlockReader&) = delete;

  // Bytes [at, at + n) of the file, valid until the next call; null when
  // they are not all within the first `length` bytes or cannot be read.
  const uint8_t* Bytes(int64_t at, size_t n);
  int64_t Length() const { return length_; }

 private:
  int fd_ = -1;                  // a file of its own, or
  TFileStream* file_ = nullptr;  // one open elsewhere
  int64_t length_ = 0;
  size_t block_;
  std::unique_ptr<uint8_t[]> buffer_;  // not cleared: only the bytes read are used
  size_t buffer_room_ = 0;
  int64_t buffer_at_ = 0;    // file offset of buffer_[0]
  size_t buffer_bytes_ = 0;  // bytes of buffer_ read
};

}  // namespace skein
