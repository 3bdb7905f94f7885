// The rows of the details tree for a detailed cluster list, as the tree
// shows them: the texts of its "Skein", "Freq." and "Details" columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "skein/cluster_details.h"

namespace skein {

struct TDetailsRow {
  int level = 0;            // 0 for a row at the top; its children 1, ...
  std::string skein;        // the variant's words joined by "-"
  std::string freq;         // "Freq." column text
  std::string details;      // the relation summary with blanks as "-"
  int32_t index = 0;        // the entry's index in the list
  int32_t occurrences = 0;  // the entry's own number of occurrences
};

// The rows in tree order.
//
// Flat (as_tree false): one row per entry with occurrences, in list order,
// all at level 0; "Freq." is " " + the occurrence count.
//
// Tree: each entry not kept from the top level that has occurrences or
// children, followed by its children (`filhos`) and theirs, depth first; an
// entry with several parents appears under each. "Freq." is "(+R)" when the
// direct children have R > 0 occurrences together, then " " + the entry's
// own count when that is above 0 ("(+7) 5", "(+7)", " 5").
//
// level is the tree's outline level: only rows with a level below it are
// given (the rest are collapsed in the tree); 0 or less gives every row.
// The flat view ignores it.
std::vector<TDetailsRow> DetailsRows(const TStrAndClusterDetailsList& list, bool as_tree,
                                     int level);

// The same rows handed one by one to `sink`, in the same order, without
// keeping them (the row is reused for the next call).
void ForEachDetailsRow(const TStrAndClusterDetailsList& list, bool as_tree, int level,
                       const std::function<void(const TDetailsRow&)>& sink);

// The same rows in parts: those of the top-level entries in [from, to)
// (with their children), so that threads may make the parts of one list
// (ForEach only reads the list).
class TDetailsRows {
 public:
  TDetailsRows(const TStrAndClusterDetailsList& list, bool as_tree, int level);
  void ForEach(int32_t from, int32_t to, const std::function<void(const TDetailsRow&)>& sink) const;
  // An entry index that cuts the rows in about equal halves (counting each
  // top-level entry with its direct children).
  int32_t Middle() const;

 private:
  bool AtTop(const TStrAndClusterDetailsRec& r) const;
  void Add(const TStrAndClusterDetailsHolder& h, int32_t index, int depth, TDetailsRow& row,
           const std::function<void(const TDetailsRow&)>& sink) const;
  int32_t IndexOf(const TStrAndClusterDetailsHolder* h) const;

  const TStrAndClusterDetailsList& list_;
  bool as_tree_;
  int level_;
};

}  // namespace skein
