// Keyness of skeins: which skeins set a study corpus (or a part of an
// index) apart from a reference corpus (or the rest of the index).
//
// For every skein of either side (skein/skein_counts.h: a skein is a set of
// words; its frequency the skein records that hold those words), with
// a = its frequency in the study corpus, b = in the reference corpus,
// c and d = the two sizes in running words:
//
//   per million    a·10⁶/c and b·10⁶/d
//   G²             log-likelihood of the two frequencies against the two
//                  sizes (Rayson & Garside 2000): E1 = c(a+b)/(c+d),
//                  E2 = d(a+b)/(c+d), G² = 2(a·ln(a/E1) + b·ln(b/E2)),
//                  with 0·ln 0 = 0; 1 degree of freedom
//   sign           + when a/c > b/d (typical of the study corpus),
//                  − when a/c < b/d (typical of the reference), 0 when equal
//   significance   G² against the χ² (1 d.f.) critical values of p < 0.05,
//                  0.01, 0.001 and 0.0001 after a Bonferroni correction for
//                  the m skeins tested (each level divided by m): marked
//                  "*", "**", "***", "****"
//   Log Ratio      log2((a/c)/(b/d)) (Hardie 2014); a frequency of 0 counts
//                  as 0.5 (Hardie's adjustment), so a skein absent from one
//                  side has a finite Log Ratio
//   95 % interval  Log Ratio ± 1.96·√(1/a + 1/b)/ln 2 (the normal
//                  approximation of the logarithm of a ratio of two Poisson
//                  rates; the 0.5 for a frequency of 0 here too)
//   %DIFF          (a/c − b/d)·100/(b/d) (Gabrielatos & Marchi 2012);
//                  infinite when b = 0 (no division happens)
//
// Both sides must come from skeins built with the same relation settings
// (the fields that shape the pairs: span, sides, stop at, minimum
// frequency, maximum percent, minimum texts); CompareIndexes refuses others
// with a message naming the fields that differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/settings_records.h"

namespace skein {

class TSkeinSession;
class TMVStatsList;
struct TSkeinCounts;

// ---- the statistics of one skein
double KeynessG2(double a, double b, double c, double d);
struct TLogRatio {
  double value = 0, low = 0, high = 0;  // the ratio and its 95 % interval
};
TLogRatio KeynessLogRatio(double a, double b, double c, double d);
// %DIFF; +infinity when b = 0 and a > 0, 0 when both are 0.
double KeynessPercentDiff(double a, double b, double c, double d);
// The smallest x with P(χ²₁ ≥ x) ≤ p, for 0 < p < 1.
double ChiSquare1Critical(double p);

// The significance levels, in order.
constexpr std::array<double, 4> kKeynessLevels{0.05, 0.01, 0.001, 0.0001};

enum class TKeynessSort { ll, ratio, diff };
enum class TKeynessSide { both, positive, negative };

struct TKeynessOptions {
  int64_t min_freq = 1;  // a skein is tested when a + b reaches it
  TKeynessSort sort = TKeynessSort::ll;
  TKeynessSide side = TKeynessSide::both;
  int64_t limit = 0;  // rows kept after sorting; 0: all
};

struct TKeynessRow {
  std::string text;
  int64_t study = 0, reference = 0;  // a and b
  double study_pm = 0, reference_pm = 0;
  double g2 = 0;
  int sign = 0;   // +1, -1 or 0
  int stars = 0;  // levels of kKeynessLevels reached after the correction, 0 to 4
  TLogRatio log_ratio;
  double percent_diff = 0;  // +infinity when b = 0
};

// One side of a comparison.
struct TKeynessCorpus {
  std::string name;  // the ".tokens" file, with " (texts ...)" for a part
  int64_t running_words = 0;
  int32_t texts = 0;
};

struct TKeynessTable {
  TKeynessCorpus study, reference;
  TMutual_info_settings32 relations;  // what the skeins were built with
  int64_t skeins = 0;                 // distinct skeins of both sides
  int64_t tested = 0;                 // m: skeins that reached the minimum frequency
  std::array<double, 4> critical{};   // G² needed for each level after the correction
  TKeynessOptions options;
  // Sorted: by the options' key, largest first; a negative side lists the
  // most negative first. Ties in the order of the skeins' texts.
  std::vector<TKeynessRow> rows;
  bool stopped = false;  // a stop was requested: no rows
};

// The table of two sides' counts: part 0 of `study` against part
// `reference_part` of `reference` (the same object for a split index).
TKeynessTable KeynessOf(const TSkeinCounts& study, const TSkeinCounts& reference,
                        size_t reference_part, const TKeynessCorpus& study_corpus,
                        const TKeynessCorpus& reference_corpus, const TKeynessOptions& options);

// The settings differ between the two indexes.
class EKeynessSettings : public EMorvane {
 public:
  using EMorvane::EMorvane;
};

// Two indexes, each with its skeins built. Raises ENeedsStep when one has
// no skeins, EKeynessSettings when their relation settings differ.
TKeynessTable CompareIndexes(TSkeinSession& study, TSkeinSession& reference,
                             const TKeynessOptions& options);

// A part of one index against the rest: the texts numbered (from 1) in
// `study_texts` against all others. Raises EMorvane when a number names no
// text, or when the part or the rest is empty.
TKeynessTable CompareTexts(TSkeinSession& session, const std::vector<int32_t>& study_texts,
                           const TKeynessOptions& options, const std::string& described_as);

// The numbers (from 1) of the texts whose file name (the name alone, or
// the whole path) matches the glob `pattern` (`*`, `?`, `[...]`), letter
// case ignored.
std::vector<int32_t> TextsMatching(const TMVStatsList& stats, const std::string& pattern);

// The words of the table's header lines, for every writer.
std::string KeynessSettingsText(const TKeynessTable& t);
std::string KeynessStatisticsText();
std::string KeynessCorrectionText(const TKeynessTable& t);
// "*" for 1 … "****" for 4, "" for 0.
std::string KeynessStars(int stars);

}  // namespace skein
