// skein skeins INDEX, skein build INDEX, skein words INDEX.
#include <iostream>

#include "cli/cli_common.h"
#include "cli/cmd_pairs.h"
#include "cli/commands.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::cli {

namespace {

int RunSkeins(const std::string& index) {
  TCliSession cli;
  auto session = OpenSession(index);
  WarnIfSettingsDiffer(*session);
  const TSkeinsResult r = session->BuildSkeins();
  if (r.stopped)
    return Stopped("skeins", "the skein files are incomplete: run `skein skeins " +
                                 session->TokensName() + "` again");
  const std::string bp = session->Holder().BasePairsFilename();
  std::cerr << "skein records:  " << IntToDecStr(r.records) << "\n"
            << "words:          " << IntToDecStr(r.words) << "\n"
            << "time:           " << Seconds(r.seconds) << "\n"
            << bp << ": " << FileSizeText(bp) << "\n"
            << BaseIndexSkName(bp) << ": " << FileSizeText(BaseIndexSkName(bp)) << "\n";
  return 0;
}

void RegisterSkeins(CLI::App& app, TCommandRegistry& registry) {
  static std::string index;
  auto* cmd = app.add_subcommand(
      "skeins", "step 2: build the skein records and the word references from the base pairs");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    return RunSkeins(index);
  });
}

void RegisterBuild(CLI::App& app, TCommandRegistry& registry) {
  static std::string index;
  static TPairOptionValues o;
  auto* cmd = app.add_subcommand("build", "steps 1 and 2: the base pairs, then the skeins");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  AddPairOptions(cmd, o);
  cmd->footer("The options are those of skein pairs, for this build only.");
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    int rc = RunPairs(index, Overrides(o));
    if (rc != 0) return rc;
    return RunSkeins(index);
  });
}

void RegisterWords(CLI::App& app, TCommandRegistry& registry) {
  static std::string index, sort;
  static int limit = 0;
  auto* cmd = app.add_subcommand("words", "list the main words with their skein frequency");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("--sort", sort,
                  "freq (larger first) or alpha; default: freq when the setting "
                  "skein.sort_by_frequency is on, else alpha")
      ->check(CLI::IsMember({"alpha", "freq"}));
  cmd->add_option("--limit", limit, "show at most this many words (0: all)")
      ->check(WholeNumberAtLeast(0));
  cmd->footer(
      "Freq. is the number of skein records that hold the word, less one (the figure the "
      "desktop program shows). A main word is in more skein records than the setting "
      "index.main_word_min_freq.");
  registry.Add(cmd, [] {
    auto session = OpenSession(index);
    WarnIfSettingsDiffer(*session);
    if (sort.empty()) {
      TSkeinSettings ss;
      GetSkeinSettings(ss);
      sort = ss.sort_by_frequency() ? "freq" : "alpha";
    }
    {
      TCliSession cli;  // the progress line; a Ctrl-C ends words
      session->BuildMainWords(sort == "alpha" ? TMVSkeinSort::sk_alphabetical
                                              : TMVSkeinSort::sk_frequency);
      if (cli.Interrupted()) return Stopped("words");
    }
    const TSkeinBaseWordRecList& words = session->MainWords();
    int32_t n = words.Count();
    if (limit > 0 && limit < n) n = limit;
    std::cout << "Word\tFreq.\n";
    for (int32_t i = 0; i < n; ++i) {
      TExtraSkeinBaseWordRec e;
      words.GetOne(i, e);
      // The tree shows the stored count less one.
      std::cout << e.SkeinBaseWordRec.str << "\t" << e.SkeinBaseWordRec.WordnumAndFreq.freq - 1
                << "\n";
    }
    return 0;
  });
}

}  // namespace

void RegisterSkeinsCommands(CLI::App& app, TCommandRegistry& registry) {
  RegisterSkeins(app, registry);
  RegisterBuild(app, registry);
  RegisterWords(app, registry);
}

}  // namespace skein::cli
