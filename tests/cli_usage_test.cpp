// The command's exit statuses: usage errors (status 2 and a message that
// starts with "skein:"), the short usage of `skein` alone, the help with
// the options' defaults, and a stop by Ctrl-C (status 130, nothing
// written).
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include "cli_run.h"

using namespace skein::test;

namespace {

bool StartsWith(const std::string& s, const std::string& head) {
  return s.compare(0, head.size(), head) == 0;
}

struct BadLine {
  std::string args;     // after "skein"; DIR stands for the test folder
  std::string message;  // a part of the message
};

// None of these lines gets as far as reading an index, so none is needed.
TEST(CliUsage, BadCommandLinesExitWithStatus2) {
  TempDir dir;
  WriteFile(dir / "notes.txt", "not an index file");
  const BadLine lines[] = {
      {"bogus", "skein: unknown command \"bogus\""},
      {"--nope", "skein: the following argument was not expected: --nope"},
      {"index", "skein: index: OUTPUT is required"},
      {"words", "skein: words: INDEX is required"},
      {"words c d", "skein: words: the following argument was not expected: d"},
      {"words c --limit -3", "skein: words: --limit: -3 is not a whole number of 0 or more"},
      {"words c --limit abc", "--limit: abc is not a whole number of 0 or more"},
      {"words c --limit 99999999999", "--limit: 99999999999 is too large (at most 2147483647)"},
      {"words c --sort size", "skein: words: --sort: "},
      {"pairs c --span 0", "skein: pairs: --span: 0 is not a whole number from 1 to 101"},
      {"pairs c --span 500", "--span: 500 is not a whole number from 1 to 101"},
      {"pairs c --max-percent 200", "--max-percent: 200 is not a number from 0 to 100"},
      {"pairs c --min-freq 0", "--min-freq: 0 is not a whole number of 1 or more"},
      {"build c --min-texts 0", "skein: build: --min-texts: 0 is not a whole number of 1 or more"},
      {"pairs c --left-right --right-only", "excludes"},
      {"show c", "skein: show: WORD is required"},
      {"show c w --level 2", "skein: show: --level needs --tree"},
      {"show c w --tree --level 9", "--level: 9 is not a whole number from 0 to 8"},
      {"show c w --sort size", "skein: show: --sort: "},
      {"list c", "skein: list: -o FILE is needed"},
      {"list c -o -", "skein: list: -o - (standard output) needs --utf8"},
      {"list c --min 0", "--min: 0 is not a whole number of 1 or more"},
      {"dump DIR/notes.txt", "skein: dump: DIR/notes.txt is not a file of a corpus index"},
      {"dump DIR/missing.tokens", "skein: dump: FILE: "},
      {"dump DIR/notes.txt --limit -2", "--limit: -2 is not a whole number of -1 or more"},
      {"settings set relations.span", "skein: settings set: VALUE is required"},
      {"settings set nope 1", "skein: settings set: unknown setting \"nope\""},
      {"settings set relations.min_freq 0", "relations.min_freq: \"0\": expected 1 or more"},
      {"settings set relations.span 102", "relations.span: \"102\": expected 1 to 101"},
      {"settings set checks.mi x", "expected true or false"},
      {"concord", "skein: concord: needs INDEX and a WORD"},
      {"concord c w --context -1", "--context: -1 is not a whole number from 0 to 1000"},
      {"lists load nouns DIR/notes.txt", "skein: lists load: KIND: "},
      {"lists load stop DIR/notes.txt --relate-to only", "--relate-to is for the relation list"},
  };
  auto in_dir = [&](std::string s) {
    for (size_t at; (at = s.find("DIR")) != std::string::npos;) s.replace(at, 3, dir.path());
    return s;
  };
  for (const BadLine& line : lines) {
    const std::string args = in_dir(line.args);
    SCOPED_TRACE("skein " + args);
    CliRunApart r = SkeinApart(dir, args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(StartsWith(r.err, "skein: ")) << r.err;
    EXPECT_NE(r.err.find(in_dir(line.message)), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.toml"));
}

TEST(CliUsage, AloneItPrintsAShortUsage) {
  TempDir dir;
  CliRunApart r = SkeinApart(dir, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(StartsWith(r.err, "usage: skein COMMAND")) << r.err;
  for (const char* command : {"index", "pairs", "skeins", "build", "words", "show", "list",
                              "concord", "lists", "dump", "settings"})
    EXPECT_NE(r.err.find("\n  " + std::string(command) + " "), std::string::npos) << command;
}

TEST(CliUsage, HelpShowsTheDefaults) {
  TempDir dir;
  CliRunApart r = SkeinApart(dir, "words --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--limit INT"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(0: all) (default: 0)"), std::string::npos) << r.out;
  r = SkeinApart(dir, "list --help");
  EXPECT_NE(r.out.find("(default: 1)"), std::string::npos) << r.out;
  r = SkeinApart(dir, "index --help");
  EXPECT_NE(r.out.find("(default: *.txt)"), std::string::npos) << r.out;
  // Defaults that come from the settings name the setting.
  r = SkeinApart(dir, "pairs --help");
  EXPECT_NE(r.out.find("(default: the setting relations.span)"), std::string::npos) << r.out;
  EXPECT_EQ(SkeinApart(dir, "--version").status, 0);
}

// Ctrl-C during a long step: the command ends with status 130, says it was
// stopped, and writes nothing. The interrupt is sent after growing delays
// until one lands inside the step (a busy machine moves where a delay
// lands); a step that finished first exits 0, and an interrupt that came
// before the command could catch it ends it without a word.
CliRunApart InterruptedRun(const TempDir& dir, const std::string& args,
                           std::initializer_list<const char*> delays = {
                               "0.02", "0.05", "0.1", "0.15", "0.2", "0.3", "0.6", "1.2"}) {
  CliRunApart r{0, {}, {}};
  for (const char* delay : delays) {
    r = SkeinApart(dir, args, std::string("timeout --preserve-status -s INT ") + delay);
    if (r.status != 0 && r.err.find("stopped") != std::string::npos) break;
  }
  return r;
}

TEST(CliStop, IndexAndListExitWith130AndWriteNothing) {
  TempDir dir;
  // About 6 MB of text: long enough to index that a stop lands inside.
  std::filesystem::create_directories(dir / "texts");
  std::string all;
  for (const auto& e : std::filesystem::directory_iterator(SKEIN_SOURCE_DIR "/samples/brown"))
    all += ReadFile(e.path().string());
  for (int i = 0; i < 10; ++i) WriteFile(dir / ("texts/t" + std::to_string(i) + ".txt"), all);
  const std::string big = dir / "big.tokens";
  CliRunApart r = InterruptedRun(dir, "index " + big + " " + (dir / "texts"));
  ASSERT_NE(r.status, 0) << "no stop landed inside the indexing";
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_NE(r.err.find("stopped"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(big));

  const std::string idx = dir / "brown.tokens";
  ASSERT_EQ(Skein(dir, "index -q " + idx + " '" SKEIN_SOURCE_DIR "/samples/brown'").status, 0);
  ASSERT_EQ(Skein(dir, "build " + idx).status, 0);
  const std::string list = dir / "list.txt";
  r = InterruptedRun(dir, "list " + idx + " -o " + list);
  ASSERT_NE(r.status, 0) << "no stop landed inside the list";
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_NE(r.err.find("skein: list: stopped by the user; nothing written"), std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(list));
}

}  // namespace
