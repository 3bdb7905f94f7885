#include "runtime/stream_forms.h"

#include "runtime/text.h"

namespace skein {

int32_t ReadCheckedCount(TStream& s, int64_t unit_size) {
  int32_t n;
  if (!s.TryRead(n)) throw EStreamError("stream ends before a count");
  if (n < 0) throw EStreamError("negative count in stream");
  if (unit_size > 0 && static_cast<int64_t>(n) * unit_size > s.Remaining())
    throw EStreamError("count larger than the rest of the stream");
  return n;
}

void WriteAString(TStream& s, std::string_view utf8) {
  std::u16string u = Utf8ToUtf16(utf8);
  s.WriteValue<int32_t>(static_cast<int32_t>(u.size()));
  if (!u.empty()) s.WriteBuffer(u.data(), static_cast<int64_t>(u.size() * 2));
}

std::u16string ReadAString16(TStream& s) {
  int32_t n = ReadCheckedCount(s, 2);
  std::u16string u(static_cast<size_t>(n), u'\0');
  if (n) s.ReadBuffer(u.data(), static_cast<int64_t>(n) * 2);
  return u;
}

std::string ReadAString(TStream& s) {
  return Utf16ToUtf8(ReadAString16(s));
}

void WriteAString8(TStream& s, std::string_view bytes) {
  s.WriteValue<int32_t>(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string ReadAString8(TStream& s) {
  int32_t n = ReadCheckedCount(s, 1);
  std::string b(static_cast<size_t>(n), '\0');
  if (n) s.ReadBuffer(b.data(), n);
  return b;
}

std::string ReadShortString(TStream& s) {
  uint8_t n;
  if (!s.TryRead(n)) throw EStreamError("stream ends before a short string");
  std::string b(n, '\0');
  if (n) s.ReadBuffer(b.data(), n);
  return b;
}

}  // namespace skein
