// What each command prints where: data on standard output, summaries on
// standard error; `skein settings` grouped by the step that reads each
// field, values as typed; `skein dump` on every kind of file the tool
// leaves, and plainly on a file it does not read.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

using namespace skein::test;

namespace {

bool Has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

class CliCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    for (int i = 0; i < 40; ++i)
      text += "The quick brown fox jumps over the lazy dog. A quick brown cat sleeps. ";
    WriteFile(dir_ / "a.txt", text);
    idx_ = dir_ / "c.tokens";
  }
  CliRunApart Run(const std::string& args) { return SkeinApart(dir_, args); }

  TempDir dir_;
  std::string idx_;
};

TEST_F(CliCommands, DataGoesToStdoutAndSummariesToStderr) {
  const std::string pair_options = " --min-freq 2 --max-percent 100";
  // The steps that write files print only a summary, on stderr.
  for (const std::string& step :
       {"index " + idx_ + " " + (dir_ / "a.txt"), "pairs " + idx_ + pair_options, "skeins " + idx_,
        "build " + idx_ + pair_options, "list " + idx_ + " -o " + (dir_ / "list.txt")}) {
    SCOPED_TRACE(step);
    CliRunApart r = Run(step);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
  // The ones that print data print it alone on stdout.
  for (const std::string& look : {"words " + idx_, "show " + idx_ + " quick --tree",
                                  "dump " + (dir_ / "c.base_index_sk") + " --limit 2",
                                  "list " + idx_ + " --utf8", std::string("settings")}) {
    SCOPED_TRACE(look);
    CliRunApart r = Run(look);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out, "");
    EXPECT_FALSE(Has(r.out, "skeins listed")) << r.out;
  }
  CliRunApart list = Run("list " + idx_ + " --utf8");
  EXPECT_EQ(list.out.substr(0, list.out.find("Skein\tFreq.\n")).find("\\TOTAL\\\t"), 0u)
      << list.out;
  EXPECT_TRUE(Has(list.err, "skeins listed")) << list.err;
  // The filter's count is a summary.
  CliRunApart shown = Run("show " + idx_ + " quick --filter");
  EXPECT_TRUE(Has(shown.err, " out of ")) << shown.err;
  EXPECT_FALSE(Has(shown.out, " out of ")) << shown.out;
}

TEST_F(CliCommands, SettingsAreGroupedByTheStepThatReadsThem) {
  CliRunApart r = Run("settings");
  ASSERT_EQ(r.status, 0) << r.err;
  // Each group's heading comes before its fields.
  const size_t pairs = r.out.find("# building the pairs: skein pairs, skein build");
  const size_t filter = r.out.find("# the relation filter: skein show --filter, skein list");
  ASSERT_NE(pairs, std::string::npos) << r.out;
  ASSERT_NE(filter, std::string::npos) << r.out;
  EXPECT_GT(r.out.find("relations.span "), pairs);
  EXPECT_GT(r.out.find("relations.min_mi "), filter);
  EXPECT_GT(r.out.find("relations.require_any "), filter);
  // The filter's minimums are listed once, under the names the relationship
  // choices edit.
  EXPECT_FALSE(Has(r.out, "checks.mi_min")) << r.out;
  EXPECT_FALSE(Has(r.out, "checks.require_any")) << r.out;
  r = Run("settings --all");
  EXPECT_TRUE(Has(r.out, "# not read by the command")) << r.out;
  EXPECT_FALSE(Has(r.out, "checks.mi_min")) << r.out;

  // Setting a field the command does not read says so.
  r = Run("settings set relations.show_pairs_both_ways true");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "the command does not read relations.show_pairs_both_ways")) << r.err;
  EXPECT_FALSE(Has(Run("settings set relations.min_mi 3").err, "does not read"));
  // A former name sets the current field and says so.
  r = Run("settings set checks.mi_min 3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "checks.mi_min is now called relations.min_mi")) << r.err;

  // Values print and are saved as typed.
  r = Run("settings set relations.min_log_likelihood 6.63");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  r = Run("settings");
  const size_t at = r.out.find("relations.min_log_likelihood ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
  EXPECT_TRUE(Has(line, " = 6.63 ")) << line;
  const std::string file = ReadFile(dir_ / "settings.toml");
  EXPECT_TRUE(Has(file, "min_log_likelihood = 6.63\n")) << file;
  EXPECT_FALSE(Has(file, "6.629")) << file;
  EXPECT_TRUE(Has(file, "min_mi = 3.0\n")) << file;
  // A range prints as it reads.
  r = Run("settings");
  EXPECT_TRUE(Has(r.out, "(1 or more)")) << r.out;
  EXPECT_FALSE(Has(r.out, "e+09")) << r.out;

  // A problem of the settings file is reported once, whatever reads it.
  WriteFile(dir_ / "settings.toml", file + "bad = [\n");
  r = Run("settings");
  EXPECT_EQ(r.status, 0) << r.err;
  const size_t first = r.err.find("skein: settings: ");
  ASSERT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("skein: settings: ", first + 1), std::string::npos) << r.err;
}

// Every file the tool leaves, in every state it leaves it, dumps without
// being called damaged; a damaged one says so on stderr with status 1.
TEST_F(CliCommands, DumpReadsEveryKindOfFile) {
  ASSERT_EQ(Run("index -q " + idx_ + " " + (dir_ / "a.txt")).status, 0);
  ASSERT_EQ(Run("pairs " + idx_ + " --min-freq 2 --max-percent 100").status, 0);
  auto dump = [&](const std::string& file) { return Run("dump " + file + " --limit 3"); };
  // Before the skein step: ".base_index_sk" is empty, ".base_pairs" has no
  // skein records.
  CliRunApart r = dump(dir_ / "c.base_index_sk");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "the skein step has not run")) << r.out;
  r = dump(dir_ / "c.base_pairs");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "no skein records yet")) << r.out;

  ASSERT_EQ(Run("skeins " + idx_).status, 0);
  for (const char* ext :
       {".tokens", ".types", ".stats", ".markup", ".base_pairs", ".base_index", ".base_index_sk"}) {
    SCOPED_TRACE(ext);
    r = dump(dir_ / (std::string("c") + ext));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(Has(r.out, "damaged")) << r.out;
  }
  EXPECT_TRUE(Has(dump(dir_ / "c.markup").out, "sections: ")) << dump(dir_ / "c.markup").out;
  // The extension's letter case does not matter.
  std::filesystem::copy_file(dir_ / "c.stats", dir_ / "C.STATS");
  r = dump(dir_ / "C.STATS");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "texts: 1")) << r.out;

  WriteFile(dir_ / "c.markup", std::string("\x05\0\0\0\x01\0\0\0", 8));
  r = dump(dir_ / "c.markup");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.out, "damaged: ")) << r.out;
  EXPECT_TRUE(Has(r.err, "skein: " + (dir_ / "c.markup") + " is damaged: ")) << r.err;
}

}  // namespace
