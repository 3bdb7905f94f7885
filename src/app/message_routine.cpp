#include "app/message_routine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/centred_message.h"
#include "app/qt_text.h"
#include "runtime/yield.h"

namespace skein::app {

namespace {

QMessageBox::StandardButton ButtonOf(TModalResult r) {
  switch (r) {
    case TModalResult::yes:
      return QMessageBox::Yes;
    case TModalResult::no:
      return QMessageBox::No;
    case TModalResult::cancel:
      return QMessageBox::Cancel;
    case TModalResult::ok:
      break;
  }
  return QMessageBox::Ok;
}

TModalResult ResultOf(QMessageBox::StandardButton b, TModalResult unattended) {
  switch (b) {
    case QMessageBox::Ok:
      return TModalResult::ok;
    case QMessageBox::Yes:
      return TModalResult::yes;
    case QMessageBox::No:
      return TModalResult::no;
    case QMessageBox::Cancel:
      return TModalResult::cancel;
    default:
      return unattended;
  }
}

// One question from a job to the GUI thread.
struct TPendingAnswer {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  TModalResult answer = TModalResult::ok;
};

}  // namespace

TMessageRequest ToWindowRequest(const TMessageDlgRequest& r) {
  TMessageRequest w;
  switch (r.type) {
    case TMsgDlgType::information:
      w.kind = TMessageKind::information;
      break;
    case TMsgDlgType::warning:
      w.kind = TMessageKind::warning;
      break;
    case TMsgDlgType::error:
      w.kind = TMessageKind::error;
      break;
    case TMsgDlgType::confirmation:
      w.kind = TMessageKind::question;
      break;
  }
  w.caption = Q(r.caption);
  w.text = Q(r.text);
  QMessageBox::StandardButtons buttons;
  if (r.buttons & mbOK) buttons |= QMessageBox::Ok;
  if (r.buttons & mbYes) buttons |= QMessageBox::Yes;
  if (r.buttons & mbNo) buttons |= QMessageBox::No;
  if (r.buttons & mbCancel) buttons |= QMessageBox::Cancel;
  w.buttons = buttons ? buttons : QMessageBox::Ok;
  w.default_button = ButtonOf(r.unattended);
  w.help_topic = (r.buttons & mbHelp) || r.help_topic > 0 ? r.help_topic : 0;
  w.reminder_id = r.reminder_id;
  return w;
}

TModalResult AskInWindow(const QPointer<QWidget>& window, const TMessageDlgRequest& r) {
  const TMessageRequest request = ToWindowRequest(r);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread())
    return ResultOf(CentredMessage(window, request), r.unattended);
  // From a job: the GUI thread asks, the job waits; a stop of level 2 or
  // more (closing) ends the wait with the unattended answer, and a job
  // stopped that far is not asked at all.
  if (CurrentStop().Level() >= 2) return r.unattended;
  auto pending = std::make_shared<TPendingAnswer>();
  QMetaObject::invokeMethod(
      app,
      [window, request, pending, unattended = r.unattended] {
        {
          std::lock_guard<std::mutex> lock(pending->mutex);
          if (pending->done) return;  // the job stopped waiting
        }
        const TModalResult answer = ResultOf(CentredMessage(window, request), unattended);
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->answer = answer;
        pending->done = true;
        pending->answered.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(pending->mutex);
  while (!pending->done) {
    if (CurrentStop().Level() >= 2) {
      pending->done = true;
      pending->answer = r.unattended;
      break;
    }
    pending->answered.wait_for(lock, std::chrono::milliseconds(50));
  }
  return pending->answer;
}

}  // namespace skein::app
