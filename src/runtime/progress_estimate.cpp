#include "runtime/progress_estimate.h"

#include <algorithm>

namespace skein {

namespace {

using TSeconds = std::chrono::duration<double>;

}  // namespace

void TProgressEstimate::Reset() {
  started_ = false;
  pass_percent_ = 0;
}

void TProgressEstimate::Note(int32_t overall, int32_t this_percent, TTime now) {
  const bool by_overall = overall > 0;
  const int32_t percent = std::clamp(by_overall ? overall : this_percent, 0, 100);
  if (!started_ || by_overall != pass_overall_ || percent < pass_percent_) {
    if (!started_) start_ = now;
    started_ = true;
    pass_start_ = now;
    pass_overall_ = by_overall;
  }
  pass_percent_ = percent;
}

double TProgressEstimate::Elapsed(TTime now) const {
  return started_ ? TSeconds(now - start_).count() : -1;
}

double TProgressEstimate::Left(TTime now) const {
  if (!started_) return -1;
  const double pass = TSeconds(now - pass_start_).count();
  const int32_t p = pass_percent_;
  return p >= 1 && p < 100 && pass >= 0.5 ? pass * (100 - p) / p : -1;
}

}  // namespace skein
