// The skein command under faults: a build killed part-way, a build that runs
// into a file-size limit, and the index left unchanged by both.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "cli_run.h"

using namespace skein::test;

namespace {

// The bundled sample indexed once per test; the steps run with the default
// settings.
class CliFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    idx_ = dir_ / "brown.tokens";
    CliRun r = Skein(dir_, "index -q " + idx_ + " '" SKEIN_SOURCE_DIR "/samples/brown'");
    ASSERT_EQ(r.status, 0) << r.out;
    tokens_ = ReadFile(idx_);
  }

  std::string File(const std::string& ext) { return ReadFile(dir_ / ("brown" + ext)); }

  // What a finished build must reproduce: the words it lists and the files
  // (the notes of ".base_index" carry the time of the build and are left out).
  struct Result {
    std::string words, pairs, index_sk;
    bool operator==(const Result&) const = default;
  };
  Result Finished() {
    CliRun w = Skein(dir_, "words " + idx_);
    EXPECT_EQ(w.status, 0) << w.out;
    return {w.out, File(".base_pairs"), File(".base_index_sk")};
  }

  TempDir dir_;
  std::string idx_, tokens_;
};

}  // namespace

// A build killed at any moment leaves files that the next command either
// reads as complete or refuses, naming the step to run; the next build then
// gives what an uninterrupted build gives.
TEST_F(CliFaults, KilledBuildIsDetectedAndRebuilt) {
  auto t0 = std::chrono::steady_clock::now();
  CliRun r = Skein(dir_, "build " + idx_);
  const double build_secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(r.status, 0) << r.out;
  const Result clean = Finished();

  // Kills at delays that follow the machine's speed until two have landed
  // inside the build: a build that finished is killed earlier next time, one
  // killed before it touched a file later (a busy machine moves where a given
  // delay lands, and the first build may have run slower than the next).
  int incomplete = 0;
  double delay = build_secs / 2;
  for (int attempt = 0; attempt < 30 && incomplete < 2; ++attempt) {
    SCOPED_TRACE("killed after " + std::to_string(delay) + " s of " + std::to_string(build_secs));
    r = Skein(dir_, "build " + idx_, "timeout -s KILL " + std::to_string(delay));
    ASSERT_TRUE(r.status == 0 || r.status == 137) << r.out;
    CliRun w = Skein(dir_, "words " + idx_);
    EXPECT_FALSE(Crashed(w)) << w.out;
    if (w.status == 0) {
      EXPECT_EQ(w.out, clean.words);  // a finished build, or untouched files
      delay *= r.status == 0 ? 0.6 : 1.4;
      continue;
    }
    ++incomplete;
    EXPECT_TRUE(Has(w, "`skein build") || Has(w, "`skein skeins")) << w.out;
    r = Skein(dir_, "build " + idx_);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Finished() == clean);
  }
  EXPECT_GT(incomplete, 0) << "no kill landed inside the build";
  EXPECT_EQ(ReadFile(idx_), tokens_);
}

// Writing past a file-size limit stops the step with an error that names the
// file and a non-zero status (no signal); the index is untouched and a build
// without the limit succeeds.
TEST_F(CliFaults, FileSizeLimitGivesAClearError) {
  // ulimit -f counts 512-byte blocks in sh: 1 MB, then 3 MB (the pairs fit,
  // the skein records do not).
  struct Case {
    const char* limit;
    const char* failing_file;
    const char* next_step;
  };
  for (const Case& c : {Case{"2048", "brown.base_pairs", "`skein build"},
                        Case{"6000", "brown.base_pairs", "`skein skeins"}}) {
    SCOPED_TRACE(std::string("ulimit -f ") + c.limit);
    CliRun r = Skein(dir_, "build " + idx_, std::string("ulimit -f ") + c.limit + ";");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "cannot write")) << r.out;
    EXPECT_TRUE(Has(r, c.failing_file)) << r.out;
    EXPECT_TRUE(Has(r, "File too large")) << r.out;
    CliRun w = Skein(dir_, "words " + idx_);
    EXPECT_NE(w.status, 0);
    EXPECT_FALSE(Crashed(w)) << w.out;
    EXPECT_TRUE(Has(w, c.next_step)) << w.out;
  }
  EXPECT_EQ(ReadFile(idx_), tokens_);
  CliRun r = Skein(dir_, "build " + idx_);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Skein(dir_, "words " + idx_ + " --limit 3").status, 0);
}

// A list that cannot be written completely leaves the old file as it was and
// no partial file beside it; a list written completely keeps the old file's
// permissions.
TEST(CliExport, ListNeverLosesTheOldFile) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "The quick brown fox jumps over the lazy dog. A quick brown cat sleeps on the mat. ";
  WriteFile(dir / "a.txt", text);
  const std::string idx = dir / "c.tokens";
  ASSERT_EQ(Skein(dir, "index -q " + idx + " " + (dir / "a.txt")).status, 0);
  ASSERT_EQ(Skein(dir, "pairs " + idx + " --max-percent 100 --min-freq 2").status, 0);
  ASSERT_EQ(Skein(dir, "skeins " + idx).status, 0);
  const std::string list = dir / "list.txt";
  WriteFile(list, "an older list");
  std::filesystem::permissions(
      list, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  CliRun r = Skein(dir, "list " + idx + " -o " + list, "ulimit -f 1;");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r, "cannot write " + list)) << r.out;
  EXPECT_EQ(ReadFile(list), "an older list");
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".list.txt.part"), std::string::npos);

  r = Skein(dir, "list " + idx + " -o " + list);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(list).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(std::filesystem::status(list).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Ctrl-C during `skein list` ends it with status 130 and a message that it
// stopped, never "saved", the old list as it was and no temporary file left.
TEST_F(CliFaults, StoppedListSaysSoAndKeepsTheOldFile) {
  ASSERT_EQ(Skein(dir_, "build " + idx_).status, 0);
  const std::string list = dir_ / "list.txt";
  auto t0 = std::chrono::steady_clock::now();
  CliRun r = Skein(dir_, "list " + idx_ + " -o " + list);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string full = ReadFile(list);
  // Stops spread over the command's time until two have landed in it.
  int stopped = 0;
  for (int tenth = 1; tenth <= 9 && stopped < 2; ++tenth) {
    const std::string delay = std::to_string(tenth * secs / 10);
    SCOPED_TRACE("Ctrl-C after " + delay + " s of " + std::to_string(secs));
    WriteFile(list, "an older list");
    r = Skein(dir_, "list " + idx_ + " -o " + list, "timeout --preserve-status -s INT " + delay);
    ASSERT_TRUE(r.status == 0 || r.status == 130) << r.out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      EXPECT_EQ(e.path().filename().string().find(".list.txt.part"), std::string::npos);
    if (r.status == 0) {
      EXPECT_EQ(ReadFile(list), full);
      continue;
    }
    EXPECT_EQ(ReadFile(list), "an older list");
    EXPECT_FALSE(Has(r, "saved")) << r.out;
    // Ctrl-C may come before the command handles it (the shell's 130).
    if (Has(r, "list: stopped by the user")) ++stopped;
  }
  EXPECT_GT(stopped, 0) << "no Ctrl-C landed inside the list";
}
