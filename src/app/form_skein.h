// TFormSkein: the main window. It owns at most one session (the skein
// holder with its index, `fData`), shows either the tool-name panel (no
// results) or the working panel (main-word tree on the left; "Details" and
// "Notes" on the right), and turns menu commands, buttons and dropped files
// into calls on the session.
//
// Run states:
//   tool-name panel  no session, or one whose index did not load; the main
//                    toolbar is hidden and the large tool name fills the
//                    window
//   working panel    after the index loaded: toolbar, trees, notes
//   building         a job runs (build flow, main-word fill); the busy
//                    cursor shows, the progress window is up, Stop is live
//                    and the commands that use the session are refused
//
// Every long call of the core runs as a job (job_runner.h) on the worker
// thread; the GUI thread never waits for it. While a job runs the window
// does not touch the session or its lists.
//
// Commands arrive as menu tags (menu_tags.h) at Dispatch().
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/job_runner.h"
#include "output/export_settings.h"
#include "output/export_tree.h"
#include "output/tell_concord_list.h"
#include "runtime/progress.h"
#include "runtime/start_up.h"
#include "runtime/tag_handler.h"
#include "skein/session.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;

namespace skein {
class TDetailsTree;
}  // namespace skein

namespace skein::app {

class TFormConcordance;
class TFormExport;
class TDetailsModel;
class TDetailsView;
class TFormLemmaShower;
class TFormSkeinWizard;
class TSaveAsTxtDlgFeb2012;
class TGuiProgressLink;
class TGuiStatusSink;
class TMainWordsModel;
class TMainWordsView;
class TProgressWindow;
class TSelectedWordsList;
class TSkeinStatusBar;

class TFormSkein : public QMainWindow {
  Q_OBJECT

 public:
  enum class TRunState { tool_name, working };
  // The tree that last had a row selected: Save As and Copy work on it.
  enum class TSelectedTree { main_words, details };

  explicit TFormSkein(QWidget* parent = nullptr);
  ~TFormSkein() override;

  // Links made after creation (the forms are created in a fixed order).
  void SetWizard(TFormSkeinWizard* wizard);
  // The command line, taken at the first idle moment.
  void SetCommandLine(const TMVParamsFound& params) { params_ = params; }

  // ---- commands
  // The dispatcher of every menu item (its tag); negative tags and every
  // command while the stored file's list type is 25 are ignored; while a
  // job runs only Stop, help, About, the View toggles and Exit are taken.
  void Dispatch(int tag);
  void NNewFile();
  void OpenCommand();
  void CloseCommand();
  void CloseCurrentResults();
  void LastFile();
  // Puts the stored file name into the getting-started dialog and runs the
  // build flow with choice 2.
  void OpenAFile();
  // Files dropped from a file manager: only the first counts.
  void FilesDropped(const QStringList& files);
  // The Stop button and Esc: the running job's stop level one step up, to 3.
  void StopPressed();
  // The build flow: 0 builds the base pairs, 1 the skeins, 2 shows them.
  void RunBuildFlow(int choice);
  // A stage chosen in the getting-started dialog: the tag handler refreshes
  // from the swap files, then the build flow runs.
  void WizardStageChosen(int stage);
  // Settings refresh: -1 on activation and the first idle moment, 233 when
  // the settings changed (Preferences).
  void RefreshSettings(int code);
  // Application activation (settings refresh), unless closing.
  void Activation();
  // Whether a command is offered (the commands of later dialogs are not
  // until they exist).
  void SetCommandAvailable(int tag, bool available);

  // Starts a job (job_runner.h); with `progress` the progress window shows
  // for it (reports to the controller link, centred on this window) and is
  // hidden when it ends; `goes_on` keeps the stop level of the job before
  // (a later step of the same operation). False while another job runs.
  using TWork = std::function<void()>;
  bool StartJob(const std::string& name, TWork work, TJobRunner::TDone done, bool progress,
                bool goes_on = false);

  // ---- output (form_skein_output.cpp)
  // The Concordance command (the tool button, the details tree's double
  // click and popup entry): the hand-over of the selected details rows.
  void ConcordanceCommand();
  // The hand-over of these rows of a tree of the session's detail list, as
  // a job; when the request file is written the Concordance window reads
  // it. False when nothing was started.
  bool HandOverRows(const TDetailsTree& tree, const std::vector<int32_t>& selected);
  // Save As (tags 2, 24, 28) on SelectedTree: the dialog, then the writer.
  void SaveAsCommand(int tag);
  // The dialog for this tree with the tag's file kind; the writer when it
  // closes with OK. False when it was cancelled.
  bool SaveTreeAs(const TExportTree& tree, int32_t selected_row, int tag);
  // The writer as a job; then the question whether to view the file.
  bool WriteTree(TExportTree tree, const TMVExportSettings& settings);
  // Copy (tag 22): the selected rows in view of SelectedTree.
  void CopyCommand();
  // Compute > Export Skeins (tag 51): the dialog, then the export.
  void ListAllSkeinsCommand();
  // The list of all skeins as a job with progress and Stop; the file is
  // replaced only by a complete new one.
  bool RunSkeinListExport(const QString& file, int min_freq);
  void SetSelectedTree(TSelectedTree tree) { SelectedTree = tree; }
  TSelectedTree CurrentSelectedTree() const { return SelectedTree; }
  // The windows and dialogs of the output commands, made on first use.
  TFormConcordance* ConcordanceWindow();
  TSaveAsTxtDlgFeb2012* SaveAsDialog();
  TFormExport* ExportDialog();

  // Hooks to the details view: the details tree as it stands (none while
  // there is no details view) and its selected rows (row numbers of that
  // tree). Until the details view is connected they return nothing, and
  // the commands that need them do nothing.
  const TDetailsTree* CurrentDetailsTree() const;
  std::vector<int32_t> CurrentDetailsSelection() const;
  // What SelectedTree shows, for Save As and Copy (selected and expanded
  // flags set); none without rows. selected_row: the current row, -1 when
  // none.
  std::optional<TExportTree> CurrentExportTree(int32_t* selected_row = nullptr) const;

  // ---- state
  TRunState RunState() const;
  bool Building() const;
  TSkeinSession* Session() { return fData.get(); }
  TJobRunner& Jobs() { return *jobs_; }
  QString StatusText(int panel) const;
  TCentre Centre() const;
  int LevelValue() const { return flevel_value; }
  void SetLevelValue(int level);
  QAction* ActionOf(int tag) const;
  TProgressWindow* ProgressWindow() const { return progress_window_; }
  TGuiProgressLink* ProgressLink() const { return progress_link_; }
  TMainWordsModel* MainWordsModel() const { return main_words_model_; }
  TFormSkeinWizard* Wizard() const { return wizard_; }
  bool ClosingFlag() const { return closing_; }

  // ---- the two trees (form_skein_trees.cpp)
  // The Skein command: the details of the chosen main words (those of the
  // selected-words list, else the main tree's selected row), built as a job
  // and shown flat or as a tree, expanded to the outline level.
  void SkeinCommand();
  // Filter: the relation checks of every details row as a job, then the
  // rows that fail hidden; Clear shows every row again.
  void FilterCommand();
  void ClearFilterCommand();
  // Show Details: the selected details rows in the lemma forms window.
  void ShowDetailsCommand();
  // The "as Tree" box clicked: the details tree filled again that way.
  void AsTreeClicked(bool on);
  // The outline level changed: the details tree expanded to it.
  void ExpandToOutlineLevel();
  // Header clicks: alphabetical for the first column, by frequency for the
  // others.
  void MainTreeHeaderClicked(int section);
  void DetailsHeaderClicked(int section);
  // Typed look-up in the tree that last had a row selected.
  void TypedLookup(const QString& text);
  // Adds the main word of a main-tree row to the selected-words list
  // (double click, a drop), once.
  void ChooseMainWord(int main_row);
  // The details tree shown now (none before a Skein command), the tree rows
  // selected in it (in the view's order) and their selection set: what the
  // concordance, export and copy commands work on.
  const TDetailsTree* DetailsTreeShown() const;
  TDetailsTree* DetailsTreeShown();
  std::vector<int32_t> DetailsSelectedRows() const;
  std::vector<int32_t> DetailsSelectionSet() const;
  // The tree that last had a row selected (the main tree at first).
  QTreeView* SelectedTreeView() const { return selected_view_; }
  TDetailsModel* DetailsModel() const { return details_model_; }
  TDetailsView* DetailsView() const { return ElXTreeDetail; }
  TFormLemmaShower* LemmaForms() const { return lemma_forms_; }
  // Whether the trees are being filled, sorted, filtered or searched: the
  // commands of the trees are refused meanwhile.
  bool TreesUpdating() const;

 signals:
  // The end of each run of the build flow, whatever its branch.
  void buildFlowFinished();
  void settingsRefreshed(int code);
  // The ends of the output commands' jobs.
  void handOverFinished();
  void exportFinished(bool written);
  void skeinListFinished(bool written);
  // Menu commands handled by dialogs that the application owns.
  void preferencesRequested(int page);
  void relationshipChoicesRequested();
  void wordListsRequested();
  void makeIndexRequested();
  void aboutRequested();
  // The Concordance command of the details tree: its tool button, its
  // popup entry and a double click on a row.
  void concordanceRequested();
  // The end of every command of the trees that ran as a job.
  void treesCommandFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // ---- creation (form_skein.cpp)
  void CreateToolNamePanel();
  void CreateToolbar();
  void CreateWorkingPanel();
  void PlaceWindow();
  void ShowToolNamePanel();
  void ShowWorkingPanel();
  void ResetCaption();
  void FirstShow();
  void FirstIdle();
  void ApplyFonts();
  void ShowContextMenu(const QPoint& pos);
  int HelpContextAt(const QPoint& global) const;

  // ---- menus (form_skein_menu.cpp)
  void CreateMenus();
  QAction* AddCommand(QMenu* menu, int tag, const QString& caption,
                      const QList<QKeySequence>& keys = {});
  bool SharedCommandHandler(int tag);
  void UpdateCommandStates();
  void UpdateLastFileItem();
  bool TakenWhileBusy(int tag) const;

  // ---- build flow (form_skein_build.cpp)
  void IndexOpened(int choice, std::unique_ptr<TSkeinSession> session, const TJobOutcome& outcome);
  void BuildPairsStep();
  void BuildSkeinsStep();
  void FillMainTree();
  void FinishBuildFlow();
  // Shows the warnings and the error of a job; answers whether it ended
  // without an error.
  bool ReportOutcome(const TJobOutcome& outcome);
  void NoteDifferingPairSettings();
  void ShowWizardAgain();

  // ---- output (form_skein_output.cpp)
  void CreateOutputCommands();

  // ---- the trees (form_skein.cpp)
  void ClearMainTree();
  void ClearDetailsTree();
  void FreeHolder(bool clear_stored_file);
  void PutHintIntoSelectedList();
  // Status panel 1: the selected main words, joined by ",".
  void MainTreeSelectionChanged();
  // (form_skein_trees.cpp)
  void ConnectTrees();
  void UpdateTreeCommands();
  void FillDetailsTree(std::unique_ptr<TDetailsTree> tree, int32_t variants);
  bool StartTreeJob(const std::string& name, TWork work, TJobRunner::TDone done,
                    TShellOrTool progress);
  void RestoreCountPanels();
  void DetailsRowClicked(const QModelIndex& index);
  void DetailsContextMenu(const QPoint& pos);
  void TreeSelected(QTreeView* tree);
  void DetailsLookupEnded(int32_t row, const TJobOutcome& outcome);

  // ---- state
  std::unique_ptr<TSkeinSession> fData;
  TJobRunner* jobs_;
  TGuiProgressLink* progress_link_;
  TGuiStatusSink* status_sink_;
  TProgressWindow* progress_window_;
  TFormSkeinWizard* wizard_ = nullptr;
  TTagHandlers tags_;
  TMVParamsFound params_;
  int flevel_value = 1;
  bool fUseThousandsSeparator = true;
  bool as_A_Tree = false;
  bool InLookup = false;
  std::optional<QString> pending_lookup_;                    // typed while a look-up ran
  TMVSkeinSort main_order_ = TMVSkeinSort::sk_alphabetical;  // of the main tree's rows
  std::vector<int32_t> SelectedItems;
  QTreeView* selected_view_ = nullptr;
  bool language_change_requested = false;
  bool closing_ = false;
  bool close_after_job_ = false;
  bool first_shown_ = false;
  std::string applied_font_;
  TSelectedTree SelectedTree = TSelectedTree::main_words;
  std::unique_ptr<TTellConcordList> fForConcordList;
  TFormConcordance* concordance_window_ = nullptr;
  TSaveAsTxtDlgFeb2012* save_as_dialog_ = nullptr;
  TFormExport* export_dialog_ = nullptr;

  // ---- widgets (object names as in the form)
  QStackedWidget* stack_;
  QWidget* AdvPanelToolname;
  QLabel* ElLabel1;
  QToolBar* AdvToolBarMain;
  QProgressBar* PCProgressBar2;
  QProgressBar* PCProgressBar1;
  QToolButton* AdvGlowButtonStop;
  QCheckBox* AdvOfficeCheckBoxAsTree;
  QSpinBox* ElSpinEditLevel;
  QWidget* AdvPanelMain;
  QSplitter* Splitter1;
  QWidget* AdvPanelLeft;
  QToolButton* ElPopupButtonSkein;
  TSelectedWordsList* ElListBoxSelected;
  QLineEdit* ElEditTypeIn;
  TMainWordsView* ElXTreeMain;
  QWidget* AdvPanelRight;
  QToolBar* ElToolbar2;
  QTabWidget* ElPageControl1;
  TDetailsView* ElXTreeDetail;
  QPlainTextEdit* ElMemoNotes;
  TSkeinStatusBar* AdvOfficeStatusBar1;
  TMainWordsModel* main_words_model_;
  TDetailsModel* details_model_;
  TFormLemmaShower* lemma_forms_ = nullptr;
  QMenu* DetailedPopup = nullptr;

  // ---- menus
  std::map<int, QAction*> actions_;
  std::set<int> unavailable_;
  QMenu* last_file_popup_;
  QMenu* context_help_popup_;
  QMenu* popup_ = nullptr;  // the window's popup menu now
  QPoint popup_pos_;        // where it was asked for, in screen pixels
};

}  // namespace skein::app
