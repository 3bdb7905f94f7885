// The keyness table (skein/keyness.h) as text, as a web page and as a
// workbook.
//
// Columns, in order: "Skein", "Freq. study", "Freq. reference",
// "PM study", "PM reference" (per million running words, 2 decimals),
// "Key" ("+" typical of the study corpus, "-" of the reference, "=" equal
// relative frequencies), "G2" (2 decimals), "Sig." ("*" to "****"),
// "Log Ratio", "LR low", "LR high" (3 decimals), "%DIFF" (2 decimals, "inf"
// when the reference frequency is 0).
//
// Text: the about lines first, each "# LABEL: TEXT" (study, reference,
// settings, statistics, correction, skeins), then the heading line, then
// one line per row; tab-separated. The ".txt" form is UTF-16 LE with a
// byte-order mark and CR LF; the TSV form UTF-8 with LF. The web page
// (".htm") has the about lines in its caption; a workbook (".xls",
// ".xlsx") has them in its first rows (label, text), then an empty row,
// the heading row and the rows.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "output/export_tree.h"
#include "skein/keyness.h"

namespace skein {

enum class TKeynessFormat { tsv, txt, htm, xls, xlsx };

// The about lines: label and text.
std::vector<std::pair<std::string, std::string>> KeynessAbout(const TKeynessTable& t);
std::vector<std::string> KeynessHeadings();
std::vector<std::string> KeynessCells(const TKeynessRow& row);

// The whole text form in UTF-8 with LF line ends.
std::string KeynessTsv(const TKeynessTable& t);

// Writes the table to `file_name` (replaced only by the complete new file);
// the TSV form goes to `to` when that is given. Answers the file written
// (".htm" for the web page); empty when a stop was requested.
std::string WriteKeyness(const TKeynessTable& t, TKeynessFormat format,
                         const std::string& file_name, std::ostream* to = nullptr);

}  // namespace skein
