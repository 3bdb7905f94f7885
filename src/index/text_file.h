// Reading a corpus text file as UTF-16 code units, piece by piece, each unit
// with the byte offset in the file of the character it belongs to.
//
// The encoding is given (TTextEncoding; text_encoding_choice.h decides it for
// the index maker). UTF-8 and UTF-16 LE/BE are decoded by the reader's own
// loops; every other encoding, and these too when `plain` is set, through
// ICU's converter of that name. The byte-order mark, if any, is skipped and
// counts in the offsets, so the first character after a UTF-8 mark is at
// offset 3.
//
// Faults raise ENotText naming the file and, where there is one, the byte
// offset:
// - the file is not text: it holds a NUL character, or it is 2 GiB or larger
//   (token positions are 32-bit);
// - it cannot be decoded in its encoding: a byte sequence the encoding does
//   not define (ill-formed UTF-8, an unpaired UTF-16 surrogate, an odd number
//   of bytes in UTF-16, a byte a code page has no character for), or, with
//   `strict`, a code page's byte that gives a C1 control character
//   (U+0080..U+009F), which no text in a code page holds.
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

struct TTextEncoding {
  std::string name = "UTF-8";  // an ICU converter name
  int32_t bom = 0;             // bytes of byte-order mark at the start, skipped
  bool strict = false;         // a C1 control character from a code page is a fault
  bool plain = false;          // ICU's converter also for UTF-8 and UTF-16
};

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
  // Opens the file (EStreamError naming it when it cannot be opened; ENotText
  // when it is too large, EMorvane when ICU has no converter of that name).
  TTextFileReader(const std::string& filename, const TTextEncoding& encoding);
  ~TTextFileReader();
  TTextFileReader(const TTextFileReader&) = delete;
  TTextFileReader& operator=(const TTextFileReader&) = delete;

  // Appends the next piece (about 1 MiB of bytes) to `out`; false when the
  // file was already read to its end. Raises ENotText on a fault.
  bool ReadPiece(TDecodedText& out);

  int64_t FileSize() const { return size_; }
  const std::string& FileName() const { return filename_; }

 private:
  enum class TPath { utf8, utf16le, utf16be, converter };

  [[noreturn]] void NotText(const std::string& what, int64_t at) const;
  [[noreturn]] void Undecodable(int64_t at, const uint8_t* bytes, size_t n) const;
  void DecodeUtf8(TDecodedText& out, bool at_end);
  void DecodeUtf16(TDecodedText& out, bool at_end);
  void DecodeWithConverter(TDecodedText& out, bool at_end);

  std::string filename_;
  TTextEncoding encoding_;
  TPath path_ = TPath::utf8;
  std::unique_ptr<TFileStream> file_;
  void* converter_ = nullptr;  // UConverter*, for TPath::converter
  bool resettable_ = false;    // the converter keeps no state between characters
  int64_t size_ = 0;
  int64_t next_read_ = 0;       // file offset of the next byte to read
  std::vector<uint8_t> bytes_;  // undecoded bytes, the first at bytes_start_
  int64_t bytes_start_ = 0;
  // Bytes the converter holds of a character cut by the end of a piece begin
  // here; a unit from them carries this offset.
  int64_t held_from_ = 0;
  int32_t last_offset_ = 0;  // offset of the last unit given out
};

}  // namespace skein
