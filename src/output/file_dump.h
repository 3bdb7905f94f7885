// Prints any of the tool's binary files as readable text: the header, the
// records, sentinels and notes. The kind of file follows from its extension
// (.tokens, .types, .stats, .base_pairs, .base_index, .base_index_sk).
// A damaged file is printed up to the damage, followed by a line that says
// what is wrong; the answer is false then.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace skein {

// limit: the most records printed of each kind (-1: all).
bool DumpFile(const std::string& filename, std::ostream& out, int64_t limit = -1);

}  // namespace skein
