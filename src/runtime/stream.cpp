#include "runtime/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/file_open.h"
#include "runtime/safe_file.h"

namespace skein {

namespace {
constexpr int64_t kBufSize = 1 << 16;
constexpr int64_t kSmallRead = 1 << 12;

std::string SysError(const std::string& what, const std::string& file) {
  return what + " " + file + ": " + std::strerror(errno);
}
}  // namespace

void TStream::ReadBuffer(void* buf, int64_t n) {
  if (n < 0 || Read(buf, n) != n) throw EStreamError("stream read error");
}

void TStream::WriteBuffer(const void* buf, int64_t n) {
  if (n < 0 || Write(buf, n) != n) throw EStreamError("stream write error");
}

// ---- TMemoryStream

int64_t TMemoryStream::Read(void* buf, int64_t n) {
  if (n <= 0 || pos_ >= Size()) return 0;
  int64_t k = std::min<int64_t>(n, Size() - pos_);
  std::memcpy(buf, data_.data() + pos_, static_cast<size_t>(k));
  pos_ += k;
  return k;
}

int64_t TMemoryStream::Write(const void* buf, int64_t n) {
  if (n <= 0) return 0;
  if (pos_ + n > Size()) data_.resize(static_cast<size_t>(pos_ + n));
  std::memcpy(data_.data() + pos_, buf, static_cast<size_t>(n));
  pos_ += n;
  return n;
}

void TMemoryStream::SetSize(int64_t n) {
  data_.resize(static_cast<size_t>(n < 0 ? 0 : n));
  if (pos_ > n) pos_ = n;
}

// ---- TFileStream

TFileStream::TFileStream(const std::string& filename, uint16_t mode) : filename_(filename) {
  if (mode == fmCreate) {
    new_file_ = std::make_unique<TNewFile>(filename);
    fd_ = new_file_->Fd();
  } else if ((mode & 3) == fmOpenReadWrite) {
    fd_ = OpenOwnFileForUpdate(filename, false);
  } else {
    fd_ = OpenRegularFileForReading(filename);
    read_only_ = true;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    if (!new_file_) ::close(fd_);
    fd_ = -1;
    throw EStreamError("cannot open " + filename + ": " + std::strerror(err));
  }
  file_size_ = st.st_size;
  rbuf_.resize(kBufSize);
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) {
    try {
      FlushWrite();
    } catch (...) {
      // Destructors cannot report; callers that need to know call Flush().
    }
    if (!new_file_) ::close(fd_);
  }
}

void TFileStream::Commit() {
  FlushWrite();
  if (new_file_ && !new_file_->Committed()) new_file_->Commit();
}

void TFileStream::FlushWrite() {
  if (wbuf_.empty()) return;
  const uint8_t* p = wbuf_.data();
  size_t left = wbuf_.size();
  int64_t off = wbuf_start_;
  while (left > 0) {
    ssize_t k = ::pwrite(fd_, p, left, off);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      wbuf_.clear();
      throw EStreamError(SysError("cannot write", filename_));
    }
    p += k;
    left -= static_cast<size_t>(k);
    off += k;
  }
  file_size_ = std::max(file_size_, off);
  wbuf_.clear();
}

void TFileStream::Flush() {
  FlushWrite();
}

int64_t TFileStream::ReadAt(int64_t offset, void* buf, int64_t n) {
  if (!wbuf_.empty() && offset < wbuf_start_ + static_cast<int64_t>(wbuf_.size()) &&
      wbuf_start_ < offset + n)
    FlushWrite();
  uint8_t* p = static_cast<uint8_t*>(buf);
  int64_t done = 0;
  while (done < n) {
    ssize_t k = ::pread(fd_, p + done, static_cast<size_t>(n - done), offset + done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    done += k;
  }
  return done;
}

void TFileStream::WriteAt(int64_t offset, const void* buf, int64_t n) {
  if (read_only_) throw EStreamError("file is read-only: " + filename_);
  if (!wbuf_.empty() && offset < wbuf_start_ + static_cast<int64_t>(wbuf_.size()) &&
      wbuf_start_ < offset + n)
    FlushWrite();
  if (offset < rbuf_start_ + rbuf_len_ && rbuf_start_ < offset + n) DropReadBuffer();
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  int64_t done = 0;
  while (done < n) {
    ssize_t k = ::pwrite(fd_, p + done, static_cast<size_t>(n - done), offset + done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) throw EStreamError(SysError("cannot write", filename_));
    done += k;
  }
  file_size_ = std::max(file_size_, offset + n);
}

int64_t TFileStream::Read(void* buf, int64_t n) {
  if (n <= 0) return 0;
  // Pending writes elsewhere in the file (an append while reading earlier
  // parts) stay buffered; a read that meets them sees them flushed first.
  if (!wbuf_.empty() && pos_ < wbuf_start_ + static_cast<int64_t>(wbuf_.size()) &&
      wbuf_start_ < pos_ + std::max<int64_t>(n, kBufSize))
    FlushWrite();
  uint8_t* out = static_cast<uint8_t*>(buf);
  int64_t done = 0;
  while (done < n) {
    if (pos_ >= rbuf_start_ && pos_ < rbuf_start_ + rbuf_len_) {
      int64_t k = std::min(n - done, rbuf_start_ + rbuf_len_ - pos_);
      std::memcpy(out + done, rbuf_.data() + (pos_ - rbuf_start_), static_cast<size_t>(k));
      done += k;
      pos_ += k;
      continue;
    }
    if (n - done >= kBufSize) {  // large read: straight into the caller's buffer
      int64_t k = ReadAt(pos_, out + done, n - done);
      done += k;
      pos_ += k;
      break;
    }
    // Read ahead fully when reading on from the buffer's end; after a jump,
    // read a small block first, so that scattered reads stay cheap.
    const bool sequential = pos_ == rbuf_start_ + rbuf_len_ && rbuf_len_ > 0;
    const int64_t want = sequential ? kBufSize : std::max<int64_t>(kSmallRead, n - done);
    rbuf_start_ = pos_;
    rbuf_len_ = ReadAt(pos_, rbuf_.data(), std::min(want, kBufSize));
    if (rbuf_len_ <= 0) {
      rbuf_len_ = 0;
      break;
    }
  }
  return done;
}

int64_t TFileStream::Write(const void* buf, int64_t n) {
  if (n <= 0) return 0;
  if (read_only_) return 0;
  if (pos_ < rbuf_start_ + rbuf_len_ && rbuf_start_ < pos_ + n) DropReadBuffer();
  if (!wbuf_.empty() && pos_ != wbuf_start_ + static_cast<int64_t>(wbuf_.size())) FlushWrite();
  if (wbuf_.empty()) wbuf_start_ = pos_;
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  if (wbuf_.capacity() < static_cast<size_t>(kBufSize)) wbuf_.reserve(2 * kBufSize);
  wbuf_.insert(wbuf_.end(), p, p + n);  // (resize would zero the bytes first)
  pos_ += n;
  if (static_cast<int64_t>(wbuf_.size()) >= kBufSize) FlushWrite();
  return n;
}

void TFileStream::Seek(int64_t pos) {
  pos_ = pos < 0 ? 0 : pos;
}

int64_t TFileStream::Size() const {
  int64_t s = file_size_;
  if (!wbuf_.empty()) s = std::max(s, wbuf_start_ + static_cast<int64_t>(wbuf_.size()));
  return s;
}

void TFileStream::SetSize(int64_t n) {
  FlushWrite();
  DropReadBuffer();
  if (read_only_) throw EStreamError("file is read-only: " + filename_);
  if (::ftruncate(fd_, n) != 0) throw EStreamError(SysError("cannot resize", filename_));
  file_size_ = n;
  if (pos_ > n) pos_ = n;
}

std::vector<uint8_t> ReadWholeFile(const std::string& filename) {
  TFileStream f(filename, fmOpenReadShared);
  std::vector<uint8_t> bytes(static_cast<size_t>(f.Size()));
  f.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

}  // namespace skein
