// The source texts of a corpus index, as its statistics list names them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/corpus_lists.h"

namespace skein {

// The source file of text i (from 0) of the list: its stored name when that
// is a full path; otherwise the stored name under the first folder of the
// list's folder table that holds such a file (the first folder when none
// does, the name alone when the table is empty).
std::string SourceTextPath(const TMVStatsList& stats, int32_t i);

}  // namespace skein
