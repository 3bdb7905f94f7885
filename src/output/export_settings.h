// The settings an export of a tree runs with (what the save-as dialog hands
// to the writer) and the file kinds it offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skein {

// The format byte. The writers tell apart ef_excel (a 97-2003 workbook),
// ef_xlsx (an Office Open XML workbook), ef_xml (a web page under an ".htm"
// name) and everything else (tab-separated text).
enum : uint8_t {
  ef_plain_text = 0,
  ef_xml = 1,
  ef_excel = 2,
  ef_rich_text = 3,
  ef_other = 4,
  ef_all_files = 5,
  ef_xlsx = 6,
};

struct TMVExportSettings {
  std::string file_name;  // the target, with its folder
  uint8_t format = ef_plain_text;
  bool include_numbers = false;  // each text line starts with its row number and a tab
  bool include_headings = true;  // the headings first
  std::vector<int32_t> columns;  // tree columns to write, zero-based, in order
  std::vector<int32_t> rows;     // absolute tree row numbers, zero-based, in order
  // Kept for the dialog; the tree export does not use them (its columns are
  // always separated by a tab).
  bool exclude_lemmatised = false;
  char16_t column_separator = u'\t';
  bool thousands_separator = false;
  int32_t first_row = -1, last_row = -1;        // first and last of rows, -1 when empty
  int32_t first_column = -1, last_column = -1;  // first and last of columns, -1 when empty
};

// The dialog's file-kind list. A filter entry's format is its number less
// one; the last entry (7) is the Office Open XML workbook.
struct TSaveAsFilter {
  std::string description;  // "Text files (*.txt)"
  std::string pattern;      // "*.txt"
  uint8_t format;
};
const std::vector<TSaveAsFilter>& SaveAsFilters();
// The format of filter entry 1..7 (ef_plain_text for any other number).
uint8_t FormatOfFilterEntry(int entry);
// The filter entry of a format (1 for formats without one).
int FilterEntryOfFormat(uint8_t format);

// The extension a file of the format gets, with its dot (".txt", ".htm",
// ".xls", ".rtf", ".xlsx").
std::string DefaultExtension(uint8_t format);

// The name the writer writes: for ef_xml the name with the extension ".htm".
std::string ExportFileName(const std::string& file_name, uint8_t format);

// Sets first/last row and column from the lists.
void StoreListBounds(TMVExportSettings& s);

struct TExportTree;
// Raises EMorvane naming `target` when the rows list names a row outside the
// tree or the columns list a negative column. Columns beyond a row's cells
// are allowed: their texts are empty.
void CheckExportLists(const TExportTree& tree, const TMVExportSettings& s,
                      const std::string& target);

}  // namespace skein
