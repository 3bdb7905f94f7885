// The tokenizer of the index maker: turns the decoded text of one corpus text
// into words and the boundaries between them.
//
// Words are ICU word-break segments whose rule status is a word or a number
// (letters, numbers, kana, ideographs). A single hyphen (U+002D, U+2010,
// U+2011) with a word directly on both sides joins them ("term-end",
// "mother-in-law"); apostrophes inside a word keep it one word by ICU's own
// rules ("don't", "rock'n'roll"). A word containing a decimal digit is the
// number word "#"; other words are lower-cased (root locale) unless case is
// kept.
//
// Boundaries, reported on the last word before them and cumulative:
//   punctuation  general category P* (and the grave accent used as an
//                opening quote) between two words         kMarkPunctuation
//   sentence     . ! ? and the other sentence terminators, the ellipsis;
//                a lone "." before a word that starts with a lower-case
//                letter is taken for an abbreviation, not a sentence end
//                                                          + kMarkSentence
//   paragraph    a blank line (two line breaks with only white space
//                between), U+2029, or a paragraph tag      + kMarkParagraph
// A heading is a paragraph of one line (no line break between its first and
// its last word) of at most 12 words without sentence-final punctuation
// after any of its words; a section starts at the first word after it.
//
// With strip_markup, "<...>" tags (a '<' followed by a letter, '/', '!' or
// '?', up to the next '>') are blanked out. <p>, <div>, <head>, <h1>..<h6>
// and <section> tags, opening or closing, end a paragraph; </head>, </h1> ..
// </h6>, <section> and </section> also start a section at the next word.
// With strip_pos_tags, the last "/TAG" (or, without a slash, "_TAG") of each
// white-space separated item is blanked out ("The/at" → "The").
//
// Text is fed in pieces of any size; the tokenizer keeps what follows the
// last line break of a piece until more text or the end of the text comes,
// so that no word, tag or hyphen join is cut. Memory: the unprocessed rest of
// one line plus one piece.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "index/text_file.h"

namespace skein {

// Receives the words of a text in order.
class TTokenSink {
 public:
  virtual ~TTokenSink() = default;
  // A word: its normal form (lower-cased, or "#" for numbers) and the byte
  // offset of its first character in the source file.
  virtual void Word(std::u16string_view text, bool is_number, int32_t byte_position) = 0;
  // Follows each Word: the byte offset in the source file of the word's
  // last character (for readers that show the source around a word; tags
  // and part-of-speech tags that were blanked out may lie inside a word).
  virtual void WordEnd(int32_t last_char_byte_position) { (void)last_char_byte_position; }
  // Boundary markers (kMark* bits) to add to the last word given.
  virtual void Mark(uint32_t markers) = 0;
  // A section starts at the next word.
  virtual void SectionStart() = 0;
};

struct TTokenizerOptions {
  bool keep_case = false;
  bool strip_markup = false;
  bool strip_pos_tags = false;
};

class TTokenizer {
 public:
  // Raises EMorvane when ICU cannot make a word break iterator.
  TTokenizer(const TTokenizerOptions& options, TTokenSink& sink);
  ~TTokenizer();
  TTokenizer(const TTokenizer&) = delete;
  TTokenizer& operator=(const TTokenizer&) = delete;

  // Starts a new text: forgets all boundary and paragraph state.
  void StartText();
  // Takes the next piece of the text; `piece` is left empty.
  void Feed(TDecodedText& piece);
  // Processes the rest of the text. The caller marks its last word as the
  // end of the text.
  void EndText();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace skein
