// Prints any of the tool's binary files as readable text: the header, the
// records, sentinels and notes. The kind of file follows from its extension,
// letter case ignored (.tokens, .types, .stats, .markup, .base_pairs,
// .base_index, .base_index_sk). Every state the tool itself leaves a file in
// is printed as such (a ".base_index_sk" that the skein step has not filled
// yet, a ".base_pairs" without skein records); a damaged file is printed up
// to the damage, followed by a line that says what is wrong; the answer is
// false then.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace skein {

// The extensions DumpFile reads, for messages: ".tokens, .types, ...".
extern const char* const kDumpedKinds;
// True when the file's extension is one DumpFile reads.
bool IsDumpedKind(const std::string& filename);

// limit: the most records printed of each kind (-1: all). A file of
// another kind is answered with false and a line that says so. problem,
// when given, receives what is wrong (empty when the answer is true).
bool DumpFile(const std::string& filename, std::ostream& out, int64_t limit = -1,
              std::string* problem = nullptr);

}  // namespace skein
