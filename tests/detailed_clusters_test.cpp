/*
 * Checks how the variants of a selected word are collected from small index files, how the
 * collected list is organised as a tree, and how that tree is turned into rows. The collecting and
 * tree tests write records through SkeinFiles, call BuildDetailedClusterlist with indexes into
 * MainWords, and then read the holder's DetailedClusterList. The flag passed to that call chooses
 * between the tree organisation and the list as collected. The row tests skip the files: they fill
 * a list by hand and compare what DetailsRows gives. The stop flag and the yield settings are
 * shared beyond a single test, so the test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "details_rows.h"
#include "runtime/errors.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein_records_fixture.h"
#include "test_front_end.h"

namespace skein {
namespace {

using test::SkeinFiles;
using test::SkeinRecordSpec;

using Variants = std::vector<std::pair<std::string, int32_t>>;

// Pairs each text with its count in list order, so that one comparison checks texts, counts and
// sorting together.
Variants VariantsOf(const TStrAndClusterDetailsList& list) {
  Variants v;
  for (int32_t i = 0; i < list.Count(); ++i)
    v.emplace_back(list.Item(i).data.cluster, list.Item(i).data.Occurrences());
  return v;
}

// Copies the texts of child entries in the order they were attached, which lets a test check that
// order as well as membership.
std::vector<std::string> Texts(const std::vector<TStrAndClusterDetailsHolder*>& hs) {
  std::vector<std::string> t;
  for (const auto* h : hs) t.push_back(h->data.cluster);
  return t;
}

// ---- collecting the variants

TEST(DetailedClusters, MainWordWithOneReferenceGivesOneVariant) {
  SkeinFiles f("sun moon star cat", {{"sun", 0, {"moon"}}});
  std::vector<int32_t> items{f.Main("sun")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, false));
  const auto& list = *f.holder().DetailedClusterList;
  EXPECT_EQ(VariantsOf(list), (Variants{{"sun moon", 1}}));
  // The variant keeps the offset of the record it came from, here the first and sole record.
  EXPECT_EQ(list.Item(0).data.data_list->Offset(0), f.RecordOffset(0));
  EXPECT_EQ(list.fBasedOnRec.str, "sun");
  EXPECT_EQ(list.fBasedOnRec.WordnumAndFreq.freq, 1);
  // The joint frequency counts the occurrences of variants that hold the word. "star" is in the
  // corpus but in no variant, so it gets 0 and not its corpus count.
  EXPECT_EQ(list.JointFrequencyOf(f.Num("sun")), 1);
  EXPECT_EQ(list.JointFrequencyOf(f.Num("moon")), 1);
  EXPECT_EQ(list.JointFrequencyOf(f.Num("star")), 0);
}

TEST(DetailedClusters, WordOrderMakesVariantsAndEqualTextsMerge) {
  // Records 0 and 3 have the same words in the same order and merge into "a b c" with 2
  // occurrences. Records 1 and 2 hold the same three words in another order and stay apart. Record
  // 4 lacks "a", so it must not show up in the first build.
  SkeinFiles f("a b c d", {{"a", 0, {"b", "c"}},
                           {"a", 0, {"c", "b"}},
                           {"b", 0, {"a", "c"}},
                           {"a", 0, {"b", "c"}},
                           {"b", 0, {"c"}}});
  std::vector<int32_t> items{f.Main("a")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, false));
  const auto& list = *f.holder().DetailedClusterList;
  EXPECT_EQ(VariantsOf(list), (Variants{{"a b c", 2}, {"a c b", 1}, {"b a c", 1}}));
  // Occurrences in chain order; the first one gives the word list.
  const auto& abc = *list.Item(0).data.data_list;
  EXPECT_EQ(abc.Offset(0), f.RecordOffset(0));
  EXPECT_EQ(abc.Offset(1), f.RecordOffset(3));
  EXPECT_TRUE(list.Item(2).data.data_list->fClusters.empty());  // until asked for
  EXPECT_EQ(list.Item(2).data.data_list->Clusters(), (std::vector<std::string>{"b", "a", "c"}));
  // 2 + 1 + 1 = 4: the sum runs over occurrences, not over the three distinct variants.
  for (const char* w : {"a", "b", "c"}) EXPECT_EQ(list.JointFrequencyOf(f.Num(w)), 4) << w;

  // "b" heads only records 2 and 4, yet all five records hold it. A word therefore finds the
  // records where it is a paired word as well as those it heads.
  std::vector<int32_t> b_items{f.Main("b")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(b_items, false));
  EXPECT_EQ(VariantsOf(*f.holder().DetailedClusterList),
            (Variants{{"a b c", 2}, {"a c b", 1}, {"b a c", 1}, {"b c", 1}}));
}

TEST(DetailedClusters, VariantsComeInLocaleOrder) {
  // Byte order would put "m éclair" after "m fig".
  SkeinFiles f("m fig éclair Zebra",
               {{"m", 0, {"fig"}}, {"m", 0, {"Zebra"}}, {"m", 0, {"éclair"}}});
  std::vector<int32_t> items{f.Main("m")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, false));
  // By bytes "Z" (0x5A) comes before "f" (0x66) and "é" (0xC3) comes last, so a byte sort would
  // give exactly the reverse of this order.
  EXPECT_EQ(VariantsOf(*f.holder().DetailedClusterList),
            (Variants{{"m éclair", 1}, {"m fig", 1}, {"m Zebra", 1}}));
}

TEST(DetailedClusters, MainWordWithoutReferencesGivesEmptyList) {
  SkeinFiles f("a b c d", {{"a", 0, {"b"}}}, {"d"});
  auto& mw = *f.holder().MainWords;
  // "d" is in no record, so the test enters it in MainWords by hand, with frequency 0 and its own
  // slot, to have something to select.
  mw.Add({{"d", {f.Num("d"), 0}}, f.Slot("d")});
  std::vector<int32_t> items{mw.Count() - 1};
  EXPECT_FALSE(f.holder().BuildDetailedClusterlist(items, true));
  // A false result still leaves a list behind, an empty one, so it can be read without a null
  // check here.
  EXPECT_EQ(f.holder().DetailedClusterList->Count(), 0);
  std::vector<int32_t> none;
  // An empty selection is accepted and also reported as false; it does not raise.
  EXPECT_FALSE(f.holder().BuildDetailedClusterlist(none, false));
}

TEST(DetailedClusters, FurtherWordsKeepOnlyVariantsHoldingThemAll) {
  struct Case {
    std::vector<std::string> selected;
    Variants expected;
  } cases[] = {
      {{"a"}, {{"a b c", 1}, {"a c d", 1}, {"a d b", 1}, {"b a d", 1}}},
      {{"a", "b"}, {{"a b c", 1}, {"a d b", 1}, {"b a d", 1}}},
      {{"a", "b", "d"}, {{"a d b", 1}, {"b a d", 1}}},
      {{"a", "d", "b"}, {{"a d b", 1}, {"b a d", 1}}},
      {{"a", "b", "b"}, {}},  // no variant holds b twice
  };
  // Joined in order, the records read "a b c", "a c d", "a d b" and "b a d". Selecting "a" and "b"
  // drops "a c d"; adding "d" also drops "a b c". The order in which further words are selected
  // makes no difference.
  SkeinFiles f(
      "a b c d",
      {{"a", 0, {"b", "c"}}, {"a", 0, {"c", "d"}}, {"a", 0, {"d", "b"}}, {"b", 0, {"a", "d"}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected.size());
    // Filled afresh for each case, because the build overwrites the entries after the first.
    std::vector<int32_t> items;
    for (const auto& w : c.selected) items.push_back(f.Main(w));
    EXPECT_EQ(f.holder().BuildDetailedClusterlist(items, false), !c.expected.empty());
    EXPECT_EQ(VariantsOf(*f.holder().DetailedClusterList), c.expected);
    // The first item stays an index into MainWords, while the later ones are changed in place into
    // word numbers. A caller that reuses the vector for a second build would pass numbers of the
    // wrong kind.
    EXPECT_EQ(items[0], f.Main(c.selected[0]));
    for (size_t i = 1; i < items.size(); ++i)
      EXPECT_EQ(static_cast<uint32_t>(items[i]), f.Num(c.selected[i]));
  }
}

TEST(DetailedClusters, OccurrenceReadsGiveWordsAndCorpusPlace) {
  // Text 1: sun moon star. sun cat   text 2: moon sun star
  SkeinFiles f("sun moon star. sun cat / moon sun star", {{"moon", 5, {"sun", "star"}}});
  // The selected word is "sun" but "moon" heads the record. The details below follow the order of
  // the record's words, not the selection.
  std::vector<int32_t> items{f.Main("sun")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, false));
  auto& occ = *f.holder().DetailedClusterList->Item(0).data.data_list;
  TClusterInfoArray info = occ.GetClusterInfo(0);
  ASSERT_EQ(info.size(), 3u);
  struct Want {
    const char* word;
    int32_t freq, n_files;
  } want[] = {{"moon", 2, 2}, {"sun", 3, 2}, {"star", 2, 2}};
  // Frequencies are those of the whole corpus: "sun" occurs twice in text 1 and once in text 2, so
  // 3 in 2 files. File and byte position belong to the occurrence, so the three words share them.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(info[i].wordnumber, f.Num(want[i].word));
    EXPECT_EQ(info[i].freq, want[i].freq);
    EXPECT_EQ(info[i].n_files, want[i].n_files);
    EXPECT_EQ(info[i].file_number, 2);
    EXPECT_EQ(info[i].byte_position, 50);
    EXPECT_FALSE(info[i].hide_me);
  }
  // Counting words from 0, place 5 is the "moon" that opens text 2. Reading the details leaves
  // this place in current_where.
  EXPECT_EQ(occ.current_where.place_in_main_index, 5);
  // The file is counted from 0 here but from 1 in file_number above: 1 and 2 both mean the second
  // text.
  EXPECT_EQ(occ.GetFileAndBytePosition(0), std::make_pair(1, 50));
}

TEST(DetailedClusters, IndexesOutsideTheListsRaise) {
  // One record gives one variant with one occurrence, so 0 is the sole valid index in both lists,
  // and -1 and 1 are the nearest values outside.
  SkeinFiles f("a b", {{"a", 0, {"b"}}});
  std::vector<int32_t> items{f.Main("a")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, false));
  auto& list = *f.holder().DetailedClusterList;
  TStrAndClusterDetailsRec rec;
  for (int32_t i : {-1, 1}) {
    try {
      list.GetOne(i, rec);
      ADD_FAILURE() << i;
    } catch (const EMorvane& e) {
      EXPECT_STREQ(e.what(), "TStrAndClusterDetailsList.GetOne");
    }
    // A separate try block, so that the exception expected from GetOne does not skip this second
    // check.
    try {
      list.Item(0).data.data_list->GetWordPlaceAndWheresRec(i);
      ADD_FAILURE() << i;
    } catch (const EMorvane& e) {
      EXPECT_STREQ(e.what(), "GetWordPlaceAndWheresRec");
    }
  }
}

TEST(DetailedClusters, DamagedFilesRaiseTheirExceptions) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // files to damage as its argument.
    void (*damage)(SkeinFiles&);
    const char* message;
  } cases[] = {
      {"link into the header", [](SkeinFiles& f) { f.PatchSk(f.LinkPos("a", 1), 0); },
       "GetACluster"},
      {"negative record offset", [](SkeinFiles& f) { f.PatchSk(f.LinkPos("a", 1), -5); },
       "GetACluster"},
      {"record offset past the end", [](SkeinFiles& f) { f.PatchSk(f.LinkPos("a", 1), 1 << 30); },
       "GetACluster"},
      {"huge paired-word count",
       [](SkeinFiles& f) { f.PatchPairs(f.RecordOffset(1) + 12, 0x7FFFFFFF); }, "GetACluster"},
      {"chain that loops",
       [](SkeinFiles& f) { f.PatchSk(f.LinkPos("a", 2) + 8, f.LinkPos("a", 0)); },
       "GetIndexASKFileWordAndPlaceInBPI"},
      {"link past the end", [](SkeinFiles& f) { f.PatchSk(f.LinkPos("a", 0) + 8, 1 << 30); },
       "GetIndexASKFileWordAndPlaceInBPI"},
      {"link inside the header", [](SkeinFiles& f) { f.PatchSk(f.LinkPos("a", 0) + 8, 8); },
       "GetIndexASKFileWordAndPlaceInBPI"},
  };
  // In these cases a link holds its record's offset at its start and the position of the next link
  // 8 bytes on. A bad offset or a bad count in the record is reported as "GetACluster"; a bad next
  // link, a loop included, is reported under the longer name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New files for each case, since the damage is lasting. All three records hold "a", so its
    // chain has the links 0, 1 and 2 that the cases patch.
    SkeinFiles f("a b c", {{"a", 0, {"b"}}, {"a", 0, {"c"}}, {"a", 0, {"b", "c"}}});
    c.damage(f);
    std::vector<int32_t> items{f.Main("a")};
    try {
      f.holder().BuildDetailedClusterlist(items, false);
      ADD_FAILURE() << "no exception";
    } catch (const EMorvane& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(DetailedClusters, StopKeepsTheVariantsMetSoFar) {
  SkeinFiles f("a b c", {{"a", 0, {"b"}}, {"a", 0, {"c"}}, {"a", 0, {"b", "c"}}});
  std::vector<int32_t> items{f.Main("a")};
  // With the stop set before the build begins, nothing is collected and the result is false.
  CurrentStop().Set(1);
  EXPECT_FALSE(f.holder().BuildDetailedClusterlist(items, false));
  CurrentStop().Set(0);

  // With an interval of 0 the walk need not run for some time before it yields, so the hook fires
  // early even on three records.
  SetYieldIntervalMs(0);
  test::SetYieldHook([] { CurrentStop().Set(1); });  // Stop pressed at the first yield of the walk
  bool built = f.holder().BuildDetailedClusterlist(items, false);
  // The hook, the interval and the stop flag outlive this test, so they are restored before the
  // results are checked; a stop left set would cut short later builds.
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  CurrentStop().Set(0);
  // A walk that is stopped part way still counts as built when it has met a variant: one of the
  // three is kept.
  EXPECT_TRUE(built);
  EXPECT_EQ(VariantsOf(*f.holder().DetailedClusterList), (Variants{{"a b", 1}}));
}

// ---- the tree organisation

std::vector<SkeinRecordSpec> Records(const std::vector<std::vector<std::string>>& words) {
  std::vector<SkeinRecordSpec> r;
  // The first word heads the record and the rest are its paired words: {"sun", "moon", "star"}
  // becomes "sun", place 0, {"moon", "star"}. Each inner vector therefore needs at least one word.
  for (const auto& w : words) r.push_back({w[0], 0, {w.begin() + 1, w.end()}});
  return r;
}

// Gives the first entry with exactly this text, or null. The pointer leads into the list, so it
// must not be used after that entry is gone.
const TStrAndClusterDetailsRec* Find(const TStrAndClusterDetailsList& list, const std::string& t) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Item(i).data.cluster == t) return &list.Item(i).data;
  return nullptr;
}

// Each comparison adds 0 or 1. Counting shows a text that was entered twice, which Find would
// hide.
int CountOf(const TStrAndClusterDetailsList& list, const std::string& t) {
  int n = 0;
  for (int32_t i = 0; i < list.Count(); ++i) n += list.Item(i).data.cluster == t;
  return n;
}

constexpr const char* kTreeCorpus = "sun moon star one two three four five six";
const std::vector<std::string> kSix{"five", "four", "one", "six", "three", "two"};  // locale order

TEST(ClusterTree, SixVariantsWithARunOfThreeGiveAParent) {
  std::vector<std::vector<std::string>> recs;
  // The varied word comes last, so the six variants share the run "sun moon star" and sort in the
  // order of kSix.
  for (const auto& x : kSix) recs.push_back({"sun", "moon", "star", x});
  SkeinFiles f(kTreeCorpus, Records(recs));
  std::vector<int32_t> items{f.Main("sun")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, true));
  const auto& list = *f.holder().DetailedClusterList;
  std::vector<std::string> longer;
  for (const auto& x : kSix) longer.push_back("sun moon star " + x);

  // The six variants, then the patterns: equal counts, in word-number order.
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(list.Item(6).data.cluster, "sun moon star");
  EXPECT_EQ(list.Item(7).data.cluster, "moon star");
  const auto& three = list.Item(6).data;
  const auto& two = list.Item(7).data;
  // A pattern is a text shared by variants, not a record of its own, so it has no occurrences.
  EXPECT_EQ(three.Occurrences(), 0);
  EXPECT_EQ(Texts(three.filhos), longer);
  // The shorter pattern takes the six variants and also the longer pattern, so an entry can be the
  // child of more than one parent.
  auto two_children = longer;
  two_children.push_back("sun moon star");
  EXPECT_EQ(Texts(two.filhos), two_children);
  // keep_from_root marks entries that are children of another. "moon star" has no parent and stays
  // at the top; the other seven entries all have one.
  EXPECT_FALSE(two.keep_from_root);
  for (int32_t i = 0; i < 7; ++i) EXPECT_TRUE(list.Item(i).data.keep_from_root) << i;

  // Flat mode leaves the list as collected.
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, false));
  EXPECT_EQ(f.holder().DetailedClusterList->Count(), 6);
}

TEST(ClusterTree, PatternParentsNeedSixVariantsAndNoEqualVariant) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> recs;
    int three_word_entries;  // entries with the text "sun moon star"
    bool three_word_is_variant;
    const char* parent_of_longer;  // entry whose children are the four-word variants
  };
  // Builds the six variants with the shared run either at their start or at their end.
  auto six = [](bool run_at_end) {
    std::vector<std::vector<std::string>> r;
    for (const auto& x : kSix)
      r.push_back(run_at_end ? std::vector<std::string>{x, "sun", "moon", "star"}
                             : std::vector<std::string>{"sun", "moon", "star", x});
    return r;
  };
  // One variant fewer brings the set just below the six that patterns need.
  auto five = six(false);
  five.pop_back();
  auto with_three = six(false);
  // This record has the same text as the pattern. One entry must remain, and it must be the
  // variant, with its own occurrence.
  with_three.push_back({"sun", "moon", "star"});
  const Case cases[] = {
      {"six variants", six(false), 1, false, "sun moon star"},
      {"five variants", five, 0, false, nullptr},
      {"a three-word variant exists", with_three, 1, true, "sun moon star"},
      {"the run ends the variants", six(true), 0, false, "sun moon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkeinFiles f(kTreeCorpus, Records(c.recs));
    std::vector<int32_t> items{f.Main("sun")};
    ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, true));
    const auto& list = *f.holder().DetailedClusterList;
    EXPECT_EQ(CountOf(list, "sun moon star"), c.three_word_entries);
    if (c.three_word_entries) {
      EXPECT_EQ(Find(list, "sun moon star")->Occurrences() > 0, c.three_word_is_variant);
    }
    if (c.parent_of_longer) {
      const auto* parent = Find(list, c.parent_of_longer);
      ASSERT_NE(parent, nullptr);
      int four_word_children = 0;
      // Three blanks make four words; the comparison adds 1 for each such child, so shorter
      // children are not counted.
      for (const auto* h : parent->filhos)
        four_word_children += std::count(h->data.cluster.begin(), h->data.cluster.end(), ' ') == 3;
      EXPECT_EQ(four_word_children, 6);
    } else {
      // Without a pattern the five variants stay unrelated: sharing three of their four words does
      // not make one of them a child of another of the same length.
      for (int32_t i = 0; i < list.Count(); ++i) {
        EXPECT_TRUE(list.Item(i).data.filhos.empty());
        EXPECT_FALSE(list.Item(i).data.keep_from_root);
      }
    }
  }
}

// A parent of eight words takes an entry that lacks two of them, not one
// that lacks three; with variants this long the tree is found by walking
// lists, not by look-ups.
TEST(ClusterTree, LongVariantLackingTwoWordsOfALongParentIsItsChild) {
  // Against the eight-word parent, the second record shares a to f, 6/8 = 0.75, which is enough.
  // The third shares a to e, 5/8 = 0.625, which is not. Three variants are too few for patterns,
  // so the list keeps three entries.
  SkeinFiles f("a b c d e f g h q r s t w x y z",
               Records({{"a", "b", "c", "d", "e", "f", "g", "h"},
                        {"a", "b", "c", "d", "e", "f", "x", "y", "z", "w"},
                        {"a", "b", "c", "d", "e", "q", "r", "s", "t"}}));
  std::vector<int32_t> items{f.Main("a")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, true));
  const auto& list = *f.holder().DetailedClusterList;
  ASSERT_EQ(list.Count(), 3);
  const auto& p = list.Item(0).data;
  EXPECT_EQ(p.cluster, "a b c d e f g h");
  EXPECT_EQ(Texts(p.filhos), (std::vector<std::string>{"a b c d e f x y z w"}));
  EXPECT_TRUE(list.Item(1).data.keep_from_root);
  EXPECT_FALSE(list.Item(2).data.keep_from_root);
}

TEST(ClusterTree, ClosestOverlapIsAttachedFirst) {
  // "a b c d g" holds all four words of "a b c d", 4/4, and "a b c e f" holds three, 3/4. The
  // weaker match is recorded first, so the expected order of the children is not that of the
  // records.
  SkeinFiles f(
      "a b c d e f g",
      Records({{"a", "b", "c", "d"}, {"a", "b", "c", "e", "f"}, {"a", "b", "c", "d", "g"}}));
  std::vector<int32_t> items{f.Main("a")};
  ASSERT_TRUE(f.holder().BuildDetailedClusterlist(items, true));
  const auto& list = *f.holder().DetailedClusterList;
  ASSERT_EQ(list.Count(), 3);
  const auto& p = list.Item(0).data;
  EXPECT_EQ(p.cluster, "a b c d");
  // Overlap 1.0 before overlap 0.75.
  EXPECT_EQ(Texts(p.filhos), (std::vector<std::string>{"a b c d g", "a b c e f"}));
  EXPECT_FALSE(p.keep_from_root);
  EXPECT_TRUE(list.Item(1).data.keep_from_root);
  EXPECT_TRUE(list.Item(2).data.keep_from_root);
}

// ---- rows of the details tree

class ClusterRows : public ::testing::Test {
 protected:
  // Makes an entry without index files. The offsets 0, 1, 2 ... are mere fillers, as the rows need
  // just their number. The returned pointer stays valid while more entries are added, because the
  // list holds each entry through its own unique_ptr.
  TStrAndClusterDetailsHolder* Add(const std::string& text, int occurrences) {
    TStrAndClusterDetailsRec r;
    r.cluster = text;
    r.data_list = std::make_shared<TClusterDetailsAtList>(nullptr);
    for (int i = 0; i < occurrences; ++i) r.data_list->Add(i);
    list_.items.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(r)));
    return list_.items.back().get();
  }
  // Sets both sides of the relation, as the tree organisation does: the parent lists the child,
  // and the flag keeps the child from also appearing as a top row.
  static void Attach(TStrAndClusterDetailsHolder* parent, TStrAndClusterDetailsHolder* child) {
    parent->data.filhos.push_back(child);
    child->data.keep_from_root = true;
  }
  // The cells worth comparing, without the occurrence count; the defaulted comparison lets whole
  // vectors of rows be checked at once.
  struct Row {
    int level;
    std::string skein, freq, details;
    int32_t index;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> Rows(bool as_tree, int level) {
    std::vector<Row> out;
    for (const auto& r : DetailsRows(list_, as_tree, level))
      out.push_back({r.level, r.skein, r.freq, r.details, r.index});
    return out;
  }

  TStrAndClusterDetailsList list_{nullptr, 0};
};

TEST_F(ClusterRows, TreeAndFlatViewsShowCountsAsTheDetailsTreeDoes) {
  auto* ab = Add("a b", 5);
  auto* abc = Add("a b c", 3);
  auto* abce = Add("a b c e", 1);
  auto* abd = Add("a b d", 4);
  auto* xy = Add("x y", 0);  // a pattern: no occurrences of its own
  Add("z z", 0);             // neither occurrences nor children: never shown
  Attach(ab, abc);
  Attach(ab, abd);
  // "a b c e" gets two parents, so it appears twice in the tree, both times with the same list
  // index 2.
  Attach(abc, abce);
  Attach(xy, abce);
  ab->data.links_str = "(a: b c)";

  // The figure in brackets adds up the direct children's own occurrences: 3 + 4 = 7 for "a-b",
  // without the 1 of its grandchild. "x-y" has none of its own and shows the bracket alone. Blanks
  // become dashes in the details cell too.
  EXPECT_EQ(Rows(true, 0), (std::vector<Row>{{0, "a-b", "(+7) 5", "(a:-b-c)", 0},
                                             {1, "a-b-c", "(+1) 3", "", 1},
                                             {2, "a-b-c-e", " 1", "", 2},
                                             {1, "a-b-d", " 4", "", 3},
                                             {0, "x-y", "(+1)", "", 4},
                                             {1, "a-b-c-e", " 1", "", 2}}));
  // Outline level 2 keeps levels 0 and 1. "a-b-c-e" goes from under "a-b-c", where it is at level
  // 2, but stays under "x-y", where it is at level 1. "a-b-c" keeps its "(+1)" although the child
  // is hidden.
  EXPECT_EQ(Rows(true, 2), (std::vector<Row>{{0, "a-b", "(+7) 5", "(a:-b-c)", 0},
                                             {1, "a-b-c", "(+1) 3", "", 1},
                                             {1, "a-b-d", " 4", "", 3},
                                             {0, "x-y", "(+1)", "", 4},
                                             {1, "a-b-c-e", " 1", "", 2}}));
  // Level 1 leaves just the two top rows, "a-b" and "x-y".
  EXPECT_EQ(Rows(true, 1).size(), 2u);
  // Flat: every entry with occurrences, at the top, whatever the outline level.
  const std::vector<Row> flat{{0, "a-b", " 5", "(a:-b-c)", 0},
                              {0, "a-b-c", " 3", "", 1},
                              {0, "a-b-c-e", " 1", "", 2},
                              {0, "a-b-d", " 4", "", 3}};
  // The flat view drops the bracketed figures, shows "a-b-c-e" once, and leaves out "x y", which
  // has no occurrences of its own.
  EXPECT_EQ(Rows(false, 0), flat);
  EXPECT_EQ(Rows(false, 1), flat);
}

}  // namespace
}  // namespace skein
