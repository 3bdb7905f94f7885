// The tree organisation of the detailed cluster list: frequent two- and
// three-word patterns become parent entries, and longer variants that
// overlap a shorter entry become its children. The steps and the rule they
// compute are in cluster_tree_steps.h.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "runtime/ordered_units.h"
#include "runtime/prefetch.h"
#include "runtime/tuning.h"
#include "skein/cluster_details.h"
#include "skein/cluster_tree_steps.h"
#include "skein/skein_holder.h"

namespace skein {

using namespace cluster_tree;

void TStrAndClusterDetailsList::BuildClusterTree() {
  TEntryWords words;
  std::vector<uint8_t> keep_from_root;
  CopyEntryWords(words, keep_from_root);
  const bool two_threads = HalvesOnTwoThreads(items.size(), Tuning().tree_split_entries);
  AddPatternEntries(FrequentPatterns(words, two_threads), words, keep_from_root);
  AttachChildren(std::move(words), std::move(keep_from_root));
}

// The words of the entries' first occurrences, as collected, are copied in
// two halves at once when there are many. An entry whose words are not in
// first_words (one that was not collected) has every entry's words copied
// one by one instead, its own read from its first occurrence.
void TStrAndClusterDetailsList::CopyEntryWords(TEntryWords& words,
                                               std::vector<uint8_t>& keep_from_root) {
  const size_t n = items.size();
  // Room for the patterns added later too.
  words.flat.reserve(first_words.size() + first_words.size() / 8 + 64);
  words.start.reserve(n + n / 8 + 2);
  keep_from_root.resize(n);
  struct TCopy {
    std::vector<uint32_t> flat;
    std::vector<size_t> sizes;
    bool complete = true;
  };
  auto copy_part = [&](size_t from, size_t to, TCopy& c) {
    for (size_t i = from; i < to; ++i) {
      if (i + 8 < to) PrefetchLine(items[i + 8].get());
      const TStrAndClusterDetailsRec& rec = items[i]->data;
      keep_from_root[i] = rec.keep_from_root;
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
  TCopy low, high;
  low.flat.reserve(first_words.size());
  InHalves(HalfOf(n, Tuning().tree_split_entries), n, [&](size_t part, size_t from, size_t to) {
    copy_part(from, to, part == 0 ? low : high);
  });
  if (low.complete && high.complete) {
    words.flat = std::move(low.flat);
    words.flat.insert(words.flat.end(), high.flat.begin(), high.flat.end());
    for (const std::vector<size_t>* sizes : {&low.sizes, &high.sizes})
      for (size_t size : *sizes) words.start.push_back(words.start.back() + size);
    return;
  }
  words.flat.clear();
  words.start.assign(1, 0);
  std::vector<uint32_t> w;
  for (size_t i = 0; i < n; ++i) {
    keep_from_root[i] = items[i]->data.keep_from_root;
    EntryWords(items[i]->data, w);
    words.Add(w.data(), w.size());
  }
}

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

void TStrAndClusterDetailsList::AddPatternEntries(const std::vector<TPatternCount>& patterns,
                                                  TEntryWords& words,
                                                  std::vector<uint8_t>& keep_from_root) {
  for (const TPatternCount& p : patterns) {
    const TPattern& k = p.words;
    TStrAndClusterDetailsRec rec;
    rec.cluster = Skeinholder->WordFromWordnumber(k.a) + " " + Skeinholder->WordFromWordnumber(k.b);
    const uint32_t w[3] = {k.a, k.b, k.c};
    size_t len = 2;
    if (k.c != kNoThirdWord) {
      rec.cluster += " " + Skeinholder->WordFromWordnumber(k.c);
      len = 3;
    }
    rec.data_list = std::make_shared<TClusterDetailsAtList>(Skeinholder);
    items.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(rec)));
    words.Add(w, len);
    keep_from_root.push_back(0);
  }
}

// Levels 2 and 3 are found by look-ups unless there are too many distinct
// words (or the walks are asked for); level 4 too when, besides, no entry
// is longer than kMaxLookedUpLength. Walked levels walk lists of entries.
void TStrAndClusterDetailsList::AttachChildren(TEntryWords words,
                                               std::vector<uint8_t> keep_from_root) {
  const size_t n = items.size();
  if (n == 0) return;
  const size_t half = HalfOf(n, Tuning().tree_split_entries);
  const TSortedEntries s = SortedIds(std::move(words), half);
  const bool subsets = !Tuning().tree_by_walks && s.n_ids < kMaxLookedUpIds;
  const bool later_by_subsets = subsets && s.max_length <= kMaxLookedUpLength;

  std::vector<int32_t> claimed[2];  // each entry's parent at level 2, 3 (or -1)
  if (subsets)
    for (size_t level : {2, 3}) {
      claimed[level - 2] = ParentsBySubsets(s, level, half);
      for (size_t x = 0; x < n; ++x)
        if (claimed[level - 2][x] >= 0) keep_from_root[x] = 1;
    }
  TChildren children;
  if (later_by_subsets) {
    const std::vector<TClaim> later = LaterParentsBySubsets(s, claimed, half);
    for (const TClaim& c : later) keep_from_root[c.entry] = 1;
    children = TChildren::FromClaims(n, claimed, later);
  } else {
    std::vector<std::vector<uint32_t>> lists(n);
    for (const std::vector<int32_t>& claim : claimed)
      for (size_t x = 0; x < claim.size(); ++x)
        if (claim[x] >= 0) lists[static_cast<size_t>(claim[x])].push_back(static_cast<uint32_t>(x));
    ChildrenByWalks(s, subsets ? 4 : 2, half, lists, keep_from_root);
    children = TChildren::FromLists(lists);
  }

  // The flags and the children go onto the entries (each entry written by
  // one of two threads when there are many).
  InHalves(half, n, [&](size_t, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (i + 8 < to) PrefetchLine(items[i + 8].get());
      TStrAndClusterDetailsRec& d = items[i]->data;
      d.keep_from_root = keep_from_root[i] != 0;
      const size_t first = children.start[i], end = children.start[i + 1];
      if (first == end) continue;
      d.filhos.reserve(d.filhos.size() + (end - first));
      for (size_t c = first; c < end; ++c) d.filhos.push_back(items[children.child[c]].get());
    }
  });
}

namespace cluster_tree {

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

// Word numbers become ids through a table by word number when the numbers
// are small, as an index's are, else through a hash map.
TSortedEntries SortedIds(TEntryWords words, size_t half) {
  TSortedEntries s;
  const size_t n = words.Count();
  uint32_t top = 0;
  for (uint32_t w : words.flat) top = std::max(top, w);
  const bool dense = top < std::max<size_t>(size_t{1} << 20, 4 * words.flat.size());
  uint32_t n_ids = 0;
  if (dense) {
    std::vector<uint32_t> dense_id(static_cast<size_t>(top) + 1, ~0u);
    for (uint32_t& w : words.flat) {
      uint32_t& id = dense_id[w];
      if (id == ~0u) id = n_ids++;
      w = id;
    }
  } else {
    std::unordered_map<uint32_t, uint32_t> sparse_id;
    for (uint32_t& w : words.flat) {
      auto [it, added] = sparse_id.try_emplace(w, n_ids);
      if (added) ++n_ids;
      w = it->second;
    }
  }
  s.n_ids = n_ids;
  s.length.resize(n);
  InHalves(half, n, [&](size_t, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      uint32_t* w = words.flat.data() + words.start[i];
      s.length[i] = static_cast<uint32_t>(words.Size(i));
      std::sort(w, w + s.length[i]);
    }
  });
  s.max_length = *std::max_element(s.length.begin(), s.length.end());
  s.ids = std::move(words);
  return s;
}

TChildren TChildren::FromClaims(size_t n, const std::vector<int32_t> (&claimed)[2],
                                const std::vector<TClaim>& later) {
  TChildren c;
  c.start.assign(n + 1, 0);
  for (const std::vector<int32_t>& claim : claimed)
    for (int32_t p : claim)
      if (p >= 0) ++c.start[static_cast<size_t>(p) + 1];
  for (const TClaim& l : later) ++c.start[l.parent + 1];
  for (size_t i = 0; i < n; ++i) c.start[i + 1] += c.start[i];
  c.child.resize(c.start[n]);
  std::vector<size_t> at(c.start.begin(), c.start.end() - 1);
  for (const std::vector<int32_t>& claim : claimed)
    for (size_t x = 0; x < claim.size(); ++x)
      if (claim[x] >= 0) c.child[at[static_cast<size_t>(claim[x])]++] = static_cast<uint32_t>(x);
  for (const TClaim& l : later) c.child[at[l.parent]++] = l.entry;
  return c;
}

TChildren TChildren::FromLists(const std::vector<std::vector<uint32_t>>& children) {
  TChildren c;
  c.start.reserve(children.size() + 1);
  c.start.push_back(0);
  for (const std::vector<uint32_t>& mine : children) {
    c.child.insert(c.child.end(), mine.begin(), mine.end());
    c.start.push_back(c.child.size());
  }
  return c;
}

}  // namespace cluster_tree

}  // namespace skein
