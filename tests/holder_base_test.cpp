// The result-holder base: standard notes, later notes and timing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/messages.h"
#include "runtime/morvane_holder.h"
#include "test_util.h"

using namespace skein;

namespace {
class TSettingsLinesHolder : public TMorvaneholder {
 public:
  using TMorvaneholder::TMorvaneholder;
  void AddSettingsNotes(TMorvaneStringlist& notes) override { notes.Add("settings line"); }
};
}  // namespace

TEST(HolderBase, StandardNotesWithNothingSet) {
  test::IsolatedSettings iso;
  textsett_rec32 ts;
  GetTextSettings(ts);
  TSettingsLinesHolder h(nullptr, nullptr, nullptr, ts, false, false, nullptr, nullptr);
  h.SetThisList(lt_skeins);
  h.Notes().Add("old");
  h.AddNotes(0, "", "the message");
  const auto& l = h.Notes().lines;
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "Skeins");
  EXPECT_EQ(l[1], "the message");
  EXPECT_NE(l[2].find(UserName()), std::string::npos);
  EXPECT_EQ(l[3], "settings line");
  h.AddOneDuringMainComputationNote("");
  h.AddOneLaterNote("later");
  EXPECT_EQ(h.Notes().lines.size(), 6u);
  EXPECT_EQ(h.Notes().lines.back(), "\tlater");
  // A file name goes between the first line and the message.
  h.AddNotes(0, "/corpus/c.tokens", "m");
  EXPECT_EQ(h.Notes().lines[1], "/corpus/c.tokens");
}

// Only lower bounds of sleeps and brackets of clock readings are compared, so
// a slow machine cannot fail it.
TEST(HolderBase, ElapsedTimeCountsFromTheLastStart) {
  test::IsolatedSettings iso;
  textsett_rec32 ts;
  GetTextSettings(ts);
  TSettingsLinesHolder h(nullptr, nullptr, nullptr, ts, false, false, nullptr, nullptr);
  using clock = std::chrono::steady_clock;
  auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
  const auto pause = std::chrono::milliseconds(20);
  const double p = seconds(pause);

  // Timing starts with the holder.
  std::this_thread::sleep_for(pause);
  const double first = h.ElapsedTime();
  EXPECT_GE(first, p);
  EXPECT_GE(h.ElapsedTime(), first);  // reading does not restart it

  // StartTiming restarts it.
  auto before = clock::now();
  h.StartTiming();
  double since = h.ElapsedTime();
  EXPECT_LE(since, seconds(clock::now() - before));

  // So does ElapsedTime(true), after giving the time until then.
  std::this_thread::sleep_for(pause);
  before = clock::now();
  EXPECT_GE(h.ElapsedTime(true), p);
  since = h.ElapsedTime();
  EXPECT_LE(since, seconds(clock::now() - before));
}
