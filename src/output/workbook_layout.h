// The tree export laid out as a 97-2003 workbook.
//
// Worksheets: (rows of the tree) div 65534 + 1, the first named
// MVMorvaneList with the list-type name, worksheet i + 1 (i >= 1) named
// MVXcontinued with the list-type name, a blank and i; more are added when
// the rows list names rows twice and runs past them. Every column named in
// the columns list is 2 x pixels_per_inch wide on every worksheet.
//
// An overall row counter r places the rows: r up to 65534 is row r of the
// first worksheet, a larger r row r mod 65534 of worksheet r div 65534. Row 0
// of the first worksheet stays empty.
//
// Headings (when included): r = 1; row 1, columns 0 to (number of listed
// columns + 1), gets the heading style, and heading i goes into column i.
// Each row of the rows list that is not hidden then takes the next r; its
// text of tree column c goes into column level + c in the "as Tree" view,
// else c for rows of level 0 and c + 1 for deeper ones. Column 1 (the
// frequency) becomes an integer cell with number format 1 when its text,
// without "," and ".", reads as a 32-bit integer ("1,234" -> 1234); any
// other text is written as it stands, a text cell with that format ("(+7)
// 5"), so that no figure the tree shows is lost; a text of blanks alone
// leaves an empty cell with that format. Other columns are text cells,
// empty texts no cell at all.
#pragma once

#include <optional>
#include <string_view>

#include "output/export_settings.h"
#include "output/export_tree.h"
#include "output/workbook.h"

namespace skein {

// False (and `wb` incomplete) when a stop was requested on the way. Rows and
// columns are checked first (CheckExportLists).
bool LayOutWorkbook(const TExportTree& tree, const TMVExportSettings& s, int pixels_per_inch,
                    TWorkbook& wb);

// The value of a frequency text: the text without "," and ".", blanks
// around it allowed, as a decimal 32-bit integer with an optional sign.
std::optional<int32_t> FrequencyCellValue(std::string_view text);

}  // namespace skein
