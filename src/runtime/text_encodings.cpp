#include "runtime/text_encodings.h"

#include <unicode/ucnv.h>

#include <cstring>

namespace skein {

std::string StandardEncodingName(std::string_view name) {
  if (name.empty()) return "";
  std::string n(name);
  UErrorCode st = U_ZERO_ERROR;
  UConverter* c = ucnv_open(n.c_str(), &st);
  if (U_FAILURE(st)) return "";
  std::string internal = ucnv_getName(c, &st);
  ucnv_close(c);
  if (U_FAILURE(st)) return "";
  for (const char* standard : {"MIME", "IANA", "WINDOWS"}) {
    UErrorCode s2 = U_ZERO_ERROR;
    const char* std_name = ucnv_getStandardName(internal.c_str(), standard, &s2);
    // IANA's registered names of the ISO parts ("ISO_8859-1:1987") are not
    // the names people write.
    if (U_SUCCESS(s2) && std_name != nullptr && std::strchr(std_name, ':') == nullptr)
      return std_name;
  }
  return internal;
}

std::vector<std::string> OfferedTextEncodings() {
  static const char* const kNames[] = {
      "UTF-8",        "UTF-16LE",     "UTF-16BE",     "windows-1252", "windows-1250",
      "windows-1251", "windows-1253", "windows-1254", "windows-1255", "windows-1256",
      "windows-1257", "windows-1258", "windows-874",  "ISO-8859-1",   "ISO-8859-2",
      "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",   "ISO-8859-6",   "ISO-8859-7",
      "ISO-8859-8",   "ISO-8859-9",   "ISO-8859-13",  "ISO-8859-15",  "KOI8-R",
      "KOI8-U",       "IBM437",       "IBM850",       "macintosh",    "Shift_JIS",
      "EUC-JP",       "GBK",          "GB18030",      "Big5",         "EUC-KR",
  };
  std::vector<std::string> out;
  for (const char* n : kNames) {
    std::string s = StandardEncodingName(n);
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

}  // namespace skein
