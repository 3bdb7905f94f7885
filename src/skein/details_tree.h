// TDetailsTree: the rows of the details tree over a detailed cluster list,
// as the window shows them and the command prints them.
//
// Row 0 is the root: it stands for the whole list, its text is the main
// word, its count the grand total of the rows below it. Every other row
// stands for one variant (an entry of the list); in the tree view an entry
// with several parents has a row under each.
//
// Rows:
// - flat view: one row under the root per entry with occurrences, in list
//   order;
// - tree view: one row under the root per entry not kept from the root
//   that has occurrences or extensions, each followed by its extensions
//   (`filhos`) and theirs, depth first, whatever their counts.
//
// Cells, computed when asked from the list (so column 2 shows the summary
// the last filter wrote):
// - column 0 ("Skein"): the variant's words with every blank made "-"; the
//   root's is the text it was made with;
// - column 1 ("Freq."): in the tree view "(+R)" when the direct extensions
//   have R > 0 occurrences together, then " " and the row's own count when
//   that is above 0 ("(+7) 5", "(+7)", " 5"); the root's is " " and the
//   grand total;
// - column 2 ("Details"): the variant's relation summary with every blank
//   made "-"; the root's is empty.
//
// Each row keeps its parent, its children in their current order, its
// place among its parent's children, a sort key and a hidden flag: 32
// bytes. The sort key is the row's own count plus, in the tree view, the
// count of its direct extensions ((+7) 5 sorts as 12).
//
// Tree order is depth first, a row before its children, children in their
// current order. Rows are numbered in the tree order of the fill, so a
// row's parent always has a smaller number than the row, whatever sorting
// did since.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "skein/cluster_details.h"
#include "skein/skein_base_word.h"

namespace skein {

class T_WholeSkeinHolder;

class TDetailsTree {
 public:
  static constexpr int32_t kRoot = 0;

  // An empty tree (no rows, not even a root).
  TDetailsTree() = default;
  TDetailsTree(const TStrAndClusterDetailsList& list, bool as_tree, std::string root_text);

  bool AsTree() const { return as_tree_; }
  int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
  int32_t Parent(int32_t row) const { return rows_[At(row)].parent; }
  int32_t ChildCount(int32_t row) const { return rows_[At(row)].child_count; }
  // The i-th child in the current order.
  int32_t Child(int32_t row, int32_t i) const {
    return children_[static_cast<size_t>(rows_[At(row)].children_at + i)];
  }
  int32_t IndexInParent(int32_t row) const { return rows_[At(row)].index_in_parent; }
  int Depth(int32_t row) const { return rows_[At(row)].depth; }
  // The row's entry in the list; -1 for the root.
  int32_t Entry(int32_t row) const { return rows_[At(row)].entry; }
  // The row's own occurrences; the root's is the grand total.
  int32_t Occurrences(int32_t row) const;
  int64_t GrandTotal() const { return grand_total_; }
  int32_t SortKey(int32_t row) const { return rows_[At(row)].sort_key; }
  bool Hidden(int32_t row) const { return rows_[At(row)].hidden != 0; }

  // The cells, appended to `out` or as strings.
  void AppendSkein(int32_t row, std::string& out) const;
  void AppendFreq(int32_t row, std::string& out) const;
  void AppendDetails(int32_t row, std::string& out) const;
  std::string SkeinText(int32_t row) const;
  std::string FreqText(int32_t row) const;
  std::string DetailsText(int32_t row) const;
  // The variant's words as the list holds them (blanks, not dashes).
  const std::string& Cluster(int32_t row) const;

  // Sorts the children of every row: alphabetically by the texts of
  // column 0 (plain byte order, ascending), or by frequency (sort key,
  // larger first). Rows that compare equal keep their order.
  void Sort(TMVSkeinSort how);
  // The children of every row in the opposite order (a sort read from the
  // other end).
  void Reverse();

  // The relation check of every row after the root, in tree order, then
  // the hidden flags: a row is hidden when its check hides it, unless a row
  // below it stays; when no row stays nothing is hidden. Each check writes
  // the variant's summary (column 2). Checks read the holder's `checks`,
  // which the caller fills. Serves the yield routine once per row and ends
  // a loop early when the stop level rises (rows not reached keep their
  // flags and are not counted).
  struct TFilterCounts {
    int32_t remaining = 0;  // rows checked and not hidden by their check
    int32_t total = 0;      // rows, the root included
  };
  TFilterCounts Filter(T_WholeSkeinHolder& holder);
  // Shows every row again (column 2 keeps the filter's texts).
  void Unhide();

  // Visits the rows in tree order, from `row` and its descendants.
  void ForEachInTreeOrder(int32_t row, const std::function<void(int32_t)>& visit) const;
  // The same for the root's children from, up to to (in the current order)
  // with their descendants; only reads the tree, so that threads may visit
  // parts of one tree.
  void ForEachUnderRoot(int32_t from, int32_t to, const std::function<void(int32_t)>& visit) const;
  // A number of the root's children that cuts the rows below the root in
  // about equal halves.
  int32_t MiddleOfRoot() const;

  // The selection set: each selected row followed by its descendants that
  // are not hidden, depth first; a hidden selected row adds nothing; a row
  // selected with one of its ancestors comes twice.
  std::vector<int32_t> SelectionSet(const std::vector<int32_t>& selected) const;

 private:
  struct TRow {
    int32_t entry;
    int32_t parent;
    int32_t children_at;  // the first of its children in children_
    int32_t child_count;
    int32_t index_in_parent;
    int32_t sort_key;
    uint8_t depth;
    uint8_t hidden;
  };

  size_t At(int32_t row) const { return static_cast<size_t>(row); }
  const TStrAndClusterDetailsRec& Rec(int32_t row) const;
  int32_t AddRow(int32_t entry, int32_t parent, int depth, int32_t child_count);
  void AddWithExtensions(int32_t entry, int32_t parent, int depth, int32_t slot);

  const TStrAndClusterDetailsList* list_ = nullptr;
  bool as_tree_ = false;
  bool fill_order_ = true;  // no sort has changed the order of the fill
  std::string root_text_;
  int64_t grand_total_ = 0;
  std::vector<TRow> rows_;
  std::vector<int32_t> children_;
};

}  // namespace skein
