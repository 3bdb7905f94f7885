/*
 * Turns a file's bytes into UTF-16 units, each paired with the file offset of its character.
 * ReadPiece appends up to 1 MiB to what the last call left in bytes_, and the decoder picked in
 * the constructor takes whole characters from it. What stays is the start of a cut character, and
 * bytes_start_ moves on by the bytes taken, so bytes_start_ plus the size of bytes_ equals
 * next_read_ between calls. With at_end set, a cut character becomes a fault.
 */
#include "index/text_file.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdio>

#include "runtime/stream.h"

namespace skein {

namespace {

constexpr int64_t kPieceBytes = 1 << 20;
// Offsets are int32_t: the largest size let through is 0x7FFFFFFE, so the last byte's offset still
// fits.
constexpr int64_t kMaxFileSize = 0x7FFFFFFF;

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char b[8];
    std::snprintf(b, sizeof b, "%s0x%02X", i ? " " : "", bytes[i]);
    out += b;
  }
  return out;
}

// ICU's comparison ignores case, hyphens, underscores and spaces, so "utf8" matches "UTF-8".
bool SameName(const std::string& a, const char* b) {
  return ucnv_compareNames(a.c_str(), b) == 0;
}

}  // namespace

TTextFileReader::TTextFileReader(const std::string& filename, const TTextEncoding& encoding)
    : filename_(filename), encoding_(encoding) {
  // A bare "UTF-16" matches neither byte order and so goes to ICU's converter.
  if (!encoding_.plain && SameName(encoding_.name, "UTF-8"))
    path_ = TPath::utf8;
  else if (!encoding_.plain && SameName(encoding_.name, "UTF-16LE"))
    path_ = TPath::utf16le;
  else if (!encoding_.plain && SameName(encoding_.name, "UTF-16BE"))
    path_ = TPath::utf16be;
  else
    path_ = TPath::converter;
  if (path_ == TPath::converter) {
    UErrorCode st = U_ZERO_ERROR;
    UConverter* c = ucnv_open(encoding_.name.c_str(), &st);
    if (U_FAILURE(st)) throw EMorvane("unknown encoding " + encoding_.name);
    // ICU's default callback puts U+FFFD in place of bad bytes; stopping instead lets
    // DecodeWithConverter raise the fault with its offset.
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &st);
    converter_ = c;
    // A converter may be reset between pieces only when no shift state would be lost. Types not
    // listed, such as ISO-2022, keep a cut character inside the converter.
    switch (ucnv_getType(c)) {
      case UCNV_SBCS:
      case UCNV_DBCS:
      case UCNV_MBCS:
      case UCNV_LATIN_1:
      case UCNV_US_ASCII:
      case UCNV_UTF8:
      case UCNV_CESU8:
      case UCNV_UTF16_BigEndian:
      case UCNV_UTF16_LittleEndian:
      case UCNV_UTF32_BigEndian:
      case UCNV_UTF32_LittleEndian:
        resettable_ = true;
        break;
      default:
        resettable_ = false;
    }
  }
  file_ = std::make_unique<TFileStream>(filename, fmOpenReadShared);
  size_ = file_->Size();
  if (size_ >= kMaxFileSize) NotText("is 2 GiB or larger", -1);
  next_read_ = std::min<int64_t>(encoding_.bom, size_);
  bytes_start_ = held_from_ = next_read_;
}

TTextFileReader::~TTextFileReader() {
  if (converter_) ucnv_close(static_cast<UConverter*>(converter_));
}

void TTextFileReader::NotText(const std::string& what, int64_t at) const {
  std::string where = at >= 0 ? " (byte " + std::to_string(at) + ")" : "";
  throw ENotText(filename_ + ": not a text file: " + what + where);
}

void TTextFileReader::Undecodable(int64_t at, const uint8_t* bytes, size_t n) const {
  std::string what = n > 0 ? " (" + Hex(bytes, n) + ")" : "";
  throw ENotText(filename_ + ": cannot be decoded as " + encoding_.name + " at byte " +
                 std::to_string(at) + what);
}

bool TTextFileReader::ReadPiece(TDecodedText& out) {
  if (next_read_ >= size_ && bytes_.empty()) return false;
  if (next_read_ < size_) {
    // The cut character left by the last call stays in front, so its bytes and the new ones lie
    // side by side.
    size_t had = bytes_.size();
    int64_t want = std::min(kPieceBytes, size_ - next_read_);
    bytes_.resize(had + static_cast<size_t>(want));
    int64_t got = file_->ReadAt(next_read_, bytes_.data() + had, want);
    if (got != want) throw EStreamError("cannot read " + filename_);
    next_read_ += got;
  }
  // Worked out after the read, so a file of exactly 1 MiB has its first piece decoded as the last
  // one.
  bool at_end = next_read_ >= size_;
  switch (path_) {
    case TPath::utf8:
      DecodeUtf8(out, at_end);
      break;
    case TPath::utf16le:
    case TPath::utf16be:
      DecodeUtf16(out, at_end);
      break;
    case TPath::converter:
      DecodeWithConverter(out, at_end);
      break;
  }
  return true;
}

void TTextFileReader::DecodeUtf8(TDecodedText& out, bool at_end) {
  const uint8_t* s = bytes_.data();
  const int32_t n = static_cast<int32_t>(bytes_.size());
  const int32_t base = static_cast<int32_t>(bytes_start_);
  // A UTF-8 character never gives more units than it has bytes (four bytes make two units), so
  // this is enough.
  out.units.reserve(out.units.size() + bytes_.size());
  out.offsets.reserve(out.offsets.size() + bytes_.size());
  int32_t i = 0;
  while (i < n) {
    uint8_t b = s[i];
    if (b < 0x80) {
      if (b == 0) NotText("NUL character", base + i);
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
    // U8_NEXT has moved i past the ill-formed bytes, so start to i is what the message shows.
    if (c < 0) Undecodable(base + start, s + start, static_cast<size_t>(i - start));
    if (U_IS_BMP(c)) {
      out.units.push_back(static_cast<char16_t>(c));
      out.offsets.push_back(base + start);
    } else {
      // Both surrogates carry the offset of the lead byte: F0 9F 98 80 at byte 100 gives D83D and
      // DE00, both at 100. This keeps units and offsets equal in length.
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
  const bool be = path_ == TPath::utf16be;
  const size_t n = bytes_.size();
  const int32_t base = static_cast<int32_t>(bytes_start_);
  size_t i = 0;
  auto unit_at = [&](size_t k) -> char16_t {
    return be ? static_cast<char16_t>(bytes_[k] << 8 | bytes_[k + 1])
              : static_cast<char16_t>(bytes_[k + 1] << 8 | bytes_[k]);
  };
  while (i + 1 < n) {
    char16_t u = unit_at(i);
    int32_t at = base + static_cast<int32_t>(i);
    if (u == 0) NotText("NUL character", at);
    if (U16_IS_LEAD(u)) {
      if (i + 3 >= n && !at_end) break;  // the trail unit comes with the next piece
      // Reached with too few bytes only at the end of the file, where the missing trail unit
      // leaves the lead unpaired.
      if (i + 3 >= n || !U16_IS_TRAIL(unit_at(i + 2))) Undecodable(at, &bytes_[i], 2);
      out.units.push_back(u);
      out.units.push_back(unit_at(i + 2));
      out.offsets.push_back(at);
      out.offsets.push_back(at);
      i += 4;
      continue;
    }
    if (U16_IS_TRAIL(u)) Undecodable(at, &bytes_[i], 2);
    out.units.push_back(u);
    out.offsets.push_back(at);
    i += 2;
  }
  if (at_end && i < n) Undecodable(base + static_cast<int32_t>(i), &bytes_[i], n - i);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(i));
  bytes_start_ += static_cast<int64_t>(i);
}

// Hands every byte to the converter. A character cut by the end of the piece
// goes back to the next piece when the converter keeps no state between
// characters; otherwise the converter holds it, and its units (which ICU
// gives no offset) get the offset where its bytes began.
void TTextFileReader::DecodeWithConverter(TDecodedText& out, bool at_end) {
  UConverter* cnv = static_cast<UConverter*>(converter_);
  const char* const begin = reinterpret_cast<const char*>(bytes_.data());
  const char* const end = begin + bytes_.size();
  const char* src = begin;
  size_t at = out.units.size();
  for (;;) {
    // A guess at the space needed; when it is too small, ICU reports an overflow and the loop goes
    // round again with the bytes that remain.
    const size_t room = 2 * static_cast<size_t>(end - src) + 16;
    out.units.resize(at + room);
    out.offsets.resize(at + room);
    UChar* const t0 = reinterpret_cast<UChar*>(out.units.data() + at);
    UChar* t = t0;
    int32_t* const o = out.offsets.data() + at;
    // ICU counts offsets from where src stands at the call, so after an overflow the base is no
    // longer bytes_start_.
    const int64_t call_start = bytes_start_ + (src - begin);
    UErrorCode st = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &t, t0 + room, &src, end, o, at_end, &st);
    const size_t got = static_cast<size_t>(t - t0);
    for (size_t k = 0; k < got; ++k) {
      // -1: the character began before this call (held bytes or output that
      // did not fit last time).
      int64_t off = o[k] >= 0 ? call_start + o[k] : held_from_;
      o[k] = static_cast<int32_t>(off);
      char16_t u = t0[k];
      if (u == 0) NotText("NUL character", off);
      if (encoding_.strict && u >= 0x80 && u <= 0x9F) {
        // A held character may have begun in an earlier piece whose bytes are gone; the message
        // then gives the offset without them.
        const bool here = off >= bytes_start_ && off < bytes_start_ + int64_t(bytes_.size());
        Undecodable(off, here ? &bytes_[static_cast<size_t>(off - bytes_start_)] : nullptr,
                    here ? 1 : 0);
      }
    }
    at += got;
    if (got > 0) last_offset_ = o[got - 1];
    if (st == U_BUFFER_OVERFLOW_ERROR) {
      // Units that did not fit come first in the next call with offset -1; they belong to the
      // character given out last.
      held_from_ = last_offset_;
      continue;
    }
    if (U_FAILURE(st)) {
      char bad[32];
      int8_t len = sizeof bad;
      UErrorCode e = U_ZERO_ERROR;
      ucnv_getInvalidChars(cnv, bad, &len, &e);
      if (U_FAILURE(e)) len = 0;
      // src stands after the bad bytes, so their length is taken off: with bytes_start_ 1000, src
      // 12 bytes in and len 2, the fault is at 1010.
      const int64_t pos = bytes_start_ + (src - begin) - len;
      Undecodable(pos, reinterpret_cast<const uint8_t*>(bad), static_cast<size_t>(len));
    }
    break;
  }
  out.units.resize(at);
  out.offsets.resize(at);
  UErrorCode e = U_ZERO_ERROR;
  int32_t held = ucnv_toUCountPending(cnv, &e);
  if (U_FAILURE(e) || held < 0 || at_end) held = 0;
  if (held > 0 && resettable_) {
    // The cut character's bytes go to the next piece, the converter starts
    // afresh, and its offsets stay those of the bytes it is given.
    ucnv_resetToUnicode(cnv);
    const size_t done = bytes_.size() - static_cast<size_t>(held);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(done));
    bytes_start_ += static_cast<int64_t>(done);
    return;
  }
  bytes_start_ += static_cast<int64_t>(bytes_.size());
  bytes_.clear();
  // Points back at bytes already dropped from bytes_: with two bytes held and bytes_start_ at
  // 1048576, their units will carry 1048574.
  held_from_ = bytes_start_ - held;
}

}  // namespace skein
