#include "app/job_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace skein::app {

TJobRunner::TJobRunner(QObject* parent) : QObject(parent) {}

TJobRunner::~TJobRunner() {
  if (worker_.joinable()) {
    if (stop_->Level() < 2) stop_->Set(2);
    worker_.join();
  }
}

bool TJobRunner::Start(const std::string& name, TWork work, TDone done, bool new_stop_level) {
  if (busy_) return false;
  busy_ = true;
  name_ = name;
  done_ = std::move(done);
  outcome_ = TJobOutcome{};
  if (new_stop_level) stop_ = std::make_shared<TStopLevel>();
  std::shared_ptr<TStopLevel> stop = stop_;
  worker_ = std::thread([this, stop, work = std::move(work)] {
    TJobOutcome result;
    {
      TStopScope scope(*stop);
      try {
        work();
      } catch (const ENeedsStep& e) {
        result.ok = false;
        result.error = e.what();
        result.needs = e.Step();
      } catch (const std::exception& e) {
        result.ok = false;
        result.error = e.what();
      } catch (...) {
        result.ok = false;
        result.error = "unknown error";
      }
    }
    result.stop_level = stop->Level();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      result.warnings = std::move(outcome_.warnings);
      result.fatal = outcome_.fatal;
      outcome_ = std::move(result);
    }
    QMetaObject::invokeMethod(this, &TJobRunner::Finish, Qt::QueuedConnection);
  });
  worker_id_ = worker_.get_id();
  emit busyChanged(true);
  return true;
}

void TJobRunner::Finish() {
  if (worker_.joinable()) worker_.join();
  worker_id_ = std::thread::id();
  TJobOutcome outcome;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    outcome = std::move(outcome_);
    outcome_ = TJobOutcome{};
  }
  TDone done = std::move(done_);
  done_ = nullptr;
  busy_ = false;
  emit busyChanged(false);
  if (done) done(outcome);
}

void TJobRunner::Shutdown() {
  done_ = nullptr;
  if (!worker_.joinable()) return;
  if (stop_->Level() < 2) stop_->Set(2);
  worker_.join();
}

void TJobRunner::WaitUntilIdle() {
  while (busy_) {
    QEventLoop loop;
    connect(this, &TJobRunner::busyChanged, &loop, [&loop](bool busy) {
      if (!busy) loop.quit();
    });
    loop.exec();
  }
}

namespace {
bool OnGuiThread() {
  return QCoreApplication::instance() == nullptr ||
         QThread::currentThread() == QCoreApplication::instance()->thread();
}
}  // namespace

bool TJobRunner::CollectWarning(const std::string& caption, const std::string& text) {
  if (OnGuiThread()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  outcome_.warnings.push_back(caption.empty() ? text : caption + ": " + text);
  return true;
}

bool TJobRunner::CollectFatal() {
  if (OnGuiThread()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  outcome_.fatal = true;
  return true;
}

}  // namespace skein::app
