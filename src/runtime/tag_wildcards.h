// Tag wildcards: the characters with which users write wildcards inside
// tags and text markers, and their internal codes.
//
// The internal codes lie below 32, so after conversion any character with a
// code below 32 in a tag is a wildcard and every other character is literal.
// Conversion maps one UTF-16 unit to one UTF-16 unit: positions and lengths
// measured on the user's text stay valid on the converted text.
//
//   user   code   matches
//   '*'    29     any run of characters, possibly empty; when it stands just
//                 before a tag's closing character ("<h*>") the tag
//                 preparation drops it and compares the text before it only
//   '?'    30     exactly one character
//   '#'    28     a run of one or more digits
//   '^'    31     exactly one letter
//   '@'    27     a run of one or more letters
//
// A control character (code below 32) in the user's text would pass for a
// wildcard, so conversion turns it into a blank.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace skein {

struct TTagWildcard {
  char16_t user;      // as the user writes it
  char16_t internal;  // the code after conversion
};

inline constexpr char16_t kWildcardLetterRun = 27;
inline constexpr char16_t kWildcardDigitRun = 28;
inline constexpr char16_t kWildcardAnyRun = 29;
inline constexpr char16_t kWildcardOneChar = 30;
inline constexpr char16_t kWildcardOneLetter = 31;

inline constexpr std::array<TTagWildcard, 5> kTagWildcards{{
    {u'*', kWildcardAnyRun},
    {u'?', kWildcardOneChar},
    {u'#', kWildcardDigitRun},
    {u'^', kWildcardOneLetter},
    {u'@', kWildcardLetterRun},
}};

// True for a converted wildcard (any code below 32).
constexpr bool IsConvertedWildcard(char16_t c) {
  return c < 32;
}

// The text with every user wildcard replaced by its internal code and every
// control character by a blank; same length as the input.
std::u16string TagWildcardConverted(std::u16string_view s);

}  // namespace skein
