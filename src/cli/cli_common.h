// What the commands share: opening a holder on an index, the progress line,
// Ctrl-C, usage errors, checks of option values, and messages that say which
// earlier step is missing.
//
// Exit statuses of the command: 0 done; 1 an error (a missing or damaged
// file, a step to run first, a word that is not a main word); 2 a usage
// error (a bad command line); 130 stopped by the user (Ctrl-C). Data goes to
// standard output; summaries, notes, warnings and progress to standard
// error.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/terminal_progress.h"
#include "skein/details_tree.h"
#include "skein/session.h"

namespace skein::cli {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStopped = 130;

// A command line the command cannot run: reported as "skein: COMMAND:
// message" with status 2.
class EUsage : public EMorvane {
 public:
  using EMorvane::EMorvane;
};

// Checks of option values whose messages print the range as a reader
// would write it ("--limit: -3 is not a whole number of 0 or more").
// WholeNumberAtLeast allows values up to the 32-bit maximum.
CLI::Validator WholeNumberAtLeast(int64_t lo);
CLI::Validator WholeNumberFrom(int64_t lo, int64_t hi);
CLI::Validator NumberFrom(double lo, double hi);

// The help layout: each option's value name, then its description followed
// by "(default: X)" when the option has a default.
class THelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override;
  std::string make_option_desc(const CLI::Option* opt) const override;
};

// A session on the index, with the settings file loaded first.
std::unique_ptr<TSkeinSession> OpenSession(const std::string& index);

// One line on stderr when the settings store now shapes base pairs
// differently from the ones the session uses.
void WarnIfSettingsDiffer(const TSkeinSession& session);

// Builds the session's main words (alphabetical) and answers the main-word
// indexes of `words`; an error says why a word is not a main word, or that
// the index has none.
std::vector<int32_t> MainWordItems(TSkeinSession& session, const std::string& index,
                                   const std::vector<std::string>& words);

// The --sort choice of show, concord and export: its default from the
// settings ("freq" or "list"), and the order it names ("list", none: the
// order the tree was built in).
std::string DefaultDetailsSort();
std::optional<TMVSkeinSort> DetailsSortNamed(const std::string& sort);

// The message for a step that must be run first, with the command to run.
std::string NeedsStepText(const ENeedsStep& e);

// While it lives, Ctrl-C raises the stop level instead of killing the
// process, so that a long step ends cleanly. The command runs every
// subcommand under one.
class TStopOnCtrlC {
 public:
  TStopOnCtrlC();
  ~TStopOnCtrlC();
  TStopOnCtrlC(const TStopOnCtrlC&) = delete;
  TStopOnCtrlC& operator=(const TStopOnCtrlC&) = delete;
};
// True when the user pressed Ctrl-C.
bool Interrupted();
// Says on stderr that the command was stopped ("skein: show: stopped by the
// user", then `consequence` after "; " when given); the exit status 130.
int Stopped(const std::string& command, const std::string& consequence = "");

// Shows progress on stderr (when it is a terminal) while it lives.
class TCliSession {
 public:
  TCliSession();
  ~TCliSession();
  bool Interrupted() const { return cli::Interrupted(); }

 private:
  TTerminalProgress terminal_;
};

std::string FileSizeText(const std::string& path);

// Hands an object whose freeing would only delay the end of the command
// (the detail lists of a frequent word free in a second or so) over to the
// process's exit, which drops the memory at once. Only for objects with
// nothing left to write. The pointer stays reachable, so leak checkers do
// not report it.
template <typename T>
void LeaveForExit(std::unique_ptr<T> p) {
  // The vector itself is never destroyed, so neither are the objects.
  static auto* kept = new std::vector<std::unique_ptr<T>>;
  kept->push_back(std::move(p));
}
std::string Seconds(double s);

}  // namespace skein::cli
