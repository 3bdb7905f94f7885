// The Copy command's text: the selected rows of a tree that are in view.
//
// The rows in view are visited in tree order, not entering hidden or
// collapsed rows. A row in view that is selected, or has a selected
// ancestor, gives one line; lines are separated by CR LF (none after the
// last). A line is the row's cells in column order: before cell 0 the
// separator (level - 1) times (nothing at levels 0 and 1), before each later
// cell the separator once. The clipboard itself is the desktop program's.
#pragma once

#include <string>

#include "output/export_tree.h"

namespace skein {

struct TCopyText {
  std::string text;      // UTF-8
  bool stopped = false;  // a stop was requested: the rows after it are missing
};

// separator: the skein settings' copy separator (a tab when it is 0).
TCopyText CopyRowsText(const TExportTree& tree, char16_t separator);

}  // namespace skein
