// The tree organisation's children found by look-ups (cluster_tree_steps.h):
// each entry looks up its own sub-multisets of words among the parents'
// words, so no list of entries is made or walked.
#include <algorithm>
#include <bit>
#include <utility>

#include "runtime/open_table.h"
#include "runtime/ordered_units.h"
#include "runtime/yield.h"
#include "skein/cluster_tree_steps.h"

namespace skein::cluster_tree {

// The parents' sorted words go into a table (word ids of 21 bits, `level`
// of them to a key), the last parent with those words staying. Each entry
// then looks up each distinct sub-multiset of `level` of its words that
// occur in some parent, behind a bit filter, and takes the last parent
// found.
std::vector<int32_t> ParentsBySubsets(const TSortedEntries& s, size_t level, size_t half) {
  const size_t n = s.Count();
  std::vector<int32_t> claim(n, -1);
  auto key_of = [](const uint32_t* w, size_t L) {
    uint64_t key = 0;
    for (size_t j = 0; j < L; ++j) key = key << 21 | w[j];
    return key;
  };
  // The parents' sorted words -> the last parent with them.
  struct TSlot {
    uint64_t key = 0;
    int32_t parent = -1;
    bool Free() const { return parent < 0; }
  };
  size_t n_parents = 0;
  for (size_t i = 0; i < n; ++i) n_parents += s.length[i] == level;
  TOpenTable<TSlot> parents;
  parents.Reset(std::bit_ceil(std::max<size_t>(16, 2 * n_parents)));
  auto hash_of = [](uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 20; };
  auto slot_of = [&](uint64_t key) -> TSlot& {
    return parents.Probe(hash_of(key), [key](const TSlot& e) { return e.key == key; });
  };
  std::vector<uint64_t> in_parent((s.n_ids + 63) / 64, 0);
  // A bit per key hash, 16 bits a parent: most sub-multisets are no
  // parent's, and the bits (unlike the table) stay in the cache.
  const size_t filter_bits = std::bit_ceil(std::max<size_t>(1024, 16 * n_parents));
  const int filter_shift = 64 - std::countr_zero(filter_bits);
  std::vector<uint64_t> filter(filter_bits / 64, 0);
  auto filter_bit = [&](uint64_t key) {
    return static_cast<size_t>((key * 0xC2B2AE3D27D4EB4Full) >> filter_shift);
  };
  for (size_t i = 0; i < n; ++i) {
    if (s.length[i] != level) continue;
    const uint32_t* w = s.Begin(i);
    TSlot& e = slot_of(key_of(w, level));
    e.key = key_of(w, level);
    e.parent = static_cast<int32_t>(i);  // the last one stays
    for (size_t j = 0; j < level; ++j) in_parent[w[j] >> 6] |= uint64_t{1} << (w[j] & 63);
    const size_t f = filter_bit(e.key);
    filter[f >> 6] |= uint64_t{1} << (f & 63);
  }
  InHalves(half, n, [&](size_t, size_t from, size_t to) {
    std::vector<uint32_t> words;
    std::vector<uint64_t> keys;
    for (size_t x = from; x < to; ++x) {
      if (s.length[x] <= level) continue;
      // Only words found in some parent can make one.
      words.clear();
      const uint32_t* w = s.Begin(x);
      for (size_t j = 0; j < s.length[x]; ++j)
        if ((in_parent[w[j] >> 6] >> (w[j] & 63)) & 1) words.push_back(w[j]);
      // Each distinct sub-multiset of `level` of them, once; those the
      // filter lets through are looked up together, their slots asked for
      // first.
      keys.clear();
      auto look_up = [&](uint64_t key) {
        const size_t f = filter_bit(key);
        if (!((filter[f >> 6] >> (f & 63)) & 1)) return;
        parents.Prefetch(hash_of(key));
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
      for (uint64_t key : keys) best = std::max(best, slot_of(key).parent);
      claim[x] = best;
    }
  });
  return claim;
}

// The parents of 2 and 3 words an entry holds are those levels 2 and 3
// found; an entry asks about the longer parents and the one-word parents
// through its sub-multisets: of L - 1 words for a parent of L words
// (4 <= L < its own length), of one word for a one-word parent. Only
// entries that could still find a later parent of that length ask. The
// questions go into a table by key; each parent then answers those that
// match it less one of its distinct words (or, with one word, itself).
std::vector<TClaim> LaterParentsBySubsets(const TSortedEntries& s,
                                          const std::vector<int32_t> (&claimed)[2], size_t half) {
  const size_t n = s.Count();
  const size_t max_length = s.max_length;
  // Up to six sorted word ids of 21 bits, three to a word, and the length
  // of the parents they are looked up among.
  struct TKey {
    uint64_t a = 0, b = 0;
    uint32_t parent_length = 0;
    bool operator==(const TKey&) const = default;
  };
  auto key_of = [](const uint32_t* w, size_t size, size_t parent_length) {
    TKey key;
    key.parent_length = static_cast<uint32_t>(parent_length);
    for (size_t j = 0; j < size; ++j) {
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
  for (size_t i = 0; i < n; ++i) last_of_length[s.length[i]] = static_cast<int32_t>(i);

  // Each entry's parent so far, and the sub-multisets it still asks about
  // (made on two threads, then put end to end).
  std::vector<int32_t> parent_of(n);
  struct TQuestion {
    TKey key;
    uint32_t entry;
  };
  auto ask = [&](size_t from, size_t to, std::vector<TQuestion>& asked) {
    uint32_t pick[kMaxLookedUpLength];
    for (size_t x = from; x < to; ++x) {
      MyYieldProcess();
      const int32_t so_far = std::max(claimed[0][x], claimed[1][x]);
      parent_of[x] = so_far;
      const size_t Lx = s.length[x];
      const uint32_t* w = s.Begin(x);
      for (size_t L = 1; L < Lx; ++L) {
        if (!looked_up(L) || last_of_length[L] <= so_far) continue;
        const size_t size = L == 1 ? 1 : L - 1;
        // Each distinct sub-multiset of `size` of x's words, once.
        auto choose = [&](auto&& self, size_t start, size_t depth) -> void {
          if (depth == size) {
            asked.push_back({key_of(pick, size, L), static_cast<uint32_t>(x)});
            return;
          }
          for (size_t j = start; j + (size - depth) <= Lx; ++j) {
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
  InHalves(half, n, [&](size_t part, size_t from, size_t to) {
    ask(from, to, part == 0 ? questions : questions_too);
  });
  questions.insert(questions.end(), questions_too.begin(), questions_too.end());
  // The questions by key: a table of the distinct keys, each with its chain
  // of questions.
  struct THead {
    int32_t first = -1;  // the last question with the key; -1: free
    bool Free() const { return first < 0; }
  };
  TOpenTable<THead> heads;
  heads.Reset(std::bit_ceil(std::max<size_t>(16, 2 * questions.size())));
  std::vector<int32_t> next(questions.size(), -1);
  auto holds = [&](const TKey& key) {
    return [&questions, &key](const THead& e) {
      return questions[static_cast<size_t>(e.first)].key == key;
    };
  };
  for (size_t q = 0; q < questions.size(); ++q) {
    const TKey& key = questions[q].key;
    THead& head = heads.Probe(hash_of(key), holds(key));
    next[q] = head.first;
    head.first = static_cast<int32_t>(q);
  }
  // The parents answer: each sub-multiset a parent has is looked up, and
  // the last parent found for a question is kept (each thread its own).
  auto answer = [&](size_t from, size_t to, std::vector<int32_t>& found) {
    found.assign(questions.size(), -1);
    if (questions.empty()) return;
    uint32_t less_one[kMaxLookedUpLength];
    auto look_up = [&](const TKey& key, size_t parent) {
      const THead& head = std::as_const(heads).Probe(hash_of(key), holds(key));
      for (int32_t q = head.first; q >= 0; q = next[static_cast<size_t>(q)])
        found[static_cast<size_t>(q)] = static_cast<int32_t>(parent);
    };
    for (size_t i = from; i < to; ++i) {
      MyYieldProcess();
      const size_t L = s.length[i];
      if (!looked_up(L)) continue;
      const uint32_t* w = s.Begin(i);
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
  InHalves(half, n, [&](size_t part, size_t from, size_t to) {
    answer(from, to, part == 0 ? found : found_too);
  });
  for (size_t q = 0; q < questions.size(); ++q) {
    int32_t& p = parent_of[questions[q].entry];
    p = std::max({p, found[q], found_too.empty() ? -1 : found_too[q]});
  }

  // Entries taken by a parent that did not have them yet, in the order the
  // parent's walk adds them.
  std::vector<TClaim> later;
  for (size_t x = 0; x < n; ++x) {
    const int32_t p = parent_of[x];
    if (p < 0 || p == claimed[0][x] || p == claimed[1][x]) continue;
    const size_t L = s.length[static_cast<size_t>(p)];
    const size_t shared = SharedWords(s.Begin(static_cast<size_t>(p)), L, s.Begin(x), s.length[x]);
    later.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(x),
                     static_cast<double>(shared) / static_cast<double>(L)});
  }
  std::sort(later.begin(), later.end(), [](const TClaim& a, const TClaim& b) {
    if (a.parent != b.parent) return a.parent < b.parent;
    return a.v != b.v ? a.v > b.v : a.entry < b.entry;
  });
  return later;
}

}  // namespace skein::cluster_tree
