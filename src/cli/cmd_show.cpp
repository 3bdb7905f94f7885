// skein show INDEX WORD [WORD...]: the variants of the skeins of a main word,
// flat or as a tree; skein list INDEX -o FILE: the frequency list of skeins.
#include <sys/prctl.h>

#include <iomanip>
#include <iostream>
#include <optional>
#include <string_view>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "output/export_target.h"
#include "output/skein_list_export.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/ordered_units.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/details_tree.h"

namespace skein::cli {

namespace {

// A row as `skein show` prints it: its cells as the tree holds them,
// tab-separated, indented by two blanks a level unless `tsv`.
void AppendRow(const TDetailsTree& tree, int32_t row, bool tsv, std::string& out) {
  if (!tsv) out.append(2 * static_cast<size_t>(tree.Depth(row)), ' ');
  tree.AppendSkein(row, out);
  out += '\t';
  tree.AppendFreq(row, out);
  out += '\t';
  tree.AppendDetails(row, out);
  out += '\n';
}

struct TShowOptions {
  std::string index;
  std::vector<std::string> words;
  bool tree = false, filter = false, tsv = false;
  int level = 0;
  std::string sort;
};

int RunShow(const TShowOptions& o) {
  // The progress line while the details are made; a Ctrl-C ends show.
  std::optional<TCliSession> cli(std::in_place);
  auto session = OpenSession(o.index);
  WarnIfSettingsDiffer(*session);
  const std::vector<int32_t> items = MainWordItems(*session, o.index, o.words);
  TExtraSkeinBaseWordRec main_word;
  session->MainWords().GetOne(items.front(), main_word);
  session->BuildDetails(items, o.tree);
  if (cli->Interrupted()) return Stopped("show");  // the list would lack variants
  // The progress line goes before the rows (they may share the terminal).
  cli.reset();
  TDetailsTree tree =
      session->DetailsTreeOf(o.tree, main_word.SkeinBaseWordRec.str, DetailsSortNamed(o.sort));
  if (o.filter) {
    const TDetailsTree::TFilterCounts f = session->FilterDetails(tree, FilterChecks());
    if (Interrupted()) return Stopped("show");
    std::cerr << MsgFmt("MVNmanyOutOfNmanyRemainAfterFiltering", f.remaining, f.total) << "\n";
  }
  // The outline level decides what shows: rows deeper than it are collapsed.
  const int deepest = o.tree && o.level > 0 ? o.level : INT32_MAX;
  auto shown = [&](int32_t r) { return !tree.Hidden(r) && tree.Depth(r) <= deepest; };

  std::string out = "Skein\tFreq.\tDetails\n";
  AppendRow(tree, TDetailsTree::kRoot, o.tsv, out);
  // Rows go out as they are made, through one buffer.
  auto print = [&](int32_t r) {
    if (!shown(r)) return;
    AppendRow(tree, r, o.tsv, out);
    if (out.size() >= (1 << 16)) {
      std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  };
  // A long list: the rows of the second half are made on a second thread
  // while the first half's go out; kept in blocks of 1 MB, so that nothing
  // is copied as it grows.
  const int32_t n = tree.ChildCount(TDetailsTree::kRoot);
  const int32_t middle = tree.Count() >= 20000 && SecondThreadAvailable() ? tree.MiddleOfRoot() : n;
  std::vector<std::string> later(1);
  auto keep = [&](int32_t r) {
    if (!shown(r)) return;
    if (later.back().size() >= (1 << 20) - 4096) later.emplace_back();
    if (later.back().empty()) later.back().reserve(1 << 20);
    AppendRow(tree, r, o.tsv, later.back());
  };
  DoBothAtOnce([&] { tree.ForEachUnderRoot(0, middle, print); },
               middle < n ? std::function<void()>([&] { tree.ForEachUnderRoot(middle, n, keep); })
                          : std::function<void()>());
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  for (const std::string& block : later)
    std::cout.write(block.data(), static_cast<std::streamsize>(block.size()));
  std::cout.flush();
  LeaveForExit(std::make_unique<TDetailsTree>(std::move(tree)));
  LeaveForExit(std::move(session));
  return 0;
}

void RegisterShow(CLI::App& app, TCommandRegistry& registry) {
  static TShowOptions o;
  auto* cmd = app.add_subcommand("show", "print the details tree of a main word");
  cmd->footer(
      "Prints every variant of the main word's skeins that holds all the other words given, "
      "under a first row with the main word and the total, in three tab-separated columns: "
      "Skein (the words joined by \"-\"), Freq. (\"(+N)\" when the variant's extensions occur "
      "N times together, then its own occurrences) and Details (what the filter found).");
  cmd->add_option("INDEX", o.index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("WORD", o.words, "main words: the first one and the words its skeins must hold")
      ->required();
  cmd->add_flag("--tree", o.tree, "organise the variants as a tree of patterns");
  auto* level =
      cmd->add_option("--level", o.level,
                      "with --tree, the outline level: print the rows down to this depth, 1 to 8 "
                      "(0: all)")
          ->check(WholeNumberFrom(0, 8));
  cmd->add_flag(
      "--filter", o.filter,
      "check every variant against the relation thresholds (skein settings: relations.min_*, "
      "relations.require_any and checks.*) "
      "and leave out those the filter hides");
  cmd->add_flag("--tsv", o.tsv, "tab-separated columns without indentation");
  cmd->add_option("--sort", o.sort,
                  "order of the rows under each row: freq (larger first), alpha, or list (as "
                  "built); default: freq when the setting skein.sort_by_frequency is on, else list")
      ->check(CLI::IsMember({"freq", "alpha", "list"}));
  registry.Add(cmd, [level] {
    LoadSettingsReporting();
    if (level->count() > 0 && !o.tree) throw EUsage("--level needs --tree");
    if (o.sort.empty()) o.sort = DefaultDetailsSort();
    return RunShow(o);
  });
}

void RegisterList(CLI::App& app, TCommandRegistry& registry) {
  static std::string index, output;
  static int min = 1;
  static bool utf8 = false;
  auto* cmd = app.add_subcommand(
      "list", "write the frequency list of all skeins that pass the relation checks");
  cmd->footer(
      "The list file is UTF-16 text with a byte-order mark and CR LF line ends: a line "
      "\"\\TOTAL\\\", a tab and the corpus's running words, then one line per skein (its words "
      "joined by blanks, a tab, its highest frequency). With --utf8 it is UTF-8 with LF line ends "
      "and a header line \"Skein<tab>Freq.\" after the total line, written to standard output "
      "unless -o names a file.");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("-o,--output", output,
                  "the list file to write (needed for the UTF-16 list; \"-\" is standard output "
                  "with --utf8)");
  cmd->add_option("--min", min, "minimum skein frequency, 1 or more")->check(WholeNumberAtLeast(1));
  cmd->add_flag("--utf8", utf8, "write UTF-8 with LF line ends and a header line, for other tools");
  registry.Add(cmd, [] {
    // The list works on a few large tables, which huge pages do not make
    // faster, while a huge page met for the first time costs its zeroing
    // (seconds in all on a machine whose memory is fresh).
    ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    LoadSettingsReporting();
    const bool to_stdout = utf8 && (output.empty() || output == "-");
    if (output.empty() && !utf8)
      throw EUsage("-o FILE is needed (or --utf8 to write the list to standard output)");
    if (output == "-" && !utf8) throw EUsage("-o - (standard output) needs --utf8");
    TCliSession cli;
    auto session = OpenSession(index);
    if (!to_stdout) CheckExportTarget(output, ExportKeptFiles(*session));
    WarnIfSettingsDiffer(*session);
    session->BuildMainWords(TMVSkeinSort::sk_alphabetical);
    TSkeinListOptions options;
    options.utf8 = utf8;
    if (to_stdout) options.to = &std::cout;
    const TSkeinListResult r = ExportSkeinList(session->Holder(), output, min, options);
    if (r.stopped) return Stopped("list", "nothing written");
    std::cout.flush();
    std::cerr << "skeins listed:  " << IntToDecStr(r.lines) << " (from "
              << IntToDecStr(r.main_words) << " main words)\n";
    if (!to_stdout) std::cerr << MsgFmt("MVSavedOK", output) << "\n";
    return 0;
  });
}

}  // namespace

void RegisterShowCommands(CLI::App& app, TCommandRegistry& registry) {
  RegisterShow(app, registry);
  RegisterList(app, registry);
}

}  // namespace skein::cli
