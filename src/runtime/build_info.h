// What the program was built with and how much memory it uses, for the
// About window and the notes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skein {

// The program's version ("0.1.0").
std::string ProgramVersion();

// The libraries of the core with their versions, as (name, version).
std::vector<std::pair<std::string, std::string>> CoreDependencyVersions();

// Resident memory of this process in bytes (0 when it cannot be read).
int64_t MemoryInUseBytes();
// Peak resident memory of this process in bytes (0 when it cannot be read).
int64_t PeakMemoryBytes();

}  // namespace skein
