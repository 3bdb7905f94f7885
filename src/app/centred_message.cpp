#include "app/centred_message.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>

#include "app/qt_text.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"

namespace skein::app {

namespace {

TMessageRecorder g_recorder;
THelpOpener g_help;

QMessageBox::Icon IconOf(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::information:
      return QMessageBox::Information;
    case TMessageKind::warning:
      return QMessageBox::Warning;
    case TMessageKind::error:
      return QMessageBox::Critical;
    case TMessageKind::question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton DefaultAnswer(const TMessageRequest& r) {
  if (r.default_button != QMessageBox::NoButton) return r.default_button;
  return QMessageBox::Ok;
}

}  // namespace

QMessageBox::StandardButton CentredMessage(QWidget* owner, const TMessageRequest& request) {
  if (!request.reminder_id.empty() && GetReminderHidden(request.reminder_id))
    return DefaultAnswer(request);
  if (g_recorder) return g_recorder(request);
  if (!owner) owner = QApplication::activeWindow();
  QMessageBox box(IconOf(request.kind),
                  request.caption.isEmpty() ? Q(Tool_Name(current_tool)) : request.caption,
                  request.text, request.buttons, owner);
  box.setObjectName("CentredMessage");
  if (request.default_button != QMessageBox::NoButton) box.setDefaultButton(request.default_button);
  QAbstractButton* help = nullptr;
  if (request.help_topic > 0) help = box.addButton(QMessageBox::Help);
  QCheckBox* reminder = nullptr;
  if (!request.reminder_id.empty()) {
    reminder = new QCheckBox(QObject::tr("Don't show this again"), &box);
    box.setCheckBox(reminder);
  }
  for (;;) {
    box.adjustSize();
    const QRect area =
        owner ? owner->frameGeometry()
              : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                               : QRect(0, 0, 800, 600));
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    box.exec();
    if (help && box.clickedButton() == help) {
      OpenHelp(request.help_topic);
      continue;  // help leaves the message up
    }
    break;
  }
  if (reminder && reminder->isChecked()) {
    SetReminderHidden(request.reminder_id);
    try {
      SaveSettings();
    } catch (const std::exception&) {
      // Kept for this run; the settings file could not be written.
    }
  }
  const QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
  return answer == QMessageBox::NoButton ? DefaultAnswer(request) : answer;
}

void InformationMessage(QWidget* owner, const QString& text, int help_topic,
                        const std::string& reminder_id) {
  TMessageRequest r;
  r.kind = TMessageKind::information;
  r.text = text;
  r.help_topic = help_topic;
  r.reminder_id = reminder_id;
  CentredMessage(owner, r);
}

void WarningMessage(QWidget* owner, const QString& text) {
  TMessageRequest r;
  r.kind = TMessageKind::warning;
  r.text = text;
  CentredMessage(owner, r);
}

void ErrorMessage(QWidget* owner, const QString& text) {
  TMessageRequest r;
  r.kind = TMessageKind::error;
  r.caption = Q(Msg("MVError"));
  r.text = text;
  CentredMessage(owner, r);
}

bool QuestionMessage(QWidget* owner, const QString& text) {
  TMessageRequest r;
  r.kind = TMessageKind::question;
  r.text = text;
  r.buttons = QMessageBox::Yes | QMessageBox::No;
  r.default_button = QMessageBox::Yes;
  return CentredMessage(owner, r) == QMessageBox::Yes;
}

void FailedToFind(QWidget* owner, const std::string& filename) {
  WarningMessage(owner, Q(MsgFmt("MVFailedToFind", filename)));
}

void SetMessageRecorder(TMessageRecorder recorder) {
  g_recorder = std::move(recorder);
}

void SetHelpOpener(THelpOpener opener) {
  g_help = std::move(opener);
}

void OpenHelp(int topic) {
  if (g_help) g_help(topic);
}

}  // namespace skein::app
