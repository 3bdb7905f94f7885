#include "output/biff8_workbook.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "output/compound_file.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

namespace {

// Record types.
constexpr uint16_t rt_bof = 0x0809;
constexpr uint16_t rt_eof = 0x000A;
constexpr uint16_t rt_codepage = 0x0042;
constexpr uint16_t rt_window1 = 0x003D;
constexpr uint16_t rt_font = 0x0031;
constexpr uint16_t rt_xf = 0x00E0;
constexpr uint16_t rt_style = 0x0293;
constexpr uint16_t rt_boundsheet = 0x0085;
constexpr uint16_t rt_sst = 0x00FC;
constexpr uint16_t rt_continue = 0x003C;
constexpr uint16_t rt_extsst = 0x00FF;
constexpr uint16_t rt_wsbool = 0x0081;
constexpr uint16_t rt_colinfo = 0x007D;
constexpr uint16_t rt_dimensions = 0x0200;
constexpr uint16_t rt_blank = 0x0201;
constexpr uint16_t rt_number = 0x0203;
constexpr uint16_t rt_rk = 0x027E;
constexpr uint16_t rt_labelsst = 0x00FD;
constexpr uint16_t rt_window2 = 0x023E;

constexpr size_t kMaxRecordData = 8224;
constexpr size_t kMaxCellText = 32767;

// Cell formats (XF indexes): 0-14 style formats, then the cell formats.
constexpr uint16_t xf_plain = 15;
constexpr uint16_t xf_integer = 16;
constexpr uint16_t xf_heading = 17;

// Fonts: 0-3 regular; index 4 does not exist in the format, so the fifth
// font record is font 5.
constexpr uint16_t font_bold = 5;

// A growing run of records; one record is open at a time.
class TRecords {
 public:
  std::string bytes;

  void Begin(uint16_t type) {
    start_ = bytes.size();
    U16(type);
    U16(0);
  }
  void End() {
    size_t len = bytes.size() - start_ - 4;
    bytes[start_ + 2] = static_cast<char>(len & 0xFF);
    bytes[start_ + 3] = static_cast<char>(len >> 8);
  }
  size_t Room() const { return kMaxRecordData - (bytes.size() - start_ - 4); }
  // Offset of the next byte from the start of the open record's header.
  size_t OffsetInRecord() const { return bytes.size() - start_; }

  void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void F64(double d) {
    uint64_t v;
    static_assert(sizeof v == sizeof d);
    std::memcpy(&v, &d, sizeof v);
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  }

 private:
  size_t start_ = 0;
};

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// A text as the format stores it: UTF-16 code units, one byte each when all
// are Latin-1.
struct TXlText {
  std::u16string units;
  bool compressed = true;
};

TXlText XlText(std::string_view utf8, size_t max_units) {
  TXlText t;
  t.units = Utf8ToUtf16(utf8);
  if (t.units.size() > max_units) {
    size_t n = max_units;
    if (IsHighSurrogate(t.units[n - 1])) --n;
    t.units.resize(n);
  }
  t.compressed = std::all_of(t.units.begin(), t.units.end(), [](char16_t c) { return c <= 0xFF; });
  return t;
}

void PutUnits(TRecords& r, const std::u16string& u, size_t from, size_t n, bool compressed) {
  for (size_t i = from; i < from + n; ++i) {
    if (compressed)
      r.U8(static_cast<uint8_t>(u[i]));
    else
      r.U16(u[i]);
  }
}

// A text with a one-byte length (font and worksheet names).
void ShortText(TRecords& r, std::string_view utf8, size_t max_units) {
  TXlText t = XlText(utf8, max_units);
  r.U8(static_cast<uint8_t>(t.units.size()));
  r.U8(t.compressed ? 0 : 1);
  PutUnits(r, t.units, 0, t.units.size(), t.compressed);
}

void Bof(TRecords& r, uint16_t substream) {
  r.Begin(rt_bof);
  r.U16(0x0600);      // BIFF8
  r.U16(substream);   // 0x0005 workbook globals, 0x0010 worksheet
  r.U16(0x0DBB);      // build
  r.U16(0x07CC);      // year
  r.U32(0x00000009);  // last edited and ever edited on Windows
  r.U32(0x00000006);  // lowest BIFF version that reads every record: 8
  r.End();
}

void Eof(TRecords& r) {
  r.Begin(rt_eof);
  r.End();
}

void Font(TRecords& r, bool bold) {
  r.Begin(rt_font);
  r.U16(200);               // 10 points, in twips
  r.U16(bold ? 1 : 0);      // flags (bit 0 repeats the weight for older readers)
  r.U16(0x7FFF);            // automatic colour
  r.U16(bold ? 700 : 400);  // weight
  r.U16(0);                 // no super- or subscript
  r.U8(0);                  // no underline
  r.U8(2);                  // family: swiss
  r.U8(0);                  // character set: ANSI
  r.U8(0);
  ShortText(r, "Arial", 255);
  r.End();
}

// fls (fill pattern) and the pattern's fore and back colours.
void Xf(TRecords& r, uint16_t font, uint16_t format, bool style, uint8_t used, uint8_t pattern,
        uint8_t fore, uint8_t back) {
  r.Begin(rt_xf);
  r.U16(font);
  r.U16(format);
  r.U16(style ? 0xFFF5 : 0x0001);  // locked; a style (no parent) or a cell of style 0
  r.U8(0x20);                      // general alignment, bottom
  r.U8(0);                         // no rotation
  r.U8(0);                         // no indent, left-to-right by context
  r.U8(used);                      // attribute groups this format sets itself
  r.U32(0);                        // no borders
  r.U32(static_cast<uint32_t>(pattern) << 26);
  r.U16(static_cast<uint16_t>(fore | (back << 7)));
  r.End();
}

constexpr uint8_t atr_num = 0x04, atr_fnt = 0x08, atr_pat = 0x40;
constexpr uint8_t kStyleIgnoreAll = 0xF4;  // a style that sets only its font
constexpr uint8_t icv_window_text = 64, icv_window_back = 65;

void Formats(TRecords& r) {
  Xf(r, 0, 0, true, 0, 0, icv_window_text, icv_window_back);  // style "Normal"
  for (int i = 1; i < 15; ++i)
    Xf(r, 0, 0, true, kStyleIgnoreAll, 0, icv_window_text, icv_window_back);
  Xf(r, 0, 0, false, 0, 0, icv_window_text, icv_window_back);           // 15 plain
  Xf(r, 0, 1, false, atr_num, 0, icv_window_text, icv_window_back);     // 16 integer
  Xf(r, font_bold, 0, false, atr_fnt | atr_pat, 1, kHeadingFillColour,  // 17 heading
     icv_window_text);
}

[[noreturn]] void TooFar(const std::string& target, const char* what, uint32_t v) {
  throw EMorvane("cannot write " + target + ": " + what + " " + std::to_string(v) +
                 " is beyond the worksheet's last one");
}

class TSharedStrings {
 public:
  uint32_t Index(std::string_view s) {
    ++total_;
    auto [it, added] = index_.try_emplace(s, static_cast<uint32_t>(order_.size()));
    if (added) order_.push_back(s);
    return it->second;
  }

  // SST (with CONTINUE records) and EXTSST. The stream position of the
  // records' first byte is r.bytes.size() (r starts the stream).
  void Write(TRecords& r) const {
    const size_t n = order_.size();
    const size_t per_bucket = std::max<size_t>(8, (n + 127) / 128);
    std::vector<std::pair<uint32_t, uint16_t>> buckets;
    r.Begin(rt_sst);
    r.U32(total_);
    r.U32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      if (i % 4096 == 0) MyYieldProcess();
      TXlText t = XlText(order_[i], kMaxCellText);
      const size_t unit = t.compressed ? 1 : 2;
      const uint8_t flags = t.compressed ? 0 : 1;
      // The length and flags are never split from the first character.
      if (r.Room() < 3 + 2 * unit) {
        r.End();
        r.Begin(rt_continue);
      }
      if (i % per_bucket == 0)
        buckets.emplace_back(static_cast<uint32_t>(r.bytes.size()),
                             static_cast<uint16_t>(r.OffsetInRecord()));
      const size_t cch = t.units.size();
      r.U16(static_cast<uint16_t>(cch));
      r.U8(flags);
      size_t pos = 0;
      while (true) {
        size_t take = std::min(cch - pos, r.Room() / unit);
        // A surrogate pair stays in one record.
        if (take > 0 && pos + take < cch && IsHighSurrogate(t.units[pos + take - 1])) --take;
        PutUnits(r, t.units, pos, take, t.compressed);
        pos += take;
        if (pos == cch) break;
        // The characters go on in a CONTINUE record, which repeats the flags.
        r.End();
        r.Begin(rt_continue);
        r.U8(flags);
      }
    }
    r.End();
    r.Begin(rt_extsst);
    r.U16(static_cast<uint16_t>(per_bucket));
    for (const auto& [pos, offset] : buckets) {
      r.U32(pos);
      r.U16(offset);
      r.U16(0);
    }
    r.End();
  }

 private:
  std::unordered_map<std::string_view, uint32_t> index_;
  std::vector<std::string_view> order_;
  uint32_t total_ = 0;
};

uint16_t XfOf(TCellStyle s) {
  switch (s) {
    case TCellStyle::integer:
      return xf_integer;
    case TCellStyle::heading:
      return xf_heading;
    default:
      return xf_plain;
  }
}

std::string Worksheet(const TWorksheet& sheet, bool first, TSharedStrings& sst,
                      const std::string& target) {
  TRecords r;
  Bof(r, 0x0010);
  r.Begin(rt_wsbool);
  r.U16(0x04C1);  // automatic page breaks shown, outline summaries below and right
  r.End();
  auto widths = sheet.column_widths;
  std::sort(widths.begin(), widths.end());
  for (const auto& [col, px] : widths) {
    if (col > 255) TooFar(target, "column", col);
    r.Begin(rt_colinfo);
    r.U16(static_cast<uint16_t>(col));
    r.U16(static_cast<uint16_t>(col));
    // Width in 1/256 of the width of a digit of the standard font (7 pixels).
    r.U16(static_cast<uint16_t>(std::min<uint32_t>(px * 256 / 7, 0xFFFF)));
    r.U16(xf_plain);
    r.U16(0);
    r.U16(0);
    r.End();
  }
  uint32_t row_min = 0, row_end = 0, col_min = 0, col_end = 0;
  if (!sheet.cells.empty()) {
    row_min = sheet.cells.front().row;
    row_end = sheet.cells.back().row + 1;
    col_min = 0xFFFFFFFF;
    for (const TWorkbookCell& c : sheet.cells) {
      col_min = std::min(col_min, c.col);
      col_end = std::max(col_end, c.col + 1);
    }
  }
  if (row_end > 65536) TooFar(target, "row", row_end - 1);
  if (col_end > 256) TooFar(target, "column", col_end - 1);
  r.Begin(rt_dimensions);
  r.U32(row_min);
  r.U32(row_end);
  r.U16(static_cast<uint16_t>(col_min));
  r.U16(static_cast<uint16_t>(col_end));
  r.U16(0);
  r.End();
  size_t count = 0;
  for (const TWorkbookCell& c : sheet.cells) {
    if (++count % 4096 == 0) MyYieldProcess();
    const auto row = static_cast<uint16_t>(c.row);
    const auto col = static_cast<uint16_t>(c.col);
    const uint16_t xf = XfOf(c.style);
    switch (c.kind) {
      case TCellKind::blank:
        r.Begin(rt_blank);
        r.U16(row);
        r.U16(col);
        r.U16(xf);
        break;
      case TCellKind::text:
        r.Begin(rt_labelsst);
        r.U16(row);
        r.U16(col);
        r.U16(xf);
        r.U32(sst.Index(c.text));
        break;
      case TCellKind::number:
        if (c.number >= -(1 << 29) && c.number < (1 << 29)) {
          r.Begin(rt_rk);
          r.U16(row);
          r.U16(col);
          r.U16(xf);
          r.U32((static_cast<uint32_t>(c.number) << 2) | 2);  // an integer RK value
        } else {
          r.Begin(rt_number);
          r.U16(row);
          r.U16(col);
          r.U16(xf);
          r.F64(c.number);
        }
        break;
    }
    r.End();
  }
  r.Begin(rt_window2);
  // Grid, headers, zeros, default header colour, outline symbols; the first
  // sheet is selected and shown.
  r.U16(first ? 0x06B6 : 0x00B6);
  r.U16(0);   // top row
  r.U16(0);   // left column
  r.U16(64);  // header colour
  r.U16(0);
  r.U16(0);  // zoom in page break preview: default
  r.U16(0);  // zoom in normal view: default
  r.U16(0);
  r.U16(0);
  r.End();
  Eof(r);
  return std::move(r.bytes);
}

}  // namespace

std::string Biff8WorkbookStream(const TWorkbook& wb, const std::string& target) {
  if (wb.sheets.empty()) throw EMorvane("cannot write " + target + ": no worksheet");
  TSharedStrings sst;
  std::vector<std::string> sheets;
  for (size_t i = 0; i < wb.sheets.size(); ++i)
    sheets.push_back(Worksheet(wb.sheets[i], i == 0, sst, target));

  TRecords g;
  Bof(g, 0x0005);
  g.Begin(rt_codepage);
  g.U16(1200);  // texts are UTF-16
  g.End();
  g.Begin(rt_window1);
  g.U16(0);       // left
  g.U16(0);       // top
  g.U16(0x3A5C);  // width, twips
  g.U16(0x2328);  // height, twips
  g.U16(0x0038);  // scroll bars and sheet tabs shown
  g.U16(0);       // active sheet
  g.U16(0);       // first sheet tab shown
  g.U16(1);       // selected sheets
  g.U16(600);     // tab bar width, per mille
  g.End();
  for (int i = 0; i < 4; ++i) Font(g, false);
  Font(g, true);
  Formats(g);
  g.Begin(rt_style);
  g.U16(0x8000);  // built-in style on format 0
  g.U8(0);        // "Normal"
  g.U8(0xFF);
  g.End();
  std::vector<size_t> offsets_at;
  for (const TWorksheet& s : wb.sheets) {
    g.Begin(rt_boundsheet);
    offsets_at.push_back(g.bytes.size());
    g.U32(0);  // the sheet's BOF position, set below
    g.U8(0);   // visible
    g.U8(0);   // worksheet
    ShortText(g, s.name, 31);
    g.End();
  }
  sst.Write(g);
  Eof(g);

  size_t pos = g.bytes.size();
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (pos > 0xFFFFFFFFu) throw EMorvane("cannot write " + target + ": the workbook is too large");
    g.Patch32(offsets_at[i], static_cast<uint32_t>(pos));
    pos += sheets[i].size();
  }
  std::string stream = std::move(g.bytes);
  stream.reserve(pos);
  for (const std::string& s : sheets) stream += s;
  return stream;
}

std::string XlsFileBytes(const TWorkbook& wb, const std::string& target) {
  return CompoundFileWithStream("Workbook", Biff8WorkbookStream(wb, target));
}

}  // namespace skein
