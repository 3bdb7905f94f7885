// The workbook in the Excel 97-2003 format: a BIFF8 "Workbook" stream inside
// a compound document. The records written, in order, are listed in
// docs/formats.md.
//
// Texts are stored once in the shared string table, Latin-1 texts with one
// byte per character, others in UTF-16; a text longer than 32767 UTF-16 code
// units (a worksheet cell's limit) is cut there. Integers from -2^29 to
// 2^29 - 1 are RK cells, others NUMBER cells. A cell beyond row 65535 or
// column 255 raises EMorvane naming `target`.
#pragma once

#include <string>

#include "output/workbook.h"

namespace skein {

// The "Workbook" stream.
std::string Biff8WorkbookStream(const TWorkbook& wb, const std::string& target);

// The whole file: the stream in a compound document.
std::string XlsFileBytes(const TWorkbook& wb, const std::string& target);

}  // namespace skein
