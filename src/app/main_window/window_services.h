// TWindowServices: what the main window lends the pieces it is made of (the
// trees panel, the build flow, the output commands). The window owns the
// session and the job runner; a piece starts its long calls through
// StartJob, shows their ends through ReportOutcome and writes the status
// bar through SetStatusText. No piece sees another's widgets.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/job_runner.h"
#include "runtime/progress.h"
#include "skein/session.h"

class QWidget;

namespace skein::app {

// What shows the progress of a job: nothing, the progress window (the
// controller link) or the status bar.
enum class TJobShows { nothing, progress_window, status_bar };

class TWindowServices {
 public:
  using TWork = std::function<void()>;

  // The session, none before an index loaded.
  virtual TSkeinSession* Session() = 0;
  // Replaces the session (none frees it); the trees let go of its lists
  // first. The stored file stays.
  virtual void SetSession(std::unique_ptr<TSkeinSession> session) = 0;
  virtual TJobRunner& Jobs() = 0;
  // Starts a job (job_runner.h); the progress it shows is cleared and shown
  // at the window's centre and hidden when the work ends; `goes_on` keeps
  // the stop level of the job before (a later step of the same operation).
  // False while another job runs.
  virtual bool StartJob(const std::string& name, TWork work, TJobRunner::TDone done,
                        TJobShows shows, bool goes_on = false) = 0;
  // Shows the warnings and the error of a job; answers whether it ended
  // without an error.
  virtual bool ReportOutcome(const TJobOutcome& outcome) = 0;
  virtual void SetStatusText(int panel, const QString& text) = 0;
  // A figure with what it is ("main words"), for the panel's tooltip.
  virtual void SetStatusFigure(int panel, const QString& text, const QString& meaning) = 0;
  // The same from any thread: the text reaches the status bar queued.
  virtual void PostStatusText(int panel, const std::string& text) = 0;
  // The window, the parent of the messages and dialogs of the pieces.
  virtual QWidget* Window() = 0;
  virtual TCentre Centre() const = 0;
  // Whether the window closes as soon as the running job has ended.
  virtual bool ClosingAfterJob() const = 0;

 protected:
  ~TWindowServices() = default;
};

}  // namespace skein::app
