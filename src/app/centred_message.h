// The centred message dialogs of the program: information, warning, error
// and question boxes centred on their owner window, with a Help button when
// a help topic is given and a "Don't show this again" box for messages that
// have a reminder id (the choice is kept in the settings store).
//
// A recorder can take the place of the boxes (the GUI tests): it receives
// every message and answers the button pressed.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>

namespace skein::app {

enum class TMessageKind { information, warning, error, question };

struct TMessageRequest {
  TMessageKind kind = TMessageKind::information;
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  int help_topic = 0;       // 0: no Help button
  std::string reminder_id;  // non-empty: the "don't show again" box
};

// Shows the message modally, centred on owner (the active window when
// none); answers the button pressed. A message whose reminder the user
// switched off is not shown and answers its default button (Ok when none).
QMessageBox::StandardButton CentredMessage(QWidget* owner, const TMessageRequest& request);

// The everyday forms.
void InformationMessage(QWidget* owner, const QString& text, int help_topic = 0,
                        const std::string& reminder_id = {});
void WarningMessage(QWidget* owner, const QString& text);
void ErrorMessage(QWidget* owner, const QString& text);
bool QuestionMessage(QWidget* owner, const QString& text);
// The runtime's failed-to-find message for a file name.
void FailedToFind(QWidget* owner, const std::string& filename);

using TMessageRecorder = std::function<QMessageBox::StandardButton(const TMessageRequest&)>;
// Installs a recorder in place of the boxes (an empty function removes it).
void SetMessageRecorder(TMessageRecorder recorder);

// Opens help at a topic (the help window of the program).
using THelpOpener = std::function<void(int topic)>;
void SetHelpOpener(THelpOpener opener);
void OpenHelp(int topic);

}  // namespace skein::app
