#include "cli/commands.h"

#include <iostream>

#include "runtime/settings_store.h"

namespace skein::cli {

void RegisterAllCommands(CLI::App& app, TCommandRegistry& registry) {
  // In the order of use, as the help lists them.
  RegisterIndexCommand(app, registry);
  RegisterPairsCommand(app, registry);
  RegisterSkeinsCommands(app, registry);
  RegisterShowCommands(app, registry);
  RegisterConcordCommand(app, registry);
  RegisterProfileCommand(app, registry);
  RegisterExportCommand(app, registry);
  RegisterCompareCommand(app, registry);
  RegisterListsCommand(app, registry);
  RegisterDumpCommand(app, registry);
  RegisterSettingsCommand(app, registry);
}

namespace {
// The problems of the settings file are reported once per run.
bool g_reported = false;
void Report(const TSettingsLoadResult& r) {
  g_reported = true;
  for (const auto& p : r.problems) std::cerr << "skein: settings: " << p << "\n";
}
}  // namespace

void UseSettingsFile(const std::string& path) {
  Report(LoadSettingsFrom(path));
}

void LoadSettingsReporting() {
  if (!g_reported) Report(EnsureSettingsLoaded());
}

}  // namespace skein::cli
