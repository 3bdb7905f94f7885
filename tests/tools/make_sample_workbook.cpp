// Writes a sample tree export as an Excel 97-2003 workbook (sample.xls) and an
// Office Open XML workbook (sample.xlsx) into a folder, each with the CSV that
// its first worksheet should convert to (expected-xls.csv, expected-xlsx.csv:
// comma-separated, every text in quotes with its quotes doubled, numbers
// bare, UTF-8; the two workbooks have layouts of their own).
// scripts/check-xls.sh converts the workbooks with an outside spreadsheet
// program and compares.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "output/export_tree.h"
#include "output/tree_export.h"
#include "output/workbook_layout.h"
#include "output/xlsx_layout.h"

using namespace skein;

namespace {

TExportTree SampleTree() {
  TExportTree t;
  t.headings = {"Skein", "Freq.", "Details"};
  t.as_tree = true;
  auto add = [&](int level, std::string a, std::string b, std::string c, bool hidden = false) {
    TExportRow r;
    r.level = level;
    r.hidden = hidden;
    r.cells = {std::move(a), std::move(b), std::move(c)};
    t.rows.push_back(std::move(r));
  };
  add(0, "time", "", "");
  add(1, "a-b", "(+7) 5", "(a:-b-c)");
  add(2, "a-b-c", " 3", "");
  add(3, "a-b-c-e", " 1", "hidden", true);
  add(2, "a-b-d", " 1,234", "ñandú, \"quoted\"");
  add(1, "время-и-место", " 2.345.678", "日本語");
  add(1, "x-y", "(+1)", std::string(9000, 'z'));
  add(1, "last", " -12", "end");
  return t;
}

std::string CsvField(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The CSV of a workbook's first worksheet.
void WriteExpectedCsv(const TWorkbook& wb, const std::string& path) {
  const TWorksheet& sheet = wb.sheets.at(0);
  uint32_t rows = 0, cols = 0;
  for (const TWorkbookCell& c : sheet.cells) {
    rows = std::max(rows, c.row + 1);
    cols = std::max(cols, c.col + 1);
  }
  std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(cols));
  for (const TWorkbookCell& c : sheet.cells) {
    if (c.kind == TCellKind::text) grid[c.row][c.col] = CsvField(c.text);
    if (c.kind == TCellKind::number) grid[c.row][c.col] = std::to_string(c.number);
  }
  std::ofstream out(path, std::ios::binary);
  for (const auto& row : grid) {
    for (uint32_t c = 0; c < cols; ++c) out << (c ? "," : "") << row[c];
    out << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_workbook FOLDER\n";
    return 2;
  }
  const std::string dir = argv[1];
  const TExportTree tree = SampleTree();
  TMVExportSettings s;
  for (int32_t i = 0; i < static_cast<int32_t>(tree.rows.size()); ++i) s.rows.push_back(i);
  s.columns = {0, 1, 2};
  try {
    for (uint8_t format : {ef_excel, ef_xlsx}) {
      s.format = format;
      s.file_name = dir + "/sample" + DefaultExtension(format);
      ExportTree(tree, s);
    }
    TWorkbook xls, xlsx;
    s.format = ef_excel;
    LayOutWorkbook(tree, s, 96, xls);
    WriteExpectedCsv(xls, dir + "/expected-xls.csv");
    s.format = ef_xlsx;
    LayOutXlsxWorkbook(tree, s, xlsx);
    WriteExpectedCsv(xlsx, dir + "/expected-xlsx.csv");
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
