// Skein records, references and main words: hand-made pair sets for the
// edge cases, a brute-force check on a random corpus, and damaged files.
#include <gtest/gtest.h>

#include <random>

#include "holder_fixture.h"
#include "runtime/messages.h"
#include "runtime/text.h"
#include "runtime/tuning.h"
#include "runtime/yield.h"
#include "skein/record_links.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

// Positions of one partner for one base word. WritePairSet writes the pairs in the order given and
// neither sorts nor checks them, so the tests list pairs grouped by base word, in ascending word
// number.
struct HandPair {
  uint32_t base, partner;
  std::vector<int32_t> positions;
};

// Writes ".base_pairs" and ".base_index" as the pair build leaves them.
void WritePairSet(const std::string& bp, const std::vector<HandPair>& pairs) {
  // Each pair becomes a record in the store plus an entry in the index file that points to it. Two
  // sentinel entries and the notes then close the index file, and the entry count goes into the
  // store last.
  TBasePairsIndex store(nullptr, bp, fmCreate);
  for (const auto& p : pairs) {
    ++store.entries;
    TThreeIntRec e;
    e.TypeRecs = {p.base, p.partner};
    // Taken before the head is written, so that the entry points to the start of the pair record.
    e.filepos = store.Position();
    store.indexfile->SaveARec(e);
    TPairRecordHead h;
    h.base_word = p.base;
    h.partner = p.partner;
    h.joint_freq = static_cast<int32_t>(p.positions.size());
    h.n_texts = 1;
    store.WriteBuffer(&h, sizeof h);
    TMVLongintList l;
    l.Values() = p.positions;
    l.SaveToStream(store);
  }
  // The first sentinel holds the end of the pair records, which is where the skein records begin;
  // ReadSkeins and the plain algorithm below both start reading from it. The second holds the size
  // of the index file just before it is added, so its own offset.
  TThreeIntRec s;
  s.TypeRecs = {kSentinelWord, kSentinelWord};
  s.filepos = store.Position();
  store.indexfile->SaveARec(s);
  s.filepos = store.indexfile->Size();
  store.indexfile->SaveARec(s);
  TMorvaneStringlist notes;
  notes.Add("hand-made");
  notes.SaveToStream(*store.indexfile);
  store.WriteNEntries(store.entries);
  store.Commit();
}

// A skein record as read back or expected. Equality leaves out the file offset "at", so expected
// records can put 0 there, while the reference tests use "at" to check where links point.
struct Skein {
  uint32_t base;
  int32_t start;
  std::vector<int32_t> paired;
  int64_t at;
  bool operator==(const Skein& o) const {
    return base == o.base && start == o.start && paired == o.paired;
  }
};

// The skein records of ".base_pairs" after the pairs; *end_mark says
// whether the file ends with the end mark.
std::vector<Skein> ReadSkeins(const std::string& bp, bool* end_mark = nullptr) {
  // The 57-byte signature is followed by the number of pairs. Reading past that many index entries
  // brings up the first sentinel, whose filepos is the start of the skein records.
  TFileStream f(bp, fmOpenReadShared);
  TBPIndexFileStream bi(BaseIndexName(bp), fmOpenReadShared);
  int32_t n;
  f.Seek(57);
  f.TryRead(n);
  for (int32_t i = 0; i < n; ++i) bi.ReadARec();
  f.Seek(bi.ReadARec().filepos);
  std::vector<Skein> out;
  // When the caller asks about the end mark, the loop stops with kEndMarkSize bytes or fewer left,
  // so that the tail can be examined. Otherwise it goes on until the data runs out or no further
  // record can be read.
  while (f.Remaining() > kEndMarkSize || (f.Remaining() > 0 && !end_mark)) {
    int64_t at = f.Position();
    TPlaceAndLongintList r;
    if (!r.ReadFromStream(f)) break;
    out.push_back({r.data.wordnumber, r.data.place_in_main_index, r.data.PairedWords.Values(), at});
  }
  // The mark counts as present when exactly kEndMarkSize bytes are left and each of them is 0xFF;
  // a shorter or longer tail gives false.
  if (end_mark) {
    std::string tail(static_cast<size_t>(kEndMarkSize), '\0');
    *end_mark = f.Remaining() == kEndMarkSize &&
                f.Read(tail.data(), kEndMarkSize) == kEndMarkSize &&
                tail == std::string(static_cast<size_t>(kEndMarkSize), '\xFF');
  }
  return out;
}

// Works on an index of six words, numbered by first appearance: aa is 0, ff is 5. The pair files
// are written by hand beside it, so their positions need not exist in this six-token text.
class Triads : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = iso_.dir() / "c";
    num_ = WriteTinyIndex(base_, Tokens("aa bb cc dd ee ff"));
  }
  // A holder on the index with the given span, store closed.
  std::unique_ptr<T_WholeSkeinHolder> Holder(int span) {
    auto h = MakeHolder(base_ + ".tokens");
    EXPECT_TRUE(h->IndexHandler->LoadedTheFiles());
    // The relations are edited in a copy, which has to be set back for the span to take effect.
    TMutual_info_settings32 r = h->IndexHandler->IndexSettings.relations();
    r.set_span(span);
    h->IndexHandler->IndexSettings.set_relations(r);
    return h;
  }
  std::string bp() const { return base_ + ".base_pairs"; }
  // Give it one of the six words of SetUp: the map's operator[] answers 0 for an unknown word,
  // which is the number of aa.
  uint32_t W(const char* w) { return num_[w]; }

  IsolatedSettings iso_;
  std::string base_;
  std::map<std::string, uint32_t> num_;
};

}  // namespace

// The span is 5 and is measured from the first position of a run, not from the previous one. With
// 10, 14, 16 the run is 10 and 14; 16 is 2 from its neighbour but 6 from the start, so it begins a
// new run, and being alone gives no record. In the last case aa has 5 and 7, both from cc, which
// make one record with cc named once, while 50 and 70 stand alone.
TEST_F(Triads, RunsAreCutWithinTheSpanOfTheirFirstPosition) {
  struct Case {
    const char* what;
    std::vector<HandPair> pairs;
    std::vector<Skein> want;
  } cases[] = {
      {"100 B, 102 C, 140 B",
       {{W("aa"), W("bb"), {100, 140}}, {W("aa"), W("cc"), {102}}},
       {{W("aa"), 100, {int32_t(W("bb")), int32_t(W("cc"))}, 0}}},
      {"10, 14, 16: 16 - 10 exceeds the span",
       {{W("aa"), W("bb"), {10, 16}}, {W("aa"), W("cc"), {14}}},
       {{W("aa"), 10, {int32_t(W("bb")), int32_t(W("cc"))}, 0}}},
      {"a single partner gives nothing", {{W("aa"), W("bb"), {1, 2, 3, 4}}}, {}},
      {"a run of one partner gives one paired word; the last group counts",
       {{W("aa"), W("bb"), {50}},
        {W("aa"), W("cc"), {5, 7, 70}},
        {W("dd"), W("ee"), {3, 30}},
        {W("dd"), W("ff"), {31}}},
       {{W("aa"), 5, {int32_t(W("cc"))}, 0},
        {W("dd"), 30, {int32_t(W("ee")), int32_t(W("ff"))}, 0}}},
  };
  for (const auto& c : cases) {
    WritePairSet(bp(), c.pairs);
    auto h = Holder(5);
    bool has_entries = h->BuildTheTriads();
    // True says that there were pairs to work on, not that records came out: the single-partner
    // case returns true with nothing written.
    EXPECT_TRUE(has_entries) << c.what;
    EXPECT_FALSE(h->base_pairs_index) << "the store is closed";
    bool end_mark = false;
    EXPECT_EQ(ReadSkeins(bp(), &end_mark), c.want) << c.what;
    EXPECT_TRUE(end_mark) << c.what;
    // temp_int carries the number of skein records from BuildTheTriads to ConstructReferences.
    EXPECT_EQ(h->temp_int, static_cast<int32_t>(c.want.size())) << c.what;
    // Building again cuts the old records off first.
    auto again = Holder(5);
    again->BuildTheTriads();
    EXPECT_EQ(ReadSkeins(bp()).size(), c.want.size()) << c.what;
  }
}

// Checks the links against the records read back from the pair file, then the main words drawn
// from them. Three records come out: aa at 10 with bb and cc, aa at 30 with cc, bb at 50 with dd.
// So aa, bb and cc have two references each, dd has one, ee and ff have none.
TEST_F(Triads, ReferencesChainEveryRecordOfEveryWord) {
  // A: (A, [B, C]) at 10 and (A, [C]) at 30; B: (B, [D]) at 50.
  WritePairSet(bp(), {{W("aa"), W("bb"), {10}},
                      {W("aa"), W("cc"), {12, 30, 32}},
                      {W("bb"), W("dd"), {50, 51}},
                      {W("bb"), W("ee"), {99}},
                      {W("ff"), W("aa"), {7}}});
  auto h = Holder(5);
  ASSERT_TRUE(h->BuildTheTriads());
  ASSERT_TRUE(h->ConstructReferences());
  ASSERT_TRUE(h->IndexSKFileOK());
  auto skeins = ReadSkeins(bp());
  ASSERT_EQ(skeins.size(), 3u);
  // Slots: every word of the pairs, in alphabetical order (ff only as base
  // of a one-partner run, ee only as partner: both get slots).
  ASSERT_EQ(h->IndexSKfileNWords(), 6);
  std::vector<std::string> words;
  for (int32_t i = 0; i < 6; ++i) {
    TWordAndPlaceInBPI s = h->GetIndexASKFileWordAndPlaceInBPI(i);
    words.push_back(h->WordFromWordnumber(s.word_start_and_freq.word));
    // Follow the chain: it visits the records containing the word, in file order.
    std::vector<int64_t> visited;
    int64_t at = s.word_start_and_freq.start;
    // The slot's start and each link's next are offsets in the references file, whereas details_at
    // is an offset in ".base_pairs"; NONE ends the chain, and a word without references has it as
    // its start.
    while (at != NONE) {
      TPlaceInBPI link;
      auto& sk = *h->base_pairs_index->indexSKfile;
      sk.Seek(at);
      sk.ReadBuffer(&link, 16);
      visited.push_back(link.details_at);
      at = link.next;
    }
    // A word belongs to a record as its base or as one of its paired words. Skeins are in file
    // order, so the expected offsets are too.
    std::vector<int64_t> want;
    for (const auto& k : skeins) {
      bool in = k.base == s.word_start_and_freq.word;
      for (int32_t p : k.paired) in = in || static_cast<uint32_t>(p) == s.word_start_and_freq.word;
      if (in) want.push_back(k.at);
    }
    EXPECT_EQ(visited, want) << words.back();
    EXPECT_EQ(s.word_start_and_freq.freq, static_cast<int32_t>(want.size())) << words.back();
    if (want.empty()) {
      EXPECT_EQ(s.word_start_and_freq.start, NONE);
      EXPECT_EQ(s.w, "");  // never a main word
    }
  }
  EXPECT_EQ(words, (std::vector<std::string>{"aa", "bb", "cc", "dd", "ee", "ff"}));

  // Main words: more references than the threshold, text not empty.
  struct Case {
    int32_t threshold;
    std::vector<std::string> want;
  } cases[] = {{0, {"aa", "bb", "cc", "dd"}}, {1, {"aa", "bb", "cc"}}, {2, {}}};
  // The comparison is strict: with threshold 1, dd drops out with its one reference, and with 2 so
  // do aa, bb and cc with their two. The setting is stored before the holder is made, which reads
  // the finished files afresh.
  for (const auto& c : cases) {
    wordlist_index_settings_rec ix;
    GetWordlistIndexSettings(ix);
    ix.set_main_word_min_freq(c.threshold);
    SetWordlistIndexSettings(ix);
    auto show = Holder(5);
    ASSERT_EQ(show->BasePairsEntries(), 5);
    show->BuildMainWords();
    std::vector<std::string> got;
    for (int32_t i = 0; i < show->MainWords->Count(); ++i) {
      TExtraSkeinBaseWordRec e;
      show->MainWords->GetOne(i, e);
      got.push_back(e.SkeinBaseWordRec.str);
    }
    EXPECT_EQ(got, c.want) << c.threshold;
    EXPECT_EQ(show->Notes().lines, (std::vector<std::string>{"hand-made"}));
  }
}

TEST_F(Triads, MainWordSorting) {
  TSkeinBaseWordRecList l;
  for (auto [w, f] : std::vector<std::pair<const char*, int>>{{"öl", 3}, {"zebra", 9}, {"ol", 1}})
    l.Add({{w, {0, f}}, 0});
  // Frequency order puts the highest count first, so zebra with 9 leads.
  l.DoASort(TMVSkeinSort::sk_frequency, 1053);
  TExtraSkeinBaseWordRec e;
  l.GetOne(0, e);
  EXPECT_EQ(e.SkeinBaseWordRec.str, "zebra");
  l.DoASort(TMVSkeinSort::sk_alphabetical, 1053);  // Swedish: ö after z
  std::vector<std::string> got;
  for (int i = 0; i < 3; ++i) {
    l.GetOne(i, e);
    got.push_back(e.SkeinBaseWordRec.str);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"ol", "zebra", "öl"}));
  // An index just outside the list must overwrite the record with empty values; "e" still holds
  // the last word read, so leaving it untouched would show here.
  for (int i : {-1, 3}) {
    l.GetOne(i, e);
    EXPECT_EQ(e.SkeinBaseWordRec.str, "");
    EXPECT_EQ(e.based_on, 0);
    EXPECT_EQ(e.SkeinBaseWordRec.WordnumAndFreq.freq, 0);
  }
}

// An empty pair set makes both steps answer false without an exception. Pairs that yield no record
// are different: the skein step succeeds with a count of 0, and the references then raise.
TEST_F(Triads, NoEntriesChangesNothingAndNoRecordsFailsTheReferences) {
  WritePairSet(bp(), {});
  auto h = Holder(5);
  EXPECT_FALSE(h->BuildTheTriads());
  EXPECT_FALSE(h->ConstructReferences());
  // Pairs but no skein record at all.
  WritePairSet(bp(), {{W("aa"), W("bb"), {1, 2}}});
  auto k = Holder(5);
  ASSERT_TRUE(k->BuildTheTriads());
  EXPECT_EQ(k->temp_int, 0);
  try {
    k->ConstructReferences();
    ADD_FAILURE() << "no exception";
  } catch (const EMorvane& e) {
    EXPECT_STREQ(e.what(), "SaveTheTypesList not OK");
  }
}

// The bases aa, bb and cc each have positions 13, 14, 40, 40, 70, 70, which makes three records
// per base and nine in a full run. The stop is set from inside the yield hook.
TEST_F(Triads, StoppedSkeinStepLeavesNoEndMark) {
  std::vector<HandPair> pairs;
  for (uint32_t b : {W("aa"), W("bb"), W("cc")})
    for (uint32_t p : {W("dd"), W("ee")}) pairs.push_back({b, p, {10 + int32_t(p), 40, 70}});
  WritePairSet(bp(), pairs);
  auto h = Holder(5);
  int calls = 0;
  SetYieldIntervalMs(0);
  test::SetYieldHook([&] {
    // The twelfth call must come before the end mark is written; if the build yielded fewer times
    // it would finish, and the end mark check below would fail.
    if (++calls == 12) CurrentStop().Set(2);
  });
  h->BuildTheTriads();
  // Hook, interval and stop outlive the holder, so they are put back before anything else runs; a
  // stop left at 2 would also reach the later run in this test.
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  CurrentStop().Set(0);
  // Starts as true so that the false expected below can come from ReadSkeins alone.
  bool end_mark = true;
  ReadSkeins(bp(), &end_mark);
  EXPECT_FALSE(end_mark);
  auto again = Holder(5);
  again->OpenStore();
  EXPECT_FALSE(again->IndexSKFileOK());
  again->CloseStore();
  // A later run rebuilds cleanly.
  ASSERT_TRUE(again->BuildTheTriads());
  ASSERT_TRUE(again->ConstructReferences());
  EXPECT_TRUE(again->IndexSKFileOK());
}

TEST_F(Triads, DamagedFilesRaiseTheirMessages) {
  WritePairSet(bp(), {{W("aa"), W("bb"), {10}}, {W("aa"), W("cc"), {12}}});
  std::string pairs = ReadFile(bp());
  auto expect_message = [&](const std::function<void()>& f, const std::string& msg) {
    try {
      f();
      ADD_FAILURE() << "no exception, expected " << msg;
    } catch (const EMorvane& e) {
      EXPECT_EQ(e.what(), msg);
    }
  };
  // A pair record without its signature.
  std::string bad = pairs;
  // The signature takes 57 bytes and the count 4, so byte 61 is the first byte of the first pair
  // record.
  bad[61] = 0;
  WriteFile(bp(), bad);
  expect_message([&] { Holder(5)->BuildTheTriads(); }, Msg("MVBaseIndexIsFaulty"));

  // Skein records naming words the pairs do not hold.
  WriteFile(bp(), pairs);
  auto h = Holder(5);
  ASSERT_TRUE(h->BuildTheTriads());
  std::string built = ReadFile(bp());
  int64_t first = ReadSkeins(bp())[0].at;
  for (auto [offset, msg] : std::vector<std::pair<int, std::string>>{
           {4, "SaveTheTypesList where1"}, {16, "SaveTheTypesList where2"}}) {
    std::string b = built;
    // Word numbers here are 0 to 5, so their upper bytes are zero and changing the low byte alone
    // makes the field read 99.
    b[static_cast<size_t>(first + offset)] = 99;  // word number 99
    WriteFile(bp(), b);
    auto k = Holder(5);
    // This holder has not run BuildTheTriads, so the record count is given by hand. The pairs at
    // 10 and 12 make one record; with a count of 0 the references would fail earlier, with another
    // message.
    k->temp_int = 1;
    expect_message([&] { k->ConstructReferences(); }, msg);
  }
  // A slot whose word is the placeholder while it has a start.
  WriteFile(bp(), built);
  auto r = Holder(5);
  r->temp_int = 1;
  ASSERT_TRUE(r->ConstructReferences());
  auto& sk = *r->base_pairs_index->indexSKfile;
  // Slot 0 belongs to aa, which has a reference and therefore a start. The flush lets the lookup
  // below see the changed word.
  sk.Seek(kSlotsStart);
  sk.WriteValue<uint32_t>(0xFFFFFFFFu);
  sk.Flush();
  expect_message([&] { r->GetIndexASKFileWordAndPlaceInBPI(0); },
                 "GetIndexASKFileWordAndPlaceInBPI");
}

TEST(SkeinStep, RecordsAndReferencesMatchABruteForceOnACorpus) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  // The fixed seed gives the same corpus on each run.
  std::mt19937 rng(11);
  const char* words[] = {"sun", "moon", "star", "sky", "night", "day", "light", "dark", "cloud"};
  std::string text;
  // Long enough that the frequent words gather thousands of partner
  // positions (the long-list sort).
  for (int t = 0; t < 3; ++t) {
    for (int i = 0; i < 1200; ++i) {
      text += words[rng() % 9];
      text += (rng() % 15 == 0) ? ". " : " ";
    }
    text += "/ ";
  }
  WriteTinyIndex(base, Tokens(text));
  // The first value is the span, the same 4 that the sweep below uses.
  SetRelations(4, 2, true, 1);
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  ASSERT_TRUE(h->StartBuildingIndexPairs(PairSettings({})));
  ASSERT_TRUE(h->BuildTheTriads());
  ASSERT_TRUE(h->ConstructReferences());
  // Base words spread over both threads one by one, and the links written
  // in chunks of three, their front half on a second thread: the same files.
  {
    const std::string pairs = ReadFile(base + ".base_pairs");
    const std::string links = ReadFile(base + ".base_index_sk");
    // The result is carried out of the inner block and asserted once the tuning override has
    // ended.
    bool built = false;
    {
      TTuningOverride tuning;
      tuning->triad_unit_entries = 1;
      tuning->write_links_split = 2;
      tuning->write_links_block = 3;
      built = h->BuildTheTriads() && h->ConstructReferences();
    }
    ASSERT_TRUE(built);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole binary files.
    EXPECT_TRUE(ReadFile(base + ".base_pairs") == pairs);
    EXPECT_TRUE(ReadFile(base + ".base_index_sk") == links);
  }

  // Brute force from the pair records: by base word, merged, swept.
  std::map<uint32_t, std::vector<std::pair<int32_t, uint32_t>>> by_base;
  std::map<uint32_t, int> partners;
  {
    TBasePairsIndex store(nullptr, base + ".base_pairs", fmOpenReadShared);
    for (int32_t i = 0; i < store.entries; ++i) {
      TThreeIntRec e = store.indexfile->ReadARec();
      store.Seek(e.filepos);
      TPairRecordHead head;
      store.ReadBuffer(&head, sizeof head);
      TMVLongintList pos;
      pos.ReadFromStream(store);
      ++partners[head.base_word];
      for (int32_t p : pos.Values()) by_base[head.base_word].push_back({p, head.partner});
    }
  }
  std::vector<Skein> want;
  for (auto& [b, list] : by_base) {
    // A base word with fewer than two partners gives no records, however close its positions are.
    if (partners[b] < 2) continue;
    // The sort must be stable: partners at the same position keep the order of their pair records,
    // and that order decides how the paired words are listed.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t k = 0; k < list.size();) {
      size_t j = k;
      while (j + 1 < list.size() && list[j + 1].first - list[k].first <= 4) ++j;
      // A run of one position gives nothing. Otherwise the next run starts after the last position
      // taken, so runs never overlap: 10, 13, 15 with span 4 gives a run of 10 and 13, and 15
      // opens the next.
      if (j == k) {
        ++k;
        continue;
      }
      std::vector<int32_t> paired;
      for (size_t m = k; m <= j; ++m)
        if (std::find(paired.begin(), paired.end(), int32_t(list[m].second)) == paired.end())
          paired.push_back(int32_t(list[m].second));
      want.push_back({b, list[k].first, paired, 0});
      k = j + 1;
    }
  }
  auto got = ReadSkeins(base + ".base_pairs");
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(got, want);
  EXPECT_TRUE(h->IndexSKFileOK());
}

// The reference links are written from the last to the first in blocks; the
// file must come out as the plain algorithm (one read-modify-write of the
// previous link per new link) makes it.
TEST(SkeinStep, ReferencesFileMatchesThePlainAlgorithmByteForByte) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  std::mt19937 rng(5);
  const char* words[] = {"sun", "moon", "star", "sky", "night", "day", "light", "dark"};
  std::string text;
  for (int i = 0; i < 1500; ++i)
    text += std::string(words[rng() % 8]) + ((rng() % 12) ? " " : ". ");
  WriteTinyIndex(base, Tokens(text));
  SetRelations(3, 2, true, 1);
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  ASSERT_TRUE(h->StartBuildingIndexPairs(PairSettings({})));
  ASSERT_TRUE(h->BuildTheTriads());
  ASSERT_TRUE(h->ConstructReferences());
  h->CloseStore();
  // Read after the store is closed, and kept as the reference for both comparisons: the split
  // writing first, then the plain algorithm.
  std::string got = ReadFile(base + ".base_index_sk");
  // Another holder (the links made from the records read back), in chunks
  // of three links, the front half on a second thread: the same file.
  bool split = false;
  {
    TTuningOverride tuning;
    tuning->write_links_split = 2;
    tuning->write_links_block = 3;
    split = h->ConstructReferences();
  }
  h->CloseStore();
  ASSERT_TRUE(split);
  EXPECT_TRUE(ReadFile(base + ".base_index_sk") == got);

  // The plain algorithm, on a memory stream.
  TBasePairsIndex store(nullptr, base + ".base_pairs", fmOpenReadShared);
  std::vector<TWordFreqStartRec> t;
  std::vector<uint32_t> partners;
  for (int32_t i = 0; i < store.entries; ++i) {
    TThreeIntRec e = store.indexfile->ReadARec();
    t.push_back({e.TypeRecs[0], 0, NONE});
    partners.push_back(e.TypeRecs[1]);
  }
  // The entry after the last pair is the first sentinel, which gives the start of the skein
  // records.
  int64_t multis = store.indexfile->ReadARec().filepos;
  for (uint32_t p : partners) t.push_back({p, 0, NONE});
  // Sorting by word number brings duplicates together, so that unique leaves one slot per word,
  // whether it occurs as base, as partner or as both.
  std::sort(t.begin(), t.end(), [](auto& a, auto& b) { return a.word < b.word; });
  t.erase(std::unique(t.begin(), t.end(), [](auto& a, auto& b) { return a.word == b.word; }),
          t.end());
  TMemoryStream sk;
  std::vector<uint8_t> zeros(288, 0);
  // The slot count sits at 252 and the slots follow from 256, 16 bytes each. SetSize cuts the file
  // to the end of the slots, which matters below two slots, where the 288 zeros reach further: one
  // slot ends at 272.
  sk.WriteBuffer(zeros.data(), 288);
  sk.Seek(252);
  sk.WriteValue<int32_t>(static_cast<int32_t>(t.size()));
  for (size_t i = 0; i < t.size(); ++i) sk.WriteValue(TWordFreqStartRec{0xFFFFFFFFu, 0, -1});
  sk.SetSize(256 + 16 * static_cast<int64_t>(t.size()));
  // The offset of the newest link of each word, by the same index as "t"; the order of "t" must
  // not change while links are being added.
  std::vector<int64_t> last(t.size(), NONE);
  // Appends a link at the end of the file. The first link of a word becomes its start; a later one
  // is written into the "next" of the word's previous link. With 8 slots the first link lies at
  // 384, the second at 400. The word must be in "t", since the search result is used as an index
  // unchecked.
  auto link = [&](uint32_t w, int64_t details_at) {
    size_t e = static_cast<size_t>(
        std::find_if(t.begin(), t.end(), [&](auto& x) { return x.word == w; }) - t.begin());
    int64_t size = sk.Size();
    ++t[e].freq;
    if (t[e].start == NONE) {
      t[e].start = size;
    } else {
      TPlaceInBPI prev;
      sk.Seek(last[e]);
      sk.ReadBuffer(&prev, 16);
      prev.next = size;
      sk.Seek(last[e]);
      sk.WriteBuffer(&prev, 16);
    }
    // Patching the previous link moved the position, so the write has to return to the end.
    sk.SeekEnd();
    sk.WriteValue(TPlaceInBPI{details_at, NONE});
    last[e] = size;
  };
  store.Seek(multis);
  for (;;) {
    // Taken before the read, because links point to the start of a record. One record adds a link
    // for its base word and one for each paired word, in that order.
    int64_t at = store.Position();
    TPlaceAndLongintList r;
    if (!r.ReadFromStream(store)) break;
    link(r.data.wordnumber, at);
    for (int32_t q : r.data.PairedWords.Values()) link(static_cast<uint32_t>(q), at);
  }
  // Slots go out in alphabetical order under locale 2057, the one WriteTinyIndex uses by default.
  // This can wait until now because links refer to offsets and not to slots, and must wait because
  // "last" shares its index with "t".
  std::stable_sort(t.begin(), t.end(), [&](auto& a, auto& b) {
    return LCIDStringComparison(h->WordFromWordnumber(a.word), h->WordFromWordnumber(b.word),
                                2057) < 0;
  });
  // Overwrites the placeholder slots with the final counts and starts.
  sk.Seek(256);
  for (auto& s : t) sk.WriteValue(s);
  std::string want(sk.Bytes().begin(), sk.Bytes().end());
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}
