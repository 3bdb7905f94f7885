// What the save-as dialog decides without its widgets: the default texts of
// its two number lists, the format choice, and the OK button's checks and
// conversions. The dialog keeps one TSaveAsDialogState for the whole run, so
// the user's choices carry over from one export to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/export_settings.h"

namespace skein {

// The selection rectangle: one-based columns (left, right) and absolute rows
// (top, bottom).
struct TSaveAsSelection {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// A tree's rectangle: columns 1 to 3, top and bottom the selected row's
// absolute number; all 0 when no row is selected (selected_row < 0).
TSaveAsSelection TreeSelection(int32_t selected_row);

struct TSaveAsDialogState {
  // The tree being exported (set by SetupSaveAs).
  int32_t n_rows = 0;     // rows of the tree
  int32_t n_columns = 2;  // columns offered by default
  TSaveAsSelection selection;
  std::string start_folder;  // put in front of a file name without a folder
  // Files the export must not replace (output/export_target.h).
  std::vector<std::string> kept_files;

  // The widgets.
  std::string file_name;
  int filter_entry = 1;  // 1..7, SaveAsFilters()
  bool include_numbers = false;
  bool include_headings = true;
  bool selection_only = false;
  std::string rows_text;     // zero-based row numbers and ranges
  std::string columns_text;  // one-based column numbers and ranges
  bool exclude_lemmatised = false;
  bool specify_separator = false;  // false: tab
  std::string separator_text;      // its first character is the separator
  bool thousands_separator = false;
};

// Opening the dialog for a tree of n_rows rows: remembers the tree, keeps
// the remembered file name (the start folder is its folder, or initial_dir
// when none is remembered), ticks "selection only" when the selection spans
// several rows and unticks it otherwise, and fills the number lists.
void SetupSaveAs(TSaveAsDialogState& st, const std::string& initial_dir, TSaveAsSelection selection,
                 int32_t n_columns, int32_t n_rows);

// The default texts of the rows and columns lists for the state's choices
// ("selection only", include headings, include numbers). Whole tree: rows
// "0,1-(n-1)" with headings, "1-(n-1)" without; columns "1-C" or, with
// numbers, "1,2-C". Selection only: rows "0,top-bottom" or "top-bottom";
// columns "(left+1)-(right+1)" or, with numbers, "1,(left+1)-(right+1)".
void FillNumberLists(TSaveAsDialogState& st);

// Choosing a filter entry: the format follows, and a file name's extension
// becomes the format's.
void FormatChange(TSaveAsDialogState& st, int filter_entry);

enum class TSaveAsVerdict {
  accept,         // close the dialog and run the writer with `settings`
  ask_overwrite,  // ask `message` (Yes/No); on Yes BackUpBeforeOverwrite(target), then accept
  refuse,         // show `message` and keep the dialog open
};

struct TSaveAsAnswer {
  TSaveAsVerdict verdict = TSaveAsVerdict::refuse;
  std::string message;
  TMVExportSettings settings;  // for accept and ask_overwrite
  std::string target;          // the file the writer will write (for XML the ".htm" name)
};

// The OK button. Trims the file name and puts the start folder in front of a
// name without one (the state keeps the result); parses both lists (rows
// within the tree, columns 1 to 256, made zero-based). Refuses an empty
// file name (MVProvideAFilenameOrCancel) and a list item that is not a valid
// number (MVInvalidNumber), and a target that the export must not replace
// (CheckExportTarget with the state's kept files; when the target exists,
// its backup's name too). When the file the writer will write (for XML the
// ".htm" name) exists, asks whether to overwrite it keeping a backup.
TSaveAsAnswer AcceptSaveAs(TSaveAsDialogState& st);

// The backup of a file about to be overwritten: a copy under the name with
// the extension ".BAK", replacing an older backup. The file itself stays in
// place until the writer replaces it whole. Returns "" on success, else the
// message to show (the dialog then stays open).
std::string BackUpBeforeOverwrite(const std::string& file_name);

// The settings the dialog gives with its default lists for a whole tree of
// n_rows rows and n_columns columns.
TMVExportSettings DefaultExportSettings(const std::string& file_name, uint8_t format,
                                        int32_t n_rows, int32_t n_columns, bool include_headings,
                                        bool include_numbers);

// The question after a save: the file name, "in Unicode" (for XML also the
// HTM note), the saved note and whether to view it now, one per line.
std::string ViewFileQuestion(const std::string& written_name, uint8_t format);

}  // namespace skein
