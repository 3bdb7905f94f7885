// The `skein` command: a thin front end over the core's session API.
#include <CLI/CLI.hpp>

#include <cctype>
#include <csignal>
#include <iostream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "runtime/errors.h"
#include "runtime/settings_store.h"

namespace {

using namespace skein::cli;

// The subcommand the command line chose, down to the deepest one parsed
// ("settings set"); null when none.
CLI::App* ChosenCommand(CLI::App& app) {
  CLI::App* chosen = nullptr;
  for (CLI::App* at = &app;;) {
    auto subs = at->get_subcommands();
    if (subs.empty()) return chosen;
    chosen = at = subs.front();
  }
}

std::string CommandPath(const CLI::App* sub) {
  std::string path;
  for (; sub && sub->get_parent(); sub = sub->get_parent())
    path = sub->get_name() + (path.empty() ? "" : " " + path);
  return path;
}

// The first line of a command's description.
std::string Summary(const CLI::App* sub) {
  const std::string& d = sub->get_description();
  return d.substr(0, d.find('\n'));
}

// Where the rest of the help is, under every help text.
constexpr const char* kHelpFooter =
    "`skein COMMAND --help` shows a command's arguments and options, `man skein` all of them; "
    "the manual is docs/manual.md (installed: share/doc/skein/manual.md).";

std::string ShortUsage(const CLI::App& app) {
  std::string s = "usage: skein COMMAND ARGUMENTS... [OPTIONS]\n\ncommands:\n";
  for (const CLI::App* sub : app.get_subcommands({}))
    s += "  " + sub->get_name() + std::string(10 - sub->get_name().size(), ' ') + Summary(sub) +
         "\n";
  s += std::string("\n") + kHelpFooter + "\n";
  return s;
}

// CLI11's message, starting in lower case unless it starts with a name in
// capitals (INDEX is required).
std::string Tidy(std::string m) {
  if (m.size() > 1 && std::isupper(static_cast<unsigned char>(m[0])) &&
      std::islower(static_cast<unsigned char>(m[1])))
    m[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(m[0])));
  return m;
}

int UsageError(const CLI::App* sub, const std::string& message) {
  const std::string path = CommandPath(sub);
  std::cerr << "skein: " << (path.empty() ? "" : path + ": ") << message << "\n"
            << "(`skein " << (path.empty() ? "" : path + " ") << "--help` shows the usage)\n";
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG, which is reported
  // with the file's name, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{
      "skein: finds skeins (sets of words that occur within a span of each other) "
      "in a corpus index",
      "skein"};
  app.formatter(std::make_shared<THelpFormatter>());
  // Every option added from here on shows its default in the help.
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", std::string("skein ") + SKEIN_VERSION);
  app.require_subcommand(0, 1);
  // Options of the command itself (--settings) may also follow a subcommand.
  app.fallthrough();
  app.footer(kHelpFooter);

  std::string settings_file;
  app.add_option("--settings", settings_file,
                 "settings file to use instead of $XDG_CONFIG_HOME/skein/settings.toml")
      ->envname("SKEIN_SETTINGS");

  TCommandRegistry registry;
  RegisterAllCommands(app, registry);

  if (argc <= 1) {
    std::cerr << ShortUsage(app);
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    CLI::App* sub = ChosenCommand(app);
    if (!sub && argv[1][0] != '-') {
      std::cerr << "skein: unknown command \"" << argv[1] << "\"\n\n" << ShortUsage(app);
      return kExitUsage;
    }
    return UsageError(sub, Tidy(e.what()));
  }

  CLI::App* sub = ChosenCommand(app);
  if (!sub) {
    std::cerr << ShortUsage(app);
    return kExitUsage;
  }
  // A command ran from here on is stopped by Ctrl-C, not killed.
  TStopOnCtrlC ctrl_c;
  try {
    if (!settings_file.empty()) UseSettingsFile(settings_file);
    CLI::App* top = sub;
    while (top->get_parent() != &app) top = top->get_parent();
    const int status = registry.Run(top);
    if (Interrupted() && status != kExitStopped) {
      std::cerr << "skein: " << CommandPath(top) << ": stopped by the user\n";
      return kExitStopped;
    }
    return status;
  } catch (const EUsage& e) {
    return UsageError(sub, e.what());
  } catch (const skein::ENeedsStep& e) {
    std::cerr << "skein: " << NeedsStepText(e) << "\n";
    return kExitError;
  } catch (const std::exception& e) {
    std::cerr << "skein: " << e.what() << "\n";
    return Interrupted() ? kExitStopped : kExitError;
  }
}
