// TMorvaneStringlist: the notes list with its own stream form.
//
// Stream form (little-endian):
//   int32  count, written as minus the number of lines (0 for no lines)
//   lines  each in the 16-bit string form (WriteAString)
// On reading, a count of 0 or more means that many lines in the older
// short-string form (one length byte, that many 8-bit characters, read as
// Latin-1); a negative count means minus that many lines in the 16-bit form.
// The yield routine runs once per line on writing and on reading.
#pragma once

#include <string>
#include <vector>

#include "runtime/stream.h"

namespace skein {

class TMorvaneStringlist {
 public:
  std::vector<std::string> lines;

  int Count() const { return static_cast<int>(lines.size()); }
  void Clear() { lines.clear(); }
  void Add(const std::string& s) { lines.push_back(s); }
  // Replaces the contents by the text split at CR LF / LF (a final line
  // break adds no empty line).
  void SetText(const std::string& text);
  // The lines joined by CR LF, each line ended by CR LF.
  std::string Text() const;

  // Both answer false on any stream error instead of raising; a failed read
  // keeps the lines read so far.
  bool SaveToStream(TStream& s) const;
  bool ReadFromStream(TStream& s);
};

}  // namespace skein
