// The frequency list of all skeins: for every main word its detailed cluster
// list (no tree), the variants with at least min_freq occurrences that pass
// the relation checks; each distinct skein text (letter case ignored) once,
// with the highest frequency found for it, after a "\TOTAL\" line with the
// corpus's running words.
//
// File: UTF-16 little-endian with a byte-order mark, CR LF line ends, a tab
// between text and number; the lines and their order are those of
// SkeinListInOnePass (skein/skein_list.h).
//
// The file is replaced only when the new one is complete. The UTF-8 form
// (for other tools): no byte-order mark, LF line ends, and after the total
// line a header line "Skein<TAB>Freq.".
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "skein/skein_list.h"

namespace skein {

class T_WholeSkeinHolder;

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
