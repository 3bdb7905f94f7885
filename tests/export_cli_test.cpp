// skein export: the details tree of the sample written as text, as text
// under an ".htm" name and as workbooks, checked row for row against
// `skein show --tsv` with the same options, the workbooks read back by the
// Debian readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli_run.h"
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

    // ".htm": named so whatever the name given; no headings, no first row.
    const CliRun h =
        Skein(*dir_, "export " + idx_ + " time " + options + " --format htm -o " + *dir_ / "t.txt");
    ASSERT_EQ(h.status, 0) << h.out;
    const std::vector<std::string> htm = Lines(ReadUtf16(*dir_ / "t.htm"), "\r\n");
    ASSERT_EQ(htm.size(), lines.size() - 2);
    for (size_t i = 0; i < htm.size(); ++i) EXPECT_EQ(htm[i], lines[i + 2]);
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

  // The Office Open XML workbook holds the same cells.
  const std::string xlsx = *dir_ / "time.xlsx";
  ASSERT_EQ(Skein(*dir_, "export " + idx_ + " time --sort freq --format xlsx -o " + xlsx).status,
            0);
  const ReadBook modern = ReadXlsx(xlsx);
  ASSERT_TRUE(modern.ok) << modern.error;
  ASSERT_EQ(modern.sheets.size(), 1u);
  for (const auto& [at, cell] : sheet.cells) {
    const ReadCell* same = modern.sheets[0].At(at.first, at.second);
    if (cell.value == "\"\"" && same == nullptr) continue;
    ASSERT_NE(same, nullptr) << at.first << "," << at.second;
    EXPECT_EQ(same->value, cell.value) << at.first << "," << at.second;
  }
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
