// What the commands share: opening a holder on an index, the progress line,
// Ctrl-C, and messages that say which earlier step is missing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/terminal_progress.h"
#include "skein/session.h"

namespace skein::cli {

// A session on the index, with the settings file loaded first.
std::unique_ptr<TSkeinSession> OpenSession(const std::string& index);

// One line on stderr when the settings store now shapes base pairs
// differently from the ones the session uses.
void WarnIfSettingsDiffer(const TSkeinSession& session);

// The message for a step that must be run first, with the command to run.
std::string NeedsStepText(const ENeedsStep& e);

// While it lives, Ctrl-C raises the stop level instead of killing the
// process, so that a long step ends cleanly.
class TStopOnCtrlC {
 public:
  TStopOnCtrlC();
  ~TStopOnCtrlC();
  TStopOnCtrlC(const TStopOnCtrlC&) = delete;
  TStopOnCtrlC& operator=(const TStopOnCtrlC&) = delete;
  bool Interrupted() const;
};

// Shows progress on stderr (when it is a terminal) while it lives, and makes
// Ctrl-C raise the stop level instead of killing the process.
class TCliSession {
 public:
  TCliSession();
  ~TCliSession();
  // True when the user pressed Ctrl-C.
  bool Interrupted() const;

 private:
  TStopOnCtrlC ctrl_c_;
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
