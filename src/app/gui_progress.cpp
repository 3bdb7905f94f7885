#include "app/gui_progress.h"

#include <QCoreApplication>
#include <QThread>
#include <cstring>

#include "app/qt_text.h"
#include "runtime/log.h"

namespace skein::app {

namespace {
bool OnGuiThread() {
  return QCoreApplication::instance() == nullptr ||
         QThread::currentThread() == QCoreApplication::instance()->thread();
}
}  // namespace

void TGuiProgressLink::SetProgressParams(const uint8_t* record832) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::memcpy(latest_.data(), record832, latest_.size());
}

bool TGuiProgressLink::PostRequest(int code) {
  if (code < progress_request::kShow || code > progress_request::kShortMessage) {
    if (Logging()) AddToLogFile("request " + std::to_string(code) + " (no controller)");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (code == progress_request::kShow || code == progress_request::kHide)
      visibility_.push_back(code);
    else
      changed_ = true;
    if (!OnGuiThread() && !posted_) {
      posted_ = true;
      QMetaObject::invokeMethod(this, &TGuiProgressLink::Deliver, Qt::QueuedConnection);
    }
  }
  // Reports made on the GUI thread take effect at once, after any that a
  // job made before them.
  if (OnGuiThread()) Deliver();
  return true;
}

void TGuiProgressLink::Deliver() {
  TProgressRecord record;
  std::vector<int> visibility;
  bool changed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    record = latest_;
    visibility.swap(visibility_);
    changed = changed_;
    changed_ = false;
    posted_ = false;
  }
  for (int code : visibility) {
    if (code == progress_request::kShow) {
      emit showRequested(tProgressParams::IntAt(record.data(), tProgressParams::kCentreXOffset),
                         tProgressParams::IntAt(record.data(), tProgressParams::kCentreYOffset));
    } else {
      emit hideRequested();
    }
  }
  // A show carries the figures too: the record may have been cleared.
  if (changed || !visibility.empty()) emit recordChanged(record);
}

void TGuiStatusSink::SetPanelText(int panel, const std::string& utf8) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_[panel] = utf8;
    if (!OnGuiThread() && !posted_) {
      posted_ = true;
      QMetaObject::invokeMethod(this, &TGuiStatusSink::Deliver, Qt::QueuedConnection);
    }
  }
  if (OnGuiThread()) Deliver();
}

void TGuiStatusSink::Deliver() {
  std::map<int, std::string> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending.swap(pending_);
    posted_ = false;
  }
  for (const auto& [panel, text] : pending) emit panelText(panel, Q(text));
}

}  // namespace skein::app
