/*
 * Builds the workbook with libxlsxwriter in a private temporary folder, then reads the finished
 * file back and hands its bytes to WriteFileSafely for the real target. The order matters:
 * TTempFile outlives the inner block that holds TXlsxBook, so the book is closed before its file
 * is read and the folder is removed last. Failures leave through exceptions, and the two
 * destructors then free the book and delete the temporary file. Messages name the target path, not
 * the temporary one.
 */
#include "output/xlsx_workbook.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/errors.h"
#include "runtime/safe_file.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

namespace {

// The library refuses a longer string with an error, and an error on one cell ends the whole
// export, so texts are cut before they are written.
constexpr size_t kMaxCellChars = 32767;

// The text cut after kMaxCellChars characters (code points).
std::string CellText(std::string_view s) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut falls on
    // the first byte of character 32768, so no character is split.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++chars > kMaxCellChars)
      return std::string(s.substr(0, i));
  }
  return std::string(s);
}

// The workbook library writes to a name of its own choosing, opening it as
// any name is opened; the name is therefore inside a new private folder
// (mkdtemp, mode 0700) beside the target, where nobody else can put
// anything. Folder and file are removed when the object goes.
class TTempFile {
 public:
  explicit TTempFile(const std::string& target) {
    std::string dir = ExtractFileDir(target);
    // An empty directory part becomes ".", since a template starting with "/" would put the folder
    // in the root directory.
    std::string tmpl =
        (dir.empty() ? std::string(".") : dir) + "/." + ExtractFileName(target) + ".XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
      throw EMorvane("cannot write " + target + ": " + std::strerror(errno));
    folder_ = name.data();
    path_ = folder_ + "/book.xlsx";
  }
  // The file goes first because rmdir removes only an empty folder. Results are ignored: the file
  // may never have been made.
  ~TTempFile() {
    ::unlink(path_.c_str());
    ::rmdir(folder_.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string folder_, path_;
};

class TXlsxBook {
 public:
  explicit TXlsxBook(const std::string& path) {
    // Zeroed options leave constant_memory off. WriteXlsxFile relies on this: it sets the options
    // of all grouped rows before it writes cells, while that mode needs rows finished in order.
    lxw_workbook_options options = {};
    book_ = workbook_new_opt(path.c_str(), &options);
  }
  ~TXlsxBook() {
    // A book that was not closed is freed without being written.
    if (book_) lxw_workbook_free(book_);
  }
  TXlsxBook(const TXlsxBook&) = delete;
  TXlsxBook& operator=(const TXlsxBook&) = delete;
  lxw_workbook* get() const { return book_; }
  // workbook_close frees the book even when it reports an error, so the pointer is cleared to keep
  // the destructor from freeing it again.
  lxw_error Close() {
    lxw_error e = workbook_close(book_);
    book_ = nullptr;
    return e;
  }

 private:
  lxw_workbook* book_ = nullptr;
};

}  // namespace

void WriteXlsxFile(const TWorkbook& wb, const std::string& path) {
  auto fail = [&](const std::string& why) { throw EMorvane("cannot write " + path + ": " + why); };
  // Refused before anything is made on disk.
  if (wb.sheets.empty()) fail("no worksheet");
  TTempFile tmp(path);
  {
    TXlsxBook book(tmp.path());
    if (!book.get()) fail("the workbook cannot be made");
    // Formats belong to the book and are freed with it, so none may be used after Close.
    lxw_format* heading = workbook_add_format(book.get());
    format_set_bold(heading);
    format_set_pattern(heading, LXW_PATTERN_SOLID);
    format_set_fg_color(heading, kHeadingFillRgb);
    lxw_format* integer = workbook_add_format(book.get());
    format_set_num_format_index(integer, 1);
    // Plain cells indented by n steps, made when first needed.
    std::vector<lxw_format*> indented(16, nullptr);
    // Heading and integer cells return before the indent is looked at, so an indent on them has no
    // effect. A null format means the default one.
    auto format_of = [&](const TWorkbookCell& c) -> lxw_format* {
      switch (c.style) {
        case TCellStyle::heading:
          return heading;
        case TCellStyle::integer:
          return integer;
        default:
          break;
      }
      if (c.indent == 0) return nullptr;
      lxw_format*& f = indented[std::min<size_t>(c.indent, indented.size() - 1)];
      if (!f) {
        f = workbook_add_format(book.get());
        format_set_indent(f, c.indent);
      }
      return f;
    };
    for (const TWorksheet& sheet : wb.sheets) {
      lxw_worksheet* ws = workbook_add_worksheet(book.get(), sheet.name.c_str());
      // The library answers null for a name it does not accept, such as one already used in this
      // book.
      if (!ws) fail("the worksheet \"" + sheet.name + "\" cannot be made");
      for (const auto& [col, px] : sheet.column_widths) {
        // Checked before the cast: lxw_col_t has 16 bits, so column 65536 would turn into column
        // 0.
        if (col >= LXW_COL_MAX) fail("column " + std::to_string(col) + " is beyond the last one");
        worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                                    px, nullptr);
      }
      if (!sheet.row_levels.empty()) {
        // The group's buttons beside its first row: a row comes before the
        // rows below it in the tree.
        worksheet_outline_settings(ws, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
        for (const auto& [row, level] : sheet.row_levels) {
          lxw_row_col_options options = {};
          options.level = level;
          if (row >= LXW_ROW_MAX) fail("row " + std::to_string(row) + " is beyond the worksheet");
          lxw_error e = worksheet_set_row_opt(ws, row, LXW_DEF_ROW_HEIGHT, nullptr, &options);
          if (e != LXW_NO_ERROR) fail(lxw_strerror(e));
        }
      }
      if (sheet.frozen_rows > 0) worksheet_freeze_panes(ws, sheet.frozen_rows, 0);
      size_t count = 0;
      for (const TWorkbookCell& c : sheet.cells) {
        // The count starts again on each sheet, so the call comes at its cells 4096, 8192 and so
        // on.
        if (++count % 4096 == 0) MyYieldProcess();
        if (c.row >= LXW_ROW_MAX || c.col >= LXW_COL_MAX)
          fail("cell " + std::to_string(c.row) + "," + std::to_string(c.col) +
               " is beyond the worksheet");
        lxw_format* f = format_of(c);
        lxw_error e = LXW_NO_ERROR;
        switch (c.kind) {
          case TCellKind::blank:
            // With a null format the library writes nothing for a blank cell and reports no error.
            e = worksheet_write_blank(ws, c.row, static_cast<lxw_col_t>(c.col), f);
            break;
          case TCellKind::text:
            e = worksheet_write_string(ws, c.row, static_cast<lxw_col_t>(c.col),
                                       CellText(c.text).c_str(), f);
            break;
          case TCellKind::number:
            e = worksheet_write_number(ws, c.row, static_cast<lxw_col_t>(c.col), c.number, f);
            break;
        }
        if (e != LXW_NO_ERROR) fail(lxw_strerror(e));
      }
    }
    // Closing is what writes the file. It is called here, not left to the destructor, because the
    // destructor frees an unclosed book unwritten and could not report an error.
    lxw_error e = book.Close();
    if (e != LXW_NO_ERROR) fail(lxw_strerror(e));
  }
  std::ifstream in(tmp.path(), std::ios::binary);
  if (!in) fail("the workbook cannot be read back");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) fail("the workbook cannot be read back");
  // Reached only with the complete bytes in memory; the failures above throw before the target is
  // touched.
  WriteFileSafely(path, bytes);
}

}  // namespace skein
