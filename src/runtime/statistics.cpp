#include "runtime/statistics.h"

#include <algorithm>
#include <cmath>

namespace skein {

double Dice_Coefficient(int32_t J, int32_t Fm, int32_t Fw) {
  double d = static_cast<double>(Fm) + Fw;
  return d > 0 ? 2.0 * J / d : 0.0;
}

double SpecificMutualInformation(int32_t Fm, int32_t Fw, int32_t J, int32_t N) {
  double den = static_cast<double>(Fm) * Fw;
  double num = static_cast<double>(J) * N;
  if (den <= 0 || num <= 0) return 0.0;
  return std::log2(num / den);
}

double MI3(int32_t Fm, int32_t Fw, int32_t J, int32_t N) {
  double den = static_cast<double>(Fm) * Fw;
  double j = J;
  double num = j * j * j * N;
  if (den <= 0 || num <= 0) return 0.0;
  return std::log2(num / den);
}

double Z_Score(int32_t Fm, int32_t Fw, int32_t J, int32_t N, int32_t span) {
  // Collocational z: the partner's probability outside the node's own
  // occurrences, times the number of running words the node's windows cover.
  double rest = static_cast<double>(N) - Fm;
  if (rest <= 0) return 0.0;
  double p = Fw / rest;
  double expected = p * Fm * span;
  double var = expected * (1.0 - p);
  if (var <= 0) return 0.0;
  return (J - expected) / std::sqrt(var);
}

double Log_Likelihood_Lancaster(int32_t Fm, int32_t Fw, int32_t J, int32_t N) {
  if (N <= 0) return 0.0;
  double n = N;
  double o[4] = {static_cast<double>(J), static_cast<double>(Fm) - J, static_cast<double>(Fw) - J,
                 n - Fm - Fw + J};
  double rows[2] = {o[0] + o[1], o[2] + o[3]};
  double cols[2] = {o[0] + o[2], o[1] + o[3]};
  double g = 0;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      double obs = o[2 * r + c];
      double e = rows[r] * cols[c] / n;
      if (obs > 0 && e > 0) g += obs * std::log(obs / e);  // 0·log 0 = 0
    }
  return 2.0 * g;
}

double T_Score(int32_t Fm, int32_t Fw, int32_t J, int32_t N) {
  if (J <= 0 || N <= 0) return 0.0;
  return (J - static_cast<double>(Fm) * Fw / N) / std::sqrt(static_cast<double>(J));
}

namespace {
size_t MultisetIntersection(std::vector<uint32_t> a, std::vector<uint32_t> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  size_t i = 0, j = 0, n = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] < b[j])
      ++i;
    else if (b[j] < a[i])
      ++j;
    else {
      ++n;
      ++i;
      ++j;
    }
  }
  return n;
}
}  // namespace

double Overlap_Coefficient(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.empty() || b.empty()) return 0.0;
  return static_cast<double>(MultisetIntersection(a, b)) / std::min(a.size(), b.size());
}

double Dice_Coefficient(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.empty() || b.empty()) return 0.0;
  return 2.0 * MultisetIntersection(a, b) / static_cast<double>(a.size() + b.size());
}

bool PassesRelationshipThresholdTests(const TSkeinMutualChecks& checks, const float values[6]) {
  bool any_enabled = false, any_pass = false, all_pass = true;
  for (int i = 0; i < TSkeinMutualChecks::kNStats; ++i) {
    if (!checks.enabled(i)) continue;
    any_enabled = true;
    bool pass = values[i] >= checks.minimum(i);
    any_pass = any_pass || pass;
    all_pass = all_pass && pass;
  }
  if (!any_enabled) return true;
  return checks.require_any() ? any_pass : all_pass;
}

}  // namespace skein
