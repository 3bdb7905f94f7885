#include "runtime/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

// ---- record

int32_t tProgressParams::IntAt(const uint8_t* record, size_t offset) {
  const uint8_t* p = record + offset;
  uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return static_cast<int32_t>(v);
}

std::u16string tProgressParams::MessageAt(const uint8_t* record, size_t offset) {
  std::u16string out;
  const uint8_t* p = record + offset;
  for (size_t i = 0; i < kMessageUnits; ++i, p += 2) {
    char16_t unit = static_cast<char16_t>(p[0] | p[1] << 8);
    if (unit == 0) break;
    out.push_back(unit);
  }
  return out;
}

void tProgressParams::SetInt(size_t offset, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (size_t i = 0; i < 4; ++i) fbytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

void tProgressParams::SetMessage(size_t offset, std::string_view utf8) {
  std::fill_n(fbytes.begin() + offset, kMessageUnits * 2, uint8_t{0});
  std::u16string text = CutUtf16(Utf8ToUtf16(utf8), kMaxMessageUnits);
  uint8_t* p = fbytes.data() + offset;
  for (char16_t unit : text) {
    *p++ = static_cast<uint8_t>(unit);
    *p++ = static_cast<uint8_t>(unit >> 8);
  }
}

std::u16string CutUtf16(std::u16string text, size_t max_units) {
  if (text.size() <= max_units) return text;
  size_t n = max_units;
  // A lead surrogate as the last kept unit would lose its trail.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  text.resize(n);
  return text;
}

// ---- kinds and destinations

int ProgressRequestCode(tprogress_types kind) {
  namespace r = progress_request;
  switch (kind) {
    case pt_this_percent:
      return r::kThisPercent;
    case pt_overall_percent:
      return r::kOverallPercent;
    case pt_short_message:
      return r::kShortMessage;
    case pt_long_message:
      return r::kLongMessage;
    case pt_show:
      return r::kShow;
    case pt_running_words:
      return r::kRunningWords;
    case pt_memory:
      return r::kMemory;
    case pt_clear_all:
      return r::kClearAll;
    case pt_clear_bars:
      return r::kClearBars;
    case pt_error:
    case pt_fatal_error:
      return 0;
  }
  return 0;
}

void TControllerLink::SetProgressParams(const uint8_t* record832) {
  skein::SetProgressParams(record832);
}

TCentre WindowCentre(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left + width / 2, top + height / 2};
}

namespace {

void DefaultMessageBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

void DefaultTerminate() {
  std::exit(1);
}

std::string PercentText(int32_t value) {
  return std::to_string(value) + "%";
}

}  // namespace

// ---- TProgressClass

void TProgressClass::SetMessageBoxRoutine(TMessageBoxRoutine routine) {
  fMessageBox = std::move(routine);
}

void TProgressClass::SetTerminateRoutine(TTerminateRoutine routine) {
  fTerminate = std::move(routine);
}

void TProgressClass::ReportProgress(tprogress_types kind) {
  // The engine's second threads show nothing; errors still go out.
  if (!ThisThreadMayYield() && kind != pt_error && kind != pt_fatal_error) return;
  MyYieldProcess();
  if (fHidden) return;
  if (kind == pt_error || kind == pt_fatal_error) {
    ShowBox(kind);
  } else if (UseStatusBar()) {
    ReportToStatusBar(kind);
  } else {
    ReportToController(kind);
  }
  MyYieldProcess();
}

bool TProgressClass::UseStatusBar() {
  return fAtShellOrTool == sot_status_bar && fProgressStatusBar != nullptr &&
         fProgressStatusBar->PanelCount() > 0;
}

void TProgressClass::SetPanel(int panel, const std::string& text) {
  if (panel < fProgressStatusBar->PanelCount()) fProgressStatusBar->SetPanelText(panel, text);
}

void TProgressClass::ReportToStatusBar(tprogress_types kind) {
  namespace p = status_panel;
  switch (kind) {
    case pt_this_percent:
      SetPanel(p::kThisPercent, PercentText(fparams.ThisPercent()));
      break;
    case pt_overall_percent:
      SetPanel(p::kOverallPercent, PercentText(fparams.OverallPercent()));
      break;
    case pt_short_message:
      SetPanel(p::kShortMessage, Utf16ToUtf8(fparams.ShortMessage()));
      break;
    case pt_long_message:
      SetPanel(p::kLongMessage, Utf16ToUtf8(fparams.LongMessage()));
      break;
    case pt_clear_all:
      SetPanel(p::kThisPercent, "0%");
      SetPanel(p::kOverallPercent, "0%");
      SetPanel(p::kLongMessage, "");
      SetPanel(p::kShortMessage, "");
      break;
    case pt_clear_bars:
      SetPanel(p::kThisPercent, "0%");
      SetPanel(p::kOverallPercent, "0%");
      break;
    default:
      break;  // show, running words, memory: nothing to draw
  }
}

void TProgressClass::ReportToController(tprogress_types kind) {
  int code = ProgressRequestCode(kind);
  if (fLink == nullptr || code == 0) return;
  fLink->SetProgressParams(fparams.Data());
  fLink->PostRequest(code);
}

void TProgressClass::ShowBox(tprogress_types kind) {
  std::string text = Utf16ToUtf8(fparams.LongMessage());
  std::string caption = Msg(kind == pt_fatal_error ? "MVHalting" : "MVError");
  if (fMessageBox) {
    fMessageBox(text, caption);
  } else {
    DefaultMessageBox(text, caption);
  }
  if (kind != pt_fatal_error) return;
  if (fTerminate) {
    fTerminate();
  } else {
    DefaultTerminate();
  }
}

void TProgressClass::Show(TShellOrTool mode) {
  fAtShellOrTool = mode;
  fHidden = false;
  ReportProgress(pt_show);
}

void TProgressClass::ClearAllAndShow(TCentre centre, TShellOrTool mode) {
  fAtShellOrTool = mode;
  Show(mode);
  fparams.Clear();
  fparams.SetCentre(centre.x, centre.y);
  ReportProgress(pt_clear_all);
}

void TProgressClass::Hide() {
  if (fLink != nullptr) fLink->PostRequest(progress_request::kHide);
  if (fProgressStatusBar != nullptr) SetPanel(status_panel::kStatusText, "");
  fHidden = true;
  if (fBringToFront) fBringToFront();
}

void TProgressClass::ThisPercent(int32_t value) {
  if (!ThisThreadMayYield()) return;
  if (value == fparams.ThisPercent()) return;
  fparams.SetThisPercent(value);
  ReportProgress(pt_this_percent);
}

void TProgressClass::OverallPercent(int32_t value) {
  if (!ThisThreadMayYield()) return;
  if (value == fparams.OverallPercent()) return;
  fparams.SetOverallPercent(value);
  ReportProgress(pt_overall_percent);
}

void TProgressClass::ClearBarsOnly() {
  ThisPercent(0);
  OverallPercent(0);
}

void TProgressClass::ProgressShortMessage(std::string_view text) {
  if (!ThisThreadMayYield()) return;
  fparams.SetShortMessage(text);
  ReportProgress(pt_short_message);
}

void TProgressClass::ProgressLongMessage(std::string_view text) {
  if (!ThisThreadMayYield()) return;
  fparams.SetLongMessage(text);
  ReportProgress(pt_long_message);
}

void TProgressClass::ProgressShortMessageOutOf(std::string_view text, int64_t position,
                                               int64_t out_of) {
  ProgressShortMessage(text);
  if (out_of > 0) ThisPercent(static_cast<int32_t>(position * 100 / out_of));
}

void TProgressClass::RunningWords(int32_t value) {
  if (!ThisThreadMayYield()) return;
  fparams.SetRunningWords(value);
  ReportProgress(pt_running_words);
}

void TProgressClass::Memory() {
  ReportProgress(pt_memory);
}

void TProgressClass::ShowError(std::string_view text) {
  fparams.SetLongMessage(text);
  ReportProgress(pt_error);
}

void TProgressClass::FatalError(std::string_view text) {
  fparams.SetLongMessage(text);
  ReportProgress(pt_fatal_error);
}

// ---- the one instance

namespace {
struct TProgressUnit {
  TProgressClass progress;
  ~TProgressUnit() {
    if (Logging()) AddToLogFile("quit mvane_minimal_progress, ");
  }
};
}  // namespace

TProgressClass& Progress() {
  static TProgressUnit unit;
  return unit.progress;
}

}  // namespace skein
