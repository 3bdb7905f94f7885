// Writing a file so that an existing one is never lost: the bytes go to a
// temporary file in the same folder, which replaces the old file only once
// it is complete (flushed and synced). A failure removes the temporary file,
// leaves the old file as it was, and raises EMorvane naming the file.
#pragma once

#include <string>
#include <string_view>

namespace skein {

void WriteFileSafely(const std::string& path, std::string_view bytes);

// UTF-16 little-endian text with a byte-order mark, from UTF-8 text whose
// lines already end in CR LF.
std::string Utf16LeWithBom(std::string_view utf8);

}  // namespace skein
