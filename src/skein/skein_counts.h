// How often each skein occurs in an index, or in two parts of it: one pass
// over the skein records, for comparing corpora (skein/keyness.h).
//
// A skein here is a set of words, whatever their order: every skein record
// counts once for the set of its words (the base word and its paired
// words), so records that hold the same words in another order count
// together. Two indexes number their words differently and may put another
// word first in a record; the set is what they share. A skein's key is its
// words' lower-case texts in the order of their bytes (code points), joined
// by blanks; its text is the words as the index holds them, in that order.
// Skeins whose keys are equal (words that differ only in letter case, in an
// index made with --keep-case) are one skein.
//
// The relation checks and the main-word minimum are not applied: every
// record counts. (A check passes or fails a skein by figures of its own
// corpus, so a skein could look absent from one corpus only because the
// check hid it there.)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace skein {

class T_WholeSkeinHolder;

struct TSkeinCount {
  std::string key;  // empty when it equals the text (no capitals in the words)
  std::string text;
  const std::string& Key() const { return key.empty() ? text : key; }
  std::array<int64_t, 2> count{0, 0};  // records in part 0 and part 1
};

struct TSkeinCounts {
  std::vector<TSkeinCount> skeins;  // in ascending order of their keys (Key())
  std::array<int64_t, 2> records{0, 0};
  // A stop was requested before the pass ended: there are no skeins.
  bool stopped = false;
};

// The skeins of the holder's skein files (the store is opened when it is
// not; the skeins must be built). `part_of_text[t]` says which part a record
// whose first token lies in text t (counted from 1, as token records count
// them) belongs to: 0 or 1. An empty vector puts every record in part 0.
// Raises EMorvane("GetACluster") for bytes among the skein records that are
// not a sound record, a word without a type record, or a token that names a
// text the vector has no entry for.
TSkeinCounts CountSkeins(T_WholeSkeinHolder& holder, const std::vector<uint8_t>& part_of_text);

}  // namespace skein
