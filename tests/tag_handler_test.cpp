// Tag handling: wildcard conversion, the swap-file form of the tag lists,
// the preparation of stored tags for matching, the text markers and the
// refresh from the settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_records.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/stream.h"
#include "runtime/stream_forms.h"
#include "runtime/tag_handler.h"
#include "runtime/tag_lists.h"
#include "runtime/tag_wildcards.h"
#include "runtime/text.h"

namespace {

using namespace skein;
namespace fs = std::filesystem;

// Builds the record the other tests start from. The partner, the colours and the added part are
// left as the record's own constructor sets them, so a test that depends on one of those must
// assign it. The media flag is stored as the number 1 or 0 because the swap-file tests look at its
// byte.
TStoredTagRec MakeTag(const std::string& tag, const std::string& description = "",
                      TTag_OnOffUnique type = unique_tag, bool media = false) {
  TStoredTagRec t;
  t.tag = tag;
  t.description = description;
  t.tag_type = type;
  t.isMediaTag = media ? 1 : 0;
  return t;
}

// Appends the value in the byte order of the machine. The layout test expects the low byte first
// (0x34 before 0x12), so both agree on a little-endian machine.
void PutInt32(std::vector<uint8_t>& b, int32_t v) {
  uint8_t raw[4];
  std::memcpy(raw, &v, 4);
  b.insert(b.end(), raw, raw + 4);
}

// Copies the bytes out instead of casting the pointer, because the offsets need not be multiples
// of four: the description's count in the layout test lies at 8 + 94 = 102. There is no bounds
// check, so callers make sure that off + 4 lies within the vector.
int32_t Int32At(const std::vector<uint8_t>& b, size_t off) {
  int32_t v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

// Replaces the whole file, so a shortened copy written over a longer one leaves no tail behind. An
// empty vector gives a file of zero bytes, which the logging test uses to make its log file exist.
void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Every test runs with default settings and its own temporary folder.
// (The fixed part of a stored tag is packed: tests read its fields by value.)
class TagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal. If it fails, ASSERT_NE leaves SetUp before any environment variable
    // or setting is changed.
    char pattern[] = "/tmp/skein-tags-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ::setenv("SKEIN_TEMP_DIR", dir_.c_str(), 1);
    ResetSettingsToDefaults();
  }
  void TearDown() override {
    ::unsetenv("SKEIN_TEMP_DIR");
    // The log name and the wanted flag outlive a test object, and the logging test points them
    // into this folder. They are put back before the folder is removed so that the next test does
    // not start with a log in a folder that is gone.
    SetLogFilename("");
    SetLoggingWanted(false);
    ResetSettingsToDefaults();
    // With an error code remove_all reports trouble there instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Writes the keep list's swap file through the list class itself, so that a handler created
  // later finds it by the list's own file name. A failed ASSERT_TRUE returns from this helper
  // alone; the calling test goes on and then fails where it loads.
  static void SaveKeep(const std::vector<TStoredTagRec>& tags) {
    TTagsToKeepList list(1033, 1252);
    for (const auto& t : tags) list.Add(t);
    ASSERT_TRUE(list.SavedToTempfile());
  }
  static void SaveExclude(const std::vector<TStoredTagRec>& tags) {
    TTagsToDeleteList list(1033, 1252);
    for (const auto& t : tags) list.Add(t);
    ASSERT_TRUE(list.SavedToTempfile());
  }
  // Goes through the list class like the two helpers above, but this list also takes the tool it
  // belongs to. The entries are given as character, character type and long form.
  static void SaveTranslate(const std::vector<TTranslateTagRec>& entities) {
    TTagsToTranslateList list(tool_controller, 1033, 1252);
    for (const auto& e : entities) list.Add(e);
    ASSERT_TRUE(list.SavedToTempfile());
  }

  // Tests that loop over cases empty this folder and create it again under the same path, so
  // SKEIN_TEMP_DIR stays valid between the cases.
  std::string dir_;
};

// ---- wildcards

TEST(TagWildcards, ConvertsEachWildcardOneForOne) {
  struct Case {
    std::u16string in, out;
  };
  // The wildcards become the control characters 0x1B to 0x1F. A tab or a 0x1D already in the tag
  // turns into a space, so a 0x1D in the result can only stand for an asterisk in the input.
  const Case cases[] = {
      {u"<p>", u"<p>"},
      {u"*", u"\x1d"},
      {u"?", u"\x1e"},
      {u"#", u"\x1c"},
      {u"^", u"\x1f"},
      {u"@", u"\x1b"},
      {u"<h*?#^@>", u"<h\x1d\x1e\x1c\x1f\x1b>"},
      {u"<a\tb\x1d>", u"<a b >"},  // control characters never pass for wildcards
      {u"<\u00e9\u4e2d>", u"<\u00e9\u4e2d>"},
  };
  for (const Case& c : cases) {
    std::u16string got = TagWildcardConverted(c.in);
    // The message narrows each UTF-16 unit to a char, which garbles the non-ASCII case. That
    // affects the text shown on a failure and not the comparison.
    EXPECT_EQ(got, c.out) << std::string(c.in.begin(), c.in.end());
    // The length must not change, because comparison lengths and wildcard positions are counted in
    // units of the converted text.
    EXPECT_EQ(got.size(), c.in.size());
  }
}

// ---- swap files

TEST_F(TagTest, SwapFileLayoutIsByteExact) {
  TStoredTagRec t = MakeTag("<p>", "para", on_tag, true);
  // The values have unequal bytes, so swapped bytes or a field at the wrong offset would show up
  // in the checks below.
  t.partner = 0x1234;
  t.foreground_colour = 0x11223344;
  t.background_colour = -2;
  t.added.isTagForTagStringOnlyDisplay = 1;
  // The last element of the extras is also the last byte of the fixed part. Finding it at offset
  // 83 below proves that the part is 84 bytes long with no padding.
  t.added.extras[63] = 0xAB;
  TTagsToKeepList list(1033, 1252);
  list.Add(t);
  TMemoryStream s;
  list.SaveToStream(s);
  const std::vector<uint8_t>& b = s.Bytes();

  // The count and the version take 8 bytes, the fixed part 84, "<p>" 4 + 6 and "para" 4 + 8, which
  // makes 114. Strings are stored as a count of characters followed by two bytes for each.
  ASSERT_EQ(b.size(), 4u + 4 + 84 + (4 + 3 * 2) + (4 + 4 * 2));
  // One entry is written as -1. The minus sign tells a reader that a version number follows; a
  // positive count marks the older form without one.
  EXPECT_EQ(Int32At(b, 0), -1);
  EXPECT_EQ(Int32At(b, 4), 1);  // a list of version 0 writes version 1
  // Saving also changes the list in memory, so its version agrees with the file just written.
  EXPECT_EQ(list.Version(), 1);
  const size_t r = 8;
  EXPECT_EQ(b[r + 0], on_tag);
  // The two-byte partner starts at offset 1, directly after the one-byte type. An aligned
  // structure would leave a gap here and shift everything behind it.
  EXPECT_EQ(b[r + 1], 0x34);
  EXPECT_EQ(b[r + 2], 0x12);
  EXPECT_EQ(b[r + 3], 1);
  EXPECT_EQ(Int32At(b, r + 4), 0x11223344);
  EXPECT_EQ(Int32At(b, r + 8), -2);
  EXPECT_EQ(b[r + 12], 1);
  EXPECT_EQ(b[r + 83], 0xAB);
  // The count is in characters: 3 here, followed by 6 bytes of text. The description's count
  // therefore starts at r + 84 + 4 + 6 = r + 94.
  EXPECT_EQ(Int32At(b, r + 84), 3);
  EXPECT_EQ(b[r + 88], '<');
  EXPECT_EQ(b[r + 89], 0);
  EXPECT_EQ(Int32At(b, r + 94), 4);
}

TEST_F(TagTest, SwapFilesRoundTripWithTheirVersion) {
  std::vector<TStoredTagRec> tags = {MakeTag("<p>", "para", on_tag), MakeTag("</p>", "", off_tag),
                                     MakeTag("<img *>", "", unique_tag, true),
                                     MakeTag("<\u00e9t\u00e9>", "section")};
  // Each of the four entries carries a different non-default field, and the last one has non-ASCII
  // letters, so a field lost on the way cannot hide behind equal records.
  tags[0].partner = 1;
  tags[1].partner = 0;
  tags[2].foreground_colour = 255;
  tags[3].added.bools[6] = 1;
  {
    TTagsToDeleteList out(1033, 1252);
    for (const auto& t : tags) out.Add(t);
    // A version other than 0 is written as it stands; the step from 0 to 1 on saving applies to a
    // list that has no version yet.
    out.SetVersion(7);
    ASSERT_TRUE(out.SavedToTempfile());
    EXPECT_EQ(out.Version(), 7);
  }
  TTagsToDeleteList in(1033, 1252);
  ASSERT_TRUE(in.LoadFromTempFile());
  EXPECT_EQ(in.Version(), 7);
  ASSERT_EQ(in.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const TStoredTagRec& got = in.Tag(i);
    // Casting to the base class limits the comparison to the packed fixed part. The strings must
    // stay out of it, since their objects hold pointers that differ even when the texts are equal.
    EXPECT_EQ(std::memcmp(static_cast<const TStoredTagFixed*>(&got),
                          static_cast<const TStoredTagFixed*>(&tags[static_cast<size_t>(i)]),
                          sizeof(TStoredTagFixed)),
              0)
        << i;
    EXPECT_EQ(got.tag, tags[static_cast<size_t>(i)].tag);
    EXPECT_EQ(got.description, tags[static_cast<size_t>(i)].description);
  }
  // Loading appends: a second load repeats the entries.
  ASSERT_TRUE(in.LoadFromTempFile());
  // Four entries from the first load and four from the second. Index 5 is therefore entry 5 - 4 =
  // 1 of the file, the closing tag.
  EXPECT_EQ(in.Count(), 8);
  EXPECT_EQ(in.Tag(5).tag, "</p>");
}

TEST_F(TagTest, TranslateListRoundTrip) {
  SaveTranslate({{u'&', 0x0010, "&amp;"}, {u'\u00e9', 0x0102, "&eacute;"}});
  TTagsToTranslateList list(tool_controller, 1033, 1252);
  ASSERT_TRUE(list.LoadFromTempFile());
  ASSERT_EQ(list.Count(), 2);
  // IndexOf compares the character, its type and the long form, the last with regard to case. It
  // answers the position in the list, or -1 when no entry agrees in all three.
  EXPECT_EQ(list.IndexOf({u'\u00e9', 0x0102, "&eacute;"}), 1);
  EXPECT_EQ(list.IndexOf({u'&', 0x0010, "&amp;"}), 0);
  EXPECT_EQ(list.IndexOf({u'&', 0x0011, "&amp;"}), -1);  // character type differs
  EXPECT_EQ(list.IndexOf({u'&', 0x0010, "&AMP;"}), -1);
  EXPECT_EQ(fs::path(list.TempFilename()).filename().string(), "entity_tags.dat");
  EXPECT_EQ(list.CurrentTagType, Msg("MVCharacterEntities"));
}

TEST_F(TagTest, OldSwapFileHasTwelveByteRecordsAndNoVersion) {
  // The file is built by hand, because saving a list writes the newer form. An old record is type
  // 1 + partner 2 + media 1 + two colours of 4 bytes each = 12 bytes, and then the two strings.
  std::vector<uint8_t> b;
  PutInt32(b, 2);  // positive count: no version follows
  for (const char* tag : {"<b>", "<i>"}) {
    b.push_back(on_tag);
    b.push_back(0xFF);  // partner -1
    b.push_back(0xFF);
    b.push_back(1);  // media
    PutInt32(b, 0x00FF00);
    PutInt32(b, 0x0000FF);
    // The strings have the same form in old and new files, so the writer of the current form can
    // be used for them.
    TMemoryStream strings;
    WriteAString(strings, tag);
    WriteAString(strings, "old");
    b.insert(b.end(), strings.Bytes().begin(), strings.Bytes().end());
  }
  TMemoryStream s(b);
  TTagsToKeepList list(1033, 1252);
  ASSERT_TRUE(list.LoadFromStream(s));
  // Version 0 means that the file had none. Saving such a list would raise it to 1.
  EXPECT_EQ(list.Version(), 0);
  ASSERT_EQ(list.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TStoredTagRec& t = list.Tag(i);
    EXPECT_EQ(t.tag_type, on_tag);
    // The braces make a temporary int. EXPECT_EQ takes its arguments by reference, and a reference
    // cannot be bound to a field of a packed structure.
    EXPECT_EQ(int{t.partner}, -1);
    EXPECT_TRUE(t.IsMedia());
    EXPECT_EQ(int{t.foreground_colour}, 0x00FF00);
    EXPECT_EQ(int{t.background_colour}, 0x0000FF);
    // The old record ends before the added part, so loading has to leave that part zero instead of
    // filling it from the bytes of the string that follows.
    EXPECT_EQ(t.added.isTagForTagStringOnlyDisplay, 0);
    EXPECT_EQ(t.description, "old");
  }
  EXPECT_EQ(list.Tag(1).tag, "<i>");
}

// Files cut short or with corrupt counts answer false, keep the entries read
// completely and never allocate what the file cannot hold.
TEST_F(TagTest, DamagedSwapDataAnswersFalseAndKeepsCompleteEntries) {
  TTagsToKeepList source(1033, 1252);
  for (const char* tag : {"<a>", "<bb>", "<ccc>"}) source.Add(MakeTag(tag, "d"));
  TMemoryStream whole;
  source.SaveToStream(whole);
  const std::vector<uint8_t>& full = whole.Bytes();
  // Entry 0 follows the 8 bytes of count and version. "<a>" with "d" takes 84 + 10 + 6 = 100
  // bytes, so entry 1 starts at 108; "<bb>" needs two bytes more, so entry 2 starts at 210. The
  // file is 314 bytes long.
  const size_t entry0 = 8;
  const size_t entry1 = entry0 + 84 + (4 + 6) + (4 + 2);
  const size_t entry2 = entry1 + 84 + (4 + 8) + (4 + 2);

  // Takes a good file and overwrites one four-byte number in it, so the case differs from valid
  // data in that number alone.
  auto with_count_at = [&](size_t off, int32_t v) {
    std::vector<uint8_t> b = full;
    std::memcpy(b.data() + off, &v, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int kept;
  };
  // Two cases aim at arithmetic on the counts. INT32_MIN has no positive counterpart in 32 bits,
  // so negating it there would overflow, and 0x7FFFFFF0 characters doubled to bytes would overflow
  // as well. The cut at entry2 + 90 = 300 lies two bytes into the text that starts at 298, so
  // entries 0 and 1 remain.
  const Case cases[] = {
      {"empty file", {}, 0},
      {"inside the count", std::vector<uint8_t>(full.begin(), full.begin() + 2), 0},
      {"inside the version", std::vector<uint8_t>(full.begin(), full.begin() + 6), 0},
      {"inside a fixed part", std::vector<uint8_t>(full.begin(), full.begin() + entry1 + 40), 1},
      {"inside a tag string", std::vector<uint8_t>(full.begin(), full.begin() + entry2 + 90), 2},
      {"last byte missing", std::vector<uint8_t>(full.begin(), full.end() - 1), 2},
      {"more entries than data", with_count_at(0, -4), 3},
      {"huge entry count", with_count_at(0, INT32_MIN), 3},
      {"huge string count", with_count_at(entry1 + 84, 0x7FFFFFF0), 1},
      {"negative string count", with_count_at(entry0 + 84, -5), 0},
  };
  for (const Case& c : cases) {
    TMemoryStream s(c.bytes);
    TTagsToKeepList list(1033, 1252);
    // The answer is false even when entries were kept, so a caller cannot take false to mean that
    // the list is unchanged.
    EXPECT_FALSE(list.LoadFromStream(s)) << c.what;
    EXPECT_EQ(list.Count(), c.kept) << c.what;
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Tag(i).tag, source.Tag(i).tag) << c.what;
  }

  // Every proper prefix of a good file fails, keeping only whole entries.
  const size_t starts[] = {entry1, entry2, full.size()};
  for (size_t cut = 0; cut < full.size(); ++cut) {
    TMemoryStream s(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
    TTagsToKeepList list(1033, 1252);
    ASSERT_FALSE(list.LoadFromStream(s)) << cut;
    // Counts the entries that end at or before the cut. A cut at 150 lies past 108 but not past
    // 210, so one entry is expected. The longest prefix has 313 bytes, so the third entry is never
    // complete.
    int whole = 0;
    while (whole < 3 && starts[whole] <= cut) ++whole;
    ASSERT_EQ(list.Count(), whole) << cut;
  }

  // The same through the swap file, and for the translate list.
  WriteFile(source.TempFilename(), std::vector<uint8_t>(full.begin(), full.begin() + entry2 + 3));
  // A new list object finds the damaged file because the name depends on the kind of list and the
  // temporary folder. The file ends three bytes into entry 2, so two entries survive.
  TTagsToKeepList from_file(1033, 1252);
  EXPECT_FALSE(from_file.LoadFromTempFile());
  EXPECT_EQ(from_file.Count(), 2);

  SaveTranslate({{u'&', 1, "&amp;"}, {u'<', 1, "&lt;"}});
  TTagsToTranslateList t(tool_controller, 1033, 1252);
  std::vector<uint8_t> tb = ReadWholeFile(t.TempFilename());
  // Taking two bytes off the end leaves the second entry incomplete while the first stays whole.
  tb.resize(tb.size() - 2);
  WriteFile(t.TempFilename(), tb);
  EXPECT_FALSE(t.LoadFromTempFile());
  EXPECT_EQ(t.Count(), 1);
}

TEST_F(TagTest, MissingSwapFileLeavesListAlone) {
  TTagsToDeleteList list(1033, 1252);
  // The entry and the version are set first so that the checks can tell an untouched list from one
  // that was cleared or reset by the failed load.
  list.Add(MakeTag("<x>"));
  list.SetVersion(3);
  EXPECT_FALSE(list.LoadFromTempFile());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Version(), 3);
  EXPECT_EQ(fs::path(list.TempFilename()).filename().string(), "tags_to_exclude.dat");
  // The file name follows from the class of the list; language and code page 0 make no difference
  // to it.
  EXPECT_EQ(fs::path(TTagsToKeepList(0, 0).TempFilename()).filename().string(), "tags_to_keep.dat");
  EXPECT_EQ(fs::path(list.TempFilename()).parent_path().string(), dir_);
}

TEST_F(TagTest, KeepListIndexOfComparesEveryField) {
  TTagsToKeepList list(1033, 1252);
  TStoredTagRec base = MakeTag("<p>", "para", on_tag);
  base.foreground_colour = 1;
  base.background_colour = 2;
  // The entry in front puts the record searched for at index 1, so a search that merely answers
  // the first position would fail.
  list.Add(MakeTag("<q>"));
  list.Add(base);
  EXPECT_EQ(list.IndexOf(base), 1);

  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(TStoredTagRec&);
  };
  const Case cases[] = {
      {"type", [](TStoredTagRec& t) { t.tag_type = off_tag; }},
      {"partner", [](TStoredTagRec& t) { t.partner = 3; }},
      {"media", [](TStoredTagRec& t) { t.isMediaTag = 1; }},
      {"tag", [](TStoredTagRec& t) { t.tag = "<P>"; }},
      {"description", [](TStoredTagRec& t) { t.description = "section"; }},
      {"foreground", [](TStoredTagRec& t) { t.foreground_colour = 9; }},
      {"background", [](TStoredTagRec& t) { t.background_colour = 9; }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of the listed record and changes one field. The answer
    // -1 therefore shows that this very field takes part in the comparison.
    TStoredTagRec other = base;
    c.change(other);
    EXPECT_EQ(list.IndexOf(other), -1) << c.what;
  }
}

TEST_F(TagTest, CheckTagPartnersLinksOpeningAndClosingTags) {
  TTagsToKeepList list(1033, 1252);
  // The closing tag comes before its opening tag, and the opening tag has a parameter. Partners
  // must be found in either direction and by the name alone, so that "<p class=x>" goes with
  // "</p>".
  list.Add(MakeTag("</p>", "", off_tag));
  list.Add(MakeTag("<br>"));
  list.Add(MakeTag("<p class=x>", "", on_tag));
  list.Add(MakeTag("<div>", "", on_tag));
  list.Add(MakeTag("</div>", "", off_tag));
  EXPECT_TRUE(list.CheckTagPartners());
  // A partner is the index of the other tag in the same list: entries 0 and 2 point at each other,
  // as do 3 and 4. The unique tag keeps -1 and does not make the check fail.
  EXPECT_EQ(int{list.Tag(0).partner}, 2);
  EXPECT_EQ(int{list.Tag(2).partner}, 0);
  EXPECT_EQ(int{list.Tag(1).partner}, -1);
  EXPECT_EQ(int{list.Tag(3).partner}, 4);
  EXPECT_EQ(int{list.Tag(4).partner}, 3);

  // An opening tag without a closing one turns the answer to false and keeps -1 as its partner.
  list.Add(MakeTag("<span>", "", on_tag));
  EXPECT_FALSE(list.CheckTagPartners());
  EXPECT_EQ(int{list.Tag(5).partner}, -1);
}

// ---- preparation

TEST_F(TagTest, HandlerStartsEmptyWithExcludeDelimiters) {
  textsett_rec32 text;
  GetTextSettings(text);
  // The settings are changed before the handler is built, since its constructor is what copies the
  // unwanted tags: nothing is loaded before the check of fUnwantedTags.
  text.bytes[textsett_rec32::kUnwantedTags + 5] = 0x42;
  SetTextSettings(text);
  TTextTagHandler h(tool_controller, 1033, 1252);
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.FExcludeTagList.Count(), 0);
  // The keep list has no delimiters until tags are loaded, while the exclude list starts with the
  // angle brackets and adds to them.
  EXPECT_EQ(h.ftag_starter_chars[kKeepTags], u"");
  EXPECT_EQ(h.ftag_ender_chars[kKeepTags], u"");
  EXPECT_EQ(h.ftag_starter_chars[kExcludeTags], u"<");
  EXPECT_EQ(h.ftag_ender_chars[kExcludeTags], u">");
  EXPECT_EQ(h.fUnwantedTags[5], 0x42);
  EXPECT_FALSE(h.fUse_Unicode);
  EXPECT_EQ(h.CurrentTagType, Msg("MVTags"));
  EXPECT_EQ(h.FExcludeTagList.CurrentTagType, Msg("MVTags"));
}

// The expected preparation of one tag. The comparison text is the literal part up to the first
// wildcard, the length counts its units, and the wildcard section runs from that wildcard up to,
// but not including, the ender. The parameters keep their wildcards as typed, and the rest holds
// the closing part split off for an exclude tag.
struct PrepCase {
  int list;  // kKeepTags or kExcludeTags
  std::string tag;
  std::u16string compare;
  int32_t length;
  bool wildcards;
  std::u16string wildcard_section;
  std::u16string parameters;
  std::u16string rest;
  bool delete_all_middle;
  std::u16string copy_of_tag;
};

TEST_F(TagTest, PreparesTagsForMatching) {
  // Take "<div #>": the five units before the wildcard are compared literally, the section is 0x1C
  // and the parameter text stays "#". An exclude tag may be an opening and a closing part; the
  // flag for the middle is set when nothing or an asterisk lies between them, as in
  // "<script>*</script>", but not for "<i>x</i>".
  const PrepCase cases[] = {
      {kKeepTags, "<p>", u"<p>", 3, false, u"", u"", u"", false, u"<p>"},
      {kKeepTags, "<p class=x>", u"<p class=x>", 11, false, u"", u"class=x", u"", false,
       u"<p class=x>"},
      {kKeepTags, "<p >", u"<p >", 4, false, u"", u"", u"", false, u"<p >"},
      // an any-run wildcard just before the ender is dropped
      {kKeepTags, "<h*>", u"<h", 2, false, u"", u"", u"", false, u"<h"},
      {kKeepTags, "<h?>", u"<h", 2, true, u"\x1e", u"", u"", false, u"<h\x1e>"},
      {kKeepTags, "<*x>", u"<", 1, true, u"\x1dx", u"", u"", false, u"<\x1dx>"},
      {kKeepTags, "<div #>", u"<div ", 5, true, u"\x1c", u"#", u"", false, u"<div \x1c>"},
      {kKeepTags, "*", u"\x1d", 1, false, u"", u"", u"", false,
       u"\x1d"},  // the ender is not scanned
      {kExcludeTags, "<script>*</script>", u"<script>", 8, false, u"", u"", u"</script>", true,
       u"<script></script>"},
      {kExcludeTags, "<b></b>", u"<b>", 3, false, u"", u"", u"</b>", true, u"<b></b>"},
      {kExcludeTags, "<i>x</i>", u"<i>x", 4, false, u"", u"", u"</i>", false, u"<i>x</i>"},
      {kExcludeTags, "<a href=*></a>", u"<a href=", 8, false, u"", u"href=*", u"</a>", true,
       u"<a href="},
      {kExcludeTags, "<!--*-->", u"<!--", 4, true, u"\x1d--", u"", u"", false, u"<!--\x1d-->"},
      // in the keep list a closing part is an ordinary part of the tag
      {kKeepTags, "<b>*</b>", u"<b>", 3, true, u"\x1d</b", u"", u"", false, u"<b>\x1d</b>"},
  };
  for (const PrepCase& c : cases) {
    SCOPED_TRACE(c.tag);
    // The folder is emptied so that neither list can load a file left by the case before. The
    // handler is new as well, so its arrays start empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TTextTagHandler h(tool_controller, 1033, 1252);
    bool loaded;
    // Points into one of the handler's vectors. It holds for the rest of the pass because nothing
    // is loaded after it is set.
    const TextTagRec* r;
    if (c.list == kKeepTags) {
      SaveKeep({MakeTag(c.tag)});
      loaded = h.LoadFromSwapFile();
      ASSERT_EQ(h.ArrayOfTagfileTags.size(), 1u);
      r = &h.ArrayOfTagfileTags[0];
    } else {
      SaveExclude({MakeTag(c.tag)});
      loaded = h.LoadExcludeTagListFromSwapFile();
      ASSERT_EQ(h.ArrayOfTagFileExcludeTags.size(), 1u);
      r = &h.ArrayOfTagFileExcludeTags[0];
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(r->FromSwapFile.tag, c.tag);
    EXPECT_EQ(r->compare_stringW, c.compare);
    EXPECT_EQ(r->compare_stringA, Utf16ToUtf8(c.compare));  // ASCII: same bytes in code page 1252
    EXPECT_EQ(r->tag_comparison_length, c.length);
    EXPECT_EQ(r->has_tag_wildcards, c.wildcards);
    EXPECT_EQ(r->wildcard_widestring_section, c.wildcard_section);
    EXPECT_EQ(r->parameters_stringW, c.parameters);
    EXPECT_EQ(r->compare_string_restW, c.rest);
    EXPECT_EQ(r->compare_string_restA, Utf16ToUtf8(c.rest));
    EXPECT_EQ(r->delete_all_middle, c.delete_all_middle);
    EXPECT_EQ(r->copy_of_tag, c.copy_of_tag);
    // This character comes from the tag as stored, not as converted: for the tag "*" it is the
    // asterisk itself, although the comparison text is 0x1D.
    EXPECT_EQ(r->switch_off_wchar, static_cast<char16_t>(c.tag.back()));
    const std::vector<int32_t> in{0}, none{};
    // The two arrays hold indices of prepared tags. The one tag of each case has index 0 and must
    // be in exactly one of them.
    EXPECT_EQ(h.ArrayOfHasWildcards[c.list], c.wildcards ? in : none);
    EXPECT_EQ(h.ArrayOfNoWildcards[c.list], c.wildcards ? none : in);
    // Relies on the two list constants being 0 and 1. Loading one list must leave the arrays of
    // the other empty.
    const int other = 1 - c.list;
    EXPECT_TRUE(h.ArrayOfHasWildcards[other].empty());
    EXPECT_TRUE(h.ArrayOfNoWildcards[other].empty());
  }
}

TEST_F(TagTest, EmptyTagIsInNeitherPositionArray) {
  SaveKeep({MakeTag("<a>"), MakeTag(""), MakeTag("<b*c>")});
  SaveExclude({MakeTag(""), MakeTag("<x>")});
  TTextTagHandler h(tool_controller, 1033, 1252);
  ASSERT_TRUE(h.LoadFromSwapFile());
  ASSERT_TRUE(h.LoadExcludeTagListFromSwapFile());
  // An empty tag keeps its place among the prepared tags, so indices match the positions in the
  // list: the wildcard tag is still number 2. It is left out of both position arrays, so matching
  // that goes through them does not meet a tag of length 0.
  ASSERT_EQ(h.ArrayOfTagfileTags.size(), 3u);
  EXPECT_EQ(h.ArrayOfNoWildcards[kKeepTags], std::vector<int32_t>{0});
  EXPECT_EQ(h.ArrayOfHasWildcards[kKeepTags], std::vector<int32_t>{2});
  EXPECT_EQ(h.ArrayOfTagfileTags[1].tag_comparison_length, 0);
  EXPECT_TRUE(h.ArrayOfTagfileTags[1].compare_stringW.empty());
  ASSERT_EQ(h.ArrayOfTagFileExcludeTags.size(), 2u);
  EXPECT_EQ(h.ArrayOfNoWildcards[kExcludeTags], std::vector<int32_t>{1});
  EXPECT_TRUE(h.ArrayOfHasWildcards[kExcludeTags].empty());
}

TEST_F(TagTest, EightBitFormsUseTheHandlersCodePage) {
  SaveKeep({MakeTag("<\u00e9t\u00e9 n\u00b0=1>")});
  TTextTagHandler h(tool_controller, 1036, 1252);
  ASSERT_TRUE(h.LoadFromSwapFile());
  const TextTagRec& r = h.ArrayOfTagfileTags.at(0);
  EXPECT_EQ(r.compare_stringW, u"<\u00e9t\u00e9 n\u00b0=1>");
  // The stored tag is UTF-8, where the accented letter takes two bytes; in code page 1252 it is
  // the single byte 0xE9. The eight-bit form thus has ten bytes for ten characters, and one
  // comparison length serves both forms.
  EXPECT_EQ(r.compare_stringA, "<\xe9t\xe9 n\xb0=1>");
  EXPECT_EQ(r.parameters_stringA, "n\xb0=1");
  EXPECT_EQ(r.tag_comparison_length, 10);
}

TEST_F(TagTest, StarterAndEnderCharactersCollectPerList) {
  SaveKeep({MakeTag("[a]"), MakeTag("<b>"), MakeTag("[c]"), MakeTag("{d")});
  SaveExclude({MakeTag("{x}"), MakeTag("<y>")});
  TTextTagHandler h(tool_controller, 1033, 1252);
  ASSERT_TRUE(h.LoadFromSwapFile());
  ASSERT_TRUE(h.LoadExcludeTagListFromSwapFile());
  // Characters appear once, in the order of their first tag: the second "[" adds nothing. The
  // ender is simply the last character of the tag, so "{d" contributes "d". The exclude list
  // begins with its preset angle brackets, hence "<" before "{".
  EXPECT_EQ(h.ftag_starter_chars[kKeepTags], u"[<{");
  EXPECT_EQ(h.ftag_ender_chars[kKeepTags], u"]>d");
  EXPECT_EQ(h.ftag_starter_chars[kExcludeTags], u"<{");
  EXPECT_EQ(h.ftag_ender_chars[kExcludeTags], u">}");
}

TEST_F(TagTest, SectionAndMediaFlagsComeFromTheKeepListOnly) {
  // The exclude list is given a section tag with the media flag on purpose and is loaded first, so
  // flags taken from it would show before the keep list can set them.
  SaveExclude({MakeTag("<s>", "section", unique_tag, true)});
  SaveKeep({MakeTag("<h1>", "section"), MakeTag("<p>", "Section"),
            MakeTag("<img>", "", unique_tag, true)});
  TTextTagHandler h(tool_controller, 1033, 1252);
  ASSERT_TRUE(h.LoadExcludeTagListFromSwapFile());
  EXPECT_FALSE(h.HasSectionTags);
  EXPECT_FALSE(h.HasMediaTags);
  EXPECT_FALSE(h.ArrayOfTagFileExcludeTags.at(0).is_section_tag);

  ASSERT_TRUE(h.LoadFromSwapFile());
  EXPECT_TRUE(h.HasSectionTags);
  EXPECT_TRUE(h.HasMediaTags);
  EXPECT_TRUE(h.ArrayOfTagfileTags.at(0).is_section_tag);
  EXPECT_FALSE(h.ArrayOfTagfileTags.at(1).is_section_tag);  // the text is case-sensitive

  // A load starts the flags afresh from the list's entries.
  h.Clear();
  // The list was cleared first because a load appends. With the old entries still there, the flags
  // would be computed from them too and stay set.
  SaveKeep({MakeTag("<p>")});
  ASSERT_TRUE(h.LoadFromSwapFile());
  EXPECT_FALSE(h.HasSectionTags);
  EXPECT_FALSE(h.HasMediaTags);
}

TEST_F(TagTest, MissingSwapFileRebuildsArraysFromTheList) {
  TTextTagHandler h(tool_controller, 1033, 1252);
  h.Add(MakeTag("<a>"));
  h.Add(MakeTag("<b?>"));
  // The answer is false because there is no file, yet the arrays are prepared from the two entries
  // added by hand. A false result does not mean that nothing was rebuilt.
  EXPECT_FALSE(h.LoadFromSwapFile());
  EXPECT_EQ(h.Count(), 2);
  ASSERT_EQ(h.ArrayOfTagfileTags.size(), 2u);
  EXPECT_EQ(h.ArrayOfNoWildcards[kKeepTags], std::vector<int32_t>{0});
  EXPECT_EQ(h.ArrayOfHasWildcards[kKeepTags], std::vector<int32_t>{1});
}

// ---- text markers

TEST_F(TagTest, TextMarkersWithAndWithoutWildcards) {
  textsett_rec32 text;
  GetTextSettings(text);
  text.set_marker_text(0, "<s>");
  text.set_marker_text(1, "<p*>");
  text.set_marker_text(2, "[*x?]end");
  text.set_marker_text(3, "auto");
  text.set_marker_auto(4, true);  // flag without text
  text.set_marker_text(6, "*");
  text.set_marker_auto(6, true);
  SetTextSettings(text);

  TTextTagHandler h(tool_controller, 1033, 1252);
  // Marker 5 has no text in the settings. The old value is planted to show that loading overwrites
  // such markers instead of skipping them.
  h.ArrayOfTextMarkers[5].tag = u"stale";
  h.LoadCurrentTextMarkers();
  struct Expect {
    std::u16string tag, wildcards, end;
    int32_t pos, length;
    bool auto_process;
  };
  // Positions count from 1, and 0 means no wildcard. In "[*x?]end" the first wildcard is character
  // 2 and the last is character 4, so one character is compared literally, the middle part is
  // 0x1D, "x", 0x1E, and "]end" remains. A marker without wildcards is compared over its whole
  // length.
  const Expect want[kTextMarkerCount] = {
      {u"<s>", u"", u"", 0, 3, false},
      {u"<p\x1d>", u"\x1d", u">", 3, 2, false},
      {u"[\x1dx\x1e]end", u"\x1dx\x1e", u"]end", 2, 1, false},
      {u"auto", u"", u"", 0, 4, true},
      {u"", u"", u"", 0, 0, true},
      {u"", u"", u"", 0, 0, false},
      {u"\x1d", u"\x1d", u"", 1, 0, true},
      {u"", u"", u"", 0, 0, false},
  };
  for (int k = 0; k < kTextMarkerCount; ++k) {
    SCOPED_TRACE(k);
    const TextMarkerTagrec& m = h.ArrayOfTextMarkers[static_cast<size_t>(k)];
    const Expect& e = want[k];
    EXPECT_EQ(m.tag, e.tag);
    EXPECT_EQ(m.tag_wildcards, e.wildcards);
    EXPECT_EQ(m.tag_end, e.end);
    EXPECT_EQ(m.tag_wildcard_pos, e.pos);
    EXPECT_EQ(m.tag_comparison_length, e.length);
    EXPECT_EQ(m.auto_process, e.auto_process);
  }
}

TEST_F(TagTest, SelectWithinContextsFollowTheSettings) {
  textsett_rec32 text;
  GetTextSettings(text);
  text.set_select_within(true);
  text.bytes[textsett_rec32::kUnwantedTags] = 7;
  SetTextSettings(text);
  // The settings number the contexts from 1 and the handler stores them from 0, so 1 and 28 appear
  // at indices 0 and 27.
  SetTextSelectWithinContext(1, "<body>");
  SetTextSelectWithinContext(28, "<note>");

  TTextTagHandler h(tool_controller, 1033, 1252);
  h.LoadCurrentTextMarkers();
  EXPECT_TRUE(h.HandlingOnlyPartsOfText);
  EXPECT_EQ(h.SelectWithinContexts[0], "<body>");
  EXPECT_EQ(h.SelectWithinContexts[27], "<note>");
  EXPECT_EQ(h.fUnwantedTags[0], 7);

  text.set_select_within(false);
  SetTextSettings(text);
  // The same handler is loaded again with the option off. The contexts it held must be emptied,
  // although their texts were not removed from the settings.
  h.LoadCurrentTextMarkers();
  EXPECT_FALSE(h.HandlingOnlyPartsOfText);
  EXPECT_EQ(h.SelectWithinContexts[0], "");
  EXPECT_EQ(h.SelectWithinContexts[27], "");
}

// ---- refresh

TEST_F(TagTest, CreateTagHandlersUsesTheTextSettings) {
  textsett_rec32 text;
  GetTextSettings(text);
  text.set_lcid(1049);
  text.set_codepage(1251);
  SetTextSettings(text);
  // CreateTagHandlers takes no arguments, so language and code page have to come from the settings
  // record stored just before. The handler passes the code page on to the exclude list inside it.
  TTagHandlers h = CreateTagHandlers();
  ASSERT_TRUE(h.handler && h.translate);
  EXPECT_EQ(h.handler->Tool(), tool_controller);
  EXPECT_EQ(h.handler->LCID(), 1049u);
  EXPECT_EQ(h.handler->Codepage(), 1251);
  EXPECT_EQ(h.handler->FExcludeTagList.Codepage(), 1251);
  EXPECT_EQ(h.translate->Tool(), tool_controller);
  EXPECT_EQ(h.translate->LCID(), 1049u);
}

TEST_F(TagTest, RefreshLoadsOrEmptiesTheModifiedLists) {
  struct Case {
    const char* what;
    bool modified, wanted, files;
    bool ok;
    int count;  // entries per list after the refresh
  };
  // Before the refresh each list holds one entry; each file holds two.
  const Case cases[] = {
      {"loaded", true, true, true, true, 3},
      {"switched off", true, false, true, true, 0},
      {"not modified", false, true, true, true, 1},
      {"not modified, off", false, false, true, true, 1},
      {"wanted, no file", true, true, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (c.files) {
      SaveKeep({MakeTag("<k1>"), MakeTag("<k*2>")});
      SaveExclude({MakeTag("<e1>"), MakeTag("<e2>*</e2>")});
      SaveTranslate({{u'&', 0, "&amp;"}, {u'<', 0, "&lt;"}});
    }
    // The arguments are pairs of modified and wanted, one pair for each of the three lists. All
    // lists get the same pair, so one expected count serves them all.
    SetTagFlags(c.modified, c.wanted, c.modified, c.wanted, c.modified, c.wanted);
    TTextTagHandler h(tool_controller, 1033, 1252);
    TTagsToTranslateList t(tool_controller, 1033, 1252);
    h.Add(MakeTag("<old>"));
    h.FExcludeTagList.Add(MakeTag("<old>"));
    t.Add({u'"', 0, "&quot;"});
    // A prepared tag that belongs to no list entry. If it is still there after the refresh, the
    // arrays were not rebuilt.
    TextTagRec stale;
    stale.compare_stringW = u"<stale>";
    h.ArrayOfTagfileTags = {stale};
    h.ArrayOfTagFileExcludeTags = {stale};

    EXPECT_EQ(RefreshTagHandlers(h, t), c.ok);
    EXPECT_EQ(h.Count(), c.count);
    EXPECT_EQ(h.FExcludeTagList.Count(), c.count);
    EXPECT_EQ(t.Count(), c.count);
    if (c.modified && c.wanted) {
      // Loads rebuild the prepared arrays from the whole list.
      EXPECT_EQ(h.ArrayOfTagfileTags.size(), static_cast<size_t>(c.count));
      EXPECT_EQ(h.ArrayOfTagFileExcludeTags.size(), static_cast<size_t>(c.count));
      // The prepared translations live in the handler although their list is a separate object, so
      // the refresh has to carry them across.
      EXPECT_EQ(h.ArrayOfTranslationTagfileTags.size(), static_cast<size_t>(c.count));
    } else {
      // Emptying a list or leaving it alone does not touch its prepared tags.
      ASSERT_EQ(h.ArrayOfTagfileTags.size(), 1u);
      EXPECT_EQ(h.ArrayOfTagfileTags[0].compare_stringW, u"<stale>");
      ASSERT_EQ(h.ArrayOfTagFileExcludeTags.size(), 1u);
      EXPECT_EQ(h.ArrayOfTagFileExcludeTags[0].compare_stringW, u"<stale>");
    }
  }
}

TEST_F(TagTest, RefreshPreparesLoadedTagsAndMarkers) {
  SaveKeep({MakeTag("<k1>"), MakeTag("<k*2>", "section")});
  SaveExclude({MakeTag("<e2>*</e2>")});
  SaveTranslate({{u'&', 0, "&amp;"}});
  SetTagFlags(true, true, true, true, true, true);
  textsett_rec32 text;
  GetTextSettings(text);
  text.set_marker_text(0, "<m?>");
  SetTextSettings(text);

  TTagHandlers h = CreateTagHandlers();
  // One call loads the three lists, prepares their tags and reads the markers. The marker check at
  // the end passes without a separate call to LoadCurrentTextMarkers: in "<m?>" the wildcard is
  // character 3.
  ASSERT_TRUE(RefreshTagHandlers(*h.handler, *h.translate));
  EXPECT_EQ(h.handler->ArrayOfNoWildcards[kKeepTags], std::vector<int32_t>{0});
  EXPECT_EQ(h.handler->ArrayOfHasWildcards[kKeepTags], std::vector<int32_t>{1});
  EXPECT_TRUE(h.handler->HasSectionTags);
  ASSERT_EQ(h.handler->ArrayOfTagFileExcludeTags.size(), 1u);
  EXPECT_TRUE(h.handler->ArrayOfTagFileExcludeTags[0].delete_all_middle);
  ASSERT_EQ(h.handler->ArrayOfTranslationTagfileTags.size(), 1u);
  EXPECT_EQ(h.handler->ArrayOfTranslationTagfileTags[0].long_form, "&amp;");
  EXPECT_EQ(h.handler->ArrayOfTextMarkers[0].tag_wildcard_pos, 3);
}

TEST_F(TagTest, RefreshAppliesTheLoggingSettings) {
  const std::string log = dir_ + "/skein.log";
  struct Case {
    const char* what;
    bool wanted;
    bool file_exists;
    bool logging;
  };
  // Logging needs both the setting and a log file that already exists; the refresh does not turn
  // it on when the file is absent.
  const Case cases[] = {
      {"on with file", true, true, true},
      {"on without file", true, false, false},
      {"off with file", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the previous case left, so the file exists only if this case creates it.
    // Removing a file that is not there is no error.
    fs::remove(log);
    if (c.file_exists) WriteFile(log, {});
    SetField("general.logging", c.wanted ? "true" : "false");
    SetField("general.log_file", log);
    // With no list modified the refresh needs no swap files and answers true, so logging is the
    // one thing that varies here.
    SetTagFlags(false, false, false, false, false, false);
    TTextTagHandler h(tool_controller, 1033, 1252);
    TTagsToTranslateList t(tool_controller, 1033, 1252);
    EXPECT_TRUE(RefreshTagHandlers(h, t));
    // The file name is taken over in all three cases, including those in which logging stays off.
    EXPECT_EQ(LogFilename(), log);
    EXPECT_EQ(Logging(), c.logging);
  }
}

}  // namespace
