// The frequency list of all skeins as lines (skein/skein_list_pass.cpp and
// skein_list.cpp): for every main word its detailed cluster list (no
// tree), the variants with at least min_freq occurrences that pass the
// relation checks; each distinct skein text (letter case ignored) once, with
// the highest frequency found for it, in the order of the case-insensitive
// locale comparison of the texts (the locale's sort key of the lower-case
// text). Of texts that are equal that way, the one added first is kept:
// main words in the order of the holder's MainWords, the variants of each
// in list order.
//
// Two computations give the same lines: SkeinListByMainWords builds the
// detailed cluster list of every main word in turn, as described above;
// SkeinListInOnePass reads every skein record once, grouping the records by
// their text and deciding for each main word of a group what its list
// would decide. The export (output/skein_list_export.h) uses the second.
#pragma once

#include <cstdint>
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
// Builds each main word's detailed cluster list in turn; the holder's own
// list is set aside meanwhile and is the same object, unchanged, at the end.
TSkeinList SkeinListByMainWords(T_WholeSkeinHolder& holder, int32_t min_freq);
// Leaves the detailed cluster list alone, unless the skein records are not
// as the skein step writes them (a word twice in one record, a word whose
// type record names another number); the list is then made by main words.
// Raises EMorvane("GetACluster") for bytes among the skein records that
// are not a sound record.
TSkeinList SkeinListInOnePass(T_WholeSkeinHolder& holder, int32_t min_freq);

}  // namespace skein
