// The tree organisation of the detailed cluster list: frequent two- and
// three-word patterns become parent entries, and longer variants that
// overlap a shorter entry become its children.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "runtime/ordered_units.h"
#include "runtime/prefetch.h"
#include "runtime/progress.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

constexpr uint32_t kNoThirdWord = 0xFFFFFFFFu;
// A pattern met in at least this many variants after its first becomes a
// parent (its count starts at 0 with the first variant).
constexpr int32_t kPatternMinCount = 5;
// Entries of up to this many words have their parents found by look-ups.
constexpr size_t kMaxLookedUpLength = 8;

struct TPattern {
  uint32_t a, b, c;
  auto operator<=>(const TPattern&) const = default;
};

struct TPatternCount {
  int32_t count;
  TPattern words;
};

// Shared words of two ascending arrays, counted as a multiset.
size_t SharedWords(const uint32_t* a, size_t na, const uint32_t* b, size_t nb) {
  size_t i = 0, j = 0, n = 0;
  while (i < na && j < nb) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      ++n;
      ++i;
      ++j;
    }
  }
  return n;
}

}  // namespace

// The words of every entry end to end: entry i's words are
// flat[start[i] .. start[i + 1]).
struct TStrAndClusterDetailsList::TWordTable {
  std::vector<uint32_t> flat;
  std::vector<size_t> start{0};
  size_t Size(size_t i) const { return start[i + 1] - start[i]; }
  const uint32_t* Begin(size_t i) const { return flat.data() + start[i]; }
  void Add(const uint32_t* w, size_t n) {
    flat.insert(flat.end(), w, w + n);
    start.push_back(flat.size());
  }
  // The entries' keep_from_root flags as the tree building found them.
  std::vector<uint8_t> keep_from_root;
};

void TStrAndClusterDetailsList::EntryWords(TStrAndClusterDetailsRec& rec,
                                           std::vector<uint32_t>& words) {
  words.clear();
  if (rec.words_at >= 0 &&
      rec.words_at + rec.words_count <= static_cast<int64_t>(first_words.size())) {
    const uint32_t* w = first_words.data() + rec.words_at;
    words.assign(w, w + rec.words_count);
    return;
  }
  if (rec.cluster_info.empty()) rec.data_list->GetClusterInfo(0, rec.cluster_info);
  for (const TClusterData& d : rec.cluster_info) words.push_back(d.wordnumber);
}

void TStrAndClusterDetailsList::BuildClusterTree() {
  const size_t n = items.size();
  // The word numbers of the entries' first occurrences, as collected (an
  // entry from elsewhere has them read from its first occurrence).
  auto table = std::make_unique<TWordTable>();
  // Room for the patterns added below too.
  table->flat.reserve(first_words.size() + first_words.size() / 8 + 64);
  table->start.reserve(n + n / 8 + 2);
  table->keep_from_root.resize(n);
  // The words at hand are copied in two halves at once when there are
  // many; an entry whose words are not at hand has all copied here, one by
  // one (its words are read from the files).
  struct TCopy {
    std::vector<uint32_t> flat;
    std::vector<size_t> sizes;
    bool complete = true;
  };
  auto copy_part = [&](size_t from, size_t to, TCopy& c) {
    for (size_t i = from; i < to; ++i) {
      if (i + 8 < to) PrefetchLine(items[i + 8].get());
      const TStrAndClusterDetailsRec& rec = items[i]->data;
      table->keep_from_root[i] = rec.keep_from_root;
      if (rec.words_at < 0 ||
          rec.words_at + rec.words_count > static_cast<int64_t>(first_words.size())) {
        c.complete = false;
        return;
      }
      const uint32_t* w = first_words.data() + rec.words_at;
      c.flat.insert(c.flat.end(), w, w + rec.words_count);
      c.sizes.push_back(static_cast<size_t>(rec.words_count));
    }
  };
  {
    TCopy low, high;
    low.flat.reserve(first_words.size());
    InHalves(HalfOf(n, tree_split_entries), n, [&](size_t from, size_t to, bool second) {
      copy_part(from, to, second ? high : low);
    });
    if (low.complete && high.complete) {
      table->flat = std::move(low.flat);
      table->flat.insert(table->flat.end(), high.flat.begin(), high.flat.end());
      for (const std::vector<size_t>* sizes : {&low.sizes, &high.sizes})
        for (size_t size : *sizes) table->start.push_back(table->start.back() + size);
    } else {
      table->flat.clear();
      table->start.assign(1, 0);
      std::vector<uint32_t> w;
      for (size_t i = 0; i < n; ++i) {
        table->keep_from_root[i] = items[i]->data.keep_from_root;
        EntryWords(items[i]->data, w);
        table->Add(w.data(), w.size());
      }
    }
  }

  // Each variant of L words gives its three-word runs starting at 0 to
  // L - 4 and the two words at L - 3 and L - 2; its last word is never used.
  // An open-addressing count of them stands in for the pattern tree; the
  // frequent ones are then put in the tree's key order.
  size_t runs = 0;
  for (size_t i = 0; i < n; ++i) runs += table->Size(i) >= 3 ? table->Size(i) - 2 : 0;
  struct TSlot {
    TPattern key;
    int32_t count;  // -1: empty
  };
  auto hash = [](const TPattern& k) {
    uint64_t h = (static_cast<uint64_t>(k.a) * 0x9E3779B97F4A7C15ull) ^
                 (static_cast<uint64_t>(k.b) * 0xC2B2AE3D27D4EB4Full) ^
                 (static_cast<uint64_t>(k.c) * 0x165667B19E3779F9ull);
    return static_cast<size_t>(h ^ (h >> 29));
  };
  // The runs whose hash has top bit `part` (of `parts`, 1 or 2) counted into
  // one table, the frequent ones added to `found`.
  auto count_part = [&](size_t part, size_t parts, bool on_caller,
                        std::vector<TPatternCount>& found) {
    // One slot per run (to a power of two), grown when over half full.
    size_t cap = std::bit_ceil(std::max<size_t>(16, runs / parts));
    size_t used = 0;
    std::vector<TSlot> counts(cap, TSlot{{0, 0, 0}, -1});
    auto slot_of = [&](const TPattern& key, size_t h) {
      size_t at = h & (cap - 1);
      while (counts[at].count >= 0 && !(counts[at].key == key)) at = (at + 1) & (cap - 1);
      return at;
    };
    auto count = [&](const TPattern& key, size_t h) {
      const size_t at = slot_of(key, h);
      if (counts[at].count >= 0) {
        ++counts[at].count;
        return;
      }
      counts[at] = {key, 0};
      if (2 * ++used > cap) {
        std::vector<TSlot> old(2 * cap, TSlot{{0, 0, 0}, -1});
        old.swap(counts);
        cap *= 2;
        for (const TSlot& e : old)
          if (e.count >= 0) counts[slot_of(e.key, hash(e.key))] = e;
      }
    };
    // The runs are counted in order, each a few runs after its slot was
    // asked for.
    constexpr size_t kAhead = 8;
    std::array<std::pair<TPattern, size_t>, kAhead> waiting;
    size_t n_waiting = 0;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t* x = table->Begin(i);
      const size_t L = table->Size(i);
      for (size_t s = 0; s + 3 <= L; ++s) {
        if (on_caller) MyYieldProcess();
        const TPattern key{x[s], x[s + 1], s + 3 < L ? x[s + 2] : kNoThirdWord};
        const size_t h = hash(key);
        if (parts > 1 && (h >> (8 * sizeof(size_t) - 1)) != part) continue;
        PrefetchLine(&counts[h & (cap - 1)]);
        auto& slot = waiting[n_waiting++ % kAhead];
        if (n_waiting > kAhead) count(slot.first, slot.second);
        slot = {key, h};
      }
    }
    for (size_t k = n_waiting > kAhead ? n_waiting - kAhead : 0; k < n_waiting; ++k)
      count(waiting[k % kAhead].first, waiting[k % kAhead].second);
    for (const TSlot& e : counts)
      if (e.count >= kPatternMinCount) found.push_back({e.count, e.key});
  };
  // Two threads take half the keys each.
  std::vector<TPatternCount> patterns, patterns_too;
  const size_t parts = HalvesOnTwoThreads(n, tree_split_entries) ? 2 : 1;
  DoBothAtOnce([&] { count_part(0, parts, true, patterns); },
               parts > 1 ? std::function<void()>([&] { count_part(1, parts, false, patterns_too); })
                         : std::function<void()>());
  patterns.insert(patterns.end(), patterns_too.begin(), patterns_too.end());
  std::sort(patterns.begin(), patterns.end(),
            [](const TPatternCount& x, const TPatternCount& y) { return x.words < y.words; });

  // Most frequent first. Patterns with equal counts keep the key order the
  // walk gave them (a stable sort), so the result does not depend on how a
  // sort happens to split ties.
  std::stable_sort(
      patterns.begin(), patterns.end(),
      [](const TPatternCount& x, const TPatternCount& y) { return x.count > y.count; });

  // A pattern that is already a variant adds nothing: a three-word pattern
  // equal to a three-word variant, or any pattern whose first two words
  // make a two-word variant.
  std::vector<TPattern> short_variants;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t* x = table->Begin(i);
    if (table->Size(i) == 3) short_variants.push_back({x[0], x[1], x[2]});
    if (table->Size(i) == 2) short_variants.push_back({x[0], x[1], kNoThirdWord});
  }
  std::sort(short_variants.begin(), short_variants.end());
  auto is_variant = [&](const TPattern& p) {
    return std::binary_search(short_variants.begin(), short_variants.end(), p);
  };
  for (TPatternCount& p : patterns) {
    const TPattern& k = p.words;
    // A two-word variant (a, b) is stored as (a, b, none).
    if ((k.c != kNoThirdWord && is_variant(k)) || is_variant({k.a, k.b, kNoThirdWord})) p.count = 0;
  }

  for (const TPatternCount& p : patterns) {
    if (p.count <= 0) continue;
    const TPattern& k = p.words;
    TStrAndClusterDetailsRec rec;
    rec.cluster = Skeinholder->WordFromWordnumber(k.a) + " " + Skeinholder->WordFromWordnumber(k.b);
    const uint32_t words[3] = {k.a, k.b, k.c};
    size_t len = 2;
    if (k.c != kNoThirdWord) {
      rec.cluster += " " + Skeinholder->WordFromWordnumber(k.c);
      len = 3;
    }
    rec.data_list = std::make_shared<TClusterDetailsAtList>(Skeinholder);
    items.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(rec)));
    table->Add(words, len);
    table->keep_from_root.push_back(0);
  }
  AttachChildren(*table);
}

// Entry x becomes a candidate child of p when it is longer and their
// overlap coefficient is at least 0.75. (The Dice coefficient of a longer x
// is always below that overlap, so it never adds a candidate of its own.)
// With |p| = len, that is: x shares at least k = ceil(3/4 len) of p's words,
// so x lacks at most m = len - k of p's distinct words. Only entries that
// cannot be ruled out that way are tested:
// - m = 0: x holds every word of p, so it is in the list of entries holding
//   p's least common pair of words;
// - m = 1: x holds two of any three words of p, so it is in one of the three
//   pair lists of the three words whose lists are shortest together;
// - otherwise x holds one of any m + 1 distinct words of p: the lists of
//   p's m + 1 rarest words.
// A pair list is kept for two words that both head long lists; for any other
// pair the list of its rarer word stands in. A 64-bit signature of each
// entry's words rules out most listed entries before the words are compared.
// The candidates are then ordered as the plain walk (every entry from the
// last to the first) orders them: by coefficient, the highest first, equal
// ones in list order. So the tree is the same.
void TStrAndClusterDetailsList::AttachChildren(TWordTable& table) {
  const size_t n = items.size();
  if (n == 0) return;
  // Where the entries are cut for the parts done by two threads at once.
  const size_t half = HalfOf(n, tree_split_entries);
  // Word numbers become dense ids (through a table by word number when the
  // numbers are small, as an index's are); each entry's ids are kept sorted.
  uint32_t top = 0;
  for (uint32_t w : table.flat) top = std::max(top, w);
  const bool dense = top < std::max<size_t>(size_t{1} << 20, 4 * table.flat.size());
  std::vector<uint32_t> dense_id(dense ? static_cast<size_t>(top) + 1 : 0, ~0u);
  std::unordered_map<uint32_t, uint32_t> sparse_id;
  uint32_t n_ids_so_far = 0;
  auto id_of = [&](uint32_t w) {
    if (dense) {
      uint32_t& id = dense_id[w];
      if (id == ~0u) id = n_ids_so_far++;
      return id;
    }
    auto [it, added] = sparse_id.try_emplace(w, n_ids_so_far);
    if (added) ++n_ids_so_far;
    return it->second;
  };
  // The table becomes each entry's ids, sorted, in place (the sorting in
  // two halves at once when there are many).
  TWordTable& sorted = table;
  for (uint32_t& w : table.flat) w = id_of(w);
  const size_t n_ids = n_ids_so_far;
  std::vector<uint32_t> length(n);
  InHalves(half, n, [&](size_t from, size_t to, bool) {
    for (size_t i = from; i < to; ++i) {
      uint32_t* w = table.flat.data() + table.start[i];
      length[i] = static_cast<uint32_t>(table.Size(i));
      std::sort(w, w + length[i]);
    }
  });

  // Entries of up to 8 words have their parents found by look-ups at every
  // level (see below); the lists of entries the walks use are then not
  // made.
  const size_t max_length = *std::max_element(length.begin(), length.end());
  const bool by_lookups =
      !tree_by_walks && n_ids < (size_t{1} << 21) && max_length <= kMaxLookedUpLength;

  auto bit = [](uint32_t id) { return uint64_t{1} << ((id * 0x9E3779B1u) >> 26); };
  std::vector<uint64_t> signature(by_lookups ? 0 : n, 0);
  std::vector<uint32_t> word_list_size(n_ids, 0);
  for (size_t i = 0; i < (by_lookups ? 0 : n); ++i) {
    const uint32_t* s = sorted.Begin(i);
    for (size_t j = 0; j < sorted.Size(i); ++j) {
      signature[i] |= bit(s[j]);
      if (j == 0 || s[j] != s[j - 1]) ++word_list_size[s[j]];
    }
  }

  // Words that get pair lists: those heading long lists, short of the ones
  // in nearly every entry (a pair with such a word is hardly shorter than
  // the other word's list).
  constexpr size_t kMaxPaired = 512;
  const size_t paired_min_list = std::max<size_t>(16, n / 512);
  std::vector<uint32_t> by_size(n_ids);
  for (size_t id = 0; id < n_ids; ++id) by_size[id] = static_cast<uint32_t>(id);
  std::sort(by_size.begin(), by_size.end(), [&](uint32_t a, uint32_t b) {
    return word_list_size[a] != word_list_size[b] ? word_list_size[a] > word_list_size[b] : a < b;
  });
  std::vector<int32_t> pair_rank(n_ids, -1);
  size_t n_paired = 0;
  for (uint32_t id : by_size) {
    const size_t size = word_list_size[id];
    if (size < paired_min_list || n_paired == kMaxPaired) break;
    if (10 * size < 9 * n) pair_rank[id] = static_cast<int32_t>(n_paired++);
  }
  const size_t n_lists = n_ids + n_paired * n_paired;
  auto pair_list = [&](uint32_t a, uint32_t b) -> size_t {
    const int32_t ra = pair_rank[a], rb = pair_rank[b];
    if (ra >= 0 && rb >= 0)
      return n_ids + static_cast<size_t>(std::min(ra, rb)) * n_paired +
             static_cast<size_t>(std::max(ra, rb));
    return word_list_size[a] != word_list_size[b] ? (word_list_size[a] < word_list_size[b] ? a : b)
                                                  : std::min(a, b);
  };
  // Calls f(list) for each list entry i belongs to: one per distinct word,
  // one per pair of its distinct paired words (`ranks`: scratch).
  auto for_each_list_of = [&](size_t i, std::vector<int32_t>& ranks, auto&& f) {
    const uint32_t* s = sorted.Begin(i);
    ranks.clear();
    for (size_t j = 0; j < sorted.Size(i); ++j) {
      if (j > 0 && s[j] == s[j - 1]) continue;
      f(static_cast<size_t>(s[j]));
      if (pair_rank[s[j]] >= 0) ranks.push_back(pair_rank[s[j]]);
    }
    std::sort(ranks.begin(), ranks.end());
    for (size_t a = 0; a < ranks.size(); ++a)
      for (size_t b = a + 1; b < ranks.size(); ++b)
        f(n_ids + static_cast<size_t>(ranks[a]) * n_paired + static_cast<size_t>(ranks[b]));
  };
  // The lists, end to end, each ascending by entry, with each entry's length
  // and signature at hand, so that most entries are ruled out without
  // looking elsewhere.
  struct TPosting {
    uint64_t signature;
    uint32_t entry;
    uint32_t length;
  };
  // Made in two halves of the entries at once when there are many: the
  // lower half's postings of each list come first, as one pass puts them.
  std::vector<uint32_t> count_low(n_lists, 0), count_high(half < n ? n_lists : 0, 0);
  auto count = [&](size_t from, size_t to, std::vector<uint32_t>& c) {
    std::vector<int32_t> ranks;
    for (size_t i = from; i < to; ++i) for_each_list_of(i, ranks, [&](size_t l) { ++c[l]; });
  };
  if (!by_lookups)
    InHalves(half, n, [&](size_t from, size_t to, bool second) {
      count(from, to, second ? count_high : count_low);
    });
  std::vector<size_t> list_start(n_lists + 1, 0);
  for (size_t l = 0; l < n_lists; ++l)
    list_start[l + 1] = list_start[l] + count_low[l] + (half < n ? count_high[l] : 0);
  // Not zeroed first: the fill writes every one, the pages fault in on both
  // threads.
  const auto postings = std::make_unique_for_overwrite<TPosting[]>(list_start[n_lists]);
  auto fill = [&](size_t from, size_t to, bool high) {
    std::vector<size_t> at(list_start.begin(), list_start.end() - 1);
    if (high)
      for (size_t l = 0; l < n_lists; ++l) at[l] += count_low[l];
    std::vector<int32_t> ranks;
    for (size_t i = from; i < to; ++i)
      for_each_list_of(i, ranks, [&](size_t l) {
        postings[at[l]++] = {signature[i], static_cast<uint32_t>(i), length[i]};
      });
  };
  if (!by_lookups) InHalves(half, n, fill);
  auto list_size = [&](size_t l) { return list_start[l + 1] - list_start[l]; };

  // An entry taken by a parent, with their coefficient.
  struct TClaim {
    uint32_t parent, entry;
    double v;
  };
  // The walks keep the children of each parent as they go, to refuse a
  // second copy: children[p], the indexes of p's filhos (made for the first
  // walk, with the claims of the look-ups before it).
  std::vector<std::vector<uint32_t>> children;
  // Per entry: whether it is assigned in this level, one bit each (most of
  // the time goes into this test, and the bits stay in the cache).
  std::vector<uint64_t> assigned_bits((n + 63) / 64, 0);
  auto assigned = [&](uint32_t x) { return (assigned_bits[x >> 6] >> (x & 63)) & 1; };
  auto assign = [&](uint32_t x) { assigned_bits[x >> 6] |= uint64_t{1} << (x & 63); };
  // The entries' keep_from_root flags, set on the entries at the end.
  std::vector<uint8_t>& keep_from_root = table.keep_from_root;
  std::vector<std::pair<uint32_t, double>> candidates;
  std::vector<uint32_t> earlier;
  std::vector<std::pair<uint32_t, uint32_t>> distinct;  // (id, copies in p)
  // Entries whose words are to be compared with p's, with their lengths.
  std::vector<std::pair<uint32_t, uint32_t>> tests;
  // Within a level an assigned entry is never tested again, so a list keeps
  // its live entries in front: an assigned entry met in a walk is swapped
  // behind them (every entry is live again at the next level).
  std::vector<size_t> live_end(n_lists);

  // At levels 2 and 3 a parent p has k = |p|: an entry qualifies when it is
  // longer and holds p's words (as a multiset). The parents are taken from
  // the last to the first, each claiming the qualifying entries not yet
  // claimed, all with coefficient 1, so in list order. So an entry's parent
  // is simply the last entry in the list that it holds all the words of:
  // each entry looks up its own sub-multisets of `level` words among those
  // parents, on two threads, instead of the parents walking lists. (Word
  // ids of up to 21 bits make a key of three; more ids fall back to walks.)
  // claimed[level - 2][x]: x's parent at level 2 or 3, or -1 (when found by
  // look-ups).
  std::vector<int32_t> claimed[2];
  auto claim_by_subsets = [&](size_t level) {
    if (n_ids >= (size_t{1} << 21)) return false;
    std::vector<int32_t>& claim = claimed[level - 2];
    claim.assign(n, -1);  // each entry's parent, or -1
    auto key_of = [](const uint32_t* w, size_t L) {
      uint64_t key = 0;
      for (size_t j = 0; j < L; ++j) key = key << 21 | w[j];
      return key;
    };
    // The parents' sorted words -> the last parent with them.
    struct TSlot {
      uint64_t key;
      int32_t parent;
    };
    size_t n_parents = 0;
    for (size_t i = 0; i < n; ++i) n_parents += length[i] == level;
    const size_t cap = std::bit_ceil(std::max<size_t>(16, 2 * n_parents));
    std::vector<TSlot> parents(cap, TSlot{0, -1});
    auto first_slot = [&](uint64_t key) {
      return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (cap - 1);
    };
    auto slot_of = [&](uint64_t key) {
      size_t at = first_slot(key);
      while (parents[at].parent >= 0 && parents[at].key != key) at = (at + 1) & (cap - 1);
      return at;
    };
    std::vector<uint64_t> in_parent((n_ids + 63) / 64, 0);
    // A bit per key hash, 16 bits a parent: most sub-multisets are no
    // parent's, and the bits (unlike the table) stay in the cache.
    const size_t filter_bits = std::bit_ceil(std::max<size_t>(1024, 16 * n_parents));
    const int filter_shift = 64 - std::countr_zero(filter_bits);
    std::vector<uint64_t> filter(filter_bits / 64, 0);
    auto filter_bit = [&](uint64_t key) {
      return static_cast<size_t>((key * 0xC2B2AE3D27D4EB4Full) >> filter_shift);
    };
    for (size_t i = 0; i < n; ++i) {
      if (length[i] != level) continue;
      const uint32_t* w = sorted.Begin(i);
      TSlot& e = parents[slot_of(key_of(w, level))];
      e.key = key_of(w, level);
      e.parent = static_cast<int32_t>(i);  // the last one stays
      for (size_t j = 0; j < level; ++j) in_parent[w[j] >> 6] |= uint64_t{1} << (w[j] & 63);
      const size_t f = filter_bit(e.key);
      filter[f >> 6] |= uint64_t{1} << (f & 63);
    }
    auto find = [&](size_t from, size_t to, bool) {
      std::vector<uint32_t> words;
      std::vector<uint64_t> keys;
      for (size_t x = from; x < to; ++x) {
        claim[x] = -1;
        if (length[x] <= level) continue;
        // Only words found in some parent can make one.
        words.clear();
        const uint32_t* w = sorted.Begin(x);
        for (size_t j = 0; j < length[x]; ++j)
          if ((in_parent[w[j] >> 6] >> (w[j] & 63)) & 1) words.push_back(w[j]);
        // Each distinct sub-multiset of `level` of them, once; those the
        // filter lets through are looked up together, their slots asked for
        // first.
        keys.clear();
        auto look_up = [&](uint64_t key) {
          const size_t f = filter_bit(key);
          if (!((filter[f >> 6] >> (f & 63)) & 1)) return;
          PrefetchLine(&parents[first_slot(key)]);
          keys.push_back(key);
        };
        const size_t m = words.size();
        for (size_t a = 0; a < m; ++a) {
          if (a > 0 && words[a] == words[a - 1]) continue;
          for (size_t b = a + 1; b < m; ++b) {
            if (b > a + 1 && words[b] == words[b - 1]) continue;
            const uint64_t ab = uint64_t{words[a]} << 21 | words[b];
            if (level == 2) {
              look_up(ab);
              continue;
            }
            for (size_t c = b + 1; c < m; ++c) {
              if (c > b + 1 && words[c] == words[c - 1]) continue;
              look_up(ab << 21 | words[c]);
            }
          }
        }
        int32_t best = -1;
        for (uint64_t key : keys) best = std::max(best, parents[slot_of(key)].parent);
        claim[x] = best;
      }
    };
    InHalves(half, n, find);
    for (size_t x = 0; x < n; ++x)
      if (claim[x] >= 0) keep_from_root[x] = 1;
    return true;
  };

  // At level 4 every entry is a parent. A parent p of L words takes an
  // entry x that is longer and shares k = ceil(3/4 L) of its words: for
  // L <= 3 x holds p; for 4 <= L <= 7, p less one of its words (L - k = 1).
  // Every entry is unclaimed as the level starts, and each parent takes all
  // it qualifies for with no other condition (a parent of 2 or 3 words
  // only skips an entry it took at level 2 or 3), so each entry goes to
  // the last parent it qualifies for, as at levels 2 and 3. With entries of
  // at most kMaxLookedUpLength words that parent is found through
  // sub-multisets: the parents of 2 and 3 words an entry holds are those
  // levels 2 and 3 found; a parent of L words (4 <= L < |x|) matches one of
  // x's sub-multisets of L - 1 words, and a one-word parent one of its
  // words. The parent's children are then in coefficient order, equal ones
  // in list order, as the walk makes them.
  std::vector<TClaim> level4_added;  // by claim_level4_by_subsets
  auto claim_level4_by_subsets = [&] {
    // Up to six sorted word ids of 21 bits, three to a word, and the length
    // of the parents they are looked up among.
    struct TKey {
      uint64_t a = 0, b = 0;
      uint32_t parent_length = 0;
      bool operator==(const TKey&) const = default;
    };
    auto key_of = [](const uint32_t* w, size_t s, size_t parent_length) {
      TKey key;
      key.parent_length = static_cast<uint32_t>(parent_length);
      for (size_t j = 0; j < s; ++j) {
        uint64_t& part = j < 3 ? key.a : key.b;
        part = part << 21 | w[j];
      }
      return key;
    };
    auto hash_of = [](const TKey& k) {
      return static_cast<size_t>(((k.a * 0x9E3779B97F4A7C15ull) ^ (k.b * 0xC2B2AE3D27D4EB4Full) ^
                                  (uint64_t{k.parent_length} * 0x165667B19E3779F9ull)) >>
                                 20);
    };
    auto looked_up = [&](size_t L) { return L == 1 || (L >= 4 && L < max_length); };
    // The last parent of each length: an entry whose parent so far comes
    // after it has nothing to look for among that length (the patterns,
    // which have 2 or 3 words, come last, and most entries hold one).
    std::vector<int32_t> last_of_length(max_length + 1, -1);
    for (size_t i = 0; i < n; ++i) last_of_length[length[i]] = static_cast<int32_t>(i);

    // Each entry's parent so far, and the sub-multisets it still asks about
    // (made on two threads, then put end to end).
    std::vector<int32_t> parent_of(n);
    struct TQuestion {
      TKey key;
      uint32_t entry;
    };
    auto ask = [&](size_t from, size_t to, bool on_caller, std::vector<TQuestion>& asked) {
      uint32_t pick[kMaxLookedUpLength];
      for (size_t x = from; x < to; ++x) {
        if (on_caller) MyYieldProcess();
        const int32_t so_far = std::max(claimed[0][x], claimed[1][x]);
        parent_of[x] = so_far;
        const size_t Lx = length[x];
        const uint32_t* w = sorted.Begin(x);
        for (size_t L = 1; L < Lx; ++L) {
          if (!looked_up(L) || last_of_length[L] <= so_far) continue;
          const size_t s = L == 1 ? 1 : L - 1;
          // Each distinct sub-multiset of s of x's words, once.
          auto choose = [&](auto&& self, size_t start, size_t depth) -> void {
            if (depth == s) {
              asked.push_back({key_of(pick, s, L), static_cast<uint32_t>(x)});
              return;
            }
            for (size_t j = start; j + (s - depth) <= Lx; ++j) {
              if (j > start && w[j] == w[j - 1]) continue;
              pick[depth] = w[j];
              self(self, j + 1, depth + 1);
            }
          };
          choose(choose, 0, 0);
        }
      }
    };
    std::vector<TQuestion> questions, questions_too;
    InHalves(half, n, [&](size_t from, size_t to, bool second) {
      ask(from, to, !second, second ? questions_too : questions);
    });
    questions.insert(questions.end(), questions_too.begin(), questions_too.end());
    // The questions by key: a table of the distinct keys, each with its
    // chain of questions.
    const size_t cap = std::bit_ceil(std::max<size_t>(16, 2 * questions.size()));
    std::vector<int32_t> first(cap, -1), next(questions.size(), -1);
    for (size_t q = 0; q < questions.size(); ++q) {
      size_t at = hash_of(questions[q].key) & (cap - 1);
      while (first[at] >= 0 && !(questions[static_cast<size_t>(first[at])].key == questions[q].key))
        at = (at + 1) & (cap - 1);
      next[q] = first[at];
      first[at] = static_cast<int32_t>(q);
    }
    // The parents answer: each sub-multiset a parent has is looked up, and
    // the last parent found for a question is kept (each thread its own).
    auto answer = [&](size_t from, size_t to, bool on_caller, std::vector<int32_t>& found) {
      found.assign(questions.size(), -1);
      if (questions.empty()) return;
      uint32_t less_one[kMaxLookedUpLength];
      auto look_up = [&](const TKey& key, size_t parent) {
        size_t at = hash_of(key) & (cap - 1);
        while (first[at] >= 0) {
          const auto head = static_cast<size_t>(first[at]);
          if (questions[head].key == key) {
            for (int32_t q = first[at]; q >= 0; q = next[static_cast<size_t>(q)])
              found[static_cast<size_t>(q)] = static_cast<int32_t>(parent);
            return;
          }
          at = (at + 1) & (cap - 1);
        }
      };
      for (size_t i = from; i < to; ++i) {
        if (on_caller) MyYieldProcess();
        const size_t L = length[i];
        if (!looked_up(L)) continue;
        const uint32_t* w = sorted.Begin(i);
        if (L == 1) {
          look_up(key_of(w, 1, 1), i);
          continue;
        }
        // p less each of its distinct words.
        for (size_t j = 0; j < L; ++j) {
          if (j > 0 && w[j] == w[j - 1]) continue;
          std::copy(w, w + j, less_one);
          std::copy(w + j + 1, w + L, less_one + j);
          look_up(key_of(less_one, L - 1, L), i);
        }
      }
    };
    std::vector<int32_t> found, found_too;
    InHalves(half, n, [&](size_t from, size_t to, bool second) {
      answer(from, to, !second, second ? found_too : found);
    });
    for (size_t q = 0; q < questions.size(); ++q) {
      int32_t& p = parent_of[questions[q].entry];
      p = std::max({p, found[q], found_too.empty() ? -1 : found_too[q]});
    }

    // Entries taken by a parent that did not have them yet, in the order
    // the parent's walk adds them.
    std::vector<TClaim> added;
    for (size_t x = 0; x < n; ++x) {
      const int32_t p = parent_of[x];
      if (p < 0) continue;
      keep_from_root[x] = 1;
      if (p == claimed[0][x] || p == claimed[1][x]) continue;
      const size_t L = length[static_cast<size_t>(p)];
      const size_t shared =
          SharedWords(sorted.Begin(static_cast<size_t>(p)), L, sorted.Begin(x), length[x]);
      added.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(x),
                       static_cast<double>(shared) / static_cast<double>(L)});
    }
    std::sort(added.begin(), added.end(), [](const TClaim& a, const TClaim& b) {
      if (a.parent != b.parent) return a.parent < b.parent;
      return a.v != b.v ? a.v > b.v : a.entry < b.entry;
    });
    level4_added = std::move(added);
  };

  struct TPlan {
    bool skip = true;
    size_t len = 0, k = 0, need = 0;
    std::vector<size_t> walk;
    std::vector<uint64_t> bits;  // the signature bits of p's distinct words
  };
  constexpr size_t kPlans = 8, kPlansAhead = 4;
  std::array<TPlan, kPlans> plans;
  for (size_t level = 2; level <= 4; ++level) {
    if (level < 4 && claim_by_subsets(level)) continue;
    if (level == 4 && by_lookups) {
      claim_level4_by_subsets();
      continue;
    }
    if (children.empty()) {
      children.resize(n);
      for (const std::vector<int32_t>& claim : claimed)
        for (size_t x = 0; x < claim.size(); ++x)
          if (claim[x] >= 0)
            children[static_cast<size_t>(claim[x])].push_back(static_cast<uint32_t>(x));
    }
    std::fill(assigned_bits.begin(), assigned_bits.end(), 0);
    std::copy(list_start.begin() + 1, list_start.end(), live_end.begin());
    Progress().OverallPercent(static_cast<int32_t>(level * 100 / 4));
    // Each parent's plan (the lists to walk, and what an entry there must
    // have) depends on its words only, so plans are made a few parents
    // ahead, and the heads of their lists asked for before they are walked.
    auto make_plan = [&](size_t ip, TPlan& P) {
      const size_t len = length[ip];
      // An empty array gives 0 with every entry.
      P.skip = (level != 4 && len != level) || len == 0;
      if (P.skip) {
        P.walk.clear();
        return;
      }
      const size_t k = (3 * len + 3) / 4;
      P.len = len;
      P.k = k;
      const uint32_t* pw = sorted.Begin(ip);
      distinct.clear();
      for (size_t j = 0; j < len; ++j) {
        if (j > 0 && pw[j] == pw[j - 1])
          ++distinct.back().second;
        else
          distinct.push_back({pw[j], 1});
      }
      // x must hold at least k - (len - distinct) of p's distinct words.
      P.need = k > len - distinct.size() ? k - (len - distinct.size()) : 0;
      std::sort(distinct.begin(), distinct.end(), [&](const auto& a, const auto& b) {
        size_t fa = word_list_size[a.first], fb = word_list_size[b.first];
        return fa != fb ? fa < fb : a.first < b.first;
      });
      P.bits.clear();
      for (const auto& d : distinct) P.bits.push_back(bit(d.first));

      // The lists to walk.
      const size_t d = distinct.size(), m = len - k;
      auto& walk = P.walk;
      walk.clear();
      if (m == 0 && d >= 2) {
        size_t best = pair_list(distinct[0].first, distinct[1].first);
        for (size_t a = 0; a < d; ++a)
          for (size_t b = a + 1; b < d; ++b) {
            const size_t l = pair_list(distinct[a].first, distinct[b].first);
            if (list_size(l) < list_size(best)) best = l;
          }
        walk.push_back(best);
      } else if (m == 1 && d >= 3) {
        // Each pair's list and its size looked up once.
        constexpr size_t kMaxAtHand = 16;
        size_t pair_at[kMaxAtHand][kMaxAtHand], size_at[kMaxAtHand][kMaxAtHand];
        const bool at_hand = d <= kMaxAtHand;
        if (at_hand)
          for (size_t a = 0; a < d; ++a)
            for (size_t b = a + 1; b < d; ++b) {
              pair_at[a][b] = pair_list(distinct[a].first, distinct[b].first);
              size_at[a][b] = list_size(pair_at[a][b]);
            }
        auto list_of = [&](size_t a, size_t b) {
          return at_hand ? pair_at[a][b] : pair_list(distinct[a].first, distinct[b].first);
        };
        auto size_of = [&](size_t a, size_t b) {
          return at_hand ? size_at[a][b] : list_size(list_of(a, b));
        };
        size_t best_sum = SIZE_MAX;
        size_t best[3] = {0, 0, 0};
        for (size_t a = 0; a < d; ++a)
          for (size_t b = a + 1; b < d; ++b)
            for (size_t c = b + 1; c < d; ++c) {
              const size_t sum = size_of(a, b) + size_of(a, c) + size_of(b, c);
              if (sum >= best_sum) continue;
              best_sum = sum;
              best[0] = list_of(a, b);
              best[1] = list_of(a, c);
              best[2] = list_of(b, c);
            }
        walk.assign(best, best + 3);
      } else {
        for (size_t r = 0; r < std::min(d, m + 1); ++r) walk.push_back(distinct[r].first);
      }
      std::sort(walk.begin(), walk.end());
      walk.erase(std::unique(walk.begin(), walk.end()), walk.end());

      // Their starts are wanted a few parents on.
      for (size_t l : walk) PrefetchLine(&list_start[l]);
    };
    for (size_t ip = n; ip-- > 0 && ip + kPlansAhead >= n;) make_plan(ip, plans[ip % kPlans]);
    for (size_t ip = n; ip-- > 0;) {
      Progress().ThisPercent(static_cast<int32_t>((n - ip) * 100 / n));
      MyYieldProcess();
      if (ip >= kPlansAhead) make_plan(ip - kPlansAhead, plans[(ip - kPlansAhead) % kPlans]);
      if (ip >= 2)
        for (size_t l : plans[(ip - 2) % kPlans].walk) PrefetchLine(&postings[list_start[l]]);
      const TPlan& P = plans[ip % kPlans];
      if (P.skip) continue;
      const size_t len = P.len, k = P.k, need = P.need;
      const std::vector<size_t>& walk = P.walk;
      const std::vector<uint64_t>& distinct_bits = P.bits;
      const uint32_t* pw = sorted.Begin(ip);
      candidates.clear();
      tests.clear();
      for (size_t l : walk) {
        size_t q = list_start[l], end = live_end[l];
        while (q < end) {
          const TPosting e = postings[q];
          const uint32_t x = e.entry;
          if (assigned(x)) {
            postings[q] = postings[--end];
            postings[end] = e;
            continue;
          }
          ++q;
          if (e.length <= len) continue;
          size_t present = 0;
          for (uint64_t b : distinct_bits) present += (e.signature & b) != 0;
          if (present < need) continue;
          // Their words are compared below, once the lines are on the way.
          PrefetchLine(sorted.Begin(x));
          tests.emplace_back(x, e.length);
        }
        live_end[l] = end;
      }
      // An entry in several of the walked lists is compared once.
      if (walk.size() > 1 && tests.size() > 1) {
        std::sort(tests.begin(), tests.end());
        tests.erase(std::unique(tests.begin(), tests.end()), tests.end());
      }
      for (const auto& [x, x_length] : tests) {
        const size_t shared = SharedWords(pw, len, sorted.Begin(x), x_length);
        if (shared < k) continue;
        const double v = static_cast<double>(shared) / static_cast<double>(len);
        if (v >= 1.0) {
          keep_from_root[x] = 1;
          assign(x);
        }
        candidates.emplace_back(x, v);
      }
      // The closest first; equal coefficients in list order.
      std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
      });
      if (candidates.empty()) continue;
      // A parent's children so far (from an earlier level) are few but for
      // a few patterns: look them up in a sorted copy when there are many.
      auto& mine = children[ip];
      const size_t before = mine.size();
      if (before > 16) {
        earlier.assign(mine.begin(), mine.end());
        std::sort(earlier.begin(), earlier.end());
      }
      auto already = [&](uint32_t x) {
        if (before > 16) return std::binary_search(earlier.begin(), earlier.end(), x);
        return std::find(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(before), x) !=
               mine.begin() + static_cast<std::ptrdiff_t>(before);
      };
      for (const auto& [x, v] : candidates) {
        if (already(x)) continue;  // already a child of p
        keep_from_root[x] = 1;
        assign(x);
        mine.push_back(x);
      }
    }
  }
  // The children become filhos, in the order they were attached: as the
  // walks kept them, or as the look-ups found them (those of level 2, of
  // level 3, then of level 4), put end to end by parent.
  std::vector<size_t> child_start;
  std::vector<uint32_t> child;
  if (children.empty()) {
    child_start.assign(n + 1, 0);
    for (const std::vector<int32_t>& claim : claimed)
      for (int32_t p : claim)
        if (p >= 0) ++child_start[static_cast<size_t>(p) + 1];
    for (const TClaim& c : level4_added) ++child_start[c.parent + 1];
    for (size_t i = 0; i < n; ++i) child_start[i + 1] += child_start[i];
    child.resize(child_start[n]);
    std::vector<size_t> at(child_start.begin(), child_start.end() - 1);
    for (const std::vector<int32_t>& claim : claimed)
      for (size_t x = 0; x < claim.size(); ++x)
        if (claim[x] >= 0) child[at[static_cast<size_t>(claim[x])]++] = static_cast<uint32_t>(x);
    for (const TClaim& c : level4_added) child[at[c.parent]++] = c.entry;
  }
  // (Each entry is written by one of two threads when there are many.)
  auto set_part = [&](size_t from, size_t to, bool) {
    for (size_t i = from; i < to; ++i) {
      if (i + 8 < to) PrefetchLine(items[i + 8].get());
      TStrAndClusterDetailsRec& d = items[i]->data;
      d.keep_from_root = keep_from_root[i] != 0;
      const uint32_t* first = children.empty() ? child.data() + child_start[i] : children[i].data();
      const size_t count =
          children.empty() ? child_start[i + 1] - child_start[i] : children[i].size();
      if (count == 0) continue;
      d.filhos.reserve(d.filhos.size() + count);
      for (size_t c = 0; c < count; ++c) d.filhos.push_back(items[first[c]].get());
    }
  };
  InHalves(half, n, set_part);
}

}  // namespace skein
