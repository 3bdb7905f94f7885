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

}  // namespace skein
