#include "output/export_tree.h"

#include "runtime/errors.h"
#include "runtime/text.h"
#include "skein/details_rows.h"
#include "skein/main_words.h"

namespace skein {

const std::string& TExportRow::Cell(size_t column) const {
  static const std::string empty;
  return column < cells.size() ? cells[column] : empty;
}

TExportTree DetailsExportTree(const TStrAndClusterDetailsList& list, bool as_tree,
                              int outline_level, const std::string& root_text,
                              const std::vector<bool>* hidden) {
  TExportTree tree;
  tree.headings = {"Skein", "Freq.", "Details"};
  tree.as_tree = as_tree;
  TExportRow root;
  root.cells = {root_text, "", ""};
  tree.rows.push_back(std::move(root));
  size_t i = 0;
  ForEachDetailsRow(list, as_tree, 0, [&](const TDetailsRow& r) {
    TExportRow row;
    row.level = r.level + 1;
    row.expanded = !as_tree || row.level < outline_level;
    if (hidden) {
      if (i >= hidden->size()) throw EMorvane("DetailsExportTree: fewer hidden flags than rows");
      row.hidden = (*hidden)[i];
    }
    ++i;
    row.cells = {r.skein, r.freq, r.details};
    tree.rows.push_back(std::move(row));
  });
  if (hidden && i != hidden->size())
    throw EMorvane("DetailsExportTree: more hidden flags than rows");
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
