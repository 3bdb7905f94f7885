// Small trees for the export tests, written out row by row.
#pragma once

#include <string>
#include <vector>

#include "output/export_tree.h"

namespace skein::test {

struct RowSpec {
  int level;
  std::vector<std::string> cells;
  bool hidden = false;
  bool selected = false;
  bool expanded = true;
};

inline TExportTree MakeTree(std::vector<std::string> headings, const std::vector<RowSpec>& rows,
                            bool as_tree = false) {
  TExportTree t;
  t.headings = std::move(headings);
  t.as_tree = as_tree;
  for (const RowSpec& r : rows) {
    TExportRow row;
    row.level = r.level;
    row.cells = r.cells;
    row.hidden = r.hidden;
    row.selected = r.selected;
    row.expanded = r.expanded;
    t.rows.push_back(row);
  }
  return t;
}

// A details tree in the "as Tree" view: the root, variants with their
// extensions, a hidden one, and frequency texts of every kind.
inline TExportTree DetailsFixture() {
  return MakeTree({"Skein", "Freq.", "Details"},
                  {
                      {0, {"time", "", ""}},                         // 0 root
                      {1, {"a-b", "(+7) 5", "(a:-b-c)"}},            // 1
                      {2, {"a-b-c", " 3", ""}},                      // 2
                      {3, {"a-b-c-e", " 1", "x"}, /*hidden=*/true},  // 3
                      {2, {"a-b-d", " 1,234", "ñandú"}},             // 4
                      {1, {"x-y", "(+1)", ""}},                      // 5
                  },
                  true);
}

}  // namespace skein::test
