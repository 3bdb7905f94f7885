// skein export: the details tree of the sample written as text, as text
// under an ".htm" name and as workbooks, checked row for row against
// `skein show --tsv` with the same options, the workbooks read back by the
// Debian readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "cli_run.h"
#include "htm_reader.h"
#include "runtime/text.h"
#include "workbook_reader.h"

using namespace skein;
using namespace skein::test;

namespace {

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> v;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    v.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return v;
}

// A UTF-16 LE file with its byte-order mark, as UTF-8.
std::string ReadUtf16(const std::string& name) {
  const std::string bytes = ReadFile(name);
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << name;
  std::u16string u((bytes.size() - 2) / 2, u'\0');
  std::memcpy(u.data(), bytes.data() + 2, u.size() * 2);
  return Utf16ToUtf8(u);
}

// The tree's depth of an exported line: its first cell's indentation, two
// blanks a level (a skein's words never start with a blank).
size_t Depth(const std::string& line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n / 2;
}

// An exported line holds the row `skein show --tsv` prints when each of its
// cells is that cell after the row's indentation.
void ExpectSameRow(const std::string& exported, const std::string& shown, size_t n) {
  const std::vector<std::string> e = SplitTabs(exported);
  const std::vector<std::string> s = SplitTabs(shown);
  ASSERT_EQ(e.size(), s.size()) << "row " << n << ": " << exported;
  const std::string indent(2 * Depth(exported), ' ');
  for (size_t c = 0; c < s.size(); ++c)
    EXPECT_EQ(e[c], indent + s[c]) << "row " << n << ", column " << c;
}

class ExportCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    idx_ = *dir_ / "brown.tokens";
    ASSERT_EQ(Skein(*dir_, "index -q " + idx_ + " '" SKEIN_SOURCE_DIR "/samples/brown'").status, 0);
    ASSERT_EQ(Skein(*dir_, "build " + idx_).status, 0);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // The rows `skein show --tsv` prints (heading line first).
  static std::vector<std::string> Shown(const std::string& options) {
    const CliRun show = Skein(*dir_, "show " + idx_ + " time --tsv " + options);
    EXPECT_EQ(show.status, 0) << show.out;
    std::vector<std::string> v;
    for (const std::string& l : Lines(show.out))
      if (l.find('\t') != std::string::npos) v.push_back(l);  // not the filter's count line
    return v;
  }
  static TempDir* dir_;
  static std::string idx_;
};
TempDir* ExportCli::dir_ = nullptr;
std::string ExportCli::idx_;

// Every file under `folder` with its size and time of last change.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    files[e.path().string()] =
        e.is_regular_file() ? std::to_string(e.file_size()) + " bytes, changed " +
                                  std::to_string(e.last_write_time().time_since_epoch().count())
                            : "folder";
  return files;
}

}  // namespace

// The text export holds the heading line and every row the tree shows, in
// the tree's order, flat, as a tree, sorted either way and filtered; the
// ".htm" export the same lines without the heading and the first row.
TEST_F(ExportCli, TextMatchesShowRowForRow) {
  for (const std::string options :
       {"--sort freq", "--sort list", "--tree --sort alpha", "--tree --sort freq --filter"}) {
    SCOPED_TRACE(options);
    const std::vector<std::string> shown = Shown(options);
    ASSERT_GT(shown.size(), 10u);
    const std::string txt = *dir_ / "time.txt";
    const CliRun r =
        Skein(*dir_, "export " + idx_ + " time " + options + " --format txt -o " + txt);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, txt + " saved")) << r.out;
    const std::string text = ReadUtf16(txt);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = Lines(text, "\r\n");
    ASSERT_EQ(lines.size(), shown.size());
    EXPECT_EQ(lines[0], shown[0]);  // the headings
    for (size_t i = 1; i < lines.size(); ++i) ExpectSameRow(lines[i], shown[i], i);

    // ".htm": named so whatever the name given; a web page of the headings
    // and every row, the first included, each at its depth.
    const CliRun h =
        Skein(*dir_, "export " + idx_ + " time " + options + " --format htm -o " + *dir_ / "t.txt");
    ASSERT_EQ(h.status, 0) << h.out;
    const HtmPage page = ReadHtm(*dir_ / "t.htm");
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.headings, SplitTabs(shown[0]));
    EXPECT_NE(page.caption.find("corpus: " + idx_), std::string::npos) << page.caption;
    EXPECT_NE(page.caption.find("words: time"), std::string::npos) << page.caption;
    ASSERT_EQ(page.rows.size(), lines.size() - 1);
    for (size_t i = 0; i < page.rows.size(); ++i) {
      EXPECT_EQ(page.rows[i].level, static_cast<int>(Depth(lines[i + 1]))) << i;
      EXPECT_EQ(page.rows[i].cells, SplitTabs(shown[i + 1])) << i;
    }
  }
}

// The 97-2003 workbook, read by xlrd: the sheet's name, the heading row
// (bold, solid fill of palette colour 19) at row 1, then one row per shown
// row: the first row from column 0, the deeper ones from column 1, the
// frequency as an integer.
TEST_F(ExportCli, WorkbookReadByXlrdHoldsTheShownRows) {
  const std::vector<std::string> shown = Shown("--sort freq");
  const std::string xls = *dir_ / "time.xls";
  const CliRun r = Skein(*dir_, "export " + idx_ + " time --sort freq --format xls -o " + xls);
  ASSERT_EQ(r.status, 0) << r.out;
  const ReadBook book = ReadXls(xls);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const ReadSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, Json("Skeins list"));
  EXPECT_EQ(sheet.nrows, static_cast<int>(shown.size()) + 1);
  const std::vector<std::string> headings = SplitTabs(shown[0]);
  for (size_t c = 0; c < headings.size(); ++c) {
    const ReadCell* h = sheet.At(1, static_cast<int>(c));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->value, Json(headings[c]));
    EXPECT_TRUE(h->bold);
    EXPECT_EQ(h->pattern, 1);
    EXPECT_EQ(h->colour, "19");
  }
  for (size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const std::vector<std::string> cells = SplitTabs(shown[i]);
    const int row = static_cast<int>(i) + 1;
    const int first = i == 1 ? 0 : 1;
    const ReadCell* word = sheet.At(row, first);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->value, Json(cells[0]));
    const ReadCell* freq = sheet.At(row, first + 1);
    ASSERT_NE(freq, nullptr);
    EXPECT_EQ(freq->type, 2);
    EXPECT_EQ(freq->value, std::to_string(std::stoi(cells[1])));
    const ReadCell* details = sheet.At(row, first + 2);
    if (cells[2].empty())
      EXPECT_TRUE(details == nullptr || details->value == "\"\"");
    else
      ASSERT_TRUE(details != nullptr && details->value == Json(cells[2]));
  }

  // The Office Open XML workbook: headings in row 0, then every row with
  // its text in column 0, its count as an integer in column 1 and its
  // details in column 2.
  const std::string xlsx = *dir_ / "time.xlsx";
  ASSERT_EQ(Skein(*dir_, "export " + idx_ + " time --sort freq --format xlsx -o " + xlsx).status,
            0);
  const ReadBook modern = ReadXlsx(xlsx);
  ASSERT_TRUE(modern.ok) << modern.error;
  ASSERT_EQ(modern.sheets.size(), 1u);
  const ReadSheet& m = modern.sheets[0];
  EXPECT_EQ(m.frozen, "A2");
  for (size_t c = 0; c < headings.size(); ++c)
    EXPECT_EQ(m.At(0, static_cast<int>(c))->value, Json(headings[c]));
  for (size_t i = 1; i < shown.size(); ++i) {
    const std::vector<std::string> cells = SplitTabs(shown[i]);
    const int row = static_cast<int>(i);
    ASSERT_TRUE(m.At(row, 0)) << row;
    EXPECT_EQ(m.At(row, 0)->value, Json(cells[0])) << row;
    ASSERT_TRUE(m.At(row, 1)) << row;
    EXPECT_EQ(m.At(row, 1)->type, 2) << row;
    EXPECT_EQ(m.At(row, 1)->value, std::to_string(std::stoi(cells[1]))) << row;
    EXPECT_EQ(m.Level(row), i == 1 ? 0 : 1) << row;
  }
}

// A tree with extension counts: every figure the tree shows is in both
// workbooks. The 97-2003 one holds the frequency text as the tree shows it
// where it is not a plain integer; the Office Open XML one splits it into
// the extensions and the row's own count, and groups the rows by level.
TEST_F(ExportCli, WorkbooksKeepEveryFigureOfATree) {
  const std::vector<std::string> shown = Shown("--tree --sort freq");
  ASSERT_GT(shown.size(), 20u);
  const std::string xls = *dir_ / "tree.xls", xlsx = *dir_ / "tree.xlsx";
  ASSERT_EQ(
      Skein(*dir_, "export " + idx_ + " time --tree --sort freq --format xls -o " + xls).status, 0);
  ASSERT_EQ(
      Skein(*dir_, "export " + idx_ + " time --tree --sort freq --format xlsx -o " + xlsx).status,
      0);
  const ReadBook old_book = ReadXls(xls);
  ASSERT_TRUE(old_book.ok) << old_book.error;
  const ReadBook new_book = ReadXlsx(xlsx);
  ASSERT_TRUE(new_book.ok) << new_book.error;
  const ReadSheet& o = old_book.sheets.at(0);
  const ReadSheet& n = new_book.sheets.at(0);
  EXPECT_EQ(n.At(0, 1)->value, Json("Extensions"));
  EXPECT_EQ(n.At(0, 2)->value, Json("Freq."));
  int extensions = 0;
  for (size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i) + ": " + shown[i]);
    const std::vector<std::string> cells = SplitTabs(shown[i]);
    std::string freq = cells[1];
    while (!freq.empty() && freq.front() == ' ') freq.erase(0, 1);
    // The tree's figures: "(+R) N", "(+R)" or "N".
    std::optional<int> ext, own;
    if (freq.rfind("(+", 0) == 0) {
      ext = std::stoi(freq.substr(2));
      freq = freq.substr(freq.find(')') + 1);
      ++extensions;
    }
    if (freq.find_first_not_of(' ') != std::string::npos) own = std::stoi(freq);
    // 97-2003: the level moves the row right; the cell keeps every figure.
    const int row = static_cast<int>(i) + 1;
    int col = -1;
    for (int c = 0; c < 10 && col < 0; ++c)
      if (o.At(row, c) && o.At(row, c)->value == Json(cells[0])) col = c;
    ASSERT_GE(col, 0);
    const ReadCell* f = o.At(row, col + 1);
    ASSERT_TRUE(f);
    if (ext) {
      EXPECT_EQ(f->type, 1);
      EXPECT_EQ(f->value, Json(cells[1]));
    } else if (own) {
      EXPECT_EQ(f->type, 2);
      EXPECT_EQ(f->value, std::to_string(*own));
    } else {
      EXPECT_EQ(f->type, 6);  // the tree shows no figure
    }
    // Office Open XML: one Skein column, the figures as integers.
    const int nrow = static_cast<int>(i);
    ASSERT_TRUE(n.At(nrow, 0));
    EXPECT_EQ(n.At(nrow, 0)->value, Json(cells[0]));
    EXPECT_EQ(n.Level(nrow), std::min(col, 7));
    const ReadCell* e = n.At(nrow, 1);
    const ReadCell* c = n.At(nrow, 2);
    if (ext) {
      ASSERT_TRUE(e);
      EXPECT_EQ(e->value, std::to_string(*ext));
    } else {
      EXPECT_TRUE(!e || e->type == 6);
    }
    if (own) {
      ASSERT_TRUE(c);
      EXPECT_EQ(c->type, 2);
      EXPECT_EQ(c->value, std::to_string(*own));
    } else {
      EXPECT_TRUE(!c || c->type == 6);
    }
  }
  EXPECT_GT(extensions, 5);
  EXPECT_EQ(n.frozen, "A2");
  EXPECT_TRUE(n.summary_above);
}

// Outputs that would replace a file of the index set are refused before any
// work, whatever the format: the message names the file and why, and
// nothing in the folder is written, made or changed.
TEST_F(ExportCli, RefusesToWriteOverTheIndex) {
  for (const std::string name : {"brown.stats", "brown.base_pairs", "BROWN.TYPES"}) {
    SCOPED_TRACE(name);
    const std::string target = *dir_ / name;
    const bool existed = std::filesystem::exists(target);
    const std::string before = existed ? ReadFile(target) : "";
    const auto files_before = Files(dir_->path());
    const CliRun r = Skein(*dir_, "export " + idx_ + " time --format xls -o " + target);
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_FALSE(Crashed(r));
    EXPECT_TRUE(
        Has(r, "will not write " + target + ": that name is kept for the files of a corpus index"))
        << r.out;
    EXPECT_FALSE(Has(r, "saved")) << r.out;
    EXPECT_EQ(std::filesystem::exists(target), existed);
    if (existed) {
      EXPECT_EQ(ReadFile(target), before);
    }
    EXPECT_EQ(Files(dir_->path()), files_before);
  }
}

// Neither `export -o` nor `list -o` replaces a source text of the index,
// named as it is or reached through a symbolic or a hard link; the message
// names the text.
TEST(ExportCliTargets, SourceTextsOfTheIndexAreRefused) {
  TempDir dir;
  std::filesystem::create_directories(dir / "texts");
  for (const char* name : {"ca01.txt", "ca02.txt", "ca03.txt"})
    std::filesystem::copy_file(std::string(SKEIN_SOURCE_DIR "/samples/brown/") + name,
                               dir / "texts" + "/" + name);
  const std::string idx = dir / "c.tokens";
  ASSERT_EQ(Skein(dir, "index -q " + idx + " " + (dir / "texts")).status, 0);
  const std::string text = dir / "texts/ca02.txt";
  const std::string before = ReadFile(text);
  std::filesystem::create_symlink(text, dir / "soft.txt");
  std::filesystem::create_hard_link(text, dir / "hard.txt");
  for (const std::string& target : {text, dir / "soft.txt", dir / "hard.txt"}) {
    for (const std::string& command :
         {"export " + idx + " the --format txt -o " + target, "list " + idx + " -o " + target}) {
      SCOPED_TRACE(command);
      const CliRun r = Skein(dir, command);
      EXPECT_NE(r.status, 0) << r.out;
      EXPECT_FALSE(Crashed(r));
      EXPECT_NE(r.out.find("a source text of the corpus index"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
    }
  }
  EXPECT_EQ(ReadFile(text), before);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "soft.txt"));
}
