// skein skeins INDEX, skein build INDEX, skein words INDEX.
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "runtime/errors.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::cli {

// Declared in cmd_pairs.cpp.
int RunPairs(const std::string& index);
void ApplyRelationOverrides(const std::optional<int>& span,
                            const std::optional<std::string>& stop_at, bool left_right,
                            bool right_only, const std::optional<int>& min_freq,
                            const std::optional<float>& max_percent,
                            const std::optional<int>& min_texts);

namespace {

// A holder whose base pairs exist; says how to build them otherwise.
std::unique_ptr<T_WholeSkeinHolder> HolderWithPairs(const std::string& index) {
  auto h = OpenIndexHolder(index);
  int32_t entries = DriveAndFileExist(h->BasePairsFilename()) ? h->BasePairsEntries() : 0;
  if (entries < 0)
    throw EMorvane(h->BasePairsFilename() +
                   " is not a base-pairs file of this tool: build it again with `skein pairs " +
                   index + "`");
  if (entries == 0)
    throw EMorvane("no base pairs for " + index + ": build them first with `skein pairs " + index +
                   "` (or `skein build " + index + "`)");
  return h;
}

}  // namespace

int RunSkeins(const std::string& index) {
  TCliSession session;
  auto h = HolderWithPairs(index);
  h->StartTiming();
  bool triads = h->BuildTheTriads();
  if (session.Interrupted()) {
    std::cerr << "skeins: stopped by the user; the skein files are incomplete — run `skein skeins "
              << index << "` again\n";
    return 130;
  }
  if (!triads) throw EMorvane("no base pairs to build skeins from in " + h->BasePairsFilename());
  bool refs = h->ConstructReferences();
  double secs = h->ElapsedTime();
  std::string bp = h->BasePairsFilename();
  std::cout << "skein records:  " << IntToDecStr(h->temp_int) << "\n"
            << "words:          " << IntToDecStr(h->words_used_count) << "\n"
            << "time:           " << Seconds(secs) << "\n"
            << bp << ": " << FileSizeText(bp) << "\n"
            << BaseIndexSkName(bp) << ": " << FileSizeText(BaseIndexSkName(bp)) << "\n";
  return refs ? 0 : 1;
}

// A holder whose skein files are complete; says which step is missing.
std::unique_ptr<T_WholeSkeinHolder> HolderWithSkeins(const std::string& index) {
  auto h = HolderWithPairs(index);
  if (!h->IndexSKFileOK())
    throw EMorvane("the skeins of " + index +
                   " are not built (or were stopped): run `skein skeins " + index + "` first");
  return h;
}

namespace {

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
  auto* cmd = app.add_subcommand("build", "build the base pairs, then the skeins, in one go");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    int rc = RunPairs(index);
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
    LoadSettingsReporting();
    auto h = HolderWithSkeins(index);
    {
      TCliSession session;
      h->BuildMainWords();
      if (session.Interrupted()) {
        std::cerr << "words: stopped by the user\n";
        return 130;
      }
    }
    h->sorting = sort == "alpha" ? TMVSkeinSort::sk_alphabetical : TMVSkeinSort::sk_frequency;
    h->MainWords->DoASort(h->sorting, h->TextSettings().lcid());
    int32_t n = h->MainWords->Count();
    if (limit > 0 && limit < n) n = limit;
    std::cout << "Word\tFreq.\n";
    for (int32_t i = 0; i < n; ++i) {
      TExtraSkeinBaseWordRec e;
      h->MainWords->GetOne(i, e);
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
