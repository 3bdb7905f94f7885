// What a tree of the main window shows, for the writers that export it and
// for Copy: the column headings and every row in tree order (depth first: a
// row, then its first child and that child's descendants, then the next
// child), hidden and collapsed rows included. The desktop program fills it
// from its tree models, the command from the holder's lists; the writers see
// nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skein {

class TDetailsTree;
class TSkeinBaseWordRecList;

struct TExportRow {
  int level = 0;                   // the tree's outline depth: the root 0, its children 1, ...
  bool hidden = false;             // hidden by filtering; the row keeps its place and number
  bool selected = false;           // selected by the user (Copy)
  bool expanded = true;            // false: the row's descendants are collapsed out of view
  std::vector<std::string> cells;  // UTF-8 text of column 0, 1, ...; missing ones are empty

  const std::string& Cell(size_t column) const;
};

struct TExportTree {
  std::vector<std::string> headings;  // the column headings, in order
  std::vector<TExportRow> rows;       // in tree order; a row's number is its index
  // The details tree in its "as Tree" view: workbook columns follow the
  // row's level.
  bool as_tree = false;
  // What the rows were made from, as label and text ("corpus", "words",
  // "settings"); the web page's caption shows them. Empty: no caption.
  std::vector<std::pair<std::string, std::string>> about;
};

// The details tree as it stands: "Skein", "Freq." and "Details"; its rows
// in tree order with their cells, depth and hidden flags. A tree-view row is
// expanded when its depth is below outline_level (the root always is).
TExportTree DetailsExportTree(const TDetailsTree& tree, int outline_level);

// The main words tree: "Word" and "Freq"; one row per main word in the
// list's order, its count less one with digit grouping.
TExportTree MainWordsExportTree(const TSkeinBaseWordRecList& words);

// Marks the selected rows of `details` (its row numbers) in `tree`, which
// DetailsExportTree made from it. Answers the export row of the first of
// them (the current row), -1 when there is none.
int32_t SelectDetailsRows(TExportTree& tree, const TDetailsTree& details,
                          const std::vector<int32_t>& selected);

// Marks the selected rows of a tree whose export rows are its own rows (the
// main words); numbers outside the tree are left out.
void SelectRows(TExportTree& tree, const std::vector<int32_t>& selected);

}  // namespace skein
