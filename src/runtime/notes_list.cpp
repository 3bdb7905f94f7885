#include "runtime/notes_list.h"

#include "runtime/stream_forms.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

void TMorvaneStringlist::SetText(const std::string& text) {
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    size_t e = end;
    if (e > start && text[e - 1] == '\r') --e;
    lines.push_back(text.substr(start, e - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

std::string TMorvaneStringlist::Text() const {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

bool TMorvaneStringlist::SaveToStream(TStream& s) const {
  try {
    s.WriteValue<int32_t>(-static_cast<int32_t>(lines.size()));
    for (const auto& l : lines) {
      MyYieldProcess();
      WriteAString(s, l);
    }
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool TMorvaneStringlist::ReadFromStream(TStream& s) {
  lines.clear();
  try {
    int32_t n;
    if (!s.TryRead(n)) return false;
    bool old_form = n >= 0;
    int64_t count = old_form ? n : -static_cast<int64_t>(n);
    // Every line needs at least one byte (old form) or four (new form).
    if (count > s.Remaining() / (old_form ? 1 : 4)) return false;
    for (int64_t i = 0; i < count; ++i) {
      MyYieldProcess();
      if (old_form) {
        std::string raw = ReadShortString(s);
        lines.push_back(CodePageToUtf8(raw, 28591));
      } else {
        lines.push_back(ReadAString(s));
      }
    }
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

}  // namespace skein
