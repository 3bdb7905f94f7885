// skein compare STUDY REFERENCE: the keyness of every skein of two indexes
// (skein/keyness.h); skein compare INDEX --texts PATTERN (or
// --text-numbers LIST): a part of one index against the rest.
#include <iostream>

#include <algorithm>
#include "cli/cli_common.h"
#include "cli/commands.h"

#include "output/export_settings.h"
#include "output/export_target.h"
#include "output/keyness_export.h"
#include "output/number_list.h"
#include "runtime/corpus_lists.h"
#include "skein/keyness.h"

namespace skein::cli {

namespace {

struct TCompareOptions {
  std::string study, reference;
  std::string output;
  bool tsv = false;
  std::string format;
  int64_t min_freq = 1;
  std::string sort = "ll";
  int64_t limit = 0;
  bool positive = false, negative = false;
  std::string texts, text_numbers;
};

TKeynessFormat FormatOf(const TCompareOptions& o) {
  if (o.format == "txt") return TKeynessFormat::txt;
  if (o.format == "htm") return TKeynessFormat::htm;
  if (o.format == "xls") return TKeynessFormat::xls;
  if (o.format == "xlsx") return TKeynessFormat::xlsx;
  if (o.tsv || o.output.empty()) return TKeynessFormat::tsv;
  return TKeynessFormat::txt;
}

TKeynessOptions KeynessOptionsOf(const TCompareOptions& o) {
  TKeynessOptions k;
  k.min_freq = o.min_freq;
  k.sort = o.sort == "ratio"  ? TKeynessSort::ratio
           : o.sort == "diff" ? TKeynessSort::diff
                              : TKeynessSort::ll;
  k.side = o.positive   ? TKeynessSide::positive
           : o.negative ? TKeynessSide::negative
                        : TKeynessSide::both;
  k.limit = o.limit;
  return k;
}

void CheckUsage(const TCompareOptions& o) {
  const bool part = !o.texts.empty() || !o.text_numbers.empty();
  if (!o.texts.empty() && !o.text_numbers.empty())
    throw EUsage("--texts and --text-numbers cannot be given together");
  if (part && !o.reference.empty())
    throw EUsage(
        "with --texts or --text-numbers the rest of the index is the reference: give "
        "one index");
  if (!part && o.reference.empty())
    throw EUsage(
        "give a reference index, or choose texts of one index with --texts or "
        "--text-numbers");
  if (o.tsv && !o.format.empty()) throw EUsage("--tsv and --format cannot be given together");
  if (!o.format.empty() && o.output.empty()) throw EUsage("--format needs -o FILE");
  if (o.positive && o.negative) throw EUsage("--positive and --negative cannot be given together");
}

int RunCompare(const TCompareOptions& o) {
  CheckUsage(o);
  const TKeynessFormat format = FormatOf(o);
  auto study = OpenSession(o.study);
  std::unique_ptr<TSkeinSession> reference;
  if (!o.reference.empty()) reference = OpenSession(o.reference);
  if (!o.output.empty()) {
    const std::string target =
        format == TKeynessFormat::htm ? ExportFileName(o.output, ef_xml) : o.output;
    CheckExportTarget(target, ExportKeptFiles(*study));
    if (reference) CheckExportTarget(target, ExportKeptFiles(*reference));
  }
  const TKeynessOptions options = KeynessOptionsOf(o);
  TKeynessTable table;
  {
    TCliSession cli;
    if (reference) {
      table = CompareIndexes(*study, *reference, options);
    } else {
      const TMVStatsList* stats = study->Holder().IndexHandler->Stats();
      const int32_t n = stats ? stats->NumberOfTexts() : 0;
      std::vector<int32_t> texts;
      std::string described;
      if (!o.texts.empty()) {
        if (stats) texts = TextsMatching(*stats, o.texts);
        if (texts.empty())
          throw EMorvane("no text of " + study->TokensName() + " matches \"" + o.texts + "\"");
        described = "\"" + o.texts + "\"";
      } else {
        texts = ParseNumberList(o.text_numbers, 1, std::max(1, n));
        described = o.text_numbers;
      }
      table = CompareTexts(*study, texts, options, described);
    }
    if (cli.Interrupted() || table.stopped) return Stopped("compare", "nothing written");
  }
  const std::string written =
      WriteKeyness(table, format, o.output, o.output.empty() ? &std::cout : nullptr);
  if (written.empty()) return Stopped("compare", "nothing written");
  std::cerr << "skeins:         " << table.skeins << " (" << table.tested << " tested, "
            << table.rows.size() << " listed)\n";
  if (!o.output.empty()) std::cerr << "written:        " << written << "\n";
  return 0;
}

}  // namespace

void RegisterCompareCommand(CLI::App& app, TCommandRegistry& registry) {
  static TCompareOptions o;
  auto* cmd = app.add_subcommand(
      "compare",
      "keyness of skeins: which skeins are typical of a study corpus against a reference "
      "corpus (two indexes), or of some texts of one index against its other texts");
  cmd->add_option("STUDY", o.study, "the study corpus index (its .tokens file or base name)")
      ->required();
  cmd->add_option("REFERENCE", o.reference,
                  "the reference corpus index; not with --texts or --text-numbers");
  cmd->add_option("-o,--output", o.output,
                  "the file to write (replaced whole when it exists); without it the table goes "
                  "to standard output as TSV");
  cmd->add_flag("--tsv", o.tsv, "UTF-8 tab-separated text with LF line ends");
  cmd->add_option("--format", o.format,
                  "txt (UTF-16 text, tab-separated; the default with -o), htm (a web page), xls "
                  "(Excel 97-2003 workbook) or xlsx (Office Open XML workbook)")
      ->check(CLI::IsMember({"txt", "htm", "xls", "xlsx"}));
  cmd->add_option("--min-freq", o.min_freq,
                  "test only skeins whose frequencies in the two corpora add up to this")
      ->check(WholeNumberAtLeast(1));
  cmd->add_option("--sort", o.sort,
                  "ll (G2, typical of the study corpus first, typical of the reference last), "
                  "ratio (Log Ratio) or diff (%DIFF), largest first")
      ->check(CLI::IsMember({"ll", "ratio", "diff"}));
  cmd->add_option("--limit", o.limit, "list at most this many skeins after sorting (0: all)")
      ->check(WholeNumberAtLeast(0));
  cmd->add_flag("--positive", o.positive,
                "only the skeins typical of the study corpus (relatively more frequent there)");
  cmd->add_flag("--negative", o.negative,
                "only the skeins typical of the reference corpus, most negative first");
  cmd->add_option("--texts", o.texts,
                  "the study part of one index: the texts whose file name matches this glob "
                  "(* ? [...], letter case ignored); the other texts are the reference");
  cmd->add_option("--text-numbers", o.text_numbers,
                  "the study part of one index by text numbers from 1, such as 1,3-5; the "
                  "other texts are the reference");
  cmd->footer(
      "A skein's frequency is the number of skein records holding its words, in any order; "
      "the relation checks are not applied. Both indexes must have been built with the same "
      "relation settings. Significance is marked after a Bonferroni correction for the skeins "
      "tested. docs/manual.md describes the statistics.");
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    return RunCompare(o);
  });
}

}  // namespace skein::cli
