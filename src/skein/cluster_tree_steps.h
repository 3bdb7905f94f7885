// The steps of the tree organisation of a detailed cluster list
// (TStrAndClusterDetailsList::BuildClusterTree), each with its contract:
//
//   1. the entries' words end to end (TEntryWords);
//   2. pattern counting: the frequent two- and three-word patterns, which
//      become parent entries at the end of the list (FrequentPatterns);
//   3. the words become sorted dense ids (SortedIds);
//   4. the children of each level, found by look-ups (ParentsBySubsets,
//      LaterParentsBySubsets) or by walking lists of entries
//      (ChildrenByWalks);
//   5. making the children: the claims or walked children end to end by
//      parent (TChildren), which become the entries' `filhos`.
//
// The rule the steps compute, over entries 0..n-1 in list order (patterns
// last): at each level (2, 3 and 4) every entry starts unassigned, and the
// parents p are taken from the last to the first (at levels 2 and 3 only
// those of that many words, at level 4 all). A parent considers every
// unassigned entry x with more words; x is a candidate when the overlap
// coefficient of their words (shared words, as a multiset, over |p|) is at
// least 0.75, and an overlap of 1 also assigns x at once. The candidates,
// the highest coefficient first and equal ones in list order, become p's
// children unless already among them, and are assigned. (The Dice
// coefficient of a longer x is always below the overlap, so it never adds a
// candidate of its own.) An assigned entry is kept from the root.
//
// Parts marked "in two halves" cut the entries at `half` (HalfOf in
// runtime/ordered_units.h) and do the upper half on a second thread; only
// the calling thread runs the yield routine and shows progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skein::cluster_tree {

// A run of words becomes a pattern when it is met at least this many times
// after its first (its count starts at 0).
constexpr int32_t kPatternMinCount = 5;
// The third word of a two-word pattern.
constexpr uint32_t kNoThirdWord = 0xFFFFFFFFu;
// Entries of up to this many words have their parents found by look-ups at
// level 4.
constexpr size_t kMaxLookedUpLength = 8;
// Look-ups pack three word ids into 63 bits: fewer ids than this.
constexpr size_t kMaxLookedUpIds = size_t{1} << 21;

// The words of every entry end to end: entry i's words are
// flat[start[i] .. start[i + 1]).
struct TEntryWords {
  std::vector<uint32_t> flat;
  std::vector<size_t> start{0};

  size_t Count() const { return start.size() - 1; }
  size_t Size(size_t i) const { return start[i + 1] - start[i]; }
  const uint32_t* Begin(size_t i) const { return flat.data() + start[i]; }
  void Add(const uint32_t* w, size_t n) {
    flat.insert(flat.end(), w, w + n);
    start.push_back(flat.size());
  }
};

// ---- 2. pattern counting

struct TPattern {
  uint32_t a, b, c;  // c is kNoThirdWord in a two-word pattern
  auto operator<=>(const TPattern&) const = default;
};

struct TPatternCount {
  int32_t count;  // times met, less one
  TPattern words;
};

// Each entry of L >= 3 words gives its three-word runs starting at 0 to
// L - 4 and the two-word run of its words at L - 3 and L - 2 (its last word
// is never used). The result: the runs whose count reaches kPatternMinCount
// that are not a variant already (a three-word run equal to a three-word
// entry, or any run whose first two words are a two-word entry), the most
// frequent first, equal counts in (a, b, c) order. Counted in two halves of
// the keys when `two_threads`.
std::vector<TPatternCount> FrequentPatterns(const TEntryWords& words, bool two_threads);

// ---- 3. sorted ids

// The entries with their words as dense ids (0 .. n_ids - 1, in order of
// first appearance), each entry's ids ascending.
struct TSortedEntries {
  TEntryWords ids;
  std::vector<uint32_t> length;  // per entry
  size_t n_ids = 0;
  size_t max_length = 0;

  size_t Count() const { return length.size(); }
  const uint32_t* Begin(size_t i) const { return ids.Begin(i); }
};

// Turns `words` (at least one entry) into sorted ids, the sorting in two
// halves.
TSortedEntries SortedIds(TEntryWords words, size_t half);

// Shared words of two ascending arrays, counted as a multiset.
size_t SharedWords(const uint32_t* a, size_t na, const uint32_t* b, size_t nb);

// ---- 4. the children, by look-ups

// At levels 2 and 3 a parent of L = `level` words takes an entry that holds
// its words as a multiset, and every entry it takes has coefficient 1. So
// an entry's parent is the last entry of `level` words whose words it
// holds. Returns that parent for every entry, or -1. Found in two halves.
// Requires n_ids < kMaxLookedUpIds.
std::vector<int32_t> ParentsBySubsets(const TSortedEntries& s, size_t level, size_t half);

// An entry taken by a parent, with their coefficient.
struct TClaim {
  uint32_t parent, entry;
  double v;
};

// Level 4, given the parents of levels 2 and 3 (`claimed[0]`, `claimed[1]`,
// from ParentsBySubsets). Every entry starts unassigned and each parent
// takes all it qualifies for (a parent of 2 or 3 words only skips an entry
// it took at level 2 or 3), so each entry goes to the last parent it
// qualifies for. A parent of L words takes an entry that shares
// ceil(3/4 L) of them: for L <= 3 all of them (so the last such parent of 2
// or 3 words is the later of the entry's level-2 and level-3 parents), for
// 4 <= L <= 7 all but one (so the entry holds the parent less one word).
// Returns the entries whose level-4 parent is not the one that already took
// them, ordered by parent, then as the parent's walk adds them (coefficient
// descending, then entry). Found in two halves.
// Requires n_ids < kMaxLookedUpIds and max_length <= kMaxLookedUpLength.
std::vector<TClaim> LaterParentsBySubsets(const TSortedEntries& s,
                                          const std::vector<int32_t> (&claimed)[2], size_t half);

// ---- 4. the children, by walks

// Levels `first_level` to 4 as the rule says: the lists of entries that
// hold each word (and each pair of frequent words) are made (in two
// halves), then every parent walks the lists that can hold its candidates.
// Adds to `children` (one list per entry; children from earlier levels, as
// the look-ups found them, are not added again) and sets `keep_from_root`.
void ChildrenByWalks(const TSortedEntries& s, size_t first_level, size_t half,
                     std::vector<std::vector<uint32_t>>& children,
                     std::vector<uint8_t>& keep_from_root);

// ---- 5. making the children

// Every parent's children end to end: parent p's are
// child[start[p] .. start[p + 1]), in the order they were attached.
struct TChildren {
  std::vector<size_t> start;
  std::vector<uint32_t> child;

  // From the look-ups: those of level 2, of level 3 (`claimed`, either may
  // be empty), then `later` (level 4, ordered by parent).
  static TChildren FromClaims(size_t n, const std::vector<int32_t> (&claimed)[2],
                              const std::vector<TClaim>& later);
  // From the walks' children per parent.
  static TChildren FromLists(const std::vector<std::vector<uint32_t>>& children);
};

}  // namespace skein::cluster_tree
