// The result-holder base: standard notes, later notes and timing.
#include <gtest/gtest.h>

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
  EXPECT_GE(h.ElapsedTime(), 0.0);
  // A file name goes between the first line and the message.
  h.AddNotes(0, "/corpus/c.tokens", "m");
  EXPECT_EQ(h.Notes().lines[1], "/corpus/c.tokens");
}
