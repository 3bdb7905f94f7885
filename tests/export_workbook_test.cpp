// The tree export as workbooks, read back by outside readers: 97-2003 files
// by python3-xlrd, Office Open XML files by python3-openpyxl.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "output/compound_file.h"
#include "output/tree_export.h"
#include "output/workbook_layout.h"
#include "runtime/errors.h"
#include "test_util.h"
#include "workbook_reader.h"

namespace skein {
namespace {

using test::DetailsFixture;
using test::Json;
using test::MakeTree;
using test::ReadBook;
using test::ReadCell;
using test::ReadSheet;
using test::TempDir;

const uint8_t kWorkbookFormats[] = {ef_excel, ef_xlsx};

ReadBook Read(uint8_t format, const std::string& file) {
  return format == ef_excel ? test::ReadXls(file) : test::ReadXlsx(file);
}

const char* Name(uint8_t format) {
  return format == ef_excel ? "xls" : "xlsx";
}

TMVExportSettings Settings(const std::string& file, uint8_t format, std::vector<int32_t> rows,
                           std::vector<int32_t> columns) {
  TMVExportSettings s;
  s.file_name = file;
  s.format = format;
  s.rows = std::move(rows);
  s.columns = std::move(columns);
  return s;
}

// What a cell should hold: a text, an integer with format "0", or nothing
// but a style.
void ExpectText(const ReadSheet& sh, int r, int c, const std::string& text, bool heading = false) {
  const ReadCell* cell = sh.At(r, c);
  ASSERT_TRUE(cell) << "no cell at " << r << "," << c;
  EXPECT_EQ(cell->type, 1) << r << "," << c;
  EXPECT_EQ(cell->value, Json(text)) << r << "," << c;
  EXPECT_EQ(cell->bold, heading) << r << "," << c;
  EXPECT_EQ(cell->pattern, heading ? 1 : 0) << r << "," << c;
}
void ExpectInteger(const ReadSheet& sh, int r, int c, int value) {
  const ReadCell* cell = sh.At(r, c);
  ASSERT_TRUE(cell) << "no cell at " << r << "," << c;
  EXPECT_EQ(cell->type, 2) << r << "," << c;
  EXPECT_EQ(cell->value, std::to_string(value)) << r << "," << c;
  EXPECT_EQ(cell->format, Json("0")) << r << "," << c;
}
// A frequency that is not a plain integer: the text the tree shows.
void ExpectFreqText(const ReadSheet& sh, int r, int c, const std::string& text) {
  const ReadCell* cell = sh.At(r, c);
  ASSERT_TRUE(cell) << "no cell at " << r << "," << c;
  EXPECT_EQ(cell->type, 1) << r << "," << c;
  EXPECT_EQ(cell->value, Json(text)) << r << "," << c;
}
void ExpectBlank(const ReadSheet& sh, int r, int c, const std::string& format) {
  const ReadCell* cell = sh.At(r, c);
  ASSERT_TRUE(cell) << "no cell at " << r << "," << c;
  EXPECT_EQ(cell->type, 6) << r << "," << c;
  EXPECT_EQ(cell->format, Json(format)) << r << "," << c;
}

TEST(WorkbookExport, FrequencyTexts) {
  struct Case {
    const char* text;
    std::optional<int32_t> want;
  } cases[] = {
      {"1,234", 1234},    {" 5", 5},      {"1.234.567", 1234567},
      {"-12", -12},       {"(+7) 5", {}}, {"(+7)", {}},
      {"", {}},           {" ", {}},      {"2147483647", 2147483647},
      {"2147483648", {}}, {"12a", {}},    {"1 2", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyCellValue(c.text), c.want) << c.text;
}

// The 97-2003 workbook of the details tree in its "as Tree" view: columns
// follow the level; a frequency that is not a plain integer is kept as the
// text the tree shows.
TEST(WorkbookExport, TreeViewCellsStylesAndWidths) {
  TempDir dir;
  for (uint8_t format : {ef_excel}) {
    const std::string file = dir / (std::string("tree.") + Name(format));
    ASSERT_TRUE(ExportTree(DetailsFixture(), Settings(file, format, {0, 1, 2, 3, 4, 5}, {0, 1, 2}))
                    .written);
    ReadBook book = Read(format, file);
    ASSERT_TRUE(book.ok) << book.error;
    ASSERT_EQ(book.sheets.size(), 1u);
    const ReadSheet& sh = book.sheets[0];
    EXPECT_EQ(sh.name, Json("Skeins list"));
    EXPECT_EQ(sh.nrows, 7);
    for (int c = 0; c < 6; ++c) EXPECT_FALSE(sh.At(0, c)) << "row 0 stays empty";
    // Headings, and the heading style over columns 0 to 4 (3 columns + 1).
    ExpectText(sh, 1, 0, "Skein", true);
    ExpectText(sh, 1, 1, "Freq.", true);
    ExpectText(sh, 1, 2, "Details", true);
    for (int c : {3, 4}) {
      ExpectBlank(sh, 1, c, "General");
      ASSERT_TRUE(sh.At(1, c));
      EXPECT_TRUE(sh.At(1, c)->bold);
      EXPECT_EQ(sh.At(1, c)->pattern, 1);
    }
    EXPECT_FALSE(sh.At(1, 5));
    for (int c = 0; c < 5; ++c) EXPECT_EQ(sh.At(1, c)->colour, "19") << c;
    // The root (level 0), then the variants shifted by their level; the
    // hidden row is skipped without a gap.
    ExpectText(sh, 2, 0, "time");
    ExpectBlank(sh, 2, 1, "0");
    EXPECT_FALSE(sh.At(2, 2));
    ExpectText(sh, 3, 1, "a-b");
    ExpectFreqText(sh, 3, 2, "(+7) 5");
    ExpectText(sh, 3, 3, "(a:-b-c)");
    ExpectText(sh, 4, 2, "a-b-c");
    ExpectInteger(sh, 4, 3, 3);
    EXPECT_FALSE(sh.At(4, 4));
    ExpectText(sh, 5, 2, "a-b-d");
    ExpectInteger(sh, 5, 3, 1234);  // " 1,234"
    ExpectText(sh, 5, 4, "ñandú");
    ExpectText(sh, 6, 1, "x-y");
    ExpectFreqText(sh, 6, 2, "(+1)");
    EXPECT_EQ(sh.cells.size(), 5u + 12u);
    // Two inches at 96 pixels per inch for the listed columns.
    ASSERT_EQ(sh.widths.size(), 3u);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(sh.widths.at(c), "7021") << c;  // 192 px
  }
}

// The Office Open XML workbook has a layout of its own: one Skein column
// indented and grouped by level, the extension count and the row's own
// count as two integer columns, the headings frozen, columns sized to
// their contents.
TEST(WorkbookExport, XlsxGroupsTheLevelsAndSplitsTheFigures) {
  TempDir dir;
  const std::string file = dir / "tree.xlsx";
  ASSERT_TRUE(
      ExportTree(DetailsFixture(), Settings(file, ef_xlsx, {0, 1, 2, 3, 4, 5}, {0, 1, 2})).written);
  ReadBook book = test::ReadXlsx(file);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const ReadSheet& sh = book.sheets[0];
  EXPECT_EQ(sh.name, Json("Skeins list"));
  EXPECT_EQ(sh.frozen, "A2");
  EXPECT_TRUE(sh.summary_above);
  const char* headings[] = {"Skein", "Extensions", "Freq.", "Details"};
  for (int c = 0; c < 4; ++c) {
    ExpectText(sh, 0, c, headings[c], true);
    EXPECT_EQ(sh.At(0, c)->colour, "808000") << c;
  }
  // The rows in order, the hidden one left out, each at its level.
  struct Row {
    const char* skein;
    int level;
    std::optional<int> extensions, own;
    const char* details;
  } rows[] = {
      {"time", 0, {}, {}, ""},         {"a-b", 1, 7, 5, "(a:-b-c)"}, {"a-b-c", 2, {}, 3, ""},
      {"a-b-d", 2, {}, 1234, "ñandú"}, {"x-y", 1, 1, {}, ""},
  };
  EXPECT_EQ(sh.nrows, 6);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(rows[i].skein);
    const int r = i + 1;
    ExpectText(sh, r, 0, rows[i].skein);
    EXPECT_EQ(sh.Level(r), rows[i].level);
    if (rows[i].extensions)
      ExpectInteger(sh, r, 1, *rows[i].extensions);
    else
      EXPECT_FALSE(sh.At(r, 1));
    if (rows[i].own)
      ExpectInteger(sh, r, 2, *rows[i].own);
    else
      EXPECT_FALSE(sh.At(r, 2));
    if (*rows[i].details)
      ExpectText(sh, r, 3, rows[i].details);
    else
      EXPECT_FALSE(sh.At(r, 3));
  }
  // Widths follow the contents: "(a:-b-c)" is wider than "Details", the
  // indented "a-b-c" than "Skein".
  ASSERT_EQ(sh.widths.size(), 4u);
  EXPECT_GT(std::stod(sh.widths.at(3)), 8.0);
  EXPECT_GT(std::stod(sh.widths.at(0)), std::stod(sh.widths.at(2)));

  // In the flat view, and for a text of another form, one frequency column;
  // a text that is no figure is written as the tree shows it.
  TExportTree flat = DetailsFixture();
  flat.as_tree = false;
  flat.rows[2].cells[1] = "about 3";
  ASSERT_TRUE(ExportTree(flat, Settings(file, ef_xlsx, {0, 1, 2, 5}, {1, 0})).written);
  book = test::ReadXlsx(file);
  ASSERT_TRUE(book.ok) << book.error;
  const ReadSheet& f = book.sheets[0];
  ExpectText(f, 0, 0, "Freq.", true);
  ExpectText(f, 0, 1, "Skein", true);
  ExpectFreqText(f, 2, 0, "(+7) 5");
  ExpectFreqText(f, 3, 0, "about 3");
  ExpectFreqText(f, 4, 0, "(+1)");
  ExpectText(f, 4, 1, "x-y");
}

TEST(WorkbookExport, FlatViewMovesDeeperRowsOneColumnRight) {
  TempDir dir;
  TExportTree tree = DetailsFixture();
  tree.as_tree = false;
  for (uint8_t format : {ef_excel}) {
    SCOPED_TRACE(Name(format));
    const std::string file = dir / (std::string("flat.") + Name(format));
    TMVExportSettings s = Settings(file, format, {0, 2, 4}, {1, 0});
    s.include_headings = false;
    ASSERT_TRUE(ExportTree(tree, s).written);
    ReadBook book = Read(format, file);
    ASSERT_TRUE(book.ok) << book.error;
    const ReadSheet& sh = book.sheets.at(0);
    // Without headings the data start in row 1, which has no heading style.
    EXPECT_EQ(sh.nrows, 4);
    ExpectBlank(sh, 1, 1, "0");  // the root's empty frequency
    ExpectText(sh, 1, 0, "time");
    ExpectInteger(sh, 2, 2, 3);
    ExpectText(sh, 2, 1, "a-b-c");
    ExpectInteger(sh, 3, 2, 1234);
    ExpectText(sh, 3, 1, "a-b-d");
    EXPECT_EQ(sh.cells.size(), 6u);
  }
}

std::string Grouped(int n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return s;
}

// More rows than a worksheet holds: the rest go on a second worksheet.
TEST(WorkbookExport, RowsPast65534ContinueOnASecondWorksheet) {
  const int n = 70000;
  std::vector<test::RowSpec> rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i) rows.push_back({0, {"w" + std::to_string(i), Grouped(i * 3)}});
  const TExportTree tree = MakeTree({"Word", "Freq"}, rows);
  std::vector<int32_t> all(n);
  for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)] = i;
  TempDir dir;
  for (uint8_t format : {ef_excel}) {
    SCOPED_TRACE(Name(format));
    const std::string file = dir / (std::string("long.") + Name(format));
    ASSERT_TRUE(ExportTree(tree, Settings(file, format, all, {0, 1})).written);
    ReadBook book = Read(format, file);
    ASSERT_TRUE(book.ok) << book.error;
    ASSERT_EQ(book.sheets.size(), 2u);
    const ReadSheet& first = book.sheets[0];
    const ReadSheet& second = book.sheets[1];
    EXPECT_EQ(first.name, Json("Skeins list"));
    EXPECT_EQ(second.name, Json("Skeins 1 (continued)"));
    // Headings in row 1, data from row 2 to row 65534; then rows 1 on.
    EXPECT_EQ(first.nrows, 65535);
    EXPECT_EQ(second.nrows, n - 65533 + 1);
    ExpectText(first, 1, 0, "Word", true);
    EXPECT_FALSE(second.At(0, 0));
    EXPECT_FALSE(second.At(0, 1));
    int mismatches = 0;
    for (int i = 0; i < n && mismatches < 5; ++i) {
      const ReadSheet& sh = i < 65533 ? first : second;
      const int row = i < 65533 ? i + 2 : i - 65533 + 1;
      const ReadCell* w = sh.At(row, 0);
      const ReadCell* f = sh.At(row, 1);
      if (!w || !f || w->value != Json("w" + std::to_string(i)) || f->type != 2 ||
          f->value != std::to_string(i * 3)) {
        ADD_FAILURE() << "tree row " << i << " (worksheet row " << row << ") is wrong";
        ++mismatches;
      }
    }
    EXPECT_EQ(second.widths.size(), 2u);
  }
  // The Office Open XML worksheet holds them all below its headings.
  const std::string file = dir / "long.xlsx";
  ASSERT_TRUE(ExportTree(tree, Settings(file, ef_xlsx, all, {0, 1})).written);
  ReadBook book = test::ReadXlsx(file);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].nrows, n + 1);
  ExpectInteger(book.sheets[0], n, 1, (n - 1) * 3);
}

TEST(WorkbookExport, RowsListedTwiceRunOntoFurtherWorksheets) {
  std::vector<test::RowSpec> rows(65534, {0, {"w", "1"}});
  const TExportTree tree = MakeTree({"Word", "Freq"}, rows);
  std::vector<int32_t> twice;
  for (int k = 0; k < 2; ++k)
    for (int32_t i = 0; i < 65534; ++i) twice.push_back(i);
  TWorkbook wb;
  ASSERT_TRUE(LayOutWorkbook(tree, Settings("x.xls", ef_excel, twice, {0}), 96, wb));
  // 65534 rows make two worksheets; the rows counted past them a third.
  ASSERT_EQ(wb.sheets.size(), 3u);
  EXPECT_EQ(wb.sheets[2].name, "Skeins 2 (continued)");
  // r = 2 x 65534 + 1 is the last; r = 2 x 65534 is row 0 of the third.
  EXPECT_EQ(wb.sheets[2].cells.front().row, 0u);
  EXPECT_EQ(wb.sheets[2].cells.back().row, 1u);
  EXPECT_EQ(wb.sheets[1].cells.front().row, 1u);
  EXPECT_EQ(wb.sheets[1].cells.back().row, 65533u);
}

// Texts long enough to run over several records of the string table, in one
// byte per character, in UTF-16 and with surrogate pairs.
TEST(WorkbookExport, LongAndNonLatinTextsSurviveTheStringTable) {
  std::vector<std::string> texts;
  std::string emoji;
  for (int i = 0; i < 3000; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600
  std::string cyrillic;
  for (int i = 0; i < 10000; ++i) cyrillic += "\xD0\xB6";  // U+0436
  std::string latin;
  for (int i = 0; i < 9000; ++i) latin += "\xC3\xA9";  // U+00E9
  for (int k = 0; k < 8; ++k) {
    texts.push_back(std::string(static_cast<size_t>(k), 'x') + emoji);
    texts.push_back(std::string(static_cast<size_t>(k) * 37, 'y') + cyrillic);
    texts.push_back(latin + std::to_string(k));
    texts.push_back("short " + std::to_string(k));
  }
  texts.push_back(std::string(40000, 'b'));  // past a cell's limit
  std::vector<test::RowSpec> rows;
  std::vector<int32_t> all;
  for (size_t i = 0; i < texts.size(); ++i) {
    rows.push_back({0, {texts[i]}});
    all.push_back(static_cast<int32_t>(i));
  }
  const TExportTree tree = MakeTree({"Text"}, rows);
  TempDir dir;
  for (uint8_t format : kWorkbookFormats) {
    SCOPED_TRACE(Name(format));
    const std::string file = dir / (std::string("texts.") + Name(format));
    TMVExportSettings s = Settings(file, format, all, {0});
    s.include_headings = false;
    ASSERT_TRUE(ExportTree(tree, s).written);
    // The JSON the reader prints keeps non-ASCII characters as they are.
    ReadBook book = Read(format, file);
    ASSERT_TRUE(book.ok) << book.error;
    const ReadSheet& sh = book.sheets.at(0);
    // Without headings the 97-2003 data start in row 1, the others in row 0.
    const int first = format == ef_excel ? 1 : 0;
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
      const ReadCell* c = sh.At(static_cast<int>(i) + first, 0);
      ASSERT_TRUE(c) << i;
      EXPECT_TRUE(c->value == Json(texts[i])) << "text " << i << " differs";
    }
    const ReadCell* cut = sh.At(static_cast<int>(texts.size()) - 1 + first, 0);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->value, Json(std::string(32767, 'b')));
  }
}

TEST(WorkbookExport, CellsPastTheLastColumnRaiseNamingTheFile) {
  TempDir dir;
  const TExportTree tree = MakeTree({"A", "B"}, {{255, {"deep", "1"}}}, true);
  const std::string file = dir / "deep.xls";
  try {
    ExportTree(tree, Settings(file, ef_excel, {0}, {0, 1}));
    ADD_FAILURE() << "column 256 was written";
  } catch (const EMorvane& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The compound document read back by xlrd's own reader: a small stream
// (padded to a standard stream) and one large enough to need DIFAT sectors.
TEST(CompoundFile, StreamsReadBackWhole) {
  const char* script = R"PY(
import sys
from xlrd.compdoc import CompDoc
data = open(sys.argv[1], "rb").read()
doc = CompDoc(data, logfile=sys.stderr)
sys.stdout.buffer.write(doc.get_named_stream("Workbook"))
)PY";
  std::mt19937 gen(7);
  TempDir dir;
  for (size_t size : {size_t{100}, size_t{5000}, size_t{8} << 20}) {
    std::string stream(size, '\0');
    for (char& c : stream) c = static_cast<char>(gen());
    const std::string file = dir / "doc.cfb";
    std::string bytes = CompoundFileWithStream("Workbook", stream);
    EXPECT_EQ(bytes.size() % 512, 0u);
    test::WriteFile(file, bytes);
    std::string out, err;
    ASSERT_TRUE(test::RunPython(script, file, out, err)) << err;
    std::string want = stream;
    if (want.size() < 4096) want.resize(4096, '\0');
    EXPECT_TRUE(out == want) << "stream of " << size << " bytes: read " << out.size();
  }
}

}  // namespace
}  // namespace skein
