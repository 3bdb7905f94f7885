// Registration of the `skein` subcommands. Each command lives in its own
// file (cmd_*.cpp) and registers itself through RegisterAllCommands.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <string>

namespace skein::cli {

class TCommandRegistry {
 public:
  void Add(CLI::App* sub, std::function<int()> run) { runs_[sub] = std::move(run); }
  int Run(CLI::App* sub) {
    auto it = runs_.find(sub);
    return it == runs_.end() ? 0 : it->second();
  }

 private:
  std::map<CLI::App*, std::function<int()>> runs_;
};

void RegisterAllCommands(CLI::App& app, TCommandRegistry& registry);

// One registration function per command file.
void RegisterSettingsCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterIndexCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterPairsCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterDumpCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterSkeinsCommands(CLI::App& app, TCommandRegistry& registry);
void RegisterShowCommands(CLI::App& app, TCommandRegistry& registry);
void RegisterConcordCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterProfileCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterExportCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterCompareCommand(CLI::App& app, TCommandRegistry& registry);
void RegisterListsCommand(CLI::App& app, TCommandRegistry& registry);

// Loads the settings from the given file and reports its problems on
// stderr.
void UseSettingsFile(const std::string& path);
// Loads the default settings file if not loaded; reports its problems on
// stderr unless they were reported already.
void LoadSettingsReporting();

}  // namespace skein::cli
