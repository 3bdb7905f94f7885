// The progress proxy: its record, the requests it posts, the status bar it
// writes, its error boxes, and the terminal line of the command line.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/terminal_progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "test_front_end.h"

namespace {

using namespace skein;
using Record = std::array<uint8_t, tProgressParams::kSize>;
namespace req = progress_request;

class TFakeLink : public TControllerLink {
 public:
  void SetProgressParams(const uint8_t* record832) override {
    records.emplace_back();
    std::memcpy(records.back().data(), record832, records.back().size());
  }
  bool PostRequest(int code) override {
    codes.push_back(code);
    return true;
  }
  std::vector<int> codes;
  std::vector<Record> records;  // one per request except hide
};

class TFakeStatusBar : public TStatusBarSink {
 public:
  explicit TFakeStatusBar(int panels = status_panel::kCount) : panels(panels, "junk") {}
  int PanelCount() override { return static_cast<int>(panels.size()); }
  void SetPanelText(int panel, const std::string& utf8) override {
    panels.at(static_cast<size_t>(panel)) = utf8;
    ++writes;
  }
  std::vector<std::string> panels;
  int writes = 0;
};

// A progress object wired to fakes; boxes and the terminate call are logged.
struct TRig {
  TProgressClass progress;
  TFakeLink link;
  std::vector<std::pair<std::string, std::string>> boxes;  // (text, caption)
  std::vector<std::string> events;

  TRig() {
    progress.SetControllerLink(&link);
    progress.SetMessageBoxRoutine([this](const std::string& text, const std::string& caption) {
      boxes.emplace_back(text, caption);
      events.push_back("box");
    });
    progress.SetTerminateRoutine([this] { events.push_back("terminate"); });
  }
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string ShortText(const uint8_t* record) {
  return Utf16ToUtf8(tProgressParams::MessageAt(record, tProgressParams::kShortMessageOffset));
}

// ---------------------------------------------------------------------------
// The record

TEST(ProgressRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  tProgressParams p;
  p.SetThisPercent(0x01020304);
  p.SetOverallPercent(-2);
  p.SetCentre(640, -1);
  p.SetRunningWords(0x00123456);
  p.SetShortMessage("Ab");
  p.SetLongMessage("Z");
  const uint8_t* d = p.Data();

  const std::vector<std::pair<size_t, std::vector<uint8_t>>> expected = {
      {0, {0, 0, 0, 0}},
      {4, {4, 3, 2, 1}},
      {8, {0xFE, 0xFF, 0xFF, 0xFF}},
      {12, {0x80, 0x02, 0, 0}},
      {16, {0xFF, 0xFF, 0xFF, 0xFF}},
      {20, {0, 0, 0, 0}},
      {24, {0x56, 0x34, 0x12, 0}},
      {28, {'A', 0, 'b', 0, 0, 0}},
      {428, {0, 0, 'Z', 0, 0, 0}},
  };
  for (const auto& [offset, bytes] : expected) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      EXPECT_EQ(d[offset + i], bytes[i]) << "byte " << offset + i;
    }
  }
  EXPECT_EQ(p.CentreY(), -1);
  EXPECT_EQ(p.OverallPercent(), -2);
  EXPECT_EQ(p.ShortMessage(), u"Ab");
}

TEST(ProgressRecord, MessagesAreCutTo200Units) {
  const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair
  struct TCase {
    const char* name;
    std::string text;
    std::u16string expected;
  };
  const std::vector<TCase> cases = {
      {"empty", "", u""},
      {"300 ascii", Repeat("abc", 100), Utf8ToUtf16(Repeat("abc", 100).substr(0, 200))},
      {"exactly 200", Repeat("x", 200), Utf8ToUtf16(Repeat("x", 200))},
      {"two-byte utf-8 counts once", Repeat("\xC3\xA9", 250), Utf8ToUtf16(Repeat("\xC3\xA9", 200))},
      {"pair not split", Repeat("a", 199) + smiley, Utf8ToUtf16(Repeat("a", 199))},
      {"pair fits", Repeat("a", 198) + smiley + "z", Utf8ToUtf16(Repeat("a", 198) + smiley)},
  };
  for (const auto& c : cases) {
    for (bool is_short : {true, false}) {
      tProgressParams p;
      size_t offset =
          is_short ? tProgressParams::kShortMessageOffset : tProgressParams::kLongMessageOffset;
      is_short ? p.SetShortMessage(c.text) : p.SetLongMessage(c.text);
      EXPECT_EQ(is_short ? p.ShortMessage() : p.LongMessage(), c.expected) << c.name;
      // Everything after the text, including the 201st unit, is zero.
      for (size_t b = offset + c.expected.size() * 2; b < offset + 402; ++b) {
        ASSERT_EQ(p.Data()[b], 0) << c.name << " byte " << b;
      }
    }
  }
}

TEST(ProgressRecord, NewMessageReplacesTheWholeField) {
  tProgressParams p;
  p.SetShortMessage(Repeat("q", 300));
  p.SetLongMessage("long");
  p.SetShortMessage("xy");
  EXPECT_EQ(p.ShortMessage(), u"xy");
  for (size_t b = 28 + 4; b < 430; ++b) ASSERT_EQ(p.Data()[b], 0) << b;
  EXPECT_EQ(p.LongMessage(), u"long");
}

TEST(ProgressRecord, CentreHalvesRoundTowardZero) {
  TCentre c = WindowCentre(-101, 20, 301, 51);
  EXPECT_EQ(c.x, -101 + 150);
  EXPECT_EQ(c.y, 45);
}

// ---------------------------------------------------------------------------
// Reports to the controller (mode 0)

TEST(ProgressController, EachOperationPostsItsRequests) {
  struct TCase {
    const char* name;
    std::function<void(TProgressClass&)> run;
    std::vector<int> codes;
  };
  const std::vector<TCase> cases = {
      {"this percent", [](auto& p) { p.ThisPercent(5); }, {req::kThisPercent}},
      {"this percent twice posts once",
       [](auto& p) {
         p.ThisPercent(5);
         p.ThisPercent(5);
       },
       {req::kThisPercent}},
      {"unchanged percent posts nothing", [](auto& p) { p.ThisPercent(0); }, {}},
      {"overall twice posts once",
       [](auto& p) {
         p.OverallPercent(9);
         p.OverallPercent(9);
       },
       {req::kOverallPercent}},
      {"messages always post",
       [](auto& p) {
         p.ProgressShortMessage("a");
         p.ProgressShortMessage("a");
         p.ProgressLongMessage("b");
       },
       {req::kShortMessage, req::kShortMessage, req::kLongMessage}},
      {"show", [](auto& p) { p.Show(sot_controller); }, {req::kShow}},
      {"clear all and show",
       [](auto& p) {
         p.ClearAllAndShow({1, 2}, sot_controller);
       },
       {req::kShow, req::kClearAll}},
      {"running words", [](auto& p) { p.RunningWords(0); }, {req::kRunningWords}},
      {"memory", [](auto& p) { p.Memory(); }, {req::kMemory}},
      {"clear bars report", [](auto& p) { p.ReportProgress(pt_clear_bars); }, {req::kClearBars}},
      {"clear bars only resets both",
       [](auto& p) {
         p.ThisPercent(3);
         p.OverallPercent(4);
         p.ClearBarsOnly();
       },
       {req::kThisPercent, req::kOverallPercent, req::kThisPercent, req::kOverallPercent}},
      {"clear bars only at zero", [](auto& p) { p.ClearBarsOnly(); }, {}},
      {"out of with total",
       [](auto& p) { p.ProgressShortMessageOutOf("x", 1, 4); },
       {req::kShortMessage, req::kThisPercent}},
      {"out of zero",
       [](auto& p) { p.ProgressShortMessageOutOf("x", 1, 0); },
       {req::kShortMessage}},
      {"hide", [](auto& p) { p.Hide(); }, {req::kHide}},
      {"error posts nothing", [](auto& p) { p.ShowError("e"); }, {}},
  };
  for (const auto& c : cases) {
    TRig rig;
    c.run(rig.progress);
    EXPECT_EQ(rig.link.codes, c.codes) << c.name;
  }
}

TEST(ProgressController, EachRequestCarriesTheRecordOfItsMoment) {
  TRig rig;
  rig.progress.ThisPercent(42);
  rig.progress.ProgressShortMessage("reading");
  rig.progress.RunningWords(1234);
  ASSERT_EQ(rig.link.records.size(), 3u);
  ASSERT_EQ(rig.link.codes.size(), 3u);
  EXPECT_EQ(tProgressParams::IntAt(rig.link.records[0].data(), 4), 42);
  EXPECT_EQ(ShortText(rig.link.records[0].data()), "");
  EXPECT_EQ(ShortText(rig.link.records[1].data()), "reading");
  EXPECT_EQ(tProgressParams::IntAt(rig.link.records[2].data(), 24), 1234);
}

TEST(ProgressController, ClearAllAndShowZeroesTheRecordAndStoresTheCentre) {
  TRig rig;
  rig.progress.ThisPercent(7);
  rig.progress.OverallPercent(8);
  rig.progress.RunningWords(9);
  rig.progress.ProgressShortMessage("old");
  rig.progress.ProgressLongMessage("older");
  rig.progress.ClearAllAndShow({640, 360}, sot_controller);

  ASSERT_EQ(rig.link.codes.back(), req::kClearAll);
  const Record& r = rig.link.records.back();
  EXPECT_EQ(tProgressParams::IntAt(r.data(), 12), 640);
  EXPECT_EQ(tProgressParams::IntAt(r.data(), 16), 360);
  for (size_t b = 0; b < r.size(); ++b) {
    if (b >= 12 && b < 20) continue;
    ASSERT_EQ(r[b], 0) << "byte " << b;
  }
  // The stored figures are cleared too: 7% is new again.
  rig.progress.ThisPercent(7);
  EXPECT_EQ(rig.link.codes.back(), req::kThisPercent);
}

TEST(ProgressController, OutOfSetsThisPercentByIntegerDivision) {
  struct TCase {
    int64_t position, out_of;
    int32_t percent;
  };
  const std::vector<TCase> cases = {
      {50, 200, 25},
      {1, 3, 33},
      {2, 3, 66},
      {199, 200, 99},
      {200, 200, 100},
      {3'000'000'000, 6'000'000'000, 50},  // beyond 32 bits
      {30'000'000, 40'000'000, 75},        // position * 100 beyond 32 bits
      {7, 0, 0},
      {7, -5, 0},
  };
  for (const auto& c : cases) {
    TRig rig;
    rig.progress.ProgressShortMessageOutOf("step", c.position, c.out_of);
    EXPECT_EQ(rig.progress.Params().ThisPercent(), c.percent) << c.position << " of " << c.out_of;
    EXPECT_EQ(rig.progress.Params().ShortMessage(), u"step");
  }
}

TEST(ProgressController, HideSilencesEveryReportUntilShown) {
  const std::vector<std::pair<const char*, std::function<void(TProgressClass&)>>> reopen = {
      {"Show", [](auto& p) { p.Show(sot_controller); }},
      {"ClearAllAndShow",
       [](auto& p) {
         p.ClearAllAndShow({0, 0}, sot_controller);
       }},
  };
  for (const auto& [name, run] : reopen) {
    TRig rig;
    rig.progress.Hide();
    EXPECT_TRUE(rig.progress.Hidden());
    rig.progress.ThisPercent(5);
    rig.progress.OverallPercent(6);
    rig.progress.ProgressShortMessage("s");
    rig.progress.ProgressLongMessage("l");
    rig.progress.RunningWords(1);
    rig.progress.Memory();
    rig.progress.ShowError("e");
    rig.progress.FatalError("f");
    EXPECT_EQ(rig.link.codes, std::vector<int>{req::kHide}) << name;
    EXPECT_TRUE(rig.events.empty()) << name;

    run(rig.progress);
    EXPECT_FALSE(rig.progress.Hidden());
    rig.progress.OverallPercent(11);
    EXPECT_EQ(rig.link.codes.back(), req::kOverallPercent) << name;
  }
}

TEST(ProgressController, WithoutAControllerNothingIsPostedAndNothingFails) {
  TProgressClass progress;  // no link, default box routine
  std::vector<std::string> boxes;
  progress.SetMessageBoxRoutine(
      [&](const std::string& text, const std::string&) { boxes.push_back(text); });
  progress.ClearAllAndShow({5, 5}, sot_controller);
  progress.ThisPercent(10);
  progress.OverallPercent(20);
  progress.ProgressShortMessageOutOf("s", 3, 4);
  progress.ProgressLongMessage("l");
  progress.RunningWords(3);
  progress.Memory();
  progress.ReportProgress(pt_clear_bars);
  progress.Hide();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(progress.Params().ThisPercent(), 75);  // figures are still kept
}

TEST(ProgressController, EveryReportServesTheMessageLoopTwice) {
  int yields = 0;
  SetYieldIntervalMs(0);
  test::SetYieldHook([&] { ++yields; });
  TRig rig;
  rig.progress.ThisPercent(1);
  EXPECT_EQ(yields, 2);
  rig.progress.ThisPercent(1);  // unchanged: no report
  EXPECT_EQ(yields, 2);
  rig.progress.Hide();
  rig.progress.Memory();  // hidden: only the first yield
  EXPECT_EQ(yields, 3);
  test::SetYieldHook({});
  SetYieldIntervalMs(50);
}

// ---------------------------------------------------------------------------
// Reports into the status bar (mode 1)

TEST(ProgressStatusBar, ClearAllAndShowResetsTheProgressPanels) {
  TRig rig;
  TFakeStatusBar bar;
  rig.progress.SetProgressStatusBar(&bar);
  rig.progress.ClearAllAndShow({10, 10}, sot_status_bar);
  EXPECT_EQ(bar.panels[0], "0%");
  EXPECT_EQ(bar.panels[1], "0%");
  EXPECT_EQ(bar.panels[3], "");
  EXPECT_EQ(bar.panels[8], "");
  for (int other : {2, 4, 5, 6, 7}) EXPECT_EQ(bar.panels[other], "junk") << other;
  EXPECT_TRUE(rig.link.codes.empty());
}

TEST(ProgressStatusBar, EachKindWritesItsPanel) {
  const std::string wide = "W\xC3\xB6rter \xF0\x9F\x98\x80";
  struct TCase {
    const char* name;
    std::function<void(TProgressClass&)> run;
    std::vector<std::pair<int, std::string>> panels;  // panel, text; others stay "junk"
  };
  const std::vector<TCase> cases = {
      {"this percent", [](auto& p) { p.ThisPercent(37); }, {{0, "37%"}}},
      {"overall percent", [](auto& p) { p.OverallPercent(100); }, {{1, "100%"}}},
      {"short message", [&](auto& p) { p.ProgressShortMessage(wide); }, {{3, wide}}},
      {"long message cut",
       [](auto& p) { p.ProgressLongMessage(Repeat("m", 300)); },
       {{8, Repeat("m", 200)}}},
      {"out of", [](auto& p) { p.ProgressShortMessageOutOf("t", 1, 2); }, {{3, "t"}, {0, "50%"}}},
      {"clear bars",
       [](auto& p) {
         p.ThisPercent(4);
         p.OverallPercent(6);
         p.ReportProgress(pt_clear_bars);
       },
       {{0, "0%"}, {1, "0%"}}},
      {"show, running words and memory draw nothing",
       [](auto& p) {
         p.Show(sot_status_bar);
         p.RunningWords(5);
         p.Memory();
       },
       {}},
  };
  for (const auto& c : cases) {
    TRig rig;
    TFakeStatusBar bar;
    rig.progress.SetProgressStatusBar(&bar);
    rig.progress.Show(sot_status_bar);
    c.run(rig.progress);
    std::vector<std::string> expected(status_panel::kCount, "junk");
    for (const auto& [panel, text] : c.panels) expected[static_cast<size_t>(panel)] = text;
    EXPECT_EQ(bar.panels, expected) << c.name;
    EXPECT_TRUE(rig.link.codes.empty()) << c.name;
  }
}

TEST(ProgressStatusBar, WithoutAUsableBarReportsGoToTheController) {
  for (int panels : {-1, 0}) {  // -1: no bar at all
    TRig rig;
    TFakeStatusBar bar(panels < 0 ? 0 : panels);
    if (panels >= 0) rig.progress.SetProgressStatusBar(&bar);
    rig.progress.Show(sot_status_bar);
    rig.progress.ThisPercent(5);
    EXPECT_EQ(rig.link.codes, (std::vector<int>{req::kShow, req::kThisPercent})) << panels;
  }
}

TEST(ProgressStatusBar, ABarWithFewerPanelsGetsOnlyThoseItHas) {
  TRig rig;
  TFakeStatusBar bar(2);
  rig.progress.SetProgressStatusBar(&bar);
  rig.progress.ClearAllAndShow({0, 0}, sot_status_bar);
  rig.progress.ProgressShortMessage("s");
  rig.progress.ProgressLongMessage("l");
  rig.progress.Hide();
  EXPECT_EQ(bar.panels, (std::vector<std::string>{"0%", "0%"}));
}

TEST(ProgressStatusBar, HideEmptiesTheStatusPanelAndPostsInEitherMode) {
  for (TShellOrTool mode : {sot_controller, sot_status_bar}) {
    TRig rig;
    TFakeStatusBar bar;
    int fronts = 0;
    rig.progress.SetProgressStatusBar(&bar);
    rig.progress.SetBringToFrontRoutine([&] { ++fronts; });
    rig.progress.Show(mode);
    rig.link.codes.clear();
    bar.panels[2] = "Filtering";
    rig.progress.Hide();
    EXPECT_EQ(bar.panels[2], "") << int{mode};
    EXPECT_EQ(rig.link.codes, std::vector<int>{req::kHide}) << int{mode};
    EXPECT_EQ(fronts, 1);
  }
}

// ---------------------------------------------------------------------------
// Error boxes

TEST(ProgressErrors, BoxesShowTheLongMessageInEitherMode) {
  for (TShellOrTool mode : {sot_controller, sot_status_bar}) {
    TRig rig;
    TFakeStatusBar bar;
    rig.progress.SetProgressStatusBar(&bar);
    rig.progress.Show(mode);
    rig.link.codes.clear();

    rig.progress.ShowError(Repeat("e", 300));
    rig.progress.FatalError("disk full");

    ASSERT_EQ(rig.boxes.size(), 2u);
    EXPECT_EQ(rig.boxes[0], std::make_pair(Repeat("e", 200), Msg("MVError")));
    EXPECT_EQ(rig.boxes[1], std::make_pair(std::string("disk full"), Msg("MVHalting")));
    EXPECT_EQ(rig.events, (std::vector<std::string>{"box", "box", "terminate"}));
    EXPECT_TRUE(rig.link.codes.empty());
    EXPECT_EQ(bar.panels[8], "junk");
  }
}

TEST(ProgressErrorsDeathTest, FatalErrorEndsTheProgramByDefault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TProgressClass progress;
        progress.FatalError("disk full");
      },
      ::testing::ExitedWithCode(1), Msg("MVHalting") + ": disk full");
}

TEST(ProgressGlobal, OneObjectReportingToTheController) {
  EXPECT_EQ(&Progress(), &Progress());
  EXPECT_EQ(Progress().AtShellOrTool(), sot_controller);
}

// ---------------------------------------------------------------------------
// The terminal line

std::string ReadAll(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

size_t CountDraws(const std::string& out) {
  size_t n = 0;
  for (size_t at = out.find("\r["); at != std::string::npos; at = out.find("\r[", at + 1)) ++n;
  return n;
}

TEST(TerminalProgressLine, FormatsFiguresAndCutsToWidth) {
  struct TCase {
    int32_t overall, this_percent;
    std::string message;
    int width;
    std::string expected;
  };
  const std::vector<TCase> cases = {
      {40, 75, "Reading tokens", 80, "[########------------]  40%  this  75%  Reading tokens"},
      {0, 0, "", 80, "[--------------------]   0%  this   0%"},
      {150, -5, "x", 80, "[####################] 100%  this   0%  x"},
      {100, 100, "a\tb\nc", 80, "[####################] 100%  this 100%  a b c"},
      {50, 50, "Reading tokens", 30, "[##########----------]  50%"},
      {100, 1, "W\xC3\xB6rter", 44, "[####################] 100%  this   1%  W\xC3\xB6r"},
      {10, 10, "m", 0, ""},
  };
  for (const auto& c : cases) {
    std::string line = TTerminalProgress::FormatLine(c.overall, c.this_percent, c.message, c.width);
    EXPECT_EQ(line, c.expected) << c.message << " width " << c.width;
  }
  EXPECT_EQ(TTerminalProgress::FormatLine(40, 75, "m", 80, 12.4, 3725),
            "[########------------]  40%  this  75%  0:12 elapsed  ~1:02:05 left  m");
  EXPECT_EQ(TTerminalProgress::FormatLine(40, 75, "m", 80, 59.6, -1),
            "[########------------]  40%  this  75%  1:00 elapsed  m");
}

// The time left is the time of the pass so far scaled to what is left of
// it; a new pass (the figure falls) starts its own time; while the overall
// figure is 0 the estimate follows this percentage.
TEST(TerminalProgressLine, EstimatesTheTimeLeftOfThePass) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  TTerminalProgress term(f, /*interactive=*/true, 200);
  term.SetRedrawInterval(std::chrono::milliseconds(0));
  double now = 100;
  term.SetClock([&] {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(now)));
  });
  TProgressClass progress;
  progress.SetControllerLink(&term);
  progress.ClearAllAndShow({0, 0}, sot_controller);
  auto last_line = [&] {
    const std::string out = ReadAll(f);
    return out.substr(out.rfind('\r'));
  };
  struct TStep {
    double at;
    int32_t overall, this_percent;
    std::string times;
  };
  const std::vector<TStep> steps = {
      {100.2, 0, 10, "0:00 elapsed  Step"},            // too early for an estimate
      {102, 0, 20, "0:02 elapsed  ~0:08 left  Step"},  // this percentage: 2 s for 20%
      {104, 25, 20, "0:04 elapsed  Step"},             // the overall figure: a new pass
      {112, 50, 90, "0:12 elapsed  ~0:08 left  Step"},
      {120, 10, 0, "0:20 elapsed  Step"},  // fell: a new pass
      {130, 20, 0, "0:30 elapsed  ~0:40 left  Step"},
  };
  progress.ProgressShortMessage("Step");
  for (const TStep& s : steps) {
    now = s.at;
    progress.ThisPercent(s.this_percent);
    progress.OverallPercent(s.overall);
    SCOPED_TRACE(s.times);
    EXPECT_NE(last_line().find("  " + s.times), std::string::npos) << last_line();
  }
  progress.Hide();
  std::fclose(f);
}

TEST(TerminalProgressLine, SilentWhenNotATerminal) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  {
    TTerminalProgress term(f, /*interactive=*/false, 80);
    term.SetRedrawInterval(std::chrono::milliseconds(0));
    TRig rig;
    rig.progress.SetControllerLink(&term);
    rig.progress.ClearAllAndShow({0, 0}, sot_controller);
    rig.progress.ProgressShortMessageOutOf("s", 1, 2);
    rig.progress.Hide();
    EXPECT_FALSE(term.PostRequest(req::kShow));
  }
  EXPECT_EQ(ReadAll(f), "");
  std::fclose(f);
}

TEST(TerminalProgressLine, DrawsTheProgressOfAnOperationAndClearsOnHide) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  TTerminalProgress term(f, /*interactive=*/true, 80);
  term.SetRedrawInterval(std::chrono::milliseconds(0));
  term.SetClock([] { return std::chrono::steady_clock::time_point(std::chrono::seconds(5)); });
  TProgressClass progress;
  progress.SetControllerLink(&term);
  progress.ClearAllAndShow({0, 0}, sot_controller);
  progress.ProgressShortMessage("Reading");
  progress.ThisPercent(50);
  progress.OverallPercent(25);
  progress.Hide();
  std::string out = ReadAll(f);
  EXPECT_NE(out.find("\r[#####---------------]  25%  this  50%  0:00 elapsed  Reading\x1b[K"),
            std::string::npos)
      << out;
  EXPECT_TRUE(out.ends_with("\r\x1b[K")) << out;
  // Hide cleared the line: nothing more is written on the way out.
  size_t before = out.size();
  term.Finish();
  EXPECT_EQ(ReadAll(f).size(), before);
  std::fclose(f);
}

TEST(TerminalProgressLine, RedrawsAtMostOncePerInterval) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  {
    TTerminalProgress term(f, /*interactive=*/true, 80);
    term.SetRedrawInterval(std::chrono::hours(1));
    TProgressClass progress;
    progress.SetControllerLink(&term);
    for (int i = 1; i <= 100; ++i) progress.ThisPercent(i);
    EXPECT_EQ(CountDraws(ReadAll(f)), 1u);
    term.Finish();  // the next operation draws at once
    progress.ThisPercent(0);
    EXPECT_EQ(CountDraws(ReadAll(f)), 2u);
  }  // the destructor clears the line it left
  EXPECT_TRUE(ReadAll(f).ends_with("\r\x1b[K"));
  std::fclose(f);
}

}  // namespace
