// Word lists: reading list files (encodings, comments, lemma lines, bad
// lines), the store of loaded lists, which lists stay loaded from run to run,
// the loaded-list display, the notes, the holder's flags and the relation
// choices' list rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/loaded_list_display.h"
#include "runtime/loaded_lists.h"
#include "runtime/messages.h"
#include "runtime/morvane_holder.h"
#include "runtime/signature.h"
#include "runtime/word_list_store.h"
#include "skein/relation_lists.h"
#include "skein/session.h"
#include "test_front_end.h"
#include "test_util.h"
#include "tiny_index.h"

using namespace skein;
using namespace skein::test;

namespace {

constexpr uint32_t kEnglish = 0x0809;

// Entries as "word" or "head (form,form)".
std::vector<std::string> Render(const TListFile& l) {
  std::vector<std::string> out;
  for (const auto& e : l.entries) {
    std::string s = e.word;
    if (!e.forms.empty()) {
      s += " (";
      for (size_t i = 0; i < e.forms.size(); ++i) s += (i ? "," : "") + e.forms[i];
      s += ")";
    }
    out.push_back(s);
  }
  return out;
}

std::string Utf16(const std::u16string& s, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : s) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

struct FileCase {
  const char* name;
  TListKind kind;
  std::string bytes;
  std::vector<std::string> entries;  // expected when the file is taken
  std::vector<std::string> errors;   // ":LINE: what" parts expected otherwise
};

std::vector<FileCase> FileCases() {
  return {
      {"comments, blank lines and blanks around words",
       lk_stop,
       "# stop words\n\nthe\n  and  \r\n\t# an indented comment\r\nof\n",
       {"and", "of", "the"},
       {}},
      {"lemma with forms, and a head word alone",
       lk_lemma,
       "go -> goes, went,gone\nbe->is,was\nrun\n",
       {"be (is,was)", "go (goes,went,gone)", "run"},
       {}},
      {"duplicate entry, letter case ignored",
       lk_stop,
       "the\nand\nThe\n",
       {},
       {":3: \"The\" again (first at line 1)"}},
      {"duplicate lemma head",
       lk_lemma,
       "go -> went\nrun\ngo -> goes\n",
       {},
       {":3: \"go\" again (first at line 1)"}},
      {"line too long",
       lk_stop,
       "ok\n" + std::string(1001, 'a') + "\n",
       {},
       {":2: longer than 1000 characters"}},
      {"longest line taken", lk_match, std::string(1000, 'a') + "\n", {std::string(1000, 'a')}, {}},
      {"bytes that are not UTF-8",
       lk_stop,
       "good\nba\xFF\xFE"
       "d\nalso\n",
       {},
       {":2: bytes that are not UTF-8 (0xFF at byte 3 of the line)"}},
      {"empty file", lk_stop, "", {}, {": holds no entries"}},
      {"only comments and blank lines",
       lk_relation,
       "# nothing yet\n\n   \n",
       {},
       {": holds no entries"}},
      {"UTF-8 with its mark; sorted in the language's order",
       lk_stop,
       "\xEF\xBB\xBFzebra\n\xC3\x84pfel\nBirne\n",
       {"\xC3\x84pfel", "Birne", "zebra"},
       {}},
      {"UTF-16 little-endian",
       lk_relation,
       Utf16(u"caf\u00e9\r\nna\u00efve\r\n", false),
       {"caf\xC3\xA9", "na\xC3\xAFve"},
       {}},
      {"UTF-16 big-endian, a character beyond 16 bits",
       lk_stop,
       Utf16(u"b\nU+1F600:\U0001F600\n", true),
       {"b", "U+1F600:\xF0\x9F\x98\x80"},
       {}},
      {"UTF-16 without its mark",
       lk_stop,
       std::string("a\0b\0", 4),
       {},
       {":1: a NUL character (a UTF-16 file needs its byte-order mark)"}},
      {"UTF-16 of an odd length",
       lk_stop,
       std::string("\xFF\xFE"
                   "a\0\n\0b",
                   7),
       {},
       {":2: an odd number of bytes in a UTF-16 file"}},
      {"UTF-16 unpaired surrogate",
       lk_stop,
       Utf16(std::u16string(u"x\n") + char16_t(0xD800) + u"y\nz\n", false),
       {},
       {":2: an unpaired UTF-16 surrogate"}},
      {"line ends LF, CR LF and CR", lk_match, "a\rb\r\nc\n\rd", {"a", "b", "c", "d"}, {}},
      {"two words in a line", lk_stop, "new york\n", {}, {":1: more than one word"}},
      {"comma in a word list", lk_stop, "a, an, the\n", {}, {":1: a comma"}},
      {"arrow outside a lemma list",
       lk_stop,
       "go -> went\n",
       {},
       {":1: \"->\" belongs to lemma lists only"}},
      {"bad lemma lines, every one reported",
       lk_lemma,
       "-> a\ngo ->\nrun -> ran,,running\nsee -> saw, Saw\nbe -> is -> was\nput -> put down\n"
       "set, setting\n",
       {},
       {":1: no head word before \"->\"", ":2: no forms after \"->\"", ":3: an empty form",
        ":4: the form \"Saw\" is given twice", ":5: more than one \"->\"",
        ":6: a form of more than one word: \"put down\"", ":7: a comma before \"->\""}},
  };
}

}  // namespace

TEST(WordListFile, TableOfFiles) {
  TempDir dir;
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    const std::string file = dir / "list.txt";
    WriteFile(file, c.bytes);
    if (c.errors.empty()) {
      int32_t last_count = -1;
      TListFile l = ReadWordListFile(file, c.kind, kEnglish, [&](int32_t n) { last_count = n; });
      EXPECT_EQ(Render(l), c.entries);
      EXPECT_EQ(last_count, static_cast<int32_t>(c.entries.size()));
      continue;
    }
    try {
      ReadWordListFile(file, c.kind, kEnglish);
      ADD_FAILURE() << "the file was taken";
    } catch (const EWordListFile& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.Problems().size(), c.errors.size()) << what;
      for (const std::string& part : c.errors)
        EXPECT_NE(what.find(file + part), std::string::npos) << what << "\nexpected: " << part;
    }
  }
}

TEST(WordListFile, ManyBadLinesAreAllKeptAndTheMessageIsCut) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 25; ++i) text += "two words\n";
  WriteFile(dir / "l.txt", text + "fine\n");
  try {
    ReadWordListFile(dir / "l.txt", lk_stop, kEnglish);
    FAIL();
  } catch (const EWordListFile& e) {
    EXPECT_EQ(e.Problems().size(), 25u);
    EXPECT_EQ(e.Problems().back(), dir / "l.txt:25: more than one word: one word per line");
    EXPECT_NE(std::string(e.what()).find("... and 5 more bad lines"), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find(":21:"), std::string::npos);
  }
  EXPECT_THROW(ReadWordListFile(dir / "missing.txt", lk_stop, kEnglish), EWordListFile);
  EXPECT_THROW(ReadWordListFile(dir.path(), lk_stop, kEnglish), EWordListFile);
}

TEST(WordListStore, LoadsPerToolAndKeepsTheOldListWhenANewOneIsBad) {
  TempDir dir;
  WriteFile(dir / "a.txt", "one\ntwo\nthree\n");
  WriteFile(dir / "b.txt", "four\nfour\n");
  TWordListStore store;
  EXPECT_EQ(store.LoadedOne(tool_concordance, lk_stop, dir / "a.txt", kEnglish), 3);
  EXPECT_FALSE(store.IsLoaded(tool_skein, lk_stop));
  EXPECT_FALSE(store.IsLoaded(tool_concordance, lk_match));
  EXPECT_THROW(store.LoadedOne(tool_concordance, lk_stop, dir / "b.txt", kEnglish), EWordListFile);
  EXPECT_EQ(store.FileName(tool_concordance, lk_stop), dir / "a.txt");
  EXPECT_EQ(store.TraversedOne(tool_concordance, 2, lk_stop), 2);
  EXPECT_EQ(store.TraversedOne(tool_concordance, INT32_MAX, lk_stop), 3);
  EXPECT_EQ(store.GetAString(tool_concordance, lk_stop, 0), "one");
  EXPECT_EQ(store.GetAString(tool_concordance, lk_stop, 3), "");
  EXPECT_EQ(store.GetAString(tool_concordance, lk_stop, -1), "");
  store.ClearOne(tool_concordance, lk_stop);
  EXPECT_EQ(store.TraversedOne(tool_concordance, INT32_MAX, lk_stop), 0);
}

namespace {

// One run of the program ends and the next starts: the store forgets its
// lists and the settings are read again from their file.
void NextRun(const IsolatedSettings& iso) {
  ForgetLoadedLists();
  LoadSettingsFrom(iso.dir() / "settings.toml");
}

class ListWarnings {
 public:
  ListWarnings() {
    test::SetListWarningHook([this](const std::string& s) { texts.push_back(s); });
  }
  ~ListWarnings() { test::SetListWarningHook(nullptr); }
  std::vector<std::string> texts;
};

}  // namespace

TEST(LoadedLists, StayLoadedFromRunToRunAndAreReadFromTheirFile) {
  IsolatedSettings iso;
  ListWarnings warnings;
  const std::string stop = iso.dir() / "stop.txt";
  WriteFile(stop, "the\nof\n");
  EXPECT_FALSE(ListKindLoaded(lk_stop));
  EXPECT_EQ(LoadListKind(lk_stop, stop), 2);

  NextRun(iso);
  TListStatus st = ListKindStatus(lk_stop);
  EXPECT_EQ(st.state, TListState::loaded);
  EXPECT_EQ(st.file, stop);
  EXPECT_EQ(st.entries, 2);
  EXPECT_FALSE(ListKindLoaded(lk_lemma));

  // The file as it is now, in the next run.
  WriteFile(stop, "the\nof\nand\n");
  NextRun(iso);
  EXPECT_EQ(ListKindStatus(lk_stop).entries, 3);

  // A bad file changes nothing, in this run or the next.
  WriteFile(iso.dir() / "bad.txt", "a b\n");
  EXPECT_THROW(LoadListKind(lk_stop, iso.dir() / "bad.txt"), EWordListFile);
  EXPECT_EQ(ListKindStatus(lk_stop).entries, 3);
  NextRun(iso);
  EXPECT_EQ(ListKindStatus(lk_stop).file, stop);

  UnloadListKind(lk_stop);
  EXPECT_FALSE(ListKindLoaded(lk_stop));
  NextRun(iso);
  EXPECT_FALSE(ListKindLoaded(lk_stop));
  EXPECT_EQ(GetLemmaMatchStopFilename(lk_stop), stop);  // kept for loading again
  EXPECT_TRUE(warnings.texts.empty());
}

TEST(LoadedLists, AFileThatCanNoLongerBeReadIsNotLoadedAndIsReportedOnce) {
  IsolatedSettings iso;
  ListWarnings warnings;
  const std::string lemma = iso.dir() / "lemmas.txt";
  WriteFile(lemma, "go -> went\n");
  LoadListKind(lk_lemma, lemma);
  WriteFile(lemma, "go -> went\ngo -> goes\n");
  NextRun(iso);
  TListStatus st = ListKindStatus(lk_lemma);
  EXPECT_EQ(st.state, TListState::unreadable);
  EXPECT_NE(st.problem.find(lemma + ":2:"), std::string::npos) << st.problem;
  EXPECT_FALSE(ListKindLoaded(lk_lemma));
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("lemma list"), std::string::npos);
  EXPECT_TRUE(GetListLoaded(lk_lemma));  // the settings are not rewritten by a read

  std::filesystem::remove(lemma);
  NextRun(iso);
  EXPECT_EQ(ListKindStatus(lk_lemma).state, TListState::unreadable);
  EXPECT_EQ(warnings.texts.size(), 2u);

  SetListLoaded(lk_match, true);  // by hand, with no file named
  EXPECT_EQ(ListKindStatus(lk_match).state, TListState::unreadable);
}

TEST(LoadedLists, ASettingsFileWithProblemsIsNotSavedOver) {
  IsolatedSettings iso;
  const std::string settings = iso.dir() / "settings.toml";
  const std::string broken = "[relations]\nspan = 9\n[lists\n";
  WriteFile(settings, broken);
  LoadSettingsFrom(settings);
  WriteFile(iso.dir() / "stop.txt", "the\n");
  try {
    LoadListKind(lk_stop, iso.dir() / "stop.txt");
    FAIL();
  } catch (const EMorvane& e) {
    EXPECT_NE(std::string(e.what()).find(settings + ":3:"), std::string::npos) << e.what();
  }
  EXPECT_THROW(UnloadListKind(lk_stop), EMorvane);
  EXPECT_EQ(ReadFile(settings), broken);
  EXPECT_FALSE(ListKindLoaded(lk_stop));
}

TEST(LoadedListDisplay, CaptionAndLinesOfEachKind) {
  IsolatedSettings iso;
  std::string many;
  for (int i = 0; i < 51; ++i) many += "w" + std::to_string(100 + i) + "\n";
  struct Case {
    TListKind kind;
    std::string text;
    std::string caption;
    int32_t help;
    std::vector<std::string> first_lines;
    size_t line_count;
  } cases[] = {
      {lk_lemma,
       "go -> goes,went\nrun\n",
       "2 lemmas found (Skeins)",
       2780,
       {"go (goes,went)", "run"},
       2},
      {lk_match, "x\ny\n", "2 matches found (Skeins)", 1330, {"x", "y"}, 2},
      {lk_stop, many, "51 stop-list words found (Skeins)", 1460, {"w100", "w101"}, 51},
      {lk_relation, "bank\n", "1 relations found (Skeins)", 1330, {"bank"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ListKindName(c.kind));
    EXPECT_EQ(LoadedListDisplay(current_tool, c.kind).count, 0);
    EXPECT_TRUE(LoadedListDisplay(current_tool, c.kind).lines.empty());
    WriteFile(iso.dir() / "l.txt", c.text);
    LoadListKind(c.kind, iso.dir() / "l.txt");
    const TLoadedListDisplay d = LoadedListDisplay(current_tool, c.kind);
    EXPECT_EQ(d.caption, c.caption);
    EXPECT_EQ(d.help_context, c.help);
    ASSERT_EQ(d.lines.size(), c.line_count);
    for (size_t i = 0; i < c.first_lines.size(); ++i) EXPECT_EQ(d.lines[i], c.first_lines[i]);
    if (c.line_count == 51) {
      EXPECT_EQ(d.lines[49], "w149");
      EXPECT_EQ(d.lines[50], "etc.");
    }
  }
  // Another tool's list, loaded in the store directly.
  WriteFile(iso.dir() / "c.txt", "a\n");
  WordLists().LoadedOne(tool_concordance, lk_match, iso.dir() / "c.txt", kEnglish);
  EXPECT_EQ(LoadedListDisplay(tool_concordance, lk_match).caption, "1 matches found (Concordance)");
  WordLists().ClearOne(tool_concordance, lk_match);
}

namespace {
class TSettingsLinesHolder : public TMorvaneholder {
 public:
  using TMorvaneholder::TMorvaneholder;
  void AddSettingsNotes(TMorvaneStringlist& notes) override { notes.Add("settings line"); }
};

std::vector<std::string> StandardNotes() {
  textsett_rec32 ts;
  GetTextSettings(ts);
  TSettingsLinesHolder h(nullptr, nullptr, nullptr, ts, false, false, nullptr, nullptr);
  h.SetThisList(lt_skeins);
  h.AddNotes(0, "", "the message");
  return h.Notes().lines;
}
}  // namespace

TEST(LoadedLists, NotesListTheLoadedLists) {
  IsolatedSettings iso;
  std::vector<std::string> l = StandardNotes();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[3], "settings line");

  WriteFile(iso.dir() / "stop.txt", "the\nof\nand\n");
  WriteFile(iso.dir() / "rel.txt", "bank\nriver\n");
  WriteFile(iso.dir() / "lemma.txt", "go -> went\n");
  LoadListKind(lk_stop, iso.dir() / "stop.txt");
  LoadListKind(lk_lemma, iso.dir() / "lemma.txt");
  ASSERT_EQ(LoadRelationWordList(iso.dir() / "rel.txt", false).entries, 2);
  NextRun(iso);
  l = StandardNotes();
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[3], "\tlemma list " + (iso.dir() / "lemma.txt") + " (1 lemmas)");
  EXPECT_EQ(l[4], "\tstop list " + (iso.dir() / "stop.txt") + " (3 words)");
  EXPECT_EQ(l[5],
            "\trelation word list " + (iso.dir() / "rel.txt") + " (2 words; ignore words in list)");
  EXPECT_EQ(l[6], "settings line");
}

TEST(LoadedLists, SessionHolderKnowsTheLoadedStopAndLemmaLists) {
  IsolatedSettings iso;
  const std::string base = iso.dir() / "c";
  WriteTinyIndex(base, Tokens("a b c. a b d$"));
  {
    TSkeinSession s(base + ".tokens");
    EXPECT_FALSE(s.Holder().UsingStoplist());
    EXPECT_FALSE(s.Holder().UsingLemmalist());
  }
  WriteFile(iso.dir() / "stop.txt", "the\n");
  LoadListKind(lk_stop, iso.dir() / "stop.txt");
  NextRun(iso);
  {
    TSkeinSession s(base + ".tokens");
    EXPECT_TRUE(s.Holder().UsingStoplist());
    EXPECT_FALSE(s.Holder().UsingLemmalist());
  }
  TSessionHooks hooks;
  hooks.using_stoplist = false;
  hooks.using_lemmalist = true;
  TSkeinSession s(base + ".tokens", hooks);
  EXPECT_FALSE(s.Holder().UsingStoplist());
  EXPECT_TRUE(s.Holder().UsingLemmalist());
}

TEST(RelationLists, ChoicesRefusedForAMissingFileOrAMissingStopList) {
  IsolatedSettings iso;
  const std::string words = iso.dir() / "words.txt";
  WriteFile(words, "bank\n");
  struct Case {
    bool text_file;
    std::string file;
    uint8_t stop_mode;
    uint8_t tool;
    std::string refusal;
  } cases[] = {
      {false, "", 0, tool_skein, ""},
      {true, words, 0, tool_skein, ""},
      {true, "", 0, tool_skein, MsgFmt("MVFailedToFind", "")},
      {true, iso.dir() / "none.txt", 3, tool_skein,
       MsgFmt("MVFailedToFind", iso.dir() / "none.txt")},
      {false, "", 1, tool_skein, Msg("MVNoStopList")},
      {false, "", 3, tool_skein, Msg("MVNoStopList")},
      {false, "", 2, tool_controller, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RelationChoicesRefusal(c.text_file, c.file, c.stop_mode, c.tool), c.refusal)
        << c.file << " mode " << int(c.stop_mode);
  LoadListKind(lk_stop, words);
  EXPECT_EQ(RelationChoicesRefusal(false, "", 1, tool_skein), "");
}

TEST(RelationLists, LoadClearAndEditTheRelationWordList) {
  IsolatedSettings iso;
  SetField("general.user_folder", iso.dir().path());
  const std::string words = iso.dir() / "words.txt";
  EXPECT_FALSE(LoadRelationWordList(words, true).attempted);
  WriteFile(words, "bank\nriver\nbank\n");
  TRelationWordListLoad r = LoadRelationWordList(words, false);
  EXPECT_TRUE(r.attempted);
  EXPECT_EQ(r.entries, 0);
  EXPECT_NE(r.error.find(words + ":3:"), std::string::npos) << r.error;
  EXPECT_TRUE(GetRelationMatchWanted());  // not stored by a failed load

  WriteFile(words, "bank\nriver\n");
  r = LoadRelationWordList(words, false);
  EXPECT_EQ(r.entries, 2);
  NextRun(iso);
  EXPECT_TRUE(ListKindLoaded(lk_relation));
  EXPECT_FALSE(GetRelationMatchWanted());
  ClearRelationWordList();
  NextRun(iso);
  EXPECT_FALSE(ListKindLoaded(lk_relation));

  EXPECT_EQ(RelationWordListFileToEdit(words), words);
  const std::string made = RelationWordListFileToEdit("/no/such/folder/mine.txt");
  EXPECT_EQ(made, iso.dir() / "mine.txt");
  EXPECT_EQ(ReadFile(made).substr(0, 1), "#");
  WriteFile(made, "kept\n");
  EXPECT_EQ(RelationWordListFileToEdit("/no/such/folder/mine.txt"), made);
  EXPECT_EQ(ReadFile(made), "kept\n");
  EXPECT_EQ(RelationWordListFileToEdit(""), iso.dir() / "relation words.txt");
}
