// The concordance reader: the lines of a hand-over on the bundled sample
// checked against the source texts and the index; finding a skein's words
// in a text; sorting; the whole text at a line; missing, changed and
// unreadable texts; Stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "concord_fixture.h"
#include "index/index_maker.h"
#include "output/concord_handover.h"
#include "output/concord_text.h"
#include "output/concordance.h"
#include "output/source_texts.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

std::vector<std::string> Sorted(std::vector<std::string> v) {
  for (std::string& s : v) s = LowerCase(s);
  std::sort(v.begin(), v.end());
  return v;
}

// The bundled sample, indexed and built once for the suite.
class SampleConcordance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    iso_ = new IsolatedSettings;
    TIndexMakerOptions o;
    o.output = iso_->dir() / "brown.tokens";
    o.inputs = {SKEIN_SOURCE_DIR "/samples/brown"};
    TIndexMaker(o).Run();
    TSkeinSession(o.output).BuildPairs(PairSettings({}));
    TSkeinSession(o.output).BuildSkeins();
  }
  static void TearDownTestSuite() {
    delete iso_;
    iso_ = nullptr;
  }
  static std::string Index() { return iso_->dir() / "brown.tokens"; }
  static IsolatedSettings* iso_;
};
IsolatedSettings* SampleConcordance::iso_ = nullptr;

}  // namespace

// Every line of the concordance of "time" (all its variants): its marked
// words are the variant's words, found at or after the line's byte
// position, each at the byte where the index has a token of that word in
// that text, and the source file holds that word there.
TEST_F(SampleConcordance, LinesShowTheVariantsWordsWhereTheIndexHasThem) {
  TSkeinSession s(Index());
  ASSERT_TRUE(s.BuildMainWords(TMVSkeinSort::sk_alphabetical));
  const int32_t w = s.FindMainWord("time");
  ASSERT_GE(w, 0);
  ASSERT_TRUE(s.BuildDetails({w}, false));
  TDetailsTree tree(s.Details(), false, "time");
  TTellConcordList list;
  const TConcordHandOverResult r = HandOverToConcordance(s, tree, {TDetailsTree::kRoot}, list);
  ASSERT_TRUE(r.saved);

  // (text, byte) -> word of every token of the index.
  TIndexHandler& ih = *s.Holder().IndexHandler;
  std::map<std::pair<int32_t, int32_t>, std::string> at;
  for (int32_t i = 0; i < ih.TokenEntries(); ++i) {
    TTokensFileRec t;
    const uint32_t n = ih.TokenStream()->ReadTokenRecWithoutMarkers(i, t);
    at[{t.file_number - 1, t.file_byte_position}] = *ih.WordFromWordType(n);
  }

  TTellConcordList request;
  ASSERT_TRUE(request.ReadFromTempfile());
  TConcordOptions o;
  o.span = s.BuildRelations().span();
  TConcordance c;
  c.Build(request, o);
  EXPECT_FALSE(c.Stopped());
  EXPECT_TRUE(c.Problems().empty());
  ASSERT_EQ(static_cast<int64_t>(c.Lines().size()), r.instances);
  std::map<int32_t, std::string> sources;
  for (const TConcordLine& line : c.Lines()) {
    SCOPED_TRACE(line.text_name + " at " + std::to_string(line.byte_position));
    ASSERT_EQ(line.state, TConcordLineState::found);
    EXPECT_FALSE(line.text_changed);
    const std::vector<std::string>& words = c.EntryWords(line.entry);
    EXPECT_EQ(Sorted(line.mark_words), Sorted(words));
    std::string& source = sources[line.file_number];
    if (source.empty())
      source = ReadFile(SourceTextPath(*request.TellConcordStats, line.file_number));
    ASSERT_EQ(line.mark_bytes.size(), line.mark_words.size());
    int main_marks = 0;
    for (size_t k = 0; k < line.mark_bytes.size(); ++k) {
      const int32_t b = line.mark_bytes[k];
      EXPECT_GE(b, static_cast<int64_t>(line.byte_position));
      EXPECT_EQ(LowerCase(source.substr(static_cast<size_t>(b), line.mark_words[k].size())),
                LowerCase(line.mark_words[k]));
      auto tok = at.find({line.file_number, b});
      ASSERT_NE(tok, at.end());
      EXPECT_EQ(tok->second, LowerCase(line.mark_words[k]));
    }
    for (const TConcordSegment& seg : line.centre)
      if (seg.mark == TConcordMark::main_word) {
        ++main_marks;
        EXPECT_EQ(LowerCase(seg.text), "time");
      }
    EXPECT_EQ(main_marks, 1);
    EXPECT_EQ(line.found_at, line.mark_bytes.front());
  }

  // The whole text of a few lines, with the marks where the words are.
  for (size_t i = 0; i < c.Lines().size(); i += 17) {
    const TConcordLine& line = c.Lines()[i];
    const TConcordWholeText whole = c.WholeText(i);
    ASSERT_TRUE(whole.fault.empty()) << whole.fault;
    ASSERT_EQ(whole.marks.size(), line.mark_words.size());
    for (size_t k = 0; k < whole.marks.size(); ++k)
      EXPECT_EQ(whole.text.substr(whole.marks[k].at, whole.marks[k].length), line.mark_words[k]);
    EXPECT_EQ(whole.at, whole.marks.front().at);
    std::string centre = whole.text.substr(whole.at, line.CentreText().size());
    std::replace(centre.begin(), centre.end(), '\n', ' ');  // the line shows breaks as blanks
    EXPECT_EQ(centre, line.CentreText());
  }
}

// The orders: by text and place; by the words on the left, nearest first;
// by those on the right; back to the request's order.
TEST_F(SampleConcordance, SortsByTextAndByEitherContext) {
  TSkeinSession s(Index());
  ASSERT_TRUE(s.BuildMainWords(TMVSkeinSort::sk_alphabetical));
  ASSERT_TRUE(s.BuildDetails({s.FindMainWord("said")}, false));
  TDetailsTree tree(s.Details(), false, "said");
  TTellConcordList list;
  ASSERT_TRUE(HandOverToConcordance(s, tree, {TDetailsTree::kRoot}, list).saved);
  TConcordance c;
  TConcordOptions o;
  o.span = s.BuildRelations().span();
  o.lcid = s.Holder().TextSettings().lcid();
  c.Build(list, o);
  ASSERT_GT(c.Lines().size(), 20u);
  const std::vector<TConcordLine>& lines = c.Lines();

  c.Sort(TConcordSort::text);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_LE(std::make_pair(lines[i - 1].file_number, lines[i - 1].byte_position),
              std::make_pair(lines[i].file_number, lines[i].byte_position));
  TLocaleCollator coll(o.lcid);
  auto keys = [&](const std::vector<std::string>& words) {
    std::vector<std::string> k;
    for (const std::string& w : words) k.push_back(coll.SortKey(w));
    return k;
  };
  c.Sort(TConcordSort::left);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_LE(keys(lines[i - 1].left_words), keys(lines[i].left_words)) << i;
  EXPECT_NE(lines.front().left_words, lines.back().left_words);
  c.Sort(TConcordSort::right);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_LE(keys(lines[i - 1].right_words), keys(lines[i].right_words)) << i;
  c.Sort(TConcordSort::request);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_LE(std::make_pair(lines[i - 1].entry, lines[i - 1].jump),
              std::make_pair(lines[i].entry, lines[i].jump));
}

// The shortest run of words holding every word asked for (as a multiset,
// letter case ignored) within the reach; the first instances in it marked;
// the words' places in the decoded text, after a byte-order mark and
// characters of several bytes.
TEST(ConcordText, FindsTheShortestRunOfTheSkeinsWords) {
  TempDir dir;
  const std::string f = dir / "t.txt";
  WriteFile(f, "\xEF\xBB\xBFx The cat s\xC3\xA4t on the m\xC3\xA5t, the dog. Mother-in-law came");
  TConcordText t(f, {});
  std::vector<TConcordToken> tok;
  for (size_t i = 0; i < t.TokenEnd(); ++i) tok.push_back(t.Token(i));
  ASSERT_EQ(tok.size(), 11u);
  EXPECT_EQ(tok[3].word, "s\xC3\xA4t");
  EXPECT_EQ(t.Plain(static_cast<size_t>(tok[3].unit_a), static_cast<size_t>(tok[3].unit_b)),
            "s\xC3\xA4t");
  EXPECT_EQ(tok[9].word, "mother-in-law");
  EXPECT_EQ(tok[1].byte, 5);  // after the mark and "x "

  struct Case {
    std::vector<std::string> words;
    size_t from, reach;
    std::vector<size_t> marked;  // empty: not found
    size_t main;
  };
  const Case cases[] = {
      {{"the", "dog"}, 0, 50, {7, 8}, 7},            // the last "the" is nearest "dog"
      {{"cat", "the", "the"}, 0, 50, {1, 2, 5}, 2},  // both "the" needed
      {{"THE", "m\xC3\xA5t"}, 0, 50, {5, 6}, 5},     // letter case ignored
      {{"the", "dog"}, 0, 8, {}, 0},                 // "dog" is beyond the reach
      {{"cat", "the"}, 3, 50, {}, 0},                // "cat" lies before the start
      {{"sät", "on", "the"}, 0, 50, {3, 4, 5}, 3},
      {{"mother-in-law", "dog"}, 0, 50, {8, 9}, 9},
      {{"", "dog"}, 0, 50, {8}, 8},  // empty texts are left out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front() + " " + c.words.back());
    const TSkeinFound got = t.FindSkein(c.words, c.from, c.reach);
    EXPECT_EQ(got.tokens, c.marked);
    if (got.Found()) {
      EXPECT_EQ(got.main, c.main);
    }
  }
  EXPECT_EQ(t.Before(static_cast<size_t>(tok[2].unit_a), 4), "The ");
  EXPECT_EQ(t.After(static_cast<size_t>(tok[6].unit_b), 7), ", the d");
  EXPECT_EQ(t.TokenAt(6), 2u);
  EXPECT_EQ(t.TokenAt(5), 1u);
}

// Texts that are gone, changed, damaged or unknown: their lines say so, and
// Problems() names each text once.
TEST(Concordance, MissingChangedAndUnreadableTexts) {
  ConcordCorpus corpus(
      "k1 a b c k2 k3 k4 k5 k6 k7 a b c k8 k9 k10 k11 / a b c k12 k13 k14 k15 k16 c b a / "
      "k17 a b c k18",
      3);
  auto s = corpus.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  TTellConcordList list;
  ASSERT_TRUE(HandOverToConcordance(*s, tree, {TDetailsTree::kRoot}, list).saved);
  // A jump into a text the index does not have.
  TConcordInfoRec extra;
  extra.word = "a";
  extra.jumplist.Add({7, 0});
  list.Add(std::make_unique<TConcordInfoClass>(std::move(extra), &list));

  TConcordOptions o;
  o.span = 3;
  TConcordance c;
  c.Build(list, o);
  for (const TConcordLine& line : c.Lines())
    if (line.file_number < 3) {
      EXPECT_EQ(line.state, TConcordLineState::found);
    }
  EXPECT_EQ(c.Problems().size(), 1u);  // only the unknown text

  std::filesystem::remove(corpus.Files()[1]);
  WriteFile(corpus.Files()[0], ReadFile(corpus.Files()[0]) + "more words at the end\n");
  WriteFile(corpus.Files()[2], std::string("k17\0a b c", 9));
  c.Build(list, o);
  std::map<int32_t, std::vector<TConcordLineState>> states;
  for (const TConcordLine& line : c.Lines()) {
    states[line.file_number].push_back(line.state);
    EXPECT_EQ(line.text_changed, line.file_number == 0);
    if (line.file_number != 0) {
      EXPECT_TRUE(line.left.empty() && line.centre.empty());
    }
  }
  for (auto state : states[0]) EXPECT_EQ(state, TConcordLineState::found);
  for (auto state : states[1]) EXPECT_EQ(state, TConcordLineState::text_missing);
  for (auto state : states[2]) EXPECT_EQ(state, TConcordLineState::text_unreadable);
  EXPECT_EQ(states[7], std::vector<TConcordLineState>{TConcordLineState::no_such_text});
  const std::vector<std::string> p = c.Problems();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NE(p[0].find("c-text1.txt has changed since the index was made"), std::string::npos);
  EXPECT_NE(p[1].find("c-text2.txt is missing"), std::string::npos);
  EXPECT_NE(p[2].find("c-text3.txt cannot be read"), std::string::npos);
  EXPECT_NE(p[3].find("text number 7 is not in the index"), std::string::npos);
  EXPECT_EQ(TConcordance::StateText(c.Lines().front()), "text changed");

  // The whole text of a missing text cannot be shown.
  for (size_t i = 0; i < c.Lines().size(); ++i)
    if (c.Lines()[i].file_number == 1) {
      EXPECT_NE(c.WholeText(i).fault.find("missing"), std::string::npos);
      break;
    }

  // A text cut short: the places beyond its end say so.
  WriteFile(corpus.Files()[0], "k1        a         b         c         \n");
  c.Build(list, o);
  bool outside = false;
  for (const TConcordLine& line : c.Lines()) {
    if (line.file_number != 0) continue;
    outside = outside || line.state == TConcordLineState::position_outside;
    EXPECT_EQ(line.state, line.byte_position >= 41 ? TConcordLineState::position_outside
                                                   : TConcordLineState::found);
  }
  EXPECT_TRUE(outside);
}

// Stop while the texts are read: the lines of the texts read so far stay.
TEST(Concordance, StopKeepsTheTextsRead) {
  ConcordCorpus corpus(
      "k1 a b c k2 k3 k4 k5 k6 k7 a b c k8 k9 k10 k11 / a b c k12 k13 k14 k15 k16 c b a", 3);
  auto s = corpus.Details("a");
  TDetailsTree tree(s->Details(), false, "a");
  TTellConcordList list;
  ASSERT_TRUE(HandOverToConcordance(*s, tree, {TDetailsTree::kRoot}, list).saved);
  TConcordance c;
  TStopLevel job;
  TStopScope scope(job);
  SetYieldIntervalMs(0);
  test::SetYieldHook([&] {
    if (!c.Texts().empty()) job.Set(2);
  });
  c.Build(list, {});
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  EXPECT_TRUE(c.Stopped());
  ASSERT_EQ(c.Texts().size(), 1u);
  ASSERT_FALSE(c.Lines().empty());
  for (const TConcordLine& line : c.Lines()) EXPECT_EQ(line.file_number, 0);
}

// Texts read through windows around the lines' places give the lines that
// texts read whole give: on a text of several pieces of the file with
// characters of one to four bytes, tags, part-of-speech tags and long lines,
// at places spread over it (inside characters, repeated, past its end),
// with each of the tokenizer's filters.
TEST(Concordance, WindowsGiveTheLinesOfWholeTexts) {
  IsolatedSettings iso;
  const std::string file = iso.dir() / "long.txt";
  std::string text;
  const char* words[] = {"alpha",    "beta/nn",          "gamma", "d\xC3\xA9lta", "<b>eps</b>",
                         "zeta_NN1", "\xF0\x9F\x98\x80", "eta",   "&amp;",        "theta.",
                         "iota,",    "\xE4\xB8\xAD"};
  uint32_t r = 12345;
  auto next = [&] { return r = r * 1103515245u + 12345u, (r >> 8) % 1000; };
  while (text.size() < (3u << 20)) {
    text += words[next() % 12];
    const uint32_t gap = next();
    text += gap < 40 ? "\n" : gap < 45 ? "\n\n" : gap < 47 ? "\t" : " ";
  }
  WriteFile(file, text);
  TMVStatsList stats;
  stats.texts.resize(1);
  stats.texts[0].filename = file;
  stats.texts[0].bytes = static_cast<int64_t>(text.size());
  stats.folders = {iso.dir().path()};
  TTellConcordList list;
  list.TellConcordStats = &stats;
  const std::vector<std::vector<std::string>> variants = {
      {"alpha", "gamma"}, {"eta"}, {"zeta", "alpha", "eta"}, {"iota", "d\xC3\xA9lta"}};
  for (const auto& v : variants) {
    TConcordInfoRec e;
    e.word = v[0];
    for (size_t k = 1; k < v.size(); ++k) e.context_words.Add(v[k]);
    for (int j = 0; j < 150; ++j)
      e.jumplist.Add({0, static_cast<uint32_t>(next() * 3331u % (text.size() + 200))});
    e.jumplist.Add({0, 0});
    e.jumplist.Add({0, static_cast<uint32_t>(text.size() - 1)});
    list.Add(std::make_unique<TConcordInfoClass>(std::move(e), &list));
  }
  for (const TTokenizerOptions& t :
       {TTokenizerOptions{false, false, false}, TTokenizerOptions{false, true, false},
        TTokenizerOptions{true, false, true}}) {
    SCOPED_TRACE(std::string("mark-up ") + (t.strip_markup ? "1" : "0") + ", tags " +
                 (t.strip_pos_tags ? "1" : "0"));
    TConcordOptions o;
    o.span = 4;
    o.tokenizer = t;
    TConcordance windows;
    windows.Build(list, o);
    o.whole_texts = true;
    TConcordance whole;
    whole.Build(list, o);
    ASSERT_EQ(windows.Lines().size(), whole.Lines().size());
    size_t found = 0;
    for (size_t i = 0; i < whole.Lines().size(); ++i) {
      const TConcordLine& a = windows.Lines()[i];
      const TConcordLine& b = whole.Lines()[i];
      SCOPED_TRACE("line " + std::to_string(i) + " at " + std::to_string(b.byte_position));
      EXPECT_EQ(a.state, b.state);
      EXPECT_EQ(a.found_at, b.found_at);
      EXPECT_EQ(a.left, b.left);
      EXPECT_EQ(a.CentreText(), b.CentreText());
      ASSERT_EQ(a.centre.size(), b.centre.size());
      for (size_t k = 0; k < a.centre.size(); ++k) EXPECT_EQ(a.centre[k].mark, b.centre[k].mark);
      EXPECT_EQ(a.right, b.right);
      EXPECT_EQ(a.mark_bytes, b.mark_bytes);
      EXPECT_EQ(a.mark_words, b.mark_words);
      EXPECT_EQ(a.left_words, b.left_words);
      EXPECT_EQ(a.right_words, b.right_words);
      found += b.state == TConcordLineState::found;
    }
    EXPECT_GT(found, whole.Lines().size() / 4);
    EXPECT_EQ(windows.Problems(), whole.Problems());
  }
}
