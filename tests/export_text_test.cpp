// The save-as dialog's rules and the text writer of the tree export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "htm_reader.h"
#include "output/number_list.h"
#include "output/save_as_dialog.h"
#include "output/tree_export.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/yield.h"
#include "test_util.h"

namespace skein {
namespace {

using test::DetailsFixture;
using test::HtmPage;
using test::ReadFile;
using test::ReadHtm;
using test::TempDir;
using test::WriteFile;

// UTF-16 LE bytes with a byte-order mark, written out unit by unit.
std::string Utf16Bytes(const std::u16string& s) {
  std::string out("\xFF\xFE", 2);
  for (char16_t c : s) {
    // The low byte goes first, so U+00F1 (ñ) becomes F1 00. Working by code unit means a character
    // outside the basic plane would come out as its two surrogates.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// ---- number lists

TEST(NumberList, NumbersAndRangesInOrderWithRepeats) {
  // Blanks around numbers and empty items between commas are dropped, a range may run downwards
  // ("5-3" gives 5, 4, 3), and "4-4" yields 4 once. Both bounds passed to the parser are
  // inclusive: 9 is accepted here, while 10 is refused in the next test.
  struct Case {
    const char* text;
    std::vector<int32_t> want;
  } cases[] = {
      {"", {}},
      {"0", {0}},
      {"0,1-4", {0, 1, 2, 3, 4}},
      {" 2 - 3 , 7 ,, 7 ", {2, 3, 7, 7}},
      {"5-3", {5, 4, 3}},
      {"4-4,1", {4, 1}},
      {"9,", {9}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumberList(c.text, 0, 9), c.want) << c.text;
}

TEST(NumberList, BadItemsRaiseNamingTheItem) {
  // The texts fail for different reasons: "1-" and "-1" lack one end of a range, "3-10" and "10"
  // pass the upper bound of 9, and "99999999999" does not fit in 32 bits.
  for (const char* text : {"1,x", "1-", "-1", "3-10", "10", "1.5", "2 3", "1--2", "99999999999"}) {
    try {
      ParseNumberList(text, 0, 9);
      ADD_FAILURE() << text << " was accepted";
    } catch (const EMorvane& e) {
      // Only the first ten characters of the message text are compared, so what follows them may
      // differ from the stored wording.
      EXPECT_NE(std::string(e.what()).find(Msg("MVInvalidNumber").substr(0, 10)), std::string::npos)
          << e.what();
    }
  }
  // A list naming more numbers than any tree holds is refused, not allocated.
  EXPECT_THROW(ParseNumberList("0-2000000000", 0, 2000000000), EMorvane);
}

// ---- the dialog

TEST(SaveAsDialog, DefaultListsFollowTheChoices) {
  // Headings put row 0 in front of the row list: "1-9" becomes "0,1-9", and a selected "4" becomes
  // "0,4". Numbers list column 1 on its own in the same way, turning "1-2" into "1,2" and the
  // selection's "2-4" into "1,2-4". A range of one row is written as a single number, and a
  // one-row tree without headings leaves the row list empty.
  struct Case {
    int32_t rows;
    bool selection_only, headings, numbers;
    const char* rows_text;
    const char* columns_text;
  } cases[] = {
      {10, false, true, false, "0,1-9", "1-2"}, {10, false, true, true, "0,1-9", "1,2"},
      {10, false, false, false, "1-9", "1-2"},  {2, false, true, false, "0,1", "1-2"},
      {1, false, false, false, "", "1-2"},      {10, true, true, false, "0,4", "2-4"},
      {10, true, false, true, "4", "1,2-4"},
  };
  for (const Case& c : cases) {
    TSaveAsDialogState st;
    SetupSaveAs(st, "/home/u", TreeSelection(4), 2, c.rows);
    EXPECT_FALSE(st.selection_only);  // a single selected row
    // The choices are set after SetupSaveAs because it fills in the state itself. FillNumberLists
    // must then run again, since changing the flags alone does not rebuild the two texts.
    st.selection_only = c.selection_only;
    st.include_headings = c.headings;
    st.include_numbers = c.numbers;
    FillNumberLists(st);
    EXPECT_EQ(st.rows_text, c.rows_text);
    EXPECT_EQ(st.columns_text, c.columns_text);
  }
  TSaveAsDialogState st;
  // A selection over several rows turns selection_only on during setup. Its last two figures, 2
  // and 5, become the range "2-5", with row 0 added for the headings.
  SetupSaveAs(st, "/home/u", {1, 3, 2, 5}, 2, 10);
  EXPECT_TRUE(st.selection_only);
  EXPECT_EQ(st.rows_text, "0,2-5");
}

TEST(SaveAsDialog, FormatChangeSetsTheExtension) {
  TSaveAsDialogState st;
  st.file_name = "/d/out.txt";
  FormatChange(st, FilterEntryOfFormat(ef_excel));
  EXPECT_EQ(st.file_name, "/d/out.xls");
  FormatChange(st, FilterEntryOfFormat(ef_xlsx));
  EXPECT_EQ(st.file_name, "/d/out.xlsx");
  // The XML format takes the extension ".htm", not ".xml", because the writer produces a web page.
  FormatChange(st, FilterEntryOfFormat(ef_xml));
  EXPECT_EQ(st.file_name, "/d/out.htm");
  // An empty name stays empty when the format changes; it must not turn into a bare extension.
  st.file_name = "";
  FormatChange(st, 1);
  EXPECT_EQ(st.file_name, "");
}

TEST(SaveAsDialog, OkRefusesEmptyNamesAndBadLists) {
  TSaveAsDialogState st;
  SetupSaveAs(st, "/nowhere", TreeSelection(-1), 2, 5);
  // Blanks alone count as no name, and so does a path that ends in a slash, which names only a
  // folder.
  for (const char* name : {"", "   ", "/tmp/"}) {
    st.file_name = name;
    TSaveAsAnswer a = AcceptSaveAs(st);
    EXPECT_EQ(a.verdict, TSaveAsVerdict::refuse) << name;
    EXPECT_EQ(a.message, Msg("MVProvideAFilenameOrCancel"));
  }
  st.file_name = "out.txt";
  st.rows_text = "0,1-5";  // row 5 is past the tree's last row, 4
  TSaveAsAnswer a = AcceptSaveAs(st);
  EXPECT_EQ(a.verdict, TSaveAsVerdict::refuse);
  // The message quotes the whole item as typed, "1-5", and not just the 5 that is out of range.
  EXPECT_NE(a.message.find("1-5"), std::string::npos) << a.message;
  // The row list is made valid again first, so that the bad row item no longer accounts for the
  // refusal.
  st.rows_text = "1";
  st.columns_text = "0";  // columns count from 1
  EXPECT_EQ(AcceptSaveAs(st).verdict, TSaveAsVerdict::refuse);
}

TEST(SaveAsDialog, OkStoresTheSettings) {
  TempDir dir;
  TSaveAsDialogState st;
  SetupSaveAs(st, dir.path(), TreeSelection(-1), 2, 5);
  st.file_name = "  out.txt ";
  st.include_numbers = true;
  st.specify_separator = true;
  st.separator_text = ";";
  st.columns_text = "3,1-2";
  TSaveAsAnswer a = AcceptSaveAs(st);
  ASSERT_EQ(a.verdict, TSaveAsVerdict::accept) << a.message;
  // The blanks around the name are trimmed and the dialog's folder is put in front. The full path
  // goes back into the dialog state as well as into the settings.
  EXPECT_EQ(st.file_name, dir / "out.txt");
  const TMVExportSettings& s = a.settings;
  EXPECT_EQ(s.file_name, dir / "out.txt");
  EXPECT_EQ(s.format, ef_plain_text);
  EXPECT_EQ(s.rows, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // The dialog counts columns from 1 and the settings from 0, so "3,1-2" becomes 2, 0, 1 in the
  // order typed. The first and last column are the ends of that list, 2 and 1, not its smallest
  // and largest members.
  EXPECT_EQ(s.columns, (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(s.first_column, 2);
  EXPECT_EQ(s.last_column, 1);
  EXPECT_EQ(s.first_row, 0);
  EXPECT_EQ(s.last_row, 4);
  EXPECT_TRUE(s.include_numbers);
  EXPECT_TRUE(s.include_headings);
  EXPECT_EQ(s.column_separator, u';');
}

TEST(SaveAsDialog, XmlKeepsTheHeadingsAndTheFirstRowAndChecksTheHtmName) {
  TempDir dir;
  TSaveAsDialogState st;
  SetupSaveAs(st, dir.path(), TreeSelection(-1), 2, 5);
  st.file_name = dir / "out.xml";
  FormatChange(st, FilterEntryOfFormat(ef_xml));
  // No out.htm exists yet, so the first OK is accepted without a question. The second call below
  // uses the same state, and only the file written in between changes the verdict.
  TSaveAsAnswer a = AcceptSaveAs(st);
  ASSERT_EQ(a.verdict, TSaveAsVerdict::accept) << a.message;
  EXPECT_TRUE(st.include_headings);
  EXPECT_TRUE(a.settings.include_headings);
  EXPECT_EQ(st.rows_text, "0,1-4");
  EXPECT_EQ(a.settings.rows, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // The file the writer will replace is the ".htm" one.
  WriteFile(dir / "out.htm", "old");
  a = AcceptSaveAs(st);
  EXPECT_EQ(a.verdict, TSaveAsVerdict::ask_overwrite);
  EXPECT_EQ(a.target, dir / "out.htm");
  EXPECT_NE(a.message.find(dir / "out.htm"), std::string::npos) << a.message;
  EXPECT_NE(a.message.find(dir / "out.BAK"), std::string::npos) << a.message;
}

TEST(SaveAsDialog, BackupCopiesTheOldFileAndReplacesAnOlderBackup) {
  TempDir dir;
  WriteFile(dir / "out.txt", "old text");
  WriteFile(dir / "out.BAK", "older backup");
  // An empty string means the backup was made; any other result is the message to show.
  EXPECT_EQ(BackUpBeforeOverwrite(dir / "out.txt"), "");
  EXPECT_EQ(ReadFile(dir / "out.BAK"), "old text");
  // The file stays until the writer replaces it whole.
  EXPECT_EQ(ReadFile(dir / "out.txt"), "old text");
  // A backup that cannot be made is reported, and nothing is lost.
  std::filesystem::remove(dir / "out.BAK");
  // A folder that already has the backup's name makes the copy impossible.
  std::filesystem::create_directory(dir / "out.BAK");
  std::string msg = BackUpBeforeOverwrite(dir / "out.txt");
  EXPECT_NE(msg.find(dir / "out.BAK"), std::string::npos) << msg;
  EXPECT_EQ(ReadFile(dir / "out.txt"), "old text");
  // The two entries are out.txt and the out.BAK folder, so the failed attempt left no partial copy
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  // This file does not exist, and its backup name would equal its own name. The test asks only
  // that some message comes back.
  EXPECT_NE(BackUpBeforeOverwrite(dir / "x.BAK"), "");
}

// ---- the text writer

TMVExportSettings TextSettings(const std::string& file, std::vector<int32_t> rows,
                               std::vector<int32_t> columns) {
  // The format and the headings flag keep their defaults, which the callers rely on: plain text
  // with headings.
  TMVExportSettings s;
  s.file_name = file;
  s.rows = std::move(rows);
  s.columns = std::move(columns);
  return s;
}

TEST(TextExport, NumbersCountHiddenRowsAndIndentationRepeatsPerColumn) {
  TempDir dir;
  // Row 3 is hidden and is listed twice, so it uses up the numbers 4 and 6 without being written.
  // Row 1 comes again at the end and gets 7, which shows that the number is the place in the list
  // and not the tree row.
  TMVExportSettings s = TextSettings(dir / "out.txt", {0, 1, 2, 3, 4, 3, 1}, {0, 1});
  s.include_numbers = true;
  TTreeExportResult r = ExportTree(DetailsFixture(), s);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(r.file_name, dir / "out.txt");
  // Each cell is indented by two spaces per level, in front of any blank of its own: " 3" at level
  // 2 starts with five spaces. The heading line carries all three headings although only two
  // columns are listed.
  EXPECT_EQ(ReadFile(dir / "out.txt"), Utf16Bytes(u"N\tSkein\tFreq.\tDetails\r\n"
                                                  u"1\ttime\t\r\n"
                                                  u"2\t  a-b\t  (+7) 5\r\n"
                                                  u"3\t    a-b-c\t     3\r\n"
                                                  u"5\t    a-b-d\t     1,234\r\n"
                                                  u"7\t  a-b\t  (+7) 5\r\n"));
}

TEST(TextExport, ColumnsInListOrderAndBeyondTheCellsEmpty) {
  TempDir dir;
  // Row 4 has three cells, so column 5 does not exist. It still gets its tab and the four-space
  // indentation of level 2, but no text.
  TMVExportSettings s = TextSettings(dir / "out.txt", {4}, {2, 0, 5});
  s.include_headings = false;
  ASSERT_TRUE(ExportTree(DetailsFixture(), s).written);
  EXPECT_EQ(ReadFile(dir / "out.txt"), Utf16Bytes(u"    ñandú\t    a-b-d\t    \r\n"));
}

TEST(TextExport, DefaultListsWithoutHeadingsLeaveOutTheFirstRow) {
  TempDir dir;
  // Without headings the default row list starts at 1, which drops the root "time". Row 3 is
  // missing as well because it is hidden.
  TMVExportSettings s = DefaultExportSettings(dir / "out.txt", ef_plain_text, 6, 2, false, false);
  ASSERT_TRUE(ExportTree(DetailsFixture(), s).written);
  EXPECT_EQ(ReadFile(dir / "out.txt"), Utf16Bytes(u"  a-b\t  (+7) 5\r\n"
                                                  u"    a-b-c\t     3\r\n"
                                                  u"    a-b-d\t     1,234\r\n"
                                                  u"  x-y\t  (+1)\r\n"));
}

// "XML Text" writes a web page that an XML parser reads: the caption, the
// headings, every row that is not hidden (the first row included) with its
// level and its texts escaped, the frequencies and numbers right-aligned.
TEST(TextExport, XmlWritesAWebPageOfTheRows) {
  TempDir dir;
  TExportTree tree = DetailsFixture();
  // These characters have a meaning in markup, so the cell only reads back unchanged if the writer
  // escapes them.
  tree.rows[2].cells[2] = "<b> & \"c\"";
  tree.about = {{"corpus", "/c/brown.tokens"}, {"words", "time, a&b"}, {"settings", "span 5"}};
  TMVExportSettings xml = DefaultExportSettings(dir / "b.xml", ef_xml, 6, 3, true, false);
  const TTreeExportResult r = ExportTree(tree, xml);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(r.file_name, dir / "b.htm");
  EXPECT_FALSE(std::filesystem::exists(dir / "b.xml"));
  const HtmPage page = ReadHtm(dir / "b.htm");
  ASSERT_TRUE(page.ok) << page.error;
  // The title is built from the "words" entry of the tree's about lines, while the caption shows
  // all of them, one to a line.
  EXPECT_EQ(page.title, "Skeins list: time, a&b");
  EXPECT_EQ(page.caption, "corpus: /c/brown.tokens\nwords: time, a&b\nsettings: span 5");
  EXPECT_EQ(page.headings, (std::vector<std::string>{"Skein", "Freq.", "Details"}));
  EXPECT_EQ(page.headings_right, (std::vector<bool>{false, true, false}));
  // Row 3 is hidden.
  const std::vector<int> shown = {0, 1, 2, 4, 5};
  // This has to be an ASSERT, since the loop below indexes page.rows by the positions in shown.
  ASSERT_EQ(page.rows.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const TExportRow& want = tree.rows[static_cast<size_t>(shown[i])];
    EXPECT_EQ(page.rows[i].level, want.level) << i;
    EXPECT_EQ(page.rows[i].cells, want.cells) << i;
    EXPECT_EQ(page.rows[i].right, (std::vector<bool>{false, true, false})) << i;
  }

  // With numbers: a first column N, right-aligned, counting the hidden row.
  xml.include_numbers = true;
  // The second export replaces the b.htm of the first. ExportTree asks no question about an
  // existing file; that belongs to the dialog.
  ASSERT_TRUE(ExportTree(tree, xml).written);
  const HtmPage numbered = ReadHtm(dir / "b.htm");
  ASSERT_TRUE(numbered.ok) << numbered.error;
  EXPECT_EQ(numbered.headings.front(), "N");
  ASSERT_EQ(numbered.rows.size(), shown.size());
  // Index 3 on the page is tree row 4, "a-b-d". It is the fifth row of the list, hence "5".
  EXPECT_EQ(numbered.rows[3].cells.front(), "5");  // the hidden row 3 kept its number
  EXPECT_TRUE(numbered.rows[3].right.front());
  EXPECT_EQ(numbered.rows[3].level, 2);
}

TEST(TextExport, FailuresAndStopsLeaveTheOldFile) {
  TempDir dir;
  for (uint8_t format : {ef_plain_text, ef_excel, ef_xlsx}) {
    const std::string file = dir / ("out" + DefaultExtension(format));
    WriteFile(file, "old");
    // A row the tree does not have.
    TMVExportSettings s = TextSettings(file, {0, 6}, {0});
    s.format = format;
    try {
      ExportTree(DetailsFixture(), s);
      ADD_FAILURE() << "row 6 was accepted";
    } catch (const EMorvane& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(file), "old");
    // A stop.
    s.rows = {0, 1};
    // The stop is shared state outside this test, so it is set back to 0 right after the call;
    // otherwise the exports that follow would stop too.
    CurrentStop().Set(1);
    TTreeExportResult r = ExportTree(DetailsFixture(), s);
    CurrentStop().Set(0);
    // A stop is reported through the result, whereas a bad row or a missing folder raises
    // EMorvane.
    EXPECT_FALSE(r.written);
    EXPECT_EQ(ReadFile(file), "old");
    // A folder that does not exist.
    s.file_name = dir / ("missing/out" + DefaultExtension(format));
    try {
      ExportTree(DetailsFixture(), s);
      ADD_FAILURE() << "a file in a missing folder was written";
    } catch (const EMorvane& e) {
      EXPECT_NE(std::string(e.what()).find(s.file_name), std::string::npos) << e.what();
    }
  }
  // Nothing else was left in the folder (no temporary files).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(SaveAsDialog, ViewQuestionNamesTheFile) {
  std::string q = ViewFileQuestion("/d/out.htm", ef_xml);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // question begins with this text.
  EXPECT_EQ(q.rfind("/d/out.htm " + Msg("MVInUnicode") + "\n" + Msg("MVWithHTMSteeringFile"), 0),
            0u)
      << q;
  EXPECT_EQ(ViewFileQuestion("/d/out.txt", ef_plain_text).find("HTM"), std::string::npos);
}

}  // namespace
}  // namespace skein
