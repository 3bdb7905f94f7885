// skein show INDEX WORD [WORD...]: the variants of the skeins of a main word,
// flat or as a tree; skein list INDEX -o FILE: the frequency list of skeins.
#include <sys/prctl.h>

#include <iomanip>
#include <iostream>
#include <string_view>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "output/skein_list_export.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/details_filter.h"
#include "skein/details_rows.h"

namespace skein::cli {

std::unique_ptr<T_WholeSkeinHolder> HolderWithSkeins(const std::string& index);

namespace {

int32_t FindMainWord(const TSkeinBaseWordRecList& words, const std::string& word,
                     const std::string& index) {
  std::string want = LowerCase(word);
  for (int32_t i = 0; i < words.Count(); ++i) {
    TExtraSkeinBaseWordRec e;
    words.GetOne(i, e);
    if (LowerCase(e.SkeinBaseWordRec.str) == want) return i;
  }
  throw EMorvane("\"" + word + "\" is not a main word of " + index + " (`skein words " + index +
                 "` lists them)");
}

// A row as `skein show` prints it: indented by level (unless tab-separated),
// the frequency column without its leading blank.
void AppendRow(std::string& out, const TDetailsRow& r, bool tsv) {
  if (!tsv) out.append(2 * static_cast<size_t>(r.level), ' ');
  out += r.skein;
  out += '\t';
  std::string_view freq(r.freq);
  while (!freq.empty() && freq.front() == ' ') freq.remove_prefix(1);
  out += freq;
  out += '\t';
  out += r.details;
  out += '\n';
}

void RegisterShow(CLI::App& app, TCommandRegistry& registry) {
  static std::string index;
  static std::vector<std::string> words;
  static bool tree = false, filter = false, tsv = false;
  static int level = 0;
  auto* cmd = app.add_subcommand(
      "show", "show every variant of the skeins of the first word that contain all the others");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("WORD", words, "main words: the first one and the words its skeins must hold")
      ->required();
  cmd->add_flag("--tree", tree, "organise the variants as a tree of patterns");
  cmd->add_option("--level", level, "tree outline level: show rows above this depth only (0: all)")
      ->check(CLI::Range(0, 8));
  cmd->add_flag("--filter", filter,
                "check every variant against the relation thresholds (skein settings: checks.*) "
                "and leave out those the filter hides");
  cmd->add_flag("--tsv", tsv, "tab-separated columns without indentation");
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    TCliSession session;
    auto h = HolderWithSkeins(index);
    h->BuildMainWords();
    if (!h->MainWords || h->MainWords->Count() == 0)
      throw EMorvane("no main words in " + index +
                     " (`skein settings set "
                     "index.main_word_min_freq 0` lists every word with a skein)");
    std::vector<int32_t> items;
    for (const auto& w : words) items.push_back(FindMainWord(*h->MainWords, w, index));
    h->BuildDetailedClusterlist(items, tree);
    if (session.Interrupted()) {
      std::cerr << "show: stopped by the user\n";
      return 130;
    }
    // The progress line goes before the rows (they may share the terminal).
    Progress().Hide();
    // Rows go out as they are made, through one buffer.
    std::string out = "Skein\tFreq.\tDetails\n";
    auto print = [&](const TDetailsRow& r) {
      AppendRow(out, r, tsv);
      if (out.size() >= (1 << 16)) {
        std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
        out.clear();
      }
    };
    const TStrAndClusterDetailsList& list = *h->DetailedClusterList;
    if (filter) {
      TFilterResult f = FilterDetailsRows(*h, DetailsRows(list, tree, level));
      std::cerr << MsgFmt("MVNmanyOutOfNmanyRemainAfterFiltering", f.remaining, f.total) << "\n";
      // The rows again, with the new summaries.
      size_t i = 0;
      ForEachDetailsRow(list, tree, level, [&](const TDetailsRow& r) {
        if (!f.hidden[i++]) print(r);
      });
    } else {
      // A long list: the rows of its second half are made on a second
      // thread while the first half's go out.
      const TDetailsRows rows(list, tree, level);
      const int32_t n = list.Count();
      const int32_t middle = n >= 20000 && SecondThreadAvailable() ? rows.Middle() : n;
      // Kept in blocks of 1 MB, so that nothing is copied as it grows.
      std::vector<std::string> later(1);
      auto keep = [&](const TDetailsRow& r) {
        if (later.back().size() >= (1 << 20) - 4096) later.emplace_back();
        if (later.back().empty()) later.back().reserve(1 << 20);
        AppendRow(later.back(), r, tsv);
      };
      DoBothAtOnce([&] { rows.ForEach(0, middle, print); },
                   middle < n ? std::function<void()>([&] { rows.ForEach(middle, n, keep); })
                              : std::function<void()>());
      std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
      for (const std::string& block : later)
        std::cout.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
    LeaveForExit(std::move(h));
    return 0;
  });
}

void RegisterList(CLI::App& app, TCommandRegistry& registry) {
  static std::string index, output;
  static int min = 1;
  auto* cmd =
      app.add_subcommand("list",
                         "write the frequency list of all skeins that pass the relation checks "
                         "(UTF-16 text with a byte-order mark, CR LF, \"\\TOTAL\\\" line first)");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("-o,--output", output, "the list file to write")->required();
  cmd->add_option("--min", min, "minimum skein frequency")->check(CLI::PositiveNumber);
  registry.Add(cmd, [] {
    // The list works on a few large tables, which huge pages do not make
    // faster, while a huge page met for the first time costs its zeroing
    // (seconds in all on a machine whose memory is fresh).
    ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    LoadSettingsReporting();
    TCliSession session;
    auto h = HolderWithSkeins(index);
    h->BuildMainWords();
    TSkeinListResult r = ExportSkeinList(*h, output, min);
    if (r.stopped) {
      std::cerr << "list: stopped by the user; " << output << " was not written\n";
      return 130;
    }
    std::cout << "skeins listed:  " << IntToDecStr(r.lines) << " (from "
              << IntToDecStr(r.main_words) << " main words)\n"
              << MsgFmt("MVSavedOK", output) << "\n";
    return 0;
  });
}

}  // namespace

void RegisterShowCommands(CLI::App& app, TCommandRegistry& registry) {
  RegisterShow(app, registry);
  RegisterList(app, registry);
}

}  // namespace skein::cli
