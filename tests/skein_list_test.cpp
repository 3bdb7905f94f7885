// The frequency list of all skeins.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "index/index_maker.h"
#include "output/skein_list_export.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein_records_fixture.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

std::string ReadUtf16File(const std::string& name) {
  std::string bytes = ReadFile(name);
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  std::u16string u((bytes.size() - 2) / 2, u'\0');
  std::memcpy(u.data(), bytes.data() + 2, u.size() * 2);
  return Utf16ToUtf8(u);
}

void NoChecks() {
  TSkeinMutualChecks c;
  SetSkeinMutualChecks(c);  // nothing enabled, no look-up word: every variant passes
}

}  // namespace

TEST(SkeinList, EachTextOnceWithItsHighestFrequency) {
  // "aa bb cc" twice through aa; "bb aa cc" once through bb and cc.
  SkeinFiles f("aa bb cc dd aa bb cc dd bb aa cc",
               {{"aa", 0, {"bb", "cc"}}, {"aa", 4, {"bb", "cc"}}, {"bb", 8, {"aa", "cc"}}});
  NoChecks();
  std::string out = f.dir() / "list.txt";
  WriteFile(out, "an older list");
  TSkeinListResult r = ExportSkeinList(f.holder(), out, 1);
  EXPECT_EQ(r.lines, 2);
  EXPECT_EQ(ReadUtf16File(out), "\\TOTAL\\\t11\r\naa bb cc\t2\r\nbb aa cc\t1\r\n");
  // A minimum of 2 keeps only the twice-met variant.
  ExportSkeinList(f.holder(), out, 2);
  EXPECT_EQ(ReadUtf16File(out), "\\TOTAL\\\t11\r\naa bb cc\t2\r\n");
}

TEST(SkeinList, NoVariantLeavesTheTotalLineAlone) {
  SkeinFiles f("aa bb cc", {{"aa", 0, {"bb"}}});
  NoChecks();
  std::string out = f.dir() / "list.txt";
  ExportSkeinList(f.holder(), out, 5);
  EXPECT_EQ(ReadUtf16File(out), "\\TOTAL\\\t3\r\n");
}

namespace {

// The skein list computed both ways, compared line by line (the first line
// that differs is named).
// The holder's own detailed cluster list (that of the first main word) is
// the same object with the same entries after the list by main words.
void ExpectSameList(T_WholeSkeinHolder& h, int32_t min_freq) {
  std::vector<int32_t> first{0};
  h.BuildDetailedClusterlist(first, false);
  TStrAndClusterDetailsList* own = h.DetailedClusterList.get();
  const int32_t own_count = own->Count();
  const std::string own_first = own_count > 0 ? own->Item(0).data.cluster : std::string();
  const TSkeinList plain = SkeinListByMainWords(h, min_freq);
  ASSERT_EQ(h.DetailedClusterList.get(), own);
  EXPECT_EQ(own->Count(), own_count);
  if (own_count > 0) {
    EXPECT_EQ(own->Item(0).data.cluster, own_first);
  }
  const TSkeinList fast = SkeinListInOnePass(h, min_freq);
  ASSERT_FALSE(plain.stopped);
  ASSERT_FALSE(fast.stopped);
  EXPECT_EQ(fast.count, plain.count);
  if (fast.lines == plain.lines) return;
  size_t at = 0;
  while (at < fast.lines.size() && at < plain.lines.size() && fast.lines[at] == plain.lines[at])
    ++at;
  const size_t line = plain.lines.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t from = line == std::string::npos ? 0 : line + 1;
  ADD_FAILURE() << "the lists differ from line "
                << std::count(plain.lines.begin(), plain.lines.begin() + from, '\n')
                << ":\n  by main words: " << plain.lines.substr(from, 60)
                << "\n  in one pass:   " << fast.lines.substr(from, 60);
}

// A holder on an index of some texts of the bundled sample, with its pairs
// and skeins built under the default settings and its main words read.
std::unique_ptr<T_WholeSkeinHolder> SampleHolder(const std::string& base, size_t texts,
                                                 bool keep_case) {
  std::vector<std::string> files;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(SKEIN_SOURCE_DIR) + "/samples/brown"))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  files.resize(std::min(files.size(), texts));
  TIndexMakerOptions o;
  o.output = base + ".tokens";
  o.inputs = files;
  o.keep_case = keep_case;
  TIndexMaker(o).Run();
  auto h = NewHolderForIndex(base + ".tokens");
  EXPECT_TRUE(h->IndexHandler->LoadedTheFiles());
  EXPECT_TRUE(h->StartBuildingIndexPairs(PairSettings({})));
  h->CloseStore();
  h = NewHolderForIndex(base + ".tokens");
  EXPECT_TRUE(h->IndexHandler->LoadedTheFiles());
  EXPECT_TRUE(h->BuildTheTriads());
  EXPECT_TRUE(h->ConstructReferences());
  EXPECT_TRUE(h->BuildMainWords());
  TIndexHandler& ih = *h->IndexHandler;
  ih.SetTotalTokensInIndex(ih.TokenEntries() - ih.IndexSettings.not_counted());
  return h;
}

// Relation-check settings under which lists differ.
struct ChecksCase {
  std::string name;
  int32_t min_freq;
  std::function<void(TSkeinMutualChecks&)> set;
};

std::vector<ChecksCase> ChecksCases() {
  return {
      {"defaults: specific MI, failing hidden, every word tested", 1, [](auto&) {}},
      {"defaults, at least 2 records", 2, [](auto&) {}},
      {"no statistic", 3,
       [](auto& c) {
         for (int i = 0; i < TSkeinMutualChecks::kNStats; ++i) c.set_enabled(i, false);
       }},
      {"Dice or T score, first passing word ends the test", 1,
       [](auto& c) {
         c.set_enabled(1, false);
         c.set_enabled(0, true);
         c.set_minimum(0, 0.05f);
         c.set_enabled(5, true);
         c.set_require_any(true);
         c.set_test_all_words(false);
       }},
      {"all of MI3, Z score and log-likelihood, failing words shown", 1,
       [](auto& c) {
         c.set_enabled(2, true);
         c.set_enabled(3, true);
         c.set_enabled(4, true);
         c.set_hide_failing(false);
       }},
      {"a look-up word required", 1, [](auto& c) { c.set_lookup_required(true); }},
  };
}

}  // namespace

// The one pass gives the list the main words' lists give, byte for byte: on
// part of the sample, lower-cased and with its letter case kept (texts that
// differ in case are one line), under settings that keep and drop different
// variants, with main words in both orders and a main-word minimum that
// leaves words of the records out.
// Under ThreadSanitizer, which makes the per-word lists some forty times
// slower, the pass's threads are checked on the first case of each kind.
TEST(SkeinListOnePass, MatchesTheListByMainWords) {
#if defined(__SANITIZE_THREAD__)
  constexpr bool kFirstCasesOnly = true;
#else
  constexpr bool kFirstCasesOnly = false;
#endif
  IsolatedSettings iso;
  for (bool keep_case : {false, true}) {
    if (kFirstCasesOnly && keep_case) break;
    SCOPED_TRACE(keep_case ? "letter case kept" : "lower-cased");
    auto h = SampleHolder(iso.dir() / (keep_case ? "kept" : "lower"), 12, keep_case);
    h->SetLookupSearchRec("th*");
    const std::vector<ChecksCase> cases = ChecksCases();
    for (const ChecksCase& c : cases) {
      if (kFirstCasesOnly && &c != &cases.front()) break;
      SCOPED_TRACE(c.name);
      GetSkeinMutualChecks(h->checks);
      c.set(h->checks);
      ExpectSameList(*h, c.min_freq);
    }
    GetSkeinMutualChecks(h->checks);
    h->MainWords->DoASort(TMVSkeinSort::sk_frequency, h->TextSettings().lcid());
    SCOPED_TRACE("main words by frequency");
    ExpectSameList(*h, 1);
    wordlist_index_settings_rec ix;
    GetWordlistIndexSettings(ix);
    ix.set_main_word_min_freq(6);
    SetWordlistIndexSettings(ix);
    ASSERT_TRUE(h->BuildMainWords());
    SCOPED_TRACE("main words in more than 6 records");
    ExpectSameList(*h, 1);
    ix.set_main_word_min_freq(1);
    SetWordlistIndexSettings(ix);
  }
}

// Different words whose texts are equal in the locale (é composed and
// decomposed) give one variant of a word in both records' skeins, with the
// text of the first record; texts that differ only in case are one line,
// with the text of the first main word's variant and the higher frequency.
TEST(SkeinListOnePass, LocaleEqualTextsAndLetterCase) {
  const std::string e1 = "\xC3\xA9", e2 = "e\xCC\x81";
  SkeinFiles f(e1 + " " + e2 + " Bb bb cc dd", {{e1, 0, {"bb", "cc"}},
                                                {e2, 1, {"bb", "cc"}},
                                                {"Bb", 2, {"cc", "dd"}},
                                                {"bb", 3, {"cc", "dd"}},
                                                {"bb", 4, {"cc", "dd"}}});
  NoChecks();
  GetSkeinMutualChecks(f.holder().checks);
  const TSkeinList fast = SkeinListInOnePass(f.holder(), 1);
  EXPECT_EQ(fast.lines, "Bb cc dd\t2\r\n" + e1 + " bb cc\t2\r\n");
  ExpectSameList(f.holder(), 1);
  ExpectSameList(f.holder(), 2);
}

// Records the skein step never writes (a word twice in one record) are
// listed by main words.
TEST(SkeinListOnePass, UnusualRecordsAreListedByMainWords) {
  SkeinFiles f("aa bb cc", {{"aa", 0, {"bb", "aa"}}, {"aa", 1, {"bb", "cc"}}});
  NoChecks();
  GetSkeinMutualChecks(f.holder().checks);
  ExpectSameList(f.holder(), 1);
}

namespace {

// The files of a folder whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

}  // namespace

// A stop anywhere in the export, or a damaged record, leaves the old list
// as it was and no temporary file; a stop says so in the result.
TEST(SkeinListExport, StopOrFaultLeavesTheOldFile) {
  IsolatedSettings iso;
  auto h = SampleHolder(iso.dir() / "c", 6, false);
  const std::string out = iso.dir() / "list.txt";
  WriteFile(out, "an older list");
  SetYieldIntervalMs(0);
  int64_t calls = 0;
  test::SetYieldHook([&] { ++calls; });
  ASSERT_FALSE(ExportSkeinList(*h, out, 1).stopped);
  const std::string full = ReadFile(out);
  ASSERT_GT(calls, 20);
  for (int64_t k : {int64_t{1}, calls / 5, calls / 2, 4 * calls / 5, calls - 1}) {
    SCOPED_TRACE("stopped at yield " + std::to_string(k) + " of " + std::to_string(calls));
    WriteFile(out, "an older list");
    int64_t n = 0;
    CurrentStop().Reset();
    test::SetYieldHook([&] {
      if (++n == k) CurrentStop().Set(2);
    });
    const TSkeinListResult r = ExportSkeinList(*h, out, 1);
    CurrentStop().Reset();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(ReadFile(out), "an older list");
    EXPECT_EQ(FilesStartingWith(iso.dir().path(), ".list.txt"), std::vector<std::string>{});
  }
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  // The same file again after the stops.
  ASSERT_FALSE(ExportSkeinList(*h, out, 1).stopped);
  EXPECT_EQ(ReadFile(out), full);
}

TEST(SkeinListExport, DamagedRecordRaisesAndLeavesTheOldFile) {
  SkeinFiles f("aa bb cc dd", {{"aa", 0, {"bb", "cc"}}, {"bb", 1, {"cc", "dd"}}});
  NoChecks();
  f.PatchPairs(f.RecordOffset(1), 0x1234);  // the second record's signature
  const std::string out = f.dir() / "list.txt";
  WriteFile(out, "an older list");
  try {
    ExportSkeinList(f.holder(), out, 1);
    ADD_FAILURE() << "no exception";
  } catch (const EMorvane& e) {
    EXPECT_STREQ(e.what(), "GetACluster");
  }
  EXPECT_EQ(ReadFile(out), "an older list");
  EXPECT_EQ(FilesStartingWith(f.dir().path(), ".list.txt"), std::vector<std::string>{});
}
