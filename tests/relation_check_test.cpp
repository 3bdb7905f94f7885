#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/statistics.h"
#include "skein/cluster_details.h"
#include "skein_records_fixture.h"

namespace skein {
namespace {

using test::SkeinFiles;

// Main word Sun in three records: Fm = 3. Joint frequencies: Moon 3, Star 2,
// Cat 1. Corpus frequencies: Moon 3, Star 2, Cat 10, 16 running words.
// Dice with Sun: Moon 1.0, Star 0.8, Cat 0.15.
// Variants: 0 "Sun Cat Moon", 1 "Sun Moon Star".
class RelationCheck : public ::testing::Test {
 protected:
  RelationCheck()
      : f_("Sun Moon Star Moon Star Moon Cat Cat Cat Cat Cat Cat Cat Cat Cat Cat",
           {{"Sun", 0, {"Moon", "Star"}},
            {"Sun", 0, {"Moon", "Star"}},
            {"Sun", 0, {"Cat", "Moon"}}}) {
    std::vector<int32_t> items{f_.Main("Sun")};
    if (!f_.holder().BuildDetailedClusterlist(items, false)) throw std::runtime_error("no list");
    f_.holder().IndexHandler->TotalTokensInIndex = 16;
    f_.holder().checks.Clear();
  }

  TSkeinMutualChecks& checks() { return f_.holder().checks; }
  void DiceAtLeast(float minimum) {
    checks().set_enabled(0, true);
    checks().set_minimum(0, minimum);
  }

  struct Outcome {
    bool hidden;
    std::string links;
    bool operator==(const Outcome&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << (o.hidden ? "hidden " : "shown ") << '"' << o.links << '"';
  }
  Outcome Check(TStrAndClusterDetailsHolder& h) {
    Outcome o{false, "old"};
    f_.holder().CheckOneRelation(h, o.links, o.hidden);
    return o;
  }
  Outcome Check(int32_t variant) { return Check(f_.holder().DetailedClusterList->Item(variant)); }

  SkeinFiles f_;
};

TEST_F(RelationCheck, VariantsAreSetUpAsDescribed) {
  const auto& list = *f_.holder().DetailedClusterList;
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0).data.cluster, "Sun Cat Moon");
  EXPECT_EQ(list.Item(1).data.cluster, "Sun Moon Star");
  EXPECT_EQ(list.fBasedOnRec.WordnumAndFreq.freq, 3);
}

TEST_F(RelationCheck, ThresholdOutcomes) {
  struct Case {
    const char* name;
    float minimum;
    bool hide_failing, test_all_words;
    Outcome cat_moon, moon_star;
  } cases[] = {
      {"stops at the first passing word",
       0.7f,
       true,
       false,
       {false, "(sun: moon)"},
       {false, "(sun: moon)"}},
      {"lists every passing word",
       0.7f,
       true,
       true,
       {false, "(sun: moon)"},
       {false, "(sun: moon star)"}},
      {"the last word tested decides", 0.9f, true, true, {false, "(sun: moon)"}, {true, ""}},
      {"failing words hide nothing without the hide flag",
       0.9f,
       false,
       true,
       {false, "(sun: moon)"},
       {false, "(sun: moon)"}},
      {"no word passes, hide flag set", 1.5f, true, true, {true, ""}, {true, ""}},
      {"no word passes, hide flag clear", 1.5f, false, false, {false, ""}, {false, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checks().Clear();
    DiceAtLeast(c.minimum);
    checks().set_hide_failing(c.hide_failing);
    checks().set_test_all_words(c.test_all_words);
    EXPECT_EQ(Check(0), c.cat_moon);
    EXPECT_EQ(Check(1), c.moon_star);
  }
}

TEST_F(RelationCheck, NoStatisticEnabledShowsWithEmptySummary) {
  checks().set_hide_failing(true);
  checks().set_test_all_words(true);
  EXPECT_EQ(Check(0), (Outcome{false, ""}));
  EXPECT_EQ(Check(1), (Outcome{false, ""}));
}

TEST_F(RelationCheck, RequiredLookupWordMissingHidesAndLeavesLinks) {
  DiceAtLeast(0.7f);
  checks().set_test_all_words(true);
  checks().set_lookup_required(true);
  f_.holder().SetLookupSearchRec("star");
  EXPECT_EQ(Check(0), (Outcome{true, "old"}));
  EXPECT_EQ(Check(1), (Outcome{false, "(sun: moon star)"}));
}

TEST_F(RelationCheck, VariantWithoutOccurrencesIsHiddenAndLinksUnchanged) {
  TStrAndClusterDetailsRec r;
  r.cluster = "Moon Star";
  TStrAndClusterDetailsHolder no_list(r);
  r.data_list = std::make_shared<TClusterDetailsAtList>(&f_.holder());
  TStrAndClusterDetailsHolder empty_list(r);
  EXPECT_EQ(Check(no_list), (Outcome{true, "old"}));
  EXPECT_EQ(Check(empty_list), (Outcome{true, "old"}));
}

TEST_F(RelationCheck, EachStatisticGetsItsArgumentsInOrder) {
  // Star in "Sun Moon Star": Fm 3, Fw 2, J 2, N 16. With every word tested
  // and failures hiding, the last word (Star) decides.
  const int32_t Fm = 3, Fw = 2, J = 2, N = 16;
  const std::function<double()> stat[6] = {
      [&] { return Dice_Coefficient(J, Fm, Fw); },
      [&] { return SpecificMutualInformation(Fm, Fw, J, N); },
      [&] { return MI3(Fm, Fw, J, N); },
      [&] { return Z_Score(Fm, Fw, J, N, 5); },
      [&] { return Log_Likelihood_Lancaster(Fm, Fw, J, N); },
      [&] { return T_Score(Fm, Fw, J, N); },
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const float v = static_cast<float>(stat[i]());
    for (bool above : {false, true}) {
      checks().Clear();
      checks().set_hide_failing(true);
      checks().set_test_all_words(true);
      checks().set_enabled(i, true);
      checks().set_minimum(i, above ? std::nextafter(v, INFINITY) : v);
      Outcome o = Check(1);
      EXPECT_EQ(o.hidden, above);
      EXPECT_EQ(o.links.find("star") != std::string::npos, !above);
    }
  }
}

}  // namespace
}  // namespace skein
