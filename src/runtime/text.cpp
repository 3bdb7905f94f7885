#include "runtime/text.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <mutex>

namespace skein {

std::u16string Utf8ToUtf16(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), s.size()));
  return std::u16string(u.getBuffer(), u.getBuffer() + u.length());
}

std::string Utf16ToUtf8(std::u16string_view s) {
  icu::UnicodeString u(s.data(), static_cast<int32_t>(s.size()));
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string LCIDToLocaleName(uint32_t lcid) {
  char buf[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode st = U_ZERO_ERROR;
  uloc_getLocaleForLCID(lcid, buf, sizeof buf, &st);
  if (U_FAILURE(st)) return {};
  return buf;
}

namespace {
UCollator* OpenCollator(uint32_t lcid) {
  std::string loc = lcid == 0 ? "" : LCIDToLocaleName(lcid);
  UErrorCode st = U_ZERO_ERROR;
  UCollator* c = ucol_open(loc.c_str(), &st);
  if (U_FAILURE(st)) {
    st = U_ZERO_ERROR;
    c = ucol_open("", &st);
  }
  return c;
}

// One collator per LCID for the free function; single-threaded use.
UCollator* SharedCollator(uint32_t lcid) {
  static std::map<uint32_t, std::unique_ptr<UCollator, void (*)(UCollator*)>> cache;
  auto it = cache.find(lcid);
  if (it == cache.end())
    it = cache
             .emplace(lcid, std::unique_ptr<UCollator, void (*)(UCollator*)>(OpenCollator(lcid),
                                                                             ucol_close))
             .first;
  return it->second.get();
}

int Collate(const UCollator* c, std::string_view a, std::string_view b) {
  UErrorCode st = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &st);
  if (U_FAILURE(st)) return Compare2Strings(a, b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}
}  // namespace

int LCIDStringComparison(std::string_view a, std::string_view b, uint32_t lcid) {
  return Collate(SharedCollator(lcid), a, b);
}

TLocaleCollator::TLocaleCollator(uint32_t lcid) : lcid_(lcid), coll_(OpenCollator(lcid)) {}
TLocaleCollator::~TLocaleCollator() {
  ucol_close(static_cast<UCollator*>(coll_));
}

std::string TLocaleCollator::SortKey(std::string_view s) const {
  std::string key;
  AppendSortKey(s, key);
  return key;
}

void TLocaleCollator::AppendSortKey(std::string_view s, std::string& out) const {
  // UTF-16 is never longer than UTF-8 in code units; bad bytes become U+FFFD
  // as in Utf8ToUtf16.
  std::u16string& u = u16_;
  u.resize(s.size() + 1);
  int32_t len = 0;
  UErrorCode st = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(u.data()), static_cast<int32_t>(u.size()), &len,
                       s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &st);
  if (U_FAILURE(st))
    u = Utf8ToUtf16(s);
  else
    u.resize(static_cast<size_t>(len));
  AppendSortKey16(u, out);
}

void TLocaleCollator::AppendSortKey16(std::u16string_view u, std::string& out) const {
  const UCollator* c = static_cast<const UCollator*>(coll_);
  // Most keys fit in a buffer on the stack, which is then copied once.
  uint8_t buffer[512];
  int32_t n = ucol_getSortKey(c, reinterpret_cast<const UChar*>(u.data()),
                              static_cast<int32_t>(u.size()), buffer, sizeof buffer);
  if (n <= static_cast<int32_t>(sizeof buffer)) {
    // Without the terminating zero.
    if (n > 0) out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n - 1));
    return;
  }
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  n = ucol_getSortKey(c, reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                      reinterpret_cast<uint8_t*>(out.data() + at), n);
  out.resize(at + (n > 0 ? static_cast<size_t>(n - 1) : 0));
}

int Compare2Strings(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

uint16_t LCIDToCodePage(uint32_t lcid) {
  // Windows ANSI code pages by primary language (the low 10 bits of the LCID).
  uint32_t lang = lcid & 0x3FF;
  switch (lang) {
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
    case 0x1A:
    case 0x1B:
    case 0x24:
    case 0x1C:
      return 1250;  // Czech, Hungarian, Polish, Romanian, Croatian/Serbian Latin, Slovak,
                    // Slovenian, Albanian
    case 0x02:
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x2F:
    case 0x3F:
    case 0x40:
    case 0x44:
    case 0x50:
      return 1251;  // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, Kyrgyz, Tatar,
                    // Mongolian
    case 0x08:
      return 1253;  // Greek
    case 0x1F:
    case 0x2C:
    case 0x43:
      return 1254;  // Turkish, Azeri, Uzbek
    case 0x0D:
      return 1255;  // Hebrew
    case 0x01:
    case 0x20:
    case 0x29:
      return 1256;  // Arabic, Urdu, Farsi
    case 0x25:
    case 0x26:
    case 0x27:
      return 1257;  // Estonian, Latvian, Lithuanian
    case 0x2A:
      return 1258;  // Vietnamese
    case 0x1E:
      return 874;  // Thai
    case 0x11:
      return 932;  // Japanese
    case 0x12:
      return 949;  // Korean
    case 0x04: {
      uint32_t sub = lcid >> 10;
      return (sub == 2 || sub == 4) ? 936 : 950;  // PRC/Singapore: GBK; else Big5
    }
    default:
      return 1252;
  }
}

std::string CodePageConverterName(uint16_t cp) {
  if (cp == 932) return "windows-932";  // ICU alias: ibm-943_P15A-2003
  if (cp == 936) return "windows-936";
  if (cp == 949) return "windows-949";
  if (cp == 950) return "windows-950";
  if (cp == 874) return "windows-874";
  if (cp == 65001) return "UTF-8";
  if (cp == 28591) return "ISO-8859-1";
  return "windows-" + std::to_string(cp);
}

namespace {
UConverter* OpenConverter(uint16_t cp) {
  UErrorCode st = U_ZERO_ERROR;
  UConverter* c = ucnv_open(CodePageConverterName(cp).c_str(), &st);
  if (U_FAILURE(st)) {
    st = U_ZERO_ERROR;
    c = ucnv_open("windows-1252", &st);
  }
  return c;
}
}  // namespace

std::string CodePageToUtf8(std::string_view bytes, uint16_t codepage) {
  UConverter* c = OpenConverter(codepage);
  UErrorCode st = U_ZERO_ERROR;
  icu::UnicodeString u(bytes.data(), static_cast<int32_t>(bytes.size()), c, st);
  ucnv_close(c);
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string Utf8ToCodePage(std::string_view s, uint16_t codepage) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), s.size()));
  UConverter* c = OpenConverter(codepage);
  UErrorCode st = U_ZERO_ERROR;
  std::string out(static_cast<size_t>(u.length()) * 4 + 4, '\0');
  int32_t n = u.extract(out.data(), static_cast<int32_t>(out.size()), c, st);
  ucnv_close(c);
  out.resize(U_SUCCESS(st) ? static_cast<size_t>(n) : 0);
  return out;
}

std::string IntToDecStr(int64_t n) {
  static std::unique_ptr<icu::NumberFormat> fmt = [] {
    UErrorCode st = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(icu::Locale(), st));
    if (U_FAILURE(st)) f.reset();
    return f;
  }();
  if (!fmt) return std::to_string(n);
  icu::UnicodeString u;
  fmt->format(static_cast<int64_t>(n), u);
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string StringListToString(const std::vector<std::string>& list, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += separator;
    out += list[i];
  }
  return out;
}

std::string LowerCase(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), s.size()));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

std::string ExtractFileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileDir(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace skein
