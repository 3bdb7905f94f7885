// Every command of the README's command section runs as written on the
// bundled sample, in the README's order, from a folder that holds the
// repository's samples/: a table gives each command's exit status and a text
// its output must hold. A command added to the README without a row here, or
// a row whose command left the README, fails the test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

using namespace skein::test;

namespace {

struct Expected {
  int status;
  const char* output;  // a text that stdout or stderr holds ("" for none)
};

const std::map<std::string, Expected>& Table() {
  static const std::map<std::string, Expected> table = {
      {"skein index corpus.tokens samples/brown", {0, "indexed 50 text(s)"}},
      {"skein build corpus.tokens", {0, "skein records:"}},
      {"skein pairs corpus.tokens", {0, "pairs written:"}},
      {"skein skeins corpus.tokens", {0, "skein records:"}},
      {"skein words corpus.tokens --limit 20", {0, "Word\tFreq.\nthe\t"}},
      {"skein show corpus.tokens time --tree", {0, "time-of-the"}},
      {"skein show corpus.tokens time of --filter", {0, "remain after filtering"}},
      {"skein list corpus.tokens -o skeins.txt", {0, "skeins.txt saved"}},
      {"skein list corpus.tokens --utf8 | head", {0, "\\TOTAL\\"}},
      {"skein export corpus.tokens time --tree --format xls -o time.xls", {0, "time.xls saved"}},
      {"skein concord corpus.tokens time --rows 1-3", {0, "[time]"}},
      {"skein profile corpus.tokens time of the", {0, "Profile of \"time of the\""}},
      {"skein compare corpus.tokens --texts 'ca*' --limit 10",
       {0, "# study: corpus.tokens (texts \"ca*\")"}},
      {"skein dump corpus.base_pairs --limit 10", {0, "header: signature"}},
      {"skein settings", {0, "relations.span "}},
      {"skein settings set relations.span 4", {0, "relations.span = 4"}},
      {"skein lists load stop samples/stop.txt", {0, "stop list loaded: 36 entries"}},
      {"skein lists show stop", {0, "36 stop-list words found"}},
  };
  return table;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The commands of the first ```sh block after the heading "## Using the
// `skein` command", without their comments; comment-only lines are left out.
std::vector<std::string> ReadmeCommands() {
  std::istringstream in(ReadFile(SKEIN_SOURCE_DIR "/README.md"));
  std::vector<std::string> commands;
  std::string line;
  bool in_section = false, in_block = false;
  while (std::getline(in, line)) {
    if (!in_section) {
      in_section = line == "## Using the `skein` command";
      continue;
    }
    if (!in_block) {
      in_block = line == "```sh";
      continue;
    }
    if (line == "```") break;
    const size_t comment = line.find(" #");
    const std::string command = Trim(line.substr(0, comment));
    if (!command.empty() && command[0] != '#') commands.push_back(command);
  }
  return commands;
}

struct LineRun {
  int status;
  std::string out;
};

// Runs a README line through the shell in `dir`, with the built skein first
// on PATH and the folder's own settings file.
LineRun RunLine(const TempDir& dir, const std::string& line) {
  const std::string bin = std::filesystem::path(SKEIN_CLI_PATH).parent_path().string();
  const std::string cmd = "cd '" + dir.path() + "' && export PATH='" + bin +
                          "':\"$PATH\" SKEIN_SETTINGS='" + (dir / "settings.toml") +
                          "' SKEIN_TEMP_DIR='" + (dir / "tmp") + "' && " + line + " 2>&1";
  LineRun r{0, {}};
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace

TEST(ReadmeExamples, EveryCommandRunsAsWrittenOnTheSample) {
  const std::vector<std::string> commands = ReadmeCommands();
  ASSERT_FALSE(commands.empty()) << "no command section found in README.md";
  for (const auto& [command, expected] : Table())
    EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end())
        << "the table's command is not in the README: " << command;

  TempDir dir;
  std::filesystem::create_directories(dir / "tmp");
  std::filesystem::create_directory_symlink(SKEIN_SOURCE_DIR "/samples", dir / "samples");
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const auto row = Table().find(command);
    ASSERT_NE(row, Table().end()) << "a README command without a row in the table";
    const LineRun r = RunLine(dir, command);
    EXPECT_EQ(r.status, row->second.status) << r.out;
    EXPECT_NE(r.out.find(row->second.output), std::string::npos) << r.out;
  }
  // The files the examples name were made beside the index.
  for (const char* name : {"corpus.tokens", "corpus.base_pairs", "skeins.txt", "time.xls"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name;
}
