// skein pairs INDEX [options]: builds the base pairs of an index.
#include <iostream>
#include <map>
#include <optional>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "runtime/errors.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::cli {

namespace {
struct TPairOptions {
  std::string index;
  std::optional<int> span, min_freq, min_texts;
  std::optional<float> max_percent;
  std::optional<std::string> stop_at;
  bool left_right = false, right_only = false;
};

const std::map<std::string, uint8_t> kStopAt = {
    {"none", 0},    {"punctuation", 1}, {"sentence", 2}, {"paragraph", 3},
    {"heading", 4}, {"section", 5},     {"text", 6}};
}  // namespace

// Applies the command-line overrides to the relation settings in memory (the
// settings file is not changed).
void ApplyRelationOverrides(const std::optional<int>& span,
                            const std::optional<std::string>& stop_at, bool left_right,
                            bool right_only, const std::optional<int>& min_freq,
                            const std::optional<float>& max_percent,
                            const std::optional<int>& min_texts) {
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  TMutual_info_settings32 r = ix.relations();
  if (span) r.set_span(*span);
  if (stop_at) r.set_stop_at(kStopAt.at(*stop_at));
  if (left_right) r.set_to_left_and_right(true);
  if (right_only) r.set_to_left_and_right(false);
  if (min_freq) r.set_min_freq(*min_freq);
  if (max_percent) r.set_max_percent(*max_percent);
  if (min_texts) r.set_min_texts(*min_texts);
  ix.set_relations(r);
  SetWordlistIndexSettings(ix);
}

int RunPairs(const std::string& index) {
  TCliSession session;
  auto h = OpenIndexHolder(index);
  h->StartBuildingIndexPairs(true, true);
  int32_t entries = h->BasePairsEntries();
  h->CloseStore();
  double secs = h->ElapsedTime();
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  TMutual_info_settings32 r = ix.relations();
  std::string bp = h->BasePairsFilename();
  std::cerr << (session.Interrupted() ? "pairs: stopped by the user; the files are closed off\n"
                                      : "");
  std::cout << "pairs written:  " << IntToDecStr(entries) << "\n"
            << "node words:     " << IntToDecStr(h->IndexHandler->TokenIndexTree.counter()) << "\n"
            << "span " << r.span() << ", " << (r.to_left_and_right() ? "both sides" : "right only")
            << ", stop at " << static_cast<int>(r.stop_at()) << ", min. frequency " << r.min_freq()
            << ", max. percent " << r.max_percent() << ", min. texts " << r.min_texts() << "\n"
            << "time:           " << Seconds(secs) << "\n"
            << bp << ": " << FileSizeText(bp) << "\n"
            << BaseIndexName(bp) << ": " << FileSizeText(BaseIndexName(bp)) << "\n";
  return session.Interrupted() ? 130 : 0;
}

void RegisterPairsCommand(CLI::App& app, TCommandRegistry& registry) {
  static TPairOptions o;
  auto* cmd =
      app.add_subcommand("pairs",
                         "build the base pairs of a corpus index (every word with every other word "
                         "within the span, with their positions)");
  cmd->add_option("INDEX", o.index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("--span", o.span, "running words looked at on each side")
      ->check(CLI::Range(1, 101));
  cmd->add_option("--stop-at", o.stop_at, "boundary a span does not cross")
      ->check(CLI::IsMember(
          {"none", "punctuation", "sentence", "paragraph", "heading", "section", "text"}));
  auto* lr = cmd->add_flag("--left-right", o.left_right, "look to the left as well as the right");
  cmd->add_flag("--right-only", o.right_only, "look to the right only")->excludes(lr);
  cmd->add_option("--min-freq", o.min_freq, "minimum frequency of a node word and of a pair")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--max-percent", o.max_percent,
                  "skip node words above this percentage of the running words")
      ->check(CLI::Range(0.0, 100.0));
  cmd->add_option("--min-texts", o.min_texts, "minimum number of texts a pair occurs in")
      ->check(CLI::PositiveNumber);
  cmd->footer("Settings not given here come from the settings file (skein settings).");
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    ApplyRelationOverrides(o.span, o.stop_at, o.left_right, o.right_only, o.min_freq, o.max_percent,
                           o.min_texts);
    return RunPairs(o.index);
  });
}

}  // namespace skein::cli
