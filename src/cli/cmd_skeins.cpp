// skein skeins INDEX, skein build INDEX, skein words INDEX.
#include <iostream>

#include "cli/cli_common.h"
#include "cli/cmd_pairs.h"
#include "cli/commands.h"
#include "runtime/text.h"

namespace skein::cli {

namespace {

int RunSkeins(const std::string& index) {
  TCliSession cli;
  auto session = OpenSession(index);
  WarnIfSettingsDiffer(*session);
  const TSkeinsResult r = session->BuildSkeins();
  if (r.stopped) {
    std::cerr << "skeins: stopped by the user; the skein files are incomplete — run `skein skeins "
              << session->TokensName() << "` again\n";
    return 130;
  }
  const std::string bp = session->Holder().BasePairsFilename();
  std::cout << "skein records:  " << IntToDecStr(r.records) << "\n"
            << "words:          " << IntToDecStr(r.words) << "\n"
            << "time:           " << Seconds(r.seconds) << "\n"
            << bp << ": " << FileSizeText(bp) << "\n"
            << BaseIndexSkName(bp) << ": " << FileSizeText(BaseIndexSkName(bp)) << "\n";
  return 0;
}

void RegisterSkeins(CLI::App& app, TCommandRegistry& registry) {
  static std::string index;
  auto* cmd = app.add_subcommand(
      "skeins", "build the skein records and the word references from the base pairs");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    return RunSkeins(index);
  });
}

void RegisterBuild(CLI::App& app, TCommandRegistry& registry) {
  static std::string index;
  static TPairOptionValues o;
  auto* cmd = app.add_subcommand("build", "build the base pairs, then the skeins, in one go");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  AddPairOptions(cmd, o);
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    int rc = RunPairs(index, Overrides(o));
    if (rc != 0) return rc;
    return RunSkeins(index);
  });
}

void RegisterWords(CLI::App& app, TCommandRegistry& registry) {
  static std::string index, sort = "freq";
  static int limit = 0;
  auto* cmd = app.add_subcommand("words", "list the main words with their skein frequency");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("--sort", sort, "alpha or freq")->check(CLI::IsMember({"alpha", "freq"}));
  cmd->add_option("--limit", limit, "show at most this many words (0: all)")
      ->check(CLI::NonNegativeNumber);
  registry.Add(cmd, [] {
    auto session = OpenSession(index);
    WarnIfSettingsDiffer(*session);
    {
      TCliSession cli;  // the progress line; a Ctrl-C ends words
      session->BuildMainWords(sort == "alpha" ? TMVSkeinSort::sk_alphabetical
                                              : TMVSkeinSort::sk_frequency);
      if (cli.Interrupted()) {
        std::cerr << "words: stopped by the user\n";
        return 130;
      }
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
