// Pattern counting for the tree organisation (cluster_tree_steps.h): an
// open-addressing count of the entries' runs stands in for a tree of
// patterns; the frequent ones are then put in the tree's key order.
#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <utility>

#include "runtime/open_table.h"
#include "runtime/ordered_units.h"
#include "runtime/yield.h"
#include "skein/cluster_tree_steps.h"

namespace skein::cluster_tree {

namespace {

size_t HashOf(const TPattern& k) {
  uint64_t h = (static_cast<uint64_t>(k.a) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<uint64_t>(k.b) * 0xC2B2AE3D27D4EB4Full) ^
               (static_cast<uint64_t>(k.c) * 0x165667B19E3779F9ull);
  return static_cast<size_t>(h ^ (h >> 29));
}

// Counts the runs whose hash has top bit `part` (of `parts`, 1 or 2) and
// adds those met more than kPatternMinCount times to `found`, in no
// particular order. `runs` is the number of runs of all parts.
void CountPart(const TEntryWords& words, size_t runs, size_t part, size_t parts,
               std::vector<TPatternCount>& found) {
  struct TSlot {
    TPattern key{0, 0, 0};
    int32_t count = -1;  // -1: free
    bool Free() const { return count < 0; }
  };
  // One slot per run (to a power of two), grown when over half full.
  TOpenTable<TSlot> counts;
  counts.Reset(std::bit_ceil(std::max<size_t>(16, runs / parts)));
  size_t used = 0;
  auto count = [&](const TPattern& key, size_t h) {
    TSlot& slot = counts.Probe(h, [&key](const TSlot& e) { return e.key == key; });
    if (!slot.Free()) {
      ++slot.count;
      return;
    }
    slot = {key, 0};
    if (2 * ++used > counts.Size()) {
      std::vector<TSlot> old = std::move(counts.Slots());
      counts.Reset(2 * old.size());
      for (const TSlot& e : old)
        if (!e.Free()) counts.FreeSlot(HashOf(e.key)) = e;
    }
  };
  // The runs are counted in order, each a few runs after its slot was asked
  // for.
  constexpr size_t kAhead = 8;
  std::array<std::pair<TPattern, size_t>, kAhead> waiting;
  size_t n_waiting = 0;
  const size_t n = words.Count();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t* x = words.Begin(i);
    const size_t L = words.Size(i);
    for (size_t s = 0; s + 3 <= L; ++s) {
      MyYieldProcess();
      const TPattern key{x[s], x[s + 1], s + 3 < L ? x[s + 2] : kNoThirdWord};
      const size_t h = HashOf(key);
      if (parts > 1 && (h >> (8 * sizeof(size_t) - 1)) != part) continue;
      counts.Prefetch(h);
      auto& slot = waiting[n_waiting++ % kAhead];
      if (n_waiting > kAhead) count(slot.first, slot.second);
      slot = {key, h};
    }
  }
  for (size_t k = n_waiting > kAhead ? n_waiting - kAhead : 0; k < n_waiting; ++k)
    count(waiting[k % kAhead].first, waiting[k % kAhead].second);
  for (const TSlot& e : counts.Slots())
    if (e.count >= kPatternMinCount) found.push_back({e.count, e.key});
}

}  // namespace

std::vector<TPatternCount> FrequentPatterns(const TEntryWords& words, bool two_threads) {
  const size_t n = words.Count();
  size_t runs = 0;
  for (size_t i = 0; i < n; ++i) runs += words.Size(i) >= 3 ? words.Size(i) - 2 : 0;
  // Two threads take half the keys each.
  std::vector<TPatternCount> patterns, patterns_too;
  const size_t parts = two_threads ? 2 : 1;
  DoBothAtOnce([&] { CountPart(words, runs, 0, parts, patterns); },
               parts > 1
                   ? std::function<void()>([&] { CountPart(words, runs, 1, parts, patterns_too); })
                   : std::function<void()>());
  patterns.insert(patterns.end(), patterns_too.begin(), patterns_too.end());
  std::sort(patterns.begin(), patterns.end(),
            [](const TPatternCount& x, const TPatternCount& y) { return x.words < y.words; });
  // Most frequent first. Patterns with equal counts keep the key order (a
  // stable sort), so the result does not depend on how a sort happens to
  // split ties.
  std::stable_sort(
      patterns.begin(), patterns.end(),
      [](const TPatternCount& x, const TPatternCount& y) { return x.count > y.count; });

  // A pattern that is already a variant adds nothing: a three-word pattern
  // equal to a three-word variant, or any pattern whose first two words
  // make a two-word variant (stored as (a, b, none)).
  std::vector<TPattern> short_variants;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t* x = words.Begin(i);
    if (words.Size(i) == 3) short_variants.push_back({x[0], x[1], x[2]});
    if (words.Size(i) == 2) short_variants.push_back({x[0], x[1], kNoThirdWord});
  }
  std::sort(short_variants.begin(), short_variants.end());
  auto is_variant = [&](const TPattern& p) {
    return std::binary_search(short_variants.begin(), short_variants.end(), p);
  };
  std::erase_if(patterns, [&](const TPatternCount& p) {
    const TPattern& k = p.words;
    return (k.c != kNoThirdWord && is_variant(k)) || is_variant({k.a, k.b, kNoThirdWord});
  });
  return patterns;
}

}  // namespace skein::cluster_tree
