// The rows of the details and main words trees as the writers receive them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/export_tree.h"
#include "runtime/errors.h"
#include "skein/cluster_details.h"
#include "skein/details_tree.h"
#include "skein/main_words.h"

namespace skein {
namespace {

struct Row {
  int level;
  bool hidden, expanded;
  std::vector<std::string> cells;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const TExportTree& t) {
  std::vector<Row> out;
  for (const TExportRow& r : t.rows) out.push_back({r.level, r.hidden, r.expanded, r.cells});
  return out;
}

class DetailsTree : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* ab = Add("a b", 5);
    auto* abc = Add("a b c", 3);
    auto* abce = Add("a b c e", 1);
    Add("x y", 2);
    ab->data.filhos = {abc};
    abc->data.filhos = {abce};
    abc->data.keep_from_root = abce->data.keep_from_root = true;
    ab->data.links_str = "(a: b c)";
  }
  TStrAndClusterDetailsHolder* Add(const std::string& text, int occurrences) {
    TStrAndClusterDetailsRec r;
    r.cluster = text;
    r.data_list = std::make_shared<TClusterDetailsAtList>(nullptr);
    for (int i = 0; i < occurrences; ++i) r.data_list->Add(i);
    list_.items.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(r)));
    return list_.items.back().get();
  }
  TStrAndClusterDetailsList list_{nullptr, 0};
};

TEST_F(DetailsTree, RootThenVariantsOneLevelDeeper) {
  TDetailsTree details(list_, true, "time");
  // Hide a-b-c: a filter keeps it only for a row below it that stays, so
  // this is a state only Filter's own checks rule out; the writers take the
  // flags as they are.
  EXPECT_EQ(details.Count(), 5);
  TExportTree t = DetailsExportTree(details, 2);
  EXPECT_EQ(t.headings, (std::vector<std::string>{"Skein", "Freq.", "Details"}));
  EXPECT_TRUE(t.as_tree);
  // Rows above the outline level are expanded; the root always is.
  EXPECT_EQ(Rows(t), (std::vector<Row>{{0, false, true, {"time", " 11", ""}},
                                       {1, false, true, {"a-b", "(+3) 5", "(a:-b-c)"}},
                                       {2, false, false, {"a-b-c", "(+1) 3", ""}},
                                       {3, false, false, {"a-b-c-e", " 1", ""}},
                                       {1, false, true, {"x-y", " 2", ""}}}));
  TDetailsTree flat_details(list_, false, "time");
  TExportTree flat = DetailsExportTree(flat_details, 1);
  EXPECT_FALSE(flat.as_tree);
  EXPECT_EQ(flat.rows.size(), 5u);
  EXPECT_EQ(flat.rows[2].cells, (std::vector<std::string>{"a-b-c", " 3", ""}));
  EXPECT_EQ(flat.rows[2].level, 1);
}

TEST(MainWordsTree, WordAndCountLessOne) {
  TSkeinBaseWordRecList words;
  for (auto [w, f] : {std::pair{"time", 8}, std::pair{"way", 1}}) {
    TExtraSkeinBaseWordRec e;
    e.SkeinBaseWordRec.str = w;
    e.SkeinBaseWordRec.WordnumAndFreq.freq = f;
    words.Add(e);
  }
  TExportTree t = MainWordsExportTree(words);
  EXPECT_EQ(t.headings, (std::vector<std::string>{"Word", "Freq"}));
  EXPECT_EQ(Rows(t),
            (std::vector<Row>{{0, false, true, {"time", "7"}}, {0, false, true, {"way", "0"}}}));
}

}  // namespace
}  // namespace skein
