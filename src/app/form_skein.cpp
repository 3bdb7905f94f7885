// TFormSkein: creation, layout, run states, caption and placement, the first
// showing and idle moment, activation and the settings refresh.
#include "app/form_skein.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/centred_message.h"
#include "app/details_model.h"
#include "app/details_view.h"
#include "app/form_skein_wizard.h"
#include "app/gui_progress.h"
#include "app/icons.h"
#include "app/main_words_model.h"
#include "app/main_words_view.h"
#include "app/menu_tags.h"
#include "app/message_routine.h"
#include "app/progress_window.h"
#include "app/qt_text.h"
#include "app/selected_words_list.h"
#include "app/status_bar.h"
#include "app/stored_file.h"
#include "index/index_handler.h"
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

  // The core's long loops run on the job's thread; nothing pumps events.
  SetYieldRoutine({});
  // Warnings of the core: collected for the job that raised them, shown at
  // once when they come from the GUI thread.
  SetWarningHandler([this](const std::string& caption, const std::string& text) {
    if (!jobs_->CollectWarning(caption, text)) WarningMessage(this, Q(text));
  });
  Progress().SetMessageBoxRoutine([this](const std::string& text, const std::string& caption) {
    if (!jobs_->CollectWarning(caption, text)) WarningMessage(this, Q(text));
  });
  InstallMessageDlgRoutine(this);
  Progress().SetTerminateRoutine([this] {
    if (!jobs_->CollectFatal()) QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
  });

  // Settings: fonts, logging.
  ApplyFonts();
  RefreshLoggingState();

  // The status bar, handed to the progress object (mode 1), and the
  // progress window (mode 0).
  AdvOfficeStatusBar1 = new TSkeinStatusBar(this);
  setStatusBar(AdvOfficeStatusBar1);
  connect(status_sink_, &TGuiStatusSink::panelText, AdvOfficeStatusBar1,
          &TSkeinStatusBar::SetPanelText);
  Progress().SetControllerLink(progress_link_);
  Progress().SetProgressStatusBar(status_sink_);

  tags_ = CreateTagHandlers();

  // The layout: a stack of the tool-name panel and the working panel.
  stack_ = new QStackedWidget(this);
  CreateToolNamePanel();
  CreateWorkingPanel();
  CreateToolbar();
  setCentralWidget(stack_);

  ResetCaption();
  StoredFile().list_type = lt_none;  // commands wait until set-up is done
  PCProgressBar1->setValue(0);
  PCProgressBar2->setValue(0);
  CreateMenus();

  current_tool = tool_skein;
  ResetCaption();
  StoredFile().list_type = lt_skeins;

  ElPageControl1->setCurrentIndex(0);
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
  CreateOutputCommands();
  PlaceWindow();
  setAcceptDrops(true);
  ConnectTrees();
  ShowToolNamePanel();
}

TFormSkein::~TFormSkein() {
  closing_ = true;
  jobs_->Shutdown();
  if (Logging()) AddToLogFile("********** " + MsgFmt("MVClosingATool", Tool_Name(current_tool)));
  Progress().SetControllerLink(nullptr);
  Progress().SetProgressStatusBar(nullptr);
  Progress().SetMessageBoxRoutine({});
  Progress().SetTerminateRoutine({});
  SetWarningHandler({});
  RemoveMessageDlgRoutine();
  main_words_model_->SetSession(nullptr);
  details_model_->SetTree(nullptr);
  fData.reset();
  tags_ = TTagHandlers{};
}

void TFormSkein::SetWizard(TFormSkeinWizard* wizard) {
  wizard_ = wizard;
  connect(wizard_, &TFormSkeinWizard::stageChosen, this, &TFormSkein::WizardStageChosen,
          Qt::QueuedConnection);
  connect(wizard_, &TFormSkeinWizard::makeIndexRequested, this, &TFormSkein::makeIndexRequested);
}

// ---- layout

void TFormSkein::CreateToolNamePanel() {
  AdvPanelToolname = new QWidget(stack_);
  AdvPanelToolname->setObjectName("AdvPanelToolname");
  AdvPanelToolname->setAutoFillBackground(true);
  QPalette pal = AdvPanelToolname->palette();
  QLinearGradient gradient(0, 0, 0, 600);
  gradient.setColorAt(0, QColor(236, 241, 250));
  gradient.setColorAt(1, QColor(200, 214, 238));
  pal.setBrush(QPalette::Window, gradient);
  AdvPanelToolname->setPalette(pal);
  ElLabel1 = new QLabel("MV Skein", AdvPanelToolname);
  ElLabel1->setObjectName("ElLabel1");
  QFont f("Serif");
  f.setStyleHint(QFont::Serif);
  f.setPixelSize(48);
  f.setItalic(true);
  ElLabel1->setFont(f);
  ElLabel1->setAlignment(Qt::AlignCenter);
  ElLabel1->setStyleSheet("color: #1e3c78;");
  auto* shadow = new QGraphicsDropShadowEffect(ElLabel1);
  shadow->setOffset(3, 3);
  shadow->setBlurRadius(6);
  shadow->setColor(QColor(0, 0, 0, 110));
  ElLabel1->setGraphicsEffect(shadow);
  auto* hint = new QLabel(
      tr("File > New... (Ctrl+N) chooses a corpus index; File > Make an index from texts... "
         "makes one. An index file dropped here opens."),
      AdvPanelToolname);
  hint->setObjectName("LabelToolnameHint");
  hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  hint->setWordWrap(true);
  hint->setStyleSheet("color: #4a5a7a;");
  auto* layout = new QVBoxLayout(AdvPanelToolname);
  layout->addStretch(3);
  layout->addWidget(ElLabel1);
  layout->addSpacing(12);
  layout->addWidget(hint);
  layout->addStretch(4);
  stack_->addWidget(AdvPanelToolname);
}

void TFormSkein::CreateToolbar() {
  AdvToolBarMain = new QToolBar("main", this);
  AdvToolBarMain->setObjectName("AdvToolBarMain");
  AdvToolBarMain->setMovable(false);
  AdvToolBarMain->setIconSize(QSize(24, 24));
  auto make_bar = [this](const char* name) {
    auto* b = new QProgressBar(AdvToolBarMain);
    b->setObjectName(name);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setFixedWidth(90);
    b->setMaximumHeight(14);
    return b;
  };
  PCProgressBar2 = make_bar("PCProgressBar2");
  PCProgressBar1 = make_bar("PCProgressBar1");
  AdvToolBarMain->addWidget(PCProgressBar2);
  AdvToolBarMain->addWidget(PCProgressBar1);
  AdvToolBarMain->addSeparator();
  AdvGlowButtonStop = new QToolButton(AdvToolBarMain);
  AdvGlowButtonStop->setObjectName("AdvGlowButtonStop");
  AdvGlowButtonStop->setIcon(DrawnIcon(TIcon::stop));
  AdvGlowButtonStop->setText(tr("Stop"));
  AdvGlowButtonStop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  AdvGlowButtonStop->setToolTip("stop any slow processing");
  connect(AdvGlowButtonStop, &QToolButton::clicked, this, &TFormSkein::StopPressed);
  AdvToolBarMain->addWidget(AdvGlowButtonStop);
  AdvToolBarMain->addSeparator();
  AdvOfficeCheckBoxAsTree = new QCheckBox("as Tree", AdvToolBarMain);
  AdvOfficeCheckBoxAsTree->setObjectName("AdvOfficeCheckBoxAsTree");
  AdvToolBarMain->addWidget(AdvOfficeCheckBoxAsTree);
  ElSpinEditLevel = new QSpinBox(AdvToolBarMain);
  ElSpinEditLevel->setObjectName("ElSpinEditLevel");
  ElSpinEditLevel->setRange(1, 8);
  ElSpinEditLevel->setValue(1);
  ElSpinEditLevel->setToolTip("tree outline level");
  ElSpinEditLevel->setEnabled(false);
  AdvToolBarMain->addWidget(ElSpinEditLevel);
  connect(AdvOfficeCheckBoxAsTree, &QCheckBox::clicked, this,
          [this](bool on) { ElSpinEditLevel->setEnabled(on); });
  connect(ElSpinEditLevel, &QSpinBox::valueChanged, this, &TFormSkein::SetLevelValue);
  addToolBar(Qt::TopToolBarArea, AdvToolBarMain);
}

void TFormSkein::CreateWorkingPanel() {
  AdvPanelMain = new QWidget(stack_);
  AdvPanelMain->setObjectName("AdvPanelMain");
  Splitter1 = new QSplitter(Qt::Horizontal, AdvPanelMain);
  Splitter1->setObjectName("Splitter1");

  // Left: the Skein button and the selected words, the type-in edit, the
  // main-word tree.
  AdvPanelLeft = new QWidget(Splitter1);
  AdvPanelLeft->setObjectName("AdvPanelLeft");
  ElPopupButtonSkein = new QToolButton(AdvPanelLeft);
  ElPopupButtonSkein->setObjectName("ElPopupButtonSkein");
  ElPopupButtonSkein->setIcon(DrawnIcon(TIcon::skein));
  ElPopupButtonSkein->setIconSize(QSize(32, 32));
  ElPopupButtonSkein->setFixedSize(48, 40);
  ElPopupButtonSkein->setToolTip(tr("Skeins: show the skeins of the chosen words"));
  connect(ElPopupButtonSkein, &QToolButton::clicked, this, [this] { Dispatch(tag::kSkeins); });
  ElListBoxSelected = new TSelectedWordsList(AdvPanelLeft);
  ElListBoxSelected->setToolTip("select and press Del to clear here");
  ElListBoxSelected->setProperty("helpContext", tag::kHelpDetails);
  ElListBoxSelected->setFixedHeight(40);
  ElListBoxSelected->setWordWrap(true);
  ElListBoxSelected->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ElEditTypeIn = new QLineEdit(AdvPanelLeft);
  ElEditTypeIn->setObjectName("ElEditTypeIn");
  ElEditTypeIn->setToolTip("type here to get to preferred words ");
  ElEditTypeIn->setPlaceholderText(tr("type a word"));
  main_words_model_ = new TMainWordsModel(this);
  ElXTreeMain = new TMainWordsView(AdvPanelLeft);
  ElXTreeMain->setModel(main_words_model_);
  ElXTreeMain->header()->setStretchLastSection(false);
  ElXTreeMain->header()->resizeSection(0, 98);
  ElXTreeMain->header()->resizeSection(1, 60);
  ElXTreeMain->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  connect(ElXTreeMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TFormSkein::MainTreeSelectionChanged);
  ElXTreeMain->setStyleSheet(
      "QTreeView#ElXTreeMain { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
      "stop:0 palette(button), stop:1 palette(base)); }");
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 0, 0);
  strip->addWidget(ElPopupButtonSkein);
  strip->addWidget(ElListBoxSelected, 1);
  auto* left = new QVBoxLayout(AdvPanelLeft);
  left->setContentsMargins(2, 2, 2, 2);
  left->addLayout(strip);
  left->addWidget(ElEditTypeIn);
  left->addWidget(ElXTreeMain, 1);

  // Right: the details toolbar, then the Details and Notes pages.
  AdvPanelRight = new QWidget(Splitter1);
  AdvPanelRight->setObjectName("AdvPanelRight");
  ElToolbar2 = new QToolBar(AdvPanelRight);
  ElToolbar2->setObjectName("ElToolbar2");
  ElToolbar2->setIconSize(QSize(22, 22));
  auto add_tool = [this](const char* name, TIcon icon, const QString& hint) {
    auto* b = new QToolButton(ElToolbar2);
    b->setObjectName(name);
    b->setIcon(DrawnIcon(icon));
    b->setToolTip(hint);
    ElToolbar2->addWidget(b);
    return b;
  };
  add_tool("ElToolButtonConcordance", TIcon::concordance, "run a concordance");
  add_tool("ElToolButtonFilter", TIcon::filter, "filter");
  add_tool("ElToolButtonClear", TIcon::clear, "clear any filtering");
  ElPageControl1 = new QTabWidget(AdvPanelRight);
  ElPageControl1->setObjectName("ElPageControl1");
  details_model_ = new TDetailsModel(this);
  ElXTreeDetail = new TDetailsView(ElPageControl1);
  ElXTreeDetail->SetDetailsModel(details_model_);
  ElXTreeDetail->setProperty("helpContext", tag::kHelpDetails);
  ElMemoNotes = new QPlainTextEdit(ElPageControl1);
  ElMemoNotes->setObjectName("ElMemoNotes");
  ElMemoNotes->setReadOnly(true);
  ElPageControl1->addTab(ElXTreeDetail, "Details");
  ElPageControl1->addTab(ElMemoNotes, "Notes");
  auto* right = new QVBoxLayout(AdvPanelRight);
  right->setContentsMargins(2, 2, 2, 2);
  right->addWidget(ElToolbar2);
  right->addWidget(ElPageControl1, 1);

  Splitter1->addWidget(AdvPanelLeft);
  Splitter1->addWidget(AdvPanelRight);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({239, 600});
  auto* layout = new QVBoxLayout(AdvPanelMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Splitter1);
  stack_->addWidget(AdvPanelMain);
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
  AdvToolBarMain->hide();
  stack_->setCurrentWidget(AdvPanelToolname);
  popup_ = last_file_popup_;
}

void TFormSkein::ShowWorkingPanel() {
  AdvToolBarMain->show();
  stack_->setCurrentWidget(AdvPanelMain);
  main_words_model_->SetUpdating(false);
  ElXTreeMain->setUpdatesEnabled(true);
  ElXTreeDetail->setUpdatesEnabled(true);
  InLookup = false;
  popup_ = context_help_popup_;
}

TFormSkein::TRunState TFormSkein::RunState() const {
  return stack_->currentWidget() == AdvPanelMain ? TRunState::working : TRunState::tool_name;
}

bool TFormSkein::Building() const {
  return jobs_->Busy();
}

QString TFormSkein::StatusText(int panel) const {
  return AdvOfficeStatusBar1->PanelText(panel);
}

TCentre TFormSkein::Centre() const {
  const QRect g = frameGeometry();
  return WindowCentre(g.left(), g.top(), g.width(), g.height());
}

void TFormSkein::SetLevelValue(int level) {
  flevel_value = std::clamp(level, 1, 8);
  if (ElSpinEditLevel->value() != flevel_value) ElSpinEditLevel->setValue(flevel_value);
}

void TFormSkein::ResetCaption() {
  setWindowTitle(Q(Tool_Name(current_tool)));
  if (Logging()) AddToLogFile("request 4600 (no controller)");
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
  AdvToolBarMain->hide();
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
      OpenAFile();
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
  if (key == applied_font_) return;
  applied_font_ = key;
  QFont f = QApplication::font();
  if (!family.empty()) f.setFamily(Q(family));
  if (size >= 4 && size <= 96) f.setPointSize(size);
  QApplication::setFont(f);
}

void TFormSkein::RefreshSettings(int code) {
  ApplyFonts();
  if (Logging()) AddToLogFile(S(TimeText()) + " " + Msg("MVSettingUpColoursAndMenu"));
  // The holder is the running job's while one runs: its copies are
  // refreshed at the next activation.
  if (fData && !jobs_->Busy()) {
    fData->RefreshSettings(code);
    RefreshLoggingState();
    AdvOfficeCheckBoxAsTree->setChecked(fData->Holder().skein_settings.show_as_tree());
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
  if (wizard_) wizard_->hide();
  progress_window_->hide();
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

// ---- the trees

void TFormSkein::ClearMainTree() {
  const int rows = main_words_model_->rowCount();
  if (rows > 0)
    AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText,
                                      Q(MsgFmt("MVClearingNmanySkeinItems", IntToDecStr(rows))));
  main_words_model_->SetSession(nullptr);
}

void TFormSkein::ClearDetailsTree() {
  const int32_t rows = details_model_->TreeRows();
  if (rows > 0)
    AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText,
                                      Q(MsgFmt("MVClearingNmanySkeinItems", IntToDecStr(rows))));
  details_model_->SetTree(nullptr);
}

void TFormSkein::MainTreeSelectionChanged() {
  if (main_words_model_->Updating()) return;
  if (ElXTreeMain->selectionModel()->hasSelection()) TreeSelected(ElXTreeMain);
  QStringList words;
  for (const QModelIndex& i : ElXTreeMain->selectionModel()->selectedRows())
    words << main_words_model_->Word(i.row());
  AdvOfficeStatusBar1->SetPanelText(status_panel::kOverallPercent, words.join(","));
}

void TFormSkein::PutHintIntoSelectedList() {
  ElListBoxSelected->PutHint(Q(Msg("MVToSeeSkeinDetailsDoubleClick")));
}

void TFormSkein::FreeHolder(bool clear_stored_file) {
  // The rows of both trees point into the session's lists.
  main_words_model_->SetSession(nullptr);
  details_model_->SetTree(nullptr);
  ElMemoNotes->clear();
  fData.reset();
  if (clear_stored_file) {
    StoredFile().Clear();
    ResetCaption();
  }
}

}  // namespace skein::app
