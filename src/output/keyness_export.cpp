#include "output/keyness_export.h"

#include <cmath>
#include <cstdio>

#include "output/export_settings.h"
#include "output/tree_export.h"
#include "runtime/safe_file.h"
#include "runtime/text.h"

namespace skein {

namespace {

std::string Fixed(double v, int decimals) {
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.00"
  return s;
}

const char* SortName(TKeynessSort s) {
  switch (s) {
    case TKeynessSort::ratio:
      return "Log Ratio";
    case TKeynessSort::diff:
      return "%DIFF";
    case TKeynessSort::ll:
      break;
  }
  return "G2 (+ before -)";
}

const char* SideName(TKeynessSide s) {
  switch (s) {
    case TKeynessSide::positive:
      return "positive only (typical of the study corpus)";
    case TKeynessSide::negative:
      return "negative only (typical of the reference corpus), most negative first";
    case TKeynessSide::both:
      break;
  }
  return "both sides";
}

std::string CorpusText(const TKeynessCorpus& c) {
  return c.name + ", " + std::to_string(c.running_words) + " running words, " +
         std::to_string(c.texts) + (c.texts == 1 ? " text" : " texts");
}

}  // namespace

std::vector<std::pair<std::string, std::string>> KeynessAbout(const TKeynessTable& t) {
  std::string skeins = std::to_string(t.skeins) + " distinct, " + std::to_string(t.tested) +
                       " tested, " + std::to_string(static_cast<int64_t>(t.rows.size())) +
                       " listed; sorted by " + SortName(t.options.sort) + ", " +
                       SideName(t.options.side);
  if (t.options.limit > 0) skeins += ", at most " + std::to_string(t.options.limit);
  return {{"study", CorpusText(t.study)},           {"reference", CorpusText(t.reference)},
          {"settings", KeynessSettingsText(t)},     {"statistics", KeynessStatisticsText()},
          {"correction", KeynessCorrectionText(t)}, {"skeins", skeins}};
}

std::vector<std::string> KeynessHeadings() {
  return {"Skein", "Freq. study", "Freq. reference", "PM study", "PM reference", "Key",
          "G2",    "Sig.",        "Log Ratio",       "LR low",   "LR high",      "%DIFF"};
}

std::vector<std::string> KeynessCells(const TKeynessRow& r) {
  return {r.text,
          std::to_string(r.study),
          std::to_string(r.reference),
          Fixed(r.study_pm, 2),
          Fixed(r.reference_pm, 2),
          r.sign > 0   ? "+"
          : r.sign < 0 ? "-"
                       : "=",
          Fixed(r.g2, 2),
          KeynessStars(r.stars),
          Fixed(r.log_ratio.value, 3),
          Fixed(r.log_ratio.low, 3),
          Fixed(r.log_ratio.high, 3),
          Fixed(r.percent_diff, 2)};
}

std::string KeynessTsv(const TKeynessTable& t) {
  std::string out;
  for (const auto& [label, text] : KeynessAbout(t)) out += "# " + label + ": " + text + "\n";
  auto line = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) out += '\t';
      out += cells[i];
    }
    out += '\n';
  };
  line(KeynessHeadings());
  for (const TKeynessRow& r : t.rows) line(KeynessCells(r));
  return out;
}

std::string WriteKeyness(const TKeynessTable& t, TKeynessFormat format,
                         const std::string& file_name, std::ostream* to) {
  if (format == TKeynessFormat::tsv || format == TKeynessFormat::txt) {
    const std::string text = KeynessTsv(t);
    if (format == TKeynessFormat::tsv && to) {
      to->write(text.data(), static_cast<std::streamsize>(text.size()));
      return "-";
    }
    if (format == TKeynessFormat::tsv) {
      WriteFileSafely(file_name, text);
      return file_name;
    }
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    WriteFileSafely(file_name, Utf16LeWithBom(crlf));
    return file_name;
  }

  // The tree writers: flat rows, the frequency of the study corpus in the
  // frequency column.
  TExportTree tree;
  tree.headings = KeynessHeadings();
  const bool workbook = format != TKeynessFormat::htm;
  if (workbook) {
    for (const auto& [label, text] : KeynessAbout(t))
      tree.rows.push_back({0, false, false, true, {label, text}});
    tree.rows.push_back({});
    tree.rows.push_back({0, false, false, true, tree.headings});
  } else {
    tree.about = KeynessAbout(t);
  }
  for (const TKeynessRow& r : t.rows) tree.rows.push_back({0, false, false, true, KeynessCells(r)});
  const uint8_t ef = format == TKeynessFormat::htm   ? ef_xml
                     : format == TKeynessFormat::xls ? ef_excel
                                                     : ef_xlsx;
  // Every row and column (the dialog's default lists leave out the first row
  // when there is no heading row).
  TMVExportSettings s;
  s.file_name = file_name;
  s.format = ef;
  s.include_headings = !workbook;
  for (size_t i = 0; i < tree.rows.size(); ++i) s.rows.push_back(static_cast<int32_t>(i));
  for (size_t c = 0; c < tree.headings.size(); ++c) s.columns.push_back(static_cast<int32_t>(c));
  StoreListBounds(s);
  const TTreeExportResult r = ExportTree(tree, s);
  return r.written ? r.file_name : std::string();
}

}  // namespace skein
