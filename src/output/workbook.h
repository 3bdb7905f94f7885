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
};

struct TWorksheet {
  std::string name;
  std::vector<std::pair<uint32_t, uint32_t>> column_widths;  // (column, pixels)
  // Sorted by row, then column; one cell per place.
  std::vector<TWorkbookCell> cells;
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
