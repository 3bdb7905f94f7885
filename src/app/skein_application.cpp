#include "app/skein_application.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <clocale>

#include "app/centred_message.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/form_skein_wizard.h"
#include "app/dialogs/index_maker_dialog.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/dialogs/relationship_dialog.h"
#include "app/dialogs/word_lists_page.h"
#include "app/main_window/main_window.h"
#include "app/qt_text.h"
#include "app/windows/help_window.h"
#include "app/windows/loaded_list_view.h"
#include "app/windows/message_dialogue.h"
#include "runtime/loaded_lists.h"
#include "runtime/log.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"

namespace skein::app {

TSkeinApplication::TSkeinApplication(const QStringList& arguments) {
  // Qt sets the C library's locale from the environment; numbers in the
  // settings file and the records are read and written with the C library
  // and always have a full stop.
  std::setlocale(LC_NUMERIC, "C");
  for (const std::string& p : EnsureSettingsLoaded().problems) settings_problems_ << Q(p);
  RefreshLoggingState();
  std::vector<std::string> params;
  for (const QString& a : arguments) params.push_back(S(a));
  int32_t consumed = 0;
  params_ = ParseParameters(params, consumed);
  current_tool = tool_skein;
  QApplication::setApplicationName("skein-gui");
  QApplication::setApplicationDisplayName(Q(Tool_Name(current_tool)));

  main_ = new TFormSkein;
  main_->setAttribute(Qt::WA_DeleteOnClose, false);
  main_->SetCommandLine(params_);
  wizard_ = new TFormSkeinWizard(main_);
  main_->SetWizard(wizard_);

  SetHelpOpener([this](int topic) { Help()->ShowTopic(topic); });
  connect(main_, &TFormSkein::preferencesRequested, this,
          [this](int page) { Preferences()->OpenAt(page); });
  connect(main_, &TFormSkein::makeIndexRequested, this, [this] { IndexMaker()->ShowModal(); });
  connect(main_, &TFormSkein::aboutRequested, this, [this] { About()->show(); });
  connect(main_, &TFormSkein::relationshipChoicesRequested, this,
          [this] { RelationshipChoices()->Open(); });
  connect(main_, &TFormSkein::wordListsRequested, this, [this] { WordListsDialog()->Open(); });
}

TSkeinApplication::~TSkeinApplication() {
  SetHelpOpener({});
  delete help_;
  delete message_dialogue_;
  delete main_;  // its dialogs with it
  if (Logging()) AddToLogFile("quit multi_tool_base, ");
}

void TSkeinApplication::Show() {
  main_->show();
  if (!settings_problems_.isEmpty())
    QTimer::singleShot(0, this, [this] { ShowSettingsProblems(); });
}

void TSkeinApplication::ShowSettingsProblems() {
  WarningMessage(main_, tr("The settings file has problems; defaults are used for these:\n\n") +
                            settings_problems_.join("\n"));
  settings_problems_.clear();
}

TPreferencesDialog* TSkeinApplication::Preferences() {
  if (!preferences_) {
    preferences_ = new TPreferencesDialog(main_);
    connect(preferences_, &TPreferencesDialog::settingsChanged, main_,
            [this] { main_->RefreshSettings(233); });
    connect(preferences_, &TPreferencesDialog::relationshipChoicesRequested, this,
            [this] { RelationshipChoices()->Open(); });
    connect(preferences_, &TPreferencesDialog::wordListsRequested, this,
            [this] { WordListsDialog()->Open(); });
  }
  return preferences_;
}

TIndexMakerDialog* TSkeinApplication::IndexMaker() {
  if (!index_maker_) {
    index_maker_ = new TIndexMakerDialog(main_);
    connect(index_maker_, &TIndexMakerDialog::indexOffered, this, [this](const QString& tokens) {
      if (wizard_->isVisible()) {
        wizard_->IndexFileEdit()->setText(tokens);
        wizard_->UpdateBuildButtons();  // the same name may name a new index
      } else
        main_->Dispatch(3);  // Open: the dialog shows the new index
    });
  }
  return index_maker_;
}

TAboutDialog* TSkeinApplication::About() {
  if (!about_) about_ = new TAboutDialog(main_);
  return about_;
}

THelpWindow* TSkeinApplication::Help() {
  if (!help_) {
    help_ = new THelpWindow;
    help_->SetBeside(main_);
    help_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  return help_;
}

TWMessageDialogue* TSkeinApplication::MessageDialogue() {
  if (!message_dialogue_) {
    message_dialogue_ = new TWMessageDialogue;
    message_dialogue_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  return message_dialogue_;
}

TFormMIChoices* TSkeinApplication::RelationshipChoices() {
  if (!relationship_choices_) {
    relationship_choices_ = new TFormMIChoices(main_);
    relationship_choices_->SetTool_Which_Called(current_tool);
    relationship_choices_->SetListDisplay(
        [this](const TLoadedListDisplay& list) { ShowLoadedList(*MessageDialogue(), list); });
    connect(relationship_choices_, &TFormMIChoices::choicesStored, main_, [this] {
      RefreshLoggingState();
      main_->RefreshSettings(233);
    });
  }
  return relationship_choices_;
}

TWordListsDialog* TSkeinApplication::WordListsDialog() {
  if (!word_lists_) {
    word_lists_ = new TWordListsDialog(main_);
    word_lists_->SetListDisplay(
        [this](const TLoadedListDisplay& list) { ShowLoadedList(*MessageDialogue(), list); });
    connect(word_lists_, &TWordListsDialog::listsChanged, main_,
            [this] { main_->RefreshSettings(233); });
  }
  return word_lists_;
}

}  // namespace skein::app
