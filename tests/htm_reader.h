// Reads the web page the "XML Text" export writes with an XML parser
// (python3's xml.etree, which refuses a document that is not well-formed):
// its title, caption, headings and table rows.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "workbook_reader.h"

namespace skein::test {

// The script writes one flag and one text per td, so right and cells line up by index. It looks at
// the classes of all the row's cells, and a later "level-N" replaces an earlier one.
struct HtmRow {
  int level = -1;                  // from the first cell's class "level-N"; -1 without
  std::vector<bool> right;         // per cell: class "number" (right-aligned)
  std::vector<std::string> cells;  // the cells' texts
};

// ok turns true only at the end of ReadHtm; after a failed script run it stays false and the other
// fields keep their defaults.
struct HtmPage {
  bool ok = false;
  std::string error;
  std::string title, caption;  // the caption's lines joined by "\n"
  std::vector<std::string> headings;
  std::vector<bool> headings_right;
  std::vector<HtmRow> rows;
};

// Prints one tab-separated line per item: T title, C caption (left out when the table has none), H
// flags and headings, R level, flags and cells. A wrong declaration, bytes that are not UTF-8 or
// malformed XML raise in Python before anything is printed. Caption lines are joined by a
// backslash and an n, since a real line break would end the C line.
inline constexpr const char* kHtmDumpScript = R"PY(
import sys, xml.etree.ElementTree as ET
ns = {"h": "http://www.w3.org/1999/xhtml"}
data = open(sys.argv[1], "rb").read()
assert data.startswith(b'<?xml version="1.0" encoding="UTF-8"?>'), "no XML declaration"
data.decode("utf-8")
root = ET.fromstring(data)
def text(e):
    return "".join(e.itertext())
def right(e):
    return "1" if "number" in (e.get("class") or "").split() else "0"
out = ["T\t" + text(root.find("h:head/h:title", ns))]
table = root.find("h:body/h:table", ns)
cap = table.find("h:caption", ns)
if cap is not None:
    lines = [cap.text or ""] + [(br.tail or "") for br in cap.findall("h:br", ns)]
    out.append("C\t" + "\\n".join(lines))
ths = table.findall("h:thead/h:tr/h:th", ns)
out.append("H\t" + "".join(right(th) for th in ths) + "\t" + "\t".join(text(th) for th in ths))
for tr in table.findall("h:tbody/h:tr", ns):
    tds = tr.findall("h:td", ns)
    level = -1
    for td in tds:
        for c in (td.get("class") or "").split():
            if c.startswith("level-"):
                level = int(c[6:])
    out.append("R\t%d\t%s\t%s" % (level, "".join(right(td) for td in tds),
                                  "\t".join(text(td) for td in tds)))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
)PY";

inline HtmPage ReadHtm(const std::string& file) {
  HtmPage page;
  std::string out;
  if (!RunPython(kHtmDumpScript, file, out, page.error)) return page;
  std::istringstream in(out);
  std::string line;
  // One character per cell: "01" gives {false, true}.
  auto flags = [](const std::string& s) {
    std::vector<bool> v;
    for (char c : s) v.push_back(c == '1');
    return v;
  };
  while (std::getline(in, line)) {
    std::vector<std::string> f = SplitTabs(line);
    if (f[0] == "T") page.title = f.at(1);
    if (f[0] == "C") {
      page.caption = f.at(1);
      // Turns the script's two-character mark back into a line break; the replacement holds no
      // backslash, so the search runs out.
      for (size_t at; (at = page.caption.find("\\n")) != std::string::npos;)
        page.caption.replace(at, 2, "\n");
    }
    if (f[0] == "H") {
      page.headings_right = flags(f.at(1));
      // Skips the tag and the flags; the rest are headings. An R line has the level as well, hence
      // 3 there.
      page.headings.assign(f.begin() + 2, f.end());
    }
    if (f[0] == "R") {
      HtmRow r;
      r.level = std::stoi(f.at(1));
      r.right = flags(f.at(2));
      r.cells.assign(f.begin() + 3, f.end());
      page.rows.push_back(r);
    }
  }
  page.ok = true;
  return page;
}

}  // namespace skein::test
