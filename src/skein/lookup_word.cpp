#include "skein/lookup_word.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <vector>

namespace skein {

namespace {
std::vector<UChar32> Folded(const std::string& s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  u.foldCase();
  std::vector<UChar32> out;
  for (int32_t i = 0; i < u.length();) {
    UChar32 c = u.char32At(i);
    out.push_back(c);
    i += U16_LENGTH(c);
  }
  return out;
}

// Glob match of p against w (iterative, with backtracking on the last *).
bool Glob(const std::vector<UChar32>& p, const std::vector<UChar32>& w, size_t wb, size_t we) {
  size_t pi = 0, wi = wb, star = std::string::npos, mark = 0;
  while (wi < we) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == w[wi])) {
      ++pi;
      ++wi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = wi;
    } else if (star != std::string::npos) {
      pi = star + 1;
      wi = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

bool IsWordChar(UChar32 c) {
  return u_isalnum(c) || c == '\'' || c == '-' || c == 0x2019 ||
         u_charType(c) == U_NON_SPACING_MARK;
}
}  // namespace

bool LookupWordFoundIn(const std::string& pattern, const std::string& context) {
  if (pattern.empty()) return false;
  std::vector<UChar32> p = Folded(pattern), w = Folded(context);
  size_t i = 0;
  while (i < w.size()) {
    while (i < w.size() && !IsWordChar(w[i])) ++i;
    size_t b = i;
    while (i < w.size() && IsWordChar(w[i])) ++i;
    if (i > b && Glob(p, w, b, i)) return true;
  }
  return false;
}

}  // namespace skein
