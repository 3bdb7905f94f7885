// skein pairs INDEX [options]: builds the base pairs of an index.
#include "cli/cmd_pairs.h"

#include <iostream>
#include <map>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "runtime/text.h"

namespace skein::cli {

namespace {
const std::map<std::string, uint8_t> kStopAt = {
    {"none", 0},    {"punctuation", 1}, {"sentence", 2}, {"paragraph", 3},
    {"heading", 4}, {"section", 5},     {"text", 6}};
}  // namespace

void AddPairOptions(CLI::App* cmd, TPairOptionValues& o) {
  cmd->add_option("--span", o.span,
                  "running words looked at on each side, 1 to 101 (default: the setting "
                  "relations.span)")
      ->check(WholeNumberFrom(1, 101));
  cmd->add_option("--stop-at", o.stop_at,
                  "boundary a span does not cross (default: the setting relations.stop_at)")
      ->check(CLI::IsMember(
          {"none", "punctuation", "sentence", "paragraph", "heading", "section", "text"}));
  auto* lr = cmd->add_flag("--left-right", o.left_right,
                           "look to the left as well as the right (default: the setting "
                           "relations.to_left_and_right)");
  cmd->add_flag("--right-only", o.right_only, "look to the right only")->excludes(lr);
  cmd->add_option("--min-freq", o.min_freq,
                  "minimum frequency of a node word and of a pair, 1 or more (default: the "
                  "setting relations.min_freq)")
      ->check(WholeNumberAtLeast(1));
  cmd->add_option("--max-percent", o.max_percent,
                  "skip node words above this percentage of the running words, 0 to 100 "
                  "(default: the setting relations.max_percent)")
      ->check(NumberFrom(0.0, 100.0));
  cmd->add_option("--min-texts", o.min_texts,
                  "minimum number of texts a pair occurs in, 1 or more (default: the setting "
                  "relations.min_texts)")
      ->check(WholeNumberAtLeast(1));
}

TPairOverrides Overrides(const TPairOptionValues& o) {
  TPairOverrides r;
  r.span = o.span;
  if (o.stop_at) r.stop_at = kStopAt.at(*o.stop_at);
  if (o.left_right) r.left_and_right = true;
  if (o.right_only) r.left_and_right = false;
  r.min_freq = o.min_freq;
  r.max_percent = o.max_percent;
  r.min_texts = o.min_texts;
  return r;
}

int RunPairs(const std::string& index, const TPairOverrides& overrides) {
  TCliSession cli;
  auto session = OpenSession(index);
  const TPairsResult r = session->BuildPairs(PairSettings(overrides));
  const std::string bp = session->Holder().BasePairsFilename();
  std::cerr << "pairs written:  " << IntToDecStr(r.entries) << "\n"
            << "node words:     " << IntToDecStr(r.node_words) << "\n"
            << PairSettingsText(r.relations) << "\n"
            << "time:           " << Seconds(r.seconds) << "\n"
            << bp << ": " << FileSizeText(bp) << "\n"
            << BaseIndexName(bp) << ": " << FileSizeText(BaseIndexName(bp)) << "\n";
  if (r.stopped)
    return Stopped("pairs", "the base pairs are incomplete: run `skein build " +
                                session->TokensName() + "` (the base pairs, then the skeins)");
  if (r.entries == 0) {
    std::cerr << "skein: no pairs found with these settings (a small corpus may need a lower "
                 "--min-freq or a higher --max-percent)\n";
    return kExitError;
  }
  return 0;
}

void RegisterPairsCommand(CLI::App& app, TCommandRegistry& registry) {
  static std::string index;
  static TPairOptionValues o;
  auto* cmd = app.add_subcommand("pairs", "step 1: build the base pairs of a corpus index");
  cmd->add_option("INDEX", index, "the corpus index (its .tokens file or base name)")->required();
  AddPairOptions(cmd, o);
  cmd->footer(
      "The base pairs are every word with every other word within the span, with their "
      "positions. Settings not given here come from the settings file (skein settings); the ones "
      "used are "
      "recorded with the base pairs, and the later steps use those.");
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    return RunPairs(index, Overrides(o));
  });
}

}  // namespace skein::cli
