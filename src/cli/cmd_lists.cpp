// skein lists [load KIND FILE | show KIND | clear KIND]: the word lists
// (lemma, match, stop, relation) of this tool. A loaded list stays loaded for
// later runs: the settings file keeps its file name and a loaded flag, and
// each run reads the list from that file when it needs it.
#include <iomanip>
#include <iostream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "runtime/loaded_list_display.h"
#include "runtime/loaded_lists.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "skein/relation_lists.h"

namespace skein::cli {

namespace {

const std::vector<std::string> kKinds = {"lemma", "match", "stop", "relation"};

TListKind Kind(const std::string& name) {
  return *ListKindFromName(name);
}

int Overview() {
  for (int k = 0; k < kListKinds; ++k) {
    const auto kind = static_cast<TListKind>(k);
    const TListStatus st = ListKindStatus(kind);
    std::cout << std::left << std::setw(9) << ListKindName(kind);
    switch (st.state) {
      case TListState::not_loaded:
        std::cout << "not loaded";
        break;
      case TListState::loaded:
        std::cout << "loaded, " << IntToDecStr(st.entries) << " entries: " << st.file;
        break;
      case TListState::unreadable:
        std::cout << "not loaded: its file cannot be read now (" << st.file << ")";
        break;
    }
    std::cout << "\n";
  }
  return 0;
}

// `relate_to`: "only", "ignore", or "" to keep the stored choice.
int Load(TListKind kind, const std::string& file, const std::string& relate_to) {
  if (!relate_to.empty() && kind != lk_relation)
    throw EUsage("--relate-to is for the relation list only");
  int32_t n = 0;
  try {
    if (kind == lk_relation) {
      const bool only = relate_to.empty() ? GetRelationMatchWanted() : relate_to == "only";
      const TRelationWordListLoad r = LoadRelationWordList(file, only);
      if (!r.attempted) throw EWordListFile(file + ": no such file", {});
      if (!r.error.empty()) throw EWordListFile(r.error, {});
      n = r.entries;
    } else {
      n = LoadListKind(kind, file);
    }
  } catch (const EWordListFile& e) {
    std::cerr << "skein: the " << ListKindName(kind)
              << " list was not loaded (the lists stay as they were):\n"
              << e.what() << "\n";
    return 1;
  }
  std::cerr << ListKindName(kind) << " list loaded: " << IntToDecStr(n) << " entries from "
            << GetLemmaMatchStopFilename(kind) << "\n";
  if (kind == lk_relation)
    std::cerr << "relate to: "
              << Msg(GetRelationMatchWanted() ? "MVOnlyWordsInList" : "MVIgnoreWordsInList")
              << "\n";
  std::cerr << "(kept in " << SettingsPath() << ")\n";
  return 0;
}

int Show(TListKind kind) {
  const TLoadedListDisplay d = LoadedListDisplay(current_tool, kind);
  if (d.count <= 0) {
    if (ListKindStatus(kind).state == TListState::unreadable) return 1;  // already reported
    std::cout << "no " << ListKindName(kind) << " list is loaded\n";
    return 0;
  }
  std::cout << d.caption << "\n";
  for (const std::string& line : d.lines) std::cout << line << "\n";
  return 0;
}

int Clear(TListKind kind) {
  const bool was = GetListLoaded(kind);
  UnloadListKind(kind);
  std::cerr << ListKindName(kind) << (was ? " list cleared\n" : " list was not loaded\n");
  return 0;
}

}  // namespace

void RegisterListsCommand(CLI::App& app, TCommandRegistry& registry) {
  auto* cmd = app.add_subcommand(
      "lists",
      "the word lists (lemma, match, stop, relation): which are loaded; load, show or clear one");
  static std::string kind, file, relate_to;
  auto* load = cmd->add_subcommand("load", "load a list from a text file; it stays loaded");
  load->add_option("KIND", kind, "lemma, match, stop or relation")
      ->required()
      ->check(CLI::IsMember(kKinds));
  load->add_option("FILE", file, "the list: one word a line (see docs/formats.md)")->required();
  load->add_option("--relate-to", relate_to,
                   "relation list: relate only the words in it, or ignore them (default: as "
                   "stored, at first only)")
      ->check(CLI::IsMember({"only", "ignore"}));
  auto* show = cmd->add_subcommand("show", "show the first entries of a loaded list");
  show->add_option("KIND", kind, "lemma, match, stop or relation")
      ->required()
      ->check(CLI::IsMember(kKinds));
  auto* clear = cmd->add_subcommand("clear", "the list is no longer loaded");
  clear->add_option("KIND", kind, "lemma, match, stop or relation")
      ->required()
      ->check(CLI::IsMember(kKinds));
  cmd->require_subcommand(0, 1);

  registry.Add(cmd, [load, show, clear]() {
    LoadSettingsReporting();
    if (load->parsed()) return Load(Kind(kind), file, relate_to);
    if (show->parsed()) return Show(Kind(kind));
    if (clear->parsed()) return Clear(Kind(kind));
    return Overview();
  });
}

}  // namespace skein::cli
