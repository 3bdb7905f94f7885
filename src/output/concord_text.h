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
#pragma once

#include <cstddef>
#include <cstdint>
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

class TConcordText {
 public:
  // Reads, decodes and tokenizes the file, its encoding chosen as the index
  // maker chooses it (`codepage`: that of the index's language). Raises
  // EMorvane (EStreamError, ENotText) naming the file when it cannot be
  // opened, is not text or cannot be decoded.
  TConcordText(const std::string& filename, const TTokenizerOptions& options,
               uint16_t codepage = 1252);

  const std::string& FileName() const { return filename_; }
  int64_t FileSize() const { return file_size_; }
  const std::u16string& Units() const { return text_.units; }
  const std::vector<TConcordToken>& Tokens() const { return tokens_; }

  // The first unit that starts at or after `byte` (Units().size() when
  // none does).
  size_t UnitAt(int64_t byte) const;
  // The first token that starts at or after `byte` (Tokens().size() when
  // none does).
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
  std::string filename_;
  int64_t file_size_ = 0;
  TDecodedText text_;
  std::vector<TConcordToken> tokens_;
};

}  // namespace skein
