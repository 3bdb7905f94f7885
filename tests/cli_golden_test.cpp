// The command's output on the bundled sample, compared with the expected
// files in tests/golden/ (see tests/golden/README.md): words, show as a
// tree, show filtered as TSV, the skein list in both forms, and a dump of
// each kind of file. The sample is indexed and built once, in a temporary
// folder with its own (absent, so default) settings file.
//
// SKEIN_UPDATE_GOLDEN=1 rewrites the expected files instead of comparing,
// and fails each check it rewrote, so that an update run never passes:
// scripts/update-golden.sh rewrites, then compares in a second run.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>

#include "cli_run.h"
#include "runtime/text.h"

using namespace skein::test;

namespace {

const std::string kGoldenDir = SKEIN_SOURCE_DIR "/tests/golden/";
const std::string kSamples = SKEIN_SOURCE_DIR "/samples/brown";
// The notes name the user; the same name on every machine.
const std::string kEnv = "USER=skein";

struct Sample {
  TempDir dir;
  std::string idx = dir / "brown.tokens";
  std::string problem;  // empty when the sample is built

  Sample() {
    for (const std::string& step : {"index -q " + idx + " '" + kSamples + "'", "build " + idx}) {
      CliRun r = Skein(dir, step, kEnv);
      if (r.status != 0) {
        problem = "skein " + step + ": " + r.out;
        return;
      }
    }
  }
};

const Sample& TheSample() {
  static const Sample sample;
  return sample;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

// What differs from one run or machine to the next: folders, dates and
// times, the version, and the index identity (a hash over files that hold
// the date of indexing).
std::string Masked(std::string s) {
  s = ReplaceAll(s, kSamples, "<SAMPLES>");
  s = ReplaceAll(s, TheSample().dir.path(), "<TMP>");
  s = std::regex_replace(s, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"), "<DATE>");
  s = std::regex_replace(s, std::regex(R"(\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)?)"), "<DATE>");
  s = std::regex_replace(s, std::regex("index=[0-9a-f]{16}"), "index=<ID>");
  s = ReplaceAll(s, "skein index " SKEIN_VERSION, "skein index <VERSION>");
  s = ReplaceAll(s, "(version " SKEIN_VERSION ")", "(version <VERSION>)");
  return s;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// True when asked to rewrite the golden files (SKEIN_UPDATE_GOLDEN=1).
bool UpdatingGolden() {
  const char* update = std::getenv("SKEIN_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// Compares with the golden file `name`, or rewrites it when asked to. A
// difference names the first line that differs and leaves the whole output
// in golden-actual/ under the test's working folder.
void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = kGoldenDir + name;
  if (UpdatingGolden()) {
    std::filesystem::create_directories(kGoldenDir);
    WriteFile(path, actual);
    ADD_FAILURE() << "rewrote " << path
                  << " (SKEIN_UPDATE_GOLDEN=1); an update run always fails: run the golden "
                     "tests again without it to compare (scripts/update-golden.sh does both)";
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path))
      << "no golden file " << path << " (scripts/update-golden.sh writes it)";
  const std::string expected = ReadFile(path);
  if (expected == actual) return;
  std::filesystem::create_directories("golden-actual");
  const std::string kept = std::filesystem::absolute("golden-actual/" + name).string();
  WriteFile(kept, actual);
  const auto e = Lines(expected), a = Lines(actual);
  size_t i = 0;
  while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
  ADD_FAILURE() << name << " differs from its golden file from line " << i + 1
                << ":\n  expected: " << (i < e.size() ? e[i] : "(end)")
                << "\n  actual:   " << (i < a.size() ? a[i] : "(end)")
                << "\nThe whole output is in " << kept
                << ". If the change is meant, run scripts/update-golden.sh and say why in the "
                   "commit.";
}

struct GoldenCase {
  const char* name;  // the golden file
  std::string args;  // after "skein"; IDX stands for the sample index, BASE for its base name
  bool with_stderr;  // the summary on stderr is compared too (golden file name + ".err")
};

void PrintTo(const GoldenCase& c, std::ostream* out) {
  *out << c.name;
}

class CliGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(CliGolden, MatchesTheGoldenFile) {
  const Sample& sample = TheSample();
  ASSERT_EQ(sample.problem, "");
  const GoldenCase& c = GetParam();
  std::string args = ReplaceAll(c.args, "IDX", sample.idx);
  args = ReplaceAll(args, "BASE", sample.dir / "brown");
  CliRunApart r = SkeinApart(sample.dir, args, kEnv);
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectGolden(c.name, Masked(r.out));
  if (c.with_stderr) ExpectGolden(std::string(c.name) + ".err", Masked(r.err));
}

INSTANTIATE_TEST_SUITE_P(
    Sample, CliGolden,
    ::testing::Values(GoldenCase{"words.txt", "words IDX", false},
                      GoldenCase{"show-time-tree.txt", "show IDX time --tree", false},
                      GoldenCase{"show-time-tsv-filter.txt", "show IDX time --tsv --filter", true},
                      GoldenCase{"list-min3-utf8.txt", "list IDX --min 3 --utf8", false},
                      GoldenCase{"dump-tokens.txt", "dump BASE.tokens --limit 10", false},
                      GoldenCase{"dump-types.txt", "dump BASE.types --limit 10", false},
                      GoldenCase{"dump-stats.txt", "dump BASE.stats --limit 10", false},
                      GoldenCase{"dump-markup.txt", "dump BASE.markup --limit 10", false},
                      GoldenCase{"dump-base_pairs.txt", "dump BASE.base_pairs --limit 10", false},
                      GoldenCase{"dump-base_index.txt", "dump BASE.base_index --limit 10", false},
                      GoldenCase{"dump-base_index_sk.txt", "dump BASE.base_index_sk --limit 10",
                                 false}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
      std::string n = info.param.name;
      n = n.substr(0, n.find('.'));
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The list file as the tool writes it by default: UTF-16 with a byte-order
// mark and CR LF, byte for byte; and the same lines as the UTF-8 form (its
// golden file, which the case above compares with the command's output)
// less its header line. An update run compares with whatever that file holds
// at the time; the run fails anyway, and the comparing run after it decides.
TEST(CliGoldenList, Utf16FileAndItsUtf8Form) {
  const Sample& sample = TheSample();
  ASSERT_EQ(sample.problem, "");
  const std::string file = sample.dir / "list.txt";
  CliRunApart r = SkeinApart(sample.dir, "list " + sample.idx + " --min 3 -o " + file, kEnv);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");  // the summary goes to stderr
  const std::string bytes = ReadFile(file);
  ExpectGolden("list-min3.utf16", bytes);

  ASSERT_GE(bytes.size(), 2u);
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string units((bytes.size() - 2) / 2, u'\0');
  std::memcpy(units.data(), bytes.data() + 2, units.size() * 2);
  std::string text = ReplaceAll(skein::Utf16ToUtf8(units), "\r\n", "\n");
  const size_t total_end = text.find('\n') + 1;
  EXPECT_EQ(text.substr(0, total_end) + "Skein\tFreq.\n" + text.substr(total_end),
            ReadFile(kGoldenDir + "list-min3-utf8.txt"));
}

// The filter runs over every row whatever the outline level: with
// --level 2 the count is the same and the rows printed are those of the
// whole filtered tree down to depth 2.
TEST(CliGoldenShow, LevelOnlyDecidesWhatIsPrinted) {
  const Sample& sample = TheSample();
  ASSERT_EQ(sample.problem, "");
  CliRunApart all = SkeinApart(sample.dir, "show " + sample.idx + " there --tree --filter", kEnv);
  CliRunApart two =
      SkeinApart(sample.dir, "show " + sample.idx + " there --tree --level 2 --filter", kEnv);
  ASSERT_EQ(all.status, 0) << all.err;
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(all.err, two.err);
  EXPECT_NE(all.err.find(" out of "), std::string::npos) << all.err;
  std::string shallow;
  for (const std::string& line : Lines(all.out))
    if (line.find_first_not_of(' ') <= 4) shallow += line + "\n";
  EXPECT_EQ(shallow, two.out);
  EXPECT_LT(two.out.size(), all.out.size());
}

}  // namespace
