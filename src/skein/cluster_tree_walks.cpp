// The tree organisation's children found by walking lists of entries
// (cluster_tree_steps.h).
//
// Entry x becomes a candidate child of p when it is longer and their overlap
// coefficient is at least 0.75. With |p| = len, that is: x shares at least
// k = ceil(3/4 len) of p's words, so x lacks at most m = len - k of p's
// distinct words. Only entries that cannot be ruled out that way are
// tested:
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
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "runtime/ordered_units.h"
#include "runtime/prefetch.h"
#include "runtime/progress.h"
#include "runtime/yield.h"
#include "skein/cluster_tree_steps.h"

namespace skein::cluster_tree {

namespace {

uint64_t SignatureBit(uint32_t id) {
  return uint64_t{1} << ((id * 0x9E3779B1u) >> 26);
}

// The lists of entries: one per word id (the entries holding it), one per
// pair of paired words (the entries holding both), end to end, each
// ascending by entry, with each entry's length and signature at hand, so
// that most entries are ruled out without looking elsewhere. Within a
// level an assigned entry is never tested again, so a list keeps its live
// entries in front: an assigned entry met in a walk is swapped behind them
// (every entry is live again at the next level).
class TEntryLists {
 public:
  struct TPosting {
    uint64_t signature;
    uint32_t entry;
    uint32_t length;
  };

  TEntryLists(const TSortedEntries& s, size_t half);

  // The size of the list of entries holding word `id`.
  size_t WordListSize(uint32_t id) const { return word_list_size_[id]; }
  // The list that stands for the entries holding words a and b: their pair
  // list, or the list of the rarer word.
  size_t PairList(uint32_t a, uint32_t b) const {
    const int32_t ra = pair_rank_[a], rb = pair_rank_[b];
    if (ra >= 0 && rb >= 0)
      return n_ids_ + static_cast<size_t>(std::min(ra, rb)) * n_paired_ +
             static_cast<size_t>(std::max(ra, rb));
    return word_list_size_[a] != word_list_size_[b]
               ? (word_list_size_[a] < word_list_size_[b] ? a : b)
               : std::min(a, b);
  }
  size_t Size(size_t l) const { return start_[l + 1] - start_[l]; }
  const size_t* StartOf(size_t l) const { return &start_[l]; }
  const TPosting* Head(size_t l) const { return &postings_[start_[l]]; }
  // Every entry live again.
  void NewLevel() { std::copy(start_.begin() + 1, start_.end(), live_end_.begin()); }
  // Calls f(x, length) for each live entry x of list l, in the list's order,
  // that is longer than `len` and whose signature has at least `need` of
  // `bits`; the entries `assigned` says are assigned are put behind the live
  // ones on the way.
  template <class TAssigned, class TFound>
  void ForEachLive(size_t l, size_t len, size_t need, const std::vector<uint64_t>& bits,
                   TAssigned&& assigned, TFound&& f) {
    size_t q = start_[l], end = live_end_[l];
    while (q < end) {
      const TPosting e = postings_[q];
      const uint32_t x = e.entry;
      if (assigned(x)) {
        postings_[q] = postings_[--end];
        postings_[end] = e;
        continue;
      }
      ++q;
      if (e.length <= len) continue;
      size_t present = 0;
      for (uint64_t b : bits) present += (e.signature & b) != 0;
      if (present < need) continue;
      f(x, e.length);
    }
    live_end_[l] = end;
  }

 private:
  // Calls f(list) for each list entry i belongs to: one per distinct word,
  // one per pair of its distinct paired words (`ranks`: scratch).
  template <class TF>
  void ForEachListOf(size_t i, std::vector<int32_t>& ranks, TF&& f) const {
    const uint32_t* w = s_.Begin(i);
    ranks.clear();
    for (size_t j = 0; j < s_.length[i]; ++j) {
      if (j > 0 && w[j] == w[j - 1]) continue;
      f(static_cast<size_t>(w[j]));
      if (pair_rank_[w[j]] >= 0) ranks.push_back(pair_rank_[w[j]]);
    }
    std::sort(ranks.begin(), ranks.end());
    for (size_t a = 0; a < ranks.size(); ++a)
      for (size_t b = a + 1; b < ranks.size(); ++b)
        f(n_ids_ + static_cast<size_t>(ranks[a]) * n_paired_ + static_cast<size_t>(ranks[b]));
  }

  const TSortedEntries& s_;
  size_t n_ids_;
  std::vector<uint32_t> word_list_size_;
  std::vector<int32_t> pair_rank_;  // per word id, or -1
  size_t n_paired_ = 0;
  std::vector<size_t> start_;  // per list, and the end
  std::unique_ptr<TPosting[]> postings_;
  std::vector<size_t> live_end_;
};

TEntryLists::TEntryLists(const TSortedEntries& s, size_t half)
    : s_(s), n_ids_(s.n_ids), word_list_size_(s.n_ids, 0), pair_rank_(s.n_ids, -1) {
  const size_t n = s.Count();
  std::vector<uint64_t> signature(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t* w = s.Begin(i);
    for (size_t j = 0; j < s.length[i]; ++j) {
      signature[i] |= SignatureBit(w[j]);
      if (j == 0 || w[j] != w[j - 1]) ++word_list_size_[w[j]];
    }
  }
  // Words that get pair lists: those heading long lists, short of the ones
  // in nearly every entry (a pair with such a word is hardly shorter than
  // the other word's list).
  constexpr size_t kMaxPaired = 512;
  const size_t paired_min_list = std::max<size_t>(16, n / 512);
  std::vector<uint32_t> by_size(n_ids_);
  for (size_t id = 0; id < n_ids_; ++id) by_size[id] = static_cast<uint32_t>(id);
  std::sort(by_size.begin(), by_size.end(), [&](uint32_t a, uint32_t b) {
    return word_list_size_[a] != word_list_size_[b] ? word_list_size_[a] > word_list_size_[b]
                                                    : a < b;
  });
  for (uint32_t id : by_size) {
    const size_t size = word_list_size_[id];
    if (size < paired_min_list || n_paired_ == kMaxPaired) break;
    if (10 * size < 9 * n) pair_rank_[id] = static_cast<int32_t>(n_paired_++);
  }
  const size_t n_lists = n_ids_ + n_paired_ * n_paired_;
  // Made in two halves of the entries at once when there are many: the
  // lower half's postings of each list come first, as one pass puts them.
  std::vector<uint32_t> count_low(n_lists, 0), count_high(half < n ? n_lists : 0, 0);
  InHalves(half, n, [&](size_t part, size_t from, size_t to) {
    std::vector<uint32_t>& c = part == 0 ? count_low : count_high;
    std::vector<int32_t> ranks;
    for (size_t i = from; i < to; ++i) ForEachListOf(i, ranks, [&](size_t l) { ++c[l]; });
  });
  start_.assign(n_lists + 1, 0);
  for (size_t l = 0; l < n_lists; ++l)
    start_[l + 1] = start_[l] + count_low[l] + (half < n ? count_high[l] : 0);
  // Not zeroed first: the fill writes every one, the pages fault in on both
  // threads.
  postings_ = std::make_unique_for_overwrite<TPosting[]>(start_[n_lists]);
  InHalves(half, n, [&](size_t part, size_t from, size_t to) {
    std::vector<size_t> at(start_.begin(), start_.end() - 1);
    if (part == 1)
      for (size_t l = 0; l < n_lists; ++l) at[l] += count_low[l];
    std::vector<int32_t> ranks;
    for (size_t i = from; i < to; ++i)
      ForEachListOf(i, ranks, [&](size_t l) {
        postings_[at[l]++] = {signature[i], static_cast<uint32_t>(i), s.length[i]};
      });
  });
  live_end_.resize(n_lists);
}

// What a parent walks, made from its words alone: the lists, and what an
// entry there must have.
struct TPlan {
  bool skip = true;
  size_t len = 0, k = 0, need = 0;
  std::vector<size_t> walk;
  std::vector<uint64_t> bits;  // the signature bits of p's distinct words
};

// One level's walk: each parent, from the last to the first, with its plan
// made a few parents ahead and the heads of its lists asked for before it
// is walked.
class TLevelWalk {
 public:
  TLevelWalk(size_t level, const TSortedEntries& s, TEntryLists& lists,
             std::vector<std::vector<uint32_t>>& children, std::vector<uint8_t>& keep_from_root)
      : level_(level),
        s_(s),
        lists_(lists),
        children_(children),
        keep_from_root_(keep_from_root),
        assigned_bits_((s.Count() + 63) / 64, 0) {}

  void Run();

 private:
  static constexpr size_t kPlans = 8, kPlansAhead = 4;

  bool Assigned(uint32_t x) const { return (assigned_bits_[x >> 6] >> (x & 63)) & 1; }
  void Assign(uint32_t x) { assigned_bits_[x >> 6] |= uint64_t{1} << (x & 63); }
  void MakePlan(size_t ip, TPlan& P);
  void Walk(size_t ip, const TPlan& P);

  const size_t level_;
  const TSortedEntries& s_;
  TEntryLists& lists_;
  std::vector<std::vector<uint32_t>>& children_;
  std::vector<uint8_t>& keep_from_root_;
  // Per entry: whether it is assigned in this level, one bit each (most of
  // the time goes into this test, and the bits stay in the cache).
  std::vector<uint64_t> assigned_bits_;
  std::array<TPlan, kPlans> plans_;
  // Scratch.
  std::vector<std::pair<uint32_t, uint32_t>> distinct_;  // (id, copies in p)
  std::vector<std::pair<uint32_t, uint32_t>> tests_;     // (entry, length)
  std::vector<std::pair<uint32_t, double>> candidates_;
  std::vector<uint32_t> earlier_;
};

void TLevelWalk::Run() {
  const size_t n = s_.Count();
  lists_.NewLevel();
  for (size_t ip = n; ip-- > 0 && ip + kPlansAhead >= n;) MakePlan(ip, plans_[ip % kPlans]);
  for (size_t ip = n; ip-- > 0;) {
    Progress().ThisPercent(static_cast<int32_t>((n - ip) * 100 / n));
    MyYieldProcess();
    if (ip >= kPlansAhead) MakePlan(ip - kPlansAhead, plans_[(ip - kPlansAhead) % kPlans]);
    if (ip >= 2)
      for (size_t l : plans_[(ip - 2) % kPlans].walk) PrefetchLine(lists_.Head(l));
    const TPlan& P = plans_[ip % kPlans];
    if (!P.skip) Walk(ip, P);
  }
}

void TLevelWalk::MakePlan(size_t ip, TPlan& P) {
  const size_t len = s_.length[ip];
  // An empty array gives 0 with every entry.
  P.skip = (level_ != 4 && len != level_) || len == 0;
  if (P.skip) {
    P.walk.clear();
    return;
  }
  const size_t k = (3 * len + 3) / 4;
  P.len = len;
  P.k = k;
  const uint32_t* pw = s_.Begin(ip);
  distinct_.clear();
  for (size_t j = 0; j < len; ++j) {
    if (j > 0 && pw[j] == pw[j - 1])
      ++distinct_.back().second;
    else
      distinct_.push_back({pw[j], 1});
  }
  // x must hold at least k - (len - distinct) of p's distinct words.
  P.need = k > len - distinct_.size() ? k - (len - distinct_.size()) : 0;
  std::sort(distinct_.begin(), distinct_.end(), [&](const auto& a, const auto& b) {
    size_t fa = lists_.WordListSize(a.first), fb = lists_.WordListSize(b.first);
    return fa != fb ? fa < fb : a.first < b.first;
  });
  P.bits.clear();
  for (const auto& d : distinct_) P.bits.push_back(SignatureBit(d.first));

  // The lists to walk.
  const size_t d = distinct_.size(), m = len - k;
  auto& walk = P.walk;
  walk.clear();
  if (m == 0 && d >= 2) {
    size_t best = lists_.PairList(distinct_[0].first, distinct_[1].first);
    for (size_t a = 0; a < d; ++a)
      for (size_t b = a + 1; b < d; ++b) {
        const size_t l = lists_.PairList(distinct_[a].first, distinct_[b].first);
        if (lists_.Size(l) < lists_.Size(best)) best = l;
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
          pair_at[a][b] = lists_.PairList(distinct_[a].first, distinct_[b].first);
          size_at[a][b] = lists_.Size(pair_at[a][b]);
        }
    auto list_of = [&](size_t a, size_t b) {
      return at_hand ? pair_at[a][b] : lists_.PairList(distinct_[a].first, distinct_[b].first);
    };
    auto size_of = [&](size_t a, size_t b) {
      return at_hand ? size_at[a][b] : lists_.Size(list_of(a, b));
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
    for (size_t r = 0; r < std::min(d, m + 1); ++r) walk.push_back(distinct_[r].first);
  }
  std::sort(walk.begin(), walk.end());
  walk.erase(std::unique(walk.begin(), walk.end()), walk.end());

  // Their starts are wanted a few parents on.
  for (size_t l : walk) PrefetchLine(lists_.StartOf(l));
}

void TLevelWalk::Walk(size_t ip, const TPlan& P) {
  const size_t len = P.len, k = P.k;
  const uint32_t* pw = s_.Begin(ip);
  candidates_.clear();
  tests_.clear();
  for (size_t l : P.walk)
    lists_.ForEachLive(
        l, len, P.need, P.bits, [&](uint32_t x) { return Assigned(x); },
        [&](uint32_t x, uint32_t x_length) {
          // Their words are compared below, once the lines are on the way.
          PrefetchLine(s_.Begin(x));
          tests_.emplace_back(x, x_length);
        });
  // An entry in several of the walked lists is compared once.
  if (P.walk.size() > 1 && tests_.size() > 1) {
    std::sort(tests_.begin(), tests_.end());
    tests_.erase(std::unique(tests_.begin(), tests_.end()), tests_.end());
  }
  for (const auto& [x, x_length] : tests_) {
    const size_t shared = SharedWords(pw, len, s_.Begin(x), x_length);
    if (shared < k) continue;
    const double v = static_cast<double>(shared) / static_cast<double>(len);
    if (v >= 1.0) {
      keep_from_root_[x] = 1;
      Assign(x);
    }
    candidates_.emplace_back(x, v);
  }
  if (candidates_.empty()) return;
  // The closest first; equal coefficients in list order.
  std::sort(candidates_.begin(), candidates_.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  // A parent's children so far (from an earlier level) are few but for a
  // few patterns: look them up in a sorted copy when there are many.
  auto& mine = children_[ip];
  const size_t before = mine.size();
  if (before > 16) {
    earlier_.assign(mine.begin(), mine.end());
    std::sort(earlier_.begin(), earlier_.end());
  }
  auto already = [&](uint32_t x) {
    if (before > 16) return std::binary_search(earlier_.begin(), earlier_.end(), x);
    return std::find(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(before), x) !=
           mine.begin() + static_cast<std::ptrdiff_t>(before);
  };
  for (const auto& [x, v] : candidates_) {
    if (already(x)) continue;  // already a child of p
    keep_from_root_[x] = 1;
    Assign(x);
    mine.push_back(x);
  }
}

}  // namespace

void ChildrenByWalks(const TSortedEntries& s, size_t first_level, size_t half,
                     std::vector<std::vector<uint32_t>>& children,
                     std::vector<uint8_t>& keep_from_root) {
  TEntryLists lists(s, half);
  // The walks are the last fifth of building a detail list as a tree (the
  // reading and the collecting before them reach 80%): each level takes its
  // share, and 100% is reached when the last level is done.
  const size_t levels = 5 - first_level;
  for (size_t level = first_level; level <= 4; ++level) {
    Progress().OverallPercent(static_cast<int32_t>(80 + (level - first_level) * 20 / levels));
    TLevelWalk(level, s, lists, children, keep_from_root).Run();
  }
  Progress().OverallPercent(100);
}

}  // namespace skein::cluster_tree
