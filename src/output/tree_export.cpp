#include "output/tree_export.h"

#include "output/biff8_workbook.h"
#include "output/text_export.h"
#include "output/workbook_layout.h"
#include "output/xlsx_workbook.h"
#include "runtime/safe_file.h"

namespace skein {

TTreeExportResult ExportTree(const TExportTree& tree, const TMVExportSettings& s,
                             int pixels_per_inch) {
  TTreeExportResult result;
  result.file_name = ExportFileName(s.file_name, s.format);
  if (s.format == ef_excel || s.format == ef_xlsx) {
    TWorkbook wb;
    if (!LayOutWorkbook(tree, s, pixels_per_inch, wb)) return result;
    if (s.format == ef_excel)
      WriteFileSafely(result.file_name, XlsFileBytes(wb, result.file_name));
    else
      WriteXlsxFile(wb, result.file_name);
  } else {
    std::string lines;
    if (!TextExportLines(tree, s, lines)) return result;
    WriteFileSafely(result.file_name, Utf16LeWithBom(lines));
  }
  result.written = true;
  return result;
}

}  // namespace skein
