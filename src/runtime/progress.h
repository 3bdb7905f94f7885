// The progress proxy: the one object through which every long operation
// reports how far it has got.
//
// The tool draws no progress window of its own. TProgressClass either hands
// the figures to the suite controller (mode 0: the whole progress record is
// given to the controller link, then one request code is posted) or writes
// them into the main window's status bar (mode 1). Both destinations are
// interfaces; either may be absent:
//   - no controller link: nothing is posted and nothing is shown in mode 0,
//     no error is raised and nothing waits;
//   - no status bar (or one without panels): mode 1 reports go the mode 0 way.
// Error boxes (ShowError, FatalError) go through a replaceable routine in
// both modes; FatalError then ends the program through a replaceable
// terminate routine.
//
// Every report serves the message loop (MyYieldProcess) before and after it
// acts, so reporting also keeps the window alive and lets Stop be pressed.
// Percentages are reported only when they change: loops may call ThisPercent
// on every step.
//
// One thread at a time: the thread running the current job. Reports made
// on the engine's second threads (ThisThreadMayYield() false) are dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace skein {

// ---------------------------------------------------------------------------
// The progress record shared with the controller: 832 bytes, little-endian.
//
//   offset size  content
//        0    4  not written by the tool (0 after a clear)
//        4    4  this percentage (int32)
//        8    4  overall percentage (int32)
//       12    4  x of the main window's centre, screen pixels (int32)
//       16    4  y of the main window's centre (int32)
//       20    4  not written by the tool
//       24    4  running words (int32)
//       28  402  short message: 201 UTF-16 code units, zero-filled
//      430  402  long message: 201 UTF-16 code units, zero-filled
//
// A message holds at most 200 code units, so its last unit is always 0. Text
// that is longer is cut at 200 units, never between the two halves of a
// surrogate pair.
class tProgressParams {
 public:
  static constexpr size_t kSize = 832;
  static constexpr size_t kThisPercentOffset = 4;
  static constexpr size_t kOverallPercentOffset = 8;
  static constexpr size_t kCentreXOffset = 12;
  static constexpr size_t kCentreYOffset = 16;
  static constexpr size_t kRunningWordsOffset = 24;
  static constexpr size_t kShortMessageOffset = 28;
  static constexpr size_t kLongMessageOffset = 430;
  static constexpr size_t kMessageUnits = 201;  // field size in UTF-16 units
  static constexpr size_t kMaxMessageUnits = 200;

  // Zeroes all 832 bytes.
  void Clear() { fbytes.fill(0); }

  int32_t ThisPercent() const { return GetInt(kThisPercentOffset); }
  void SetThisPercent(int32_t v) { SetInt(kThisPercentOffset, v); }
  int32_t OverallPercent() const { return GetInt(kOverallPercentOffset); }
  void SetOverallPercent(int32_t v) { SetInt(kOverallPercentOffset, v); }
  int32_t CentreY() const { return GetInt(kCentreYOffset); }
  void SetCentre(int32_t x, int32_t y) {
    SetInt(kCentreXOffset, x);
    SetInt(kCentreYOffset, y);
  }
  int32_t RunningWords() const { return GetInt(kRunningWordsOffset); }
  void SetRunningWords(int32_t v) { SetInt(kRunningWordsOffset, v); }

  // The message up to its first zero unit.
  std::u16string ShortMessage() const { return GetMessage(kShortMessageOffset); }
  std::u16string LongMessage() const { return GetMessage(kLongMessageOffset); }
  // Zeroes the field, then stores the UTF-8 text cut to 200 UTF-16 units.
  void SetShortMessage(std::string_view utf8) { SetMessage(kShortMessageOffset, utf8); }
  void SetLongMessage(std::string_view utf8) { SetMessage(kLongMessageOffset, utf8); }

  const uint8_t* Data() const { return fbytes.data(); }

  // Reads a little-endian int32 / a message field from any 832-byte record.
  static int32_t IntAt(const uint8_t* record, size_t offset);
  static std::u16string MessageAt(const uint8_t* record, size_t offset);

 private:
  int32_t GetInt(size_t offset) const { return IntAt(fbytes.data(), offset); }
  void SetInt(size_t offset, int32_t v);
  std::u16string GetMessage(size_t offset) const { return MessageAt(fbytes.data(), offset); }
  void SetMessage(size_t offset, std::string_view utf8);

  std::array<uint8_t, kSize> fbytes{};
};

// Cuts UTF-16 text to at most max_units code units without leaving half of a
// surrogate pair at the end.
std::u16string CutUtf16(std::u16string text, size_t max_units);

// ---------------------------------------------------------------------------
// Report kinds, the request code each posts to the controller, and the
// status-bar panels used in mode 1.
enum tprogress_types : uint8_t {
  pt_this_percent = 0,
  pt_overall_percent = 1,
  pt_short_message = 2,
  pt_long_message = 3,
  pt_show = 4,
  pt_running_words = 5,
  pt_memory = 7,
  pt_clear_all = 8,
  pt_clear_bars = 9,
  pt_error = 10,
  pt_fatal_error = 11,
};

// Where reports go.
enum TShellOrTool : uint8_t {
  sot_controller = 0,  // the suite controller draws them
  sot_status_bar = 1,  // the main window's status bar shows them
};

namespace progress_request {
constexpr int kShow = 6100;
constexpr int kMemory = 6101;
constexpr int kThisPercent = 6104;
constexpr int kOverallPercent = 6105;
constexpr int kLongMessage = 6106;
constexpr int kHide = 6107;
constexpr int kRunningWords = 6108;
constexpr int kClearBars = 6111;
constexpr int kClearAll = 6112;
constexpr int kShortMessage = 6113;
}  // namespace progress_request

// The request code of a report kind; 0 for kinds that post nothing (errors).
int ProgressRequestCode(tprogress_types kind);

namespace status_panel {
constexpr int kThisPercent = 0;
constexpr int kOverallPercent = 1;
constexpr int kStatusText = 2;  // the current operation's status text
constexpr int kShortMessage = 3;
constexpr int kLongMessage = 8;
constexpr int kCount = 9;  // panels the main window lays out
}  // namespace status_panel

// ---------------------------------------------------------------------------
// Destinations.

// The link to the suite controller.
class TControllerLink {
 public:
  virtual ~TControllerLink() = default;
  // Receives the whole 832-byte record just before each progress request.
  // By default it goes to the settings store, where the controller reads it.
  virtual void SetProgressParams(const uint8_t* record832);
  // Posts one request code to the controller; answers whether it was posted.
  virtual bool PostRequest(int code) = 0;
};

// The main window's status bar.
class TStatusBarSink {
 public:
  virtual ~TStatusBarSink() = default;
  virtual int PanelCount() = 0;
  virtual void SetPanelText(int panel, const std::string& utf8) = 0;
};

// Shows a warning box (text, caption). The default writes "caption: text"
// to stderr.
using TMessageBoxRoutine = std::function<void(const std::string& text, const std::string& caption)>;
// Ends the program after a fatal error. The default is std::exit(1).
using TTerminateRoutine = std::function<void()>;

// The main window's centre in screen pixels.
struct TCentre {
  int32_t x = 0;
  int32_t y = 0;
};

// (left + width / 2, top + height / 2), the halves rounded toward zero.
TCentre WindowCentre(int32_t left, int32_t top, int32_t width, int32_t height);

// ---------------------------------------------------------------------------
class TProgressClass {
 public:
  // Reports go to the controller (mode 0), not hidden, no destinations set.
  TProgressClass() = default;
  TProgressClass(const TProgressClass&) = delete;
  TProgressClass& operator=(const TProgressClass&) = delete;

  // Destinations; the pointers are not owned (nullptr removes).
  void SetControllerLink(TControllerLink* link) { fLink = link; }
  void SetProgressStatusBar(TStatusBarSink* bar) { fProgressStatusBar = bar; }
  TStatusBarSink* ProgressStatusBar() const { return fProgressStatusBar; }
  // Empty functions restore the defaults.
  void SetMessageBoxRoutine(TMessageBoxRoutine routine);
  void SetTerminateRoutine(TTerminateRoutine routine);
  // Run by Hide to bring the application to the front (none by default).
  void SetBringToFrontRoutine(std::function<void()> routine) { fBringToFront = std::move(routine); }

  // Serves the message loop; unless hidden, acts on the kind (status bar in
  // mode 1 when one with panels is set, else record + request to the
  // controller; a box for errors); serves the message loop again.
  void ReportProgress(tprogress_types kind);

  // Mode := mode; not hidden; reports "show".
  void Show(TShellOrTool mode);
  // Show(mode); zeroes the whole record; stores the centre; reports "clear all".
  void ClearAllAndShow(TCentre centre, TShellOrTool mode);
  // Posts the hide request whatever the mode, empties status panel 2 when a
  // status bar is set, then hides: every report does nothing until the next
  // Show or ClearAllAndShow.
  void Hide();

  // Report only when the value differs from the stored one.
  void ThisPercent(int32_t value);
  void OverallPercent(int32_t value);
  void ClearBarsOnly();

  // Store the text (at most 200 UTF-16 units) and report it.
  void ProgressShortMessage(std::string_view text);
  void ProgressLongMessage(std::string_view text);
  // ProgressShortMessage(text); when out_of > 0 also
  // ThisPercent(position * 100 / out_of) (integer division, 64-bit).
  void ProgressShortMessageOutOf(std::string_view text, int64_t position, int64_t out_of);

  void RunningWords(int32_t value);
  void Memory();

  // Store the text as long message and show it in a box captioned MVError /
  // MVHalting. FatalError then runs the terminate routine. Like every report
  // they do nothing while hidden.
  void ShowError(std::string_view text);
  void FatalError(std::string_view text);

  const tProgressParams& Params() const { return fparams; }
  bool Hidden() const { return fHidden; }
  TShellOrTool AtShellOrTool() const { return fAtShellOrTool; }

 private:
  bool UseStatusBar();
  void ReportToStatusBar(tprogress_types kind);
  void ReportToController(tprogress_types kind);
  void ShowBox(tprogress_types kind);
  void SetPanel(int panel, const std::string& text);

  tProgressParams fparams;
  TStatusBarSink* fProgressStatusBar = nullptr;
  bool fHidden = false;
  TShellOrTool fAtShellOrTool = sot_controller;
  TControllerLink* fLink = nullptr;
  TMessageBoxRoutine fMessageBox;
  TTerminateRoutine fTerminate;
  std::function<void()> fBringToFront;
};

// The tool's one progress object. When logging, "quit mvane_minimal_progress, "
// is logged as it is freed at process end.
TProgressClass& Progress();

}  // namespace skein
