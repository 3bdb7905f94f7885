#include "output/save_as_dialog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "output/export_target.h"
#include "output/number_list.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/safe_file.h"
#include "runtime/signature.h"
#include "runtime/stream.h"
#include "runtime/text.h"

namespace skein {

namespace {

// The highest one-based column a columns list may name: a worksheet has 256.
constexpr int32_t kMaxColumn = 256;

std::string RowsText(int32_t n_rows, const TSaveAsSelection& sel, bool selection_only,
                     bool headings) {
  std::vector<std::string> items;
  if (headings) items.push_back("0");
  if (selection_only)
    items.push_back(NumberRangeText(sel.top, sel.bottom));
  else
    items.push_back(NumberRangeText(1, n_rows - 1));
  return JoinNumberItems(items);
}

std::string ColumnsText(int32_t n_columns, const TSaveAsSelection& sel, bool selection_only,
                        bool numbers) {
  int32_t first = selection_only ? sel.left + 1 : 1;
  int32_t last = selection_only ? sel.right + 1 : n_columns;
  if (!numbers) return NumberRangeText(first, last);
  return JoinNumberItems({"1", NumberRangeText(std::max(first, 2), last)});
}

TSaveAsAnswer Refuse(std::string message) {
  TSaveAsAnswer a;
  a.verdict = TSaveAsVerdict::refuse;
  a.message = std::move(message);
  return a;
}

}  // namespace

TSaveAsSelection TreeSelection(int32_t selected_row) {
  if (selected_row < 0) return {};
  return {1, 3, selected_row, selected_row};
}

void SetupSaveAs(TSaveAsDialogState& st, const std::string& initial_dir, TSaveAsSelection selection,
                 int32_t n_columns, int32_t n_rows) {
  st.n_rows = n_rows;
  st.n_columns = n_columns;
  st.selection = selection;
  std::string remembered_dir = ExtractFileDir(st.file_name);
  st.start_folder = st.file_name.empty() || remembered_dir.empty() ? initial_dir : remembered_dir;
  st.selection_only = selection.top < selection.bottom;
  FillNumberLists(st);
}

void FillNumberLists(TSaveAsDialogState& st) {
  st.rows_text = RowsText(st.n_rows, st.selection, st.selection_only, st.include_headings);
  st.columns_text = ColumnsText(st.n_columns, st.selection, st.selection_only, st.include_numbers);
}

void FormatChange(TSaveAsDialogState& st, int filter_entry) {
  st.filter_entry = filter_entry;
  uint8_t format = FormatOfFilterEntry(filter_entry);
  std::string trimmed = Trim(st.file_name);
  if (!ExtractFileName(trimmed).empty() && format != ef_all_files)
    st.file_name = ChangeFileExt(trimmed, DefaultExtension(format));
}

TSaveAsAnswer AcceptSaveAs(TSaveAsDialogState& st) {
  std::string name = Trim(st.file_name);
  if (ExtractFileName(name).empty()) return Refuse(Msg("MVProvideAFilenameOrCancel"));
  if (name.find('/') == std::string::npos && !st.start_folder.empty())
    name = st.start_folder + "/" + name;
  st.file_name = name;

  TSaveAsAnswer a;
  TMVExportSettings& s = a.settings;
  s.format = FormatOfFilterEntry(st.filter_entry);
  s.exclude_lemmatised = st.exclude_lemmatised;
  try {
    s.rows = ParseNumberList(st.rows_text, 0, st.n_rows - 1);
    s.columns = ParseNumberList(st.columns_text, 1, kMaxColumn);
  } catch (const EMorvane& e) {
    return Refuse(e.what());
  }
  for (int32_t& c : s.columns) --c;
  StoreListBounds(s);
  s.column_separator = u'\t';
  if (st.specify_separator && !st.separator_text.empty()) {
    std::u16string u = Utf8ToUtf16(st.separator_text);
    s.column_separator = u[0];
  }
  s.include_numbers = st.include_numbers;
  s.include_headings = st.include_headings;
  s.thousands_separator = st.thousands_separator;
  s.file_name = name;

  a.target = ExportFileName(name, s.format);
  try {
    CheckExportTarget(a.target, st.kept_files);
    if (DriveAndFileExist(a.target))
      CheckExportTarget(ChangeFileExt(a.target, ".BAK"), st.kept_files);
  } catch (const EMorvane& e) {
    return Refuse(e.what());
  }
  if (DriveAndFileExist(a.target)) {
    a.verdict = TSaveAsVerdict::ask_overwrite;
    a.message = MsgFmt("MVOverwriteWithBackup", a.target, ChangeFileExt(a.target, ".BAK"));
  } else {
    a.verdict = TSaveAsVerdict::accept;
  }
  return a;
}

std::string BackUpBeforeOverwrite(const std::string& file_name) {
  std::string bak = ChangeFileExt(file_name, ".BAK");
  auto failed = [&](const std::string& why) {
    return MsgFmt("MVCannotBackUp", file_name, bak, why);
  };
  if (bak == file_name) return failed("the file has the backup's name");
  // The copy is written as every file is (runtime/safe_file.h), replacing
  // the old backup in one step.
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(file_name);
    WriteFileSafely(bak,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const EMorvane& e) {
    return failed(e.what());
  }
  return {};
}

TMVExportSettings DefaultExportSettings(const std::string& file_name, uint8_t format,
                                        int32_t n_rows, int32_t n_columns, bool include_headings,
                                        bool include_numbers) {
  TSaveAsDialogState st;
  st.n_rows = n_rows;
  st.n_columns = n_columns;
  st.include_headings = include_headings;
  st.include_numbers = include_numbers;
  FillNumberLists(st);
  TMVExportSettings s;
  s.file_name = file_name;
  s.format = format;
  s.include_headings = st.include_headings;
  s.include_numbers = include_numbers;
  s.rows = ParseNumberList(st.rows_text, 0, n_rows - 1);
  s.columns = ParseNumberList(st.columns_text, 1, kMaxColumn);
  for (int32_t& c : s.columns) --c;
  StoreListBounds(s);
  return s;
}

std::string ViewFileQuestion(const std::string& written_name, uint8_t format) {
  std::string q = written_name + " " + Msg("MVInUnicode");
  if (format == ef_xml) q += "\n" + Msg("MVWithHTMSteeringFile");
  std::string name = ExtractFileName(written_name);
  q += "\n" + MsgFmt("MVSavedOK", name) + "\n" + MsgFmt("MVViewFileNow", name);
  return q;
}

}  // namespace skein
