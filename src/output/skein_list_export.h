// The frequency list of all skeins: for every main word its detailed cluster
// list (no tree), the variants with at least min_freq occurrences that pass
// the relation checks; each distinct skein text (letter case ignored) once,
// with the highest frequency found for it, after a "\TOTAL\" line with the
// corpus's running words.
//
// File: UTF-16 little-endian with a byte-order mark, CR LF line ends, a tab
// between text and number; lines in the order of the case-insensitive
// locale comparison of the texts (the locale's sort key of the lower-case
// text). Of texts that are equal that way, the one added first is kept:
// main words in the order of the holder's MainWords, the variants of each
// in list order.
//
// Two computations give the same lines: SkeinListByMainWords builds the
// detailed cluster list of every main word in turn, as described above;
// SkeinListInOnePass reads every skein record once, grouping the records by
// their text and deciding for each main word of a group what its list
// would decide. The export uses the second.
//
// The file is replaced only when the new one is complete. The UTF-8 form
// (for other tools): no byte-order mark, LF line ends, and after the total
// line a header line "Skein<TAB>Freq.".
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace skein {

class T_WholeSkeinHolder;

// The lines of the list after the total line, in file order.
struct TSkeinList {
  // Each line "text<TAB>frequency<CR><LF>", in UTF-8.
  std::string lines;
  int32_t count = 0;  // lines
  // A stop was requested before the list was complete: there are no lines.
  bool stopped = false;
};

// Adds a line.
void AppendSkeinListLine(TSkeinList& list, std::string_view text, int32_t count);

// Both need the holder's MainWords, its relation-check settings in `checks`
// and the index's TotalTokensInIndex set (ExportSkeinList sets both from
// the settings store and the index).
//
// Replaces the holder's detailed cluster list by each main word's in turn.
TSkeinList SkeinListByMainWords(T_WholeSkeinHolder& holder, int32_t min_freq);
// Leaves the detailed cluster list alone, unless the skein records are not
// as the skein step writes them (a word twice in one record, a word whose
// type record names another number); the list is then made by main words.
// Raises EMorvane("GetACluster") for bytes among the skein records that
// are not a sound record.
TSkeinList SkeinListInOnePass(T_WholeSkeinHolder& holder, int32_t min_freq);

struct TSkeinListResult {
  int32_t lines = 0;  // skein lines, the total line not counted
  int32_t main_words = 0;
  // Stopped by a stop request: nothing was written, an existing file is as
  // it was.
  bool stopped = false;
};

struct TSkeinListOptions {
  bool utf8 = false;
  // Where the UTF-8 form goes in place of the file (standard output).
  std::ostream* to = nullptr;
};

// Writes the list to `filename`. An existing file is replaced only when the
// new one is complete: a stop or an error leaves it as it was (or no file),
// never a part of the list.
TSkeinListResult ExportSkeinList(T_WholeSkeinHolder& holder, const std::string& filename,
                                 int32_t min_freq, const TSkeinListOptions& options = {});

}  // namespace skein
