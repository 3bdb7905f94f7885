// Text routines of the runtime. Strings are UTF-8 (std::string) inside the
// program; files carry 16-bit text as UTF-16LE code units and 8-bit text in
// the code page of the text's language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skein {

// UTF-8 <-> UTF-16. Ill-formed input is replaced by U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// Locale-aware comparison of two texts under a Windows LCID: negative, zero
// or positive. ICU collation (tertiary strength) for the locale that ICU's
// LCID mapping gives; an unknown LCID uses the root collation.
int LCIDStringComparison(std::string_view a, std::string_view b, uint32_t lcid);

// A collator bound to one LCID, for hot loops (sort keys).
class TLocaleCollator {
 public:
  explicit TLocaleCollator(uint32_t lcid);
  ~TLocaleCollator();
  TLocaleCollator(const TLocaleCollator&) = delete;
  TLocaleCollator& operator=(const TLocaleCollator&) = delete;
  // A byte string whose memcmp order is the collation order.
  std::string SortKey(std::string_view s) const;
  // The same key appended to `out`.
  void AppendSortKey(std::string_view s, std::string& out) const;
  // The key of UTF-16 text appended to `out`.
  void AppendSortKey16(std::u16string_view s, std::string& out) const;
  uint32_t LCID() const { return lcid_; }

 private:
  uint32_t lcid_;
  void* coll_;                  // UCollator*
  mutable std::u16string u16_;  // the text being keyed, reused
};

// The ICU locale name for a Windows LCID ("" when unknown).
std::string LCIDToLocaleName(uint32_t lcid);

// Plain (ordinal, case-sensitive) comparison of two strings.
int Compare2Strings(std::string_view a, std::string_view b);

// The Windows ANSI code page of a language (1252 when unknown).
uint16_t LCIDToCodePage(uint32_t lcid);
// The ICU converter name of a Windows code page ("windows-1252", "UTF-8" for
// 65001).
std::string CodePageConverterName(uint16_t codepage);
// 8-bit text in a Windows code page <-> UTF-8 (ICU converters).
std::string CodePageToUtf8(std::string_view bytes, uint16_t codepage);
std::string Utf8ToCodePage(std::string_view s, uint16_t codepage);

// An integer with the digit grouping of the user's locale ("1,234,567").
std::string IntToDecStr(int64_t n);

// Joins the strings with the separator.
std::string StringListToString(const std::vector<std::string>& list,
                               std::string_view separator = ", ");

// Full Unicode lower-casing (locale-independent).
std::string LowerCase(std::string_view s);
std::string Trim(std::string_view s);

// Replaces the extension (the part from the last '.' of the file name on)
// by ext, which includes its dot; appends ext when there is none.
std::string ChangeFileExt(const std::string& name, const std::string& ext);
std::string ExtractFileName(const std::string& path);
std::string ExtractFileDir(const std::string& path);

}  // namespace skein
