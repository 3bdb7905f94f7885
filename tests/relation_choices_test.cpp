// The relationship choices: stored relation settings as the dialog's
// controls show them (out-of-range values included), the controls stored
// back byte for byte, number boxes that cannot be read, and OK on the
// settings store (its refusals, the copies of the stop-at choice, saving).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/errors.h"
#include "runtime/loaded_lists.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "skein/relation_choices.h"
#include "test_util.h"

using namespace skein;
using namespace skein::test;

namespace {

using R = TMutual_info_settings32;
using I = wordlist_index_settings_rec;

// A relation record with every named field set to something in range.
TMutual_info_settings32 InRange() {
  TMutual_info_settings32 r;
  r.bytes[R::kForm] = 7;
  r.set_stop_at(3);
  r.set_omit_same_word(false);
  r.set_omit_numbers(true);
  r.SetBool(R::kShowPairsBothWays, true);
  r.SetBool(R::kRecomputeTokens, false);
  r.set_to_left_and_right(true);
  r.bytes[R::kStoplistMode] = 2;
  r.SetBool(R::kRequireAny, true);
  r.set_span(4);
  r.set_min_freq(7);
  r.set_max_percent(2.5f);
  const float t[6] = {0.25f, 3.5f, 9.0f, -2.0f, 6.625f, 1.5f};
  for (int i = 0; i < 6; ++i) r.set_threshold(i, t[i]);
  r.set_min_texts(12);
  return r;
}

TRelationChoiceControls InRangeControls() {
  TRelationChoiceControls c;
  c.stop_at = 3;
  c.merge_lr = false;
  c.omit_numbers = true;
  c.show_pairs_twice = true;
  c.recompute_tokens = false;
  c.to_right_only = false;
  c.stoplist = 2;
  c.ok_if_any = true;
  c.span = 4;
  c.min_freq = 7;
  c.min_texts = 12;
  c.max_percent = "2.500";
  c.thresholds = {"0.250", "3.500", "9.000", "-2.000", "6.625", "1.500"};
  return c;
}

}  // namespace

TEST(RelationChoices, StoredValuesAsTheControlsShowThem) {
  EXPECT_EQ(ControlsFromRelations(InRange()), InRangeControls());

  // Values outside the controls' ranges.
  struct Case {
    const char* what;
    void (*store)(TMutual_info_settings32&);
    void (*expect)(TRelationChoiceControls&);
  };
  const Case cases[] = {
      {"stop-at 9 shows no limits", [](R& r) { r.set_stop_at(9); },
       [](TRelationChoiceControls& c) { c.stop_at = 0; }},
      {"stoplist mode 5 shows ignore", [](R& r) { r.bytes[R::kStoplistMode] = 5; },
       [](TRelationChoiceControls& c) { c.stoplist = 0; }},
      {"span 20 shows 8", [](R& r) { r.set_span(20); },
       [](TRelationChoiceControls& c) { c.span = 8; }},
      {"span 0 shows 1", [](R& r) { r.set_span(0); },
       [](TRelationChoiceControls& c) { c.span = 1; }},
      {"min. texts 20000 shows 10000", [](R& r) { r.set_min_texts(20000); },
       [](TRelationChoiceControls& c) { c.min_texts = 10000; }},
      {"min. frequency -3 shows 1", [](R& r) { r.set_min_freq(-3); },
       [](TRelationChoiceControls& c) { c.min_freq = 1; }},
      {"percent 50 shows 10", [](R& r) { r.set_max_percent(50.0f); },
       [](TRelationChoiceControls& c) { c.max_percent = "10.000"; }},
      {"percent NaN shows 0",
       [](R& r) { r.set_max_percent(std::numeric_limits<float>::quiet_NaN()); },
       [](TRelationChoiceControls& c) { c.max_percent = "0.000"; }},
      {"Dice 2.5 and -5 show the Dice range",
       [](R& r) {
         r.set_threshold(0, 2.5f);
         r.set_threshold(3, -5000.0f);
       },
       [](TRelationChoiceControls& c) {
         c.thresholds[0] = "1.000";
         c.thresholds[3] = "-999.999";
       }},
      {"right only is the opposite of both sides", [](R& r) { r.set_to_left_and_right(false); },
       [](TRelationChoiceControls& c) { c.to_right_only = true; }},
  };
  for (const Case& k : cases) {
    TMutual_info_settings32 r = InRange();
    k.store(r);
    TRelationChoiceControls expected = InRangeControls();
    k.expect(expected);
    EXPECT_EQ(ControlsFromRelations(r), expected) << k.what;
  }
  EXPECT_EQ(MinimumThresholdTexts(),
            (std::array<std::string, 6>{"-0.100", "-999.999", "-999.999", "-999.999", "-999.999",
                                        "-999.999"}));
  EXPECT_EQ(StopAtChoiceName(0), Msg("MVNoLimits"));
  EXPECT_EQ(StopAtChoiceName(6), Msg("MVStopAtEndOfText"));
}

TEST(RelationChoices, NumberBoxTexts) {
  const TChoiceRange percent = kMaxPercentRange;
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5}, {" 2.250 ", 2.25}, {"+3", 3.0}, {"12", 10.0},  {"-1", 0.0},
      {"1e0", 1.0}, {"", {}},          {"-", {}},   {"abc", {}},   {"1,5", {}},
      {"1.5x", {}}, {"nan", {}},       {"inf", {}}, {"1e999", {}}, {"0x10", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadChoiceNumber(c.text, percent), c.value) << c.text;
  EXPECT_EQ(ChoiceNumberText(6.63f), "6.630");
  EXPECT_EQ(ChoiceNumberText(-0.1f), "-0.100");
}

TEST(RelationChoices, ControlsStoredByteForByte) {
  // Every byte outside the fields the dialog stores keeps its value.
  wordlist_index_settings_rec rec;
  for (size_t i = 0; i < rec.bytes.size(); ++i) rec.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  rec.set_relations(InRange());

  TRelationChoiceControls c = InRangeControls();
  c.stop_at = 5;
  c.merge_lr = true;
  c.omit_numbers = false;
  c.show_pairs_twice = false;
  c.recompute_tokens = true;
  c.to_right_only = true;
  c.stoplist = 1;
  c.ok_if_any = false;
  c.span = 8;
  c.min_freq = 2;
  c.min_texts = 3;
  c.max_percent = "0.750";
  c.thresholds = {"-0.100", "1.000", "2.000", "3.000", "4.000", "5.500"};

  wordlist_index_settings_rec expected = rec;
  TMutual_info_settings32 r = InRange();
  r.set_stop_at(5);
  r.set_omit_same_word(true);
  r.set_omit_numbers(false);
  r.SetBool(R::kShowPairsBothWays, false);
  r.SetBool(R::kRecomputeTokens, true);
  r.set_to_left_and_right(false);
  r.bytes[R::kStoplistMode] = 1;
  r.SetBool(R::kRequireAny, false);
  r.set_span(8);
  r.set_min_freq(2);
  r.set_min_texts(3);
  r.set_max_percent(0.75f);
  const float t[6] = {-0.1f, 1.0f, 2.0f, 3.0f, 4.0f, 5.5f};
  for (int i = 0; i < 6; ++i) r.set_threshold(i, t[i]);
  expected.set_relations(r);
  expected.bytes[I::kStopAtCopy] = 5;

  wordlist_index_settings_rec got = rec;
  EXPECT_TRUE(StoreRelationChoices(c, got).empty());
  EXPECT_EQ(got, expected);

  // Boxes that cannot be read keep their fields; the rest is stored.
  c.thresholds[1] = "abc";
  c.max_percent = "";
  got = rec;
  EXPECT_EQ(StoreRelationChoices(c, got), (std::vector<std::string>{"abc", ""}));
  TMutual_info_settings32 partly = expected.relations();
  partly.set_threshold(1, InRange().threshold(1));
  partly.set_max_percent(InRange().max_percent());
  wordlist_index_settings_rec expected_partly = expected;
  expected_partly.set_relations(partly);
  EXPECT_EQ(got, expected_partly);

  // What out-of-range values show is what OK stores.
  TMutual_info_settings32 odd = InRange();
  odd.bytes[R::kStoplistMode] = 5;
  odd.set_stop_at(9);
  odd.set_span(20);
  rec.set_relations(odd);
  got = rec;
  StoreRelationChoices(ControlsFromRelations(odd), got);
  EXPECT_EQ(got.relations().bytes[R::kStoplistMode], 0);
  EXPECT_EQ(got.relations().stop_at(), 0);
  EXPECT_EQ(got.relations().span(), 8);
  EXPECT_EQ(got.bytes[I::kStopAtCopy], 0);
}

TEST(RelationChoices, OkOnTheSettingsStore) {
  IsolatedSettings iso;
  wordlist_index_settings_rec before;
  GetWordlistIndexSettings(before);
  const std::string settings_file = iso.dir() / "settings.toml";
  TRelationChoiceControls c = ControlsFromRelations(before.relations());
  c.span = 3;
  c.stop_at = 4;
  c.thresholds[2] = "x";

  // Refusals store nothing and save nothing.
  struct Refusal {
    bool text_file;
    std::string file;
    int stoplist;
    uint8_t tool;
    std::string message;
  };
  const Refusal refusals[] = {
      {true, iso.dir() / "missing.txt", 0, tool_skein,
       MsgFmt("MVFailedToFind", iso.dir() / "missing.txt")},
      {true, "", 0, tool_skein, MsgFmt("MVFailedToFind", "")},
      {false, "", 1, tool_skein, Msg("MVNoStopList")},
      {false, "", 3, 0, Msg("MVNoStopList")},
  };
  for (const Refusal& r : refusals) {
    TRelationChoiceControls rc = c;
    rc.stoplist = r.stoplist;
    const TRelationChoicesOk ok = ApplyRelationChoices(rc, r.text_file, r.file, r.tool);
    EXPECT_FALSE(ok.stored());
    EXPECT_EQ(ok.refusal, r.message);
    wordlist_index_settings_rec now;
    GetWordlistIndexSettings(now);
    EXPECT_EQ(now, before);
    EXPECT_FALSE(std::filesystem::exists(settings_file));
  }

  // The controller may ask for a stop list the tool has not loaded.
  TRelationChoiceControls stop = c;
  stop.stoplist = 2;
  EXPECT_TRUE(ApplyRelationChoices(stop, false, "", tool_controller).stored());

  const TRelationChoicesOk ok = ApplyRelationChoices(c, false, "", tool_skein);
  ASSERT_TRUE(ok.stored());
  EXPECT_EQ(ok.invalid_numbers, std::vector<std::string>{MsgFmt("MVInvalidNumber", "x")});
  wordlist_index_settings_rec expected = before;
  StoreRelationChoices(c, expected);
  wordlist_index_settings_rec now;
  GetWordlistIndexSettings(now);
  EXPECT_EQ(now, expected);
  EXPECT_EQ(now.relations().threshold(2), before.relations().threshold(2));
  EXPECT_EQ(GetConcSaveRecCollocatesStopAt(), 4);

  // Saved: the next run reads the same values, the copies included.
  LoadSettingsFrom(settings_file);
  GetWordlistIndexSettings(now);
  EXPECT_EQ(now.relations(), expected.relations());
  EXPECT_EQ(now.bytes[I::kStopAtCopy], 4);
  EXPECT_EQ(GetConcSaveRecCollocatesStopAt(), 4);
}

TEST(RelationChoices, ASaveThatFailsLeavesTheStoreAsItWas) {
  IsolatedSettings iso;
  WriteFile(iso.dir() / "file", "x");
  LoadSettingsFrom(iso.dir() / "file/settings.toml");  // a folder that cannot exist
  wordlist_index_settings_rec before;
  GetWordlistIndexSettings(before);
  const uint8_t conc = GetConcSaveRecCollocatesStopAt();
  TRelationChoiceControls c = ControlsFromRelations(before.relations());
  c.span = 2;
  c.stop_at = 6;
  EXPECT_THROW(ApplyRelationChoices(c, false, "", tool_skein), EMorvane);
  wordlist_index_settings_rec now;
  GetWordlistIndexSettings(now);
  EXPECT_EQ(now, before);
  EXPECT_EQ(GetConcSaveRecCollocatesStopAt(), conc);
}
