// The mark-up and part-of-speech filters against plain forms of the same
// rules (every search over the whole text, as the rules are worded): tagged,
// untagged and broken text give the same units and offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include <unicode/uchar.h>

#include "index/markup_filter.h"

namespace skein {
namespace {

bool PlainSpace(char16_t c) {
  return c <= ' ' || c == 0xA0 || c == 0x2028 || c == 0x2029 || u_isUWhiteSpace(c);
}

// Part-of-speech tags: each item's last '/' (else its last '_') with units on
// both sides, found by searching the whole text backwards from the item's end.
TDecodedText PlainPosTags(const TDecodedText& in, size_t n) {
  TDecodedText out;
  const std::u16string& u = in.units;
  auto keep = [&](size_t i) {
    out.units += u[i];
    out.offsets.push_back(in.offsets[i]);
  };
  size_t i = 0;
  while (i < n) {
    if (PlainSpace(u[i])) {
      keep(i++);
      continue;
    }
    size_t end = i;
    while (end < n && !PlainSpace(u[end])) ++end;
    size_t cut = end;
    for (char16_t sep : {u'/', u'_'}) {
      size_t k = u.find_last_of(sep, end - 1);
      if (k != std::u16string::npos && k > i && k + 1 < end) {
        cut = k;
        break;
      }
    }
    while (i < cut) keep(i++);
    i = end;
  }
  for (size_t k = n; k < u.size(); ++k) keep(k);
  return out;
}

// Mark-up: the search for each tag's '>' and each entity's ';' runs over the
// whole text; what a tag or an entity becomes is what the filter makes of it
// on its own.
TDecodedText PlainMarkup(const TDecodedText& in, size_t n) {
  TDecodedText out;
  const std::u16string& u = in.units;
  auto alone = [&](size_t a, size_t b) {
    TDecodedText piece;
    piece.units = u.substr(a, b - a);
    piece.offsets.assign(piece.units.size(), in.offsets[a]);
    StripMarkup(piece, piece.units.size());
    out.units += piece.units;
    out.offsets.insert(out.offsets.end(), piece.offsets.begin(), piece.offsets.end());
  };
  auto alpha = [](char16_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
  size_t i = 0;
  while (i < n) {
    const char16_t c = u[i];
    if (c == '<' && i + 1 < n &&
        (alpha(u[i + 1]) || u[i + 1] == '/' || u[i + 1] == '!' || u[i + 1] == '?')) {
      const size_t gt = u.find(u'>', i + 1);
      if (gt != std::u16string::npos && gt < n) {
        alone(i, gt + 1);
        i = gt + 1;
        continue;
      }
    } else if (c == '&') {
      const size_t semi = u.find(u';', i + 1);
      if (semi != std::u16string::npos && semi < n && semi - i <= 10) {
        // An entity it knows becomes one character; anything else keeps
        // its '&' and its ';'.
        const size_t before = out.units.size();
        alone(i, semi + 1);
        const size_t made = out.units.size() - before;
        if (made == 1 || (made == 2 && out.units[before] != '&')) {
          i = semi + 1;
          continue;
        }
        out.units.resize(before);
        out.offsets.resize(before);
      }
    }
    out.units += u[i];
    out.offsets.push_back(in.offsets[i]);
    ++i;
  }
  for (size_t k = n; k < u.size(); ++k) {
    out.units += u[k];
    out.offsets.push_back(in.offsets[k]);
  }
  return out;
}

TDecodedText Filtered(TDecodedText t, size_t n, bool markup) {
  const size_t end = markup ? StripMarkup(t, n) : StripPosTags(t, n);
  EXPECT_EQ(t.units.size() - end, t.offsets.size() - end);
  return t;
}

TDecodedText Decoded(const std::u16string& s) {
  TDecodedText t;
  t.units = s;
  for (size_t i = 0; i < s.size(); ++i) t.offsets.push_back(static_cast<int32_t>(3 * i + 1));
  return t;
}

// Text made of the pieces the filters look for, broken ones included.
std::u16string Generated(uint32_t seed, size_t units) {
  static const char16_t* const kPieces[] = {
      u"The/at ",     u"dog_NN1 ",    u"./. ",   u"a/b/c ",    u"/x ",         u"y/ ",
      u"_z ",         u"plain ",      u"words ", u"\n",        u"<b>",         u"</b>",
      u"<p>",         u"<head>",      u"</h2>",  u"<section>", u"<x y=\"1\">", u"<!-- c -->",
      u"<?pi?>",      u"< not a tag", u"<a",     u">",         u"&amp;",       u"&#233;",
      u"&#x1F600;",   u"&bogus;",     u"& lone", u"&;",        u"&#;",         u"&nbsp;",
      u"&lt;tag&gt;", u"\u2029",      u"\t",     u"\u00A0"};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  std::u16string s;
  while (s.size() < units) s += kPieces[pick(rng)];
  return s;
}

TEST(MarkupFilters, GiveWhatThePlainRulesGive) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const TDecodedText text = Decoded(Generated(seed, 3000));
    // The whole text, and a part of it with the rest left alone.
    for (size_t n : {text.units.size(), text.units.size() / 2}) {
      const TDecodedText pos = Filtered(text, n, false);
      const TDecodedText plain = PlainPosTags(text, n);
      EXPECT_EQ(pos.units, plain.units);
      EXPECT_EQ(pos.offsets, plain.offsets);
      const TDecodedText markup = Filtered(text, n, true);
      const TDecodedText plain_markup = PlainMarkup(text, n);
      EXPECT_EQ(markup.units, plain_markup.units);
      EXPECT_EQ(markup.offsets, plain_markup.offsets);
    }
  }
}

// The mark-up filter's cases by hand: tags and entities near the end of the
// part filtered, and far-off '>' and ';' that must not be reached.
TEST(MarkupFilters, TagsAndEntitiesEndWithinThePart) {
  constexpr size_t kAll = SIZE_MAX;
  struct Case {
    std::u16string text;
    size_t n;  // units filtered
    std::u16string want;
  };
  const Case cases[] = {
      {u"wo<b>rd</b> x", kAll, u"word x"},
      {u"a<p>b</h1>c<x>d", kAll, u"a\u2029b\ue000c d"},
      {u"<a <b> c", kAll, u" c"},  // one inline tag, ending at the first '>'
      {u"<a b <c d> e", kAll, u" e"},
      {u"x <y z", kAll, u"x <y z"},
      {u"x <y> z", 4, u"x <y> z"},  // the '>' lies past the part
      {u"&amp;&lt;&#65;&#x42;", kAll, u"&<AB"},
      {u"&amp;x", 4, u"&amp;x"},                               // the ';' lies past the part
      {u"&#00000065; &#000000065;", kAll, u"A &#000000065;"},  // 10 units at most
      {u"& &amp", kAll, u"& &amp"},
  };
  for (const Case& c : cases) {
    TDecodedText t = Decoded(c.text);
    StripMarkup(t, std::min(c.n, c.text.size()));
    EXPECT_EQ(t.units, c.want);
    EXPECT_EQ(t.units.size(), t.offsets.size());
  }
}

// Long stretches without a single separator, '>' or ';' (where a search to
// the start or the end of the text for every word costs the square of the
// length) give the plain result.
TEST(MarkupFilters, UntaggedTextIsLeftAsItIs) {
  std::u16string s;
  for (int i = 0; i < 20000; ++i) s += u"word <a &b ";
  TDecodedText t = Decoded(s);
  TDecodedText pos = Filtered(t, t.units.size(), false);
  EXPECT_EQ(pos.units, s);
  TDecodedText markup = Filtered(t, t.units.size(), true);
  EXPECT_EQ(markup.units, s);
  EXPECT_EQ(markup.offsets, t.offsets);
}

}  // namespace
}  // namespace skein
