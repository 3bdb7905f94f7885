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
// The loops serve the yield routine and end when a stop is requested: then
// nothing is written and an existing file stays as it was.
#pragma once

#include <cstdint>
#include <string>

namespace skein {

class T_WholeSkeinHolder;

struct TSkeinListResult {
  int32_t lines = 0;  // skein lines, the total line not counted
  int32_t main_words = 0;
  bool stopped = false;  // a stop ended the export; no file was written
};

// Needs the holder's MainWords. Replaces the holder's detailed cluster list.
TSkeinListResult ExportSkeinList(T_WholeSkeinHolder& holder, const std::string& filename,
                                 int32_t min_freq);

}  // namespace skein
