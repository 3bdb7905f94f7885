#include "runtime/settings_records.h"

#include "runtime/text.h"

namespace skein {

std::string GetText16Impl(const uint8_t* p, size_t max_units) {
  std::u16string u;
  for (size_t i = 0; i < max_units; ++i) {
    char16_t c;
    std::memcpy(&c, p + 2 * i, 2);
    if (c == 0) break;
    u.push_back(c);
  }
  return Utf16ToUtf8(u);
}

void SetText16Impl(uint8_t* p, size_t max_units, const std::string& utf8) {
  std::u16string u = Utf8ToUtf16(utf8);
  if (max_units == 0) return;
  if (u.size() > max_units - 1) u.resize(max_units - 1);  // keep the terminating zero
  std::memset(p, 0, max_units * 2);
  std::memcpy(p, u.data(), u.size() * 2);
}

}  // namespace skein
