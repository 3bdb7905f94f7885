#include "output/export_tree.h"

#include "runtime/errors.h"
#include "runtime/text.h"
#include "skein/details_tree.h"
#include "skein/main_words.h"

namespace skein {

const std::string& TExportRow::Cell(size_t column) const {
  static const std::string empty;
  return column < cells.size() ? cells[column] : empty;
}

TExportTree DetailsExportTree(const TDetailsTree& details, int outline_level) {
  TExportTree tree;
  tree.headings = {"Skein", "Freq.", "Details"};
  tree.as_tree = details.AsTree();
  tree.rows.reserve(static_cast<size_t>(details.Count()));
  details.ForEachInTreeOrder(TDetailsTree::kRoot, [&](int32_t r) {
    TExportRow row;
    row.level = details.Depth(r);
    row.expanded = r == TDetailsTree::kRoot || !tree.as_tree || row.level < outline_level;
    row.hidden = details.Hidden(r);
    row.cells = {details.SkeinText(r), details.FreqText(r), details.DetailsText(r)};
    tree.rows.push_back(std::move(row));
  });
  return tree;
}

TExportTree MainWordsExportTree(const TSkeinBaseWordRecList& words) {
  TExportTree tree;
  tree.headings = {"Word", "Freq"};
  tree.rows.reserve(static_cast<size_t>(words.Count()));
  for (int32_t i = 0; i < words.Count(); ++i) {
    TExtraSkeinBaseWordRec e;
    words.GetOne(i, e);
    TExportRow row;
    row.cells = {e.SkeinBaseWordRec.str,
                 IntToDecStr(static_cast<int64_t>(e.SkeinBaseWordRec.WordnumAndFreq.freq) - 1)};
    tree.rows.push_back(std::move(row));
  }
  return tree;
}

int32_t SelectDetailsRows(TExportTree& tree, const TDetailsTree& details,
                          const std::vector<int32_t>& selected) {
  // Export rows are the tree's rows in tree order: a row's number there.
  std::vector<int32_t> place(static_cast<size_t>(details.Count()), -1);
  int32_t n = 0;
  details.ForEachInTreeOrder(TDetailsTree::kRoot,
                             [&](int32_t r) { place[static_cast<size_t>(r)] = n++; });
  for (int32_t r : selected)
    if (r >= 0 && r < details.Count() && place[static_cast<size_t>(r)] >= 0)
      tree.rows[static_cast<size_t>(place[static_cast<size_t>(r)])].selected = true;
  if (!selected.empty() && selected.front() >= 0 && selected.front() < details.Count())
    return place[static_cast<size_t>(selected.front())];
  return -1;
}

void SelectRows(TExportTree& tree, const std::vector<int32_t>& selected) {
  for (int32_t r : selected)
    if (r >= 0 && static_cast<size_t>(r) < tree.rows.size())
      tree.rows[static_cast<size_t>(r)].selected = true;
}

}  // namespace skein
