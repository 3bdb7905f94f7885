#include "runtime/tag_wildcards.h"

namespace skein {

std::u16string TagWildcardConverted(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if (c < 32) {
      c = u' ';
      continue;
    }
    for (const TTagWildcard& w : kTagWildcards) {
      if (c == w.user) {
        c = w.internal;
        break;
      }
    }
  }
  return out;
}

}  // namespace skein
