#include "output/export_settings.h"

#include "output/export_tree.h"
#include "runtime/errors.h"
#include "runtime/text.h"

namespace skein {

const std::vector<TSaveAsFilter>& SaveAsFilters() {
  static const std::vector<TSaveAsFilter> filters = {
      {"Text files (*.txt)", "*.txt", ef_plain_text},
      {"XML text (*.htm)", "*.htm", ef_xml},
      {"Excel 97-2003 workbook (*.xls)", "*.xls", ef_excel},
      {"Plain text named .rtf (*.rtf)", "*.rtf", ef_rich_text},
      {"Skein results (*.txt)", "*.txt", ef_other},
      {"All files (*)", "*", ef_all_files},
      {"Excel workbook (*.xlsx)", "*.xlsx", ef_xlsx},
  };
  return filters;
}

uint8_t FormatOfFilterEntry(int entry) {
  const auto& f = SaveAsFilters();
  if (entry < 1 || entry > static_cast<int>(f.size())) return ef_plain_text;
  return f[static_cast<size_t>(entry - 1)].format;
}

int FilterEntryOfFormat(uint8_t format) {
  const auto& f = SaveAsFilters();
  for (size_t i = 0; i < f.size(); ++i)
    if (f[i].format == format) return static_cast<int>(i) + 1;
  return 1;
}

std::string DefaultExtension(uint8_t format) {
  switch (format) {
    case ef_xml:
      return ".htm";
    case ef_excel:
      return ".xls";
    case ef_rich_text:
      return ".rtf";
    case ef_xlsx:
      return ".xlsx";
    default:
      return ".txt";
  }
}

std::string ExportFileName(const std::string& file_name, uint8_t format) {
  return format == ef_xml ? ChangeFileExt(file_name, ".htm") : file_name;
}

void StoreListBounds(TMVExportSettings& s) {
  s.first_row = s.rows.empty() ? -1 : s.rows.front();
  s.last_row = s.rows.empty() ? -1 : s.rows.back();
  s.first_column = s.columns.empty() ? -1 : s.columns.front();
  s.last_column = s.columns.empty() ? -1 : s.columns.back();
}

void CheckExportLists(const TExportTree& tree, const TMVExportSettings& s,
                      const std::string& target) {
  for (int32_t r : s.rows)
    if (r < 0 || static_cast<size_t>(r) >= tree.rows.size())
      throw EMorvane("cannot write " + target + ": row " + std::to_string(r) +
                     " is not a row of the tree");
  for (int32_t c : s.columns)
    if (c < 0)
      throw EMorvane("cannot write " + target + ": column " + std::to_string(c) +
                     " is not a column of the tree");
}

}  // namespace skein
