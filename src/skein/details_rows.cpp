#include "skein/details_rows.h"

#include "skein/details_tree.h"

namespace skein {

void FillDetailsRow(const TDetailsTree& tree, int32_t row, TDetailsRow& out) {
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

std::vector<TDetailsRow> DetailsRows(const TStrAndClusterDetailsList& list, bool as_tree,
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
