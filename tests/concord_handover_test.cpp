// The hand-over to the concordance: the request file byte for byte against
// the layout, read back; the jumps at the start of the corpus and of a
// text; the selection set; the check of the source texts with its two
// messages; Stop; and the safety of the request file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "concord_fixture.h"
#include "output/concord_handover.h"
#include "runtime/log.h"
#include "runtime/message_dialog.h"
#include "runtime/signature.h"
#include "runtime/yield.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

// Two texts; "a b c" three times, at the start of the corpus, inside text 1
// and at the start of text 2, and "c b a" at the end; every other word once.
const char* const kCorpus =
    "k1 a b c k2 k3 k4 k5 k6 k7 a b c k8 k9 k10 k11 / a b c k12 k13 k14 k15 k16 c b a";
constexpr int kSpan = 3;

// Little-endian bytes as the request file's layout gives them.
class Bytes {
 public:
  void U8(uint8_t v) { b_ += static_cast<char>(v); }
  void I32(int32_t v) { Raw(&v, 4); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void I64(int64_t v) { Raw(&v, 8); }
  void Zeros(size_t n) { b_.append(n, '\0'); }
  // The 16-bit string form: count of UTF-16 units, then the units (the
  // texts here are ASCII).
  void Str(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    for (char c : s) {
      U8(static_cast<uint8_t>(c));
      U8(0);
    }
  }
  const std::string& str() const { return b_; }

 private:
  void Raw(const void* p, size_t n) { b_.append(static_cast<const char*>(p), n); }
  std::string b_;
};

void StatsBytes(const TMVStatsList& s, Bytes& b) {
  b.I32(s.NumberOfTexts());
  for (const TMVTextStats& t : s.texts) {
    b.Str(t.filename);
    for (int32_t v : {t.running_words, t.tokens, t.types, t.sentences, t.paragraphs, t.sections})
      b.I32(v);
    b.I64(t.bytes);
  }
  const TMVOverallStats& o = s.overall;
  for (int32_t v :
       {o.running_words, o.tokens, o.types, o.texts, o.sentences, o.paragraphs, o.sections})
    b.I32(v);
  b.I64(o.bytes);
  b.I32(static_cast<int32_t>(s.folders.size()));
  for (const std::string& f : s.folders) b.Str(f);
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The jump of a skein that starts at token p, from the corpus as made: the
// smaller byte position of p and of the first token of p's text within
// `span` tokens before it.
TConcordJumpTo ExpectedJump(const ConcordCorpus& c, int32_t p) {
  const auto& t = c.Toks();
  int32_t byte = c.Byte(p);
  for (int32_t b = std::max(0, p - c.Span()); b < p; ++b)
    if (t[static_cast<size_t>(b)].text == t[static_cast<size_t>(p)].text) {
      byte = std::min(byte, c.Byte(b));
      break;
    }
  return {t[static_cast<size_t>(p)].text - 1, static_cast<uint32_t>(byte)};
}

class HandOver : public ::testing::Test {
 protected:
  void TearDown() override {
    test::SetAskHook(nullptr);
    test::SetYieldHook(nullptr);
    SetYieldIntervalMs(50);
    CurrentStop().Set(0);
  }
};

}  // namespace

// The request for the root row (every variant of "a") against bytes built
// from the layout and from the corpus's own token positions; then read
// back.
TEST_F(HandOver, RequestFileByteForByteAndReadBack) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  TTellConcordList list;
  const TConcordHandOverResult r = HandOverToConcordance(*s, tree, {TDetailsTree::kRoot}, list);
  ASSERT_TRUE(r.ran);
  ASSERT_TRUE(r.saved);
  EXPECT_EQ(r.filename, list.TempFilename());
  EXPECT_EQ(r.files_found, 2);
  EXPECT_EQ(r.filename, std::string(std::getenv("SKEIN_TEMP_DIR")) + "/Skeins_Concordance.dat");
  EXPECT_EQ(r.status_text, std::to_string(r.instances) + " entries to concordance");
  EXPECT_EQ(r.notifications.size(), 2u);

  Bytes want;
  want.Zeros(28);  // spares
  want.I32(0);     // version_number
  want.U8(0);      // free_stats
  want.U8(1);      // include_context_words
  want.U8(1);      // include_stats
  want.U8(1);      // include_jumps
  TMVStatsList stats;
  ASSERT_TRUE(stats.ReadFromFile(c.Base() + ".stats"));
  StatsBytes(stats, want);
  const TStrAndClusterDetailsList& details = s->Details();
  want.I32(details.Count());
  int64_t instances = 0;
  bool interleaved = false;
  for (int32_t row = 1; row < tree.Count(); ++row) {
    TStrAndClusterDetailsHolder& v = details.Item(tree.Entry(row));
    TClusterDetailsAtList& occ = *v.data.data_list;
    want.Zeros(27);  // spares, spares_b
    want.U8(0);      // case_sensitive
    want.I32(occ.Count());
    want.I32(2147483647);
    instances += occ.Count();
    std::vector<std::string> context;
    for (const std::string& w : Split(v.data.cluster))
      if (w != "a") context.push_back(w);
    want.I32(static_cast<int32_t>(context.size()));
    for (const std::string& w : context) want.Str(w);
    std::vector<TConcordJumpTo> jumps;
    for (int32_t j = 0; j < occ.Count(); ++j)
      jumps.push_back(ExpectedJump(c, occ.GetWordPlaceAndWheresRec(j).place_in_main_index));
    std::stable_sort(jumps.begin(), jumps.end(), [](const auto& x, const auto& y) {
      return x.byte_position < y.byte_position;
    });
    if (!std::is_sorted(jumps.begin(), jumps.end(),
                        [](const auto& x, const auto& y) { return x.file_number < y.file_number; }))
      interleaved = true;
    want.I32(static_cast<int32_t>(jumps.size()));
    for (const TConcordJumpTo& j : jumps) {
      want.I32(j.file_number);
      want.U32(j.byte_position);
    }
    want.Str("a");
  }
  EXPECT_EQ(r.instances, instances);
  // Sorted by byte position alone, the two texts' jumps interleave.
  EXPECT_TRUE(interleaved);
  const std::string got = ReadFile(r.filename);
  ASSERT_EQ(got.size(), want.str().size());
  EXPECT_TRUE(got == want.str());

  TTellConcordList back;
  ASSERT_TRUE(back.ReadFromTempfile());
  EXPECT_EQ(std::memcmp(&back.inclusions, &list.inclusions, 36), 0);
  ASSERT_NE(back.TellConcordStats, nullptr);
  EXPECT_EQ(back.TellConcordStats->NumberOfTexts(), 2);
  EXPECT_EQ(back.TellConcordStats->texts[1].filename, c.Files()[1]);
  ASSERT_EQ(back.Count(), list.Count());
  for (int32_t e = 0; e < back.Count(); ++e) {
    const TConcordInfoRec& a = list.Entry(e).data;
    const TConcordInfoRec& b = back.Entry(e).data;
    EXPECT_EQ(std::memcmp(&a.head, &b.head, 36), 0);
    EXPECT_EQ(a.word, b.word);
    EXPECT_EQ(a.context_words.items, b.context_words.items);
    ASSERT_EQ(a.jumplist.Count(), b.jumplist.Count());
    for (int32_t k = 0; k < a.jumplist.Count(); ++k) {
      EXPECT_EQ(a.jumplist.Get(k).file_number, b.jumplist.Get(k).file_number);
      EXPECT_EQ(a.jumplist.Get(k).byte_position, b.jumplist.Get(k).byte_position);
    }
  }
  EXPECT_EQ(back.OtherToolRequestFiles(), c.Files());
  // Writing the list read gives the same bytes.
  TMemoryStream again;
  ASSERT_TRUE(back.SaveToStream(again));
  EXPECT_TRUE(std::string(again.Bytes().begin(), again.Bytes().end()) == got);
}

// A skein near the start of the corpus jumps from the first token; one near
// the start of text 2 jumps from that text's first token, not from a token
// of text 1 (whose byte position says nothing about text 2).
TEST_F(HandOver, JumpsNeverLeaveTheirTextNorTheCorpus) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TTokenFileStream& tokens = *s->Holder().IndexHandler->TokenStream();
  // "a" at token 1, "b" at 2 in text 1; "a" at token 17, "b" at 18 in text 2.
  for (int32_t p : {0, 1, 2, 3, 5, 12, 17, 18, 19, 20, 27}) {
    SCOPED_TRACE(p);
    const TConcordJumpTo j = OccurrenceJump(tokens, p, kSpan);
    const TConcordJumpTo e = ExpectedJump(c, p);
    EXPECT_EQ(j.file_number, e.file_number);
    EXPECT_EQ(j.byte_position, e.byte_position);
  }
  EXPECT_EQ(OccurrenceJump(tokens, 2, kSpan).byte_position, 0u);   // token 0
  EXPECT_EQ(OccurrenceJump(tokens, 18, kSpan).byte_position, 0u);  // token 17, text 2
  EXPECT_EQ(OccurrenceJump(tokens, 18, kSpan).file_number, 1);
  EXPECT_EQ(OccurrenceJump(tokens, 12, kSpan).byte_position, 90u);  // token 9
  EXPECT_EQ(OccurrenceJump(tokens, 12, 0).byte_position, 120u);
}

// The selection set decides the entries: the root row brings every row
// once; a row selected with its parent comes twice; nothing selected does
// nothing and writes nothing.
TEST_F(HandOver, SelectionSetDecidesTheEntries) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  ASSERT_GE(tree.Count(), 3);
  TTellConcordList list;
  EXPECT_FALSE(HandOverToConcordance(*s, tree, {}, list).ran);
  EXPECT_FALSE(DriveAndFileExist(list.TempFilename()));

  HandOverToConcordance(*s, tree, {TDetailsTree::kRoot}, list);
  const int32_t all = list.Count();
  EXPECT_EQ(all, tree.Count() - 1);
  HandOverToConcordance(*s, tree, {2}, list);
  ASSERT_EQ(list.Count(), 1);  // a second hand-over replaces the list
  HandOverToConcordance(*s, tree, {TDetailsTree::kRoot, 2}, list);
  ASSERT_EQ(list.Count(), all + 1);
  EXPECT_EQ(list.Entry(all).data.head.instances_to_find, list.Entry(1).data.head.instances_to_find);
  TTellConcordList back;
  ASSERT_TRUE(back.ReadFromTempfile());
  EXPECT_EQ(back.Count(), all + 1);  // the file was replaced too
  for (int32_t e = 0; e < back.Count(); ++e) {
    const auto& words = back.Entry(e).data.context_words.items;
    EXPECT_EQ(std::count(words.begin(), words.end(), "a"), 0);  // never the search word
    EXPECT_EQ(back.Entry(e).data.word, "a");
  }
}

// Missing source texts: all there → on; one missing → the question, Yes
// abandons (no file), No goes on; none → the warning, no file; without a
// statistics list → -1.
TEST_F(HandOver, MissingSourceTextsAskFirst) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  std::vector<TMessageDlgRequest> asked;
  TModalResult answer = TModalResult::yes;
  test::SetAskHook([&](const TMessageDlgRequest& r) {
    asked.push_back(r);
    return answer;
  });
  TTellConcordList list;
  HandOverToConcordance(*s, tree, {0}, list);
  EXPECT_TRUE(asked.empty());

  std::filesystem::remove(c.Files()[1]);
  std::filesystem::remove(list.TempFilename());
  TConcordHandOverResult r = HandOverToConcordance(*s, tree, {0}, list);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].buttons, mbYes | mbNo | mbHelp);
  EXPECT_EQ(asked[0].help_topic, 3390);
  EXPECT_NE(asked[0].text.find("only 1 of the 2 source texts"), std::string::npos);
  EXPECT_EQ(r.files_found, 0);
  EXPECT_FALSE(r.saved);
  EXPECT_FALSE(DriveAndFileExist(list.TempFilename()));
  EXPECT_GT(list.Count(), 0);  // the list stays in memory

  answer = TModalResult::no;
  r = HandOverToConcordance(*s, tree, {0}, list);
  EXPECT_EQ(r.files_found, 1);
  EXPECT_TRUE(r.saved);

  std::filesystem::remove(c.Files()[0]);
  std::filesystem::remove(list.TempFilename());
  asked.clear();
  r = HandOverToConcordance(*s, tree, {0}, list);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].buttons, mbOK | mbHelp);
  EXPECT_NE(asked[0].text.find("none of the 2 source texts"), std::string::npos);
  EXPECT_EQ(r.files_found, 0);
  EXPECT_FALSE(r.saved);
  EXPECT_FALSE(DriveAndFileExist(list.TempFilename()));

  list.TellConcordStats = nullptr;
  EXPECT_EQ(list.CheckWhetherAllFilesExist(), -1);
}

// Stop during the collection: no row after it adds an entry, and the
// entries gathered so far are still written.
TEST_F(HandOver, StopKeepsWhatWasCollected) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  ASSERT_GE(tree.Count(), 3);
  TTellConcordList list;
  const int32_t all = HandOverToConcordance(*s, tree, {0}, list).rows - 1;
  ASSERT_GE(all, 2);

  TStopLevel job;
  TStopScope scope(job);
  SetYieldIntervalMs(0);
  // The stop comes in the yield routine after the first row's entry.
  bool cleared = false;
  test::SetYieldHook([&] {
    cleared = cleared || list.Count() == 0;
    if (cleared && list.Count() >= 1) job.Set(2);
  });
  const TConcordHandOverResult r = HandOverToConcordance(*s, tree, {0}, list);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(r.saved);
  TTellConcordList back;
  ASSERT_TRUE(back.ReadFromTempfile());
  EXPECT_EQ(back.Count(), 1);
}

// The request file: mode 0600; a symbolic link in its place is replaced,
// not followed; a folder others may write to is refused; a damaged file is
// refused at every length and never read past its end.
TEST_F(HandOver, RequestFileIsPrivateAndReadSafely) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  TTellConcordList list;
  const std::string victim = c.Dir() / "victim.txt";
  WriteFile(victim, "keep me");
  ::symlink(victim.c_str(), list.TempFilename().c_str());
  ASSERT_TRUE(HandOverToConcordance(*s, tree, {0}, list).saved);
  struct stat st {};
  ASSERT_EQ(::lstat(list.TempFilename().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFile(victim), "keep me");
  const std::string good = ReadFile(list.TempFilename());

  const std::string folder = ExtractFileDir(list.TempFilename());
  ::chmod(folder.c_str(), 0777);
  EXPECT_THROW(HandOverToConcordance(*s, tree, {0}, list), EMorvane);
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(ReadFile(list.TempFilename()), good);  // the old file stays

  const std::string damaged = c.Dir() / "damaged.dat";
  TTellConcordList back;
  EXPECT_FALSE(back.ReadFromFile(c.Dir() / "none.dat"));
  for (size_t n = 0; n < good.size(); n += (n < 200 ? 1 : 7)) {
    WriteFile(damaged, good.substr(0, n));
    EXPECT_FALSE(back.ReadFromFile(damaged)) << n;
  }
  WriteFile(damaged, good);
  EXPECT_TRUE(back.ReadFromFile(damaged));
  // A negative entry count, and a jump count larger than the file.
  std::string bad = good;
  TMemoryStream prelim;
  TTellConcordList only;
  only.inclusions = list.inclusions;
  only.TellConcordStats = list.TellConcordStats;
  ASSERT_TRUE(only.SaveToStream(prelim));  // no entries: preliminaries, then count 0
  const size_t at = prelim.Bytes().size() - 4;
  const int32_t minus = -1;
  std::memcpy(bad.data() + at, &minus, 4);
  WriteFile(damaged, bad);
  EXPECT_FALSE(back.ReadFromFile(damaged));
  bad = good;
  const int32_t huge = 0x10000000;
  // The first entry's jump count follows its head and its context words.
  const TConcordInfoRec& first = list.Entry(0).data;
  size_t jumps_at = at + 4 + 36 + 4;
  for (const std::string& w : first.context_words.items) jumps_at += 4 + 2 * w.size();
  std::memcpy(bad.data() + jumps_at, &huge, 4);
  WriteFile(damaged, bad);
  EXPECT_FALSE(back.ReadFromFile(damaged));
}

// What would have been posted to the controller goes to the log.
TEST_F(HandOver, NotificationsGoToTheLog) {
  ConcordCorpus c(kCorpus, kSpan);
  auto s = c.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  const std::string log = SuiteTempFolder() + "/skein.log";
  WriteFile(log, "");
  SetLogFilename(log);
  SetLoggingWanted(true);
  ASSERT_TRUE(Logging());
  TTellConcordList list;
  HandOverToConcordance(*s, tree, {0}, list);
  SetLoggingWanted(false);
  SetLogFilename("");
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("would post message 1252 to the controller (wParam 7"), std::string::npos);
  EXPECT_NE(text.find("message 1025 to the controller (wParam 0x00070032"), std::string::npos);
}
