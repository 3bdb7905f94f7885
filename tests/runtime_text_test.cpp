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

TEST(Statistics, KnownValues) {
  // J = 10, Fm = 100, Fw = 50, N = 10,000.
  EXPECT_NEAR(Dice_Coefficient(10, 100, 50), 20.0 / 150, 1e-12);
  EXPECT_NEAR(SpecificMutualInformation(100, 50, 10, 10000), std::log2(20.0), 1e-12);
  EXPECT_NEAR(MI3(100, 50, 10, 10000), std::log2(1000.0 * 10000 / 5000), 1e-12);
  EXPECT_NEAR(T_Score(100, 50, 10, 10000), (10 - 0.5) / std::sqrt(10.0), 1e-12);
  double p = 50.0 / 9900, e = p * 100 * 5;
  EXPECT_NEAR(Z_Score(100, 50, 10, 10000, 5), (10 - e) / std::sqrt(e * (1 - p)), 1e-12);
  // G² of the table [[10, 90], [40, 9860]].
  double o[4] = {10, 90, 40, 9860}, ex[4] = {0.5, 99.5, 49.5, 9850.5}, g = 0;
  for (int i = 0; i < 4; ++i) g += o[i] * std::log(o[i] / ex[i]);
  EXPECT_NEAR(Log_Likelihood_Lancaster(100, 50, 10, 10000), 2 * g, 1e-9);
  // A cell of 0 contributes nothing (0·log 0 = 0): J = Fm = Fw.
  EXPECT_GT(Log_Likelihood_Lancaster(5, 5, 5, 1000), 0);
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
