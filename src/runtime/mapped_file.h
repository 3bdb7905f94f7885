// A read-only memory map of the first `length` bytes of a file, for readers
// that jump around a large file they do not change. Raises EStreamError
// naming the file when it cannot be mapped.
#pragma once

#include <cstdint>
#include <string>

namespace skein {

class TMappedFile {
 public:
  TMappedFile(const std::string& filename, int64_t length);
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  const uint8_t* Data() const { return data_; }
  int64_t Length() const { return length_; }

 private:
  const uint8_t* data_ = nullptr;
  int64_t length_ = 0;
};

}  // namespace skein
