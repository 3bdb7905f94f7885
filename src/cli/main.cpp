// The `skein` command: a thin front end over the core's holder operations.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "runtime/errors.h"
#include "runtime/settings_store.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG, which is reported
  // with the file's name, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{
      "skein: finds skeins (sets of words that occur within a span of each other) "
      "in a corpus index"};
  app.set_version_flag("--version", std::string("skein ") + SKEIN_VERSION);
  app.require_subcommand(0, 1);
  // Options of the command itself (--settings) may also follow a subcommand.
  app.fallthrough();

  std::string settings_file;
  app.add_option("--settings", settings_file,
                 "settings file to use instead of $XDG_CONFIG_HOME/skein/settings.toml")
      ->envname("SKEIN_SETTINGS");

  skein::cli::TCommandRegistry registry;
  skein::cli::RegisterAllCommands(app, registry);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  if (!settings_file.empty()) skein::cli::UseSettingsFile(settings_file);

  try {
    for (auto* sub : app.get_subcommands()) {
      if (!sub->parsed()) continue;
      return registry.Run(sub);
    }
    std::cout << app.help();
    return 0;
  } catch (const skein::ENeedsStep& e) {
    std::cerr << "skein: " << skein::cli::NeedsStepText(e) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "skein: " << e.what() << "\n";
    return 1;
  }
}
