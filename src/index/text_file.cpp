#include "index/text_file.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "runtime/stream.h"

namespace skein {

namespace {
constexpr int64_t kPieceBytes = 1 << 20;
constexpr int64_t kMaxFileSize = 0x7FFFFFFF;
}  // namespace

TTextFileReader::TTextFileReader(const std::string& filename) : filename_(filename) {
  file_ = std::make_unique<TFileStream>(filename, fmOpenReadShared);
  size_ = file_->Size();
  if (size_ >= kMaxFileSize) Fail("is 2 GiB or larger", 0);
  uint8_t bom[3] = {0, 0, 0};
  int64_t got = file_->ReadAt(0, bom, 3);
  if (got >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) {
    encoding_ = TTextEncoding::utf16le;
    next_read_ = 2;
  } else if (got >= 2 && bom[0] == 0xFE && bom[1] == 0xFF) {
    encoding_ = TTextEncoding::utf16be;
    next_read_ = 2;
  } else if (got == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
    next_read_ = 3;
  }
  bytes_start_ = next_read_;
}

TTextFileReader::~TTextFileReader() = default;

void TTextFileReader::Fail(const std::string& what, int64_t at) const {
  std::string where = at > 0 ? " (byte " + std::to_string(at) + ")" : "";
  throw ENotText(filename_ + ": not a text file: " + what + where);
}

bool TTextFileReader::ReadPiece(TDecodedText& out) {
  if (next_read_ >= size_ && bytes_.empty()) return false;
  if (next_read_ < size_) {
    size_t had = bytes_.size();
    int64_t want = std::min(kPieceBytes, size_ - next_read_);
    bytes_.resize(had + static_cast<size_t>(want));
    int64_t got = file_->ReadAt(next_read_, bytes_.data() + had, want);
    if (got != want) throw EStreamError("cannot read " + filename_);
    next_read_ += got;
  }
  bool at_end = next_read_ >= size_;
  if (encoding_ == TTextEncoding::utf8)
    DecodeUtf8(out, at_end);
  else
    DecodeUtf16(out, at_end);
  return true;
}

void TTextFileReader::DecodeUtf8(TDecodedText& out, bool at_end) {
  const uint8_t* s = bytes_.data();
  const int32_t n = static_cast<int32_t>(bytes_.size());
  const int32_t base = static_cast<int32_t>(bytes_start_);
  out.units.reserve(out.units.size() + bytes_.size());
  out.offsets.reserve(out.offsets.size() + bytes_.size());
  int32_t i = 0;
  while (i < n) {
    uint8_t b = s[i];
    if (b < 0x80) {
      if (b == 0) Fail("NUL byte", base + i);
      out.units.push_back(b);
      out.offsets.push_back(base + i);
      ++i;
      continue;
    }
    // A sequence cut by the end of the piece waits for the next piece.
    if (!at_end && n - i < 4 && i + 1 + U8_COUNT_TRAIL_BYTES(b) > n) break;
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) Fail("invalid UTF-8", base + start);
    if (U_IS_BMP(c)) {
      out.units.push_back(static_cast<char16_t>(c));
      out.offsets.push_back(base + start);
    } else {
      out.units.push_back(U16_LEAD(c));
      out.units.push_back(U16_TRAIL(c));
      out.offsets.push_back(base + start);
      out.offsets.push_back(base + start);
    }
  }
  bytes_.erase(bytes_.begin(), bytes_.begin() + i);
  bytes_start_ += i;
}

void TTextFileReader::DecodeUtf16(TDecodedText& out, bool at_end) {
  const bool be = encoding_ == TTextEncoding::utf16be;
  const size_t n = bytes_.size();
  if (at_end && n % 2 != 0) Fail("odd number of bytes in a UTF-16 file", 0);
  const int32_t base = static_cast<int32_t>(bytes_start_);
  size_t i = 0;
  auto unit_at = [&](size_t k) -> char16_t {
    return be ? static_cast<char16_t>(bytes_[k] << 8 | bytes_[k + 1])
              : static_cast<char16_t>(bytes_[k + 1] << 8 | bytes_[k]);
  };
  while (i + 1 < n) {
    char16_t u = unit_at(i);
    int32_t at = base + static_cast<int32_t>(i);
    if (u == 0) Fail("NUL character", at);
    if (U16_IS_LEAD(u)) {
      if (i + 3 >= n) {
        if (!at_end) break;  // the trail unit comes with the next piece
        Fail("unpaired UTF-16 surrogate", at);
      }
      char16_t t = unit_at(i + 2);
      if (!U16_IS_TRAIL(t)) Fail("unpaired UTF-16 surrogate", at);
      out.units.push_back(u);
      out.units.push_back(t);
      out.offsets.push_back(at);
      out.offsets.push_back(at);
      i += 4;
      continue;
    }
    if (U16_IS_TRAIL(u)) Fail("unpaired UTF-16 surrogate", at);
    out.units.push_back(u);
    out.offsets.push_back(at);
    i += 2;
  }
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(i));
  bytes_start_ += static_cast<int64_t>(i);
}

std::string CheckTextFile(const std::string& filename) {
  try {
    TTextFileReader reader(filename);
    TDecodedText scratch;
    while (reader.ReadPiece(scratch)) scratch.Clear();
    return "";
  } catch (const EMorvane& e) {
    return e.what();
  }
}

}  // namespace skein
