// The alphabetical sort of the details rows (the "Skein" header, `skein
// show --sort alpha`) against a plain stable sort of each row's children by
// their texts with blanks shown as "-", byte by byte: texts that share their
// first eight bytes, a text that is the start of another, flat and tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "concord_fixture.h"
#include "skein/details_tree.h"

using namespace skein;
using namespace skein::test;

namespace {

// Neighbours of "a" that agree in their first seven or eight bytes, or are
// the start of one another; "abcdefgh a y" is more frequent than
// "abcdefgh a x", so the frequency order puts them the other way round.
const char* const kCorpus =
    "a abcdefgh x / a abcdefgi x / a abcdefgh y / a abc / a abcd z / b a abcdefgh / "
    "a abc x / abcdefgh a / abcdefg a q / a abcdefgh x / a abcdefgi y / a ab / ab a / "
    "a abcdefgi x / abcdefgi a y / a abcdefg q / a abcd z / a ab / a abcdefgh y / "
    "a abcdefgi x / a abcdefgi x / a abcdefgi x / abcdefgh a y / abcdefgh a y";

std::string Dashed(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '-');
  return s;
}

// Each row's children: in the tree's order now, or as they were filled and
// then put in order the plain way.
std::vector<std::vector<int32_t>> Children(const TDetailsTree& tree) {
  std::vector<std::vector<int32_t>> out(static_cast<size_t>(tree.Count()));
  for (int32_t r = 0; r < tree.Count(); ++r)
    for (int32_t i = 0; i < tree.ChildCount(r); ++i) out[r].push_back(tree.Child(r, i));
  return out;
}

}  // namespace

TEST(DetailsTreeSort, AlphabeticalEqualsThePlainSortOfTheTexts) {
  ConcordCorpus c(kCorpus, 3);
  for (const bool as_tree : {false, true}) {
    auto s = c.Details("a", as_tree);
    TDetailsTree tree(s->Details(), as_tree, "a");
    ASSERT_GT(tree.Count(), 4) << as_tree;
    std::vector<std::vector<int32_t>> want = Children(tree);
    bool tie = false;  // some siblings agree in their first eight bytes
    for (auto& kids : want) {
      std::stable_sort(kids.begin(), kids.end(), [&](int32_t x, int32_t y) {
        return Dashed(tree.Cluster(x)) < Dashed(tree.Cluster(y));
      });
      for (size_t i = 1; i < kids.size(); ++i)
        tie |= Dashed(tree.Cluster(kids[i - 1])).substr(0, 8) ==
               Dashed(tree.Cluster(kids[i])).substr(0, 8);
    }
    EXPECT_TRUE(tie) << "the corpus gives no siblings with a common prefix";
    // From the fill order, and again from the frequency order.
    tree.Sort(TMVSkeinSort::sk_alphabetical);
    EXPECT_EQ(Children(tree), want) << as_tree;
    tree.Sort(TMVSkeinSort::sk_frequency);
    std::vector<std::vector<int32_t>> by_freq = Children(tree);
    for (auto& kids : by_freq)
      std::stable_sort(kids.begin(), kids.end(), [&](int32_t x, int32_t y) {
        return Dashed(tree.Cluster(x)) < Dashed(tree.Cluster(y));
      });
    tree.Sort(TMVSkeinSort::sk_alphabetical);
    EXPECT_EQ(Children(tree), by_freq) << as_tree;
  }
}
