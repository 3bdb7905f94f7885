#include "output/workbook_layout.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "runtime/messages.h"
#include "runtime/morvane_holder.h"
#include "runtime/signature.h"
#include "runtime/yield.h"

namespace skein {

namespace {

std::string SheetName(size_t i) {
  std::string list_name = ListTypeDisplayName(lt_skeins);
  if (i == 0) return MsgFmt("MVMorvaneList", list_name);
  return MsgFmt("MVXcontinued", list_name + " " + std::to_string(i));
}

class TLayout {
 public:
  TLayout(TWorkbook& wb, const TMVExportSettings& s, int pixels_per_inch)
      : wb_(wb), s_(s), width_(static_cast<uint32_t>(std::max(2 * pixels_per_inch, 0))) {}

  void AddSheets(size_t n) {
    while (wb_.sheets.size() < n) {
      TWorksheet sheet;
      sheet.name = SheetName(wb_.sheets.size());
      for (int32_t c : s_.columns) {
        auto col = static_cast<uint32_t>(c);
        auto& w = sheet.column_widths;
        if (std::none_of(w.begin(), w.end(), [&](const auto& cw) { return cw.first == col; }))
          w.emplace_back(col, width_);
      }
      wb_.sheets.push_back(std::move(sheet));
    }
  }

  // Starts the cells of overall row r.
  void BeginRow(uint32_t r) {
    if (r <= kRowsPerWorksheet) {
      sheet_ = 0;
      row_ = r;
    } else {
      sheet_ = r / kRowsPerWorksheet;
      row_ = r % kRowsPerWorksheet;
    }
    AddSheets(sheet_ + 1);
    pending_.clear();
  }

  void Set(uint32_t col, TCellKind kind, TCellStyle style, int32_t number = 0,
           std::string_view text = {}) {
    TWorkbookCell c;
    c.row = row_;
    c.col = col;
    c.kind = kind;
    c.style = style;
    c.number = number;
    c.text = text;
    pending_.push_back(c);
  }

  // The row's cells in column order; a place set twice keeps the later cell.
  void EndRow() {
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const TWorkbookCell& a, const TWorkbookCell& b) { return a.col < b.col; });
    auto& cells = wb_.sheets[sheet_].cells;
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (i + 1 < pending_.size() && pending_[i + 1].col == pending_[i].col) continue;
      cells.push_back(pending_[i]);
    }
  }

 private:
  TWorkbook& wb_;
  const TMVExportSettings& s_;
  uint32_t width_;
  size_t sheet_ = 0;
  uint32_t row_ = 0;
  std::vector<TWorkbookCell> pending_;
};

}  // namespace

std::optional<int32_t> FrequencyCellValue(std::string_view text) {
  std::string digits;
  for (char ch : text)
    if (ch != ',' && ch != '.') digits += ch;
  std::string_view v(digits);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  int32_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return n;
}

bool LayOutWorkbook(const TExportTree& tree, const TMVExportSettings& s, int pixels_per_inch,
                    TWorkbook& wb) {
  CheckExportLists(tree, s, ExportFileName(s.file_name, s.format));
  wb = TWorkbook();
  TLayout layout(wb, s, pixels_per_inch);
  layout.AddSheets(tree.rows.size() / kRowsPerWorksheet + 1);

  uint32_t r = 0;
  if (s.include_headings) {
    r = 1;
    layout.BeginRow(r);
    const size_t styled = s.columns.size() + 2;
    for (size_t i = 0; i < styled; ++i)
      layout.Set(static_cast<uint32_t>(i), TCellKind::blank, TCellStyle::heading);
    for (size_t i = 0; i < tree.headings.size(); ++i)
      layout.Set(static_cast<uint32_t>(i), TCellKind::text,
                 i < styled ? TCellStyle::heading : TCellStyle::plain, 0, tree.headings[i]);
    layout.EndRow();
  }
  for (int32_t index : s.rows) {
    MyYieldProcess();
    if (StopRequested()) return false;
    const TExportRow& row = tree.rows[static_cast<size_t>(index)];
    if (row.hidden) continue;
    layout.BeginRow(++r);
    const auto level = static_cast<uint32_t>(std::max(row.level, 0));
    for (int32_t c : s.columns) {
      const auto uc = static_cast<uint32_t>(c);
      const uint32_t col = tree.as_tree ? level + uc : (level == 0 ? uc : uc + 1);
      const std::string& text = row.Cell(uc);
      if (c == 1) {
        std::optional<int32_t> v = FrequencyCellValue(text);
        if (v)
          layout.Set(col, TCellKind::number, TCellStyle::integer, *v);
        else if (text.find_first_not_of(' ') != std::string::npos)
          layout.Set(col, TCellKind::text, TCellStyle::integer, 0, text);
        else
          layout.Set(col, TCellKind::blank, TCellStyle::integer);
      } else if (!text.empty()) {
        layout.Set(col, TCellKind::text, TCellStyle::plain, 0, text);
      }
    }
    layout.EndRow();
  }
  return true;
}

}  // namespace skein
