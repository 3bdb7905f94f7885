// Filtering the rows of the details view: every row's variant is checked
// against the relation thresholds (which also writes its summary), then a
// row is hidden when its check says so, unless a row below it stays (a
// staying row keeps all its ancestors visible). When no row stays, nothing
// is hidden.
#pragma once

#include <cstdint>
#include <vector>

#include "skein/details_rows.h"

namespace skein {

class T_WholeSkeinHolder;

struct TFilterResult {
  std::vector<bool> hidden;  // one flag per row
  int32_t remaining = 0;     // rows whose check did not hide them
  int32_t total = 0;         // rows, the root of the tree included
};

// Refreshes the holder's checks from the settings and the corpus total from
// the index first. Rows are rebuilt afterwards by the caller to show the new
// summaries. Stops early (leaving the rest shown) when the stop level rises.
TFilterResult FilterDetailsRows(T_WholeSkeinHolder& holder, const std::vector<TDetailsRow>& rows);

}  // namespace skein
