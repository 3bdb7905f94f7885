/*
 * Serves byte ranges out of one buffered window of the file and refills it from the asked offset
 * when a range is not wholly inside. The constructors set either fd_ or file_, and Bytes reads
 * through whichever is set.
 */
#include "runtime/block_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/file_open.h"

namespace skein {

TBlockReader::TBlockReader(const std::string& filename, int64_t length, size_t block)
    : length_(std::max<int64_t>(0, length)), block_(std::max<size_t>(block, 4096)) {
  fd_ = OpenRegularFileForReading(filename);
  struct stat st {};
  // Closed by hand, because the destructor does not run when a constructor throws.
  if (::fstat(fd_, &st) != 0 || st.st_size < length_) {
    ::close(fd_);
    throw EStreamError("cannot read " + filename + ": the file is shorter than expected");
  }
}

TBlockReader::TBlockReader(TFileStream& file, int64_t length, size_t block)
    : file_(&file), length_(std::max<int64_t>(0, length)), block_(std::max<size_t>(block, 4096)) {
  if (file.Size() < length_)
    throw EStreamError("cannot read " + file.FileName() + ": the file is shorter than expected");
}

TBlockReader::~TBlockReader() {
  // A borrowed TFileStream leaves fd_ at -1 and stays open.
  if (fd_ >= 0) ::close(fd_);
}

const uint8_t* TBlockReader::Bytes(int64_t at, size_t n) {
  // Comparing n with the bytes left avoids the overflow that at + n could have.
  if (at < 0 || at > length_ || n > static_cast<uint64_t>(length_ - at)) return nullptr;
  // With bytes 0 to 4095 held, a request for 200 bytes at 4000 ends at 4200, so the window is read
  // anew from 4000.
  if (at >= buffer_at_ &&
      at + static_cast<int64_t>(n) <= buffer_at_ + static_cast<int64_t>(buffer_bytes_))
    return buffer_.get() + (at - buffer_at_);
  // A new block from `at` (longer when the bytes asked for are).
  const size_t want = static_cast<size_t>(
      std::min<int64_t>(length_ - at, static_cast<int64_t>(std::max(block_, n))));
  if (buffer_room_ < want) {
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(want);
    buffer_room_ = want;
  }
  buffer_at_ = at;
  // Emptied before reading, so that a failed read leaves no old bytes to pass for the new offset.
  buffer_bytes_ = 0;
  if (file_) {
    buffer_bytes_ = static_cast<size_t>(
        std::max<int64_t>(0, file_->ReadAt(at, buffer_.get(), static_cast<int64_t>(want))));
    return buffer_bytes_ < n ? nullptr : buffer_.get();
  }
  while (buffer_bytes_ < want) {
    const ssize_t got = ::pread(fd_, buffer_.get() + buffer_bytes_, want - buffer_bytes_,
                                at + static_cast<int64_t>(buffer_bytes_));
    if (got < 0 && errno == EINTR) continue;
    // End of file or an error stops the loop; the bytes got still serve if they cover n.
    if (got <= 0) break;
    buffer_bytes_ += static_cast<size_t>(got);
  }
  if (buffer_bytes_ < n) return nullptr;
  return buffer_.get();
}

}  // namespace skein
