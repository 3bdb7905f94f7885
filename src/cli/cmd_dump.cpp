// skein dump FILE: prints one of the tool's binary files as text.
#include <iostream>

#include "cli/commands.h"
#include "output/file_dump.h"

namespace skein::cli {

void RegisterDumpCommand(CLI::App& app, TCommandRegistry& registry) {
  static std::string file;
  static int64_t limit = -1;
  auto* cmd = app.add_subcommand(
      "dump",
      "print a .tokens, .types, .stats, .base_pairs, .base_index or .base_index_sk "
      "file as readable text");
  cmd->add_option("FILE", file, "the file")->required()->check(CLI::ExistingFile);
  cmd->add_option("--limit", limit, "print at most this many records of each kind");
  registry.Add(cmd, [] {
    bool ok = DumpFile(file, std::cout, limit);
    if (!ok) std::cerr << "skein: " << file << " is damaged (see the last line above)\n";
    return ok ? 0 : 1;
  });
}

}  // namespace skein::cli
