// The frequency list of all skeins: for every main word its detailed cluster
// list (no tree), the variants with at least min_freq occurrences that pass
// the relation checks; each distinct skein text (letter case ignored) once,
// with the highest frequency found for it, after a "\TOTAL\" line with the
// corpus's running words.
//
// File: UTF-16 little-endian with a byte-order mark, CR LF line ends, a tab
// between text and number; lines in the order of the case-insensitive
// locale comparison of the texts. An existing file is replaced only when the
// new one is complete.
//
// The UTF-8 form (for other tools): no byte-order mark, LF line ends, and
// after the total line a header line "Skein<TAB>Freq.".
//
// A stop (StopRequested()) during the work ends it without writing
// anything: the answer says stopped.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace skein {

class T_WholeSkeinHolder;

struct TSkeinListResult {
  int32_t lines = 0;  // skein lines, the total line not counted
  int32_t main_words = 0;
  bool stopped = false;  // nothing was written
};

struct TSkeinListOptions {
  bool utf8 = false;
  // Where the UTF-8 form goes in place of the file (standard output).
  std::ostream* to = nullptr;
};

// Needs the holder's MainWords. Replaces the holder's detailed cluster list.
TSkeinListResult ExportSkeinList(T_WholeSkeinHolder& holder, const std::string& filename,
                                 int32_t min_freq, const TSkeinListOptions& options = {});

}  // namespace skein
