// The workbook as an Office Open XML file (".xlsx"), written by
// libxlsxwriter: the worksheets, names, column widths and cells of the
// workbook (output/xlsx_layout.h lays them out), with the rows' outline
// levels (the group's buttons on its first row) and the frozen top rows.
// Heading cells are bold with a solid fill of the RGB value of palette
// colour 19; integer cells have number format 1; plain cells with an indent
// are indented by that many steps. A text longer than 32767 characters (a
// cell's limit) is cut there.
#pragma once

#include <string>

#include "output/workbook.h"

namespace skein {

// Writes the file; an existing file is replaced only by a complete new one.
// Failures raise EMorvane naming `path`.
void WriteXlsxFile(const TWorkbook& wb, const std::string& path);

}  // namespace skein
