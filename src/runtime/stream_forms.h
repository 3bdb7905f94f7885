// Stream forms of strings and lists.
//
// String (16-bit form, WriteAString/ReadAString): signed 32-bit count of
// UTF-16 code units, then the code units, little-endian.
// String (8-bit form, WriteAString8/ReadAString8): signed 32-bit count of
// bytes, then the bytes (text in the code page of its language).
// Short string (ReadShortString): one length byte, then that many bytes.
//
// Readers raise EStreamError when the stream ends early or when a count is
// negative or larger than what is left of the stream, so a corrupt file can
// never make them allocate more than the file holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/stream.h"

namespace skein {

void WriteAString(TStream& s, std::string_view utf8);
std::string ReadAString(TStream& s);

void WriteAString8(TStream& s, std::string_view bytes);
std::string ReadAString8(TStream& s);

std::string ReadShortString(TStream& s);

// Raw UTF-16 form of ReadAString (for readers that keep code units).
std::u16string ReadAString16(TStream& s);

// Reads a signed 32-bit count and checks that count * unit_size bytes can
// still follow; raises EStreamError otherwise.
int32_t ReadCheckedCount(TStream& s, int64_t unit_size);

}  // namespace skein
