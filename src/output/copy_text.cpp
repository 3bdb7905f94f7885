#include "output/copy_text.h"

#include <vector>

#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

TCopyText CopyRowsText(const TExportTree& tree, char16_t separator) {
  TCopyText out;
  const std::string sep = Utf16ToUtf8(std::u16string(1, separator == 0 ? u'\t' : separator));
  // The rows below `out_of_view_below` (a hidden or collapsed row's level)
  // are out of view until a row at that level or above comes.
  int out_of_view_below = -1;
  // selected_at[l]: the row in view at level l on the current path is selected.
  std::vector<bool> selected_at;
  bool first = true;
  for (const TExportRow& row : tree.rows) {
    const int level = std::max(row.level, 0);
    if (out_of_view_below >= 0) {
      if (level > out_of_view_below) continue;
      out_of_view_below = -1;
    }
    if (row.hidden) {
      out_of_view_below = level;
      continue;
    }
    selected_at.resize(static_cast<size_t>(level) + 1);
    bool take = row.selected;
    for (int l = 0; l < level && !take; ++l) take = selected_at[static_cast<size_t>(l)];
    selected_at[static_cast<size_t>(level)] = row.selected;
    if (!row.expanded) out_of_view_below = level;
    if (!take) continue;
    MyYieldProcess();
    if (StopRequested()) {
      out.stopped = true;
      break;
    }
    if (!first) out.text += "\r\n";
    first = false;
    for (size_t i = 0; i < row.cells.size(); ++i) {
      if (i == 0) {
        for (int k = 1; k < level; ++k) out.text += sep;
      } else {
        out.text += sep;
      }
      out.text += row.cells[i];
    }
  }
  return out;
}

}  // namespace skein
