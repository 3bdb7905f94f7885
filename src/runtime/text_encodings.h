// Names of the text encodings (ICU converters) that texts can be read in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skein {

// The standard name of an encoding that ICU knows under `name` or one of its
// aliases ("cp1252" and "windows-1252" give "windows-1252", "latin1" gives
// "ISO-8859-1"); "" when ICU knows no such encoding.
std::string StandardEncodingName(std::string_view name);

// The encodings offered to users, in the order of a choice list: the Unicode
// forms, the Windows code pages, the ISO 8859 parts and a few others, each
// by its standard name and only when ICU has a converter for it.
std::vector<std::string> OfferedTextEncodings();

}  // namespace skein
