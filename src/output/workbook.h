// A workbook as the tree export lays it out, before a writer turns it into a
// file: named worksheets, column widths in pixels and cells. Texts are views
// into the exported tree, which must outlive the workbook.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skein {

enum class TCellStyle : uint8_t {
  plain,    // the default cell format
  integer,  // number format 1 (integer, "0")
  heading,  // bold, solid fill of palette colour 19
};

enum class TCellKind : uint8_t { blank, text, number };

struct TWorkbookCell {
  uint32_t row = 0;
  uint32_t col = 0;
  TCellKind kind = TCellKind::blank;
  TCellStyle style = TCellStyle::plain;
  int32_t number = 0;     // kind number
  std::string_view text;  // kind text
  uint8_t indent = 0;     // indentation steps of the text (Office Open XML only)
};

struct TWorksheet {
  std::string name;
  std::vector<std::pair<uint32_t, uint32_t>> column_widths;  // (column, pixels)
  // Sorted by row, then column; one cell per place.
  std::vector<TWorkbookCell> cells;
  // Office Open XML only: rows grouped at an outline level (1 to 7; rows not
  // listed are at level 0), the outline's buttons on the group's first row;
  // and the number of top rows that stay in view (frozen).
  std::vector<std::pair<uint32_t, uint8_t>> row_levels;
  uint32_t frozen_rows = 0;
};

struct TWorkbook {
  std::vector<TWorksheet> sheets;
};

// The palette colour of heading cells, and its RGB value in the default
// palette (for writers that store colours as RGB).
inline constexpr uint16_t kHeadingFillColour = 19;
inline constexpr uint32_t kHeadingFillRgb = 0x808000;

// A worksheet holds at most this many rows of the export.
inline constexpr uint32_t kRowsPerWorksheet = 65534;

}  // namespace skein
