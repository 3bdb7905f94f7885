// TFormSkein: the two trees. The main-word tree and the selected-words
// list (choosing words by double click, drag and typing), the Skein command
// and the details tree it fills (flat or as a tree, expanded to the outline
// level), sorting by header clicks, Filter and Clear, the single click, the
// details popup and Show Details with the lemma forms window.
//
// The long steps run as jobs (job_runner.h): building the details with
// their rows, the filter, a look-up in the details tree and Show Details.
// While one runs the tree commands are refused (TreesUpdating()). The
// steps that take a fraction of a second even on the largest trees (the
// outline level, sorting, Clear) run at once on the GUI thread.
//
// The Skein command's rows name the main word the list was built for (the
// first word of the selected-words list), whatever row of the main tree is
// selected. The selected-words list keeps each word's slot, not its row,
// so that sorting the main words never changes which words are chosen.
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "app/centred_message.h"
#include "app/details_model.h"
#include "app/details_view.h"
#include "app/form_skein.h"
#include "app/lemma_forms_window.h"
#include "app/main_words_model.h"
#include "app/main_words_view.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "app/selected_words_list.h"
#include "app/status_bar.h"
#include "output/show_details.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/details_tree.h"

namespace skein::app {

namespace {

// Runs a function at every key release but Enter in the watched widget.
class TKeyUpFilter : public QObject {
 public:
  // The parent owns the filter, so it needs no delete. The function given must stay valid as long
  // as the parent does.
  TKeyUpFilter(QObject* parent, std::function<void()> on_key_up)
      : QObject(parent), on_key_up_(std::move(on_key_up)) {}

 protected:
  // Only watches: the event is passed to the base class, which does not swallow it, so the widget
  // still gets each key. The release is used because the edit has already taken in the character
  // at the key press.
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

// Hides the progress object however the work ends.
struct THideProgress {
  // A destructor is used so that the progress also goes away when the work throws.
  ~THideProgress() { Progress().Hide(); }
};

// Column 0 sorts by word, and any other column by frequency.
TMVSkeinSort SortOfSection(int section) {
  return section == 0 ? TMVSkeinSort::sk_alphabetical : TMVSkeinSort::sk_frequency;
}

// Words are marked ascending on column 0 and frequencies descending on column 1, so the largest
// counts are shown as coming first. This only draws the mark and sorts no rows.
void ShowSortIndicator(QHeaderView* header, TMVSkeinSort how) {
  header->setSortIndicatorShown(true);
  if (how == TMVSkeinSort::sk_alphabetical)
    header->setSortIndicator(0, Qt::AscendingOrder);
  else
    header->setSortIndicator(1, Qt::DescendingOrder);
}

// The settings are read afresh at each call, so a changed sort setting holds from the next list
// on.
bool SortDetailsByFrequency() {
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  return ss.sort_by_frequency();
}

// Keeps the busy cursor up while it lives.
struct TBusyCursor {
  // Qt keeps override cursors on a stack; tying each one to a scope keeps set and restore in
  // pairs, also on an early return.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- wiring

void TFormSkein::ConnectTrees() {
  // Typed look-up needs a tree from the start, so the main tree is taken until a row is selected
  // in the details tree.
  selected_view_ = ElXTreeMain;
  lemma_forms_ = new TFormLemmaShower(this);

  // The main tree: double click, header click, the selected row.
  connect(ElXTreeMain, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { ChooseMainWord(i.row()); });
  // A header sends sectionClicked only while its sections are clickable.
  ElXTreeMain->header()->setSectionsClickable(true);
  connect(ElXTreeMain->header(), &QHeaderView::sectionClicked, this,
          &TFormSkein::MainTreeHeaderClicked);
  // The connection is to the selection model the view has now. A view gets a new one when another
  // model is set, so the models must be in place before this method runs.
  connect(ElXTreeMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            // Only newly selected rows count. When a selection is just cleared, the tree used last
            // stays the one that look-up and the output commands work on.
            if (!selected.isEmpty()) TreeSelected(ElXTreeMain);
          });
  // Each fill or sort of the main words: the order its rows have now.
  connect(main_words_model_, &QAbstractItemModel::modelReset, this, [this] {
    if (!fData) return;
    // Kept apart from the session's sort choice, because a header click in the details tree
    // changes that choice without sorting the main words.
    main_order_ = fData->SortChoice();
    ShowSortIndicator(ElXTreeMain->header(), main_order_);
  });

  // The selected-words list: drops from the main tree, context help.
  ElListBoxSelected->SetDropTest([this] { return fData && ElXTreeMain->DraggedRow() >= 0; });
  connect(ElListBoxSelected, &TSelectedWordsList::rowDropped, this,
          [this] { ChooseMainWord(ElXTreeMain->DraggedRow()); });
  connect(ElListBoxSelected, &TSelectedWordsList::contextHelpRequested, this,
          [] { OpenHelp(tag::kHelpSelected); });

  // Typed look-up.
  ElEditTypeIn->installEventFilter(
      new TKeyUpFilter(this, [this] { TypedLookup(ElEditTypeIn->text()); }));

  // The details tree.
  connect(ElXTreeDetail->header(), &QHeaderView::sectionClicked, this,
          &TFormSkein::DetailsHeaderClicked);
  connect(ElXTreeDetail, &QAbstractItemView::clicked, this, &TFormSkein::DetailsRowClicked);
  connect(ElXTreeDetail, &QAbstractItemView::doubleClicked, this, [this] {
    if (fData && !TreesUpdating()) emit concordanceRequested();
  });
  connect(ElXTreeDetail->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (!selected.isEmpty()) TreeSelected(ElXTreeDetail);
          });
  DetailedPopup = new QMenu(this);
  DetailedPopup->setObjectName("DetailedPopup");
  QAction* concordance = DetailedPopup->addAction("Concordance");
  concordance->setObjectName("DetailedPopupConcordance");
  connect(concordance, &QAction::triggered, this, [this] {
    if (fData && !TreesUpdating()) emit concordanceRequested();
  });
  QAction* show = DetailedPopup->addAction("Show Details");
  show->setObjectName("DetailedPopupShowDetails");
  connect(show, &QAction::triggered, this, &TFormSkein::ShowDetailsCommand);
  connect(DetailedPopup->addAction("Context Help"), &QAction::triggered, this,
          [] { OpenHelp(tag::kHelpDetails); });
  // The tree sends this signal only while its context menu policy is Qt::CustomContextMenu.
  connect(ElXTreeDetail, &QWidget::customContextMenuRequested, this,
          &TFormSkein::DetailsContextMenu);

  // The details toolbar and the main toolbar's tree controls.
  if (auto* b = findChild<QToolButton*>("ElToolButtonFilter"))
    connect(b, &QToolButton::clicked, this, &TFormSkein::FilterCommand);
  if (auto* b = findChild<QToolButton*>("ElToolButtonClear"))
    connect(b, &QToolButton::clicked, this, &TFormSkein::ClearFilterCommand);
  if (auto* b = findChild<QToolButton*>("ElToolButtonConcordance"))
    connect(b, &QToolButton::clicked, this, [this] {
      if (fData && !TreesUpdating()) emit concordanceRequested();
    });
  // Connected to clicked and not to toggled, so setting the box from code does not rebuild the
  // details.
  connect(AdvOfficeCheckBoxAsTree, &QCheckBox::clicked, this, &TFormSkein::AsTreeClicked);
  // After SetLevelValue (connected first), which keeps the level in 1..8.
  connect(ElSpinEditLevel, &QSpinBox::valueChanged, this, [this] { ExpandToOutlineLevel(); });
  UpdateTreeCommands();
}

// Greys the buttons during a job. This is only what the user sees: the commands test
// TreesUpdating() themselves, as they can also come from the popup or a double click.
void TFormSkein::UpdateTreeCommands() {
  const bool busy = jobs_->Busy();
  for (const char* name : {"ElToolButtonFilter", "ElToolButtonClear", "ElToolButtonConcordance"})
    if (auto* b = findChild<QToolButton*>(name)) b->setEnabled(!busy);
}

// Busy() alone is not enough. The look-up in the main tree sets InLookup without running a job,
// and the models can be marked as updating on their own.
bool TFormSkein::TreesUpdating() const {
  return jobs_->Busy() || InLookup || details_model_->Updating() || main_words_model_->Updating();
}

// Wraps the work so that the progress is shown before it and hidden after it. When false comes
// back, a caller that has set a flag or disabled a view must undo that itself.
bool TFormSkein::StartTreeJob(const std::string& name, TWork work, TJobRunner::TDone done,
                              TShellOrTool progress) {
  // Worked out on the GUI thread and copied into the job, which should not ask widgets for their
  // place.
  const TCentre centre = Centre();
  return jobs_->Start(
      name,
      [work = std::move(work), centre, progress] {
        Progress().ClearAllAndShow(centre, progress);
        THideProgress hide;
        work();
      },
      std::move(done));
}

void TFormSkein::RestoreCountPanels() {
  // The progress in the status bar wrote its percentages over the counts.
  AdvOfficeStatusBar1->SetPanelText(status_panel::kThisPercent,
                                    fData ? Q(IntToDecStr(fData->MainWords().Count())) : QString());
  // The selection has not changed; the handler is called to write its part of the status bar
  // again.
  MainTreeSelectionChanged();
}

// Keeps two members in step: selected_view_ is the tree typed look-up searches, and SelectedTree
// decides which rows Save As and Copy take.
void TFormSkein::TreeSelected(QTreeView* tree) {
  selected_view_ = tree;
  SelectedTree = tree == ElXTreeDetail ? TSelectedTree::details : TSelectedTree::main_words;
}

// ---- choosing words

void TFormSkein::ChooseMainWord(int main_row) {
  // Double click and drop both end here. A row without a slot and a word that is already in the
  // list are passed over, so no word is chosen twice.
  if (!fData || TreesUpdating()) return;
  const int slot = main_words_model_->Slot(main_row);
  if (slot < 0 || ElListBoxSelected->HasSlot(slot)) return;
  // The hint is removed only once a word is sure to be added, so a refused choice leaves it
  // standing.
  ElListBoxSelected->RemoveHintAtEnd();
  ElListBoxSelected->AddWord(main_words_model_->Word(main_row), slot);
}

void TFormSkein::MainTreeHeaderClicked(int section) {
  if (!fData || TreesUpdating()) return;
  const TMVSkeinSort how = SortOfSection(section);
  if (how == main_order_) {
    // The header turns its own arrow at a click, even though nothing is sorted here, so the arrow
    // is set back to the real order.
    ShowSortIndicator(ElXTreeMain->header(), main_order_);
    return;
  }
  TBusyCursor busy;
  // The session's list is sorted first and the model refreshed after it. The reset handler from
  // ConnectTrees then stores the new order and sets the arrow.
  fData->SortMainWords(how);
  main_words_model_->Refresh();
}

// Searches the tree that last had a row selected. The main words are searched at once on this
// thread, the details tree in a job that ends in DetailsLookupEnded.
void TFormSkein::TypedLookup(const QString& text) {
  if (!fData || !selected_view_) return;
  // Only one text waits, and only during a look-up: if "ab" and then "abc" are typed while "a" is
  // being searched, just "abc" is looked up afterwards. Text typed during another kind of job is
  // dropped.
  if (TreesUpdating()) {
    // The latest text is looked up when the look-up running now ends.
    if (InLookup) pending_lookup_ = text;
    return;
  }
  const std::string pattern = S(text);
  if (selected_view_ == ElXTreeMain) {
    InLookup = true;
    const int32_t row = fData->LookupMainWord(pattern);
    InLookup = false;
    // Without a match the current row stays where it is.
    if (row < 0) return;
    const QModelIndex found = main_words_model_->index(row, 0);
    ElXTreeMain->setCurrentIndex(found);
    ElXTreeMain->scrollTo(found, QAbstractItemView::PositionAtCenter);
    return;
  }
  const TDetailsTree* tree = details_model_->Tree();
  if (!tree) return;
  InLookup = true;
  // The job holds plain pointers to the session and the tree. They stay valid because the commands
  // that replace the tree are refused while the job runs.
  TSkeinSession* s = fData.get();
  // Starts at -1, so a job that fails or is stopped before it stores a row counts as no match.
  auto row = std::make_shared<int32_t>(-1);
  const bool started = StartTreeJob(
      "look-up", [s, tree, pattern, row] { *row = s->LookupDetailsRow(*tree, pattern); },
      [this, row](const TJobOutcome& outcome) { DetailsLookupEnded(*row, outcome); },
      sot_status_bar);
  // The closing function would clear the flag, but it does not run when the job was not started.
  // Left set, the flag would block the tree commands for good.
  if (!started) InLookup = false;
}

void TFormSkein::DetailsLookupEnded(int32_t row, const TJobOutcome& outcome) {
  // Cleared first, because TypedLookup at the end would otherwise be turned away by
  // TreesUpdating().
  InLookup = false;
  RestoreCountPanels();
  ReportOutcome(outcome);
  if (row >= 0) {
    const QModelIndex found = details_model_->IndexOfRow(row);
    if (found.isValid()) {
      ElXTreeDetail->setCurrentIndex(found);
      ElXTreeDetail->scrollTo(found, QAbstractItemView::PositionAtCenter);
    }
  }
  emit treesCommandFinished();
  if (pending_lookup_) {
    // The text is taken out and the store emptied before the call, since that look-up may itself
    // have to store a newer text.
    const QString text = *pending_lookup_;
    pending_lookup_.reset();
    TypedLookup(text);
  }
}

// ---- the Skein command and the details tree

void TFormSkein::SkeinCommand() {
  // Builds the list in a job from the chosen words and shows it when the job ends. With no word
  // chosen, the selected main word is put into the list first, so the list still names what the
  // details were built for.
  if (!fData || TreesUpdating()) return;
  ElListBoxSelected->RemoveHintAtEnd();
  if (ElListBoxSelected->count() == 0) {
    QModelIndex row = ElXTreeMain->currentIndex();
    // The current row is preferred, but only if it is selected; otherwise the first selected row
    // is taken. With neither, the slot stays -1 and the user is told to choose words.
    if (!row.isValid() || !ElXTreeMain->selectionModel()->isSelected(row)) {
      const QModelIndexList selected = ElXTreeMain->selectionModel()->selectedRows();
      row = selected.isEmpty() ? QModelIndex() : selected.first();
    }
    const int slot = row.isValid() ? main_words_model_->Slot(row.row()) : -1;
    if (slot < 0) {
      TMessageRequest r;
      r.kind = TMessageKind::information;
      r.text = Q(Msg("MVToSeeSkeinDetailsGetWordsIntoListbox"));
      r.help_topic = tag::kHelpDetails;
      CentredMessage(this, r);
      return;
    }
    ElListBoxSelected->AddWord(main_words_model_->Word(row.row()), slot);
  }
  // The words' rows now, in the list's order.
  SelectedItems.clear();
  // Slots are turned into rows only now. A word chosen in row 5 that a sort has moved to row 40
  // keeps its slot, and that slot leads to 40 here. Entries without a slot or a row are skipped.
  for (int i = 0; i < ElListBoxSelected->count(); ++i)
    if (const auto slot = ElListBoxSelected->SlotOf(i)) {
      const int row = main_words_model_->RowOfSlot(*slot);
      if (row >= 0) SelectedItems.push_back(row);
    }
  if (SelectedItems.empty()) return;
  // The shown rows refer to the session's detail list, which BuildDetails is about to replace, so
  // they must be gone before the job starts.
  ClearDetailsTree();
  as_A_Tree = AdvOfficeCheckBoxAsTree->isChecked();

  TSkeinSession* s = fData.get();
  // The job gets its own copy, so it does not read the form's member from another thread.
  const std::vector<int32_t> items = SelectedItems;
  const bool as_tree = as_A_Tree;
  const bool by_frequency = SortDetailsByFrequency();
  // The root's text is read from the model here, on the GUI thread. items.front() is valid because
  // an empty list has returned above.
  const std::string root = S(main_words_model_->Word(items.front()));
  // The tree has a single owner, but the job and the closing function both need to reach it; the
  // shared pointer holds the place where the job puts it.
  auto tree = std::make_shared<std::unique_ptr<TDetailsTree>>();
  auto variants = std::make_shared<int32_t>(0);
  StartTreeJob(
      "skein",
      [s, items, as_tree, by_frequency, root, tree, variants] {
        // After a failed build or a stop the tree pointer stays null, and the closing function
        // shows nothing.
        if (!s->BuildDetails(items, as_tree) || StopRequested()) return;
        *variants = s->Details().Count();
        auto t = std::make_unique<TDetailsTree>(s->Details(), as_tree, root);
        // Sorted inside the job to keep the window free. Without the frequency setting the rows
        // keep the order they were made in.
        if (by_frequency) t->Sort(TMVSkeinSort::sk_frequency);
        *tree = std::move(t);
      },
      [this, tree, variants](const TJobOutcome& outcome) {
        const bool ok = ReportOutcome(outcome);
        // A list the user stopped is not shown.
        if (ok && !outcome.Stopped() && *tree) FillDetailsTree(std::move(*tree), *variants);
        emit treesCommandFinished();
      },
      sot_controller);
}

void TFormSkein::FillDetailsTree(std::unique_ptr<TDetailsTree> tree, int32_t variants) {
  AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText,
                                    Q(MsgFmt("MVAddingNmanySkeinItems", IntToDecStr(variants))));
  // Read before the move below, after which the local pointer is null.
  const int64_t total = tree->GrandTotal();
  details_model_->SetTree(std::move(tree));
  // A new tree starts without an arrow; DetailsHeaderClicked sets one at the first click on a
  // column.
  ElXTreeDetail->header()->setSortIndicatorShown(false);
  if (details_model_->TreeRows() > 0) {
    ElXTreeDetail->ExpandToOutlineLevel(flevel_value, as_A_Tree);
    // Making the first row current normally selects it too, which turns typed look-up and the
    // output commands to the details tree. An empty tree has no such row and is skipped.
    ElXTreeDetail->setCurrentIndex(details_model_->index(0, 0));
  }
  AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText, Q(IntToDecStr(total)));
}

void TFormSkein::AsTreeClicked(bool on) {
  // Done before the tests, so the level box follows the check box even when there is nothing to
  // rebuild.
  ElSpinEditLevel->setEnabled(on);
  if (!fData || TreesUpdating() || fData->Details().Count() == 0) return;
  // The rows are made again from the same list; the tree organisation is
  // added to it when it was built without one.
  const TDetailsTree* shown = details_model_->Tree();
  // The text is copied while the shown tree still exists, because ClearDetailsTree takes that tree
  // away. With no tree shown, the list's own base word serves as the root.
  const std::string root =
      shown ? shown->Cluster(TDetailsTree::kRoot) : fData->Details().fBasedOnRec.str;
  ClearDetailsTree();
  as_A_Tree = on;
  TSkeinSession* s = fData.get();
  const bool by_frequency = SortDetailsByFrequency();
  auto tree = std::make_shared<std::unique_ptr<TDetailsTree>>();
  auto variants = std::make_shared<int32_t>(0);
  StartTreeJob(
      "as tree",
      [s, on, by_frequency, root, tree, variants] {
        // Switching the tree view off undoes nothing in the list; the new rows are just made flat
        // from it.
        if (on) s->OrganiseDetailsAsTree();
        *variants = s->Details().Count();
        auto t = std::make_unique<TDetailsTree>(s->Details(), on, root);
        if (by_frequency) t->Sort(TMVSkeinSort::sk_frequency);
        *tree = std::move(t);
      },
      [this, tree, variants](const TJobOutcome& outcome) {
        // The pointer is filled as the job's last step, so if it is not null the tree is complete.
        if (ReportOutcome(outcome) && *tree) FillDetailsTree(std::move(*tree), *variants);
        RestoreCountPanels();
        emit treesCommandFinished();
      },
      sot_status_bar);
}

void TFormSkein::ExpandToOutlineLevel() {
  // A flat list has no levels to open. A level changed during a job is not lost, as
  // FillDetailsTree expands to the level that holds when the job ends.
  if (!as_A_Tree || TreesUpdating() || details_model_->TreeRows() == 0) return;
  AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText,
                                    Q(MsgFmt("MVExpandingSkeinItemsToLevelD", flevel_value)));
  {
    // The inner block ends the busy cursor before the focus is moved.
    TBusyCursor busy;
    ElXTreeDetail->ExpandToOutlineLevel(flevel_value, true);
  }
  if (ElPageControl1->currentWidget() == ElXTreeDetail && ElXTreeDetail->isVisible() &&
      ElXTreeDetail->isEnabled())
    ElXTreeDetail->setFocus();
}

void TFormSkein::DetailsHeaderClicked(int section) {
  if (!fData || TreesUpdating() || !details_model_->Tree()) return;
  const TMVSkeinSort how = SortOfSection(section);
  // The choice is stored in the session, but the main words are not sorted again; main_order_ goes
  // on describing their rows.
  fData->SetSortChoice(how);
  TBusyCursor busy;
  // No order is remembered for the details rows, so a click on the same column sorts them again.
  details_model_->Sort(how);
  ShowSortIndicator(ElXTreeDetail->header(), how);
}

void TFormSkein::DetailsRowClicked(const QModelIndex&) {
  const TDetailsTree* tree = details_model_->Tree();
  if (!fData || TreesUpdating() || !tree) return;
  const QModelIndex current = ElXTreeDetail->currentIndex();
  const int32_t row = details_model_->RowOf(current);
  // The root is not a word of the list, so it is passed over. A click with Ctrl can deselect the
  // row it makes current, and then the status text stays as it is.
  if (row <= TDetailsTree::kRoot || !ElXTreeDetail->selectionModel()->isSelected(current)) return;
  AdvOfficeStatusBar1->SetPanelText(
      status_panel::kStatusText,
      Q(tree->Cluster(row) + " (" + IntToDecStr(tree->Occurrences(row)) + ")"));
}

void TFormSkein::DetailsContextMenu(const QPoint& pos) {
  // The position comes in the viewport's coordinates, so the viewport and not the tree must map it
  // to the screen. popup() returns at once and does not wait for a choice.
  DetailedPopup->popup(ElXTreeDetail->viewport()->mapToGlobal(pos));
}

// ---- Filter and Clear

void TFormSkein::FilterCommand() {
  TDetailsTree* tree = details_model_->Tree();
  if (!fData || TreesUpdating() || !tree) return;
  // The checks write the rows' texts: the model answers none meanwhile.
  details_model_->SetUpdating(true);
  ElXTreeDetail->setEnabled(false);
  ElXTreeDetail->viewport()->update();
  TSkeinSession* s = fData.get();
  auto counts = std::make_shared<TDetailsTree::TFilterCounts>();
  const bool started = StartTreeJob(
      "filter", [s, tree, counts] { *counts = s->FilterDetails(*tree); },
      [this, counts](const TJobOutcome& outcome) {
        // The model must answer again before the change is announced, since the view then asks it
        // for the rows anew.
        details_model_->SetUpdating(false);
        ElXTreeDetail->setEnabled(true);
        // Nothing stands between the two calls because the job has already changed the rows. The
        // pair only tells the view to read them again.
        details_model_->BeginTreeChange();
        details_model_->EndTreeChange();
        ReportOutcome(outcome);
        RestoreCountPanels();
        // A job that failed early leaves the counts at zero, and then no line such as "30 out of
        // 120" is shown.
        if (counts->total > 0)
          AdvOfficeStatusBar1->SetPanelText(
              status_panel::kStatusText,
              Q(MsgFmt("MVNmanyOutOfNmanyRemainAfterFiltering", IntToDecStr(counts->remaining),
                       IntToDecStr(counts->total))));
        ElPageControl1->setCurrentWidget(ElXTreeDetail);
        if (ElXTreeDetail->isVisible()) ElXTreeDetail->setFocus();
        emit treesCommandFinished();
      },
      sot_status_bar);
  // Without a job there is no closing function, so the tree is unlocked here or it would stay
  // disabled.
  if (!started) {
    details_model_->SetUpdating(false);
    ElXTreeDetail->setEnabled(true);
  }
}

void TFormSkein::ClearFilterCommand() {
  if (!fData || TreesUpdating() || !details_model_->Tree()) return;
  {
    TBusyCursor busy;
    // Brings back the rows that were hidden without a job, so the details need not be built again.
    details_model_->Unhide();
  }
  AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText, {});
  if (ElPageControl1->currentWidget() == ElXTreeDetail && ElXTreeDetail->isVisible())
    ElXTreeDetail->setFocus();
}

// ---- Show Details

void TFormSkein::ShowDetailsCommand() {
  const TDetailsTree* tree = details_model_->Tree();
  if (!fData || TreesUpdating() || !tree) return;
  const QModelIndex current = ElXTreeDetail->currentIndex();
  const int32_t row = details_model_->RowOf(current);
  if (row <= TDetailsTree::kRoot || !ElXTreeDetail->selectionModel()->isSelected(current)) return;
  // The selection is copied before the job, which must not ask the view. All selected rows are
  // worked on, while the window title names only the current one.
  const std::vector<int32_t> selected = DetailsSelectedRows();
  lemma_forms_->setWindowTitle(Q(tree->SkeinText(row)));
  // Emptied before the job starts, so a failed run cannot leave the lines of an earlier word under
  // the new title.
  lemma_forms_->ClearLines();
  T_WholeSkeinHolder* holder = &fData->Holder();
  auto result = std::make_shared<TShowDetailsResult>();
  StartTreeJob(
      "show details",
      [holder, tree, selected, result] { *result = ShowDetails(*holder, *tree, selected); },
      [this, result](const TJobOutcome& outcome) {
        RestoreCountPanels();
        if (ReportOutcome(outcome)) {
          QStringList lines;
          for (const std::string& line : result->Lines()) lines << Q(line);
          lemma_forms_->AddLines(lines);
          const QScreen* screen = lemma_forms_->screen();
          // The column is set in inches to suit the screen the window is on: at 96 dots per inch,
          // 3 * 96 gives 288 pixels. 96 is also used when no screen is known.
          const int inch = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
          lemma_forms_->SetTheHeaders({{Q(Msg("MVClusters")), 3 * inch}});
          lemma_forms_->show();
          lemma_forms_->raise();
        }
        emit treesCommandFinished();
      },
      sot_status_bar);
}

// ---- what the output commands use

const TDetailsTree* TFormSkein::DetailsTreeShown() const {
  return details_model_->Tree();
}

// This form of the method lets the caller change the rows, as FilterCommand does. The model keeps
// the tree, so the pointer is good only until the tree is replaced or cleared, and it is null when
// none is shown.
TDetailsTree* TFormSkein::DetailsTreeShown() {
  return details_model_->Tree();
}

std::vector<int32_t> TFormSkein::DetailsSelectedRows() const {
  return ElXTreeDetail->SelectedTreeRows();
}

std::vector<int32_t> TFormSkein::DetailsSelectionSet() const {
  // Without a tree the result is empty, so a caller need not test for one first.
  const TDetailsTree* tree = details_model_->Tree();
  return tree ? tree->SelectionSet(DetailsSelectedRows()) : std::vector<int32_t>{};
}

}  // namespace skein::app
