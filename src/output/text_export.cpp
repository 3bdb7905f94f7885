#include "output/text_export.h"

#include "runtime/yield.h"

namespace skein {

bool TextExportLines(const TExportTree& tree, const TMVExportSettings& s, std::string& out) {
  CheckExportLists(tree, s, ExportFileName(s.file_name, s.format));
  out.clear();
  if (s.include_headings) {
    if (s.include_numbers) out += "N\t";
    for (size_t i = 0; i < tree.headings.size(); ++i) {
      if (i > 0) out += '\t';
      out += tree.headings[i];
    }
    out += "\r\n";
  }
  for (size_t p = 0; p < s.rows.size(); ++p) {
    MyYieldProcess();
    if (StopRequested()) return false;
    const TExportRow& row = tree.rows[static_cast<size_t>(s.rows[p])];
    if (row.hidden) continue;
    if (s.include_numbers) {
      out += std::to_string(p + 1);
      out += '\t';
    }
    const size_t indent = 2 * static_cast<size_t>(std::max(row.level, 0));
    for (size_t k = 0; k < s.columns.size(); ++k) {
      if (k > 0) out += '\t';
      out.append(indent, ' ');
      out += row.Cell(static_cast<size_t>(s.columns[k]));
    }
    out += "\r\n";
  }
  return true;
}

}  // namespace skein
