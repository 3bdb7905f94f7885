// The identity of a corpus index: a 64-bit number that changes whenever the
// index is made again from other texts, and stays the same when its files
// are copied or moved. It is the FNV-1a hash of the sizes of ".tokens" and
// ".types" (8 bytes each, little-endian) followed by the first and the last
// 64 KiB of each of the two files (the whole file when it is shorter than
// 128 KiB), ".tokens" first. The ".tokens" trailer holds the index's
// settings and its last records, and the ".types" file every word type, so
// any other corpus gives another number.
#pragma once

#include <cstdint>
#include <string>

namespace skein {

// Raises EStreamError naming the file when either file cannot be read.
uint64_t IndexIdentity(const std::string& tokens_name);

}  // namespace skein
