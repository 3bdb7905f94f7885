// The "XML Text" export: the rows as a web page, a well-formed XHTML
// document in UTF-8 that browsers and spreadsheet programs open as a table.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <!DOCTYPE html>
//   <html xmlns="http://www.w3.org/1999/xhtml" lang="en">
//   <head> meta charset, title "Skeins list: WORDS", a small style sheet </head>
//   <body><table>
//     <caption> one line per entry of the tree's `about`: "corpus: ..." </caption>
//     <thead><tr> "N" (with numbers), then the heading of each listed column </tr></thead>
//     <tbody> one <tr> per listed row that is not hidden, in list order </tbody>
//   </table></body></html>
//
// A row's cells follow the columns list. Column 0's cell is indented by the
// row's level (class "level-L" and padding of 1.5em a level); the "Freq."
// column (tree column 1) and the row numbers are right-aligned (class
// "number"). With numbers, a row's number is its place in the rows list
// plus one (hidden rows keep their numbers). Texts are escaped (& < > ").
#pragma once

#include <string>

#include "output/export_settings.h"
#include "output/export_tree.h"

namespace skein {

// The page in `out`. False (out incomplete) when a stop was requested.
// Rows and columns are checked first (CheckExportLists).
bool HtmlExportPage(const TExportTree& tree, const TMVExportSettings& s, std::string& out);

}  // namespace skein
