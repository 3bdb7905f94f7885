#include "output/xlsx_layout.h"

#include <algorithm>
#include <string>

#include "output/workbook_layout.h"
#include "runtime/messages.h"
#include "runtime/morvane_holder.h"
#include "runtime/signature.h"
#include "runtime/yield.h"

namespace skein {

namespace {

// Rows below the heading row that one worksheet holds.
constexpr uint32_t kXlsxRowsPerSheet = 1048575;
constexpr uint8_t kMaxOutlineLevel = 7;
constexpr size_t kMaxColumnChars = 80;
// Pixels of a character of the default font, and of a column's margins.
constexpr uint32_t kPixelsPerChar = 7;
constexpr uint32_t kColumnMargin = 12;
// Characters one indentation step takes.
constexpr size_t kIndentChars = 3;

const std::string_view kExtensionsHeading = "Extensions";

size_t Chars(std::string_view s) {
  return static_cast<size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string_view TrimBlanks(std::string_view v) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

// What one exported column of the sheet holds.
enum class TSheetColumn : uint8_t { text, skein, extensions, freq };

struct TColumn {
  TSheetColumn kind;
  uint32_t tree_column;
  std::string_view heading;
  size_t width = 0;  // characters
};

}  // namespace

TFreqFigures FreqFigures(std::string_view text) {
  TFreqFigures f;
  std::string_view v = TrimBlanks(text);
  if (v.substr(0, 2) == "(+") {
    const size_t close = v.find(')');
    if (close == std::string_view::npos) return {};
    f.extensions = FrequencyCellValue(v.substr(2, close - 2));
    if (!f.extensions) return {};
    v = TrimBlanks(v.substr(close + 1));
  }
  if (!v.empty()) {
    f.own = FrequencyCellValue(v);
    if (!f.own) return {};
  }
  f.plain = true;
  return f;
}

bool LayOutXlsxWorkbook(const TExportTree& tree, const TMVExportSettings& s, TWorkbook& wb) {
  CheckExportLists(tree, s, ExportFileName(s.file_name, s.format));
  wb = TWorkbook();
  const std::string list_name = ListTypeDisplayName(lt_skeins);

  std::vector<TColumn> columns;
  for (int32_t c : s.columns) {
    const auto uc = static_cast<uint32_t>(c);
    const std::string_view heading =
        uc < tree.headings.size() ? std::string_view(tree.headings[uc]) : std::string_view();
    if (uc == 0) {
      columns.push_back({TSheetColumn::skein, uc, heading});
    } else if (uc == 1 && tree.as_tree) {
      columns.push_back({TSheetColumn::extensions, uc, kExtensionsHeading});
      columns.push_back({TSheetColumn::freq, uc, heading});
    } else if (uc == 1) {
      columns.push_back({TSheetColumn::freq, uc, heading});
    } else {
      columns.push_back({TSheetColumn::text, uc, heading});
    }
  }

  TWorksheet* sheet = nullptr;
  uint32_t row = 0;
  auto new_sheet = [&] {
    TWorksheet next;
    const size_t i = wb.sheets.size();
    next.name = i == 0 ? MsgFmt("MVMorvaneList", list_name)
                       : MsgFmt("MVXcontinued", list_name + " " + std::to_string(i));
    row = 0;
    if (s.include_headings) {
      for (size_t k = 0; k < columns.size(); ++k) {
        TWorkbookCell cell;
        cell.col = static_cast<uint32_t>(k);
        cell.kind = columns[k].heading.empty() ? TCellKind::blank : TCellKind::text;
        cell.style = TCellStyle::heading;
        cell.text = columns[k].heading;
        next.cells.push_back(cell);
        columns[k].width = std::max(columns[k].width, Chars(columns[k].heading));
      }
      next.frozen_rows = 1;
      row = 1;
    }
    wb.sheets.push_back(std::move(next));
    sheet = &wb.sheets.back();
  };
  new_sheet();

  for (int32_t index : s.rows) {
    MyYieldProcess();
    if (StopRequested()) return false;
    const TExportRow& tree_row = tree.rows[static_cast<size_t>(index)];
    if (tree_row.hidden) continue;
    if (row - sheet->frozen_rows >= kXlsxRowsPerSheet) new_sheet();
    const auto level = static_cast<size_t>(std::max(tree_row.level, 0));
    const auto outline = static_cast<uint8_t>(std::min<size_t>(level, kMaxOutlineLevel));
    if (outline > 0) sheet->row_levels.emplace_back(row, outline);
    for (size_t k = 0; k < columns.size(); ++k) {
      TColumn& column = columns[k];
      const std::string& text = tree_row.Cell(column.tree_column);
      TWorkbookCell cell;
      cell.row = row;
      cell.col = static_cast<uint32_t>(k);
      std::optional<int32_t> number;
      switch (column.kind) {
        case TSheetColumn::skein:
          cell.indent = static_cast<uint8_t>(std::min<size_t>(level, 15));
          column.width = std::max(column.width, Chars(text) + kIndentChars * cell.indent);
          break;
        case TSheetColumn::text:
          column.width = std::max(column.width, Chars(text));
          break;
        case TSheetColumn::extensions:
          number = FreqFigures(text).extensions;
          break;
        case TSheetColumn::freq: {
          const TFreqFigures f = FreqFigures(text);
          if (f.plain && (tree.as_tree || !f.extensions)) {
            number = f.own;
          } else {
            // Any other form is written as the tree shows it: nothing is lost.
            cell.kind = TCellKind::text;
            cell.text = text;
            column.width = std::max(column.width, Chars(text));
          }
          break;
        }
      }
      if (number) {
        cell.kind = TCellKind::number;
        cell.style = TCellStyle::integer;
        cell.number = *number;
        column.width = std::max(column.width, std::to_string(*number).size());
      } else if (cell.kind == TCellKind::blank) {
        if (text.empty() || column.kind == TSheetColumn::extensions ||
            column.kind == TSheetColumn::freq)
          continue;
        cell.kind = TCellKind::text;
        cell.text = text;
      }
      sheet->cells.push_back(cell);
    }
    ++row;
  }
  for (TWorksheet& sh : wb.sheets)
    for (size_t k = 0; k < columns.size(); ++k) {
      const size_t chars = std::min(std::max<size_t>(columns[k].width, 4), kMaxColumnChars);
      sh.column_widths.emplace_back(static_cast<uint32_t>(k),
                                    static_cast<uint32_t>(chars) * kPixelsPerChar + kColumnMargin);
    }
  return true;
}

}  // namespace skein
