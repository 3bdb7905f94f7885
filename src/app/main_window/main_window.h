// TFormSkein: the main window. It owns at most one session (`fData`) and
// the job runner, lays out the tool-name panel, the main toolbar and the
// status bar, holds the menus and the command dispatcher, and wires its
// pieces together:
//   TTreesPanel      the working panel: the main-word and details trees
//   TBuildFlow       the getting-started dialog's choices and their steps
//   TOutputCommands  Concordance, Save As, Copy, Export Skeins
//   TCompareCommands Compare with..., Compare texts... (the Keyness window)
// The pieces reach the window through TWindowServices and each other only
// through the signals connected here and TShownTrees.
//
// Run states:
//   tool-name panel  no session, or one whose index did not load; the main
//                    toolbar is hidden and the large tool name fills the
//                    window
//   working panel    after the index loaded: toolbar, trees, notes
//   building         a job runs; the busy cursor shows, the progress
//                    window is up, Stop is live and the commands that use
//                    the session are refused
//
// Every long call of the core runs as a job (job_runner.h) on the worker
// thread; the GUI thread never waits for it. While a job runs the window
// does not touch the session or its lists.
//
// Commands arrive as menu tags (menu_tags.h) at Dispatch().
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <map>
#include <memory>
#include <string>

#include "app/job_runner.h"
#include "app/main_window/window_services.h"
#include "runtime/start_up.h"

class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace skein::app {

class TBuildFlow;
class TFormSkeinWizard;
class TGuiProgressLink;
class TGuiStatusSink;
class TOutputCommands;
class TCompareCommands;
class TProgressWindow;
class TSkeinStatusBar;
class TTreesPanel;
class TWindowFrontEnd;

class TFormSkein : public QMainWindow, private TWindowServices {
  Q_OBJECT

 public:
  enum class TRunState { tool_name, working };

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
  // Files dropped from a file manager: only the first counts.
  void FilesDropped(const QStringList& files);
  // The Stop button and Esc: the running job's stop level one step up, to 3.
  void StopPressed();
  // Settings refresh: -1 on activation and the first idle moment, 233 when
  // the settings changed (Preferences).
  void RefreshSettings(int code);
  // Application activation (settings refresh), unless closing.
  void Activation();

  // ---- the pieces
  TTreesPanel& Trees() const { return *trees_; }
  TBuildFlow& Flow() const { return *flow_; }
  TOutputCommands& Output() const { return *output_; }
  TCompareCommands& Compare() const { return *compare_; }
  // What the pieces and the dialogs of the application use of the window.
  TWindowServices& Services() { return *this; }

  // ---- state
  TRunState RunState() const;
  bool Building() const;
  TSkeinSession* Session() override { return fData.get(); }
  TJobRunner& Jobs() override { return *jobs_; }
  TCentre Centre() const override;
  QString StatusText(int panel) const;
  QString StatusToolTip(int panel) const;
  QAction* ActionOf(int tag) const;
  TProgressWindow* ProgressWindow() const { return progress_window_; }
  TGuiProgressLink* ProgressLink() const { return progress_link_; }
  bool ClosingFlag() const { return closing_; }

 signals:
  void settingsRefreshed(int code);
  // Menu commands handled by dialogs that the application owns.
  void preferencesRequested(int page);
  void relationshipChoicesRequested();
  void wordListsRequested();
  void makeIndexRequested();
  void aboutRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // TWindowServices
  void SetSession(std::unique_ptr<TSkeinSession> session) override;
  bool StartJob(const std::string& name, TWork work, TJobRunner::TDone done, TJobShows shows,
                bool goes_on) override;
  bool ReportOutcome(const TJobOutcome& outcome) override;
  void SetStatusText(int panel, const QString& text) override;
  void SetStatusFigure(int panel, const QString& text, const QString& meaning) override;
  void PostStatusText(int panel, const std::string& text) override;
  QWidget* Window() override { return this; }
  bool ClosingAfterJob() const override { return close_after_job_; }

  // ---- creation (main_window.cpp)
  void HookUpCore();
  void CreateToolNamePanel();
  void CreateToolbar();
  void ConnectPieces();
  void PlaceWindow();
  // The size and place, the halves, the columns, the sort, "as Tree" and
  // the outline level of the last run (window_state.cpp); kept when the
  // window closes.
  void RestoreWindowState();
  void SaveWindowState();
  void ShowToolNamePanel();
  void ShowWorkingPanel();
  void ResetCaption();
  void FirstShow();
  void FirstIdle();
  void ApplyFonts();
  void ShowContextMenu(const QPoint& pos);
  int HelpContextAt(const QPoint& global) const;
  void FreeHolder(bool clear_stored_file);

  // ---- menus and file commands (main_window_menu.cpp)
  void CreateMenus();
  QAction* AddCommand(QMenu* menu, int tag, const QString& caption,
                      const QList<QKeySequence>& keys = {});
  bool SharedCommandHandler(int tag);
  void UpdateCommandStates();
  void UpdateLastFileItem();
  bool TakenWhileBusy(int tag) const;
  void NNewFile();
  void CloseCommand();
  void CloseCurrentResults();
  void LastFile();

  // ---- state
  std::unique_ptr<TSkeinSession> fData;
  TJobRunner* jobs_;
  std::unique_ptr<TWindowFrontEnd> front_end_;
  TGuiProgressLink* progress_link_;
  TGuiStatusSink* status_sink_;
  TProgressWindow* progress_window_;
  TMVParamsFound params_;
  bool closing_ = false;
  bool close_after_job_ = false;
  bool first_shown_ = false;
  bool has_main_words_ = false;  // the session has main words (UpdateCommandStates)
  std::string applied_font_;

  // ---- the pieces and the widgets (object names as in the form)
  TTreesPanel* trees_;
  TBuildFlow* flow_;
  TOutputCommands* output_;
  TCompareCommands* compare_;
  QStackedWidget* stack_;
  QWidget* tool_name_panel_;
  QToolBar* main_toolbar_;
  QProgressBar* progress_bars_[2];
  QToolButton* stop_button_;
  TSkeinStatusBar* status_bar_;

  // ---- menus
  std::map<int, QAction*> actions_;
  QMenu* last_file_popup_;
  QMenu* context_help_popup_;
  QMenu* popup_ = nullptr;  // the window's popup menu now
  QPoint popup_pos_;        // where it was asked for, in screen pixels
};

}  // namespace skein::app
