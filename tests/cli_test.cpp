// The skein command end to end on a small corpus: each step, the messages
// that name a missing earlier step, and the exit statuses.
#include <gtest/gtest.h>

#include "cli_run.h"

using namespace skein::test;

TEST(Cli, PipelineAndMissingSteps) {
  TempDir dir;
  std::filesystem::create_directories(dir / "texts");
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "The quick brown fox jumps over the lazy dog. A quick brown cat sleeps. ";
  WriteFile(dir / "texts/a.txt", text + "\n\nThe end.\n");
  WriteFile(dir / "texts/b.txt", text);
  const std::string idx = dir / "corpus.tokens";

  CliRun r = Skein(dir, "words " + idx);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r, "skein index")) << r.out;

  r = Skein(dir, "index " + idx + " " + (dir / "texts"));
  ASSERT_EQ(r.status, 0) << r.out;

  // With the pairs missing the advice is the one command that makes both
  // steps, not the next step alone.
  r = Skein(dir, "skeins " + idx);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r, "run `skein build " + idx + "`")) << r.out;

  r = Skein(dir, "pairs " + idx + " --span 4 --stop-at sentence --min-freq 2 --max-percent 100");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "pairs written")) << r.out;

  r = Skein(dir, "show " + idx + " quick");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r, "skein skeins")) << r.out;

  r = Skein(dir, "skeins " + idx);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "skein records")) << r.out;

  r = Skein(dir, "words " + idx + " --sort alpha --limit 3");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "Word\tFreq.\n")) << r.out;
  // The pairs were built with other settings than the file's.
  EXPECT_TRUE(Has(r, "built with span 4")) << r.out;
  EXPECT_TRUE(Has(r, "run `skein build " + idx + "` to rebuild them and the skeins")) << r.out;

  r = Skein(dir, "show " + idx + " quick brown --tree --tsv");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "Skein\tFreq.\tDetails\n")) << r.out;
  EXPECT_TRUE(Has(r, "brown")) << r.out;

  r = Skein(dir, "show " + idx + " nosuchword");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r, "does not occur")) << r.out;

  r = Skein(dir, "list " + idx + " -o " + (dir / "list.txt"));
  ASSERT_EQ(r.status, 0) << r.out;
  std::string list = ReadFile(dir / "list.txt");
  EXPECT_EQ(list.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_EQ(list.substr(2, 16), std::string("\\\0T\0O\0T\0A\0L\0\\\0\t\0", 16));

  r = Skein(dir, "dump " + (dir / "corpus.base_index_sk") + " --limit 2");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "word slots:")) << r.out;

  r = Skein(dir, "pairs " + idx + " --span 500");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r, "--span")) << r.out;
}

TEST(Cli, DamagedBasePairsSayHowToRebuild) {
  TempDir dir;
  WriteFile(dir / "a.txt", "one two three four five six seven eight nine ten.\n");
  const std::string idx = dir / "c.tokens";
  ASSERT_EQ(Skein(dir, "index -q " + idx + " " + (dir / "a.txt")).status, 0);
  WriteFile(dir / "c.base_pairs", std::string(100, 'x'));
  CliRun r = Skein(dir, "skeins " + idx);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r, "skein build")) << r.out;
  r = Skein(dir, "dump " + (dir / "c.base_pairs"));
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r, "damaged")) << r.out;
}

// No command writes over a file of an index set or over one of its inputs:
// the export is refused before any work starts and the file is unchanged.
TEST(Cli, ListNeverWritesOverAnIndexFile) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "the cat sat on the mat. a dog ran to the cat. ";
  WriteFile(dir / "a.txt", text);
  const std::string idx = dir / "c.tokens";
  ASSERT_EQ(Skein(dir, "index -q " + idx + " " + (dir / "a.txt")).status, 0);
  ASSERT_EQ(Skein(dir, "build " + idx + " --min-freq 1 --max-percent 100").status, 0);
  WriteFile(dir / "other.markup", "x");
  std::filesystem::create_symlink(dir / "c.types", dir / "types-link.txt");
  for (const char* name : {"c.tokens", "c.types", "c.stats", "c.base_pairs", "c.base_index",
                           "c.base_index_sk", "other.markup", "types-link.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / std::string(name);
    const std::string before = ReadFile(path);
    CliRun r = Skein(dir, "list " + idx + " -o " + path);
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(Has(r, "will not write")) << r.out;
    EXPECT_FALSE(Has(r, "saved")) << r.out;
    EXPECT_EQ(ReadFile(path), before);
  }
}
