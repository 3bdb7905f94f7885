// One source text as the concordance reader sees it: the decoded text with
// the byte offset of every UTF-16 unit in the file, and its words as the
// index maker's tokenizer finds them, each with where it lies in the file
// and in the decoded text.
//
// A skein's words are found near a jump by FindSkein: within `reach` words
// from the first word at or after the jump's byte position, the shortest run
// of words that holds every word asked for (as a multiset, letter case
// ignored); the first such run when several are as short. Of each word
// asked for, the first instances in the run are marked.
//
// A text is held whole (the constructor) or read once with only a window
// around the places asked for kept (ReadAroundPlaces): unit and token
// indexes are then those of the whole text, and every operation gives what
// it gives on the whole text as long as it stays within what the window was
// asked to hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "index/text_file.h"
#include "index/tokenizer.h"

namespace skein {

struct TConcordToken {
  std::string word;    // as the tokenizer gives it, lower-cased
  int32_t byte = 0;    // byte offset of its first character in the file
  int32_t unit_a = 0;  // its units in the decoded text: [unit_a, unit_b)
  int32_t unit_b = 0;
};

// The words of a skein found in a text.
struct TSkeinFound {
  std::vector<size_t> tokens;  // marked tokens, ascending
  size_t main = 0;             // the marked token of the first word asked for
  bool Found() const { return !tokens.empty(); }
};

// What a window around a place must hold: `tokens_before` words before the
// first word at or after the place, `tokens_after` words from that word on,
// and `chars` characters of context beyond either end of those words.
struct TConcordWindow {
  size_t tokens_before = 0;
  size_t tokens_after = 0;
  size_t chars = 0;
};

class TConcordText {
 public:
  // Reads, decodes and tokenizes the whole file, its encoding chosen as the
  // index maker chooses it (`codepage`: that of the index's language).
  // Raises EMorvane (EStreamError, ENotText) naming the file when it cannot
  // be opened, is not text or cannot be decoded.
  TConcordText(const std::string& filename, const TTokenizerOptions& options,
               uint16_t codepage = 1252);

  // Reads the file as the constructor does, once and only as far as the
  // last place needs, keeping only what the places still ahead need: for
  // each byte position of `places` (ascending), `at(k, text)` is called as
  // soon as `text` holds the window around places[k]. Memory: the windows,
  // the tokenizer's unprocessed rest of a line, and a piece of the file.
  // Raises what the constructor raises; `at` is not called for places the
  // reading did not reach then.
  static void ReadAroundPlaces(const std::string& filename, const TTokenizerOptions& options,
                               uint16_t codepage, const std::vector<int64_t>& places,
                               const TConcordWindow& window,
                               const std::function<void(size_t, const TConcordText&)>& at);

  const std::string& FileName() const { return filename_; }
  int64_t FileSize() const { return file_size_; }
  // The units held, from unit UnitBase() of the text.
  const std::u16string& Units() const { return text_.units; }
  size_t UnitBase() const { return unit_base_; }
  // Token i of the text (held), and the end of the tokens read.
  const TConcordToken& Token(size_t i) const { return tokens_[i - token_base_]; }
  size_t TokenEnd() const { return token_base_ + tokens_.size(); }

  // The first unit that starts at or after `byte` (the end of the units
  // read when none does).
  size_t UnitAt(int64_t byte) const;
  // The first token that starts at or after `byte` (TokenEnd() when none
  // does).
  size_t TokenAt(int64_t byte) const;

  // `words`: the words asked for, the first being the main word; empty
  // texts are left out. Lower-casing is done here.
  TSkeinFound FindSkein(const std::vector<std::string>& words, size_t from, size_t reach) const;

  // Units [a, b) as UTF-8, every control character (line breaks, tabs) made
  // a blank.
  std::string Plain(size_t a, size_t b) const;
  // Up to `chars` characters that end at unit `end` / start at unit
  // `start`, as Plain gives them.
  std::string Before(size_t end, size_t chars) const;
  std::string After(size_t start, size_t chars) const;

 private:
  class TReading;
  explicit TConcordText(const std::string& filename) : filename_(filename) {}
  size_t UnitEnd() const { return unit_base_ + text_.units.size(); }
  char16_t UnitOf(size_t i) const { return text_.units[i - unit_base_]; }
  // Drops the units before unit u and the tokens before token t.
  void DropBefore(size_t u, size_t t);

  std::string filename_;
  int64_t file_size_ = 0;
  TDecodedText text_;  // units [unit_base_, UnitEnd())
  size_t unit_base_ = 0;
  std::vector<TConcordToken> tokens_;  // tokens [token_base_, TokenEnd())
  size_t token_base_ = 0;
};

}  // namespace skein
