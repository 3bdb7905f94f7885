#include "skein/keyness.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "index/index_handler.h"
#include "runtime/corpus_lists.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/build_record.h"
#include "skein/session.h"
#include "skein/skein_counts.h"

namespace skein {

namespace {

double XLnXOverE(double x, double e) {
  return x > 0 ? x * std::log(x / e) : 0.0;
}

// A frequency of 0 counts as 0.5 in the Log Ratio.
double Adjusted(double f) {
  return f > 0 ? f : 0.5;
}

std::string Figure(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

TKeynessTable Stopped() {
  TKeynessTable t;
  t.stopped = true;
  return t;
}

// The running words of an index's texts, from its statistics list.
const TMVStatsList& StatsOf(TSkeinSession& s) {
  const TMVStatsList* stats = s.Holder().IndexHandler ? s.Holder().IndexHandler->Stats() : nullptr;
  if (!stats) throw EMorvane("the statistics of " + s.TokensName() + " could not be read");
  return *stats;
}

}  // namespace

double KeynessG2(double a, double b, double c, double d) {
  if (c <= 0 || d <= 0) return 0;
  const double e1 = c * (a + b) / (c + d), e2 = d * (a + b) / (c + d);
  return 2 * (XLnXOverE(a, e1) + XLnXOverE(b, e2));
}

TLogRatio KeynessLogRatio(double a, double b, double c, double d) {
  TLogRatio r;
  if (c <= 0 || d <= 0) return r;
  const double aa = Adjusted(a), bb = Adjusted(b);
  r.value = std::log2((aa / c) / (bb / d));
  const double half = 1.959963984540054 * std::sqrt(1 / aa + 1 / bb) / std::log(2.0);
  r.low = r.value - half;
  r.high = r.value + half;
  return r;
}

double KeynessPercentDiff(double a, double b, double c, double d) {
  if (c <= 0 || d <= 0) return 0;
  if (b == 0) return a > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  const double na = a / c, nb = b / d;
  return (na - nb) * 100 / nb;
}

double ChiSquare1Critical(double p) {
  // P(χ²₁ ≥ x) = erfc(√(x/2)), which falls as x grows: bisection.
  double lo = 0, hi = 1;
  while (std::erfc(std::sqrt(hi / 2)) > p && hi < 1e6) hi *= 2;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    if (std::erfc(std::sqrt(mid / 2)) > p)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

TKeynessTable KeynessOf(const TSkeinCounts& study, const TSkeinCounts& reference,
                        size_t reference_part, const TKeynessCorpus& study_corpus,
                        const TKeynessCorpus& reference_corpus, const TKeynessOptions& options) {
  TKeynessTable t;
  t.study = study_corpus;
  t.reference = reference_corpus;
  t.options = options;
  const double c = static_cast<double>(study_corpus.running_words);
  const double d = static_cast<double>(reference_corpus.running_words);

  // The two key-ordered lists merged: a and b of every skein.
  struct TPair {
    const std::string* text;
    int64_t a, b;
  };
  std::vector<TPair> both;
  const auto& s = study.skeins;
  const auto& r = reference.skeins;
  size_t i = 0, j = 0;
  while (i < s.size() || j < r.size()) {
    MyYieldProcess();
    const bool take_s = j == r.size() || (i < s.size() && s[i].Key() <= r[j].Key());
    const bool take_r = i == s.size() || (j < r.size() && r[j].Key() <= s[i].Key());
    TPair p{take_s ? &s[i].text : &r[j].text, take_s ? s[i].count[0] : 0,
            take_r ? r[j].count[reference_part] : 0};
    if (take_s) ++i;
    if (take_r) ++j;
    if (p.a > 0 || p.b > 0) both.push_back(p);
  }
  t.skeins = static_cast<int64_t>(both.size());
  for (const TPair& p : both)
    if (p.a + p.b >= options.min_freq) ++t.tested;
  const double m = static_cast<double>(std::max<int64_t>(1, t.tested));
  for (size_t k = 0; k < kKeynessLevels.size(); ++k)
    t.critical[k] = ChiSquare1Critical(kKeynessLevels[k] / m);

  for (const TPair& p : both) {
    if (p.a + p.b < options.min_freq) continue;
    MyYieldProcess();
    TKeynessRow row;
    row.text = *p.text;
    row.study = p.a;
    row.reference = p.b;
    const double a = static_cast<double>(p.a), b = static_cast<double>(p.b);
    row.study_pm = c > 0 ? a * 1e6 / c : 0;
    row.reference_pm = d > 0 ? b * 1e6 / d : 0;
    row.g2 = KeynessG2(a, b, c, d);
    // a/c against b/d without division: a·d against b·c.
    const double ad = a * d, bc = b * c;
    row.sign = ad > bc ? 1 : ad < bc ? -1 : 0;
    if (row.sign == 0) row.g2 = 0;  // rounding leaves a trace otherwise
    for (double crit : t.critical)
      if (row.sign != 0 && row.g2 >= crit) ++row.stars;
    row.log_ratio = KeynessLogRatio(a, b, c, d);
    row.percent_diff = KeynessPercentDiff(a, b, c, d);
    if (options.side == TKeynessSide::positive && row.sign <= 0) continue;
    if (options.side == TKeynessSide::negative && row.sign >= 0) continue;
    t.rows.push_back(std::move(row));
  }
  if (StopRequested()) {
    t.rows.clear();
    t.stopped = true;
    return t;
  }

  auto key = [&](const TKeynessRow& row) {
    switch (options.sort) {
      case TKeynessSort::ratio:
        return row.log_ratio.value;
      case TKeynessSort::diff:
        return row.percent_diff;
      case TKeynessSort::ll:
        break;
    }
    return row.sign * row.g2;
  };
  const bool ascending = options.side == TKeynessSide::negative;
  std::stable_sort(t.rows.begin(), t.rows.end(), [&](const TKeynessRow& x, const TKeynessRow& y) {
    const double kx = key(x), ky = key(y);
    if (kx != ky) return ascending ? kx < ky : kx > ky;
    return false;  // the key order of the skeins
  });
  if (options.limit > 0 && static_cast<int64_t>(t.rows.size()) > options.limit)
    t.rows.resize(static_cast<size_t>(options.limit));
  return t;
}

TKeynessTable CompareIndexes(TSkeinSession& study, TSkeinSession& reference,
                             const TKeynessOptions& options) {
  study.RequireSkeins();
  reference.RequireSkeins();
  const TMutual_info_settings32& rs = study.BuildRelations();
  const TMutual_info_settings32& rr = reference.BuildRelations();
  if (!SamePairSettings(rs, rr)) {
    const auto [was, now] = PairSettingsDifference(rs, rr);
    throw EKeynessSettings(
        "the skeins of the two indexes were built with different relation "
        "settings, so their skeins cannot be compared: " +
        study.TokensName() + ": " + was + "; " + reference.TokensName() + ": " + now +
        ". Build both with the same settings (skein build)");
  }
  const TMVStatsList& ss = StatsOf(study);
  const TMVStatsList& sr = StatsOf(reference);
  const TSkeinCounts a = CountSkeins(study.Holder(), {});
  if (a.stopped) return Stopped();
  const TSkeinCounts b = CountSkeins(reference.Holder(), {});
  if (b.stopped) return Stopped();
  TKeynessTable t =
      KeynessOf(a, b, 0, {study.TokensName(), ss.TotalRunningWords(), ss.NumberOfTexts()},
                {reference.TokensName(), sr.TotalRunningWords(), sr.NumberOfTexts()}, options);
  t.relations = rs;
  return t;
}

TKeynessTable CompareTexts(TSkeinSession& session, const std::vector<int32_t>& study_texts,
                           const TKeynessOptions& options, const std::string& described_as) {
  session.RequireSkeins();
  const TMVStatsList& stats = StatsOf(session);
  const int32_t n = stats.NumberOfTexts();
  std::vector<uint8_t> part(static_cast<size_t>(n) + 1, 1);
  TKeynessCorpus study{session.TokensName() + " (texts " + described_as + ")", 0, 0};
  TKeynessCorpus rest{session.TokensName() + " (the other texts)", 0, 0};
  for (int32_t t : study_texts) {
    if (t < 1 || t > n)
      throw EMorvane("text " + std::to_string(t) + " is not a text of " + session.TokensName() +
                     " (it has " + std::to_string(n) + ")");
    if (part[static_cast<size_t>(t)] == 0) continue;
    part[static_cast<size_t>(t)] = 0;
    study.running_words += stats.texts[static_cast<size_t>(t) - 1].running_words;
    ++study.texts;
  }
  rest.texts = n - study.texts;
  rest.running_words = int64_t{stats.TotalRunningWords()} - study.running_words;
  if (study.texts == 0)
    throw EMorvane("no text of " + session.TokensName() + " is chosen (" + described_as + ")");
  if (rest.texts == 0)
    throw EMorvane("every text of " + session.TokensName() +
                   " is chosen: there is nothing left to compare with");
  const TSkeinCounts counts = CountSkeins(session.Holder(), part);
  if (counts.stopped) return Stopped();
  TKeynessTable t = KeynessOf(counts, counts, 1, study, rest, options);
  t.relations = session.BuildRelations();
  return t;
}

std::vector<int32_t> TextsMatching(const TMVStatsList& stats, const std::string& pattern) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < stats.NumberOfTexts(); ++i) {
    const std::string& path = stats.texts[static_cast<size_t>(i)].filename;
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0 ||
        fnmatch(pattern.c_str(), path.c_str(), FNM_CASEFOLD) == 0)
      out.push_back(i + 1);
  }
  return out;
}

std::string KeynessSettingsText(const TKeynessTable& t) {
  std::string s = PairSettingsText(t.relations);
  s += "; min. frequency of a skein in the two corpora together " +
       std::to_string(t.options.min_freq);
  return s;
}

std::string KeynessStatisticsText() {
  return "frequency: skein records holding the skein's words, in any order; per million: per "
         "million running words; G2: log-likelihood (Rayson & Garside 2000), 1 d.f., + typical "
         "of the study corpus, - of the reference; Log Ratio: log2 of the ratio of the relative "
         "frequencies (Hardie 2014), a frequency of 0 counted as 0.5, with a 95% confidence "
         "interval (+/- 1.96 sqrt(1/a + 1/b) / ln 2); %DIFF: (study - reference) * 100 / "
         "reference per million (Gabrielatos & Marchi 2012), inf when the reference frequency "
         "is 0";
}

std::string KeynessCorrectionText(const TKeynessTable& t) {
  std::string s = "Bonferroni correction for " + std::to_string(t.tested) + " skeins tested:";
  for (size_t k = 0; k < kKeynessLevels.size(); ++k) {
    char level[32];
    std::snprintf(level, sizeof level, "%g", kKeynessLevels[k]);
    s += std::string(k ? ";" : "") + " " + KeynessStars(static_cast<int>(k) + 1) + " p < " + level +
         " (G2 >= " + Figure(t.critical[k], 2) + ")";
  }
  return s;
}

std::string KeynessStars(int stars) {
  return std::string(static_cast<size_t>(stars), '*');
}

}  // namespace skein
