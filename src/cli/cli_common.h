// What the commands share: opening a holder on an index, the progress line,
// Ctrl-C, and messages that say which earlier step is missing.
#pragma once

#include <memory>
#include <string>

#include "runtime/terminal_progress.h"
#include "skein/skein_holder.h"

namespace skein::cli {

// The ".tokens" name of an index given as any file of its set or as the base.
std::string IndexTokensName(const std::string& index);

// A holder with the index loaded; raises EMorvane with a message that says
// how to make the index when it cannot be loaded.
std::unique_ptr<T_WholeSkeinHolder> OpenIndexHolder(const std::string& index);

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
std::string Seconds(double s);

}  // namespace skein::cli
