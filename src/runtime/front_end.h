// The front end the core reports to: warnings, questions, problems of word
// lists, and the yield between items of a long loop.
//
// One front end is installed per process (SetFrontEnd). The command keeps
// the plain one, TFrontEnd itself: warnings and list problems go to stderr,
// a question is written to stderr and answered with its `unattended` button,
// and Yield does nothing. The window installs its own, which shows boxes
// centred on the main window and collects the warnings of a job for the job's
// end.
//
// Threads: Warn, Ask and ListWarning run on the thread that raised them (a
// job's thread included); a front end that must show something on another
// thread waits for it there. Yield runs only where MyYieldProcess lets it
// (runtime/yield.h: never on the engine's second threads, at most once per
// interval).
#pragma once

#include <string>

#include "runtime/message_dialog.h"

namespace skein {

class TFrontEnd {
 public:
  virtual ~TFrontEnd() = default;

  // A warning of the core with its caption ("caption: text" on stderr).
  virtual void Warn(const std::string& caption, const std::string& text);
  // A question or message box; answers the button pressed.
  virtual TModalResult Ask(const TMessageDlgRequest& request);
  // A word list that can no longer be read ("skein: " + text on stderr).
  virtual void ListWarning(const std::string& text);
  // Between items of a long loop, through MyYieldProcess.
  virtual void Yield() {}
};

// Installs `front_end` for the whole process (nullptr: the plain one) and
// answers the one installed before, so that a caller can put it back. The
// caller keeps `front_end` alive while it is installed.
TFrontEnd* SetFrontEnd(TFrontEnd* front_end);

// The installed front end, or the plain one.
TFrontEnd& FrontEnd();

// Core code reports through these.
void ShowWarning(const std::string& caption, const std::string& text);
inline void ShowListWarning(const std::string& text) {
  FrontEnd().ListWarning(text);
}

namespace detail {
// The installed front end itself (nullptr when none is), for the yield's
// slow path.
TFrontEnd* InstalledFrontEnd();
}  // namespace detail

}  // namespace skein
