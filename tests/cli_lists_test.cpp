// `skein lists`: a list loaded by one run is shown, noted and cleared by the
// next ones; a bad file is refused with its bad lines and changes nothing.
#include <gtest/gtest.h>

#include "cli_run.h"

using namespace skein::test;

TEST(CliLists, LoadShowClearAcrossRuns) {
  TempDir dir;
  std::string stop;
  for (int i = 0; i < 60; ++i) stop += "s" + std::to_string(10 + i) + "\n";
  WriteFile(dir / "stop.txt", "# my stop list\n" + stop);
  WriteFile(dir / "bad.txt", "fine\nnew york\nfine\n");
  WriteFile(dir / "lemmas.txt", "go -> goes, went\n");

  CliRun r = Skein(dir, "lists show stop");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "no stop list is loaded")) << r.out;

  r = Skein(dir, "lists load stop " + (dir / "stop.txt"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "stop list loaded: 60 entries from " + (dir / "stop.txt"))) << r.out;

  r = Skein(dir, "lists show stop");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "60 stop-list words found (Skeins)\ns10\ns11\n")) << r.out;
  EXPECT_TRUE(Has(r, "\ns59\netc.\n")) << r.out;
  EXPECT_FALSE(Has(r, "s60")) << r.out;

  r = Skein(dir, "lists load stop " + (dir / "bad.txt"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r, dir / "bad.txt:2: more than one word")) << r.out;
  EXPECT_TRUE(Has(r, dir / "bad.txt:3: \"fine\" again (first at line 1)")) << r.out;

  r = Skein(dir, "lists load lemma " + (dir / "lemmas.txt"));
  ASSERT_EQ(r.status, 0) << r.out;
  r = Skein(dir, "lists");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "lemma    loaded, 1 entries: " + (dir / "lemmas.txt"))) << r.out;
  EXPECT_TRUE(Has(r, "stop     loaded, 60 entries: " + (dir / "stop.txt"))) << r.out;
  EXPECT_TRUE(Has(r, "match    not loaded")) << r.out;
  r = Skein(dir, "lists show lemma");
  EXPECT_TRUE(Has(r, "1 lemmas found (Skeins)\ngo (goes,went)\n")) << r.out;

  // A list file that went bad between runs is not loaded, and said so.
  WriteFile(dir / "lemmas.txt", "go -> goes,, went\n");
  r = Skein(dir, "lists show lemma");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r, dir / "lemmas.txt:1: an empty form")) << r.out;

  r = Skein(dir, "lists clear stop");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "stop list cleared")) << r.out;
  r = Skein(dir, "lists show stop");
  EXPECT_TRUE(Has(r, "no stop list is loaded")) << r.out;

  r = Skein(dir, "lists load relation " + (dir / "stop.txt") + " --relate-to ignore");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "relate to: ignore words in list")) << r.out;
  r = Skein(dir, "settings");
  EXPECT_TRUE(Has(r, "lists.relation_match_wanted")) << r.out;
  const size_t loaded = r.out.find("lists.relation_loaded ");
  ASSERT_NE(loaded, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(r.out.find_first_not_of(' ', loaded + 21), 6), "= true") << r.out;

  r = Skein(dir, "lists load stop " + (dir / "stop.txt") + " --relate-to only");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_TRUE(Has(r, "skein: lists load: --relate-to is for the relation list only")) << r.out;
  r = Skein(dir, "lists load nouns " + (dir / "stop.txt"));
  EXPECT_EQ(r.status, 2) << r.out;
  r = Skein(dir, "lists load stop " + (dir / "missing.txt"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r, "missing.txt: no such file")) << r.out;
}

TEST(CliLists, PairNotesNameTheLoadedLists) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 20; ++i) text += "the quick brown fox jumps over the lazy dog. ";
  WriteFile(dir / "a.txt", text);
  WriteFile(dir / "stop.txt", "the\nover\n");
  const std::string idx = dir / "c.tokens";
  ASSERT_EQ(Skein(dir, "index -q " + idx + " " + (dir / "a.txt")).status, 0);
  ASSERT_EQ(Skein(dir, "lists load stop " + (dir / "stop.txt")).status, 0);
  ASSERT_EQ(Skein(dir, "pairs " + idx + " --min-freq 1 --max-percent 100").status, 0);
  // The notes are kept as 16-bit text at the end of ".base_index".
  const std::string bi = ReadFile(dir / "c.base_index");
  std::string want;
  for (char c : "stop list " + (dir / "stop.txt") + " (2 words)") want += std::string{c, '\0'};
  EXPECT_NE(bi.find(want), std::string::npos);
}
