// Word lists read from plain-text files: lemma, match, stop and relation
// lists (docs/formats.md, "Word lists").
//
// File: UTF-8 (a UTF-8 byte-order mark is skipped) or UTF-16 little- or
// big-endian with its byte-order mark; lines end in LF, CR LF or CR. White
// space around a line is ignored; a blank line, or one whose first character
// is `#`, holds no entry. Every other line is one entry: one word (no white
// space, no comma, no `->`), or in a lemma list a head word, optionally
// followed by `->` and its forms separated by commas:
//
//   go -> goes, went, gone, going
//
// A line holds at most kMaxLineChars characters. Entries are compared with
// letter case ignored; a second entry (head word) equal to an earlier one is
// a bad line, and so is a form given twice in one line.
//
// A file is read whole or not at all: every bad line is reported as
// "FILE:LINE: what" and the list is refused (EWordListFile) when there is
// one, or when the file holds no entry. The entries are kept in the
// alphabetical order of the list's language (ICU collation of the LCID, file
// order among equals).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace skein {

// The four kinds of word list, numbered as the suite numbers them.
enum TListKind : int { lk_lemma = 0, lk_match = 1, lk_stop = 2, lk_relation = 3 };
constexpr int kListKinds = 4;

// "lemma", "match", "stop", "relation".
const char* ListKindName(TListKind kind);
// The kind of one of those names; nothing for any other text.
std::optional<TListKind> ListKindFromName(const std::string& name);

// Limits of a list file.
constexpr int32_t kMaxLineChars = 1000;            // characters (code points) in one line
constexpr int64_t kMaxListFileBytes = 64ll << 20;  // 64 MiB
constexpr size_t kMaxReportedProblems = 20;        // bad lines named in the message

// One entry: a word, or a lemma's head word with its forms (file order).
struct TWordListEntry {
  std::string word;
  std::vector<std::string> forms;  // lemma lists only
  bool operator==(const TWordListEntry&) const = default;
};

struct TListFile {
  TListKind kind = lk_stop;
  std::string filename;  // as it was read
  std::vector<TWordListEntry> entries;
};

// A list file that could not be taken. what(): the problems, one a line
// ("FILE:LINE: what"; at most kMaxReportedProblems of them, then a line
// saying how many more); Problems(): every one of them.
class EWordListFile : public EMorvane {
 public:
  EWordListFile(const std::string& message, std::vector<std::string> problems)
      : EMorvane(message), problems_(std::move(problems)) {}
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

// Reads a list of this kind from the file. `on_count` (may be empty) is told
// the number of entries read so far every 1,000 entries and at the end. The
// yield routine runs once a line; a raised stop level ends the reading with
// EMorvane. Raises EWordListFile for a file that cannot be opened or read,
// is too large, or holds a bad line or no entry.
TListFile ReadWordListFile(const std::string& filename, TListKind kind, uint32_t lcid,
                           const std::function<void(int32_t)>& on_count = {});

}  // namespace skein
