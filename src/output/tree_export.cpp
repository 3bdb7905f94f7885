#include "output/tree_export.h"

#include "output/biff8_workbook.h"
#include "output/html_export.h"
#include "output/text_export.h"
#include "output/workbook_layout.h"
#include "output/xlsx_layout.h"
#include "output/xlsx_workbook.h"
#include "runtime/safe_file.h"

namespace skein {

TTreeExportResult ExportTree(const TExportTree& tree, const TMVExportSettings& s,
                             int pixels_per_inch) {
  TTreeExportResult result;
  result.file_name = ExportFileName(s.file_name, s.format);
  if (s.format == ef_excel || s.format == ef_xlsx) {
    TWorkbook wb;
    if (s.format == ef_excel) {
      if (!LayOutWorkbook(tree, s, pixels_per_inch, wb)) return result;
      WriteFileSafely(result.file_name, XlsFileBytes(wb, result.file_name));
    } else {
      if (!LayOutXlsxWorkbook(tree, s, wb)) return result;
      WriteXlsxFile(wb, result.file_name);
    }
  } else if (s.format == ef_xml) {
    std::string page;
    if (!HtmlExportPage(tree, s, page)) return result;
    WriteFileSafely(result.file_name, page);
  } else {
    std::string lines;
    if (!TextExportLines(tree, s, lines)) return result;
    WriteFileSafely(result.file_name, Utf16LeWithBom(lines));
  }
  result.written = true;
  return result;
}

}  // namespace skein
