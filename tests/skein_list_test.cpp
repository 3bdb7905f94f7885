// The frequency list of all skeins.
#include <gtest/gtest.h>

#include "output/skein_list_export.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein_records_fixture.h"

using namespace skein;
using namespace skein::test;

namespace {

std::string ReadUtf16File(const std::string& name) {
  std::string bytes = ReadFile(name);
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  std::u16string u((bytes.size() - 2) / 2, u'\0');
  std::memcpy(u.data(), bytes.data() + 2, u.size() * 2);
  return Utf16ToUtf8(u);
}

void NoChecks() {
  TSkeinMutualChecks c;
  SetSkeinMutualChecks(c);  // nothing enabled, no look-up word: every variant passes
}

}  // namespace

TEST(SkeinList, EachTextOnceWithItsHighestFrequency) {
  // "aa bb cc" twice through aa; "bb aa cc" once through bb and cc.
  SkeinFiles f("aa bb cc dd aa bb cc dd bb aa cc",
               {{"aa", 0, {"bb", "cc"}}, {"aa", 4, {"bb", "cc"}}, {"bb", 8, {"aa", "cc"}}});
  NoChecks();
  std::string out = f.dir() / "list.txt";
  WriteFile(out, "an older list");
  TSkeinListResult r = ExportSkeinList(f.holder(), out, 1);
  EXPECT_EQ(r.lines, 2);
  EXPECT_EQ(ReadUtf16File(out), "\\TOTAL\\\t11\r\naa bb cc\t2\r\nbb aa cc\t1\r\n");
  // A minimum of 2 keeps only the twice-met variant.
  ExportSkeinList(f.holder(), out, 2);
  EXPECT_EQ(ReadUtf16File(out), "\\TOTAL\\\t11\r\naa bb cc\t2\r\n");
}

TEST(SkeinList, NoVariantLeavesTheTotalLineAlone) {
  SkeinFiles f("aa bb cc", {{"aa", 0, {"bb"}}});
  NoChecks();
  std::string out = f.dir() / "list.txt";
  ExportSkeinList(f.holder(), out, 5);
  EXPECT_EQ(ReadUtf16File(out), "\\TOTAL\\\t3\r\n");
}

TEST(SkeinList, AStopWritesNothingAndLeavesTheOldFile) {
  SkeinFiles f("aa bb cc dd aa bb cc dd", {{"aa", 0, {"bb", "cc"}}, {"aa", 4, {"bb", "cc"}}});
  NoChecks();
  std::string out = f.dir() / "list.txt";
  WriteFile(out, "an older list");
  TStopLevel stop;
  stop.Set(2);
  TStopScope scope(stop);
  TSkeinListResult r = ExportSkeinList(f.holder(), out, 1);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(ReadFile(out), "an older list");
}
