// The Copy command's text.
#include <gtest/gtest.h>

#include "export_fixture.h"
#include "output/copy_text.h"
#include "runtime/yield.h"

namespace skein {
namespace {

using test::MakeTree;
using test::RowSpec;

// One selection on the shared tree: the numbers in both lists are indexes into `base`, which are
// also the row numbers in the drawing of the tree.
struct Case {
  const char* name;
  std::vector<int> selected;  // rows selected
  std::vector<int> collapsed;
  const char* want;
};

TEST(CopyText, SelectedRowsInViewWithTheirDescendants) {
  // 0 root
  //   1 a          (children 2, 3 (hidden, with child 4), 5)
  //     2 a-b
  //     3 a-c      hidden
  //       4 a-c-d
  //     5 a-e
  //   6 x          (child 7)
  //     7 x-y
  const std::vector<RowSpec> base = {
      {0, {"root", "", ""}},        {1, {"a", " 5", "d1"}},   {2, {"a-b", " 1", ""}},
      {2, {"a-c", " 2", ""}, true}, {3, {"a-c-d", " 1", ""}}, {2, {"a-e", "(+1) 3", "z"}},
      {1, {"x", " 1", ""}},         {2, {"x-y", " 1", ""}},
  };
  // Levels 0 and 1 both start at the margin and each deeper level adds one separator, so a-b at
  // level 2 gives ";a-b; 1;": one for its depth, one between cells, and a last one before its
  // empty Details cell. Line breaks stand between rows, with none after the last.
  const Case cases[] = {
      {"nothing selected", {}, {}, ""},
      {"a leaf two levels deep starts with one separator", {2}, {}, ";a-b; 1;"},
      {"a row with its visible descendants", {1}, {}, "a; 5;d1\r\n;a-b; 1;\r\n;a-e;(+1) 3;z"},
      {"the root copies every row in view",
       {0},
       {6},
       "root;;\r\na; 5;d1\r\n;a-b; 1;\r\n;a-e;(+1) 3;z\r\nx; 1;"},
      {"a collapsed row without its children", {6}, {6}, "x; 1;"},
      {"a hidden row gives nothing, not even its children", {3, 4}, {}, ""},
      {"a row and its parent both selected: once",
       {1, 2},
       {},
       "a; 5;d1\r\n;a-b; 1;\r\n;a-e;(+1) 3;z"},
      {"rows in tree order, whatever the selection order", {7, 2}, {}, ";a-b; 1;\r\n;x-y; 1;"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that selected and collapsed flags do not carry over into the
    // next.
    std::vector<RowSpec> rows = base;
    for (int i : c.selected) rows[static_cast<size_t>(i)].selected = true;
    for (int i : c.collapsed) rows[static_cast<size_t>(i)].expanded = false;
    TCopyText t = CopyRowsText(MakeTree({"Skein", "Freq.", "Details"}, rows), u';');
    EXPECT_EQ(t.text, c.want) << c.name;
    EXPECT_FALSE(t.stopped);
  }
}

TEST(CopyText, SeparatorFromTheSettingsAndATabForNone) {
  std::vector<RowSpec> rows = {{0, {"r"}}, {1, {"a", "1"}}, {2, {"b", "2"}}, {3, {"c", "3"}}};
  rows[1].selected = true;
  const TExportTree tree = MakeTree({"Skein", "Freq."}, rows);
  EXPECT_EQ(CopyRowsText(tree, 0).text, "a\t1\r\n\tb\t2\r\n\t\tc\t3");
  // This separator is one char16_t but two bytes in the UTF-8 text expected.
  EXPECT_EQ(CopyRowsText(tree, u'·').text, "a·1\r\n·b·2\r\n··c·3");
}

TEST(CopyText, StopEndsTheText) {
  std::vector<RowSpec> rows = {{0, {"a"}, false, true}, {0, {"b"}, false, true}};
  // The stop level is set before the call, so not even the first selected row is copied.
  CurrentStop().Set(1);
  TCopyText t = CopyRowsText(MakeTree({"Word"}, rows), u'\t');
  // Reset before the checks, because the level outlives this test and would stop later ones.
  CurrentStop().Set(0);
  EXPECT_TRUE(t.stopped);
  EXPECT_EQ(t.text, "");
}

}  // namespace
}  // namespace skein
