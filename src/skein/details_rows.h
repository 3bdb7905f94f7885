// The rows of the details tree below its root as plain records, in tree
// order: what `skein show` prints and what the tests compare. The rows are
// those of TDetailsTree (skein/details_tree.h), which says what each cell
// holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "skein/cluster_details.h"

namespace skein {

class TDetailsTree;

struct TDetailsRow {
  int level = 0;            // 0 for a row below the root; its children 1, ...
  std::string skein;        // "Skein" column text
  std::string freq;         // "Freq." column text
  std::string details;      // "Details" column text
  int32_t index = 0;        // the entry's index in the list
  int32_t occurrences = 0;  // the entry's own number of occurrences
};

// The row of the tree's row `row` (not the root).
void FillDetailsRow(const TDetailsTree& tree, int32_t row, TDetailsRow& out);

// The rows below the root in tree order. `level` is the tree's outline
// level: only rows with a level below it are given (the rest are collapsed
// in the tree); 0 or less gives every row. The flat view ignores it.
std::vector<TDetailsRow> DetailsRows(const TStrAndClusterDetailsList& list, bool as_tree,
                                     int level);

}  // namespace skein
