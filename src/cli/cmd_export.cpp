// skein export INDEX WORD... --format KIND -o FILE: writes what the details
// tree of the words shows (the tree `skein show` prints with the same
// options) as the desktop program's Save As does: tab-separated UTF-16 text,
// a web page under an ".htm" name, or a workbook (97-2003 or Office Open
// XML).
#include <iostream>
#include <optional>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "output/export_caption.h"
#include "output/export_settings.h"
#include "output/export_target.h"
#include "output/export_tree.h"
#include "output/number_list.h"
#include "output/save_as_dialog.h"
#include "output/tree_export.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/details_tree.h"

namespace skein::cli {

namespace {

struct TExportOptions {
  std::string index;
  std::vector<std::string> words;
  bool tree = false, filter = false;
  int level = 0;
  std::string sort;
  std::string format;
  std::string output;
  bool numbers = false, no_headings = false;
  std::string rows, columns;
};

uint8_t FormatByName(const std::string& name) {
  if (name == "htm") return ef_xml;
  if (name == "xls") return ef_excel;
  if (name == "xlsx") return ef_xlsx;
  return ef_plain_text;
}

// The settings the Save As dialog gives for the whole tree with its default
// lists, with the lists the user typed in place of those.
TMVExportSettings SettingsFor(const TExportOptions& o, int32_t n_rows) {
  const uint8_t format = FormatByName(o.format);
  TMVExportSettings s =
      DefaultExportSettings(o.output, format, n_rows, 3, !o.no_headings, o.numbers);
  if (!o.rows.empty()) s.rows = ParseNumberList(o.rows, 0, n_rows - 1);
  if (!o.columns.empty()) {
    s.columns = ParseNumberList(o.columns, 1, 256);
    for (int32_t& c : s.columns) --c;
  }
  StoreListBounds(s);
  return s;
}

int RunExport(const TExportOptions& o) {
  const std::string target = ExportFileName(o.output, FormatByName(o.format));
  auto session = OpenSession(o.index);
  CheckExportTarget(target, ExportKeptFiles(*session));
  WarnIfSettingsDiffer(*session);
  const std::vector<int32_t> items = MainWordItems(*session, o.index, o.words);
  TExtraSkeinBaseWordRec main_word;
  session->MainWords().GetOne(items.front(), main_word);
  std::optional<TCliSession> cli(std::in_place);
  session->BuildDetails(items, o.tree);
  if (cli->Interrupted()) return Stopped("export", "nothing written");
  cli.reset();
  TDetailsTree tree =
      session->DetailsTreeOf(o.tree, main_word.SkeinBaseWordRec.str, DetailsSortNamed(o.sort));
  if (o.filter) {
    const TDetailsTree::TFilterCounts f = session->FilterDetails(tree, FilterChecks());
    if (Interrupted()) return Stopped("export", "nothing written");
    std::cerr << MsgFmt("MVNmanyOutOfNmanyRemainAfterFiltering", f.remaining, f.total) << "\n";
  }
  TExportTree rows = DetailsExportTree(tree, o.level > 0 ? o.level : 8);
  rows.about = ExportAbout(*session, true, o.tree, o.filter);
  const TMVExportSettings settings = SettingsFor(o, static_cast<int32_t>(rows.rows.size()));
  const TTreeExportResult r = ExportTree(rows, settings);
  if (!r.written) return Stopped("export", "nothing written");
  std::cerr << "rows written:   " << IntToDecStr(static_cast<int64_t>(settings.rows.size()))
            << "\n";
  std::cout << MsgFmt("MVSavedOK", r.file_name) << "\n";
  return 0;
}

}  // namespace

void RegisterExportCommand(CLI::App& app, TCommandRegistry& registry) {
  static TExportOptions o;
  auto* cmd = app.add_subcommand(
      "export",
      "write the details tree of main words, as `skein show` builds it, to a file as the desktop "
      "program's Save As does: tab-separated text, a web page (.htm), or a workbook");
  cmd->add_option("INDEX", o.index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("WORD", o.words, "main words: the first one and the words its skeins must hold")
      ->required();
  cmd->add_flag("--tree", o.tree, "organise the variants as a tree of patterns");
  auto* level =
      cmd->add_option("--level", o.level,
                      "tree outline level (as for `skein show`; the export writes every row)")
          ->check(WholeNumberFrom(0, 8));
  cmd->add_flag("--filter", o.filter,
                "check every variant against the relation thresholds; the rows the filter hides "
                "are left out, the line numbers keep counting them");
  cmd->add_option("--sort", o.sort,
                  "order of the rows under each row: freq, alpha or list (as for `skein show`)")
      ->check(CLI::IsMember({"freq", "alpha", "list"}));
  cmd->add_option(
         "--format", o.format,
         "txt (UTF-16 text, tab-separated), htm (a web page: an XHTML table in UTF-8), xls "
         "(Excel 97-2003 workbook) or xlsx (Office Open XML workbook)")
      ->required()
      ->check(CLI::IsMember({"txt", "htm", "xls", "xlsx"}));
  cmd->add_option("-o,--output", o.output, "the file to write (replaced whole when it exists)")
      ->required();
  cmd->add_flag("--numbers", o.numbers, "start every text line with its row number");
  cmd->add_flag("--no-headings", o.no_headings,
                "no heading line; as in the Save As dialog the first row (the main word with the "
                "total) is then left out too");
  cmd->add_option("--rows", o.rows,
                  "the rows to write, as in the Save As dialog: numbers and ranges such as "
                  "0,1-20 (0 is the first row; every row counts, hidden ones too)");
  cmd->add_option("--columns", o.columns,
                  "the columns to write, from 1: 1 Skein, 2 Freq., 3 Details (default 1-3)");
  registry.Add(cmd, [level] {
    LoadSettingsReporting();
    if (level->count() > 0 && !o.tree) throw EUsage("--level needs --tree");
    if (o.sort.empty()) o.sort = DefaultDetailsSort();
    return RunExport(o);
  });
}

}  // namespace skein::cli
