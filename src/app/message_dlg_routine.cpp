#include "app/message_dlg_routine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <future>
#include <memory>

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

TMessageKind KindOf(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::warning:
      return TMessageKind::warning;
    case TMsgDlgType::error:
      return TMessageKind::error;
    case TMsgDlgType::confirmation:
      return TMessageKind::question;
    case TMsgDlgType::information:
      break;
  }
  return TMessageKind::information;
}

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

}  // namespace

TModalResult ShowMessageDlg(QWidget* owner, const TMessageDlgRequest& request) {
  TMessageRequest r;
  r.kind = KindOf(request.type);
  r.caption = Q(request.caption);
  r.text = Q(request.text);
  QMessageBox::StandardButtons buttons;
  if (request.buttons & mbOK) buttons |= QMessageBox::Ok;
  if (request.buttons & mbYes) buttons |= QMessageBox::Yes;
  if (request.buttons & mbNo) buttons |= QMessageBox::No;
  if (request.buttons & mbCancel) buttons |= QMessageBox::Cancel;
  if (!buttons) buttons = QMessageBox::Ok;
  r.buttons = buttons;
  r.default_button = ButtonOf(request.unattended);
  if (request.buttons & mbHelp) r.help_topic = request.help_topic;
  r.reminder_id = request.reminder_id;
  switch (CentredMessage(owner, r)) {
    case QMessageBox::Ok:
      return TModalResult::ok;
    case QMessageBox::Yes:
      return TModalResult::yes;
    case QMessageBox::No:
      return TModalResult::no;
    case QMessageBox::Cancel:
      return TModalResult::cancel;
    default:
      return request.unattended;
  }
}

void InstallMessageDlgRoutine(QWidget* owner) {
  QPointer<QWidget> guarded(owner);
  SetMessageDlgRoutine([guarded](const TMessageDlgRequest& request) {
    if (OnGuiThread()) return ShowMessageDlg(guarded, request);
    if (!guarded) return request.unattended;
    auto answer = std::make_shared<std::promise<TModalResult>>();
    std::future<TModalResult> future = answer->get_future();
    QMetaObject::invokeMethod(
        guarded.data(),
        [guarded, request, answer] { answer->set_value(ShowMessageDlg(guarded, request)); },
        Qt::QueuedConnection);
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
      if (CurrentStop().Level() >= 2) return request.unattended;
    return future.get();
  });
}

void RemoveMessageDlgRoutine() {
  SetMessageDlgRoutine({});
}

}  // namespace skein::app
