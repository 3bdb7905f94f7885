// Runs the skein command in a shell, with the settings file and temporary
// folder of a test folder, and collects its output and exit status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_util.h"

namespace skein::test {

struct CliRun {
  int status;       // the exit status (128 + n when signal n ended the command)
  std::string out;  // stdout and stderr together
};

namespace detail {
// Runs the command line through the shell; `redirect` says where stderr goes.
inline CliRun RunShell(const TempDir& dir, const std::string& args, const std::string& prefix,
                       const std::string& redirect) {
  std::string cmd = "export SKEIN_SETTINGS='" + (dir / "settings.toml") + "' SKEIN_TEMP_DIR='" +
                    (dir / "tmp") + "'; " + prefix + " '" SKEIN_CLI_PATH "' " + args + " " +
                    redirect;
  CliRun r{0, {}};
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}
}  // namespace detail

// `prefix` goes before the command in the shell line (ulimit, timeout ...).
inline CliRun Skein(const TempDir& dir, const std::string& args, const std::string& prefix = "") {
  return detail::RunShell(dir, args, prefix, "2>&1");
}

struct CliRunApart {
  int status;
  std::string out;  // stdout
  std::string err;  // stderr
};

// The same with standard output and standard error apart.
inline CliRunApart SkeinApart(const TempDir& dir, const std::string& args,
                              const std::string& prefix = "") {
  const std::string err_file = dir / "stderr.txt";
  CliRun r = detail::RunShell(dir, args, prefix, "2>'" + err_file + "'");
  CliRunApart a{r.status, r.out, ReadFile(err_file)};
  std::filesystem::remove(err_file);
  return a;
}

// A signal ended the command (130 is the command's own status after Ctrl-C).
inline bool Crashed(const CliRun& r) {
  return r.status < 0 || (r.status > 128 && r.status != 130);
}

inline bool Has(const CliRun& r, const std::string& s) {
  return r.out.find(s) != std::string::npos;
}

}  // namespace skein::test
