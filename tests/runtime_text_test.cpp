// Locale order, code pages, statistics and the threshold test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runtime/signature.h"
#include "runtime/statistics.h"
#include "runtime/text.h"

using namespace skein;

TEST(LocaleComparison, AccentedWordsFollowTheLanguage) {
  std::vector<std::string> words = {"zebra", "öl", "ol", "oz", "Ol"};
  auto sorted = [&](uint32_t lcid) {
    auto w = words;
    std::stable_sort(w.begin(), w.end(), [&](const std::string& a, const std::string& b) {
      return LCIDStringComparison(a, b, lcid) < 0;
    });
    return w;
  };
  // German (1031): ö sorts with o.
  EXPECT_EQ(sorted(1031), (std::vector<std::string>{"ol", "Ol", "öl", "oz", "zebra"}));
  // Swedish (1053): ö is a letter after z.
  EXPECT_EQ(sorted(1053), (std::vector<std::string>{"ol", "Ol", "oz", "zebra", "öl"}));
  EXPECT_EQ(LCIDStringComparison("abc", "abc", 1031), 0);
  TLocaleCollator c(1053);
  EXPECT_LT(c.SortKey("zebra"), c.SortKey("öl"));
}

TEST(CodePages, LanguageCodePagesAndConversion) {
  EXPECT_EQ(LCIDToCodePage(1033), 1252);
  EXPECT_EQ(LCIDToCodePage(1049), 1251);
  EXPECT_EQ(LCIDToCodePage(1045), 1250);
  EXPECT_EQ(CodePageToUtf8("\xE9t\xE9", 1252), "été");
  EXPECT_EQ(Utf8ToCodePage("привет", 1251), "\xEF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(CodePageToUtf8(Utf8ToCodePage("привет", 1251), 1251), "привет");
}

TEST(FileNames, ChangeFileExt) {
  EXPECT_EQ(ChangeFileExt("/a/corpus", ".base_pairs"), "/a/corpus.base_pairs");
  EXPECT_EQ(ChangeFileExt("/a/my.corpus.tokens", ".base_pairs"), "/a/my.corpus.base_pairs");
  EXPECT_EQ(ChangeFileExt("/a.b/corpus", ".x"), "/a.b/corpus.x");
}

// Each statistic against values worked out apart from the program, in
// 60-digit decimal arithmetic (G² as 2(Σ O ln O − Σ R ln R − Σ C ln C +
// N ln N) over the table's cells O, row sums R and column sums C), window 5
// for Z; the program's double arithmetic is held to 1e-9 of them.
TEST(Statistics, KnownValues) {
  struct Case {
    int32_t Fm, Fw, J, N;
    double dice, smi, mi3, z, g2, t;
  } cases[] = {
      {100, 50, 10, 10000, 0.13333333333333333, 4.321928094887363, 10.965784284662087,
       4.715672110291029, 43.81371197162181, 3.0041637771599605},
      // J = Fm = Fw: two cells of the table are 0 and add nothing (0·ln 0 = 0).
      {5, 5, 5, 1000, 1.0, 7.643856189774724, 12.287712379549449, 13.786979657662808,
       62.95813189433349, 2.224887637612291},
      // Fewer joint occurrences than the window expects: Z below 0.
      {3, 2, 2, 16, 0.8, 2.415037499278844, 4.415037499278844, -0.2201927530252721, 8.2375601504371,
       1.1490485194281397},
      {1000, 2000, 50, 1000000, 0.03333333333333333, 4.643856189774724, 15.931568569324174,
       12.652291945510239, 229.39893927807566, 6.788225099390856},
      // J = 1: MI and MI3 agree.
      {200, 300, 1, 100000, 0.004, 0.7369655941662062, 0.7369655941662062, -1.1587557585068118,
       0.2229904401533479, 0.4},
      // J = 0: the logarithms and T are undefined and answer 0; Dice, Z and G² are not.
      {10, 20, 0, 500, 0.0, 0.0, 0.0, -1.4586499149789456, 0.8248884156117603, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Fm " << c.Fm << ", Fw " << c.Fw << ", J " << c.J << ", N " << c.N);
    const auto near = [](double expected) { return 1e-9 * std::max(1.0, std::abs(expected)); };
    EXPECT_NEAR(Dice_Coefficient(c.J, c.Fm, c.Fw), c.dice, near(c.dice));
    EXPECT_NEAR(SpecificMutualInformation(c.Fm, c.Fw, c.J, c.N), c.smi, near(c.smi));
    EXPECT_NEAR(MI3(c.Fm, c.Fw, c.J, c.N), c.mi3, near(c.mi3));
    EXPECT_NEAR(Z_Score(c.Fm, c.Fw, c.J, c.N, 5), c.z, near(c.z));
    EXPECT_NEAR(Log_Likelihood_Lancaster(c.Fm, c.Fw, c.J, c.N), c.g2, near(c.g2));
    EXPECT_NEAR(T_Score(c.Fm, c.Fw, c.J, c.N), c.t, near(c.t));
  }
  // Undefined cases answer 0 instead of infinities.
  EXPECT_EQ(SpecificMutualInformation(0, 5, 0, 100), 0);
  EXPECT_EQ(T_Score(5, 5, 0, 100), 0);
  EXPECT_EQ(Dice_Coefficient(0, 0, 0), 0);
}

TEST(Statistics, OverlapAndDiceOverWordArrays) {
  std::vector<uint32_t> xy = {1, 2}, xyz = {1, 2, 3}, zw = {3, 4};
  EXPECT_DOUBLE_EQ(Overlap_Coefficient(xy, xyz), 1.0);
  EXPECT_DOUBLE_EQ(Dice_Coefficient(xy, xyz), 0.8);
  EXPECT_DOUBLE_EQ(Overlap_Coefficient(xy, zw), 0.0);
  EXPECT_DOUBLE_EQ(Overlap_Coefficient({}, xy), 0.0);
  // A repeated word counts once per occurrence on both sides.
  EXPECT_DOUBLE_EQ(Overlap_Coefficient({5, 5}, {5, 6}), 0.5);
}

TEST(Statistics, ThresholdTestAllOrAny) {
  TSkeinMutualChecks c;
  float v[6] = {0.5f, 2.0f, 0, 0, 0, 0};
  EXPECT_TRUE(PassesRelationshipThresholdTests(c, v));  // nothing enabled
  c.set_enabled(0, true);
  c.set_minimum(0, 0.4f);
  c.set_enabled(1, true);
  c.set_minimum(1, 3.0f);
  EXPECT_FALSE(PassesRelationshipThresholdTests(c, v));  // all: MI fails
  c.set_require_any(true);
  EXPECT_TRUE(PassesRelationshipThresholdTests(c, v));  // any: Dice passes
  v[0] = 0.1f;
  EXPECT_FALSE(PassesRelationshipThresholdTests(c, v));
  v[1] = 3.0f;  // equal to the minimum passes
  EXPECT_TRUE(PassesRelationshipThresholdTests(c, v));
}

TEST(Signature, RecordsAndFileTypes) {
  TCheckSignature s = MakeSignature(lt_corpus_index);
  EXPECT_EQ(DiskFileType(s), lt_corpus_index);
  EXPECT_EQ(s.size, 57);
  EXPECT_EQ(s.save_width, -1);
  s.signature ^= 1;
  EXPECT_EQ(DiskFileType(s), lt_none);
  s = MakeSignature(lt_statistics);
  s.SetText("something else");
  EXPECT_EQ(DiskFileType(s), lt_none);
  TMVStored_File_rec rec;
  rec.filename = "/nonexistent/file.tokens";
  EXPECT_FALSE(IsAMorvane32BitFile(rec));
  EXPECT_EQ(rec.list_type, lt_none);
}
