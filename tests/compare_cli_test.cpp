// skein compare: two indexes, a part of one index, the output forms and the
// usage errors.
#include <gtest/gtest.h>

#include <cstring>

#include "cli_run.h"
#include "runtime/text.h"

using namespace skein;
using namespace skein::test;

namespace {

class CliCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "news-1.txt",
              "The minister said the budget was late. The minister said the vote was near. "
              "The budget vote was late again.");
    WriteFile(dir_ / "news-2.txt",
              "The minister said the budget vote was near. The minister said so again. Goodbye "
              "now.");
    // The words that end one text and start the next are their own, so that
    // no skein record reaches across the two (see KeynessOfParts).
    WriteFile(dir_ / "story.txt",
              "Once upon a time. The cat sat on the mat. The cat sat on the old mat again. The dog "
              "sat near the "
              "cat. The minister said the cat was old.");
    const std::string build = " --span 4 --min-freq 1 --max-percent 100 --min-texts 1";
    for (const auto& [name, texts] : std::vector<std::pair<std::string, std::string>>{
             {"all", "news-1.txt news-2.txt story.txt"},
             {"news", "news-1.txt news-2.txt"},
             {"story", "story.txt"}}) {
      std::string files;
      for (size_t at = 0; at < texts.size();) {
        size_t blank = std::min(texts.find(' ', at), texts.size());
        files += " '" + (dir_ / texts.substr(at, blank - at)) + "'";
        at = blank + 1;
      }
      ASSERT_EQ(Run("index -q '" + (dir_ / name) + ".tokens'" + files).status, 0);
      ASSERT_EQ(Run("build '" + (dir_ / name) + "'" + build).status, 0);
    }
  }
  CliRun Run(const std::string& args) { return Skein(dir_, args); }
  CliRunApart Apart(const std::string& args) { return SkeinApart(dir_, args); }

  TempDir dir_;
};

// The table after the about lines: the heading line and the rows.
std::string Table(const std::string& tsv) {
  const size_t at = tsv.find("\nSkein\t");
  return at == std::string::npos ? "" : tsv.substr(at + 1);
}

}  // namespace

TEST_F(CliCompare, TwoIndexesAndThePartFormAgree) {
  const CliRunApart two = Apart("compare '" + (dir_ / "news") + "' '" + (dir_ / "story") + "'");
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_NE(two.out.find("# study: " + (dir_ / "news.tokens") + ", "), std::string::npos);
  EXPECT_NE(two.out.find("# reference: " + (dir_ / "story.tokens") + ", "), std::string::npos);
  EXPECT_NE(two.out.find("# settings: span 4"), std::string::npos) << two.out;
  EXPECT_NE(two.out.find("# correction: Bonferroni"), std::string::npos);
  // "budget minister said the" 5 times in the news, never in the story.
  EXPECT_NE(two.out.find("\nbudget minister said the\t5\t0\t"), std::string::npos) << two.out;

  const CliRunApart part = Apart("compare '" + (dir_ / "all") + "' --texts 'news-*'");
  ASSERT_EQ(part.status, 0) << part.err;
  EXPECT_EQ(Table(part.out), Table(two.out));
  EXPECT_NE(part.out.find("(texts \"news-*\")"), std::string::npos) << part.out;
  const CliRunApart numbers = Apart("compare '" + (dir_ / "all") + "' --text-numbers 1-2");
  ASSERT_EQ(numbers.status, 0) << numbers.err;
  EXPECT_EQ(Table(numbers.out), Table(two.out));

  // Only the negative side: every row marked "-".
  const CliRunApart neg =
      Apart("compare '" + (dir_ / "news") + "' '" + (dir_ / "story") + "' --negative --limit 3");
  ASSERT_EQ(neg.status, 0) << neg.err;
  const std::string rows = Table(neg.out);
  size_t lines = 0;
  for (size_t at = rows.find('\n') + 1; at < rows.size(); at = rows.find('\n', at) + 1) {
    ++lines;
    const std::string line = rows.substr(at, rows.find('\n', at) - at);
    EXPECT_NE(line.find("\t-\t"), std::string::npos) << line;
  }
  EXPECT_EQ(lines, 3u);
}

TEST_F(CliCompare, FilesInEachForm) {
  const std::string args = "compare '" + (dir_ / "news") + "' '" + (dir_ / "story") + "' ";
  ASSERT_EQ(Run(args + "-o '" + (dir_ / "k.txt") + "'").status, 0);
  const std::string bytes = ReadFile(dir_ / "k.txt");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string u((bytes.size() - 2) / 2, u'\0');
  std::memcpy(u.data(), bytes.data() + 2, u.size() * 2);
  const std::string text = Utf16ToUtf8(u);
  EXPECT_EQ(text.rfind("# study: ", 0), 0u);
  EXPECT_NE(text.find("\r\nSkein\tFreq. study\t"), std::string::npos);

  ASSERT_EQ(Run(args + "--tsv -o '" + (dir_ / "k.tsv") + "'").status, 0);
  EXPECT_EQ(Table(ReadFile(dir_ / "k.tsv")), Table(Apart(args).out));

  ASSERT_EQ(Run(args + "--format htm -o '" + (dir_ / "k") + "'").status, 0);
  const std::string htm = ReadFile(dir_ / "k.htm");
  EXPECT_NE(htm.find("<caption>study: "), std::string::npos);
  EXPECT_NE(htm.find("<th>Log Ratio</th>"), std::string::npos);
  for (const char* kind : {"xls", "xlsx"}) {
    const std::string name = dir_ / (std::string("k.") + kind);
    EXPECT_EQ(Run(args + "--format " + kind + " -o '" + name + "'").status, 0) << kind;
    EXPECT_GT(ReadFile(name).size(), 1000u) << kind;
  }
}

TEST_F(CliCompare, UsageAndRefusals) {
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  const std::string news = "'" + (dir_ / "news") + "'", story = "'" + (dir_ / "story") + "'";
  const Case cases[] = {
      {"compare " + news, 2, "give a reference index"},
      {"compare " + news + " " + story + " --texts 'a*'", 2, "give one index"},
      {"compare " + news + " " + story + " --tsv --format txt -o x", 2, "cannot be given together"},
      {"compare " + news + " " + story + " --format xls", 2, "--format needs -o"},
      {"compare " + news + " " + story + " --positive --negative", 2, "cannot be given together"},
      {"compare " + news + " --texts 'nothing*'", 1, "no text of"},
      {"compare " + news + " --text-numbers 1-2", 1, "nothing left to compare"},
      {"compare " + news + " --text-numbers 3", 1, "3"},
  };
  for (const Case& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  // Skeins built with another span are refused, naming the span of each.
  ASSERT_EQ(Run("build " + story + " --span 3 --min-freq 1 --max-percent 100 --min-texts 1").status,
            0);
  const CliRun r = Run("compare " + news + " " + story);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("span 4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("span 3"), std::string::npos) << r.out;
}
