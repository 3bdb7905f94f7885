// The tree export as tab-separated text (also the ".htm" choice).
//
// Lines, each ended by CR LF:
//   headings (when included): "N\t" when numbers are included, then every
//     heading of the tree, separated by tabs;
//   one line per entry p of the rows list (p counted from 0) whose row is not
//     hidden: the number p + 1 and a tab when numbers are included, then for
//     each entry of the columns list two blanks per level of the row and the
//     row's text in that column, separated by tabs. Hidden rows leave gaps in
//     the numbering; a row named twice is written twice.
// The file is UTF-16 little-endian with a byte-order mark.
#pragma once

#include <string>

#include "output/export_settings.h"
#include "output/export_tree.h"

namespace skein {

// The lines in UTF-8. False (and `out` incomplete) when a stop was requested
// on the way. Rows and columns are checked first (CheckExportLists).
bool TextExportLines(const TExportTree& tree, const TMVExportSettings& s, std::string& out);

}  // namespace skein
