/*
 * Reports version strings fixed when the program is compiled, and memory figures read afresh from
 * /proc/self/status at each call.
 */
#include "runtime/build_info.h"

#include <unistd.h>

#include <fmt/format.h>
#include <toml++/impl/version.h>
#include <unicode/uvernum.h>
#include <fstream>
#include <sstream>

namespace skein {

namespace {

// A "Name:   123 kB" line of /proc/self/status, in bytes.
int64_t StatusKilobytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The colon must follow the key directly, so a longer field name that begins with the key does
    // not match.
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() ||
        line[key.size()] != ':')
      continue;
    std::istringstream fields(line.substr(key.size() + 1));
    int64_t kb = 0;
    // Extraction skips the blanks and stops before the unit; 123 kB gives 125952 bytes.
    fields >> kb;
    return kb * 1024;
  }
  return 0;
}

}  // namespace

std::string ProgramVersion() {
  return SKEIN_VERSION;
}

std::vector<std::pair<std::string, std::string>> CoreDependencyVersions() {
  // fmt packs its version into one number: 10203 would read as 1.2.3.
  return {
      {"ICU", U_ICU_VERSION},
      {"fmt",
       fmt::format("{}.{}.{}", FMT_VERSION / 10000, FMT_VERSION / 100 % 100, FMT_VERSION % 100)},
      {"toml++", fmt::format("{}.{}.{}", TOML_LIB_MAJOR, TOML_LIB_MINOR, TOML_LIB_PATCH)},
  };
}

int64_t MemoryInUseBytes() {
  return StatusKilobytes("VmRSS");
}

int64_t PeakMemoryBytes() {
  return StatusKilobytes("VmHWM");
}

}  // namespace skein
