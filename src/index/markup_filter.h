// Filters the index maker applies to decoded text before word segmentation.
// Both work in place on units [0, n) of the text, drop units together with
// their byte offsets (so every remaining unit keeps the offset of its source
// character), leave the units from n on untouched and answer the new n.
#pragma once

#include <cstddef>

#include "index/text_file.h"

namespace skein {

// Stands for a tag that starts a section (a private-use character, which word
// segmentation treats as neither letter nor space).
constexpr char16_t kSectionBreakChar = 0xE000;

// Removes mark-up. A tag is '<' followed by a letter, '/', '!' or '?', up to
// the next '>'. Inline tags (b, i, u, em, strong, span, a, font, small, big,
// sup, sub, tt, mark, s, strike, abbr, w, c) vanish so that "wo<b>rd</b>"
// stays one word; <p>, <div>, <head>, <h1>..<h6> become U+2029 (paragraph
// separator); </head>, </h1>..</h6>, <section> and </section> become
// kSectionBreakChar; any other tag becomes a space. The entities &amp; &lt;
// &gt; &quot; &apos; &nbsp; and numeric ones (&#233; &#xE9;) become their
// character.
size_t StripMarkup(TDecodedText& text, size_t n);

// Removes part-of-speech tags: in every item of non-white-space units, the
// last '/' (or, if it has none, the last '_') that has units on both sides
// and everything after it ("The/at" → "The", "./." → ".", "dog_NN1" →
// "dog").
size_t StripPosTags(TDecodedText& text, size_t n);

}  // namespace skein
