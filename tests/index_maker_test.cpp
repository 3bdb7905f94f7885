// The index maker: the files it writes are checked byte by byte, as a reader
// that knows only the layout would see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "index/index_maker.h"
#include "index/index_records.h"
#include "index/token_chains.h"
#include "index/tokenizer.h"
#include "runtime/corpus_lists.h"
#include "runtime/notes_list.h"
#include "runtime/settings_records.h"
#include "runtime/signature.h"
#include "runtime/stream.h"
#include "runtime/stream_forms.h"
#include "runtime/text.h"
#include "test_util.h"

namespace skein {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// ---- a reader of the raw files

struct RawType {
  // The fixed-size part of the record; in the file the word's text follows it directly.
  TIndexTypeRecDisk rec;
  std::string text;  // UTF-8 (16-bit texts) or the raw 8-bit bytes
};

// The four files of one index as read back from disk, with the index of `types` and `offsets`
// being the word number. `stats_after_trailer` comes from the end of ".tokens" and `stats` from
// the ".stats" file. `warnings` and `summary` are not in any file: Make fills them in from the
// run.
struct RawIndex {
  TCheckSignature tokens_sig, types_sig;
  std::vector<TTokensFileRec> tokens;
  wordlist_index_settings_rec trailer;
  TMVStatsList stats_after_trailer;
  std::vector<int32_t> offsets;
  std::vector<RawType> types;
  TGridHeadingList headings;
  TMorvaneStringlist notes;
  TMVStatsList stats;
  TSectionStartsList markup;
  std::vector<std::string> warnings;
  TIndexMakerSummary summary;

  // Word texts of the tokens in order.
  std::vector<std::string> Words() const {
    std::vector<std::string> w;
    // at() throws if a token names a word number beyond the types read, so a bad number ends the
    // test instead of reading past the vector.
    for (const auto& t : tokens) w.push_back(types.at(t.WordNumber()).text);
    return w;
  }
  std::vector<int32_t> Positions() const {
    std::vector<int32_t> p;
    for (const auto& t : tokens) p.push_back(t.file_byte_position);
    return p;
  }
  std::vector<uint32_t> Markers() const {
    std::vector<uint32_t> m;
    for (const auto& t : tokens) m.push_back(t.Markers());
    return m;
  }
};

// Reads ".tokens" before ".types", because the trailer of the first says whether the words in the
// second are stored as 8-bit or 16-bit texts. Both streams must be used up exactly, so stray bytes
// at the end count as an error too.
RawIndex ReadRawIndex(const std::string& base) {
  RawIndex ix;
  {
    TMemoryStream s(ReadWholeFile(base + ".tokens"));
    s.ReadBuffer(&ix.tokens_sig, sizeof ix.tokens_sig);
    int32_t n = s.ReadValue<int32_t>();
    ix.tokens.resize(static_cast<size_t>(n));
    s.ReadBuffer(ix.tokens.data(), n * kTokenRecSize);
    s.ReadBuffer(ix.trailer.bytes.data(), kTrailerSize);
    EXPECT_TRUE(ix.stats_after_trailer.ReadFromStream(s));
    EXPECT_EQ(s.Remaining(), 0);
  }
  {
    TMemoryStream s(ReadWholeFile(base + ".types"));
    s.ReadBuffer(&ix.types_sig, sizeof ix.types_sig);
    int32_t n = s.ReadValue<int32_t>();
    ix.offsets.resize(static_cast<size_t>(n));
    s.ReadBuffer(ix.offsets.data(), n * 4);
    for (int32_t w = 0; w < n; ++w) {
      // Records lie back to back in word-number order, so the stream must already stand at the
      // offset the table gives for this word. A gap, an overlap or a wrong entry shows up here.
      EXPECT_EQ(ix.offsets[static_cast<size_t>(w)], s.Position()) << "record of word " << w;
      RawType t;
      s.ReadBuffer(&t.rec, sizeof t.rec);
      t.text = ix.trailer.unicode() ? ReadAString(s) : ReadAString8(s);
      ix.types.push_back(t);
    }
    EXPECT_TRUE(ix.headings.ReadFromStream(s));
    EXPECT_TRUE(ix.notes.ReadFromStream(s));
    EXPECT_EQ(s.Remaining(), 0);
  }
  EXPECT_TRUE(ix.stats.ReadFromFile(base + ".stats"));
  EXPECT_TRUE(ix.markup.ReadFromFile(base + ".markup"));
  return ix;
}

// Writes the texts (name → bytes) into a fresh folder and indexes it.
class IndexMakerTest : public ::testing::Test {
 protected:
  test::IsolatedSettings settings_;
  TempDir dir_;

  std::string TextDir() const { return dir_ / "texts"; }
  // The index lies beside the text folder and not in it, so a second run in the same test does not
  // meet its own output among the inputs.
  std::string Base() const { return dir_ / "corpus"; }

  // Adds or overwrites files but removes none. A test that calls Make again with other file names
  // has to clear TextDir() first, or the earlier texts are indexed as well.
  void WriteTexts(const std::map<std::string, std::string>& texts) {
    std::filesystem::create_directories(TextDir());
    for (const auto& [name, bytes] : texts) WriteFile(TextDir() + "/" + name, bytes);
  }

  // Runs the maker and then reads everything back from disk, so the tests judge the files and not
  // the maker's memory. Output and inputs in `o` are overwritten; the other options pass through.
  // An exception from the maker leaves before anything is read.
  RawIndex Make(const std::map<std::string, std::string>& texts, TIndexMakerOptions o = {}) {
    WriteTexts(texts);
    o.output = Base() + ".tokens";
    o.inputs = {TextDir()};
    std::vector<std::string> warnings;
    TIndexMaker maker(o);
    maker.SetWarningRoutine([&](const std::string& m) { warnings.push_back(m); });
    TIndexMakerSummary summary = maker.Run();
    RawIndex ix = ReadRawIndex(Base());
    ix.warnings = warnings;
    ix.summary = summary;
    return ix;
  }

  RawIndex MakeOne(const std::string& text, TIndexMakerOptions o = {}) {
    return Make({{"a.txt", text}}, o);
  }
};

// ---- layout

TEST_F(IndexMakerTest, HeadersCountsAndTrailerFollowTheLayout) {
  RawIndex ix =
      Make({{"a.txt", "The cat sat on the mat in 1961.\n"}, {"b.txt", "The 2 dogs sat.\n"}});
  EXPECT_EQ(DiskFileType(ix.tokens_sig), lt_corpus_index);
  EXPECT_EQ(DiskFileType(ix.types_sig), lt_corpus_index);
  // The first text gives 8 tokens and the second 4. Numbers are tokens too, and "1961" and "2"
  // share the type "#", which leaves 8 types.
  ASSERT_EQ(ix.tokens.size(), 12u);
  ASSERT_EQ(ix.types.size(), 8u);  // the cat sat on mat in # dogs

  const auto& tr = ix.trailer;
  EXPECT_EQ(tr.form_marker(), -8);
  EXPECT_EQ(tr.relations().bytes[0], 7);
  EXPECT_NE(tr.text_settings().filled_mark(), 0);
  EXPECT_EQ(tr.text_settings().lcid(), 0x0809u);
  EXPECT_EQ(tr.not_counted(), 2);  // 1961 and 2
  EXPECT_TRUE(tr.unicode());
  EXPECT_TRUE(tr.process_all());
  EXPECT_EQ(tr.min_type_freq(), 0);

  EXPECT_EQ(ix.stats.NumberOfTexts(), 2);
  // 12 tokens less the 2 numbers. In the same way the second text has 4 tokens but 3 running
  // words.
  EXPECT_EQ(ix.stats.TotalRunningWords(), 10);
  EXPECT_EQ(ix.stats.overall.tokens, 12);
  EXPECT_EQ(ix.stats.overall.types, 8);
  EXPECT_EQ(ix.stats.texts[0].filename, TextDir() + "/a.txt");
  EXPECT_EQ(ix.stats.texts[1].running_words, 3);
  EXPECT_EQ(ix.stats_after_trailer.TotalRunningWords(), 10);
  EXPECT_EQ(ix.stats_after_trailer.texts.size(), 2u);

  std::vector<std::string> standard = {"N", "Word", "Freq.", "Texts"};
  EXPECT_EQ(ix.headings.headings, standard);
  EXPECT_GE(ix.notes.Count(), 2);

  for (size_t w = 0; w < ix.types.size(); ++w) EXPECT_EQ(ix.types[w].rec.word_type_num, w);
  // Word numbers follow first appearance: "the" opens the first text and gets 0, and "#" comes
  // after six other words and gets 6.
  EXPECT_EQ(ix.types[0].text, "the");
  EXPECT_EQ(ix.types[6].text, "#");
  EXPECT_EQ(ix.types[0].rec.freq, 3);
  EXPECT_EQ(ix.types[0].rec.n_texts, 2);
  EXPECT_EQ(ix.types[6].rec.n_texts, 2);
  // "the" last occurs as the first word of text 2, after the 8 tokens (7
  // running words) of text 1
  EXPECT_EQ(ix.types[0].rec.last_running_word_count, 8);
  // The same 8 as above, reached differently: places count from 0 and include numbers, so the
  // ninth token has place 8, while the running word count starts at 1 and leaves out "1961".
  EXPECT_EQ(ix.types[0].rec.last_token_place, 8);
  EXPECT_EQ(ix.types[0].rec.first_token_place, 0);
}

// Follows each word from its first token through next_known_token until -1. For "a" that is 0, 2,
// 4, 7, 10, 12, 15, 17: eight steps, equal to its freq, across the paragraph break and into the
// second text. The number of steps and the last place must agree with the type record.
TEST_F(IndexMakerTest, EveryChainVisitsItsTokensInAscendingOrder) {
  RawIndex ix = Make({{"a.txt", "a b a c a b d a\n\nb c a"}, {"b.txt", "c a b e a 7 a 8"}});
  std::vector<int32_t> seen(ix.tokens.size(), 0);
  for (size_t w = 0; w < ix.types.size(); ++w) {
    const auto& r = ix.types[w].rec;
    int32_t count = 0, prev = -1, i = r.first_token_place;
    while (i >= 0) {
      ASSERT_LT(i, static_cast<int32_t>(ix.tokens.size()));
      EXPECT_GT(i, prev);
      EXPECT_EQ(ix.tokens[static_cast<size_t>(i)].WordNumber(), w);
      ++seen[static_cast<size_t>(i)];
      ++count;
      prev = i;
      i = ix.tokens[static_cast<size_t>(i)].next_known_token;
    }
    EXPECT_EQ(i, -1);
    EXPECT_EQ(count, r.freq) << ix.types[w].text;
    EXPECT_EQ(prev, r.last_token_place) << ix.types[w].text;
  }
  // Exactly one visit per token: 0 would be a token on no chain, 2 a token reached twice.
  for (int32_t s : seen) EXPECT_EQ(s, 1);
}

TEST(IndexMakerChains, LinkingWorksAcrossBlockBoundaries) {
  TempDir dir;
  std::string name = dir / "x.tokens";
  const uint32_t words[] = {0, 1, 0, 2, 1, 0, 0, 3, 2, 1, 0};
  const int32_t n = 11;
  // A block of 1 puts every link across a boundary, 10 leaves a last block with one record, 11
  // fits all the records exactly and 64 is larger than the file.
  for (int32_t block : {1, 2, 3, 4, 10, 11, 64}) {
    {
      TFileStream f(name, fmCreate);
      std::vector<uint8_t> header(kHeaderSize, 0);
      f.WriteBuffer(header.data(), kHeaderSize);
      for (uint32_t w : words) {
        // Word 3 carries an end-of-text mark in its upper bits, so linking has to go by the bare
        // word number and must keep the mark out of it. Every link starts as -1, the value for "no
        // later token".
        TTokensFileRec r{w | (w == 3 ? kMarkEndOfText : 0u), -1, 1, 0};
        f.WriteValue(r);
      }
      LinkTokenChains(f, n, 4, block);
      f.Commit();
    }
    std::vector<uint8_t> bytes = ReadWholeFile(name);
    for (int32_t i = 0; i < n; ++i) {
      TTokensFileRec r;
      std::memcpy(&r, bytes.data() + kHeaderSize + kTokenRecSize * i, sizeof r);
      // The expected link is found by plain search: the nearest later record with the same word.
      // Record 0 gives 2, record 6 gives 10, and record 7, the only word 3, keeps -1.
      int32_t expect = -1;
      for (int32_t j = i + 1; j < n && expect < 0; ++j)
        if (words[j] == words[i]) expect = j;
      EXPECT_EQ(r.next_known_token, expect) << "block " << block << " record " << i;
      EXPECT_EQ(r.WordNumber(), words[i]);
    }
  }
}

// ---- words

struct WordsCase {
  const char* text;
  std::vector<std::string> words;
  bool keep_case = false;
  bool strip_markup = false;
  bool strip_pos_tags = false;
};

// A hyphen or apostrophe between letters stays in the word, while a hyphen between spaces
// separates. Anything that starts with a digit here becomes "#", "3rd" and "1,000" included. With
// markup stripped, a tag inside "wo<b>rd</b>" does not split the word and "&amp;" adds none. With
// tags stripped, only the part after the last slash goes: "and/or/cc" leaves "and" and "or", and
// "./." leaves nothing.
TEST_F(IndexMakerTest, WordsAreSegmentedAndNormalised) {
  const WordsCase cases[] = {
      {"The term-end report", {"the", "term-end", "report"}},
      {"mother-in-law, well - known", {"mother-in-law", "well", "known"}},
      {"Don't stop rock'n'roll", {"don't", "stop", "rock'n'roll"}},
      {"It’s fine", {"it’s", "fine"}},
      {"In 1961 the 3rd of 4.5 and 1,000", {"in", "#", "the", "#", "of", "#", "and", "#"}},
      {"ÉCOLE Straße", {"école", "straße"}},
      {"Keep The Case", {"Keep", "The", "Case"}, true},
      {"<p>A wo<b>rd</b> &amp; <i>more</i></p>", {"a", "word", "more"}, false, true},
      {"The/at cat_NN sat/vbd ./. and/or/cc",
       {"the", "cat", "sat", "and", "or"},
       false,
       false,
       true},
  };
  for (const auto& c : cases) {
    TIndexMakerOptions o;
    o.keep_case = c.keep_case;
    o.strip_markup = c.strip_markup;
    o.strip_pos_tags = c.strip_pos_tags;
    RawIndex ix = MakeOne(c.text, o);
    EXPECT_EQ(ix.Words(), c.words) << c.text;
  }
}

// ---- boundary markers

struct MarkersCase {
  const char* text;
  std::vector<uint32_t> markers;  // bits 28..31 of each token as 0..15
};

// Larger boundaries include the smaller ones: 1 for punctuation inside a sentence, 3 (1+2) at a
// sentence end, 7 (1+2+4) at a paragraph end. The last token of a text has 8 alone, even after a
// full stop. The stop in "Dr." gives only 1, as it does not end the sentence, and a single line
// break gives 0.
TEST_F(IndexMakerTest, BoundaryMarkersGoOnTheLastTokenBeforeTheBoundary) {
  const MarkersCase cases[] = {
      {"one two three", {0, 0, 8}},
      {"one, two; three: four", {1, 1, 1, 8}},
      {"One two. Three four! Five six? Seven", {0, 3, 0, 3, 0, 3, 8}},
      {"Wait… what", {3, 8}},
      {"He said \"go\" now (really)", {0, 1, 1, 1, 8}},
      {"yes -- no – maybe", {1, 1, 8}},
      {"Dr. smith came. Then", {1, 0, 3, 8}},
      {"first line\nsecond line\n\nnext para", {0, 0, 0, 7, 0, 8}},
      {"first line\r\n\r\nnext", {0, 7, 8}},
      {"ends here.\n\n\n", {0, 8}},
      {"ends\n", {8}},
  };
  for (const auto& c : cases) {
    RawIndex ix = MakeOne(c.text);
    EXPECT_EQ(ix.Markers(), c.markers) << c.text;
  }
}

TEST_F(IndexMakerTest, HeadingsAndSectionTagsStartSections) {
  struct Case {
    const char* text;
    bool strip_markup;
    // Token indexes, where a section begins with the first token after a heading and not with the
    // heading. In the first case "Chapter One" is 0 and 1, so the body starts at 2; "Chapter Two"
    // is 7 and 8, so the next start is 9. The text's own start, 0, is there in each case.
    std::vector<int32_t> starts;
  };
  const Case cases[] = {
      // a one-line paragraph of at most 12 words without a full stop is a heading
      {"Chapter One\n\nIt was dark. It rained.\n\nChapter Two\n\nMore.", false, {0, 2, 9}},
      // full stop: not a heading
      {"It was dark.\n\nIt rained.", false, {0}},
      // two lines: not a heading
      {"A title\nof two lines\n\nBody text", false, {0}},
      // 13 words: not a heading
      {"a b c d e f g h i j k l m\n\nBody", false, {0}},
      {"<h1>Title</h1><p>Body text.</p><section><p>More</p></section>", true, {0, 1, 3}},
  };
  for (const auto& c : cases) {
    TIndexMakerOptions o;
    o.strip_markup = c.strip_markup;
    RawIndex ix = MakeOne(c.text, o);
    std::vector<int32_t> starts;
    for (const auto& s : ix.markup.starts) {
      EXPECT_EQ(s.text_number, 1);
      starts.push_back(s.token_index);
    }
    EXPECT_EQ(starts, c.starts) << c.text;
  }
}

TEST_F(IndexMakerTest, StatisticsCountSentencesParagraphsAndSections) {
  RawIndex ix = MakeOne("Title\n\nOne sentence. Two sentences here!\n\nA last one");
  const auto& t = ix.stats.texts.at(0);
  // The title has no full stop, nor has the last line; the end of the paragraph or of the text
  // closes a sentence as well.
  EXPECT_EQ(t.sentences, 4);  // title, one, two, last
  EXPECT_EQ(t.paragraphs, 3);
  EXPECT_EQ(t.sections, 2);  // the text's start and after the title
  // 1 + 2 + 3 + 3 tokens. "sentence" and "sentences" are separate types, so only the second "one"
  // is saved.
  EXPECT_EQ(t.tokens, 9);
  EXPECT_EQ(t.types, 8);  // "one" twice
  EXPECT_EQ(ix.stats.overall.sentences, 4);
}

// ---- texts, positions and encodings

TEST_F(IndexMakerTest, TokensCarryTheirTextNumberAndBytePosition) {
  // Split in two because a \x escape takes in every hex digit that follows, and the c of "café" is
  // one.
  const std::string utf8_bom =
      "\xEF\xBB\xBF"
      "caf\xC3\xA9 au lait";
  // "né ok" in UTF-16LE and UTF-16BE with byte-order marks
  const std::string le("\xFF\xFEn\0\xE9\0 \0o\0k\0", 12);
  // The length is given because the bytes contain NULs, at which a string made from the bare
  // literal would end.
  const std::string be("\xFE\xFF\0n\0\xE9\0 \0o\0k", 12);
  RawIndex ix = Make({{"1.txt", utf8_bom}, {"2.txt", le}, {"3.txt", be}, {"4.txt", "x  y"}});
  struct Expect {
    int32_t text;
    int32_t pos;
    std::string word;
  };
  // Positions are bytes from the start of the file, mark included. In the first text the mark
  // takes 3 bytes and "café" 5, so "au" is at 3 + 5 + 1 = 9. In the 16-bit texts "né" starts after
  // the 2-byte mark and "ok" six bytes later, at 8.
  const Expect expect[] = {{1, 3, "café"}, {1, 9, "au"}, {1, 12, "lait"},
                           {2, 2, "né"},   {2, 8, "ok"}, {3, 2, "né"},
                           {3, 8, "ok"},   {4, 0, "x"},  {4, 3, "y"}};
  ASSERT_EQ(ix.tokens.size(), std::size(expect));
  for (size_t i = 0; i < ix.tokens.size(); ++i) {
    EXPECT_EQ(ix.tokens[i].file_number, expect[i].text) << i;
    EXPECT_EQ(ix.tokens[i].file_byte_position, expect[i].pos) << i;
    EXPECT_EQ(ix.types[ix.tokens[i].WordNumber()].text, expect[i].word) << i;
  }
  EXPECT_EQ(ix.stats.texts.at(1).bytes, 12);
}

// Texts in 8-bit code pages and in the Unicode forms: the words, their byte
// positions and the encoding the summary names.
struct EncodingCase {
  const char* what;
  std::string bytes;
  std::string encoding;  // asked for; "" detects
  // The index language; when empty, the maker's default stays in force.
  std::optional<uint32_t> lcid;
  std::string read_as;
  std::vector<std::string> words;
  std::vector<int32_t> positions;  // checked when given
};

TEST_F(IndexMakerTest, TextsAreReadInTheirEncoding) {
  using S = std::string;
  // Together the cases fix the order of choice: a byte-order mark, then the encoding asked for,
  // then UTF-8 if the bytes are valid as such, and last the code page of the index language, 1252
  // by default and 1251 for 0x0419. The UTF-32LE mark begins with the same two bytes as the
  // UTF-16LE one, so the longer has to be tried first.
  const EncodingCase cases[] = {
      {"windows-1252 (curly quotes, dashes)",
       "The caf\xE9\x92s na\xEFve fa\xE7"
       "ade \x97 \x93quoted\x94\x85 Stra\xDF"
       "e",
       "",
       {},
       "windows-1252",
       {"the", "café’s", "naïve", "façade", "quoted", "straße"},
       {0, 4, 11, 17, 27, 36}},
      {"Latin-1",
       "Le caf\xE9 \xE9tait na\xEF"
       "f; la fa\xE7"
       "ade \xAB"
       "belle\xBB, \xE0 C\xF4te-d'Ivoire.",
       "",
       {},
       "windows-1252",
       {"le", "café", "était", "naïf", "la", "façade", "belle", "à", "côte-d'ivoire"},
       {0, 3, 8, 14, 20, 23, 31, 39, 41}},
      {"windows-1251 under a Russian index",
       "\xCC\xE8\xF0 \xE8 \xE4\xF0\xF3\xE6\xE1\xE0",
       "",
       0x0419,
       "windows-1251",
       {"мир", "и", "дружба"},
       {0, 4, 6}},
      {"UTF-8", "caf\xC3\xA9 na\xC3\xAFve", "", {}, "UTF-8", {"café", "naïve"}, {0, 6}},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 ok",
       "",
       {},
       "UTF-8",
       {"café", "ok"},
       {3, 9}},
      {"UTF-16LE with a mark",
       S("\xFF\xFE"
         "c\0\xE9\0 \0o\0k\0",
         12),
       "",
       {},
       "UTF-16LE",
       {"cé", "ok"},
       {2, 8}},
      {"UTF-16BE with a mark",
       S("\xFE\xFF\0c\0\xE9\0 \0o\0k", 12),
       "",
       {},
       "UTF-16BE",
       {"cé", "ok"},
       {2, 8}},
      {"UTF-32LE with a mark",
       S("\xFF\xFE\0\0o\0\0\0k\0\0\0", 12),
       "",
       {},
       "UTF-32LE",
       {"ok"},
       {4}},
      {"UTF-32BE with a mark",
       S("\0\0\xFE\xFF\0\0\0o\0\0\0k", 12),
       "",
       {},
       "UTF-32BE",
       {"ok"},
       {4}},
      // valid UTF-8 ("tête") that is also windows-1252 ("tÃªte")
      {"valid UTF-8 stays UTF-8", "t\xC3\xAAte", "", {}, "UTF-8", {"tête"}, {0}},
      {"--encoding windows-1252",
       "t\xC3\xAAte",
       "windows-1252",
       {},
       "windows-1252",
       {"tãªte"},
       {0}},
      {"--encoding by an alias",
       "caf\xE9 ok",
       "cp1252",
       {},
       "windows-1252",
       {"café", "ok"},
       {0, 5}},
      {"--encoding ISO-8859-2",
       "\xB9"
       "kola",
       "iso-8859-2",
       {},
       "ISO-8859-2",
       {"škola"},
       {0}},
      {"--encoding UTF-16LE without a mark",
       S("c\0a\0t\0 \0o\0k\0", 12),
       "UTF-16LE",
       {},
       "UTF-16LE",
       {"cat", "ok"},
       {0, 8}},
      {"--encoding Shift_JIS",
       "\x82\xA0\x82\xA2 ok",
       "Shift_JIS",
       {},
       "Shift_JIS",
       {"あい", "ok"},
       {0, 5}},
      {"a byte-order mark decides over --encoding",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       "windows-1252",
       {},
       "UTF-8",
       {"café"},
       {3}},
  };
  for (const auto& c : cases) {
    TIndexMakerOptions o;
    o.encoding = c.encoding;
    o.lcid = c.lcid;
    RawIndex ix = MakeOne(c.bytes, o);
    EXPECT_TRUE(ix.warnings.empty()) << c.what;
    EXPECT_EQ(ix.Words(), c.words) << c.what;
    if (!c.positions.empty()) {
      EXPECT_EQ(ix.Positions(), c.positions) << c.what;
    }
    // Stops the test here if there is no entry, since the next line reads the first one.
    ASSERT_EQ(ix.summary.encodings.size(), 1u) << c.what;
    EXPECT_EQ(ix.summary.encodings[0].encoding, c.read_as) << c.what;
  }
}

TEST_F(IndexMakerTest, TheSummaryAndTheNotesSayWhichEncodingEachTextWasReadIn) {
  RawIndex ix = Make({{"a.txt", "plain ascii"},
                      {"b.txt", "caf\xE9"},
                      {"c.txt", "na\xEFve"},
                      {"d.txt", std::string("\xFF\xFEo\0k\0", 6)},
                      {"e.txt", "d\xC3\xA9j\xC3\xA0"}});
  // Plain ASCII counts as UTF-8, so a.txt and e.txt share one entry. Entries stand in the order in
  // which an encoding was first met.
  ASSERT_EQ(ix.summary.encodings.size(), 3u);
  EXPECT_FALSE(ix.summary.OnlyUtf8());
  EXPECT_EQ(DescribeEncodingUse(ix.summary.encodings[0]), "UTF-8: 2 texts (a.txt, e.txt)");
  EXPECT_EQ(DescribeEncodingUse(ix.summary.encodings[1]), "windows-1252: 2 texts (b.txt, c.txt)");
  EXPECT_EQ(DescribeEncodingUse(ix.summary.encodings[2]), "UTF-16LE: 1 text (d.txt)");
  const auto& notes = ix.notes.lines;
  EXPECT_NE(std::find(notes.begin(), notes.end(), "Read as windows-1252: 2 texts (b.txt, c.txt)"),
            notes.end());

  TEncodingUse many{"windows-1252", {"/x/1.txt", "/x/2.txt", "/x/3.txt", "/x/4.txt", "/x/5.txt"}};
  // Only the file names without their folders are shown, and only the first three; the other 5 - 3
  // = 2 are just counted.
  EXPECT_EQ(DescribeEncodingUse(many), "windows-1252: 5 texts (1.txt, 2.txt, 3.txt and 2 more)");

  // Without this b.txt, c.txt and d.txt would still be in the folder and the second index would
  // not be UTF-8 only.
  std::filesystem::remove_all(TextDir());
  RawIndex utf8 = Make({{"a.txt", "plain"}, {"f.txt", "\xEF\xBB\xBFmarked"}});
  EXPECT_TRUE(utf8.summary.OnlyUtf8());
  // When all texts are UTF-8, with or without a mark, the notes say nothing about encodings.
  for (const auto& n : utf8.notes.lines) EXPECT_EQ(n.find("Read as"), std::string::npos) << n;
}

// A text that cannot be decoded is skipped with a warning naming the file,
// the encoding and the byte; the other texts are indexed.
TEST_F(IndexMakerTest, AnUndecodableTextIsReportedWithItsNameAndByteOffset) {
  using S = std::string;
  struct Case {
    const char* what;
    std::string bytes;
    std::string encoding;
    std::string fault;
  };
  // Offsets point at the first byte of the faulty sequence and count any mark: 3 mark bytes and
  // "ok " put 0xC3 at 6. In the last case the first line is 76 bytes with its line break and "Then
  // the " adds 9, so 0x81 is at 85, far behind the byte that ruled out UTF-8.
  const Case cases[] = {
      {"--encoding UTF-8", "ok \xFF no", "UTF-8", "cannot be decoded as UTF-8 at byte 3 (0xFF)"},
      {"a UTF-8 mark, then a cut sequence", "\xEF\xBB\xBFok \xC3(", "",
       "cannot be decoded as UTF-8 at byte 6 (0xC3)"},
      {"a UTF-16LE mark, then a lone surrogate",
       S("\xFF\xFE"
         "a\0\0\xD8"
         "b\0",
         8),
       "", "cannot be decoded as UTF-16LE at byte 4 (0x00 0xD8)"},
      {"a UTF-16BE mark, then an odd byte", S("\xFE\xFF\0a\0", 5), "",
       "cannot be decoded as UTF-16BE at byte 4 (0x00)"},
      {"--encoding windows-1253, a byte it lacks", "ok \xD2 no", "windows-1253",
       "cannot be decoded as windows-1253 at byte 3 (0xD2)"},
      {"--encoding Shift_JIS, cut at the end", "ok \x82", "Shift_JIS",
       "cannot be decoded as Shift_JIS at byte 3 (0x82)"},
      {"windows-1252 detected, a byte it has no character for",
       "The quick brown fox jumps over the lazy dog, and the caf\xE9 owner saw it all.\n"
       "Then the \x81 dog slept.",
       "", "cannot be decoded as windows-1252 at byte 85 (0x81)"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(TextDir());
    TIndexMakerOptions o;
    o.encoding = c.encoding;
    RawIndex ix = Make({{"bad.txt", c.bytes}, {"good.txt", "fine"}}, o);
    ASSERT_EQ(ix.warnings.size(), 1u) << c.what;
    EXPECT_EQ(ix.warnings[0], "skipped " + TextDir() + "/bad.txt: " + c.fault) << c.what;
    EXPECT_EQ(ix.summary.skipped, 1) << c.what;
    // The word of the good text is the only one: nothing read from bad.txt before its fault may
    // stay in the index.
    EXPECT_EQ(ix.Words(), std::vector<std::string>{"fine"}) << c.what;
  }
}

TEST_F(IndexMakerTest, AnUnknownEncodingIsRefusedBeforeAnyWork) {
  TIndexMakerOptions o;
  o.encoding = "no-such-charset";
  try {
    // Throws inside Make before the files are read back, so the handler sees the maker's own
    // message.
    MakeOne("text", o);
    FAIL() << "no error";
  } catch (const EMorvane& e) {
    EXPECT_NE(std::string(e.what()).find("unknown encoding no-such-charset"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(Base() + ".tokens"));
}

TEST_F(IndexMakerTest, AnsiIndexStoresWordsInTheCodePage) {
  TIndexMakerOptions o;
  o.ansi = true;
  RawIndex ix = MakeOne("café naïve", o);
  EXPECT_FALSE(ix.trailer.unicode());
  ASSERT_EQ(ix.types.size(), 2u);
  // ReadRawIndex leaves 8-bit words undecoded, so this compares the stored byte: é is the single
  // byte E9 in code page 1252.
  EXPECT_EQ(ix.types[0].text, "caf\xE9");  // code page 1252
  EXPECT_EQ(ix.types[1].text, "na\xEFve");

  // Only the language changes; the code page has to follow from it, and the same option now yields
  // Cyrillic bytes.
  o.lcid = 0x0419;  // Russian: code page 1251
  RawIndex ru = MakeOne("мир", o);
  EXPECT_EQ(ru.trailer.text_settings().lcid(), 0x0419u);
  EXPECT_EQ(ru.trailer.text_settings().codepage(), 1251);
  EXPECT_EQ(ru.types.at(0).text, "\xEC\xE8\xF0");
}

TEST_F(IndexMakerTest, FilesThatAreNotTextAreSkippedWithAWarning) {
  RawIndex ix = Make({{"1.txt", "alpha beta"},
                      {"2.txt", std::string("bin\0ary", 7)},
                      {"3.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
                      {"4.txt", "gamma"},
                      {"5.dat", "not included"}});
  // Two and not three: 5.dat is passed over because of its name, without a warning. The PNG
  // signature is 8 bytes long, so the first NUL of 3.txt is byte 8.
  ASSERT_EQ(ix.warnings.size(), 2u);
  EXPECT_NE(ix.warnings[0].find("2.txt: not a text file: NUL character (byte 3)"),
            std::string::npos)
      << ix.warnings[0];
  EXPECT_NE(ix.warnings[1].find("3.txt: not a text file: NUL character (byte 8)"),
            std::string::npos)
      << ix.warnings[1];
  EXPECT_EQ(ix.stats.NumberOfTexts(), 2);
  std::vector<int32_t> numbers;
  for (const auto& t : ix.tokens) numbers.push_back(t.file_number);
  // Skipped files use up no text number: "gamma" from 4.txt is in text 2, and entry 1 of the
  // statistics names that file.
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 1, 2}));
  EXPECT_EQ(ix.stats.texts[1].filename, TextDir() + "/4.txt");
}

// ---- failures

TEST_F(IndexMakerTest, FailuresNameTheFileAndLeaveTheOldIndexAlone) {
  MakeOne("the old index");
  const std::string old_tokens = ReadFile(Base() + ".tokens");

  // Gives the exception's message, or a text that holds none of the parts looked for below, so a
  // run that wrongly succeeds fails its check.
  auto run = [&](std::vector<std::string> inputs, std::string output) {
    TIndexMakerOptions o;
    o.output = output;
    o.inputs = inputs;
    try {
      TIndexMaker(o).Run();
    } catch (const EMorvane& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  EXPECT_NE(run({dir_ / "missing"}, Base() + ".tokens").find(dir_ / "missing"), std::string::npos);
  // The output file is also the input here, and it must be refused before it is overwritten.
  EXPECT_NE(run({Base() + ".tokens"}, Base() + ".tokens").find("refusing"), std::string::npos);
  // Punctuation only: the file can be read but yields no token.
  WriteFile(dir_ / "empty.txt", " ... \n");
  EXPECT_NE(run({dir_ / "empty.txt"}, Base() + ".tokens").find("no words"), std::string::npos);
  EXPECT_NE(run({TextDir()}, dir_ / "nofolder/x.tokens").find("nofolder"), std::string::npos);

  // Four failed runs, three of them aimed at this very index, must leave its bytes as they were.
  EXPECT_EQ(ReadFile(Base() + ".tokens"), old_tokens);
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();  // no temporary file
}

TEST(IndexMakerCli, MissingInputExitsNonZeroNamingIt) {
  TempDir dir;
  // The error stream is joined to the output because popen with "r" hands over standard output
  // only.
  std::string cmd = std::string(SKEIN_CLI_PATH) + " index " + (dir / "out.tokens") + " " +
                    (dir / "no-such-folder") + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  // Called after the output has been read to its end, so the program cannot be stuck on a full
  // pipe. The value is a wait status and not the bare exit code, but it is 0 only for a normal
  // exit with code 0.
  int status = ::pclose(p);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("no-such-folder"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.tokens"));
}

// ---- the tokenizer fed in pieces

class RecordingSink : public TTokenSink {
 public:
  // One list for all three kinds of call, so their order relative to each other is compared too:
  // "word@position", "|" with the marker bits as 0 to 15, and "§" for a section start.
  std::vector<std::string> events;
  void Word(std::u16string_view text, bool, int32_t pos) override {
    events.push_back(Utf16ToUtf8(text) + "@" + std::to_string(pos));
  }
  void Mark(uint32_t m) override { events.push_back("|" + std::to_string(m >> 28)); }
  void SectionStart() override { events.push_back("§"); }
};

// The text is full of places where a cut could change the outcome: between \r and \n, inside a
// tag, at a hyphen or apostrophe, between two line breaks. A piece size of 1 cuts at all of them,
// so the tokenizer has to carry its state from one Feed to the next.
TEST(IndexMakerTokenizer, PiecesOfAnySizeGiveTheSameResult) {
  const std::u16string text =
      u"Heading\r\n\r\nA term-end <b>re</b>port, don't\n\nstop. Next\u2029line <h2>X</h2> end";
  for (bool markup : {false, true}) {
    auto run = [&](size_t piece_size) {
      RecordingSink sink;
      TTokenizer tok({false, markup, false}, sink);
      tok.StartText();
      TDecodedText piece;
      for (size_t i = 0; i < text.size(); i += piece_size) {
        size_t n = std::min(piece_size, text.size() - i);
        piece.units.assign(text, i, n);
        // Offsets count from the start of the whole text, so a word's position does not depend on
        // the piece it came in. They are appended without clearing, which relies on Feed having
        // emptied the piece before.
        for (size_t k = 0; k < n; ++k) piece.offsets.push_back(static_cast<int32_t>(i + k));
        tok.Feed(piece);
        EXPECT_TRUE(piece.units.empty());
      }
      tok.EndText();
      return sink.events;
    };
    // The text fed in a single piece is the reference for the smaller sizes, once with markup kept
    // and once with it stripped.
    auto whole = run(text.size());
    for (size_t size : {1u, 2u, 3u, 7u}) EXPECT_EQ(run(size), whole) << size;
  }
}

}  // namespace
}  // namespace skein
