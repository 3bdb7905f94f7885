// The source texts of a corpus index, as its statistics list names them.
//
// A text is only ever looked for inside the folders the list records (the
// folders the index was made from): a stored name is taken as it is when it
// is a full path inside one of them, and a name without a folder is looked
// for under each of them. A name with a ".." part, a full path outside every
// folder, and a folder that is not a full path are refused, so that a list
// written by someone else cannot make the tool read other files.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/corpus_lists.h"

namespace skein {

struct TSourceTextPlace {
  std::string path;     // the file to read; empty when refused
  std::string refused;  // why the stored name is refused; empty when not
};

// Text i (from 0) of the list: its stored name when that is a full path
// inside one of the list's folders; otherwise the stored name under the
// first folder that holds such a file (the first folder when none does).
TSourceTextPlace PlaceOfSourceText(const TMVStatsList& stats, int32_t i);

// The path of PlaceOfSourceText, or "" when the name is refused.
std::string SourceTextPath(const TMVStatsList& stats, int32_t i);

}  // namespace skein
