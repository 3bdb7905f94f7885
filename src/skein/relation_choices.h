// The relationship choices: the relation settings (TMutual_info_settings32
// inside the word-list index settings) as the "Relationship choices"
// dialog's controls show them, and the rules of its OK button. The dialog
// draws the controls; everything it decides is here.
//
// Control and field, offset within the 180-byte relation settings:
//   stop at (item 0..6)           1  stop_at
//   omit if word1 = word2         2  omit_same_word
//   omit any containing #         3  omit_numbers
//   show pairs both ways          4  show_pairs_both_ways
//   recompute token count         5  recompute_tokens
//   to right only                 6  to_left_and_right, inverted
//   stoplist (item 0..3)          7  stoplist_mode
//   OK if ANY of the above        8  require_any (else "require ALL")
//   span                         16  int32, 1..8
//   min. frequency               20  int32, 1..2147483647
//   max. frequency percent       24  float, 0..10
//   min. Dice .. min. T score    28..48  floats, -999.999..3.4e38
//                                        (min. Dice -0.1..1.0)
//   min. texts                   96  int32, 1..10000
//
// Shown values: a stop-at above 6 and a stoplist mode above 3 show as item
// 0; a number outside its control's range shows at the nearer end of the
// range; floats show with three decimals. OK stores what the controls show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/settings_records.h"

namespace skein {

constexpr int kStopAtChoices = 7;
constexpr int kStoplistModes = 4;
constexpr int kThresholds = 6;
constexpr int kChoiceDecimals = 3;

struct TChoiceRange {
  double lo, hi;
};
constexpr TChoiceRange kSpanRange{1, 8};
constexpr TChoiceRange kMinFreqRange{1, 2147483647.0};
constexpr TChoiceRange kMinTextsRange{1, 10000};
constexpr TChoiceRange kMaxPercentRange{0, 10};
// Threshold i: 0 Dice, 1 mutual information, 2 MI3, 3 Z score,
// 4 log-likelihood, 5 T score. Both ends are 32-bit floats.
TChoiceRange ThresholdRange(int i);

// The runtime text naming stop-at choice i (0 "no limits" .. 6 "stop at
// end of text").
std::string StopAtChoiceName(int i);

// What the controls show. Floats are held as the text of their boxes.
struct TRelationChoiceControls {
  int stop_at = 0;                // ElComboBoxIndexStopAt item
  bool merge_lr = false;          // CheckBoxMergeLR
  bool omit_numbers = false;      // CheckBoxOmitNumbers
  bool show_pairs_twice = false;  // ElCheckBoxShowPairsTwice
  bool recompute_tokens = false;  // ElCheckBoxRecomputeTokens
  bool to_right_only = false;     // ElCheckBoxToRightOnly
  int stoplist = 0;               // ElRadioGroupStopLists item
  bool ok_if_any = false;         // AdvOfficeRadioGroupMinRequirements item 1
  int32_t span = 1;
  int32_t min_freq = 1;
  int32_t min_texts = 1;
  std::string max_percent;                          // "1.500"
  std::array<std::string, kThresholds> thresholds;  // "0.010", ...
  bool operator==(const TRelationChoiceControls&) const = default;
};

// A float as its box shows it: three decimals, "." as the decimal point.
std::string ChoiceNumberText(double v);
// A box's text read as a number: nothing unless the whole text (blanks
// around it aside) is a finite number. A number outside the range is
// brought to its nearer end.
std::optional<double> ReadChoiceNumber(const std::string& text, TChoiceRange range);

TRelationChoiceControls ControlsFromRelations(const TMutual_info_settings32& r);
// The six threshold boxes at their minimum ("set all to minimum").
std::array<std::string, kThresholds> MinimumThresholdTexts();

// OK, after its refusals: the controls into the index settings record. A
// box whose text is no number leaves its field as it was; those texts are
// the answer, in the order of the boxes (the six thresholds, then max.
// frequency percent). The stop-at choice also goes to the byte at 3,256.
std::vector<std::string> StoreRelationChoices(const TRelationChoiceControls& c,
                                              wordlist_index_settings_rec& rec);

// OK as a whole, on the settings store.
struct TRelationChoicesOk {
  std::string refusal;                       // not empty: nothing was stored, the message to show
  std::vector<std::string> invalid_numbers;  // MVInvalidNumber messages, one per box
  bool stored() const { return refusal.empty(); }
};
// Refuses (RelationChoicesRefusal: a text file chosen but not found, a stop
// list required but none loaded) or stores the controls into the store's
// index settings, the stop-at choice also into the concordance settings,
// and saves the settings file. When saving fails the store is put back as
// it was and EMorvane is raised.
TRelationChoicesOk ApplyRelationChoices(const TRelationChoiceControls& c, bool text_file_chosen,
                                        const std::string& text_file, uint8_t tool);

}  // namespace skein
