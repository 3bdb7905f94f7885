/*
 * Turns language names into LCIDs and back, with ICU supplying the English names. The table of
 * identifiers is named and sorted once, on first use. A lookup tries the names in that list, then
 * a language alone, then a locale tag, so an earlier form wins over a later one. Names are
 * compared trimmed and in lower case on both sides.
 */
#include "runtime/languages.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <algorithm>

#include "runtime/text.h"

namespace skein {

namespace {

// Windows' identifiers of the languages offered (language in the low 10
// bits, region above).
constexpr uint32_t kLCIDs[] = {
    0x0436, 0x041C, 0x0401, 0x0C01, 0x042D, 0x0423, 0x0402, 0x0403, 0x0804, 0x0C04, 0x0404, 0x041A,
    0x0405, 0x0406, 0x0413, 0x0813, 0x0409, 0x0809, 0x0C09, 0x1009, 0x1409, 0x1809, 0x1C09, 0x4009,
    0x0425, 0x0429, 0x040B, 0x040C, 0x080C, 0x0C0C, 0x100C, 0x0456, 0x0407, 0x0807, 0x0C07, 0x0408,
    0x040D, 0x0439, 0x040E, 0x040F, 0x0421, 0x083C, 0x0410, 0x0411, 0x0412, 0x0426, 0x0427, 0x042F,
    0x043E, 0x0414, 0x0814, 0x0415, 0x0416, 0x0816, 0x0418, 0x0419, 0x0C1A, 0x081A, 0x041B, 0x0424,
    0x0C0A, 0x080A, 0x2C0A, 0x0441, 0x041D, 0x041E, 0x041F, 0x0422, 0x0420, 0x042A, 0x0452,
};

std::string Folded(std::string_view s) {
  return LowerCase(Trim(s));
}

std::string EnglishName(const icu::Locale& loc, bool language_only) {
  icu::UnicodeString u;
  if (language_only)
    loc.getDisplayLanguage(icu::Locale::getEnglish(), u);
  else
    loc.getDisplayName(icu::Locale::getEnglish(), u);
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

std::string LCIDToLanguageName(uint32_t lcid) {
  std::string locale = LCIDToLocaleName(lcid);
  if (locale.empty()) return "";
  return EnglishName(icu::Locale(locale.c_str()), false);
}

const std::vector<TLanguage>& OfferedLanguages() {
  static const std::vector<TLanguage> list = [] {
    std::vector<TLanguage> v;
    for (uint32_t lcid : kLCIDs) {
      // An LCID that gets no name is left out, so no entry of the list has an empty name.
      std::string name = LCIDToLanguageName(lcid);
      if (!name.empty()) v.push_back({name, lcid});
    }
    std::sort(v.begin(), v.end(),
              [](const TLanguage& a, const TLanguage& b) { return a.name < b.name; });
    return v;
  }();
  return list;
}

std::optional<uint32_t> LanguageNameToLCID(std::string_view name) {
  const std::string want = Folded(name);
  if (want.empty()) return std::nullopt;
  const auto& list = OfferedLanguages();
  for (const auto& l : list)
    if (Folded(l.name) == want) return l.lcid;
  // A language alone: the offered entry of that language with the lowest
  // region number (Windows' first region of the language).
  std::optional<uint32_t> best;
  // The German entries share their low 10 bits, so the smallest LCID is also the smallest region:
  // 0x0407 wins over 0x0807 and 0x0C07. The whole list is walked because it is sorted by name, not
  // by number.
  for (const auto& l : list) {
    std::string locale = LCIDToLocaleName(l.lcid);
    if (Folded(EnglishName(icu::Locale(locale.c_str()), true)) == want && (!best || l.lcid < *best))
      best = l.lcid;
  }
  if (best) return best;
  // A locale tag.
  std::string tag(Trim(name));
  std::replace(tag.begin(), tag.end(), '-', '_');
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode st = U_ZERO_ERROR;
  uloc_canonicalize(tag.c_str(), canonical, sizeof canonical, &st);
  // To ICU a result that fills the buffer exactly is only a warning, but it has no closing null,
  // and the locale constructor below reads up to one.
  if (U_FAILURE(st) || st == U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  icu::Locale loc(canonical);
  if (loc.isBogus() || std::string(loc.getLanguage()).empty()) return std::nullopt;
  uint32_t lcid = uloc_getLCID(canonical);
  // ICU answers 0 for a locale without an LCID. A tag that has one is accepted even when its
  // language is not among those offered.
  if (lcid == 0) return std::nullopt;
  return lcid;
}

}  // namespace skein
