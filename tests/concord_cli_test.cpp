// skein concord: the hand-over of rows of the details tree and the lines of
// the request file, from the terminal.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "cli_run.h"
#include "output/tell_concord_list.h"

using namespace skein::test;

namespace {

std::vector<std::string> Lines(const std::string& out, const std::string& starting_with = "") {
  std::vector<std::string> v;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.compare(0, starting_with.size(), starting_with) == 0) v.push_back(l);
  return v;
}

// Concordance lines: those that start with a number and a tab.
std::vector<std::string> ConcordLines(const std::string& out) {
  std::vector<std::string> v;
  for (const std::string& l : Lines(out))
    if (!l.empty() && std::isdigit(static_cast<unsigned char>(l[0])) &&
        l.find('\t') != std::string::npos)
      v.push_back(l);
  return v;
}

class ConcordCli : public ::testing::Test {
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
  static TempDir* dir_;
  static std::string idx_;
};
TempDir* ConcordCli::dir_ = nullptr;
std::string ConcordCli::idx_;

}  // namespace

// Rows numbered as `skein show` prints them: the lines of rows 1-3 are as
// many as those rows' occurrences; the request file is where stderr says,
// and --request prints the same lines from it.
TEST_F(ConcordCli, RowsAsShowPrintsThemAndTheRequestFileAgain) {
  const CliRun show = Skein(*dir_, "show " + idx_ + " time --tsv --sort freq");
  ASSERT_EQ(show.status, 0) << show.out;
  const std::vector<std::string> rows = Lines(show.out);
  ASSERT_GT(rows.size(), 5u);
  int expected = 0;
  for (int r = 1; r <= 3; ++r) {
    const std::string& row = rows[static_cast<size_t>(r) + 1];  // after the heading line
    expected += std::stoi(row.substr(row.rfind('\t', row.size() - 2) + 1));
  }
  const CliRun c = Skein(*dir_, "concord " + idx_ + " time --sort freq --rows 1-3");
  ASSERT_EQ(c.status, 0) << c.out;
  EXPECT_TRUE(Has(c, std::to_string(expected) + " entries to concordance"));
  const std::vector<std::string> lines = ConcordLines(c.out);
  EXPECT_EQ(lines.size(), static_cast<size_t>(expected));
  for (const std::string& l : lines) EXPECT_NE(l.find("[time]"), std::string::npos) << l;
  const std::vector<std::string> where = Lines(c.out, "request file: ");
  ASSERT_EQ(where.size(), 1u);
  const std::string file = where[0].substr(14);
  EXPECT_EQ(file, *dir_ / "tmp/Skeins_Concordance.dat");

  const CliRun again = Skein(*dir_, "concord --request " + file);
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(ConcordLines(again.out), lines);
  const CliRun by_text = Skein(*dir_, "concord --request " + file + " --by text");
  EXPECT_EQ(ConcordLines(by_text.out).size(), lines.size());
}

// Every row by default: the root row, once, so the lines are as many as
// the root's total.
TEST_F(ConcordCli, DefaultIsEveryRowOnce) {
  const CliRun all = Skein(*dir_, "concord " + idx_ + " said");
  ASSERT_EQ(all.status, 0) << all.out;
  const CliRun show = Skein(*dir_, "show " + idx_ + " said --tsv");
  ASSERT_EQ(show.status, 0) << show.out;
  const std::string root = Lines(show.out)[1];  // "said\t 123\t"
  const size_t tab = root.find('\t');
  const int total = std::stoi(root.substr(tab + 1));
  EXPECT_EQ(ConcordLines(all.out).size(), static_cast<size_t>(total));
  EXPECT_TRUE(Has(all, std::to_string(total) + " entries to concordance"));
}

// A source text gone since the index was made: the question is printed
// with the answer taken (go on), the text is named, its lines say so.
TEST_F(ConcordCli, MissingTextIsNamed) {
  TempDir d;
  const std::string corpus = d / "corpus";
  std::filesystem::create_directories(corpus);
  for (const char* f : {"ca01.txt", "ca02.txt", "ca03.txt"})
    std::filesystem::copy_file(std::string(SKEIN_SOURCE_DIR "/samples/brown/") + f,
                               corpus + "/" + f);
  const std::string idx = d / "three.tokens";
  ASSERT_EQ(Skein(d, "index -q " + idx + " " + corpus).status, 0);
  ASSERT_EQ(Skein(d, "build " + idx).status, 0);
  std::filesystem::remove(corpus + "/ca02.txt");
  const CliRun r = Skein(d, "concord " + idx + " the");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "only 2 of the 3 source texts were found")) << r.out;
  EXPECT_TRUE(Has(r, "[No]"));
  EXPECT_TRUE(Has(r, "ca02.txt is missing")) << r.out;
  int missing = 0;
  for (const std::string& l : ConcordLines(r.out))
    if (l.find("\tca02.txt\t") != std::string::npos) {
      EXPECT_NE(l.find("text missing"), std::string::npos) << l;
      ++missing;
    }
  EXPECT_GT(missing, 0);

  for (const char* f : {"ca01.txt", "ca03.txt"}) std::filesystem::remove(corpus + "/" + f);
  const CliRun none = Skein(d, "concord " + idx + " the --rows 1");
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(Has(none, "none of the 3 source texts was found")) << none.out;
  EXPECT_TRUE(Has(none, "no request file written")) << none.out;
}

// Faults say what is wrong: a bad command line exits 2, a missing or wrong
// file or word 1.
TEST_F(ConcordCli, FaultsAreExplained) {
  struct Case {
    std::string args, says;
    int status;
  };
  const Case cases[] = {
      {"concord " + idx_ + " time --rows 99999", "is not in the tree", 2},
      {"concord " + idx_ + " time --rows 3-1", "runs backwards", 2},
      {"concord " + idx_ + " time --rows 1,x", "a row number is missing", 2},
      {"concord " + idx_, "skein: concord: needs INDEX and a WORD", 2},
      {"concord " + idx_ + " time --context 1001", "--context: 1001 is not a whole number", 2},
      {"concord --request " + (*dir_ / "none.dat"), "no request file at", 1},
      {"concord --request " + idx_, "is not a complete concordance request file", 1},
      {"concord --request " + idx_ + " " + idx_ + " time", "takes no INDEX or WORD", 2},
      {"concord " + idx_ + " zzzqqq", "does not occur", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = Skein(*dir_, c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_TRUE(Has(r, c.says)) << r.out;
  }
}

// A request file whose list of texts names files outside the corpus folders
// (climbing out with "..", or by a full path) reads none of them: each is
// named with the reason, and its lines say they cannot be shown.
TEST_F(ConcordCli, TextNamesOutsideTheCorpusFoldersAreRefused) {
  const CliRun c = Skein(*dir_, "concord " + idx_ + " time --rows 1");
  ASSERT_EQ(c.status, 0) << c.out;
  const std::string file = *dir_ / "tmp/Skeins_Concordance.dat";
  for (const std::string name : {"../../../../etc/os-release", "/etc/os-release"}) {
    SCOPED_TRACE(name);
    skein::TTellConcordList request;
    ASSERT_TRUE(request.ReadFromFile(file));
    for (auto& t : request.TellConcordStats->texts) t.filename = name;
    const std::string crafted = *dir_ / "crafted.dat";
    ASSERT_TRUE(request.SavedToFile(crafted));
    const CliRun r = Skein(*dir_, "concord --request " + crafted);
    EXPECT_FALSE(Crashed(r)) << r.out;
    EXPECT_TRUE(Has(r, "os-release cannot be read (the name " + name)) << r.out;
    EXPECT_TRUE(Has(r, name[0] == '/' ? "lies outside the folders the index was made from"
                                      : "climbs out of its folder"))
        << r.out;
    EXPECT_FALSE(Has(r, "ID=")) << r.out;
    EXPECT_FALSE(Has(r, "[time]")) << r.out;
    EXPECT_FALSE(ConcordLines(r.out).empty());
    for (const std::string& l : ConcordLines(r.out))
      EXPECT_NE(l.find("text cannot be read"), std::string::npos) << l;
  }
}
