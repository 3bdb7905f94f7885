// The concordance of a request file: one key-word-in-context line per jump
// of every entry, read from the source texts that the request's statistics
// list names. This is what the Concordance window shows (a model over
// Lines()) and what `skein concord` prints.
//
// A line: the text's name and the jump's byte position; the centre, from
// the first to the last of the skein's words found near the position
// (FindSkein of concord_text.h: the entry's word and its context words,
// looked for in the first reach = 3 × span + 9 words from the position,
// which covers every word of a skein that starts there), with those words
// marked (the main word and the context words apart); and up to
// `context_chars` characters of the text on either side of it. When the
// words are not found the centre is empty and the context lies on either
// side of the position.
//
// The texts: every text that a jump names, read once each in text order.
// A text that is missing, that cannot be read, or whose size differs from
// the size the index recorded is reported (Texts(), Problems()); the lines
// of a missing or unreadable text say so and have no context, those of a
// text whose size changed are made as well as they can be and flagged.
//
// Build serves the yield routine and ends early (Stopped()) when a stop is
// requested: the lines of the texts read so far stay. One text is held in
// memory at a time while its lines are made, and of it only a window around
// the places of the lines still to be made (concord_text.h); WholeText reads
// the whole text again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/tokenizer.h"
#include "output/tell_concord_list.h"

namespace skein {

enum class TConcordMark : uint8_t { none, main_word, context_word };

struct TConcordSegment {
  std::string text;
  TConcordMark mark = TConcordMark::none;
};

enum class TConcordLineState : uint8_t {
  found,             // the skein's words were found after the position
  words_not_found,   // the text is there but the words are not near the position
  position_outside,  // the position lies beyond the end of the text
  text_missing,      // the source file does not exist
  text_unreadable,   // the source file cannot be read as text
  no_such_text,      // the jump's text number is not in the statistics list
};

struct TConcordLine {
  int32_t entry = 0;           // the request entry (variant)
  int32_t jump = 0;            // the jump within the entry
  int32_t file_number = 0;     // the text, from 0
  uint32_t byte_position = 0;  // the jump's byte position in the text's file
  int64_t found_at = -1;       // byte position of the first marked word, or -1
  std::string text_name;       // the file name without its folder
  std::string left;
  std::vector<TConcordSegment> centre;
  std::string right;
  // Marked words: their byte positions in the file, and their texts as found.
  std::vector<int32_t> mark_bytes;
  std::vector<std::string> mark_words;
  // The words next to the centre, lower-cased, nearest first (sort keys).
  std::vector<std::string> left_words, right_words;
  TConcordLineState state = TConcordLineState::found;
  bool text_changed = false;  // the text's size differs from the index's record

  // The centre's text without marks.
  std::string CentreText() const;
};

enum class TConcordTextState : uint8_t { ok, changed_size, missing, unreadable, no_such_text };

struct TConcordTextInfo {
  int32_t file_number = 0;
  std::string path;          // folder and stored name
  std::string name;          // without the folder
  int64_t stored_bytes = 0;  // the size the index recorded
  int64_t bytes = -1;        // the size now; -1 when missing
  TConcordTextState state = TConcordTextState::ok;
  std::string fault;  // why it cannot be read
  int32_t jumps = 0;  // jumps of the request into it
};

struct TConcordOptions {
  int32_t span = 8;            // the span the base pairs were built with
  int32_t context_chars = 60;  // characters of context on each side
  int32_t key_words = 5;       // words kept on each side for sorting
  uint32_t lcid = 0;           // the language whose collation sorts the contexts
  TTokenizerOptions tokenizer;
  // Each text read and held whole rather than through windows around the
  // lines' places (the plain form the windows give the same lines as).
  bool whole_texts = false;
};

enum class TConcordSort : uint8_t {
  request,  // entries in request order, each entry's jumps in order
  text,     // by text number, then byte position
  left,     // by the words to the left, nearest first
  right,    // by the words to the right, nearest first
};

// The whole text at a line's place.
struct TConcordWholeText {
  std::string fault;  // why the text cannot be shown; empty when it can
  std::string text;   // UTF-8, the text as it is on disk now
  size_t at = 0;      // byte offset in `text` of the centre (or of the position)
  struct TMark {
    size_t at = 0;  // byte offset in `text`
    size_t length = 0;
    TConcordMark mark = TConcordMark::none;
  };
  std::vector<TMark> marks;
};

class TConcordance {
 public:
  // Reads the source texts of the request and makes its lines, in request
  // order. A request without a statistics list gives lines in the state
  // no_such_text.
  void Build(const TTellConcordList& request, const TConcordOptions& options);

  const std::vector<TConcordLine>& Lines() const { return lines_; }
  const std::vector<TConcordTextInfo>& Texts() const { return texts_; }
  bool Stopped() const { return stopped_; }
  // One sentence per text that is missing, unreadable or changed.
  std::vector<std::string> Problems() const;
  // The words of entry e: the search word, then the context words.
  const std::vector<std::string>& EntryWords(int32_t e) const {
    return words_.at(static_cast<size_t>(e));
  }

  // Stable; request order breaks ties of the contexts, then text order.
  void Sort(TConcordSort how);

  // The text of line i as it is on disk now, with the line's words marked.
  TConcordWholeText WholeText(size_t i) const;

  // A readable name of a line's state ("text missing", ...); "" for found.
  static std::string StateText(const TConcordLine& line);

 private:
  // Reads the text of `info` and makes the lines `at` (indexes into lines_);
  // false, with the text's state and fault set, when it cannot be read.
  bool MakeLinesOfText(TConcordTextInfo& info, const std::vector<size_t>& at);
  void MakeLine(const class TConcordText* text, const TConcordTextInfo& info, TConcordLine& line);

  TConcordOptions options_;
  std::vector<TConcordTextInfo> texts_;  // by ascending text number
  std::vector<std::vector<std::string>> words_;
  std::vector<TConcordLine> lines_;
  bool stopped_ = false;
};

}  // namespace skein
