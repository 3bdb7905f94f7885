// The seams between the steps, through the session API: every step after
// the pairs uses the relation settings the pairs were built with; a stopped
// pair step, or base pairs of another index, are refused by every later
// step with the step to run; the build record round-trips.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "holder_fixture.h"
#include "index/index_identity.h"
#include "runtime/yield.h"
#include "skein/session.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

// About 1,500 running words over 60 types in four texts, with sentence
// marks, so that span and stop-at change the pairs and the skeins.
std::string CorpusText(unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  for (int text = 0; text < 4; ++text) {
    if (text) s += " / ";
    for (int i = 0; i < 375; ++i) {
      int w = static_cast<int>(rng() % 60);
      w = w < 30 ? w % 8 : w;
      s += "w" + std::to_string(w);
      if (rng() % 8 == 0) s += ".";
      s += " ";
    }
  }
  return s;
}

// The skein files, which hold no time of building.
struct SkeinFiles {
  std::string pairs, index_sk;
  bool operator==(const SkeinFiles&) const = default;
};

class Seams : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = iso_.dir() / "c";
    WriteTinyIndex(base_, Tokens(CorpusText(7)));
  }
  void TearDown() override {
    test::SetYieldHook(nullptr);
    SetYieldIntervalMs(50);
    CurrentStop().Set(0);
  }
  std::string Tokens_() const { return base_ + ".tokens"; }
  SkeinFiles Files() const {
    return {ReadFile(base_ + ".base_pairs"), ReadFile(base_ + ".base_index_sk")};
  }
  void BuildPairs(const TPairOverrides& o = {}) {
    TSkeinSession(Tokens_()).BuildPairs(PairSettings(o));
  }
  void BuildSkeins() { TSkeinSession(Tokens_()).BuildSkeins(); }

  IsolatedSettings iso_;
  std::string base_;
};

struct SettingsCase {
  const char* name;
  int span;
  uint8_t stop_at;
  bool both;
  int min_freq;
};

const SettingsCase kSettings[] = {
    {"span 4, no stop", 4, 0, true, 1},
    {"span 2, sentence, right only", 2, 2, false, 1},
    {"span 7, sentence, min. frequency 2", 7, 2, true, 2},
};

}  // namespace

// Pairs built with one-run values, then the skeins: the files are those of a
// build whose settings store held those values, and stay so when the store
// changes after the build (which the session reports).
TEST_F(Seams, LaterStepsUseTheSettingsOfThePairs) {
  for (const SettingsCase& c : kSettings) {
    SCOPED_TRACE(c.name);
    SetRelations(c.span, c.stop_at, c.both, c.min_freq);
    BuildPairs();
    BuildSkeins();
    const SkeinFiles reference = Files();

    SetRelations(5, 0, true, 1);  // what the store holds during the build
    TPairOverrides o;
    o.span = c.span;
    o.stop_at = c.stop_at;
    o.left_and_right = c.both;
    o.min_freq = c.min_freq;
    BuildPairs(o);
    BuildSkeins();
    EXPECT_TRUE(Files() == reference);

    SetRelations(c.span + 1, 6, !c.both, 1);  // changed after the build
    TSkeinSession later(Tokens_());
    ASSERT_TRUE(later.DifferingStoreRelations().has_value());
    EXPECT_EQ(later.BuildRelations().span(), c.span);
    EXPECT_EQ(later.Holder().IndexHandler->IndexSettings.relations().span(), c.span);
    later.RefreshSettings(233);  // a settings refresh keeps the recorded ones
    EXPECT_EQ(later.Holder().IndexHandler->IndexSettings.relations().span(), c.span);
    later.BuildSkeins();
    EXPECT_TRUE(Files() == reference);
  }
}

// A pair step stopped anywhere leaves base pairs that every later step
// refuses, naming the pair step; a full build afterwards is accepted.
TEST_F(Seams, StoppedPairStepIsRefusedByEveryLaterStep) {
  SetRelations(4, 0, true);
  SetYieldIntervalMs(0);
  int64_t calls = 0;
  int64_t stop_at = 0;
  test::SetYieldHook([&] {
    if (++calls == stop_at) CurrentStop().Set(2);
  });
  BuildPairs();
  const int64_t n = calls;
  ASSERT_GT(n, 10);
  // The calls of a pass on two threads vary a little from run to run: the
  // last point stays well inside the pass.
  for (int64_t k : {int64_t{1}, n / 4, n / 2, 3 * n / 4}) {
    SCOPED_TRACE("stopped at yield call " + std::to_string(k) + " of " + std::to_string(n));
    calls = 0;
    stop_at = k;
    CurrentStop().Set(0);
    BuildPairs();
    CurrentStop().Set(0);
    stop_at = 0;
    TSkeinSession s(Tokens_());
    if (s.State().pair_entries == 0) {
      EXPECT_EQ(s.State().pairs, TPairsState::none);
    } else {
      EXPECT_EQ(s.State().pairs, TPairsState::stopped);
    }
    const std::vector<std::function<void()>> later = {
        [&] { s.BuildSkeins(); },
        [&] { s.BuildMainWords(TMVSkeinSort::sk_frequency); },
        [&] { s.BuildDetails({0}, true); },
    };
    for (const auto& step : later) {
      try {
        step();
        ADD_FAILURE() << "a later step used the stopped pairs";
      } catch (const ENeedsStep& e) {
        EXPECT_EQ(e.Step(), TSkeinStep::pairs);
      }
    }
  }
  BuildPairs();
  BuildSkeins();
  TSkeinSession s(Tokens_());
  EXPECT_EQ(s.State().pairs, TPairsState::complete);
  EXPECT_TRUE(s.State().skeins);
  EXPECT_TRUE(s.BuildMainWords(TMVSkeinSort::sk_frequency));
}

// The index made again from other texts under the same name: the base
// pairs beside it are refused; copying the index elsewhere keeps them.
TEST_F(Seams, BasePairsOfAnotherIndexAreRefused) {
  SetRelations(4, 0, true);
  BuildPairs();
  BuildSkeins();
  const uint64_t id = IndexIdentity(Tokens_());
  {
    TSkeinSession s(Tokens_());
    EXPECT_EQ(s.State().pairs, TPairsState::complete);
  }
  WriteTinyIndex(base_, Tokens(CorpusText(8)));
  EXPECT_NE(IndexIdentity(Tokens_()), id);
  TSkeinSession s(Tokens_());
  EXPECT_EQ(s.State().pairs, TPairsState::other_index);
  try {
    s.BuildMainWords(TMVSkeinSort::sk_frequency);
    ADD_FAILURE() << "base pairs of another index were used";
  } catch (const ENeedsStep& e) {
    EXPECT_EQ(e.Step(), TSkeinStep::pairs);
  }
}

// What an index still needs is known without loading it: the state read
// from the files alone is the one a session finds, through every stage
// (no base pairs, pairs, skeins, a stopped pair step, the index made again),
// and the step each request leads to follows from it.
TEST_F(Seams, StateIsKnownWithoutLoadingTheIndex) {
  SetRelations(4, 0, true);
  EXPECT_FALSE(ReadIndexState(iso_.dir() / "nowhere.tokens"));
  using S = std::optional<TSkeinStep>;
  auto expect = [&](const char* stage, TPairsState pairs, bool skeins, S for_skeins,
                    S for_main_words) {
    SCOPED_TRACE(stage);
    const std::optional<TIndexState> read = ReadIndexState(ChangeFileExt(Tokens_(), ".base_pairs"));
    ASSERT_TRUE(read);
    TSkeinSession s(Tokens_());
    EXPECT_EQ(read->pairs, pairs);
    EXPECT_EQ(read->pairs, s.State().pairs);
    EXPECT_EQ(read->pair_entries, s.State().pair_entries);
    EXPECT_EQ(read->skeins, skeins);
    EXPECT_EQ(read->skeins, s.State().skeins);
    EXPECT_EQ(StepToRun(*read, TSkeinStep::pairs), S(TSkeinStep::pairs));
    EXPECT_EQ(StepToRun(*read, TSkeinStep::skeins), for_skeins);
    EXPECT_EQ(StepToRun(*read, TSkeinStep::main_words), for_main_words);
    EXPECT_EQ(s.StepToRun(TSkeinStep::skeins), for_skeins);
    EXPECT_EQ(s.StepToRun(TSkeinStep::main_words), for_main_words);
  };
  expect("index only", TPairsState::none, false, TSkeinStep::pairs, TSkeinStep::pairs);
  BuildPairs();
  expect("pairs", TPairsState::complete, false, TSkeinStep::skeins, std::nullopt);
  BuildSkeins();
  expect("skeins", TPairsState::complete, true, TSkeinStep::skeins, TSkeinStep::main_words);

  // Stopped half way through the pass.
  SetYieldIntervalMs(0);
  int64_t calls = 0;
  int64_t stop_at = 0;
  test::SetYieldHook([&] {
    if (++calls == stop_at) CurrentStop().Set(2);
  });
  BuildPairs();
  ASSERT_GT(calls, 10);
  stop_at = calls / 2;
  calls = 0;
  BuildPairs();
  test::SetYieldHook(nullptr);
  CurrentStop().Set(0);
  expect("pairs stopped", TPairsState::stopped, false, TSkeinStep::pairs, TSkeinStep::pairs);

  BuildPairs();
  BuildSkeins();
  WriteTinyIndex(base_, Tokens(CorpusText(8)));
  expect("index made again", TPairsState::other_index, true, TSkeinStep::pairs, TSkeinStep::pairs);
}

TEST(BuildRecord, LineRoundTripsAndRejectsOtherLines) {
  TPairBuildRecord r;
  r.complete = true;
  r.index_id = 0x0123456789abcdefULL;
  r.relations.set_span(4);
  r.relations.set_stop_at(2);
  r.relations.set_max_percent(1.5f);
  const std::string line = BuildRecordLine(r);
  const auto back = ParseBuildRecordLine(line);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->complete);
  EXPECT_EQ(back->index_id, r.index_id);
  EXPECT_EQ(back->relations.bytes, r.relations.bytes);
  for (const std::string& bad :
       {std::string("span 4"), line.substr(0, line.size() - 1),
        std::string("#skein-build 1 state=maybe index=0123456789abcdef relations=00")})
    EXPECT_FALSE(ParseBuildRecordLine(bad).has_value()) << bad;
  const auto [was, now] = PairSettingsDifference(r.relations, [&] {
    TMutual_info_settings32 n = r.relations;
    n.set_span(5);
    return n;
  }());
  EXPECT_EQ(was, "span 4");
  EXPECT_EQ(now, "span 5");
}

TEST(IndexFiles, OutputNamesOfAnIndexSetAreRefused) {
  for (const char* name : {"a.tokens", "dir/a.TYPES", "a.stats", "a.markup", "x.base_pairs",
                           "x.base_index", "x.base_index_sk"}) {
    EXPECT_TRUE(IsIndexSetFile(name)) << name;
    EXPECT_THROW(CheckOutputFile(name, {}), EMorvane) << name;
  }
  for (const char* name : {"list.txt", "a.tokens.txt", "tokens"}) {
    EXPECT_FALSE(IsIndexSetFile(name)) << name;
    EXPECT_NO_THROW(CheckOutputFile(name, {}));
  }
  EXPECT_EQ(IndexTokensName("d/c.base_index_sk"), "d/c.tokens");
  EXPECT_EQ(IndexTokensName("d/c"), "d/c.tokens");
}
