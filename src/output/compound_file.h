// A compound document (version 3, 512-byte sectors) holding one stream
// below its root storage, as the 97-2003 workbook needs it:
//
//   header (512 bytes) | stream sectors | FAT sectors | DIFAT sectors | directory sector
//
// The stream is padded with zero bytes to at least 4096 bytes, so that it is
// a standard stream and the document needs no mini stream or mini FAT.
// The layout is written down in docs/formats.md.
#pragma once

#include <string>
#include <string_view>

namespace skein {

// The document's bytes. `name` is the stream's name (ASCII, at most 31
// characters); a stream too large for the format raises EMorvane.
std::string CompoundFileWithStream(std::string_view name, std::string stream);

}  // namespace skein
