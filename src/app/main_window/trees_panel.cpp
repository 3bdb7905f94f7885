// TTreesPanel: the panel's widgets and their wiring, the session's life in
// the trees, and what the output commands ask of them.
#include "app/main_window/trees_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/centred_message.h"
#include "app/icons.h"
#include "app/main_window/details_view.h"
#include "app/main_window/main_words_view.h"
#include "app/main_window/profile_page.h"
#include "app/main_window/selected_words_list.h"
#include "app/main_window/status_bar.h"
#include "app/menu_tags.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/qt_text.h"
#include "app/windows/lemma_forms_window.h"
#include "output/export_caption.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::app {

namespace {

// Runs a function at every key release but Enter in the watched widget.
class TKeyUpFilter : public QObject {
 public:
  TKeyUpFilter(QObject* parent, std::function<void()> on_key_up)
      : QObject(parent), on_key_up_(std::move(on_key_up)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Return && key != Qt::Key_Enter) on_key_up_();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> on_key_up_;
};

}  // namespace

void TTreesPanel::ShowSortIndicator(QHeaderView* header, int section, bool descending) {
  // The header draws Qt::AscendingOrder as a downward arrow and
  // Qt::DescendingOrder as an upward one; the arrow is to point the way
  // the values run down the rows.
  header->setSortIndicatorShown(true);
  header->setSortIndicator(section, descending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

TTreesPanel::TTreesPanel(TWindowServices& window, QWidget* parent)
    : QWidget(parent), window_(window) {
  setObjectName("AdvPanelMain");
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("Splitter1");
  splitter_->addWidget(CreateLeftSide(splitter_));
  splitter_->addWidget(CreateRightSide(splitter_));
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({239, 600});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  CreateToolbarControls();

  selected_view_ = main_words_view_;
  lemma_forms_ = new TFormLemmaShower(window_.Window());
  ConnectMainTree();
  ConnectDetailsTree();
}

// ---- creation

QWidget* TTreesPanel::CreateLeftSide(QWidget* parent) {
  // The Skein button and the selected words, the type-in edit, the
  // main-word tree.
  auto* side = new QWidget(parent);
  side->setObjectName("AdvPanelLeft");
  skein_button_ = new QToolButton(side);
  skein_button_->setObjectName("ElPopupButtonSkein");
  skein_button_->setIcon(DrawnIcon(TIcon::skein));
  skein_button_->setIconSize(QSize(24, 24));
  skein_button_->setText(tr("Skein"));
  skein_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  skein_button_->setFixedHeight(40);
  skein_button_->setToolTip(tr("Skeins: show the skeins of the chosen words"));
  connect(skein_button_, &QToolButton::clicked, this,
          [this] { emit commandRequested(tag::kSkeins); });
  selected_words_ = new TSelectedWordsList(side);
  selected_words_->setToolTip("select and press Del to clear here");
  selected_words_->setProperty("helpContext", tag::kHelpDetails);
  selected_words_->setFixedHeight(40);
  selected_words_->setWordWrap(true);
  selected_words_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  type_in_ = new QLineEdit(side);
  type_in_->setObjectName("ElEditTypeIn");
  type_in_->setToolTip("type here to get to preferred words ");
  type_in_->setPlaceholderText(tr("type a word"));
  main_words_model_ = new TMainWordsModel(this);
  main_words_view_ = new TMainWordsView(side);
  main_words_view_->setModel(main_words_model_);
  main_words_view_->FitColumns(QString());
  main_words_view_->setStyleSheet(
      "QTreeView#ElXTreeMain { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
      "stop:0 palette(button), stop:1 palette(base)); }");
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 0, 0);
  strip->addWidget(skein_button_);
  strip->addWidget(selected_words_, 1);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(strip);
  layout->addWidget(type_in_);
  layout->addWidget(main_words_view_, 1);
  return side;
}

QWidget* TTreesPanel::CreateRightSide(QWidget* parent) {
  // The details toolbar, then the Details and Notes pages.
  auto* side = new QWidget(parent);
  side->setObjectName("AdvPanelRight");
  details_toolbar_ = new QToolBar(side);
  details_toolbar_->setObjectName("ElToolbar2");
  details_toolbar_->setIconSize(QSize(22, 22));
  auto add_tool = [this](const char* name, TIcon icon, const QString& hint) {
    auto* b = new QToolButton(details_toolbar_);
    b->setObjectName(name);
    b->setIcon(DrawnIcon(icon));
    b->setToolTip(hint);
    details_toolbar_->addWidget(b);
    return b;
  };
  concordance_button_ =
      add_tool("ElToolButtonConcordance", TIcon::concordance, "run a concordance");
  filter_button_ = add_tool("ElToolButtonFilter", TIcon::filter, "filter");
  clear_button_ = add_tool("ElToolButtonClear", TIcon::clear, "clear any filtering");
  pages_ = new QTabWidget(side);
  pages_->setObjectName("ElPageControl1");
  details_model_ = new TDetailsModel(this);
  details_view_ = new TDetailsView(pages_);
  details_view_->SetDetailsModel(details_model_);
  details_view_->setProperty("helpContext", tag::kHelpDetails);
  notes_ = new QPlainTextEdit(pages_);
  notes_->setObjectName("ElMemoNotes");
  notes_->setReadOnly(true);
  pages_->addTab(details_view_, "Details");
  pages_->addTab(notes_, "Notes");
  profile_page_ = new TProfilePage(pages_);
  pages_->addTab(profile_page_, "Profile");
  pages_->setCurrentIndex(0);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(details_toolbar_);
  layout->addWidget(pages_, 1);
  return side;
}

void TTreesPanel::CreateToolbarControls() {
  // Made without a parent: the main window's toolbar takes them.
  as_tree_box_ = new QCheckBox("as Tree");
  as_tree_box_->setObjectName("AdvOfficeCheckBoxAsTree");
  level_spin_ = new QSpinBox;
  level_spin_->setObjectName("ElSpinEditLevel");
  level_spin_->setRange(1, 8);
  level_spin_->setValue(1);
  level_spin_->setToolTip("tree outline level");
  level_spin_->setEnabled(false);
  connect(as_tree_box_, &QCheckBox::clicked, this, &TTreesPanel::AsTreeClicked);
  // SetLevelValue first: it keeps the level in 1..8.
  connect(level_spin_, &QSpinBox::valueChanged, this, &TTreesPanel::SetLevelValue);
  connect(level_spin_, &QSpinBox::valueChanged, this, [this] { ExpandToOutlineLevel(); });
}

std::vector<QWidget*> TTreesPanel::ToolbarControls() const {
  return {as_tree_box_, level_spin_};
}

void TTreesPanel::ConnectMainTree() {
  // Double click, header click, the selected row.
  connect(main_words_view_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { ChooseMainWord(i.row()); });
  main_words_view_->header()->setSectionsClickable(true);
  connect(main_words_view_->header(), &QHeaderView::sectionClicked, this,
          &TTreesPanel::MainTreeHeaderClicked);
  connect(main_words_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TTreesPanel::MainTreeSelectionChanged);
  connect(main_words_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (!selected.isEmpty()) TreeSelected(main_words_view_);
          });
  // Each fill or sort of the main words: the order its rows have now.
  connect(main_words_model_, &QAbstractItemModel::modelReset, this, [this] {
    if (!window_.Session() || main_words_model_->rowCount() == 0) return;
    main_order_ = window_.Session()->SortChoice();
    const bool by_frequency = main_order_ == TMVSkeinSort::sk_frequency;
    main_descending_ = next_descending_.value_or(by_frequency);
    next_descending_.reset();
    main_sorted_ = true;
    ShowSortIndicator(main_words_view_->header(), by_frequency ? 1 : 0, main_descending_);
    main_words_view_->FitColumns(main_words_model_->WidestFigure());
  });

  // The selected-words list: drops from the main tree, context help.
  selected_words_->SetDropTest(
      [this] { return window_.Session() && main_words_view_->DraggedRow() >= 0; });
  connect(selected_words_, &TSelectedWordsList::rowDropped, this,
          [this] { ChooseMainWord(main_words_view_->DraggedRow()); });
  connect(selected_words_, &TSelectedWordsList::contextHelpRequested, this,
          [] { OpenHelp(tag::kHelpSelected); });

  // Typed look-up; Enter chooses the main word the text finds.
  type_in_->installEventFilter(new TKeyUpFilter(this, [this] { TypedLookup(type_in_->text()); }));
  connect(type_in_, &QLineEdit::returnPressed, this, &TTreesPanel::ChooseTypedWord);
}

void TTreesPanel::ConnectDetailsTree() {
  const auto concordance = [this] {
    if (window_.Session() && !TreesUpdating()) emit concordanceRequested();
  };
  connect(details_view_->header(), &QHeaderView::sectionClicked, this,
          &TTreesPanel::DetailsHeaderClicked);
  connect(details_view_, &QAbstractItemView::clicked, this, &TTreesPanel::DetailsRowClicked);
  connect(details_view_, &QAbstractItemView::doubleClicked, this, concordance);
  connect(details_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (!selected.isEmpty()) TreeSelected(details_view_);
          });
  connect(details_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TTreesPanel::ShowProfile);
  details_popup_ = new QMenu(this);
  details_popup_->setObjectName("DetailedPopup");
  QAction* entry = details_popup_->addAction("Concordance");
  entry->setObjectName("DetailedPopupConcordance");
  connect(entry, &QAction::triggered, this, concordance);
  QAction* show = details_popup_->addAction("Show Details");
  show->setObjectName("DetailedPopupShowDetails");
  connect(show, &QAction::triggered, this, &TTreesPanel::ShowDetailsCommand);
  connect(details_popup_->addAction("Context Help"), &QAction::triggered, this,
          [] { OpenHelp(tag::kHelpDetails); });
  connect(details_view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    details_popup_->popup(details_view_->viewport()->mapToGlobal(pos));
  });

  // The details toolbar.
  connect(filter_button_, &QToolButton::clicked, this, &TTreesPanel::FilterCommand);
  connect(clear_button_, &QToolButton::clicked, this, &TTreesPanel::ClearFilterCommand);
  connect(concordance_button_, &QToolButton::clicked, this, concordance);
}

// ---- the session's life

void TTreesPanel::Activate() {
  main_words_model_->SetUpdating(false);
  main_words_view_->setUpdatesEnabled(true);
  details_view_->setUpdatesEnabled(true);
  in_lookup_ = false;
}

void TTreesPanel::LetGoOfSession() {
  // The rows of both trees point into the session's lists.
  main_words_model_->SetSession(nullptr);
  details_model_->SetTree(nullptr);
  notes_->clear();
}

void TTreesPanel::CloseResults() {
  ClearMainTree();
  ClearDetailsTree();
  notes_->clear();
  selected_words_->clear();
}

void TTreesPanel::SetAsTree(bool on) {
  if (as_tree_setting_ == on) return;
  as_tree_setting_ = on;
  as_tree_box_->setChecked(on);
  level_spin_->setEnabled(on);
}

void TTreesPanel::SetCommandsEnabled(bool skein_offered, bool busy) {
  skein_button_->setEnabled(skein_offered && !busy);
  for (QToolButton* b : {filter_button_, clear_button_, concordance_button_}) b->setEnabled(!busy);
}

void TTreesPanel::ClearMainTree() {
  const int rows = main_words_model_->rowCount();
  if (rows > 0)
    window_.SetStatusText(status_panel::kStatusText,
                          Q(MsgFmt("MVClearingNmanySkeinItems", IntToDecStr(rows))));
  main_words_model_->SetSession(nullptr);
}

void TTreesPanel::ClearDetailsTree() {
  const int32_t rows = details_model_->TreeRows();
  if (rows > 0)
    window_.SetStatusText(status_panel::kStatusText,
                          Q(MsgFmt("MVClearingNmanySkeinItems", IntToDecStr(rows))));
  details_model_->SetTree(nullptr);
}

void TTreesPanel::FillMainWords() {
  TSkeinSession* s = window_.Session();
  if (!s) return;
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  const TMVSkeinSort sort =
      ss.sort_by_frequency() ? TMVSkeinSort::sk_frequency : TMVSkeinSort::sk_alphabetical;
  ClearMainTree();
  main_words_model_->SetUpdating(true);
  SetAsTree(ss.show_as_tree());
  window_.SetStatusText(status_panel::kStatusText, Q(Msg("MVSort")));
  // The direction the main words were shown in last.
  const bool reversed = GetWindowState().main_sort_reversed;
  next_descending_ = (sort == TMVSkeinSort::sk_frequency) != reversed;
  window_.StartJob(
      "main words",
      [s, sort, reversed] {
        if (s->BuildMainWords(sort) && reversed) s->ReverseMainWords();
      },
      [this](const TJobOutcome& outcome) { MainWordsFilled(outcome); }, TJobShows::nothing, true);
}

void TTreesPanel::MainWordsFilled(const TJobOutcome& outcome) {
  main_words_model_->SetUpdating(false);
  const bool ok = window_.ReportOutcome(outcome);
  TSkeinSession* s = window_.Session();
  notes_->setPlainText(Q(s->NotesForReading()));
  const TSkeinBaseWordRecList& words = s->MainWords();
  const int32_t n = ok ? words.Count() : 0;
  if (n > 0) {
    window_.SetStatusText(status_panel::kStatusText, Q(Msg("MVLoadCaption")));
    main_words_model_->SetSession(s);
    TExtraSkeinBaseWordRec last;
    words.GetOne(n - 1, last);
    window_.SetStatusFigure(status_panel::kOverallPercent,
                            Q(IntToDecStr(last.SkeinBaseWordRec.WordnumAndFreq.freq)),
                            tr("frequency of the last main word"));
    PutHintIntoSelectedList();
    window_.SetStatusFigure(status_panel::kThisPercent, Q(IntToDecStr(n)), tr("main words"));
  }
  emit mainWordsShown();
}

void TTreesPanel::PutHintIntoSelectedList() {
  selected_words_->PutHint(Q(Msg("MVToSeeSkeinDetailsDoubleClick")));
}

// ---- what the window keeps between runs

namespace {

QString JoinWidths(const std::vector<int>& widths) {
  QStringList parts;
  for (int w : widths) parts << QString::number(w);
  return parts.join(',');
}

std::vector<int> SplitWidths(const std::string& text) {
  std::vector<int> out;
  for (const QString& part : Q(text).split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int w = part.trimmed().toInt(&ok);
    out.push_back(ok && w > 0 && w < 10000 ? w : 0);
  }
  return out;
}

}  // namespace

void TTreesPanel::SaveState(TWindowState& state) const {
  std::vector<int> halves;
  for (int w : splitter_->sizes()) halves.push_back(w);
  state.splitter = S(JoinWidths(halves));
  std::vector<int> columns = details_view_->Widths();
  if (!columns.empty()) columns.pop_back();  // the last column takes the rest
  state.details_columns = S(JoinWidths(columns));
  state.main_freq_column = main_words_view_->FreqWidth();
  state.outline_level = level_;
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  ss.set_show_as_tree(as_tree_box_->isChecked());
  if (main_sorted_) {
    const bool by_frequency = main_order_ == TMVSkeinSort::sk_frequency;
    ss.set_sort_by_frequency(by_frequency);
    state.main_sort_reversed = main_descending_ != by_frequency;
  }
  SetSkeinSettings(ss);
}

void TTreesPanel::RestoreState(const TWindowState& state) {
  const std::vector<int> halves = SplitWidths(state.splitter);
  if (halves.size() == 2 && halves[0] > 0 && halves[1] > 0)
    splitter_->setSizes({halves[0], halves[1]});
  details_view_->SetWidths(SplitWidths(state.details_columns));
  main_words_view_->SetFreqWidth(state.main_freq_column);
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  as_tree_box_->setChecked(ss.show_as_tree());
  level_spin_->setEnabled(ss.show_as_tree());
  SetLevelValue(state.outline_level);
}

// ---- state

bool TTreesPanel::TreesUpdating() const {
  return window_.Jobs().Busy() || in_lookup_ || details_model_->Updating() ||
         main_words_model_->Updating();
}

void TTreesPanel::SetLevelValue(int level) {
  level_ = std::clamp(level, 1, 8);
  if (level_spin_->value() != level_) level_spin_->setValue(level_);
}

void TTreesPanel::TreeSelected(QTreeView* tree) {
  selected_view_ = tree;
  selected_tree_ = tree == details_view_ ? TSelectedTree::details : TSelectedTree::main_words;
}

void TTreesPanel::MainTreeSelectionChanged() {
  if (main_words_model_->Updating()) return;
  if (main_words_view_->selectionModel()->hasSelection()) TreeSelected(main_words_view_);
  QStringList words;
  for (const QModelIndex& i : main_words_view_->selectionModel()->selectedRows())
    words << main_words_model_->Word(i.row());
  window_.SetStatusFigure(status_panel::kOverallPercent, words.join(","),
                          tr("selected main words"));
}

void TTreesPanel::RestoreCountPanels() {
  // The progress in the status bar wrote its percentages over the counts.
  TSkeinSession* s = window_.Session();
  window_.SetStatusFigure(status_panel::kThisPercent,
                          s ? Q(IntToDecStr(s->MainWords().Count())) : QString(), tr("main words"));
  MainTreeSelectionChanged();
}

// ---- what the output commands use

const TDetailsTree* TTreesPanel::DetailsTree() const {
  return details_model_->Tree();
}

std::vector<int32_t> TTreesPanel::DetailsSelection() const {
  return details_view_->SelectedTreeRows();
}

bool TTreesPanel::MainWordsUpdating() const {
  return main_words_model_->Updating();
}

void TTreesPanel::HoldMainWords(bool hold) {
  main_words_model_->SetUpdating(hold);
  details_model_->SetUpdating(hold);
  if (hold) return;
  main_words_view_->viewport()->update();
  details_view_->viewport()->update();
}

void TTreesPanel::FocusDetails() {
  if (pages_->currentWidget() == static_cast<QWidget*>(details_view_) &&
      details_view_->isVisible() && details_view_->isEnabled())
    details_view_->setFocus();
}

std::optional<TExportTree> TTreesPanel::ExportTree(int32_t* selected_row) const {
  if (selected_row) *selected_row = -1;
  TSkeinSession* s = window_.Session();
  if (!s || window_.Jobs().Busy()) return std::nullopt;
  if (selected_tree_ == TSelectedTree::details) {
    const TDetailsTree* details = DetailsTree();
    if (!details || details->Count() == 0) return std::nullopt;
    TExportTree tree = DetailsExportTree(*details, level_);
    tree.about = ExportAbout(*s, true, details->AsTree(), details_model_->AnyHidden());
    const int32_t current = SelectDetailsRows(tree, *details, DetailsSelection());
    if (selected_row) *selected_row = current;
    return tree;
  }
  if (main_words_model_->Updating() || main_words_model_->rowCount() == 0) return std::nullopt;
  TExportTree tree = MainWordsExportTree(s->MainWords());
  tree.about = ExportAbout(*s, false, false, false);
  std::vector<int32_t> rows;
  for (const QModelIndex& i : main_words_view_->selectionModel()->selectedRows())
    rows.push_back(i.row());
  SelectRows(tree, rows);
  const QModelIndex current = main_words_view_->currentIndex();
  if (selected_row && current.isValid() &&
      main_words_view_->selectionModel()->isRowSelected(current.row(), {}))
    *selected_row = current.row();
  return tree;
}

}  // namespace skein::app
