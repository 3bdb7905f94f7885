// TFormSkein: creation, layout, the wiring of its pieces, run states,
// caption and placement, the first showing and idle moment, activation and
// the settings refresh, and what it lends its pieces.
#include "app/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/centred_message.h"
#include "app/gui_progress.h"
#include "app/icons.h"
#include "app/main_window/build_flow.h"
#include "app/main_window/compare_commands.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/status_bar.h"
#include "app/main_window/trees_panel.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "app/stored_file.h"
#include "app/window_front_end.h"
#include "app/windows/progress_window.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein::app {

namespace {

QString TimeText() {
  return QTime::currentTime().toString("HH:mm:ss");
}

// Hides the progress object however the work ends.
struct THideProgressAtEnd {
  bool active;
  ~THideProgressAtEnd() {
    if (active) Progress().Hide();
  }
};

// The core's messages advise the command that mends a fault; the window
// names its own menu entry instead.
QString InWindowWords(const std::string& message) {
  static const QRegularExpression command("`skein index[^`]*`");
  QString text = Q(message);
  text.replace(command, QObject::tr("File > Make an index from texts..."));
  return text;
}

QString StepAdvice(TSkeinStep step) {
  return step == TSkeinStep::pairs
             ? QObject::tr("Build the base pairs first: File > New..., the first Build button.")
             : QObject::tr("Build the skeins first: File > New..., the second Build button.");
}

}  // namespace

TFormSkein::TFormSkein(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FormSkein");
  setWindowIcon(DrawnIcon(TIcon::program));
  jobs_ = new TJobRunner(this);
  progress_link_ = new TGuiProgressLink(this);
  status_sink_ = new TGuiStatusSink(this);
  progress_window_ = new TProgressWindow(this);
  progress_window_->Attach(progress_link_);
  connect(progress_window_, &TProgressWindow::stopPressed, this, &TFormSkein::StopPressed);
  HookUpCore();

  // Settings: fonts, logging.
  ApplyFonts();
  RefreshLoggingState();

  // The status bar, handed to the progress object (mode 1), and the
  // progress window (mode 0).
  status_bar_ = new TSkeinStatusBar(this);
  setStatusBar(status_bar_);
  connect(status_sink_, &TGuiStatusSink::panelText, status_bar_, &TSkeinStatusBar::SetPanelText);
  Progress().SetControllerLink(progress_link_);
  Progress().SetProgressStatusBar(status_sink_);

  flow_ = new TBuildFlow(*this, this);

  // The layout: a stack of the tool-name panel and the working panel.
  stack_ = new QStackedWidget(this);
  CreateToolNamePanel();
  trees_ = new TTreesPanel(*this, stack_);
  stack_->addWidget(trees_);
  CreateToolbar();
  setCentralWidget(stack_);
  output_ = new TOutputCommands(*this, trees_->Shown(), this);
  compare_ = new TCompareCommands(*this, this);

  ResetCaption();
  StoredFile().list_type = lt_none;  // commands wait until set-up is done
  for (QProgressBar* bar : progress_bars_) bar->setValue(0);
  CreateMenus();

  current_tool = tool_skein;
  ResetCaption();
  StoredFile().list_type = lt_skeins;

  connect(jobs_, &TJobRunner::busyChanged, this, [this](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::BusyCursor);
    else
      QApplication::restoreOverrideCursor();
    UpdateCommandStates();
    if (!busy && close_after_job_) QTimer::singleShot(0, this, &QWidget::close);
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive) Activation();
  });

  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, &TFormSkein::ShowContextMenu);
  ConnectPieces();
  PlaceWindow();
  RestoreWindowState();
  setAcceptDrops(true);
  ShowToolNamePanel();
  UpdateCommandStates();
}

TFormSkein::~TFormSkein() {
  closing_ = true;
  jobs_->Shutdown();
  if (Logging()) AddToLogFile("********** " + MsgFmt("MVClosingATool", Tool_Name(current_tool)));
  Progress().SetControllerLink(nullptr);
  Progress().SetProgressStatusBar(nullptr);
  Progress().SetMessageBoxRoutine({});
  Progress().SetTerminateRoutine({});
  if (&FrontEnd() == front_end_.get()) SetFrontEnd(nullptr);
  SetSession(nullptr);
}

void TFormSkein::HookUpCore() {
  // Warnings, list problems and questions of the core (window_front_end.h).
  front_end_ = std::make_unique<TWindowFrontEnd>(this, jobs_);
  SetFrontEnd(front_end_.get());
  Progress().SetMessageBoxRoutine([this](const std::string& text, const std::string& caption) {
    front_end_->Warn(caption, text);
  });
  Progress().SetTerminateRoutine([this] {
    if (!jobs_->CollectFatal()) QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
  });
}

void TFormSkein::SetWizard(TFormSkeinWizard* wizard) {
  flow_->SetWizard(wizard);
}

void TFormSkein::ConnectPieces() {
  connect(trees_, &TTreesPanel::commandRequested, this, &TFormSkein::Dispatch);
  connect(trees_, &TTreesPanel::concordanceRequested, output_,
          &TOutputCommands::ConcordanceCommand);
  connect(trees_, &TTreesPanel::mainWordsShown, flow_, &TBuildFlow::MainWordsShown);
  connect(trees_, &TTreesPanel::mainWordsShown, this, &TFormSkein::UpdateCommandStates);
  connect(flow_, &TBuildFlow::mainWordsWanted, trees_, &TTreesPanel::FillMainWords);
  connect(flow_, &TBuildFlow::started, this, [this] {
    for (QProgressBar* bar : progress_bars_) bar->setValue(0);
  });
  connect(flow_, &TBuildFlow::indexLoaded, this, [this](bool loaded) {
    if (!loaded) {
      // Nothing is open now: the title says so.
      ShowToolNamePanel();
      setWindowTitle(Q(Tool_Name(current_tool)));
      return;
    }
    setWindowTitle(Q(ExtractFileName(StoredFile().filename)));
    ShowWorkingPanel();
  });
  connect(flow_, &TBuildFlow::makeIndexRequested, this, &TFormSkein::makeIndexRequested);
  // A stop left nothing whole to show: no counts of results that are gone.
  connect(flow_, &TBuildFlow::resultsGone, this, [this] {
    trees_->CloseResults();
    SetSession(nullptr);
    ShowToolNamePanel();
    ResetCaption();
    for (int panel : {status_panel::kThisPercent, status_panel::kOverallPercent})
      SetStatusText(panel, {});
  });
  // File > Open concordance request file..., after Make an index.
  if (QAction* make_index = ActionOf(tag::kMakeIndex))
    for (QObject* o : make_index->associatedObjects())
      if (auto* file = qobject_cast<QMenu*>(o)) {
        output_->AddOpenRequestItem(file, make_index);
        break;
      }
}

// ---- what the pieces use

void TFormSkein::SetSession(std::unique_ptr<TSkeinSession> session) {
  // The rows of both trees point into the session's lists.
  trees_->LetGoOfSession();
  fData = std::move(session);
  if (!closing_) UpdateCommandStates();
}

bool TFormSkein::StartJob(const std::string& name, TWork work, TJobRunner::TDone done,
                          TJobShows shows, bool goes_on) {
  const TCentre centre = Centre();
  return jobs_->Start(
      name,
      [work = std::move(work), centre, shows] {
        const bool progress = shows != TJobShows::nothing;
        if (progress)
          Progress().ClearAllAndShow(
              centre, shows == TJobShows::status_bar ? sot_status_bar : sot_controller);
        THideProgressAtEnd hide{progress};
        work();
      },
      std::move(done), !goes_on);
}

bool TFormSkein::ReportOutcome(const TJobOutcome& outcome) {
  if (!outcome.warnings.empty()) {
    QStringList lines;
    for (const std::string& w : outcome.warnings) lines << InWindowWords(w);
    WarningMessage(this, lines.join("\n"));
  }
  if (outcome.fatal) {
    QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
    return false;
  }
  if (outcome.ok) return true;
  // A stop the user asked for is no error to report.
  if (outcome.Stopped()) return false;
  QString text = InWindowWords(outcome.error);
  if (outcome.needs) text += "\n\n" + StepAdvice(*outcome.needs);
  ErrorMessage(this, text);
  return false;
}

void TFormSkein::SetStatusText(int panel, const QString& text) {
  status_bar_->SetPanelText(panel, text);
}

void TFormSkein::SetStatusFigure(int panel, const QString& text, const QString& meaning) {
  status_bar_->SetPanelFigure(panel, text, meaning);
}

void TFormSkein::PostStatusText(int panel, const std::string& text) {
  status_sink_->SetPanelText(panel, text);
}

// ---- layout

void TFormSkein::CreateToolNamePanel() {
  tool_name_panel_ = new QWidget(stack_);
  tool_name_panel_->setObjectName("AdvPanelToolname");
  tool_name_panel_->setAutoFillBackground(true);
  QPalette pal = tool_name_panel_->palette();
  QLinearGradient gradient(0, 0, 0, 600);
  gradient.setColorAt(0, QColor(236, 241, 250));
  gradient.setColorAt(1, QColor(200, 214, 238));
  pal.setBrush(QPalette::Window, gradient);
  tool_name_panel_->setPalette(pal);
  auto* name = new QLabel("MV Skein", tool_name_panel_);
  name->setObjectName("ElLabel1");
  QFont f("Serif");
  f.setStyleHint(QFont::Serif);
  f.setPixelSize(48);
  f.setItalic(true);
  name->setFont(f);
  name->setAlignment(Qt::AlignCenter);
  name->setStyleSheet("color: #1e3c78;");
  auto* shadow = new QGraphicsDropShadowEffect(name);
  shadow->setOffset(3, 3);
  shadow->setBlurRadius(6);
  shadow->setColor(QColor(0, 0, 0, 110));
  name->setGraphicsEffect(shadow);
  auto* hint = new QLabel(
      tr("File > New... (Ctrl+N) chooses a corpus index; File > Make an index from texts... "
         "makes one. An index file dropped here opens."),
      tool_name_panel_);
  hint->setObjectName("LabelToolnameHint");
  hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  hint->setWordWrap(true);
  hint->setStyleSheet("color: #4a5a7a;");
  auto* layout = new QVBoxLayout(tool_name_panel_);
  layout->addStretch(3);
  layout->addWidget(name);
  layout->addSpacing(12);
  layout->addWidget(hint);
  layout->addStretch(4);
  stack_->addWidget(tool_name_panel_);
}

void TFormSkein::CreateToolbar() {
  main_toolbar_ = new QToolBar("main", this);
  main_toolbar_->setObjectName("AdvToolBarMain");
  main_toolbar_->setMovable(false);
  main_toolbar_->setIconSize(QSize(24, 24));
  int n = 0;
  for (const char* name : {"PCProgressBar2", "PCProgressBar1"}) {
    auto* b = new QProgressBar(main_toolbar_);
    b->setObjectName(name);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setFixedWidth(90);
    b->setMaximumHeight(14);
    main_toolbar_->addWidget(b);
    progress_bars_[n++] = b;
  }
  main_toolbar_->addSeparator();
  stop_button_ = new QToolButton(main_toolbar_);
  stop_button_->setObjectName("AdvGlowButtonStop");
  stop_button_->setIcon(DrawnIcon(TIcon::stop));
  stop_button_->setText(tr("Stop"));
  stop_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  stop_button_->setToolTip("stop any slow processing");
  connect(stop_button_, &QToolButton::clicked, this, &TFormSkein::StopPressed);
  main_toolbar_->addWidget(stop_button_);
  main_toolbar_->addSeparator();
  for (QWidget* control : trees_->ToolbarControls()) main_toolbar_->addWidget(control);
  addToolBar(Qt::TopToolBarArea, main_toolbar_);
}

void TFormSkein::PlaceWindow() {
  QScreen* screen = QApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const int c = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const int d = 0;  // this tool's other windows open: none
  const int left = area.left() + d + c * (current_tool + 1);
  const int top = area.top() + d + 3 * c;
  const int height = std::max(460, (area.height() / 4) * 3);
  const int width = std::max(640, (area.width() / 4) * 3);
  setMinimumSize(640, 460);
  move(left, top);
  resize(width, height);
}

// ---- run states

void TFormSkein::ShowToolNamePanel() {
  main_toolbar_->hide();
  stack_->setCurrentWidget(tool_name_panel_);
  popup_ = last_file_popup_;
}

void TFormSkein::ShowWorkingPanel() {
  main_toolbar_->show();
  stack_->setCurrentWidget(trees_);
  trees_->Activate();
  popup_ = context_help_popup_;
}

TFormSkein::TRunState TFormSkein::RunState() const {
  return stack_->currentWidget() == trees_ ? TRunState::working : TRunState::tool_name;
}

bool TFormSkein::Building() const {
  return jobs_->Busy();
}

QString TFormSkein::StatusText(int panel) const {
  return status_bar_->PanelText(panel);
}

QString TFormSkein::StatusToolTip(int panel) const {
  return status_bar_->PanelToolTip(panel);
}

TCentre TFormSkein::Centre() const {
  const QRect g = frameGeometry();
  return WindowCentre(g.left(), g.top(), g.width(), g.height());
}

void TFormSkein::ResetCaption() {
  setWindowTitle(Q(Tool_Name(current_tool)));
  if (Logging()) AddToLogFile("request 4600 (no controller)");
}

void TFormSkein::FreeHolder(bool clear_stored_file) {
  SetSession(nullptr);
  if (clear_stored_file) {
    StoredFile().Clear();
    ResetCaption();
  }
}

// ---- showing, idle, activation

void TFormSkein::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (first_shown_) return;
  first_shown_ = true;
  FirstShow();
  QTimer::singleShot(0, this, &TFormSkein::FirstIdle);
}

void TFormSkein::FirstShow() {
  Progress().Hide();
  ShowToolNamePanel();
  UpdateLastFileItem();
  raise();
}

void TFormSkein::FirstIdle() {
  main_toolbar_->hide();
  if (!params_.formatted_params.empty()) {
    if (Logging()) AddToLogFile(MsgFmt("MVLoadingX", params_.formatted_params));
    // Only a file to open becomes the stored file: the menu stays usable
    // after a name that opens nothing.
    const TMVStored_File_rec found = ResolveStartFile(params_.formatted_params);
    if (found.filename.empty()) {
      FailedToFind(this, params_.formatted_params);
    } else if (found.list_type == lt_none) {
      WarningMessage(this, Q(MsgFmt("MVIsntMvaneFile", found.filename)));
    } else {
      StoredFile() = found;
      flow_->OpenAFile();
    }
  }
  RefreshSettings(-1);
}

void TFormSkein::Activation() {
  if (closing_) return;
  RefreshLoggingState();
  if (Logging()) AddToLogFile(S(TimeText()) + ": activating main form");
  RefreshSettings(-1);
}

void TFormSkein::ApplyFonts() {
  textsett_rec32 ts;
  GetTextSettings(ts);
  const std::string family = ts.display_font();
  const int size = ts.display_font_size();
  const std::string key = family + "/" + std::to_string(size);
  if (key != applied_font_) {
    applied_font_ = key;
    QFont f = QApplication::font();
    if (!family.empty()) f.setFamily(Q(family));
    if (size >= 4 && size <= 96) f.setPointSize(size);
    QApplication::setFont(f);
  }
  // A widget with a style sheet of its own keeps the font it was polished
  // with (the main-word tree, the lemma forms list): it is given the
  // application's.
  const QFont f = QApplication::font();
  for (QWidget* w : QApplication::allWidgets())
    if (!w->styleSheet().isEmpty() && w->font() != f) w->setFont(f);
}

void TFormSkein::RefreshSettings(int code) {
  ApplyFonts();
  if (Logging()) AddToLogFile(S(TimeText()) + " " + Msg("MVSettingUpColoursAndMenu"));
  // The holder is the running job's while one runs: its copies are
  // refreshed at the next activation.
  if (fData && !jobs_->Busy()) {
    fData->RefreshSettings(code);
    RefreshLoggingState();
    trees_->SetAsTree(fData->Holder().skein_settings.show_as_tree());
  }
  emit settingsRefreshed(code);
}

// ---- the popup menus and help

void TFormSkein::ShowContextMenu(const QPoint& pos) {
  popup_pos_ = mapToGlobal(pos);
  if (popup_) popup_->popup(popup_pos_);
}

int TFormSkein::HelpContextAt(const QPoint& global) const {
  QWidget* w = QApplication::widgetAt(global);
  if (!w) return tag::kHelpTool;
  int outer = 0;
  for (QWidget* p = w; p; p = p->parentWidget()) {
    const int topic = p->property("helpContext").toInt();
    if (topic > 0) return topic;
    outer = topic;
  }
  return outer > 0 ? outer : tag::kHelpTool;
}

// ---- closing and dropping

void TFormSkein::closeEvent(QCloseEvent* event) {
  // A running job is stopped first; the window closes when it has ended.
  if (jobs_->Busy()) {
    if (jobs_->StopLevel() < 2) jobs_->SetStop(2);
    close_after_job_ = true;
    event->ignore();
    return;
  }
  flow_->HideWizard();
  progress_window_->hide();
  SaveWindowState();
  event->accept();
}

void TFormSkein::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormSkein::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  event->acceptProposedAction();
  FilesDropped(files);
}

}  // namespace skein::app
