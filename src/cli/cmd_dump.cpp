// skein dump FILE: prints one of the tool's binary files as text.
#include <iostream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "output/file_dump.h"

namespace skein::cli {

void RegisterDumpCommand(CLI::App& app, TCommandRegistry& registry) {
  static std::string file;
  static int64_t limit = -1;
  auto* cmd = app.add_subcommand("dump", "print a file of a corpus index or of its skeins as text");
  cmd->footer(std::string("Reads ") + kDumpedKinds +
              " files (the kind follows from the extension). A damaged file is printed up to "
              "the damage, with a last line that says what is wrong, and the status is 1.");
  cmd->add_option("FILE", file, "the file")->required()->check(CLI::ExistingFile);
  cmd->add_option("--limit", limit, "print at most this many records of each kind (-1: all)")
      ->check(WholeNumberAtLeast(-1));
  registry.Add(cmd, [] {
    if (!IsDumpedKind(file))
      throw EUsage(file + " is not a file of a corpus index or of its skeins (dump reads " +
                   kDumpedKinds + ")");
    std::string problem;
    const bool ok = DumpFile(file, std::cout, limit, &problem);
    std::cout.flush();
    if (!ok) std::cerr << "skein: " << file << " is damaged: " << problem << "\n";
    return ok ? 0 : kExitError;
  });
}

}  // namespace skein::cli
