#include "app/windows/concordance_window.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/centred_message.h"
#include "app/icons.h"
#include "app/job_runner.h"
#include "app/models/concordance_model.h"
#include "app/qt_text.h"
#include "app/windows/concordance_delegate.h"
#include "app/windows/on_screen.h"
#include "output/tell_concord_list.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "skein/session.h"

namespace skein::app {

namespace {

// The UTF-16 positions in `text` of byte offsets into its UTF-8 form.
std::vector<int> Utf16Positions(const std::string& utf8, std::vector<size_t> bytes) {
  std::vector<size_t> order(bytes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bytes[a] < bytes[b]; });
  std::vector<int> out(bytes.size(), 0);
  size_t byte = 0, next = 0;
  int unit = 0;
  while (next < order.size()) {
    if (bytes[order[next]] <= byte || byte >= utf8.size()) {
      out[order[next++]] = unit;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(utf8[byte]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    byte += n;
    unit += n == 4 ? 2 : 1;
  }
  return out;
}

const char* kSortNames[] = {"request order", "text and place", "left context", "right context"};

}  // namespace

TFormConcordance::TFormConcordance(TJobRunner* jobs, QWidget* parent)
    : QMainWindow(parent, Qt::Window), jobs_(jobs ? jobs : new TJobRunner(this)) {
  setObjectName("FormConcordance");
  setWindowTitle(tr("Concordance"));
  setWindowIcon(DrawnIcon(TIcon::concordance));
  setAttribute(Qt::WA_QuitOnClose, false);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* open =
      file->addAction(tr("Open request file..."), this, &TFormConcordance::OpenRequestCommand);
  open->setObjectName("ConcordanceOpenRequest");
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  file->addSeparator();
  QAction* close_window = file->addAction(tr("Close"), this, &QWidget::close);
  close_window->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

  auto* bar = new QToolBar(this);
  bar->setObjectName("ConcordanceToolbar");
  bar->setMovable(false);
  bar->addWidget(new QLabel(tr(" Sort by: "), bar));
  sort_by_ = new QComboBox(bar);
  sort_by_->setObjectName("ConcordanceSortBy");
  for (const char* name : kSortNames) sort_by_->addItem(tr(name));
  bar->addWidget(sort_by_);
  connect(sort_by_, &QComboBox::activated, this,
          [this](int i) { SortBy(static_cast<TConcordSort>(i)); });
  bar->addSeparator();
  stop_ = new QToolButton(bar);
  stop_->setObjectName("ConcordanceStop");
  stop_->setIcon(DrawnIcon(TIcon::stop));
  stop_->setText(tr("Stop"));
  stop_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  stop_->setToolTip(tr("stop reading the texts"));
  stop_->setEnabled(false);
  connect(stop_, &QToolButton::clicked, this, &TFormConcordance::StopPressed);
  bar->addWidget(stop_);
  addToolBar(Qt::TopToolBarArea, bar);

  auto* central = new QWidget(this);
  summary_ = new QLabel(central);
  summary_->setObjectName("ConcordanceSummary");
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_->setText(tr("No request file read yet (File > Open request file...)."));
  problems_ = new QLabel(central);
  problems_->setObjectName("ConcordanceProblems");
  problems_->setWordWrap(true);
  problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problems_->setStyleSheet(
      "QLabel#ConcordanceProblems { background: #fff0c8; color: #6a2a00; border: 1px solid "
      "#d8a040; padding: 4px; }");
  problems_->hide();

  model_ = new TConcordanceModel(this);
  view_ = new QTableView(central);
  view_->setObjectName("ConcordanceLines");
  view_->setModel(model_);
  view_->setItemDelegate(new TConcordLineDelegate(view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setWordWrap(false);
  view_->setShowGrid(false);
  view_->setAlternatingRowColors(true);
  view_->setSortingEnabled(true);
  view_->sortByColumn(TConcordanceModel::kNumber, Qt::AscendingOrder);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  QHeaderView* header = view_->horizontalHeader();
  header->setHighlightSections(false);
  header->resizeSection(TConcordanceModel::kNumber, 48);
  header->resizeSection(TConcordanceModel::kLeft, 330);
  header->resizeSection(TConcordanceModel::kSkein, 170);
  header->resizeSection(TConcordanceModel::kRight, 330);
  header->resizeSection(TConcordanceModel::kText, 90);
  header->resizeSection(TConcordanceModel::kPosition, 70);
  header->setStretchLastSection(true);
  connect(view_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { ShowWholeText(i.row()); });
  connect(view_, &QAbstractItemView::activated, this,
          [this](const QModelIndex& i) { ShowWholeText(i.row()); });
  connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { UpdateSortBox(); });

  auto* lower = new QWidget(central);
  whole_text_name_ = new QLabel(lower);
  whole_text_name_->setObjectName("ConcordanceWholeTextName");
  whole_text_ = new QTextEdit(lower);
  whole_text_->setObjectName("ConcordanceWholeText");
  whole_text_->setReadOnly(true);
  whole_text_->setLineWrapMode(QTextEdit::WidgetWidth);
  auto* lower_layout = new QVBoxLayout(lower);
  lower_layout->setContentsMargins(0, 4, 0, 0);
  lower_layout->addWidget(whole_text_name_);
  lower_layout->addWidget(whole_text_, 1);

  splitter_ = new QSplitter(Qt::Vertical, central);
  splitter_->setObjectName("ConcordanceSplitter");
  splitter_->addWidget(view_);
  splitter_->addWidget(lower);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 2);
  lower->hide();

  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(summary_);
  layout->addWidget(problems_);
  layout->addWidget(splitter_, 1);
  setCentralWidget(central);
  statusBar()->setObjectName("ConcordanceStatus");
  resize(1100, 560);
  CloseOnEscape(this);
}

TFormConcordance::~TFormConcordance() = default;

TConcordOptions TFormConcordance::OptionsFromSettings() {
  TConcordOptions o;
  o.span = PairSettings({}).span();
  textsett_rec32 ts;
  GetTextSettings(ts);
  o.lcid = ts.lcid();
  return o;
}

bool TFormConcordance::OpenRequest(const QString& file, const TConcordOptions& options) {
  if (jobs_->Busy()) {
    InformationMessage(this, tr("Other work is running; open the request file again when it "
                                "has ended."));
    return false;
  }
  const std::string path = S(file);
  auto lines = std::make_shared<std::unique_ptr<TConcordance>>();
  auto readable = std::make_shared<bool>(false);
  auto exists = std::make_shared<bool>(false);
  QPointer<TFormConcordance> self(this);
  const bool started = jobs_->Start(
      "concordance",
      [path, options, lines, readable, exists] {
        *exists = DriveAndFileExist(path);
        if (!*exists) return;
        TTellConcordList request;
        *readable = request.ReadFromFile(path);
        if (!*readable) return;
        auto c = std::make_unique<TConcordance>();
        c->Build(request, options);
        *lines = std::move(c);
      },
      [self, file, lines, readable, exists](const TJobOutcome& outcome) {
        if (!self) return;
        self->reading_ = false;
        self->stop_->setEnabled(false);
        self->statusBar()->clearMessage();
        QString why;
        if (!outcome.ok)
          why = Q(outcome.error);
        else if (!*exists)
          why = tr("There is no request file at %1.").arg(file);
        else if (!*readable)
          why = tr("%1 is not a complete concordance request file.").arg(file);
        if (!why.isEmpty()) {
          WarningMessage(self, why);
          emit self->requestRefused(why);
          return;
        }
        self->LinesRead(file, std::move(*lines), outcome.Stopped());
      });
  if (!started) return false;
  reading_ = true;
  stop_->setEnabled(true);
  statusBar()->showMessage(tr("Reading %1 and its texts...").arg(file));
  return true;
}

void TFormConcordance::OpenRequestCommand() {
  QString start = request_file_;
  if (start.isEmpty()) start = Q(TTellConcordList().TempFilename());
  const QString file =
      QFileDialog::getOpenFileName(this, tr("Open a concordance request file"), start,
                                   tr("Concordance requests (*.dat);;All files (*)"));
  if (!file.isEmpty()) OpenRequest(file);
}

void TFormConcordance::StopPressed() {
  if (reading_) jobs_->RaiseStop();
}

void TFormConcordance::LinesRead(const QString& file, std::unique_ptr<TConcordance> lines,
                                 bool stopped) {
  request_file_ = file;
  setWindowTitle(tr("Concordance - %1").arg(Q(ExtractFileName(S(file)))));
  whole_text_->clear();
  whole_text_->parentWidget()->hide();
  const TConcordance& c = *lines;
  model_->SetConcordance(std::move(lines));
  view_->horizontalHeader()->setSortIndicator(TConcordanceModel::kNumber, Qt::AscendingOrder);
  UpdateSortBox();

  int found = 0;
  for (const TConcordLine& l : c.Lines())
    if (l.state == TConcordLineState::found) ++found;
  QString summary = tr("%1 lines from %2 texts; the skein's words found in %3 of them. Request "
                       "file: %4")
                        .arg(Q(IntToDecStr(static_cast<int64_t>(c.Lines().size()))))
                        .arg(Q(IntToDecStr(static_cast<int64_t>(c.Texts().size()))))
                        .arg(Q(IntToDecStr(found)))
                        .arg(file);
  summary_->setText(summary);
  ShowProblems(c, stopped);
  if (model_->rowCount() > 0) view_->selectRow(0);
  emit linesReady();
}

void TFormConcordance::ShowProblems(const TConcordance& c, bool stopped) {
  QStringList lines;
  if (stopped) lines << tr("Stopped: only the lines of the texts read before the stop are shown.");
  int missing = 0, changed = 0;
  for (const TConcordTextInfo& t : c.Texts()) {
    if (t.state == TConcordTextState::changed_size) ++changed;
    if (t.state == TConcordTextState::missing || t.state == TConcordTextState::unreadable ||
        t.state == TConcordTextState::no_such_text)
      ++missing;
  }
  if (missing > 0)
    lines << tr(
        "%n source text(s) of this request cannot be read; their lines are shown on a "
        "red ground without context.",
        "", missing);
  if (changed > 0)
    lines << tr(
        "%n source text(s) have changed since the index was made; their lines are "
        "shown on a yellow ground and their places may be wrong.",
        "", changed);
  for (const std::string& p : c.Problems()) lines << QString::fromUtf8("\u2022 ") + Q(p);
  problems_->setText(lines.join("\n"));
  problems_->setVisible(!lines.isEmpty());
}

QString TFormConcordance::ProblemsText() const {
  return problems_->isVisible() ? problems_->text() : QString();
}

void TFormConcordance::SortBy(TConcordSort how, Qt::SortOrder order) {
  int column = TConcordanceModel::kNumber;
  switch (how) {
    case TConcordSort::left:
      column = TConcordanceModel::kLeft;
      break;
    case TConcordSort::right:
      column = TConcordanceModel::kRight;
      break;
    case TConcordSort::text:
      column = TConcordanceModel::kText;
      break;
    case TConcordSort::request:
      break;
  }
  // The header's indicator sorts the model.
  view_->horizontalHeader()->setSortIndicator(column, order);
  if (model_->SortedBy() != how || model_->SortOrder() != order) model_->Sort(how, order);
  UpdateSortBox();
}

void TFormConcordance::UpdateSortBox() {
  sort_by_->setCurrentIndex(static_cast<int>(model_->SortedBy()));
}

void TFormConcordance::ShowWholeText(int row) {
  if (row < 0 || row >= model_->rowCount() || !model_->Concordance()) return;
  const TConcordLine& line = model_->Line(row);
  const TConcordWholeText w = model_->Concordance()->WholeText(model_->LineIndex(row));
  whole_text_->parentWidget()->show();
  QString name = tr("%1, at byte %2").arg(Q(line.text_name), Q(IntToDecStr(line.byte_position)));
  if (!w.fault.empty()) {
    whole_text_name_->setText(name);
    whole_text_->setPlainText(tr("The text cannot be shown: %1").arg(Q(w.fault)));
    return;
  }
  if (line.text_changed) name += tr(" (the text has changed since the index was made)");
  whole_text_name_->setText(name);
  whole_text_->setPlainText(
      QString::fromUtf8(w.text.data(), static_cast<qsizetype>(w.text.size())));

  std::vector<size_t> bytes{w.at};
  for (const auto& m : w.marks) {
    bytes.push_back(m.at);
    bytes.push_back(m.at + m.length);
  }
  const std::vector<int> units = Utf16Positions(w.text, bytes);
  for (size_t k = 0; k < w.marks.size(); ++k) {
    QTextCursor mark(whole_text_->document());
    mark.setPosition(units[1 + 2 * k]);
    mark.setPosition(units[2 + 2 * k], QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    const bool main_word = w.marks[k].mark == TConcordMark::main_word;
    f.setForeground(main_word ? TConcordLineDelegate::MainWordColour()
                              : TConcordLineDelegate::ContextWordColour());
    f.setBackground(main_word ? QColor(255, 232, 232) : QColor(228, 238, 255));
    mark.mergeCharFormat(f);
  }
  QTextCursor at(whole_text_->document());
  at.setPosition(units[0]);
  whole_text_->setTextCursor(at);
  whole_text_->ensureCursorVisible();
  CentreWholeTextCursor();
  // The view's height is known once the layout has placed the text view that
  // was just shown: the place is centred again then.
  QTimer::singleShot(0, this, &TFormConcordance::CentreWholeTextCursor);
}

void TFormConcordance::CentreWholeTextCursor() {
  const QRect r = whole_text_->cursorRect();
  QScrollBar* bar = whole_text_->verticalScrollBar();
  bar->setValue(bar->value() + r.center().y() - whole_text_->viewport()->height() / 2);
}

}  // namespace skein::app
