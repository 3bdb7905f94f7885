// The tree organisation of the detailed cluster list: frequent two- and
// three-word patterns become parent entries, and longer variants that
// overlap a shorter entry become its children.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <array>
#include <map>
#include <set>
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

using TPattern = std::array<uint32_t, 3>;

struct TPatternCount {
  int32_t count;
  TPattern words;
};

// Shared words of two ascending arrays, counted as a multiset.
size_t SharedWords(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t i = 0, j = 0, n = 0;
  while (i < a.size() && j < b.size()) {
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

void TStrAndClusterDetailsList::BuildClusterTree() {
  const size_t n = items.size();
  std::vector<std::vector<uint32_t>> words(n);
  for (size_t i = 0; i < n; ++i) {
    TStrAndClusterDetailsRec& rec = items[i]->data;
    if (rec.cluster_info.empty()) rec.data_list->GetClusterInfo(0, rec.cluster_info);
    words[i].reserve(rec.cluster_info.size());
    for (const TClusterData& d : rec.cluster_info) words[i].push_back(d.wordnumber);
  }

  // Each variant of L words gives its three-word runs starting at 0 to
  // L - 4 and the two words at L - 3 and L - 2; its last word is never used.
  // An ordered map keyed by (a, b, c) stands in for the pattern tree; its
  // walk gives the patterns in the tree's key order.
  std::map<TPattern, int32_t> counts;
  for (const auto& w : words) {
    const size_t L = w.size();
    for (size_t s = 0; s + 3 <= L; ++s) {
      MyYieldProcess();
      TPattern key{w[s], w[s + 1], s + 3 < L ? w[s + 2] : kNoThirdWord};
      auto [it, added] = counts.try_emplace(key, 0);
      if (!added) ++it->second;
    }
  }
  std::vector<TPatternCount> patterns;
  for (const auto& [key, count] : counts)
    if (count >= kPatternMinCount) patterns.push_back({count, key});

  // Most frequent first. Patterns with equal counts keep the key order the
  // walk gave them (a stable sort), so the result does not depend on how a
  // sort happens to split ties.
  std::stable_sort(
      patterns.begin(), patterns.end(),
      [](const TPatternCount& x, const TPatternCount& y) { return x.count > y.count; });

  // A pattern that is already a variant adds nothing: a three-word pattern
  // equal to a three-word variant, or any pattern whose first two words
  // make a two-word variant.
  std::set<TPattern> three_word_variants;
  std::set<std::pair<uint32_t, uint32_t>> two_word_variants;
  for (const auto& w : words) {
    if (w.size() == 3) three_word_variants.insert({w[0], w[1], w[2]});
    if (w.size() == 2) two_word_variants.insert({w[0], w[1]});
  }
  for (TPatternCount& p : patterns) {
    const TPattern& k = p.words;
    if ((k[2] != kNoThirdWord && three_word_variants.count(k)) ||
        two_word_variants.count({k[0], k[1]}))
      p.count = 0;
  }

  for (const TPatternCount& p : patterns) {
    if (p.count <= 0) continue;
    const TPattern& k = p.words;
    TStrAndClusterDetailsRec rec;
    rec.cluster =
        Skeinholder->WordFromWordnumber(k[0]) + " " + Skeinholder->WordFromWordnumber(k[1]);
    std::vector<uint32_t> w{k[0], k[1]};
    if (k[2] != kNoThirdWord) {
      rec.cluster += " " + Skeinholder->WordFromWordnumber(k[2]);
      w.push_back(k[2]);
    }
    rec.data_list = std::make_shared<TClusterDetailsAtList>(Skeinholder);
    items.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(rec)));
    words.push_back(std::move(w));
  }
  AttachChildren(words);
}

void TStrAndClusterDetailsList::AttachChildren(const std::vector<std::vector<uint32_t>>& words) {
  const int64_t n = static_cast<int64_t>(items.size());
  // A longer entry x can only become a child of p when it shares at least
  // k = ceil(3/4 |p|) of p's words: the overlap is shared / |p| there, and a
  // Dice coefficient of 0.75 or more needs even more shared words. So x
  // holds at least one of any |p| - k + 1 words of p, and the entries worth
  // testing are those listed under p's rarest words. They are tested in the
  // order the plain walk over all entries (from the last to the first) would
  // meet them, with the runtime's formulas, so the tree is the same.
  std::vector<std::vector<uint32_t>> sorted(words);
  for (auto& w : sorted) std::sort(w.begin(), w.end());
  std::unordered_map<uint32_t, std::vector<size_t>> postings;
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = 0; j < sorted[i].size(); ++j)
      if (j == 0 || sorted[i][j] != sorted[i][j - 1]) postings[sorted[i][j]].push_back(i);
  std::vector<bool> assigned;
  std::vector<std::pair<size_t, double>> candidates;
  std::vector<size_t> tested;
  std::vector<uint32_t> rarest;
  // Within a level an assigned entry is never tested again, so the lists
  // drop such entries as they are walked (the full lists return for each
  // level).
  std::unordered_map<uint32_t, std::vector<size_t>> live;
  for (size_t level = 2; level <= 4; ++level) {
    assigned.assign(static_cast<size_t>(n), false);
    live = postings;
    Progress().OverallPercent(static_cast<int32_t>(level * 100 / 4));
    for (int64_t ip = n - 1; ip >= 0; --ip) {
      Progress().ThisPercent(static_cast<int32_t>((n - ip) * 100 / n));
      MyYieldProcess();
      const size_t p = static_cast<size_t>(ip);
      if (level != 4 && words[p].size() != level) continue;
      candidates.clear();
      const size_t len = words[p].size();
      if (len == 0) continue;  // an empty array gives 0 with every entry
      const size_t k = (3 * len + 3) / 4;
      rarest = words[p];
      std::sort(rarest.begin(), rarest.end(), [&](uint32_t a, uint32_t b) {
        size_t fa = postings[a].size(), fb = postings[b].size();
        return fa != fb ? fa < fb : a < b;
      });
      rarest.erase(std::unique(rarest.begin(), rarest.end()), rarest.end());
      if (rarest.size() > len - k + 1) rarest.resize(len - k + 1);
      tested.clear();
      for (uint32_t w : rarest) {
        auto& list = live[w];
        size_t keep = 0;
        for (size_t x : list)
          if (!assigned[x]) list[keep++] = x;
        list.resize(keep);
        tested.insert(tested.end(), list.begin(), list.end());
      }
      if (rarest.size() > 1) {
        std::sort(tested.begin(), tested.end());
        tested.erase(std::unique(tested.begin(), tested.end()), tested.end());
      }
      std::reverse(tested.begin(), tested.end());  // from the last entry to the first
      for (size_t x : tested) {
        if (words[x].size() <= len || assigned[x]) continue;
        const size_t shared = SharedWords(sorted[p], sorted[x]);
        const size_t shorter = std::min(len, words[x].size());
        double v = static_cast<double>(shared) / static_cast<double>(shorter);
        if (v >= 1.0) {
          items[x]->data.keep_from_root = true;
          assigned[x] = true;
          candidates.emplace_back(x, v);
        } else if (v >= 0.75) {
          candidates.emplace_back(x, v);
        } else {
          v = 2.0 * static_cast<double>(shared) / static_cast<double>(len + words[x].size());
          if (v >= 0.75) candidates.emplace_back(x, v);
        }
      }
      // Ascending by coefficient, then taken from the last: the closest
      // first. Equal coefficients keep the order they were met in (entries
      // from the last to the first), so taken backwards they come in list
      // order.
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
      auto& filhos = items[p]->data.filhos;
      for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        TStrAndClusterDetailsHolder* child = items[it->first].get();
        if (std::find(filhos.begin(), filhos.end(), child) != filhos.end()) continue;
        child->data.keep_from_root = true;
        assigned[it->first] = true;
        filhos.push_back(child);
      }
    }
  }
}

}  // namespace skein
