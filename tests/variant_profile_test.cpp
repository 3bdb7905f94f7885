// The profile of a variant: orders, gaps and spread over texts against a
// corpus where they are known by construction (with Gries' DP worked by
// hand), a row of the details tree, and on the bundled sample against a
// plain recount from the places of the words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "cli_run.h"
#include "concord_fixture.h"
#include "index/index_handler.h"
#include "index/index_maker.h"
#include "output/variant_profile.h"
#include "skein/cluster_details.h"
#include "skein/skein_holder.h"

using namespace skein;
using namespace skein::test;

namespace {

constexpr int kSpan = 4;

// n unique filler words f<from>, f<from+1>, ...
std::string Fill(int& from, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " f" + std::to_string(from++);
  return s + " ";
}

// Three texts of 34, 26 and 40 running words. Each group of a, b, c stands
// six fillers away from the next, so that no filler co-occurs twice with a
// word of the groups:
//   text 1: "a b c" (adjacent), "a f b c" (one word between a and b),
//           "c a b" (adjacent)
//   text 2: "b f a f c" (one word in each gap), "a b c" (adjacent)
//   text 3: fillers only.
// Each group gives one skein record per base word (a, b and c), all placed
// on the same three tokens: one occurrence each.
std::string Corpus() {
  int f = 0;
  std::string s = Fill(f, 6) + "a b c" + Fill(f, 6) + "a" + Fill(f, 1) + "b c" + Fill(f, 6) +
                  "c a b" + Fill(f, 6) + "/" + Fill(f, 6) + "b" + Fill(f, 1) + "a" + Fill(f, 1) +
                  "c" + Fill(f, 6) + "a b c" + Fill(f, 6) + "/" + Fill(f, 40);
  return s;
}

std::vector<std::string> Words(const TProfileOrder& o) {
  return o.words;
}

}  // namespace

// Every figure of the set {a, b, c} against the groups as laid out.
TEST(VariantProfile, FiguresOfACorpusBuiltToKnownOrdersGapsAndTexts) {
  ConcordCorpus c(Corpus(), kSpan);
  ASSERT_EQ(c.Toks().size(), 100u);
  auto s = c.Details("a");
  const auto variants = VariantsOfWords(*s, {"c", "a", "b"});
  // "a b c", "a c b" (base a, in "c a b"), "b a c", "c a b", ...: records
  // of the three base words.
  ASSERT_GE(variants.size(), 3u);
  for (TStrAndClusterDetailsHolder* v : variants) {
    std::vector<std::string> w = v->data.data_list->Clusters();
    std::sort(w.begin(), w.end());
    EXPECT_EQ(w, (std::vector<std::string>{"a", "b", "c"})) << v->data.cluster;
  }
  const TVariantProfile p = ProfileOfVariants(s->Holder(), kSpan, variants);
  EXPECT_FALSE(p.stopped);
  EXPECT_EQ(p.occurrences, 5);
  EXPECT_EQ(p.placed, 5);

  ASSERT_EQ(p.orders.size(), 3u);
  EXPECT_EQ(Words(p.orders[0]), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(p.orders[0].count, 3);
  EXPECT_DOUBLE_EQ(p.orders[0].share, 0.6);
  // Equal counts: by the words.
  EXPECT_EQ(Words(p.orders[1]), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(Words(p.orders[2]), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(p.orders[1].count, 1);
  EXPECT_EQ(p.orders[2].count, 1);
  EXPECT_DOUBLE_EQ(p.top_order_share, 0.6);
  EXPECT_EQ(p.adjacent, 3);
  EXPECT_DOUBLE_EQ(p.adjacent_share, 0.6);

  // First to last: 2 ("a b c" twice, "c a b"), 3 ("a f b c"), 4 ("b f a f c").
  EXPECT_EQ(p.extent, (std::vector<int64_t>{0, 0, 3, 1, 1}));
  ASSERT_EQ(p.pair_gaps.size(), 2u);
  EXPECT_EQ(p.pair_gaps[0], (std::vector<int64_t>{3, 2}));
  EXPECT_EQ(p.pair_gaps[1], (std::vector<int64_t>{4, 1}));

  // Texts 1 and 2 hold 34 + 26 of the 100 running words. DP by hand: the
  // expected shares are the sizes 0.34, 0.26, 0.40; the observed shares of
  // the 5 occurrences 3/5, 2/5, 0 = 0.6, 0.4, 0;
  // DP = 0.5 × (|0.34 − 0.6| + |0.26 − 0.4| + |0.40 − 0|)
  //    = 0.5 × (0.26 + 0.14 + 0.40) = 0.4.
  EXPECT_EQ(p.texts, 2);
  EXPECT_EQ(p.corpus_texts, 3);
  EXPECT_DOUBLE_EQ(p.texts_share, 0.6);
  EXPECT_NEAR(p.dp, 0.4, 1e-12);
  EXPECT_EQ(p.per_text, (std::vector<int64_t>{3, 2, 0}));
  EXPECT_EQ(p.text_words, (std::vector<int64_t>{34, 26, 40}));
  // Per 10,000 words: text 2 2/26 = 769.2, text 1 3/34 = 882.4.
  ASSERT_EQ(p.top_texts.size(), 2u);
  EXPECT_EQ(p.top_texts[0].text, 0);
  EXPECT_EQ(p.top_texts[0].count, 3);
  EXPECT_EQ(p.top_texts[0].words, 34);
  EXPECT_NEAR(p.top_texts[0].per_10000, 30000.0 / 34, 1e-9);
  EXPECT_EQ(p.top_texts[1].text, 1);
  EXPECT_EQ(p.top_texts[1].count, 2);
  EXPECT_EQ(p.top_texts[0].name, std::filesystem::path(c.Files()[0]).filename().string());
  EXPECT_EQ(ProfileOfVariants(s->Holder(), kSpan, variants, 1).top_texts.size(), 1u);
}

// One row of the details tree is one variant: "a b c" with base word a
// stands in four groups ("c a b" gives base a the record "a c b").
TEST(VariantProfile, ARowOfTheDetailsTreeIsItsOwnVariant) {
  ConcordCorpus c(Corpus(), kSpan);
  auto s = c.Details("a");
  const TDetailsTree tree = s->DetailsTreeOf(false, "a", std::nullopt);
  int32_t row = -1;
  tree.ForEachInTreeOrder(TDetailsTree::kRoot, [&](int32_t r) {
    if (r != TDetailsTree::kRoot && s->Details().Item(tree.Entry(r)).data.cluster == "a b c")
      row = r;
  });
  ASSERT_GE(row, 0);
  const TVariantProfile p = ProfileOfRows(*s, tree, {row});
  EXPECT_EQ(p.words, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(p.occurrences, 4);
  ASSERT_EQ(p.orders.size(), 2u);
  EXPECT_EQ(p.orders[0].count, 3);
  EXPECT_EQ(Words(p.orders[1]), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_DOUBLE_EQ(p.top_order_share, 0.75);
  EXPECT_EQ(p.texts, 2);
  // No row: nothing counted.
  EXPECT_EQ(ProfileOfRows(*s, tree, {}).occurrences, 0);
}

namespace {

// The sample indexed with its skeins built under the default settings.
class SampleProfile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    iso_ = new IsolatedSettings;
    std::vector<std::string> files;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(SKEIN_SOURCE_DIR) + "/samples/brown"))
      if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    files.resize(std::min<size_t>(files.size(), 20));
    TIndexMakerOptions o;
    o.output = iso_->dir() / "s.tokens";
    o.inputs = files;
    TIndexMaker(o).Run();
    TSkeinSession(o.output).BuildPairs(PairSettings({}));
    TSkeinSession(o.output).BuildSkeins();
    tokens_ = new std::string(o.output);
  }
  static void TearDownTestSuite() {
    delete tokens_;
    delete iso_;
  }
  static IsolatedSettings* iso_;
  static std::string* tokens_;
};
IsolatedSettings* SampleProfile::iso_ = nullptr;
std::string* SampleProfile::tokens_ = nullptr;

}  // namespace

// For the main words of the table, the variant of three or more words with
// the most occurrences: every placement holds exactly the variant's words
// in one text, within the span of the record's start; the figures equal a
// recount from the placements.
TEST_F(SampleProfile, FiguresEqualARecountFromThePlaces) {
  for (const char* main : {"the", "of", "and", "to"}) {
    SCOPED_TRACE(main);
    TSkeinSession s(*tokens_);
    ASSERT_TRUE(s.BuildMainWords(TMVSkeinSort::sk_alphabetical));
    const int32_t i = s.FindMainWord(main);
    ASSERT_GE(i, 0);
    ASSERT_TRUE(s.BuildDetails({i}, false));
    TStrAndClusterDetailsHolder* top = nullptr;
    for (int32_t k = 0; k < s.Details().Count(); ++k) {
      TStrAndClusterDetailsHolder& v = s.Details().Item(k);
      if (v.data.data_list->Clusters().size() >= 3 &&
          (!top || v.data.Occurrences() > top->data.Occurrences()))
        top = &v;
    }
    ASSERT_NE(top, nullptr);
    const std::vector<TStrAndClusterDetailsHolder*> variants =
        VariantsOfWords(s, top->data.data_list->Clusters());
    const int32_t span = s.BuildRelations().span();
    bool stopped = true;
    const std::vector<TOccurrencePlaces> places =
        PlaceOccurrences(s.Holder(), span, variants, stopped);
    ASSERT_FALSE(stopped);
    const TVariantProfile p = ProfileOfVariants(s.Holder(), span, variants);
    SCOPED_TRACE(top->data.cluster);

    TIndexHandler& ih = *s.Holder().IndexHandler;
    std::vector<std::string> want = top->data.data_list->Clusters();
    std::sort(want.begin(), want.end());
    std::map<std::vector<std::string>, int64_t> orders;
    std::map<int32_t, int64_t> extent, per_text;
    std::set<std::vector<int32_t>> seen;
    int64_t placed = 0, adjacent = 0;
    for (const TOccurrencePlaces& o : places) {
      ++per_text[o.text];
      if (o.words.empty()) continue;
      ++placed;
      std::vector<std::string> texts, sorted;
      std::vector<int32_t> at;
      for (const TPlacedWord& w : o.words) {
        TTokensFileRec t;
        ih.TokenStream()->ReadTokenRecWithoutMarkers(w.place, t);
        EXPECT_EQ(t.WordNumber(), w.word);
        EXPECT_EQ(t.file_number, o.text);
        EXPECT_LE(std::abs(w.place - o.start), span);
        texts.push_back(*ih.WordFromWordType(w.word));
        at.push_back(w.place);
      }
      EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
      EXPECT_TRUE(seen.insert(at).second) << "an occurrence counted twice";
      sorted = texts;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, want);
      ++orders[texts];
      ++extent[at.back() - at.front()];
      if (at.back() - at.front() == static_cast<int32_t>(at.size()) - 1) ++adjacent;
    }
    EXPECT_EQ(p.occurrences, static_cast<int64_t>(places.size()));
    EXPECT_EQ(p.placed, placed);
    // Nearly every record is found again in the text.
    EXPECT_GE(placed * 100, p.occurrences * 95);
    int64_t orders_total = 0, most = 0;
    for (const TProfileOrder& o : p.orders) {
      EXPECT_EQ(o.count, orders[o.words]);
      orders_total += o.count;
      most = std::max(most, o.count);
    }
    EXPECT_EQ(orders_total, placed);
    EXPECT_EQ(p.orders.size(), orders.size());
    EXPECT_DOUBLE_EQ(p.top_order_share, static_cast<double>(most) / placed);
    EXPECT_EQ(p.adjacent, adjacent);
    for (size_t d = 0; d < p.extent.size(); ++d)
      EXPECT_EQ(p.extent[d],
                extent.count(static_cast<int32_t>(d)) ? extent[static_cast<int32_t>(d)] : 0);

    // DP from the counts per text and the sizes in the statistics list.
    const TMVStatsList& stats = *ih.Stats();
    double corpus = 0, dp = 0, held = 0;
    for (const TMVTextStats& t : stats.texts) corpus += t.running_words;
    for (size_t t = 0; t < stats.texts.size(); ++t) {
      const double observed =
          per_text.count(static_cast<int32_t>(t + 1))
              ? static_cast<double>(per_text[static_cast<int32_t>(t + 1)]) / p.occurrences
              : 0.0;
      dp += std::fabs(stats.texts[t].running_words / corpus - observed);
      if (observed > 0) held += stats.texts[t].running_words;
    }
    EXPECT_NEAR(p.dp, dp / 2, 1e-9);
    EXPECT_EQ(p.texts, static_cast<int32_t>(per_text.size()));
    EXPECT_NEAR(p.texts_share, held / corpus, 1e-12);
  }
}

// The command prints the core's figures: the TSV lines and the JSON object
// (read by Python's json module) against ProfileOfVariants; words in any
// order and letter case name the same variant; a set that is no variant is
// an error.
TEST_F(SampleProfile, CommandPrintsTheFiguresOfTheCore) {
  TSkeinSession s(*tokens_);
  ASSERT_TRUE(s.BuildMainWords(TMVSkeinSort::sk_alphabetical));
  ASSERT_TRUE(s.BuildDetails({s.FindMainWord("time")}, false));
  const auto variants = VariantsOfWords(s, {"time", "of", "the"});
  ASSERT_FALSE(variants.empty());
  const TVariantProfile p = ProfileOfVariants(s.Holder(), s.BuildRelations().span(), variants);
  ASSERT_GE(p.orders.size(), 2u);

  const TempDir& dir = iso_->dir();
  const CliRunApart tsv = SkeinApart(dir, "profile '" + *tokens_ + "' time THE of --tsv");
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  std::vector<std::string> lines;
  for (size_t a = 0, b; (b = tsv.out.find('\n', a)) != std::string::npos; a = b + 1)
    lines.push_back(tsv.out.substr(a, b - a));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "figure\titem\tcount\tshare\twords");
  EXPECT_EQ(lines[1], "variant\ttime the of\t" + std::to_string(p.occurrences) + "\t\t");
  size_t order = 0;
  for (const std::string& l : lines)
    if (l.rfind("order\t", 0) == 0) {
      ASSERT_LT(order, p.orders.size());
      const TProfileOrder& o = p.orders[order++];
      char share[32];
      std::snprintf(share, sizeof share, "%.4f", o.share);
      EXPECT_EQ(l, "order\t" + o.words[0] + " " + o.words[1] + " " + o.words[2] + "\t" +
                       std::to_string(o.count) + "\t" + share + "\t");
    }
  EXPECT_EQ(order, p.orders.size());

  const CliRun json =
      Skein(dir, "profile '" + *tokens_ +
                     "' of time the --json | python3 -c 'import json,sys; d=json.load(sys.stdin); "
                     "print(d[\"occurrences\"], len(d[\"orders\"]), sum(d[\"extent\"]), "
                     "round(d[\"dp\"], 4), d[\"texts\"])'");
  ASSERT_EQ(json.status, 0) << json.out;
  char want[128];
  std::snprintf(want, sizeof want, "%lld %zu %lld %.4g %d\n", static_cast<long long>(p.occurrences),
                p.orders.size(), static_cast<long long>(p.placed), std::round(p.dp * 1e4) / 1e4,
                p.texts);
  EXPECT_EQ(json.out, want);

  const CliRunApart none = SkeinApart(dir, "profile '" + *tokens_ + "' of the in");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no skein of \"of\" is made of exactly the words \"of the in\""),
            std::string::npos)
      << none.err;
  EXPECT_EQ(none.out, "");
}
