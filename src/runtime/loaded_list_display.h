// What the loaded-list display shows: the caption, help topic and lines of
// the message dialogue that lists a loaded word list of a tool. The desktop
// program draws it; the command prints it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/word_list.h"

namespace skein {

constexpr int32_t kLoadedListShownEntries = 50;

struct TLoadedListDisplay {
  int32_t count = 0;    // entries of the list; nothing is shown when 0
  std::string caption;  // "312 stop-list words found (Skeins)"
  int32_t help_context = 0;
  // The first entries (at most kLoadedListShownEntries; an empty entry is
  // left out), a lemma as "head (form,form)", then "etc." when the list
  // holds more.
  std::vector<std::string> lines;
};

// The display of the tool's list of this kind in the word-list store. For
// this tool's own lists (current_tool) the list is first brought in line
// with the settings (runtime/loaded_lists.h).
TLoadedListDisplay LoadedListDisplay(uint8_t tool, TListKind kind);

}  // namespace skein
