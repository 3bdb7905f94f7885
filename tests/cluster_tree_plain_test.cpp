// The detail lists of a built corpus against a plain computation written
// here: the variants and joint frequencies against the skein records read
// one by one, and the tree organisation against the double walk over all
// entries (every parent against every entry) with the runtime's
// coefficients.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "holder_fixture.h"
#include "runtime/statistics.h"
#include "runtime/tuning.h"
#include "skein/cluster_details.h"
#include "skein/details_tree.h"
#include "skein/main_words.h"

using namespace skein;
using namespace skein::test;

namespace {

struct PlainEntry {
  std::string cluster;
  std::vector<uint32_t> words;
  bool keep_from_root = false;
  std::vector<size_t> filhos;
};

// The tree organisation of a flat list, step by step as described: pattern
// counts, the frequency order (ties in key order), patterns equal to a
// variant dropped, then the children by overlap and Dice coefficients.
std::vector<PlainEntry> PlainTree(std::vector<PlainEntry> e, const T_WholeSkeinHolder& h) {
  const uint32_t none = 0xFFFFFFFFu;
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int> counts;
  for (const auto& v : e) {
    const size_t L = v.words.size();
    for (size_t s = 0; s + 3 <= L; ++s) {
      auto key = std::make_tuple(v.words[s], v.words[s + 1], s + 3 < L ? v.words[s + 2] : none);
      auto [it, added] = counts.try_emplace(key, 0);
      if (!added) ++it->second;
    }
  }
  std::vector<std::pair<int, std::tuple<uint32_t, uint32_t, uint32_t>>> patterns;
  for (const auto& [k, c] : counts)
    if (c >= 5) patterns.emplace_back(c, k);
  std::stable_sort(patterns.begin(), patterns.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  const size_t n_variants = e.size();
  for (auto& [c, k] : patterns) {
    auto [a, b, third] = k;
    for (size_t i = 0; i < n_variants; ++i) {
      const auto& w = e[i].words;
      if ((third != none && w == std::vector<uint32_t>{a, b, third}) ||
          w == std::vector<uint32_t>{a, b})
        c = 0;
    }
    if (c <= 0) continue;
    PlainEntry p;
    p.cluster = h.WordFromWordnumber(a) + " " + h.WordFromWordnumber(b);
    p.words = {a, b};
    if (third != none) {
      p.cluster += " " + h.WordFromWordnumber(third);
      p.words.push_back(third);
    }
    e.push_back(p);
  }
  const size_t n = e.size();
  for (size_t level = 2; level <= 4; ++level) {
    std::vector<bool> assigned(n, false);
    for (size_t p = n; p-- > 0;) {
      if (level != 4 && e[p].words.size() != level) continue;
      std::vector<std::pair<size_t, double>> candidates;
      for (size_t x = n; x-- > 0;) {
        if (e[x].words.size() <= e[p].words.size() || assigned[x]) continue;
        double v = Overlap_Coefficient(e[p].words, e[x].words);
        if (v >= 1.0) {
          e[x].keep_from_root = true;
          assigned[x] = true;
          candidates.emplace_back(x, v);
        } else if (v >= 0.75) {
          candidates.emplace_back(x, v);
        } else {
          v = Dice_Coefficient(e[p].words, e[x].words);
          if (v >= 0.75) candidates.emplace_back(x, v);
        }
      }
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
      for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        auto& f = e[p].filhos;
        if (std::find(f.begin(), f.end(), it->first) != f.end()) continue;
        e[it->first].keep_from_root = true;
        assigned[it->first] = true;
        f.push_back(it->first);
      }
    }
  }
  return e;
}

std::vector<PlainEntry> Entries(const TStrAndClusterDetailsList& list) {
  std::vector<PlainEntry> out;
  std::map<const TStrAndClusterDetailsHolder*, size_t> index;
  for (int32_t i = 0; i < list.Count(); ++i) index[&list.Item(i)] = static_cast<size_t>(i);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TStrAndClusterDetailsRec& r = list.Item(i).data;
    PlainEntry p;
    p.cluster = r.cluster;
    p.keep_from_root = r.keep_from_root;
    // Read back from the variant's first occurrence in the files.
    if (r.Occurrences() > 0)
      for (const TClusterData& d : r.data_list->GetClusterInfo(0)) p.words.push_back(d.wordnumber);
    for (const auto* c : r.filhos) p.filhos.push_back(index.at(c));
    out.push_back(p);
  }
  return out;
}

// The detail lists of four main words of `text` (the span both ways, stop at
// sentences), flat and as trees, against the plain computation; the lengths
// of the variants met are counted in `lengths`. A skein's words lie within
// the span of its first partner, so a variant has at most span + 2 words.
void CheckAgainstThePlainComputation(const std::string& text, int span,
                                     std::map<size_t, size_t>& lengths) {
  IsolatedSettings iso;
  const std::string base = iso.dir() / "c";
  WriteTinyIndex(base, Tokens(text));
  SetRelations(span, 2, true);
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  ASSERT_TRUE(h->StartBuildingIndexPairs(PairSettings({})));
  ASSERT_TRUE(h->BuildTheTriads());
  ASSERT_TRUE(h->ConstructReferences());
  ASSERT_TRUE(h->BuildMainWords());
  const int32_t n_main = h->MainWords->Count();
  ASSERT_GT(n_main, 10);

  size_t trees_with_patterns = 0;
  // Occurrences collected, and the tree built, on one thread, and in two
  // halves on two.
  TTuningOverride tuning;
  std::map<int32_t, std::vector<std::pair<std::string, std::vector<int64_t>>>> one_thread;
  for (size_t split : {size_t{16384}, size_t{2}})
    for (int32_t m : {0, 1, n_main / 2, n_main - 1}) {
      tuning->collect_split_occurrences = split;
      tuning->tree_split_entries = split == 2 ? 2 : 4096;
      SCOPED_TRACE("split at " + std::to_string(split));
      TExtraSkeinBaseWordRec main;
      h->MainWords->GetOne(m, main);
      SCOPED_TRACE("main word " + main.SkeinBaseWordRec.str);

      std::vector<int32_t> items{m};
      ASSERT_TRUE(h->BuildDetailedClusterlist(items, false));
      const TStrAndClusterDetailsList& flat = *h->DetailedClusterList;
      // Each occurrence read on its own: its words make the variant's text,
      // and every word of every record counts once towards its joint
      // frequency.
      std::map<uint32_t, int32_t> joint;
      int32_t occurrences = 0;
      for (int32_t i = 0; i < flat.Count(); ++i) {
        auto& list = *flat.Item(i).data.data_list;
        for (int32_t k = 0; k < list.Count(); ++k, ++occurrences) {
          std::string words;
          for (const TClusterData& d : list.GetClusterInfo(k)) {
            ++joint[d.wordnumber];
            words += (words.empty() ? "" : " ") + h->WordFromWordnumber(d.wordnumber);
          }
          EXPECT_EQ(words, flat.Item(i).data.cluster);
        }
      }
      EXPECT_EQ(occurrences, main.SkeinBaseWordRec.WordnumAndFreq.freq);
      for (const auto& [w, c] : joint) EXPECT_EQ(flat.JointFrequencyOf(w), c) << w;
      const std::vector<PlainEntry> variant_entries = Entries(flat);
      for (const PlainEntry& e : variant_entries) ++lengths[e.words.size()];
      const std::vector<PlainEntry> expected = PlainTree(variant_entries, *h);
      const size_t n_variants = static_cast<size_t>(flat.Count());
      // The same variants, occurrences in the same order, however collected.
      std::vector<std::pair<std::string, std::vector<int64_t>>> variants;
      for (int32_t i = 0; i < flat.Count(); ++i) {
        const auto& list = *flat.Item(i).data.data_list;
        variants.push_back({flat.Item(i).data.cluster, {}});
        for (int32_t k = 0; k < list.Count(); ++k) variants.back().second.push_back(list.Offset(k));
      }
      if (split == 16384)
        one_thread[m] = variants;
      else
        EXPECT_TRUE(variants == one_thread[m]);

      auto expect_tree = [&](const TStrAndClusterDetailsList& tree) {
        const std::vector<PlainEntry> got = Entries(tree);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
          SCOPED_TRACE("entry " + std::to_string(i) + " " + expected[i].cluster);
          EXPECT_EQ(got[i].cluster, expected[i].cluster);
          EXPECT_EQ(got[i].keep_from_root, expected[i].keep_from_root);
          EXPECT_EQ(got[i].filhos, expected[i].filhos);
        }
      };
      for (bool walks : {false, true}) {
        // Unless walks are asked for, a tree of variants of up to eight
        // words is found by look-ups at every level.
        SCOPED_TRACE(walks ? "by walks" : "by look-ups");
        tuning->tree_by_walks = walks;
        // (The flat list is freed here.)
        ASSERT_TRUE(h->BuildDetailedClusterlist(items, true));
        const auto& tree = *h->DetailedClusterList;
        if (static_cast<size_t>(tree.Count()) > n_variants) ++trees_with_patterns;
        // The rows made in two parts, cut where the row maker says, are the
        // rows made in one.
        {
          const TDetailsTree rows(tree, true, "root");
          std::vector<std::string> whole, parts;
          auto text = [&](int32_t r) {
            return std::to_string(rows.Depth(r)) + " " + rows.SkeinText(r) + " " +
                   rows.FreqText(r) + " " + std::to_string(rows.Entry(r));
          };
          rows.ForEachInTreeOrder(TDetailsTree::kRoot, [&](int32_t r) {
            if (r != TDetailsTree::kRoot) whole.push_back(text(r));
          });
          const int32_t middle = rows.MiddleOfRoot();
          EXPECT_GT(middle, 0);
          const int32_t n = rows.ChildCount(TDetailsTree::kRoot);
          rows.ForEachUnderRoot(0, middle, [&](int32_t r) { parts.push_back(text(r)); });
          rows.ForEachUnderRoot(middle, n, [&](int32_t r) { parts.push_back(text(r)); });
          EXPECT_EQ(parts, whole);
        }
        expect_tree(tree);
      }
      // Entries whose words are not among the collected ones have them read
      // from their first occurrences: the same tree.
      {
        SCOPED_TRACE("words read from the files");
        tuning->tree_by_walks = false;
        ASSERT_TRUE(h->BuildDetailedClusterlist(items, false));
        TStrAndClusterDetailsList& list = *h->DetailedClusterList;
        for (int32_t i = 0; i < list.Count(); i += 3) list.Item(i).data.words_at = -1;
        list.BuildClusterTree();
        expect_tree(list);
      }
    }
  EXPECT_GT(trees_with_patterns, 0u);
}

}  // namespace

// A few frequent words among rarer ones, in sentences of any length, so that
// variants repeat, share patterns and overlap at every length up to six.
TEST(DetailListsOnACorpus, VariantsAndTreeMatchThePlainComputation) {
  std::mt19937 rng(5);
  std::string text;
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 700; ++i) {
      const int w = static_cast<int>(rng() % 40);
      text += "w" + std::to_string(w < 24 ? w % 6 : w);
      text += rng() % 10 == 0 ? ". " : " ";
    }
    text += "/ ";
  }
  std::map<size_t, size_t> lengths;
  CheckAgainstThePlainComputation(text, 4, lengths);
  EXPECT_EQ(lengths.rbegin()->first, 6u);
}

// With a span of 6 the longest variants have seven and eight words, the
// longest whose tree is found by look-ups. Fewer frequent words than above
// leave many long variants without a pattern as parent, so that they find
// parents of four to seven words.
TEST(DetailListsOnACorpus, SevenAndEightWordVariantsMatchThePlainComputation) {
  std::mt19937 rng(11);
  std::string text;
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 500; ++i) {
      const int w = static_cast<int>(rng() % 100);
      text += "w" + std::to_string(w < 30 ? w % 10 : w);
      text += rng() % 12 == 0 ? ". " : " ";
    }
    text += "/ ";
  }
  std::map<size_t, size_t> lengths;
  CheckAgainstThePlainComputation(text, 6, lengths);
  EXPECT_GT(lengths[7], 0u);
  EXPECT_GT(lengths[8], 0u);
  EXPECT_EQ(lengths.rbegin()->first, 8u);
}
