// The window's front end for the core (runtime/front_end.h). A warning or a
// list problem raised by a job is collected for the job's end (the job
// runner reports it with the outcome); raised on the GUI thread, it shows at
// once as a warning box centred on the window. Questions show as centred
// message boxes (message_routine.h), from any thread. Yield does nothing:
// the core's long loops run on the job's thread, where no events are
// pumped.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "runtime/front_end.h"

namespace skein::app {

class TJobRunner;

class TWindowFrontEnd : public TFrontEnd {
 public:
  // `jobs` null: every warning shows at once.
  TWindowFrontEnd(QWidget* window, TJobRunner* jobs) : window_(window), jobs_(jobs) {}

  void Warn(const std::string& caption, const std::string& text) override;
  TModalResult Ask(const TMessageDlgRequest& request) override;
  void ListWarning(const std::string& text) override;

 private:
  QPointer<QWidget> window_;
  TJobRunner* jobs_;
};

}  // namespace skein::app
