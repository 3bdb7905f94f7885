/*
 * Keeps one process-wide pointer to the front end in use and sends warnings and questions through
 * it, falling back to a plain object that writes to stderr while the pointer is null. SetFrontEnd
 * swaps the pointer atomically and restarts the yield countdown. FrontEnd reads the pointer afresh
 * at each call, so a report goes to whichever front end is installed at that moment.
 */
#include "runtime/front_end.h"

#include <atomic>
#include <cstdio>
#include <iostream>

#include "runtime/yield.h"

namespace skein {

namespace {

std::atomic<TFrontEnd*> g_installed{nullptr};

const char* KindCaption(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::warning:
      return "Warning";
    case TMsgDlgType::error:
      return "Error";
    case TMsgDlgType::confirmation:
      return "Confirm";
    case TMsgDlgType::information:
      break;
  }
  return "Information";
}

}  // namespace

void TFrontEnd::Warn(const std::string& caption, const std::string& text) {
  std::cerr << caption << ": " << text << "\n";
}

TModalResult TFrontEnd::Ask(const TMessageDlgRequest& r) {
  const std::string caption = r.caption.empty() ? KindCaption(r.type) : r.caption;
  // Yes and No together count 2, so the line ends with the name of the answer given; a box with
  // one button leaves no choice to report.
  const int choices = __builtin_popcount(r.buttons & (mbOK | mbYes | mbNo | mbCancel));
  if (choices > 1)
    std::fprintf(stderr, "%s: %s [%s]\n", caption.c_str(), r.text.c_str(),
                 ModalResultName(r.unattended));
  else
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), r.text.c_str());
  std::fflush(stderr);
  return r.unattended;
}

void TFrontEnd::ListWarning(const std::string& text) {
  std::cerr << "skein: " << text << "\n";
}

TFrontEnd* SetFrontEnd(TFrontEnd* front_end) {
  TFrontEnd* before = g_installed.exchange(front_end);
  detail::RestartYieldCountdown();
  return before;
}

TFrontEnd& FrontEnd() {
  static TFrontEnd plain;
  TFrontEnd* installed = g_installed.load();
  return installed ? *installed : plain;
}

void ShowWarning(const std::string& caption, const std::string& text) {
  FrontEnd().Warn(caption, text);
}

namespace detail {
TFrontEnd* InstalledFrontEnd() {
  return g_installed.load(std::memory_order_relaxed);
}
}  // namespace detail

}  // namespace skein
