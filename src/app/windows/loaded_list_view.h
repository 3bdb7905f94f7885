// The loaded-list display in the message dialogue: the caption, help topic
// and first entries of a word list (runtime/loaded_list_display.h), drawn in
// the list font of the text settings and shown modally without blocking the
// caller. A count of 0 or less shows nothing.
#pragma once

#include <cstdint>

#include "runtime/loaded_list_display.h"

namespace skein::app {

class TWMessageDialogue;

// Answers the list's count.
int32_t ShowLoadedList(TWMessageDialogue& dialogue, const TLoadedListDisplay& list);

}  // namespace skein::app
