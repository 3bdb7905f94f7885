#include "output/number_list.h"

#include <charconv>

#include "runtime/errors.h"
#include "runtime/messages.h"

namespace skein {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A plain decimal number (digits only) within [lo, hi].
bool ReadNumber(std::string_view s, int32_t lo, int32_t hi, int32_t& out) {
  s = TrimBlanks(s);
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if (v < lo || v > hi) return false;
  out = static_cast<int32_t>(v);
  return true;
}

[[noreturn]] void Invalid(std::string_view item) {
  throw EMorvane(MsgFmt("MVInvalidNumber", std::string(TrimBlanks(item))));
}

}  // namespace

std::vector<int32_t> ParseNumberList(std::string_view text, int32_t lo, int32_t hi) {
  std::vector<int32_t> out;
  while (true) {
    size_t comma = text.find(',');
    std::string_view item = TrimBlanks(text.substr(0, comma));
    if (!item.empty()) {
      size_t dash = item.find('-');
      int32_t a = 0, b = 0;
      if (dash == std::string_view::npos) {
        if (!ReadNumber(item, lo, hi, a)) Invalid(item);
        b = a;
      } else if (!ReadNumber(item.substr(0, dash), lo, hi, a) ||
                 !ReadNumber(item.substr(dash + 1), lo, hi, b)) {
        Invalid(item);
      }
      size_t count = static_cast<size_t>(a <= b ? int64_t{b} - a : int64_t{a} - b) + 1;
      if (out.size() + count > kMaxNumberListCount) Invalid(item);
      if (a <= b) {
        for (int64_t v = a; v <= b; ++v) out.push_back(static_cast<int32_t>(v));
      } else {
        for (int64_t v = a; v >= b; --v) out.push_back(static_cast<int32_t>(v));
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

std::string NumberRangeText(int32_t a, int32_t b) {
  if (b > a) return std::to_string(a) + "-" + std::to_string(b);
  if (b == a) return std::to_string(a);
  return {};
}

std::string JoinNumberItems(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) {
    if (s.empty()) continue;
    if (!out.empty()) out += ',';
    out += s;
  }
  return out;
}

}  // namespace skein
