// The workbook as an Office Open XML file (".xlsx"), written by
// libxlsxwriter: the same worksheets, names, column widths and cells as the
// 97-2003 workbook. Heading cells are bold with a solid fill of the RGB value
// of palette colour 19; integer cells have number format 1. A text longer
// than 32767 characters (a cell's limit) is cut there.
#pragma once

#include <string>

#include "output/workbook.h"

namespace skein {

// Writes the file; an existing file is replaced only by a complete new one.
// Failures raise EMorvane naming `path`.
void WriteXlsxFile(const TWorkbook& wb, const std::string& path);

}  // namespace skein
