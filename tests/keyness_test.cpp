// Keyness of skeins: the statistics against values worked out by hand, the
// counts against a plain recount of hand-made skein records, and a part of
// an index against the rest equal to two indexes of the same texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "index/index_maker.h"
#include "output/keyness_export.h"
#include "skein/keyness.h"
#include "skein/session.h"
#include "skein/skein_counts.h"
#include "skein_records_fixture.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

// G², Log Ratio with its interval and %DIFF, worked out by hand.
//
// 1. a = 20, b = 10, c = d = 1,000 (a skein twice as frequent in the study
//    corpus). E1 = E2 = 1000 · 30 / 2000 = 15.
//    G² = 2 (20 ln(20/15) + 10 ln(10/15)) = 2 (20 · 0.2876821 − 10 · 0.4054651)
//       = 2 · 1.6989903 = 3.3979807.
//    Log Ratio = log2((20/1000) / (10/1000)) = log2 2 = 1.
//    Interval: 1.959964 · √(1/20 + 1/10) / ln 2 = 1.959964 · 0.3872983 / 0.6931472
//       = 1.0951370, so 1 ± 1.0951370: −0.0951370 to 2.0951370.
//    %DIFF = (0.02 − 0.01) · 100 / 0.01 = 100.
// 2. a = 0, b = 5, c = 1,000, d = 2,000 (absent from the study corpus).
//    E2 = 2000 · 5 / 3000 = 3.3333333; G² = 2 · 5 ln(5 / 3.3333333) = 10 ln 1.5
//       = 4.0546511.
//    Log Ratio with 0.5 for the 0: log2((0.5/1000) / (5/2000)) = log2 0.2 = −2.3219281.
//    Interval: 1.959964 · √(1/0.5 + 1/5) / ln 2 = 1.959964 · 1.4832397 / 0.6931472
//       = 4.1940535.
//    %DIFF = (0 − 0.0025) · 100 / 0.0025 = −100.
// 3. a = 3, b = 0, c = d = 1,000 (absent from the reference).
//    E1 = 1.5; G² = 2 · 3 ln 2 = 4.1588831. Log Ratio = log2(3 / 0.5) = log2 6
//    = 2.5849625. %DIFF: infinite (no division by the 0).
// 4. a = 4, b = 8, c = 1,000, d = 2,000 (equal relative frequencies): G² = 0,
//    Log Ratio = 0, %DIFF = 0.
// 5. Rayson's keyness example sizes: a = 100 in c = 1,000,000 against b = 50
//    in d = 2,000,000. E1 = 10⁶ · 150 / 3·10⁶ = 50, E2 = 100.
//    G² = 2 (100 ln 2 + 50 ln 0.5) = 2 · 50 ln 2 = 69.3147181.
//    Log Ratio = log2((100/10⁶) / (50/2·10⁶)) = log2 4 = 2. %DIFF = 300.
TEST(Keyness, StatisticsAgainstWorkedExamples) {
  struct Case {
    double a, b, c, d;
    double g2, lr, half, diff;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {20, 10, 1000, 1000, 3.3979807, 1, 1.0951370, 100},
      {0, 5, 1000, 2000, 4.0546511, -2.3219281, 4.1940535, -100},
      {3, 0, 1000, 1000, 4.1588831, 2.5849625, 1.959964 * std::sqrt(1 / 3.0 + 2) / std::log(2.0),
       inf},
      {4, 8, 1000, 2000, 0, 0, 1.959964 * std::sqrt(0.375) / std::log(2.0), 0},
      {100, 50, 1e6, 2e6, 69.3147181, 2, 1.959964 * std::sqrt(0.03) / std::log(2.0), 300},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "a=" << k.a << " b=" << k.b);
    EXPECT_NEAR(KeynessG2(k.a, k.b, k.c, k.d), k.g2, 1e-6);
    const TLogRatio lr = KeynessLogRatio(k.a, k.b, k.c, k.d);
    EXPECT_NEAR(lr.value, k.lr, 1e-6);
    EXPECT_NEAR(lr.high - lr.value, k.half, 1e-5);
    EXPECT_NEAR(lr.value - lr.low, k.half, 1e-5);
    const double diff = KeynessPercentDiff(k.a, k.b, k.c, k.d);
    if (std::isinf(k.diff))
      EXPECT_TRUE(std::isinf(diff) && diff > 0);
    else
      EXPECT_NEAR(diff, k.diff, 1e-9);
  }
}

// The critical values of χ² with 1 degree of freedom as the tables print
// them: 3.841 (p 0.05), 6.635 (0.01), 10.828 (0.001), 15.137 (0.0001); with
// a Bonferroni correction for 10 tests, p 0.005 needs 7.879.
TEST(Keyness, CriticalValuesOfChiSquare) {
  EXPECT_NEAR(ChiSquare1Critical(0.05), 3.841, 5e-4);
  EXPECT_NEAR(ChiSquare1Critical(0.01), 6.635, 5e-4);
  EXPECT_NEAR(ChiSquare1Critical(0.001), 10.828, 5e-4);
  EXPECT_NEAR(ChiSquare1Critical(0.0001), 15.137, 5e-4);
  EXPECT_NEAR(ChiSquare1Critical(0.005), 7.879, 5e-4);
}

namespace {

// A plain recount of hand-made records: per set of words, the records.
std::map<std::set<std::string>, int64_t> Recount(const std::vector<SkeinRecordSpec>& recs) {
  std::map<std::set<std::string>, int64_t> n;
  for (const auto& r : recs) {
    std::set<std::string> words(r.paired.begin(), r.paired.end());
    words.insert(r.base);
    ++n[words];
  }
  return n;
}

std::set<std::string> WordsOf(const std::string& text) {
  std::set<std::string> out;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t blank = std::min(text.find(' ', at), text.size());
    out.insert(text.substr(at, blank - at));
    at = blank + 1;
  }
  return out;
}

// 40 running words.
const char* kStudyCorpus =
    "aa bb cc dd ee ff gg hh ii jj aa bb cc dd ee ff gg hh ii jj "
    "aa bb cc dd ee ff gg hh ii jj aa bb cc dd ee ff gg hh ii jj";
// 80 running words.
const char* kReferenceCorpus =
    "aa bb cc dd ee ff gg hh ii jj aa bb cc dd ee ff gg hh ii jj "
    "aa bb cc dd ee ff gg hh ii jj aa bb cc dd ee ff gg hh ii jj "
    "aa bb cc dd ee ff gg hh ii jj aa bb cc dd ee ff gg hh ii jj "
    "aa bb cc dd ee ff gg hh ii jj aa bb cc dd ee ff gg hh ii jj";

}  // namespace

// Two corpora of hand-made skein records: a skein in both (its words in
// either order), in one only, at equal relative frequencies, and a rare
// one; every figure against a recount of the records.
TEST(Keyness, FiguresAgainstARecount) {
  const std::vector<SkeinRecordSpec> study_recs = {
      // in both, typical of the study corpus: 6 of 40 against 2 of 80
      {"aa", 0, {"bb"}},
      {"aa", 10, {"bb"}},
      {"bb", 11, {"aa"}},  // the same skein, another base word
      {"aa", 20, {"bb"}},
      {"aa", 30, {"bb"}},
      {"bb", 31, {"aa"}},
      // the study corpus only
      {"cc", 2, {"dd", "ee"}},
      {"cc", 12, {"ee", "dd"}},
      // equal relative frequency: 2 of 40, 4 of 80
      {"ff", 5, {"gg"}},
      {"gg", 16, {"ff"}},
      // rare: once
      {"hh", 7, {"ii", "jj"}},
  };
  const std::vector<SkeinRecordSpec> ref_recs = {
      {"aa", 0, {"bb"}},  {"bb", 41, {"aa"}}, {"ee", 4, {"ii"}},  {"ee", 14, {"ii"}},
      {"ii", 28, {"ee"}}, {"ff", 5, {"gg"}},  {"ff", 25, {"gg"}}, {"gg", 46, {"ff"}},
      {"gg", 66, {"ff"}}, {"ee", 54, {"ii"}},
  };
  SkeinFiles study(kStudyCorpus, study_recs);
  SkeinFiles ref(kReferenceCorpus, ref_recs);
  const TSkeinCounts a = CountSkeins(study.holder(), {});
  const TSkeinCounts b = CountSkeins(ref.holder(), {});
  EXPECT_EQ(a.records[0], static_cast<int64_t>(study_recs.size()));
  EXPECT_EQ(b.records[0], static_cast<int64_t>(ref_recs.size()));

  const TKeynessTable t = KeynessOf(a, b, 0, {"study", 40, 1}, {"reference", 80, 1}, {});
  const auto na = Recount(study_recs), nb = Recount(ref_recs);
  std::set<std::set<std::string>> all;
  for (const auto& [w, n] : na) all.insert(w);
  for (const auto& [w, n] : nb) all.insert(w);
  ASSERT_EQ(t.rows.size(), all.size());
  EXPECT_EQ(t.tested, static_cast<int64_t>(all.size()));
  for (const TKeynessRow& r : t.rows) {
    SCOPED_TRACE(r.text);
    const std::set<std::string> words = WordsOf(r.text);
    const int64_t fa = na.count(words) ? na.at(words) : 0;
    const int64_t fb = nb.count(words) ? nb.at(words) : 0;
    EXPECT_EQ(r.study, fa);
    EXPECT_EQ(r.reference, fb);
    EXPECT_DOUBLE_EQ(r.study_pm, fa * 1e6 / 40);
    EXPECT_DOUBLE_EQ(r.reference_pm, fb * 1e6 / 80);
    EXPECT_DOUBLE_EQ(r.g2, fa * 80 == fb * 40 ? 0 : KeynessG2(fa, fb, 40, 80));
    EXPECT_EQ(r.sign, fa * 80 > fb * 40 ? 1 : fa * 80 < fb * 40 ? -1 : 0);
    EXPECT_TRUE(std::isfinite(r.log_ratio.value));
  }
  // The order: positive G² first (largest first), the equal one, then the
  // negative ones with the most negative last.
  std::vector<std::string> order;
  for (const TKeynessRow& r : t.rows) order.push_back(r.text);
  EXPECT_EQ(order, (std::vector<std::string>{"aa bb", "cc dd ee", "hh ii jj", "ff gg", "ee ii"}));
  EXPECT_EQ(t.rows[3].g2, 0);
  EXPECT_EQ(t.rows[3].log_ratio.value, 0);
  EXPECT_TRUE(std::isinf(t.rows[1].percent_diff));

  // One side only, a minimum frequency, another order, a limit.
  TKeynessOptions o;
  o.side = TKeynessSide::negative;
  EXPECT_EQ(KeynessOf(a, b, 0, {"s", 40, 1}, {"r", 80, 1}, o).rows.size(), 1u);
  o = {};
  o.min_freq = 2;  // the rare skein (once) is not tested: 4 skeins, so m = 4
  const TKeynessTable four = KeynessOf(a, b, 0, {"s", 40, 1}, {"r", 80, 1}, o);
  EXPECT_EQ(four.tested, 4);
  EXPECT_NEAR(four.critical[0], ChiSquare1Critical(0.05 / 4), 1e-9);
  o = {};
  o.sort = TKeynessSort::ratio;
  o.side = TKeynessSide::positive;
  o.limit = 2;
  const TKeynessTable top = KeynessOf(a, b, 0, {"s", 40, 1}, {"r", 80, 1}, o);
  ASSERT_EQ(top.rows.size(), 2u);
  // cc dd ee: log2((2/40) / (0.5/80)) = 3; aa bb: log2((6/40) / (2/80)) = log2 6;
  // hh ii jj: log2((1/40) / (0.5/80)) = 2, cut off by the limit.
  EXPECT_EQ(top.rows[0].text, "cc dd ee");
  EXPECT_NEAR(top.rows[0].log_ratio.value, 3, 1e-12);
  EXPECT_EQ(top.rows[1].text, "aa bb");
  EXPECT_NEAR(top.rows[1].log_ratio.value, std::log2(6.0), 1e-12);
}

// A part of an index by its texts: each record counts in the part of the
// text its first token lies in.
TEST(Keyness, RecordsCountInTheTextTheyStartIn) {
  SkeinFiles f("aa bb cc dd / aa bb cc dd / aa bb cc dd",
               {{"aa", 0, {"bb"}}, {"aa", 4, {"bb"}}, {"bb", 9, {"aa"}}, {"cc", 6, {"dd"}}});
  const TSkeinCounts c = CountSkeins(f.holder(), {0, 1, 0, 1});  // text 2 is part 0
  ASSERT_EQ(c.skeins.size(), 2u);
  EXPECT_EQ(c.skeins[0].text, "aa bb");
  EXPECT_EQ(c.skeins[0].count, (std::array<int64_t, 2>{1, 2}));
  EXPECT_EQ(c.skeins[1].count, (std::array<int64_t, 2>{1, 0}));
  EXPECT_THROW(CountSkeins(f.holder(), {0, 1}), EMorvane);  // text 3 has no entry
}

// Words that differ only in letter case (an index that keeps case) make one
// skein, shown as its first record has it.
TEST(Keyness, LetterCaseMakesNoOtherSkein) {
  SkeinFiles f("Aa bb aa bb", {{"Aa", 0, {"bb"}}, {"bb", 1, {"aa"}}});
  const TSkeinCounts c = CountSkeins(f.holder(), {});
  ASSERT_EQ(c.skeins.size(), 1u);
  EXPECT_EQ(c.skeins[0].text, "Aa bb");
  EXPECT_EQ(c.skeins[0].Key(), "aa bb");
  EXPECT_EQ(c.skeins[0].count[0], 2);
}

namespace {

class KeynessOfParts : public ::testing::Test {
 protected:
  // Three texts of about 600 running words over 30 types, with sentences.
  // Each text starts and ends with a sentence of ten words of its own: the
  // skein step cuts a base word's positions into runs by distance alone, so
  // a run could otherwise reach from the end of one text into the next,
  // which a separate index of either text does not have.
  void SetUp() override {
    std::mt19937 rng(11);
    char text = 'a';
    for (const char* name : {"press-a.txt", "press-b.txt", "fiction-c.txt"}) {
      auto edge = [&](char where) {
        std::string e;
        for (char k = 'a'; k < 'k'; ++k) e += std::string("z") + where + text + k + " ";
        return e + ". ";
      };
      std::string s = edge('s');
      for (int i = 0; i < 600; ++i) {
        int w = static_cast<int>(rng() % 30);
        w = w < 15 ? w % 6 : w;
        s += std::string("w") + static_cast<char>('a' + w % 26) + static_cast<char>('a' + w / 26);
        s += rng() % 7 == 0 ? ". " : " ";
      }
      s += ". " + edge('e');
      ++text;
      WriteFile(iso_.dir() / name, s);
    }
  }
  std::string Make(const std::string& name, const std::vector<std::string>& texts) {
    TIndexMakerOptions o;
    o.output = iso_.dir() / (name + ".tokens");
    for (const auto& t : texts) o.inputs.push_back(iso_.dir() / t);
    TIndexMaker(o).Run();
    TPairOverrides p;
    p.span = 4;
    p.stop_at = 2;  // sentence
    p.min_freq = 1;
    p.max_percent = 100;
    p.min_texts = 1;
    TSkeinSession(o.output).BuildPairs(PairSettings(p));
    TSkeinSession(o.output).BuildSkeins();
    return o.output;
  }
  IsolatedSettings iso_;
};

}  // namespace

// The press texts of one index against its other text equal the index of
// the press texts against the index of the other text: the same skeins, the
// same figures.
TEST_F(KeynessOfParts, APartEqualsTwoIndexesOfTheSameTexts) {
  const std::string whole = Make("whole", {"press-a.txt", "press-b.txt", "fiction-c.txt"});
  const std::string press = Make("press", {"press-a.txt", "press-b.txt"});
  const std::string rest = Make("rest", {"fiction-c.txt"});
  TSkeinSession w(whole), p(press), r(rest);
  const std::vector<int32_t> chosen = TextsMatching(*w.Holder().IndexHandler->Stats(), "PRESS-*");
  ASSERT_EQ(chosen, (std::vector<int32_t>{1, 2}));  // the files in the order given
  const TKeynessTable parts = CompareTexts(w, chosen, {}, "press-*");
  const TKeynessTable two = CompareIndexes(p, r, {});
  ASSERT_FALSE(parts.rows.empty());
  EXPECT_EQ(parts.study.running_words, two.study.running_words);
  EXPECT_EQ(parts.reference.running_words, two.reference.running_words);
  EXPECT_EQ(parts.skeins, two.skeins);
  ASSERT_EQ(parts.rows.size(), two.rows.size());
  size_t both = 0, one = 0;
  for (size_t i = 0; i < parts.rows.size(); ++i) {
    const TKeynessRow &x = parts.rows[i], &y = two.rows[i];
    SCOPED_TRACE(x.text);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.study, y.study);
    EXPECT_EQ(x.reference, y.reference);
    EXPECT_EQ(x.g2, y.g2);
    EXPECT_EQ(x.stars, y.stars);
    EXPECT_EQ(x.log_ratio.value, y.log_ratio.value);
    (x.study > 0 && x.reference > 0 ? both : one) += 1;
  }
  EXPECT_GT(both, 0u);  // the case of a skein in both and in one only are there
  EXPECT_GT(one, 0u);
}

// Indexes whose skeins were built with other relation settings are refused
// with the fields that differ.
TEST_F(KeynessOfParts, OtherSettingsAreRefused) {
  const std::string press = Make("press", {"press-a.txt", "press-b.txt"});
  const std::string rest = iso_.dir() / "rest.tokens";
  {
    TIndexMakerOptions o;
    o.output = rest;
    o.inputs = {iso_.dir() / "fiction-c.txt"};
    TIndexMaker(o).Run();
    TPairOverrides p;
    p.span = 3;
    p.stop_at = 2;
    p.min_freq = 1;
    p.max_percent = 100;
    p.min_texts = 1;
    TSkeinSession(rest).BuildPairs(PairSettings(p));
    TSkeinSession(rest).BuildSkeins();
  }
  TSkeinSession p(press), r(rest);
  try {
    CompareIndexes(p, r, {});
    ADD_FAILURE() << "not refused";
  } catch (const EKeynessSettings& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("span 4"), std::string::npos) << m;
    EXPECT_NE(m.find("span 3"), std::string::npos) << m;
    EXPECT_EQ(m.find("stop at"), std::string::npos) << m;  // only what differs
  }
}

// The text form names both corpora, the settings, the statistics and the
// correction before the heading line.
TEST(Keyness, TextFormNamesWhatWasCompared) {
  SkeinFiles f("aa bb cc dd / aa bb cc dd", {{"aa", 0, {"bb"}}, {"aa", 4, {"bb"}}});
  const TSkeinCounts c = CountSkeins(f.holder(), {0, 0, 1});
  const TKeynessTable t =
      KeynessOf(c, c, 1, {"c.tokens (texts 1)", 4, 1}, {"c.tokens (the other texts)", 4, 1}, {});
  const std::string tsv = KeynessTsv(t);
  EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "# study: c.tokens (texts 1), 4 running words, 1 text");
  for (const char* s : {"# reference: c.tokens (the other texts), 4 running words, 1 text\n",
                        "Rayson & Garside", "Hardie", "Gabrielatos & Marchi", "counted as 0.5",
                        "# correction: Bonferroni correction for 1 skeins tested: * p < 0.05 "
                        "(G2 >= 3.84);",
                        "\nSkein\tFreq. study\tFreq. reference\tPM study\tPM reference\tKey\tG2\t"
                        "Sig.\tLog Ratio\tLR low\tLR high\t%DIFF\n",
                        "\naa bb\t1\t1\t250000.00\t250000.00\t=\t0.00\t\t0.000\t"})
    EXPECT_NE(tsv.find(s), std::string::npos) << s << "\nin\n" << tsv;
}
