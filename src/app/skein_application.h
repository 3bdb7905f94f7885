// TSkeinApplication: brings the desktop program up and takes it down.
//
// Start, in order: the settings store is read (its problems are shown once
// the window is up), the command line is parsed (ParseParameters: "/log"
// or "--log", switches, the file to open), the logging state is set, and
// the forms are made in a fixed order: the main window, the
// getting-started dialog, then the dialogs the main window's commands open
// (Preferences, the index maker, About, help, the message dialogue). The
// file named on the command line is opened at the main window's first idle
// moment. The program runs without any suite controller.
//
// Shutdown (the destructor, after the event loop): the main window stops a
// running job, logs its closing line and frees the session; then each part
// logs its closing line when logging.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "runtime/start_up.h"

namespace skein::app {

class TAboutDialog;
class TFormSkein;
class TFormSkeinWizard;
class THelpWindow;
class TIndexMakerDialog;
class TPreferencesDialog;
class TWMessageDialogue;

class TSkeinApplication : public QObject {
  Q_OBJECT

 public:
  // arguments: the command line without the program's name.
  explicit TSkeinApplication(const QStringList& arguments);
  ~TSkeinApplication() override;

  // Shows the main window (its first showing and first idle moment follow).
  void Show();

  TFormSkein* Main() const { return main_; }
  TFormSkeinWizard* Wizard() const { return wizard_; }
  TPreferencesDialog* Preferences();
  TIndexMakerDialog* IndexMaker();
  TAboutDialog* About();
  THelpWindow* Help();
  TWMessageDialogue* MessageDialogue();
  const TMVParamsFound& Params() const { return params_; }

 private:
  void ShowSettingsProblems();

  TMVParamsFound params_;
  QStringList settings_problems_;
  TFormSkein* main_ = nullptr;
  TFormSkeinWizard* wizard_ = nullptr;
  TPreferencesDialog* preferences_ = nullptr;
  TIndexMakerDialog* index_maker_ = nullptr;
  TAboutDialog* about_ = nullptr;
  THelpWindow* help_ = nullptr;
  TWMessageDialogue* message_dialogue_ = nullptr;
};

}  // namespace skein::app
