// For the tests: the rows of the details tree below its root as plain
// records, in tree order. The rows are those of TDetailsTree
// (skein/details_tree.h), which says what each cell holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "skein/cluster_details.h"
#include "skein/details_tree.h"

namespace skein {

struct TDetailsRow {
  int level = 0;            // 0 for a row below the root; its children 1, ...
  std::string skein;        // "Skein" column text
  std::string freq;         // "Freq." column text
  std::string details;      // "Details" column text
  int32_t index = 0;        // the entry's index in the list
  int32_t occurrences = 0;  // the entry's own number of occurrences
};

// The row of the tree's row `row` (not the root).
inline void FillDetailsRow(const TDetailsTree& tree, int32_t row, TDetailsRow& out) {
  out.level = tree.Depth(row) - 1;
  out.skein.clear();
  tree.AppendSkein(row, out.skein);
  out.freq.clear();
  tree.AppendFreq(row, out.freq);
  out.details.clear();
  tree.AppendDetails(row, out.details);
  out.index = tree.Entry(row);
  out.occurrences = tree.Occurrences(row);
}

// The rows below the root in tree order. `level` is the tree's outline
// level: only rows with a level below it are given (the rest are collapsed
// in the tree); 0 or less gives every row. The flat view ignores it.
inline std::vector<TDetailsRow> DetailsRows(const TStrAndClusterDetailsList& list, bool as_tree,
                                            int level) {
  const TDetailsTree tree(list, as_tree, "");
  std::vector<TDetailsRow> rows;
  TDetailsRow row;
  tree.ForEachUnderRoot(0, tree.ChildCount(TDetailsTree::kRoot), [&](int32_t r) {
    if (as_tree && level > 0 && tree.Depth(r) > level) return;
    FillDetailsRow(tree, r, row);
    rows.push_back(row);
  });
  return rows;
}

}  // namespace skein
