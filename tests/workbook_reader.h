// Reads workbooks back with outside readers: 97-2003 files with python3-xlrd
// (formatting included), Office Open XML files with python3-openpyxl. The
// reader runs as a small Python script; a missing Python module makes the
// read fail, and with it the test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_util.h"

namespace skein::test {

struct ReadCell {
  int type = 0;       // 1 text, 2 number, 6 blank (xlrd's cell types)
  std::string value;  // JSON form: "\"text\"", "1234", "\"\""
  bool bold = false;
  int pattern = 0;     // fill pattern: 1 solid
  std::string colour;  // xls: palette index; xlsx: RGB "808000"
  std::string format;  // number format text: "General", "0"
};

struct ReadSheet {
  std::string name;
  int nrows = 0, ncols = 0;
  std::map<int, std::string> widths;  // column -> width as the reader gives it
  std::map<std::pair<int, int>, ReadCell> cells;
  // Office Open XML only: the rows' outline levels (rows not listed are at
  // 0), the first cell below and right of the frozen panes ("A2"), and
  // whether a group's buttons sit on its first row.
  std::map<int, int> levels;
  std::string frozen;
  bool summary_above = false;
  const ReadCell* At(int r, int c) const {
    auto it = cells.find({r, c});
    return it == cells.end() ? nullptr : &it->second;
  }
  int Level(int r) const {
    auto it = levels.find(r);
    return it == levels.end() ? 0 : it->second;
  }
};

struct ReadBook {
  bool ok = false;
  std::string error;  // the reader's messages when it failed
  std::vector<ReadSheet> sheets;
};

// The Python that has the Debian readers: SKEIN_PYTHON, else /usr/bin/python3.
inline std::string PythonCommand() {
  if (const char* p = std::getenv("SKEIN_PYTHON")) return p;
  return "/usr/bin/python3";
}

inline constexpr const char* kXlsDumpScript = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for sh in book.sheets():
    out.append("S\t%s\t%d\t%d" % (json.dumps(sh.name), sh.nrows, sh.ncols))
    for c, info in sorted(sh.colinfo_map.items()):
        out.append("W\t%d\t%d" % (c, info.width))
    for r in range(sh.nrows):
        for c in range(sh.row_len(r)):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fmt = book.format_map[xf.format_key].format_str
            v = cell.value
            if cell.ctype == xlrd.XL_CELL_NUMBER and v == int(v):
                v = int(v)
            out.append("C\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t%s" % (
                r, c, cell.ctype, json.dumps(v, ensure_ascii=False), font.bold,
                xf.background.fill_pattern, xf.background.pattern_colour_index, json.dumps(fmt)))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
)PY";

inline constexpr const char* kXlsxDumpScript = R"PY(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    out.append("S\t%s\t%d\t%d" % (json.dumps(ws.title), ws.max_row, ws.max_column))
    pr = ws.sheet_properties.outlinePr
    out.append("F\t%s\t%d" % (ws.freeze_panes or "",
                               1 if pr is not None and pr.summaryBelow is False else 0))
    for r, dim in sorted(ws.row_dimensions.items()):
        if dim.outlineLevel:
            out.append("L\t%d\t%d" % (r - 1, dim.outlineLevel))
    for letter, dim in sorted(ws.column_dimensions.items()):
        if dim.width:
            c = openpyxl.utils.column_index_from_string(letter) - 1
            for k in range(dim.min - 1 if dim.min else c, dim.max if dim.max else c + 1):
                out.append("W\t%d\t%s" % (k, dim.width))
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            if cell.value is None:
                t, v = 6, ""
            elif isinstance(cell.value, str):
                t, v = 1, cell.value
            else:
                t, v = 2, cell.value
                if v == int(v):
                    v = int(v)
            pattern = 1 if cell.fill.fill_type == "solid" else 0
            rgb = cell.fill.fgColor.rgb if pattern else ""
            colour = rgb[-6:] if isinstance(rgb, str) else ""
            out.append("C\t%d\t%d\t%d\t%s\t%d\t%d\t%s\t%s" % (
                cell.row - 1, cell.column - 1, t, json.dumps(v, ensure_ascii=False),
                1 if cell.font.b else 0, pattern, colour or "0", json.dumps(cell.number_format)))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
)PY";

// Runs `script` on `file`; its standard output, or false with the messages.
inline bool RunPython(const std::string& script, const std::string& file, std::string& out,
                      std::string& err) {
  TempDir dir;
  WriteFile(dir / "read.py", script);
  std::string cmd = PythonCommand() + " '" + (dir / "read.py") + "' '" + file + "' > '" +
                    (dir / "out.txt") + "' 2> '" + (dir / "err.txt") + "'";
  int rc = std::system(cmd.c_str());
  out = ReadFile(dir / "out.txt");
  err = ReadFile(dir / "err.txt");
  return rc == 0;
}

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  f.push_back(cur);
  return f;
}

// The JSON string form of a text of printable characters.
inline std::string Json(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline ReadBook ReadWith(const std::string& script, const std::string& file) {
  ReadBook book;
  std::string out;
  if (!RunPython(script, file, out, book.error)) return book;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f = SplitTabs(line);
    if (f[0] == "S" && f.size() == 4) {
      ReadSheet s;
      s.name = f[1];
      s.nrows = std::stoi(f[2]);
      s.ncols = std::stoi(f[3]);
      book.sheets.push_back(std::move(s));
    } else if (f[0] == "F" && f.size() == 3 && !book.sheets.empty()) {
      book.sheets.back().frozen = f[1];
      book.sheets.back().summary_above = f[2] == "1";
    } else if (f[0] == "L" && f.size() == 3 && !book.sheets.empty()) {
      book.sheets.back().levels[std::stoi(f[1])] = std::stoi(f[2]);
    } else if (f[0] == "W" && f.size() == 3 && !book.sheets.empty()) {
      book.sheets.back().widths[std::stoi(f[1])] = f[2];
    } else if (f[0] == "C" && f.size() == 9 && !book.sheets.empty()) {
      ReadCell c;
      c.type = std::stoi(f[3]);
      c.value = f[4];
      c.bold = f[5] == "1";
      c.pattern = std::stoi(f[6]);
      c.colour = f[7];
      c.format = f[8];
      book.sheets.back().cells[{std::stoi(f[1]), std::stoi(f[2])}] = c;
    } else {
      book.error = "unexpected line from the reader: " + line;
      return book;
    }
  }
  book.ok = true;
  return book;
}

inline ReadBook ReadXls(const std::string& file) {
  return ReadWith(kXlsDumpScript, file);
}
inline ReadBook ReadXlsx(const std::string& file) {
  return ReadWith(kXlsxDumpScript, file);
}

}  // namespace skein::test
