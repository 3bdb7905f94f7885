// Export of a tree to a file: the writer the save-as dialog runs once it has
// accepted, and `skein export`. The format picks the writer: ef_excel the
// 97-2003 workbook, ef_xlsx the Office Open XML workbook, ef_xml the web page
// (output/html_export.h, UTF-8) under the ".htm" name, anything else the text
// (UTF-16 LE with a byte-order mark, CR LF).
//
// The file is written whole or not at all: an existing file is replaced only
// by the complete new one. Failures raise EMorvane naming the file.
#pragma once

#include <string>

#include "output/export_settings.h"
#include "output/export_tree.h"

namespace skein {

struct TTreeExportResult {
  bool written = false;   // false: a stop was requested, nothing was written
  std::string file_name;  // the file written (for ef_xml with ".htm")
};

// pixels_per_inch sets the 97-2003 workbook's column widths (two inches);
// the Office Open XML workbook sizes its columns to their contents.
TTreeExportResult ExportTree(const TExportTree& tree, const TMVExportSettings& s,
                             int pixels_per_inch = 96);

}  // namespace skein
