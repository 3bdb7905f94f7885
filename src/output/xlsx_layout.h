// The tree export laid out for the Office Open XML workbook (".xlsx").
//
// Worksheet "Skeins list" (MVMorvaneList with the list-type name); when the
// rows run past the 1,048,575 a worksheet holds below its heading row, the
// rest go on "Skeins 1 (continued)" and so on, each with the same headings.
//
// Row 0 holds the headings (when included; bold, solid fill of palette
// colour 19's RGB) and stays in view while the rows scroll; the data follow
// from the next row, one row of the sheet per exported row that is not
// hidden. Columns, in the order of the columns list:
// - tree column 0 ("Skein", "Word"): one column; the text indented by the
//   row's level, and the row grouped at that outline level (the root 0;
//   deeper than 7 stays at 7) so that the levels open and close as in the
//   window;
// - tree column 1 of the details tree in its "as Tree" view: two integer
//   columns, "Extensions" (R of "(+R)") and "Freq." (the row's own count),
//   each empty when the tree shows no such figure; elsewhere one integer
//   column with the tree's heading. Digit grouping is read ("1,234" is
//   1234). A text of another form is written as the text the tree shows,
//   in the frequency column;
// - any other column: its text, as a text cell (an empty text: no cell).
// Every column is as wide as its widest text or heading (at most 80
// characters).
#pragma once

#include <optional>
#include <string_view>

#include "output/export_settings.h"
#include "output/export_tree.h"
#include "output/workbook.h"

namespace skein {

// The figures of a "Freq." cell of the tree: "(+7) 5" -> 7 and 5, "(+7)" ->
// 7 and none, " 1,234" -> none and 1234. Nothing when the text has another
// form (then both figures are absent and `plain` is false).
struct TFreqFigures {
  bool plain = false;
  std::optional<int32_t> extensions;
  std::optional<int32_t> own;
};
TFreqFigures FreqFigures(std::string_view text);

// False (and `wb` incomplete) when a stop was requested on the way. Rows and
// columns are checked first (CheckExportLists).
bool LayOutXlsxWorkbook(const TExportTree& tree, const TMVExportSettings& s, TWorkbook& wb);

}  // namespace skein
