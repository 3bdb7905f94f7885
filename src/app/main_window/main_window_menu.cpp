// TFormSkein: the main menu, the command dispatcher and the file commands
// (New, Open, Close, Last file, dropped files, Stop).
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>

#include "app/centred_message.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/main_window/build_flow.h"
#include "app/main_window/compare_commands.h"
#include "app/main_window/main_window.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/trees_panel.h"
#include "app/menu_tags.h"
#include "app/message_routine.h"
#include "app/qt_text.h"
#include "app/stored_file.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::app {

namespace {

bool Visible(int t) {
  for (int v : tag::kVisibleTags)
    if (v == t) return true;
  return false;
}

}  // namespace

QAction* TFormSkein::AddCommand(QMenu* menu, int t, const QString& caption,
                                const QList<QKeySequence>& keys) {
  auto* a = new QAction(caption, this);
  a->setData(t);
  a->setObjectName(QString("MenuItem%1").arg(t));
  if (!keys.isEmpty()) a->setShortcuts(keys);
  // The suite's tags show only when the tool's set has them; the program's
  // own (9000 on) always.
  a->setVisible(t >= 9000 || Visible(t));
  connect(a, &QAction::triggered, this, [this, t] { Dispatch(t); });
  menu->addAction(a);
  actions_[t] = a;
  return a;
}

void TFormSkein::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");

  QMenu* file = bar->addMenu(tr("&File"));
  AddCommand(file, tag::kNew, "New...", {QKeySequence(Qt::CTRL | Qt::Key_N)});
  AddCommand(file, tag::kOpen, "Open...", {QKeySequence(Qt::CTRL | Qt::Key_O)});
  AddCommand(file, tag::kMakeIndex, "Make an index from texts...");
  AddCommand(file, tag::kClose, "Close", {QKeySequence(Qt::CTRL | Qt::Key_W)});
  AddCommand(file, tag::kCompareWith, "Compare with...");
  AddCommand(file, tag::kCompareTexts, "Compare texts...");
  QMenu* save_as = file->addMenu("Save &As");
  AddCommand(save_as, tag::kSavePlainText, "Plain Text");
  AddCommand(save_as, tag::kSaveXmlText, "XML Text");
  AddCommand(save_as, tag::kSaveExcel, "Excel spreadsheet");
  file->addSeparator();
  AddCommand(file, tag::kLastFile, "Last file");
  connect(file, &QMenu::aboutToShow, this, &TFormSkein::UpdateLastFileItem);
  file->addSeparator();
  AddCommand(file, tag::kExit, "Exit",
             {QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});

  QMenu* edit = bar->addMenu(tr("&Edit"));
  AddCommand(edit, tag::kCopy, "Copy", {QKeySequence(Qt::CTRL | Qt::Key_C)});

  QMenu* view = bar->addMenu(tr("&View"));
  AddCommand(view, tag::kSearchWord, "Search-word");
  AddCommand(view, tag::kStatusBar, "Status bar")->setCheckable(true);
  AddCommand(view, tag::kMainToolbar, "Main Toolbar")->setCheckable(true);
  actions_[tag::kStatusBar]->setChecked(true);
  actions_[tag::kMainToolbar]->setChecked(true);

  QMenu* compute = bar->addMenu(tr("&Compute"));
  AddCommand(compute, tag::kListAllSkeins, "Export Skeins...");
  AddCommand(compute, tag::kSkeins, "Skeins");

  QMenu* settings = bar->addMenu(tr("&Settings"));
  AddCommand(settings, tag::kChooseTexts, "Choose texts", {QKeySequence(Qt::Key_F11)});
  AddCommand(settings, tag::kToolSettings,
             Q(MsgFmt("MVXToolMainControllerSettings", Tool_Name(current_tool))));
  AddCommand(settings, tag::kColours, "Colours");
  AddCommand(settings, tag::kFont, "Font");
  AddCommand(settings, tag::kLanguage, "Language");
  AddCommand(settings, tag::kFolders, "Folders");
  AddCommand(settings, tag::kLists, "Stop-, Lemma- && Matchlists");
  AddCommand(settings, tag::kTags, "Tags");
  AddCommand(settings, tag::kCustomise, "Customise");
  settings->addSeparator();
  AddCommand(settings, tag::kRelationshipChoices, "Relationship choices");
  AddCommand(settings, tag::kPreferences, "Preferences...");

  QMenu* help = bar->addMenu(tr("&Help"));
  AddCommand(help, tag::kHelp, "Morvane Help", {QKeySequence(Qt::Key_F1)});
  AddCommand(help, tag::kContextHelp, "Context Help");
  AddCommand(help, tag::kAbout, "About and Memory", {QKeySequence(Qt::Key_F9)});

  // Commands of dialogs that do not exist yet are shown but not offered.

  // Esc is the Stop button's key.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &TFormSkein::StopPressed);

  // The window's popups: "Last file" while no results show, context help
  // while they do.
  last_file_popup_ = new QMenu(this);
  last_file_popup_->setObjectName("PopupMenuLastFile");
  connect(last_file_popup_->addAction("Last file"), &QAction::triggered, this,
          &TFormSkein::LastFile);
  context_help_popup_ = new QMenu(this);
  context_help_popup_->setObjectName("PopupContextHelp");
  connect(context_help_popup_->addAction("Context Help"), &QAction::triggered, this,
          [this] { OpenHelp(HelpContextAt(popup_pos_)); });
  UpdateCommandStates();
}

QAction* TFormSkein::ActionOf(int t) const {
  auto it = actions_.find(t);
  return it == actions_.end() ? nullptr : it->second;
}

bool TFormSkein::TakenWhileBusy(int t) const {
  switch (t) {
    case tag::kSearchWord:
    case tag::kStatusBar:
    case tag::kMainToolbar:
    case tag::kExit:
    case tag::kContextHelp:
    case tag::kHelp:
    case tag::kAbout:
      return true;
    default:
      return false;
  }
}

void TFormSkein::UpdateCommandStates() {
  const bool busy = jobs_->Busy();
  // The skeins and their export need an index with its main words shown
  // (the list is the running job's while one runs).
  if (!busy) has_main_words_ = fData && fData->MainWords().Count() > 0;
  auto offered = [this](int t) {
    return (t != tag::kSkeins && t != tag::kListAllSkeins) || has_main_words_;
  };
  for (auto& [t, action] : actions_) action->setEnabled(offered(t) && (!busy || TakenWhileBusy(t)));
  trees_->SetCommandsEnabled(offered(tag::kSkeins), busy);
  stop_button_->setEnabled(true);
  setAcceptDrops(!busy);
}

void TFormSkein::UpdateLastFileItem() {
  const std::string last = GetLastFileName();
  QAction* item = ActionOf(tag::kLastFile);
  const bool exists = !last.empty() && DriveAndFileExist(last);
  QString caption = exists ? Q(ExtractFileName(last)) : QString("Last file");
  caption.replace("&", "&&");
  if (item) {
    item->setText(caption);
    item->setEnabled(exists && !jobs_->Busy());
  }
  if (!last_file_popup_->actions().isEmpty())
    last_file_popup_->actions().first()->setText(last.empty() ? QString("Last file") : caption);
}

// ---- the dispatcher

void TFormSkein::Dispatch(int t) {
  if (StoredFile().list_type == lt_none) return;
  if (t < 0) return;
  // Commands that would use the session or the settings wait for no one:
  // while a job runs they are refused.
  if (jobs_->Busy() && !TakenWhileBusy(t)) return;
  if (SharedCommandHandler(t)) return;
  switch (t) {
    case tag::kNew:
      NNewFile();
      break;
    case tag::kExit:
      close();
      break;
    case tag::kLastFile:
      LastFile();
      break;
    case tag::kMakeIndex:
      emit makeIndexRequested();
      break;
    case tag::kPreferences:
      emit preferencesRequested(TPreferencesDialog::kText);
      break;
    case tag::kRelationshipChoices:
      emit relationshipChoicesRequested();
      break;
    case tag::kSavePlainText:
    case tag::kSaveXmlText:
    case tag::kSaveExcel:
      output_->SaveAsCommand(t);
      break;
    case tag::kCopy:
      output_->CopyCommand();
      break;
    case tag::kListAllSkeins:
      output_->ListAllSkeinsCommand();
      break;
    case tag::kCompareWith:
      compare_->CompareWithCommand();
      break;
    case tag::kCompareTexts:
      compare_->CompareTextsCommand();
      break;
    case tag::kSkeins:
      trees_->SkeinCommand();
      break;
    default:
      break;
  }
}

bool TFormSkein::SharedCommandHandler(int t) {
  switch (t) {
    case tag::kOpen:
      flow_->ShowWizard(true);
      return true;
    case tag::kDelete:
      return QApplication::activeWindow() == this;
    case tag::kClose:
      closing_ = true;
      CloseCommand();
      return true;
    case tag::kColours:
    case tag::kFont:
    case tag::kLanguage:
      emit preferencesRequested(TPreferencesDialog::kText);
      return true;
    case tag::kToolSettings:
    case tag::kCustomise:
      emit preferencesRequested(TPreferencesDialog::kTool);
      return true;
    case tag::kTags:
      emit preferencesRequested(TPreferencesDialog::kTags);
      return true;
    case tag::kFolders:
      emit preferencesRequested(TPreferencesDialog::kFolders);
      return true;
    case tag::kLists:
      emit wordListsRequested();
      return true;
    case tag::kChooseTexts:
      emit makeIndexRequested();
      return true;
    case tag::kStatusBar:
    case tag::kMainToolbar:
    case 84:
    case 701:
    case tag::kSearchWord:
    case tag::kContextHelp:
      return true;  // the check mark toggles; nothing else changes
    case tag::kHelp:
      OpenHelp(tag::kHelpTool);
      return true;
    case tag::kAbout:
      emit aboutRequested();
      return true;
    default:
      return false;
  }
}

// ---- file commands

void TFormSkein::NNewFile() {
  if (fData) CloseCurrentResults();
  flow_->ShowWizard(false);
}

void TFormSkein::CloseCommand() {
  FreeHolder(true);
  trees_->CloseResults();
  ShowToolNamePanel();
}

void TFormSkein::CloseCurrentResults() {
  trees_->CloseResults();
  FreeHolder(true);
  ShowToolNamePanel();
}

void TFormSkein::LastFile() {
  if (jobs_->Busy()) return;
  const std::string last = GetLastFileName();
  if (last.empty()) return;
  if (!DriveAndFileExist(last)) {
    FailedToFind(this, last);
    return;
  }
  const TIdentifyResult id = IdentifyFile(last, {0, tool_skein});
  if (!id.identified) {
    WarningMessage(this, Q(id.message));
    return;
  }
  StoredFile().filename = last;
  StoredFile().list_type = lt_skeins;
  flow_->OpenAFile();
}

void TFormSkein::FilesDropped(const QStringList& files) {
  if (files.isEmpty() || jobs_->Busy()) return;
  const std::string first = S(files.first());
  const TIdentifyResult id = IdentifyFile(first, {0});
  if (!id.identified) {
    WarningMessage(this, Q(id.message));
    return;
  }
  StoredFile().filename = first;
  StoredFile().list_type = id.list_type;
  flow_->OpenAFile();
}

void TFormSkein::StopPressed() {
  jobs_->RaiseStop();
  if (Logging())
    AddToLogFile("stop level " + std::to_string(jobs_->StopLevel()) + " (" + jobs_->JobName() +
                 ")");
}

}  // namespace skein::app
