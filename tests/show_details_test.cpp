// Show Details and the typed look-up over the details rows of a hand-made
// corpus: the lines of the selection set, the source texts once each
// whatever their letter case, hidden rows, Stop; the first row in tree order
// that holds a word.
#include <gtest/gtest.h>

#include "concord_fixture.h"
#include "output/show_details.h"
#include "runtime/corpus_lists.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/lookup_word.h"
#include "skein/skein_holder.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

// Two texts; "a b c" three times, "c b a" once at the end.
const char* const kCorpus =
    "k1 a b c k2 k3 k4 k5 k6 k7 a b c k8 k9 k10 k11 / a b c k12 k13 k14 k15 k16 c b a";
// "a b c" twice in the first text, "a b d" twice in the second: the skeins
// of "a" differ in one word.
const char* const kTwoSkeins =
    "k1 a b c k2 k3 k4 k5 k6 k7 a b c k8 k9 k10 k11 / a b d k12 k13 k14 k15 k16 a b d";
constexpr int kSpan = 3;

std::string LineOf(const TDetailsTree& tree, int32_t row) {
  return tree.SkeinText(row) + " (" + std::to_string(tree.Occurrences(row)) + ")";
}

class ShowDetailsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    test::SetYieldHook(nullptr);
    SetYieldIntervalMs(50);
    CurrentStop().Set(0);
  }
};

}  // namespace

TEST_F(ShowDetailsTest, LinesOfTheSelectionSetThenTheTexts) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  ASSERT_GE(tree.Count(), 3);

  // The root: every variant, then both texts in the order met.
  TShowDetailsResult all = ShowDetails(s->Holder(), tree, {TDetailsTree::kRoot});
  std::vector<std::string> want;
  for (int32_t r = 1; r < tree.Count(); ++r) want.push_back(LineOf(tree, r));
  EXPECT_EQ(all.variant_lines, want);
  EXPECT_EQ(all.rows, tree.Count());
  ASSERT_EQ(all.file_names.size(), 2u);
  EXPECT_EQ(all.file_names[0], ExtractFileName(c.Files()[0]));
  EXPECT_EQ(all.file_names[1], ExtractFileName(c.Files()[1]));
  EXPECT_FALSE(all.stopped);
  std::vector<std::string> lines = want;
  lines.insert(lines.end(), all.file_names.begin(), all.file_names.end());
  EXPECT_EQ(all.Lines(), lines);

  // A row selected with the root comes twice; a row selected alone gives
  // its line and its texts only.
  const TShowDetailsResult twice = ShowDetails(s->Holder(), tree, {TDetailsTree::kRoot, 1});
  EXPECT_EQ(std::count(twice.variant_lines.begin(), twice.variant_lines.end(), LineOf(tree, 1)), 2);
  EXPECT_EQ(twice.file_names, all.file_names);
  const TShowDetailsResult one = ShowDetails(s->Holder(), tree, {1});
  EXPECT_EQ(one.variant_lines, std::vector<std::string>{LineOf(tree, 1)});
  EXPECT_FALSE(one.file_names.empty());

  // Nothing selected: nothing.
  EXPECT_TRUE(ShowDetails(s->Holder(), tree, {}).Lines().empty());
}

TEST_F(ShowDetailsTest, TextsListedOnceWhateverTheirLetterCase) {
  ConcordCorpus c(kCorpus, kSpan);
  // The second text's stored name: the first's in capitals.
  TMVStatsList stats;
  ASSERT_TRUE(stats.ReadFromFile(c.Base() + ".stats"));
  ASSERT_EQ(stats.texts.size(), 2u);
  const std::string first = stats.texts[0].filename;
  const size_t cut = first.rfind('/') + 1;
  std::string upper = first.substr(cut);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  stats.texts[1].filename = first.substr(0, cut) + upper;
  ASSERT_TRUE(stats.SaveToFile(c.Base() + ".stats"));
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  const TShowDetailsResult r = ShowDetails(s->Holder(), tree, {TDetailsTree::kRoot});
  EXPECT_EQ(r.file_names, std::vector<std::string>{ExtractFileName(first)});
}

TEST_F(ShowDetailsTest, HiddenRowsAndStop) {
  ConcordCorpus c(kTwoSkeins, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  // The checks: only the variants that hold a word of the last row stay.
  const int32_t last = tree.Count() - 1;
  std::string word;
  for (const std::string& w : s->Details().Item(tree.Entry(last)).data.data_list->Clusters())
    if (tree.Cluster(1).find(w) == std::string::npos) word = w;
  ASSERT_FALSE(word.empty()) << "the last row holds no word the first lacks";
  TSkeinMutualChecks& checks = s->Holder().checks;
  checks = TSkeinMutualChecks();
  checks.set_lookup_required(true);
  s->Holder().SetLookupSearchRec(word);
  tree.Filter(s->Holder());
  ASSERT_TRUE(tree.Hidden(1));
  ASSERT_FALSE(tree.Hidden(last));
  std::vector<std::string> shown;
  for (int32_t r = 1; r < tree.Count(); ++r)
    if (!tree.Hidden(r)) shown.push_back(LineOf(tree, r));
  EXPECT_EQ(ShowDetails(s->Holder(), tree, {TDetailsTree::kRoot}).variant_lines, shown);
  // A hidden row selected gives nothing.
  EXPECT_TRUE(ShowDetails(s->Holder(), tree, {1}).Lines().empty());

  // Stop at once: nothing listed, stopped.
  SetYieldIntervalMs(0);
  test::SetYieldHook([] { RaiseStopLevel(); });
  const TShowDetailsResult r = ShowDetails(s->Holder(), tree, {TDetailsTree::kRoot});
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.variant_lines.empty());
}

TEST_F(ShowDetailsTest, LookupFindsTheFirstRowInTreeOrder) {
  ConcordCorpus c(kTwoSkeins, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  // The root's text is the main word.
  EXPECT_EQ(s->LookupDetailsRow(tree, "A"), TDetailsTree::kRoot);
  // A word that only some rows hold: the first row holding it.
  const std::string word = tree.Cluster(1).find('c') == std::string::npos ? "c" : "d";
  const int32_t found = s->LookupDetailsRow(tree, word);
  ASSERT_GT(found, 0);
  EXPECT_NE(tree.Cluster(found).find(word), std::string::npos);
  for (int32_t r = 1; r < found; ++r) EXPECT_FALSE(LookupWordFoundIn(word, tree.Cluster(r))) << r;
  // Wildcards, and no match.
  EXPECT_EQ(s->LookupDetailsRow(tree, "?"), TDetailsTree::kRoot);
  EXPECT_EQ(s->LookupDetailsRow(tree, "nowhere"), -1);
  // The main words (alphabetical): the first in the list's order.
  EXPECT_EQ(s->LookupMainWord("B*"), s->FindMainWord("b"));
  EXPECT_EQ(s->LookupMainWord("?"), s->FindMainWord("a"));
  EXPECT_EQ(s->LookupMainWord("nowhere"), -1);
  // Stopped: nothing is found.
  SetYieldIntervalMs(0);
  test::SetYieldHook([] { RaiseStopLevel(); });
  EXPECT_EQ(s->LookupDetailsRow(tree, word), -1);
}
