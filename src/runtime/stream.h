// Byte streams: the file and memory streams on which every reader and writer
// of the system works. Positions and sizes are 64-bit. All integers written
// by the helpers below are little-endian (the host order on the platforms we
// build for; a static_assert guards it).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace skein {

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to n bytes at the current position; answers the bytes read.
  virtual int64_t Read(void* buf, int64_t n) = 0;
  // Writes n bytes at the current position; answers the bytes written.
  virtual int64_t Write(const void* buf, int64_t n) = 0;
  virtual int64_t Position() const = 0;
  virtual void Seek(int64_t pos) = 0;
  virtual int64_t Size() const = 0;
  // Cuts or extends the stream to n bytes; the position is left alone unless
  // it lies beyond the new end.
  virtual void SetSize(int64_t n) = 0;
  // Pushes buffered bytes out (no-op for memory streams).
  virtual void Flush() {}

  int64_t Remaining() const {
    int64_t r = Size() - Position();
    return r < 0 ? 0 : r;
  }

  // Reads exactly n bytes or raises EStreamError.
  void ReadBuffer(void* buf, int64_t n);
  // Writes exactly n bytes or raises EStreamError.
  void WriteBuffer(const void* buf, int64_t n);

  template <typename T>
  T ReadValue() {
    T v;
    ReadBuffer(&v, sizeof v);
    return v;
  }
  template <typename T>
  void WriteValue(const T& v) {
    WriteBuffer(&v, sizeof v);
  }
  // Reads one value; answers false (stream position unspecified) when short.
  template <typename T>
  bool TryRead(T& v) {
    return Read(&v, sizeof v) == static_cast<int64_t>(sizeof v);
  }

  // Seeks to the end; answers the new position.
  int64_t SeekEnd() {
    int64_t s = Size();
    Seek(s);
    return s;
  }
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "files are little-endian");

// A growable in-memory stream.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
  TMemoryStream(const void* p, size_t n)
      : data_(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n) {}

  int64_t Read(void* buf, int64_t n) override;
  int64_t Write(const void* buf, int64_t n) override;
  int64_t Position() const override { return pos_; }
  void Seek(int64_t pos) override { pos_ = pos < 0 ? 0 : pos; }
  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t n) override;

  const std::vector<uint8_t>& Bytes() const { return data_; }
  std::vector<uint8_t>& Bytes() { return data_; }

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

// File opening modes. The numeric values follow the platform file-mode flags
// that the stored-file formats and callers name (0xFF00 create, 66 open
// read-write shared, 64 open read-only shared).
enum TFileMode : uint16_t {
  fmCreate = 0xFF00,    // a new file, read and write, replacing the old at Commit
  fmOpenRead = 0x0000,  // existing file, read only
  fmOpenReadWrite = 0x0002,
  fmShareDenyNone = 0x0040,
  fmOpenReadShared = fmOpenRead | fmShareDenyNone,            // 64
  fmOpenReadWriteShared = fmOpenReadWrite | fmShareDenyNone,  // 66
};

class TNewFile;

// A buffered file stream. Opening failures raise EStreamError naming the file.
//
// fmCreate makes a new file that takes the name only at Commit
// (runtime/safe_file.h); a stream that ends without Commit leaves the old
// file as it was and removes the new one. A read-write mode opens an
// existing file for changes in place, refusing a link, a file of another
// user or one with other names (runtime/file_open.h); a read-only mode
// opens only a regular file and never blocks on a FIFO.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& filename, uint16_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buf, int64_t n) override;
  int64_t Write(const void* buf, int64_t n) override;
  int64_t Position() const override { return pos_; }
  void Seek(int64_t pos) override;
  int64_t Size() const override;
  void SetSize(int64_t n) override;
  void Flush() override;
  // Pushes the bytes out; for a stream made with fmCreate, also syncs the
  // new file and puts it in place of FileName(). The stream stays usable.
  void Commit();

  // Reads n bytes at an absolute offset without moving the position.
  int64_t ReadAt(int64_t offset, void* buf, int64_t n);
  // Writes n bytes at an absolute offset without moving the position;
  // raises EStreamError when they cannot all be written.
  void WriteAt(int64_t offset, const void* buf, int64_t n);

  const std::string& FileName() const { return filename_; }
  bool ReadOnly() const { return read_only_; }

 private:
  void FlushWrite();
  void DropReadBuffer() { rbuf_len_ = 0; }

  std::string filename_;
  std::unique_ptr<TNewFile> new_file_;  // fmCreate: owns fd_
  int fd_ = -1;
  bool read_only_ = false;
  int64_t pos_ = 0;
  mutable int64_t file_size_ = 0;  // size on disk, not counting wbuf_
  // read buffer: bytes [rbuf_start_, rbuf_start_ + rbuf_len_)
  std::vector<uint8_t> rbuf_;
  int64_t rbuf_start_ = 0;
  int64_t rbuf_len_ = 0;
  // write buffer: bytes destined for [wbuf_start_, wbuf_start_ + wbuf_.size())
  std::vector<uint8_t> wbuf_;
  int64_t wbuf_start_ = 0;
};

// Reads a whole file into memory; raises EStreamError naming it on failure.
std::vector<uint8_t> ReadWholeFile(const std::string& filename);

}  // namespace skein
