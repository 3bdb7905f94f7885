// A progress line on the terminal, for the command line.
//
// Attach it to the progress object as the controller link (mode 0). From each
// progress record it draws one line on stderr:
//
//   [########------------]  40%  this  75%  0:12 elapsed  ~0:18 left  Reading tokens
//
// the bar and first figure being the overall percentage, then this
// percentage, the time since the operation began, an estimate of the time
// it still needs (runtime/progress_estimate.h), then the short message, the
// whole cut to the terminal's width.
// It draws only when the output is a terminal, and at most once per redraw
// interval (100 ms by default); the first report after Finish draws at once.
// When not drawing every call returns at once, so loops may report freely.
// The hide request and Finish() clear the line; so does the destructor.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/progress.h"
#include "runtime/progress_estimate.h"

namespace skein {

class TTerminalProgress : public TControllerLink {
 public:
  static constexpr std::chrono::milliseconds kDefaultRedrawInterval{100};

  // Draws on stderr, only when stderr is a terminal (of its width).
  TTerminalProgress();
  // Draws on out when interactive, cutting lines to width columns.
  TTerminalProgress(std::FILE* out, bool interactive, int width);
  ~TTerminalProgress() override;
  TTerminalProgress(const TTerminalProgress&) = delete;
  TTerminalProgress& operator=(const TTerminalProgress&) = delete;

  void SetProgressParams(const uint8_t* record832) override;
  // Answers whether the line is drawn at all (the output is a terminal).
  bool PostRequest(int code) override;

  void SetRedrawInterval(std::chrono::milliseconds interval) { fInterval = interval; }
  // The clock the times are taken from (tests set their own).
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  void SetClock(TClock clock);
  // Clears the line if one is shown; the next operation's time starts at
  // its first report.
  void Finish();

  // The line for the figures, at most width - 1 columns (one column per code
  // point), control characters of the message shown as blanks. The times
  // (seconds) are left out when negative.
  static std::string FormatLine(int32_t overall, int32_t this_percent, std::string_view message,
                                int width, double elapsed = -1, double left = -1);
  // "M:SS", or "H:MM:SS" from an hour.
  static std::string FormatTime(double seconds);

 private:
  std::FILE* fOut;
  bool fInteractive;
  int fWidth;
  bool fShown = false;
  std::chrono::milliseconds fInterval = kDefaultRedrawInterval;
  std::chrono::steady_clock::time_point fLastDraw{};
  TClock fClock;
  // The operation's time and the estimate of the time it still needs.
  TProgressEstimate fEstimate;
};

}  // namespace skein
