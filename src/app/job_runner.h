// TJobRunner: runs one long call of the core at a time on a worker thread,
// so that the window repaints and answers Stop while it runs.
//
// Contract:
// - One job at a time. Start() refuses (answers false) while a job runs:
//   commands are refused, never queued.
// - Each job has its stop level (runtime/yield.h); the work runs under a
//   TStopScope of it, so StopRequested() in the core, and on the core's
//   second threads, reads exactly this job's level. RaiseStop() raises it one
//   step, up to 3. A job starts at level 0, unless it goes on with the level
//   of the job before it (the steps of one build flow share one level, so
//   that a stop ends the whole flow); a stop pressed for one operation never
//   reaches the next.
// - While a job runs the GUI thread does not touch what the work uses (the
//   session and its lists); the work does not touch widgets. The work's
//   result reaches the GUI thread through `done`, run on the GUI thread
//   after the worker has ended.
// - Exceptions of the work are caught and handed to `done`: ENeedsStep with
//   its step, any other with its message. Warnings that the core shows while
//   the job runs (the index handler's, the progress object's error boxes)
//   are collected and handed over too.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/yield.h"
#include "skein/session.h"

namespace skein::app {

struct TJobOutcome {
  bool ok = true;                     // the work returned without raising
  std::string error;                  // the exception's message when not ok
  std::optional<TSkeinStep> needs;    // set when it raised ENeedsStep
  int stop_level = 0;                 // the job's level when it ended
  std::vector<std::string> warnings;  // "caption: text", in order
  bool fatal = false;                 // the core asked to end the program

  bool Stopped() const { return stop_level != 0; }
};

class TJobRunner : public QObject {
  Q_OBJECT

 public:
  using TWork = std::function<void()>;
  using TDone = std::function<void(const TJobOutcome&)>;

  explicit TJobRunner(QObject* parent = nullptr);
  // Raises the running job's level to 2 and waits for it.
  ~TJobRunner() override;

  // Starts work on the worker thread; done runs on the GUI thread when the
  // work has ended. False (and nothing started) while a job runs.
  bool Start(const std::string& name, TWork work, TDone done, bool new_stop_level = true);
  bool Busy() const { return busy_; }
  const std::string& JobName() const { return name_; }

  // The stop level of the running job (or of the last one).
  int StopLevel() const { return stop_->Level(); }
  void RaiseStop() { stop_->Raise(); }
  void SetStop(int level) { stop_->Set(level); }

  // Runs the GUI thread's event loop until no job runs (tests, benchmarks).
  void WaitUntilIdle();
  // At shutdown: raises the running job's level to 2 and waits for its
  // thread; its `done` never runs.
  void Shutdown();

  // The core's warnings: added to the running job's outcome when they come
  // from its worker thread; false when they do not (the caller shows them).
  bool CollectWarning(const std::string& caption, const std::string& text);
  bool CollectFatal();

 signals:
  void busyChanged(bool busy);

 private:
  void Finish();

  bool busy_ = false;
  std::string name_;
  std::shared_ptr<TStopLevel> stop_ = std::make_shared<TStopLevel>();
  std::thread worker_;
  std::thread::id worker_id_;
  TDone done_;
  std::mutex mutex_;  // guards outcome_ while the worker runs
  TJobOutcome outcome_;
};

}  // namespace skein::app
