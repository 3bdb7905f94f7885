// Reading a corpus text file as UTF-16 code units, piece by piece, each unit
// with the byte offset in the file of the character it belongs to.
//
// Encodings: UTF-16 little- or big-endian when the file starts with the
// matching byte-order mark; UTF-8 otherwise (a UTF-8 byte-order mark is
// skipped). Offsets count the bytes as they lie on disk, the mark included,
// so the first character after a UTF-8 mark is at offset 3.
//
// A file is not text, and reading raises ENotText naming the file and the
// place, when it holds a NUL character (in any encoding), ill-formed UTF-8,
// an unpaired UTF-16 surrogate or a UTF-16 file of an odd number of bytes.
// Files of 2 GiB or more are refused too: token positions are 32-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace skein {

class TFileStream;

class ENotText : public EMorvane {
 public:
  using EMorvane::EMorvane;
};

enum class TTextEncoding { utf8, utf16le, utf16be };

// Decoded text: units[i] came from the character starting at byte offsets[i].
struct TDecodedText {
  std::u16string units;
  std::vector<int32_t> offsets;
  void Clear() {
    units.clear();
    offsets.clear();
  }
};

class TTextFileReader {
 public:
  // Opens the file (EStreamError naming it when it cannot be opened) and
  // reads its byte-order mark.
  explicit TTextFileReader(const std::string& filename);
  ~TTextFileReader();
  TTextFileReader(const TTextFileReader&) = delete;
  TTextFileReader& operator=(const TTextFileReader&) = delete;

  // Appends the next piece (about 1 MiB of bytes) to `out`; false when the
  // file was already read to its end. Raises ENotText on a fault.
  bool ReadPiece(TDecodedText& out);

  TTextEncoding Encoding() const { return encoding_; }
  int64_t FileSize() const { return size_; }
  const std::string& FileName() const { return filename_; }

 private:
  [[noreturn]] void Fail(const std::string& what, int64_t at) const;
  void DecodeUtf8(TDecodedText& out, bool at_end);
  void DecodeUtf16(TDecodedText& out, bool at_end);

  std::string filename_;
  std::unique_ptr<TFileStream> file_;
  TTextEncoding encoding_ = TTextEncoding::utf8;
  int64_t size_ = 0;
  int64_t next_read_ = 0;       // file offset of the next byte to read
  std::vector<uint8_t> bytes_;  // undecoded bytes, the first at bytes_start_
  int64_t bytes_start_ = 0;
};

// Reads the whole file once; answers "" when it is text, otherwise the
// reason (the ENotText message or the reading error).
std::string CheckTextFile(const std::string& filename);

}  // namespace skein
