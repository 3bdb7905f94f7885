// Languages by name: the Windows language identifiers (LCIDs) that the text
// settings and the index maker use, with the names users choose them by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skein {

struct TLanguage {
  std::string name;  // ICU's English display name: "English (United Kingdom)"
  uint32_t lcid;     // 0x0809
};

// The languages offered to users, sorted by name.
const std::vector<TLanguage>& OfferedLanguages();

// The LCID for a language given by one of the offered names, by a language
// alone ("German": its first region in Windows' numbering, 0x0407), or by a
// locale tag ("de-AT", "de_AT"). Letter case does not matter. Empty when the
// name is not known.
std::optional<uint32_t> LanguageNameToLCID(std::string_view name);

// The display name of an LCID ("" when ICU does not know it).
std::string LCIDToLanguageName(uint32_t lcid);

}  // namespace skein
