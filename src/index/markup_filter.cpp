#include "index/markup_filter.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <string_view>

namespace skein {

namespace {

bool IsAsciiAlpha(char16_t c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool IsAsciiDigit(char16_t c) {
  return c >= '0' && c <= '9';
}

bool IsSpace(char16_t c) {
  return c <= ' ' || c == 0xA0 || c == 0x2028 || c == 0x2029 || u_isUWhiteSpace(c);
}

// Writes units [from, to) of `text` down to `w` and answers the new end.
class TCompactor {
 public:
  explicit TCompactor(TDecodedText& t) : t_(t) {}
  void Keep(size_t i) { Put(t_.units[i], t_.offsets[i]); }
  void Put(char16_t u, int32_t offset) {
    t_.units[w_] = u;
    t_.offsets[w_] = offset;
    ++w_;
  }
  // Drops the units between the new end and n; answers the new end.
  size_t Finish(size_t n) {
    t_.units.erase(w_, n - w_);
    t_.offsets.erase(t_.offsets.begin() + static_cast<std::ptrdiff_t>(w_),
                     t_.offsets.begin() + static_cast<std::ptrdiff_t>(n));
    return w_;
  }

 private:
  TDecodedText& t_;
  size_t w_ = 0;
};

enum class TTagKind { inline_tag, paragraph, section, other };

TTagKind ClassifyTag(std::u16string_view tag) {
  // tag: the units between '<' and '>'
  bool closing = !tag.empty() && tag[0] == '/';
  size_t i = closing ? 1 : 0;
  std::string name;
  while (i < tag.size() && name.size() < 16 && (IsAsciiAlpha(tag[i]) || IsAsciiDigit(tag[i])))
    name.push_back(static_cast<char>(tag[i++] | 0x20));
  if (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '/') return TTagKind::other;
  static constexpr std::array<std::string_view, 19> kInline = {
      "b",   "i",   "u",  "em",   "strong", "span",   "a",    "font", "small", "big",
      "sup", "sub", "tt", "mark", "s",      "strike", "abbr", "w",    "c"};
  for (auto n : kInline)
    if (name == n) return TTagKind::inline_tag;
  bool heading =
      name == "head" || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
  if (name == "section" || (heading && closing)) return TTagKind::section;
  if (heading || name == "p" || name == "div") return TTagKind::paragraph;
  return TTagKind::other;
}

// The character of an entity (the units between '&' and ';'), or 0.
UChar32 EntityChar(std::u16string_view e) {
  if (e == u"amp") return '&';
  if (e == u"lt") return '<';
  if (e == u"gt") return '>';
  if (e == u"quot") return '"';
  if (e == u"apos") return '\'';
  if (e == u"nbsp") return 0xA0;
  if (e.size() < 2 || e[0] != '#') return 0;
  bool hex = e[1] == 'x' || e[1] == 'X';
  uint32_t v = 0;
  size_t i = hex ? 2 : 1;
  if (i >= e.size()) return 0;
  for (; i < e.size(); ++i) {
    char16_t c = e[i];
    uint32_t d;
    if (IsAsciiDigit(c))
      d = c - '0';
    else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      d = (c | 0x20) - 'a' + 10;
    else
      return 0;
    v = v * (hex ? 16 : 10) + d;
    if (v > 0x10FFFF) return 0;
  }
  if (v == 0 || U_IS_SURROGATE(v)) return 0;
  return static_cast<UChar32>(v);
}

}  // namespace

size_t StripMarkup(TDecodedText& text, size_t n) {
  const std::u16string& u = text.units;
  TCompactor out(text);
  // The first '>' after the last tag start looked at, or n when there is
  // none before n: a search starts only past the last '>' found, so the text
  // is searched once however many '<' have no '>'.
  size_t next_gt = 0;
  size_t i = 0;
  while (i < n) {
    char16_t c = u[i];
    if (c == '<' && i + 1 < n &&
        (IsAsciiAlpha(u[i + 1]) || u[i + 1] == '/' || u[i + 1] == '!' || u[i + 1] == '?')) {
      if (next_gt < i + 1) {
        next_gt = i + 1;
        while (next_gt < n && u[next_gt] != '>') ++next_gt;
      }
      const size_t gt = next_gt;
      if (gt < n) {
        int32_t at = text.offsets[i];
        switch (ClassifyTag(std::u16string_view(u).substr(i + 1, gt - i - 1))) {
          case TTagKind::inline_tag:
            break;
          case TTagKind::paragraph:
            out.Put(0x2029, at);
            break;
          case TTagKind::section:
            out.Put(kSectionBreakChar, at);
            break;
          case TTagKind::other:
            out.Put(u' ', at);
            break;
        }
        i = gt + 1;
        continue;
      }
    } else if (c == '&') {
      // An entity is at most 10 units from '&' to ';'.
      size_t semi = i + 1;
      while (semi < n && semi - i <= 10 && u[semi] != ';') ++semi;
      if (semi < n && semi - i <= 10) {
        UChar32 ch = EntityChar(std::u16string_view(u).substr(i + 1, semi - i - 1));
        if (ch != 0) {
          int32_t at = text.offsets[i];
          if (U_IS_BMP(ch)) {
            out.Put(static_cast<char16_t>(ch), at);
          } else {
            out.Put(U16_LEAD(ch), at);
            out.Put(U16_TRAIL(ch), at);
          }
          i = semi + 1;
          continue;
        }
      }
    }
    out.Keep(i++);
  }
  return out.Finish(n);
}

size_t StripPosTags(TDecodedText& text, size_t n) {
  const std::u16string& u = text.units;
  TCompactor out(text);
  size_t i = 0;
  while (i < n) {
    if (IsSpace(u[i])) {
      out.Keep(i++);
      continue;
    }
    size_t end = i;
    while (end < n && !IsSpace(u[end])) ++end;
    // The last separator of the item itself: the search never leaves it.
    size_t cut = end;
    for (char16_t sep : {u'/', u'_'}) {
      size_t k = end;
      while (k > i && u[k - 1] != sep) --k;
      if (k > i) {
        --k;  // the last `sep` of [i, end)
        if (k > i && k + 1 < end) {
          cut = k;
          break;
        }
      }
    }
    while (i < cut) out.Keep(i++);
    i = end;
  }
  return out.Finish(n);
}

}  // namespace skein
