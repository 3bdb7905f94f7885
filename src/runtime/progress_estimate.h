// The time an operation has taken and an estimate of the time it still
// needs, from the percentages of its progress records.
//
// The estimate follows the overall percentage (this percentage while the
// overall one is 0): the time since that figure last began a new pass (fell,
// or changed from one figure to the other), scaled to what is left of it;
// there is none before 1%, at 100%, and in the first half second of a pass.
// Reset() starts a new operation; its time starts at the next Note().
#pragma once

#include <chrono>
#include <cstdint>

namespace skein {

class TProgressEstimate {
 public:
  using TTime = std::chrono::steady_clock::time_point;

  void Reset();
  // Follows the figures of one progress record, reported at `now`.
  void Note(int32_t overall, int32_t this_percent, TTime now);
  bool Started() const { return started_; }
  // Seconds since the operation's first record (-1 before it).
  double Elapsed(TTime now) const;
  // Seconds still needed (-1 when there is no estimate).
  double Left(TTime now) const;

 private:
  bool started_ = false;
  TTime start_{}, pass_start_{};
  int32_t pass_percent_ = 0;
  bool pass_overall_ = true;
};

}  // namespace skein
