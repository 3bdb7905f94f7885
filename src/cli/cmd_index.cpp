// skein index: placeholder until the index maker lands.
#include "cli/commands.h"

namespace skein::cli {
void RegisterIndexCommand(CLI::App&, TCommandRegistry&) {}
}  // namespace skein::cli
