#include "output/html_export.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/messages.h"
#include "runtime/morvane_holder.h"
#include "runtime/signature.h"
#include "runtime/yield.h"

namespace skein {

namespace {

void AppendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters other than tab and line ends are not allowed
        // in XML.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += ' ';
        else
          out += c;
    }
  }
}

const char* const kStyle =
    "table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
    "caption{text-align:left;padding:0.3em 0;color:#444}"
    "th{text-align:left;background:#d8d8c0;border-bottom:1px solid #888}"
    "th,td{padding:0.15em 0.8em;white-space:nowrap}"
    "tr:nth-child(even) td{background:#f4f4ee}"
    ".number{text-align:right}";

}  // namespace

bool HtmlExportPage(const TExportTree& tree, const TMVExportSettings& s, std::string& out) {
  CheckExportLists(tree, s, ExportFileName(s.file_name, s.format));
  out.clear();
  std::string title = MsgFmt("MVMorvaneList", ListTypeDisplayName(lt_skeins));
  for (const auto& [label, text] : tree.about)
    if (label == "words" && !text.empty()) title += ": " + text;
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"UTF-8\"/>\n<title>";
  AppendEscaped(title, out);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<table>\n";
  if (!tree.about.empty()) {
    out += "<caption>";
    for (size_t i = 0; i < tree.about.size(); ++i) {
      if (i > 0) out += "<br/>";
      AppendEscaped(tree.about[i].first + ": " + tree.about[i].second, out);
    }
    out += "</caption>\n";
  }
  out += "<thead><tr>";
  if (s.include_numbers) out += "<th class=\"number\">N</th>";
  for (int32_t c : s.columns) {
    const auto uc = static_cast<size_t>(c);
    out += uc == 1 ? "<th class=\"number\">" : "<th>";
    if (uc < tree.headings.size()) AppendEscaped(tree.headings[uc], out);
    out += "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (size_t p = 0; p < s.rows.size(); ++p) {
    MyYieldProcess();
    if (StopRequested()) return false;
    const TExportRow& row = tree.rows[static_cast<size_t>(s.rows[p])];
    if (row.hidden) continue;
    const int level = std::max(row.level, 0);
    out += "<tr>";
    if (s.include_numbers) out += "<td class=\"number\">" + std::to_string(p + 1) + "</td>";
    for (int32_t c : s.columns) {
      const auto uc = static_cast<size_t>(c);
      if (uc == 0) {
        out += "<td class=\"level-" + std::to_string(level) + "\"";
        if (level > 0) {
          out += fmt::format(" style=\"padding-left:{:g}em\"", 0.8 + 1.5 * level);
        }
        out += ">";
      } else {
        out += uc == 1 ? "<td class=\"number\">" : "<td>";
      }
      AppendEscaped(row.Cell(uc), out);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n</body>\n</html>\n";
  return true;
}

}  // namespace skein
