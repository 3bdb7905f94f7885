// The pair step of the command, shared by `skein pairs` and `skein build`.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "skein/session.h"

namespace skein::cli {

// The pair options as given on the command line.
struct TPairOptionValues {
  std::optional<int> span, min_freq, min_texts;
  std::optional<float> max_percent;
  std::optional<std::string> stop_at;
  bool left_right = false, right_only = false;
};

void AddPairOptions(CLI::App* cmd, TPairOptionValues& values);
TPairOverrides Overrides(const TPairOptionValues& values);

// Builds the base pairs and prints the summary; the exit status.
int RunPairs(const std::string& index, const TPairOverrides& overrides);

}  // namespace skein::cli
