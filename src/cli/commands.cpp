#include "cli/commands.h"

#include <iostream>

#include "runtime/settings_store.h"

namespace skein::cli {

void RegisterAllCommands(CLI::App& app, TCommandRegistry& registry) {
  RegisterSettingsCommand(app, registry);
  RegisterIndexCommand(app, registry);
  RegisterPairsCommand(app, registry);
  RegisterDumpCommand(app, registry);
  RegisterSkeinsCommands(app, registry);
  RegisterShowCommands(app, registry);
  RegisterConcordCommand(app, registry);
  RegisterExportCommand(app, registry);
  RegisterListsCommand(app, registry);
}

namespace {
void Report(const TSettingsLoadResult& r) {
  for (const auto& p : r.problems) std::cerr << "skein: settings: " << p << "\n";
}
}  // namespace

void UseSettingsFile(const std::string& path) {
  Report(LoadSettingsFrom(path));
}

void LoadSettingsReporting() {
  static bool done = false;
  if (done) return;
  done = true;
  Report(EnsureSettingsLoaded());
}

}  // namespace skein::cli
