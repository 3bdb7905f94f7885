#include "runtime/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "runtime/text.h"

namespace skein {

namespace {

constexpr int kDefaultWidth = 80;
constexpr int kBarCells = 20;
constexpr const char* kClearToEnd = "\x1b[K";

int TerminalWidth(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return kDefaultWidth;
}

int32_t Clamp(int32_t percent) {
  return std::clamp<int32_t>(percent, 0, 100);
}

std::string Percent(int32_t v) {
  std::string s = std::to_string(Clamp(v));
  return std::string(3 - s.size(), ' ') + s + "%";
}

// Appends text to line until line holds max_columns code points.
void AppendColumns(std::string& line, int& columns, std::string_view text, int max_columns) {
  for (size_t i = 0; i < text.size() && columns < max_columns;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    len = std::min(len, text.size() - i);
    if (c < 0x20 || c == 0x7F) {
      line += ' ';
    } else {
      line.append(text.substr(i, len));
    }
    i += len;
    ++columns;
  }
}

}  // namespace

TTerminalProgress::TTerminalProgress()
    : fOut(stderr), fInteractive(isatty(STDERR_FILENO) == 1), fWidth(kDefaultWidth) {
  if (fInteractive) fWidth = TerminalWidth(STDERR_FILENO);
}

TTerminalProgress::TTerminalProgress(std::FILE* out, bool interactive, int width)
    : fOut(out), fInteractive(interactive && out != nullptr), fWidth(width) {}

TTerminalProgress::~TTerminalProgress() {
  Finish();
}

std::string TTerminalProgress::FormatTime(double seconds) {
  const int64_t s = static_cast<int64_t>(std::max(0.0, seconds) + 0.5);
  char text[32];
  if (s < 3600)
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return text;
}

std::string TTerminalProgress::FormatLine(int32_t overall, int32_t this_percent,
                                          std::string_view message, int width, double elapsed,
                                          double left) {
  int filled = Clamp(overall) * kBarCells / 100;
  std::string head = "[" + std::string(filled, '#') + std::string(kBarCells - filled, '-') + "] " +
                     Percent(overall) + "  this " + Percent(this_percent) + "  ";
  if (elapsed >= 0) head += FormatTime(elapsed) + " elapsed  ";
  if (left >= 0) head += "~" + FormatTime(left) + " left  ";
  std::string line;
  int columns = 0;
  int max_columns = std::max(width - 1, 0);
  AppendColumns(line, columns, head, max_columns);
  AppendColumns(line, columns, message, max_columns);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void TTerminalProgress::SetClock(TClock clock) {
  fClock = std::move(clock);
}

void TTerminalProgress::SetProgressParams(const uint8_t* record832) {
  if (!fInteractive) return;
  using P = tProgressParams;
  const auto now = fClock ? fClock() : std::chrono::steady_clock::now();
  const int32_t overall = P::IntAt(record832, P::kOverallPercentOffset);
  const int32_t this_percent = P::IntAt(record832, P::kThisPercentOffset);
  // The estimate's pass, followed on every report, drawn or not.
  fEstimate.Note(overall, this_percent, now);
  if (fShown && now - fLastDraw < fInterval) return;
  fLastDraw = now;
  const double elapsed = fEstimate.Elapsed(now);
  const double left = fEstimate.Left(now);
  std::string message = Utf16ToUtf8(P::MessageAt(record832, P::kShortMessageOffset));
  std::string line =
      "\r" + FormatLine(overall, this_percent, message, fWidth, elapsed, left) + kClearToEnd;
  std::fwrite(line.data(), 1, line.size(), fOut);
  std::fflush(fOut);
  fShown = true;
}

bool TTerminalProgress::PostRequest(int code) {
  if (code == progress_request::kHide) Finish();
  return fInteractive;
}

void TTerminalProgress::Finish() {
  fEstimate.Reset();
  if (!fShown) return;
  std::fputs("\r", fOut);
  std::fputs(kClearToEnd, fOut);
  std::fflush(fOut);
  fShown = false;
}

}  // namespace skein
