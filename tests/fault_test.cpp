// Faults during the build: each long pass stopped at several points through
// the yield routine, then the state the files are left in and a clean
// rebuild. (Killing the command and a file-size limit are in cli_fault_test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>

#include "holder_fixture.h"
#include "runtime/tuning.h"
#include "runtime/yield.h"
#include "skein/base_pairs_store.h"
#include "skein/record_links.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

// About 1,500 running words over 60 types in four texts, sentences of 4 to
// 12 words: enough nodes, pairs and skein records for many stop points.
std::string CorpusText() {
  std::mt19937 rng(7);
  std::string s;
  for (int text = 0; text < 4; ++text) {
    if (text) s += " / ";
    for (int i = 0; i < 375; ++i) {
      int w = static_cast<int>(rng() % 60);
      w = w < 30 ? w % 8 : w;  // a few frequent words
      s += "w" + std::to_string(w);
      if (rng() % 8 == 0) s += ".";
      s += " ";
    }
  }
  return s;
}

// The part of the three files that a run must reproduce: everything but the
// notes of ".base_index", which carry the time of the build.
struct FilesState {
  std::string pairs, index, index_sk;
  bool operator==(const FilesState&) const = default;
};

class BuildFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = iso_.dir() / "c";
    WriteTinyIndex(base_, Tokens(CorpusText()));
    SetRelations(4, 0, true);
    SetYieldIntervalMs(0);
  }
  void TearDown() override {
    test::SetYieldHook(nullptr);
    SetYieldIntervalMs(50);
    CurrentStop().Set(0);
  }

  std::unique_ptr<T_WholeSkeinHolder> Holder() {
    auto h = MakeHolder(base_ + ".tokens");
    EXPECT_TRUE(h->IndexHandler->LoadedTheFiles());
    return h;
  }

  FilesState State() {
    auto h = Holder();
    h->OpenStore();
    int64_t notes = h->NotesPositionInBaseIndex();
    h->CloseStore();
    return {ReadFile(base_ + ".base_pairs"), ReadFile(base_ + ".base_index").substr(0, notes),
            ReadFile(base_ + ".base_index_sk")};
  }

  // Runs f with the stop level raised to 2 at the k-th call of the yield
  // routine (never when k is 0); answers the number of calls made.
  int64_t RunStoppingAt(int64_t k, const std::function<void()>& f) {
    int64_t calls = 0;
    CurrentStop().Set(0);
    test::SetYieldHook([&] {
      if (++calls == k) CurrentStop().Set(2);
    });
    f();
    test::SetYieldHook(nullptr);
    CurrentStop().Set(0);
    return calls;
  }

  void BuildPairs() { Holder()->StartBuildingIndexPairs(PairSettings({})); }
  void BuildSkeins() {
    auto h = Holder();
    if (h->BuildTheTriads()) h->ConstructReferences();
  }

  IsolatedSettings iso_;
  std::string base_;
};

// Stop points spread over a pass of n yield calls.
std::vector<int64_t> StopPoints(int64_t n) {
  return {1, 2, n / 5, n / 3, n / 2, 2 * n / 3, 9 * n / 10, n - 1};
}

int32_t ReadInt(const std::string& bytes, size_t at) {
  int32_t v = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

int64_t ReadInt64(const std::string& bytes, size_t at) {
  int64_t v = 0;
  if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
  return v;
}

}  // namespace

// A stopped pair step closes its files off as a complete build does (header
// count, both sentinels, notes): the node words before the stop have all
// their pairs, the node in progress those gathered so far. The skein step is
// not marked done, and a later build reproduces the full files.
TEST_F(BuildFaults, PairStepStoppedAnywhereIsClosedOffAndRebuilds) {
  // Node words in units of a few occurrences, so that both threads of the
  // pass are at work when the stop comes.
  TTuningOverride tuning;
  tuning->pass_unit_occurrences = 16;
  const int64_t n = RunStoppingAt(0, [&] { BuildPairs(); });
  const FilesState full = State();
  ASSERT_GT(n, 20);
  const int32_t full_entries = Holder()->BasePairsEntries();
  ASSERT_GT(full_entries, 100);

  for (int64_t k : StopPoints(n)) {
    SCOPED_TRACE("stopped at yield call " + std::to_string(k) + " of " + std::to_string(n));
    RunStoppingAt(k, [&] { BuildPairs(); });
    auto h = Holder();
    const int32_t entries = h->BasePairsEntries();
    ASSERT_GE(entries, 0);
    EXPECT_LE(entries, full_entries);
    h->OpenStore();
    EXPECT_FALSE(h->IndexSKFileOK());
    const int64_t notes = h->NotesPositionInBaseIndex();
    h->CloseStore();
    const FilesState s = State();
    const size_t e_bytes = static_cast<size_t>(entries) * 20;
    ASSERT_EQ(notes, static_cast<int64_t>(e_bytes) + 40);
    EXPECT_GT(ReadFile(base_ + ".base_index").size(), static_cast<size_t>(notes));  // notes there
    EXPECT_TRUE(s.index_sk.empty());
    // Sentinel 1 points at the end of the pair records, sentinel 2 at itself.
    EXPECT_EQ(ReadInt(s.index, e_bytes + 4), 0x7FFFFFFF);
    EXPECT_EQ(ReadInt(s.index, e_bytes + 24), 0x7FFFFFFF);
    EXPECT_EQ(ReadInt64(s.index, e_bytes + 12), static_cast<int64_t>(s.pairs.size()));
    EXPECT_EQ(ReadInt64(s.index, e_bytes + 32), static_cast<int64_t>(e_bytes + 20));
    // The entries and records of the node words finished before the stop
    // are the full build's.
    size_t done = static_cast<size_t>(entries);
    while (done > 0 && ReadInt(s.index, (done - 1) * 20 + 4) == ReadInt(s.index, e_bytes - 16))
      --done;
    const size_t records_end = done < static_cast<size_t>(entries)
                                   ? static_cast<size_t>(ReadInt64(s.index, done * 20 + 12))
                                   : s.pairs.size();
    EXPECT_TRUE(s.index.compare(0, done * 20, full.index, 0, done * 20) == 0);
    EXPECT_TRUE(s.pairs.compare(61, records_end - 61, full.pairs, 61, records_end - 61) == 0);
  }
  RunStoppingAt(0, [&] { BuildPairs(); });
  EXPECT_TRUE(State() == full);
}

// A stop during the skein records leaves no end mark, so that the skeins
// count as not built (the command then skips the references); the reference
// pass does not stop. Running the step again gives the full files.
TEST_F(BuildFaults, SkeinStepStoppedAnywhereIsNotMarkedDoneAndRebuilds) {
  // Base words in units of a few entries, so that both threads of the pass
  // are at work when the stop comes.
  TTuningOverride tuning;
  tuning->triad_unit_entries = 8;
  tuning->write_links_split = 2;
  BuildPairs();
  const std::string pairs_only = ReadFile(base_ + ".base_pairs");
  auto triads = [&] { Holder()->BuildTheTriads(); };
  // Whether the last stop came before the skein records were done (the
  // yield calls of a pass on two threads vary a little from run to run, so
  // a stop meant for the end of the records may land in the references).
  bool stopped_in_records = false;
  auto skeins = [&] {
    auto h = Holder();
    const bool built = h->BuildTheTriads();
    stopped_in_records = StopRequested();
    if (built && !stopped_in_records) h->ConstructReferences();
  };
  // The records' yield calls, the fewest of a few runs: the caller yields
  // while it waits for the second thread, so the count varies with timing.
  int64_t n_triads = RunStoppingAt(0, triads);
  for (int run = 0; run < 4; ++run) n_triads = std::min(n_triads, RunStoppingAt(0, triads));
  const int64_t n = RunStoppingAt(0, skeins);
  const FilesState full = State();
  ASSERT_GT(full.pairs.size(), pairs_only.size());
  ASSERT_GT(n_triads, 20);

  int stops_in_records = 0;
  for (int64_t k : StopPoints(n_triads)) {
    SCOPED_TRACE("stopped at yield call " + std::to_string(k) + " of " + std::to_string(n_triads));
    RunStoppingAt(k, skeins);
    auto h = Holder();
    ASSERT_GT(h->BasePairsEntries(), 0);  // the pairs are untouched
    const std::string pairs = ReadFile(base_ + ".base_pairs");
    EXPECT_TRUE(pairs.compare(0, pairs_only.size(), pairs_only) == 0);
    if (!stopped_in_records) {
      // The stop came during the references, which do not stop.
      EXPECT_TRUE(State() == full);
      continue;
    }
    ++stops_in_records;
    h->OpenStore();
    EXPECT_FALSE(h->IndexSKFileOK());
    h->CloseStore();
    EXPECT_LT(pairs.size(), full.pairs.size());
    // Every other stop is followed by a clean run, the rest by another stop.
    if (k % 2) {
      RunStoppingAt(0, skeins);
      EXPECT_TRUE(State() == full);
    }
  }
  // Stops up to the middle of the fewest yield calls land in the records.
  EXPECT_GE(stops_in_records, 5);
  for (int64_t k : {n_triads + 1, (n_triads + n) / 2, n - 1}) {
    SCOPED_TRACE("stopped at yield call " + std::to_string(k) + " of " + std::to_string(n));
    RunStoppingAt(k, skeins);
    if (!stopped_in_records) {
      EXPECT_TRUE(State() == full);
    }
  }
  RunStoppingAt(0, skeins);
  EXPECT_TRUE(State() == full);
}

// A reference pass that dies part-way (an exception from the yield routine
// stands in for the process being killed or the disk filling up) leaves
// files that do not count as complete skeins, at every point of the pass.
TEST_F(BuildFaults, ReferencePassDyingPartWayLeavesTheSkeinsNotBuilt) {
  BuildPairs();
  const int64_t n_triads = RunStoppingAt(0, [&] { Holder()->BuildTheTriads(); });
  int64_t n_refs = 0;
  {
    auto h = Holder();
    ASSERT_TRUE(h->BuildTheTriads());
    n_refs = RunStoppingAt(0, [&] { ASSERT_TRUE(h->ConstructReferences()); });
  }
  const FilesState full = State();
  ASSERT_GT(n_triads, 0);
  ASSERT_GT(n_refs, 20);
  for (int64_t k : StopPoints(n_refs)) {
    SCOPED_TRACE("died at yield call " + std::to_string(k) + " of " + std::to_string(n_refs));
    {
      auto h = Holder();
      ASSERT_TRUE(h->BuildTheTriads());
      int64_t calls = 0;
      test::SetYieldHook([&] {
        if (++calls == k) throw std::runtime_error("died");
      });
      EXPECT_THROW(h->ConstructReferences(), std::runtime_error);
      test::SetYieldHook(nullptr);
    }
    auto again = Holder();
    again->OpenStore();
    EXPECT_FALSE(again->IndexSKFileOK());
  }
  RunStoppingAt(0, [&] {
    auto h = Holder();
    if (h->BuildTheTriads()) h->ConstructReferences();
  });
  EXPECT_TRUE(State() == full);
}
