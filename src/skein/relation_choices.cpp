#include "skein/relation_choices.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/relation_lists.h"

namespace skein {

namespace {

using R = TMutual_info_settings32;

const char* const kStopAtNameIds[kStopAtChoices] = {
    "MVNoLimits",          "MVStopAtPunctuation", "MVStopAtSentenceBre", "MVStopAtParagraphBr",
    "MVStopAtHeadingBrea", "MVStopAtSectionBrea", "MVStopAtEndOfText"};

// A stored number as its control shows it.
double Shown(double v, TChoiceRange range) {
  if (std::isnan(v)) return range.lo;
  return std::clamp(v, range.lo, range.hi);
}

int32_t ShownInt(int32_t v, TChoiceRange range) {
  return static_cast<int32_t>(Shown(v, range));
}

int ItemOrZero(int v, int items) {
  return v >= 0 && v < items ? v : 0;
}

}  // namespace

TChoiceRange ThresholdRange(int i) {
  if (i == 0) return {static_cast<double>(-0.1f), 1.0};
  return {static_cast<double>(-999.999f), static_cast<double>(3.4e38f)};
}

std::string StopAtChoiceName(int i) {
  return Msg(kStopAtNameIds[ItemOrZero(i, kStopAtChoices)]);
}

std::string ChoiceNumberText(double v) {
  return fmt::format("{:.{}f}", v, kChoiceDecimals);
}

std::optional<double> ReadChoiceNumber(const std::string& text, TChoiceRange range) {
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return std::nullopt;
  double v = 0;
  const char* end = t.data() + t.size();
  const auto [ptr, ec] = std::from_chars(t.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return std::clamp(v, range.lo, range.hi);
}

TRelationChoiceControls ControlsFromRelations(const TMutual_info_settings32& r) {
  TRelationChoiceControls c;
  c.stop_at = ItemOrZero(r.stop_at(), kStopAtChoices);
  c.merge_lr = r.omit_same_word();
  c.omit_numbers = r.omit_numbers();
  c.show_pairs_twice = r.GetBool(R::kShowPairsBothWays);
  c.recompute_tokens = r.GetBool(R::kRecomputeTokens);
  c.to_right_only = !r.to_left_and_right();
  c.stoplist = ItemOrZero(r.bytes[R::kStoplistMode], kStoplistModes);
  c.ok_if_any = r.GetBool(R::kRequireAny);
  c.span = ShownInt(r.span(), kSpanRange);
  c.min_freq = ShownInt(r.min_freq(), kMinFreqRange);
  c.min_texts = ShownInt(r.min_texts(), kMinTextsRange);
  c.max_percent = ChoiceNumberText(Shown(r.max_percent(), kMaxPercentRange));
  for (int i = 0; i < kThresholds; ++i)
    c.thresholds[static_cast<size_t>(i)] =
        ChoiceNumberText(Shown(r.threshold(i), ThresholdRange(i)));
  return c;
}

std::array<std::string, kThresholds> MinimumThresholdTexts() {
  std::array<std::string, kThresholds> out;
  for (int i = 0; i < kThresholds; ++i)
    out[static_cast<size_t>(i)] = ChoiceNumberText(ThresholdRange(i).lo);
  return out;
}

std::vector<std::string> StoreRelationChoices(const TRelationChoiceControls& c,
                                              wordlist_index_settings_rec& rec) {
  TMutual_info_settings32 r = rec.relations();
  const uint8_t stop_at = static_cast<uint8_t>(ItemOrZero(c.stop_at, kStopAtChoices));
  r.set_min_texts(ShownInt(c.min_texts, kMinTextsRange));
  r.bytes[R::kStoplistMode] = static_cast<uint8_t>(ItemOrZero(c.stoplist, kStoplistModes));
  r.SetBool(R::kRequireAny, c.ok_if_any);
  r.set_to_left_and_right(!c.to_right_only);
  r.set_omit_numbers(c.omit_numbers);
  r.set_omit_same_word(c.merge_lr);
  r.set_stop_at(stop_at);
  r.set_span(ShownInt(c.span, kSpanRange));
  r.set_min_freq(ShownInt(c.min_freq, kMinFreqRange));
  r.SetBool(R::kRecomputeTokens, c.recompute_tokens);
  r.SetBool(R::kShowPairsBothWays, c.show_pairs_twice);

  std::vector<std::string> unreadable;
  for (int i = 0; i < kThresholds; ++i) {
    const std::string& text = c.thresholds[static_cast<size_t>(i)];
    if (const auto v = ReadChoiceNumber(text, ThresholdRange(i)))
      r.set_threshold(i, static_cast<float>(*v));
    else
      unreadable.push_back(text);
  }
  if (const auto v = ReadChoiceNumber(c.max_percent, kMaxPercentRange))
    r.set_max_percent(static_cast<float>(*v));
  else
    unreadable.push_back(c.max_percent);

  rec.set_relations(r);
  rec.bytes[wordlist_index_settings_rec::kStopAtCopy] = stop_at;
  return unreadable;
}

TRelationChoicesOk ApplyRelationChoices(const TRelationChoiceControls& c, bool text_file_chosen,
                                        const std::string& text_file, uint8_t tool) {
  TRelationChoicesOk ok;
  ok.refusal =
      RelationChoicesRefusal(text_file_chosen, text_file,
                             static_cast<uint8_t>(ItemOrZero(c.stoplist, kStoplistModes)), tool);
  if (!ok.stored()) return ok;
  wordlist_index_settings_rec before;
  GetWordlistIndexSettings(before);
  const uint8_t conc_before = GetConcSaveRecCollocatesStopAt();
  wordlist_index_settings_rec rec = before;
  for (const std::string& text : StoreRelationChoices(c, rec))
    ok.invalid_numbers.push_back(MsgFmt("MVInvalidNumber", text));
  SetWordlistIndexSettings(rec);
  SetConcSaveRecCollocatesStopAt(rec.bytes[wordlist_index_settings_rec::kStopAtCopy]);
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    SetWordlistIndexSettings(before);
    SetConcSaveRecCollocatesStopAt(conc_before);
    throw EMorvane(std::string("the relationship choices were not saved: ") + e.what());
  }
  return ok;
}

}  // namespace skein
