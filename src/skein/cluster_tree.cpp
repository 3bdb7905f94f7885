// The tree organisation of the detailed cluster list: frequent two- and
// three-word patterns become parent entries, and longer variants that
// overlap a shorter entry become its children.
#include <algorithm>
#include <bit>
#include <unordered_map>
#include <utility>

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
  std::vector<uint32_t> w;
  for (size_t i = 0; i < n; ++i) {
    EntryWords(items[i]->data, w);
    table->Add(w.data(), w.size());
  }

  // Each variant of L words gives its three-word runs starting at 0 to
  // L - 4 and the two words at L - 3 and L - 2; its last word is never used.
  // An open-addressing count of them stands in for the pattern tree; the
  // frequent ones are then put in the tree's key order.
  size_t runs = 0;
  for (size_t i = 0; i < n; ++i) runs += table->Size(i) >= 3 ? table->Size(i) - 2 : 0;
  const size_t cap = std::bit_ceil(std::max<size_t>(16, 2 * runs));
  struct TSlot {
    TPattern key;
    int32_t count;  // -1: empty
  };
  std::vector<TSlot> counts(cap, TSlot{{0, 0, 0}, -1});
  auto hash = [](const TPattern& k) {
    uint64_t h = (static_cast<uint64_t>(k.a) * 0x9E3779B97F4A7C15ull) ^
                 (static_cast<uint64_t>(k.b) * 0xC2B2AE3D27D4EB4Full) ^
                 (static_cast<uint64_t>(k.c) * 0x165667B19E3779F9ull);
    return static_cast<size_t>(h ^ (h >> 29));
  };
  for (size_t i = 0; i < n; ++i) {
    const uint32_t* x = table->Begin(i);
    const size_t L = table->Size(i);
    for (size_t s = 0; s + 3 <= L; ++s) {
      MyYieldProcess();
      const TPattern key{x[s], x[s + 1], s + 3 < L ? x[s + 2] : kNoThirdWord};
      size_t at = hash(key) & (cap - 1);
      while (counts[at].count >= 0 && !(counts[at].key == key)) at = (at + 1) & (cap - 1);
      if (counts[at].count < 0)
        counts[at] = {key, 0};
      else
        ++counts[at].count;
    }
  }
  std::vector<TPatternCount> patterns;
  for (const TSlot& e : counts)
    if (e.count >= kPatternMinCount) patterns.push_back({e.count, e.key});
  counts.clear();
  counts.shrink_to_fit();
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
  }
  AttachChildren(*table);
}

// Entry x becomes a candidate child of p when it is longer and their
// overlap coefficient is at least 0.75. (The Dice coefficient of a longer x
// is always below that overlap, so it never adds a candidate of its own.)
// With |p| = len, that is: x shares at least k = ceil(3/4 len) of p's words.
// So x holds at least one of any len - k + 1 distinct words of p, and only
// the entries listed under p's rarest such words are tested; a 64-bit
// signature of each entry's words rules most of them out before the words
// are compared. The candidates are then ordered as the plain walk (every
// entry from the last to the first) orders them: by coefficient, the
// highest first, equal ones in list order. So the tree is the same.
void TStrAndClusterDetailsList::AttachChildren(const TWordTable& table) {
  const size_t n = items.size();
  if (n == 0) return;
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
  TWordTable sorted;
  sorted.flat.reserve(table.flat.size());
  sorted.start.reserve(n + 1);
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < n; ++i) {
    ids.clear();
    const uint32_t* w = table.Begin(i);
    for (size_t j = 0; j < table.Size(i); ++j) ids.push_back(id_of(w[j]));
    std::sort(ids.begin(), ids.end());
    sorted.Add(ids.data(), ids.size());
  }
  const size_t n_ids = n_ids_so_far;
  auto bit = [](uint32_t id) { return uint64_t{1} << ((id * 0x9E3779B1u) >> 26); };
  // Entries holding each word, ascending, each entry once per word, with
  // the entry's length and signature at hand, so that most entries are
  // ruled out without looking elsewhere.
  struct TPosting {
    uint64_t signature;
    uint32_t entry;
    uint32_t length;
  };
  std::vector<uint64_t> signature(n, 0);
  std::vector<uint32_t> length(n);
  std::vector<uint32_t> list_size(n_ids, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t* s = sorted.Begin(i);
    length[i] = static_cast<uint32_t>(sorted.Size(i));
    for (size_t j = 0; j < sorted.Size(i); ++j) {
      signature[i] |= bit(s[j]);
      if (j == 0 || s[j] != s[j - 1]) ++list_size[s[j]];
    }
  }
  std::vector<size_t> list_start(n_ids + 1, 0);
  for (size_t id = 0; id < n_ids; ++id) list_start[id + 1] = list_start[id] + list_size[id];
  std::vector<TPosting> postings(list_start[n_ids]);
  {
    std::vector<size_t> at(list_start.begin(), list_start.end() - 1);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t* s = sorted.Begin(i);
      for (size_t j = 0; j < sorted.Size(i); ++j)
        if (j == 0 || s[j] != s[j - 1])
          postings[at[s[j]]++] = {signature[i], static_cast<uint32_t>(i), length[i]};
    }
  }
  // children[p]: the indexes of p's filhos, to refuse a second copy.
  std::vector<std::vector<uint32_t>> children(n);
  std::vector<uint8_t> assigned(n);
  // The entries' keep_from_root flags, set on the entries at the end.
  std::vector<uint8_t> keep_from_root(n);
  for (size_t i = 0; i < n; ++i) keep_from_root[i] = items[i]->data.keep_from_root;
  std::vector<uint32_t> seen(n, 0);
  uint32_t stamp = 0;
  std::vector<std::pair<uint32_t, double>> candidates;
  std::vector<std::pair<uint32_t, uint32_t>> distinct;  // (id, copies in p)
  std::vector<uint64_t> distinct_bits;
  // Within a level an assigned entry is never tested again, so the lists
  // drop such entries as they are walked (the full lists return for each
  // level).
  std::vector<TPosting> live(postings.size());
  std::vector<size_t> live_end(n_ids);
  for (size_t level = 2; level <= 4; ++level) {
    std::fill(assigned.begin(), assigned.end(), 0);
    std::copy(postings.begin(), postings.end(), live.begin());
    std::copy(list_start.begin() + 1, list_start.end(), live_end.begin());
    Progress().OverallPercent(static_cast<int32_t>(level * 100 / 4));
    for (size_t ip = n; ip-- > 0;) {
      Progress().ThisPercent(static_cast<int32_t>((n - ip) * 100 / n));
      MyYieldProcess();
      const size_t len = length[ip];
      if (level != 4 && len != level) continue;
      if (len == 0) continue;  // an empty array gives 0 with every entry
      const size_t k = (3 * len + 3) / 4;
      const uint32_t* pw = sorted.Begin(ip);
      distinct.clear();
      for (size_t j = 0; j < len; ++j) {
        if (j > 0 && pw[j] == pw[j - 1])
          ++distinct.back().second;
        else
          distinct.push_back({pw[j], 1});
      }
      // x must hold at least k - (len - distinct) of p's distinct words.
      const size_t need = k > len - distinct.size() ? k - (len - distinct.size()) : 0;
      std::sort(distinct.begin(), distinct.end(), [&](const auto& a, const auto& b) {
        size_t fa = list_size[a.first], fb = list_size[b.first];
        return fa != fb ? fa < fb : a.first < b.first;
      });
      distinct_bits.clear();
      for (const auto& d : distinct) distinct_bits.push_back(bit(d.first));
      const size_t rarest = std::min(distinct.size(), len - k + 1);
      ++stamp;
      candidates.clear();
      for (size_t r = 0; r < rarest; ++r) {
        const uint32_t id = distinct[r].first;
        size_t keep = list_start[id];
        for (size_t q = list_start[id]; q < live_end[id]; ++q) {
          const TPosting e = live[q];
          const uint32_t x = e.entry;
          if (assigned[x]) continue;
          live[keep++] = e;
          if (e.length <= len) continue;
          size_t present = 0;
          for (uint64_t b : distinct_bits) present += (e.signature & b) != 0;
          if (present < need || seen[x] == stamp) continue;
          seen[x] = stamp;
          const size_t shared = SharedWords(pw, len, sorted.Begin(x), e.length);
          if (shared < k) continue;
          const double v = static_cast<double>(shared) / static_cast<double>(len);
          if (v >= 1.0) {
            keep_from_root[x] = 1;
            assigned[x] = 1;
          }
          candidates.emplace_back(x, v);
        }
        live_end[id] = keep;
      }
      // The closest first; equal coefficients in list order.
      std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
      });
      auto& filhos = items[ip]->data.filhos;
      auto& mine = children[ip];
      ++stamp;
      for (uint32_t x : mine) seen[x] = stamp;
      for (const auto& [x, v] : candidates) {
        if (seen[x] == stamp) continue;  // already a child of p
        keep_from_root[x] = 1;
        assigned[x] = 1;
        filhos.push_back(items[x].get());
        mine.push_back(x);
      }
    }
  }
  for (size_t i = 0; i < n; ++i) items[i]->data.keep_from_root = keep_from_root[i] != 0;
}

}  // namespace skein
