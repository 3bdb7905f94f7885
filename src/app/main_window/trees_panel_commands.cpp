// TTreesPanel: the commands of the trees. Choosing words, the Skein command
// and the details tree it fills, "as Tree" and the outline level, sorting,
// typed look-up, Filter and Clear, the single click and Show Details.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>

#include "app/centred_message.h"
#include "app/main_window/details_view.h"
#include "app/main_window/main_words_view.h"
#include "app/main_window/selected_words_list.h"
#include "app/main_window/status_bar.h"
#include "app/main_window/trees_panel.h"
#include "app/menu_tags.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/qt_text.h"
#include "app/windows/lemma_forms_window.h"
#include "app/windows/on_screen.h"
#include "output/show_details.h"
#include "runtime/messages.h"
#include "runtime/text.h"

namespace skein::app {

namespace {

TMVSkeinSort SortOfSection(int section) {
  return section == 0 ? TMVSkeinSort::sk_alphabetical : TMVSkeinSort::sk_frequency;
}

// Keeps the busy cursor up while it lives.
struct TBusyCursor {
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

bool TTreesPanel::StartTreeJob(const std::string& name, TWindowServices::TWork work,
                               TJobRunner::TDone done) {
  return window_.StartJob(name, std::move(work), std::move(done), TJobShows::status_bar);
}

// ---- choosing words

void TTreesPanel::ChooseMainWord(int main_row) {
  if (!window_.Session() || TreesUpdating()) return;
  const int slot = main_words_model_->Slot(main_row);
  if (slot < 0 || selected_words_->HasSlot(slot)) return;
  selected_words_->RemoveHintAtEnd();
  selected_words_->AddWord(main_words_model_->Word(main_row), slot);
}

void TTreesPanel::ChooseTypedWord() {
  TSkeinSession* s = window_.Session();
  if (!s) return;
  if (TreesUpdating()) {
    // A look-up in the details tree runs: the word is chosen at its end.
    if (in_lookup_) choose_typed_pending_ = true;
    return;
  }
  choose_typed_pending_ = false;
  const int32_t row = s->LookupMainWord(S(type_in_->text()));
  if (row < 0) return;
  const QModelIndex found = main_words_model_->index(row, 0);
  main_words_view_->setCurrentIndex(found);
  main_words_view_->scrollTo(found, QAbstractItemView::PositionAtCenter);
  ChooseMainWord(row);
}

void TTreesPanel::MainTreeHeaderClicked(int section) {
  TSkeinSession* s = window_.Session();
  if (!s || TreesUpdating()) return;
  const TMVSkeinSort how = SortOfSection(section);
  TBusyCursor busy;
  s->SetSortChoice(how);
  if (how == main_order_) {
    // The same order again: read from the other end.
    s->ReverseMainWords();
    next_descending_ = !main_descending_;
    main_words_model_->Refresh();
    return;
  }
  s->SortMainWords(how);
  main_words_model_->Refresh();
}

void TTreesPanel::TypedLookup(const QString& text) {
  TSkeinSession* s = window_.Session();
  if (!s || !selected_view_) return;
  if (TreesUpdating()) {
    // The latest text is looked up when the look-up running now ends.
    if (in_lookup_) pending_lookup_ = text;
    return;
  }
  const std::string pattern = S(text);
  if (selected_view_ == main_words_view_) {
    in_lookup_ = true;
    const int32_t row = s->LookupMainWord(pattern);
    in_lookup_ = false;
    if (row < 0) return;
    const QModelIndex found = main_words_model_->index(row, 0);
    main_words_view_->setCurrentIndex(found);
    main_words_view_->scrollTo(found, QAbstractItemView::PositionAtCenter);
    return;
  }
  const TDetailsTree* tree = details_model_->Tree();
  if (!tree) return;
  in_lookup_ = true;
  auto row = std::make_shared<int32_t>(-1);
  const bool started = StartTreeJob(
      "look-up", [s, tree, pattern, row] { *row = s->LookupDetailsRow(*tree, pattern); },
      [this, row](const TJobOutcome& outcome) { DetailsLookupEnded(*row, outcome); });
  if (!started) in_lookup_ = false;
}

void TTreesPanel::DetailsLookupEnded(int32_t row, const TJobOutcome& outcome) {
  in_lookup_ = false;
  RestoreCountPanels();
  window_.ReportOutcome(outcome);
  if (row >= 0) {
    const QModelIndex found = details_model_->IndexOfRow(row);
    if (found.isValid()) {
      details_view_->setCurrentIndex(found);
      details_view_->scrollTo(found, QAbstractItemView::PositionAtCenter);
    }
  }
  emit treesCommandFinished();
  if (pending_lookup_) {
    const QString text = *pending_lookup_;
    pending_lookup_.reset();
    TypedLookup(text);
  }
  if (choose_typed_pending_ && !TreesUpdating()) ChooseTypedWord();
}

// ---- the Skein command and the details tree

bool TTreesPanel::CollectSelectedItems() {
  selected_words_->RemoveHintAtEnd();
  if (selected_words_->count() == 0) {
    QModelIndex row = main_words_view_->currentIndex();
    if (!row.isValid() || !main_words_view_->selectionModel()->isSelected(row)) {
      const QModelIndexList selected = main_words_view_->selectionModel()->selectedRows();
      row = selected.isEmpty() ? QModelIndex() : selected.first();
    }
    const int slot = row.isValid() ? main_words_model_->Slot(row.row()) : -1;
    if (slot < 0) {
      TMessageRequest r;
      r.kind = TMessageKind::information;
      r.text = Q(Msg("MVToSeeSkeinDetailsGetWordsIntoListbox"));
      r.help_topic = tag::kHelpDetails;
      CentredMessage(window_.Window(), r);
      return false;
    }
    selected_words_->AddWord(main_words_model_->Word(row.row()), slot);
  }
  // The words' rows now, in the list's order.
  selected_items_.clear();
  for (int i = 0; i < selected_words_->count(); ++i)
    if (const auto slot = selected_words_->SlotOf(i)) {
      const int row = main_words_model_->RowOfSlot(*slot);
      if (row >= 0) selected_items_.push_back(row);
    }
  return !selected_items_.empty();
}

void TTreesPanel::SkeinCommand() {
  if (!window_.Session() || TreesUpdating()) return;
  if (!CollectSelectedItems()) return;
  ClearDetailsTree();
  as_tree_ = as_tree_box_->isChecked();
  BuildDetailsTree("skein", selected_items_, as_tree_,
                   S(main_words_model_->Word(selected_items_.front())), false);
}

void TTreesPanel::AsTreeClicked(bool on) {
  level_spin_->setEnabled(on);
  TSkeinSession* s = window_.Session();
  if (!s || TreesUpdating() || s->Details().Count() == 0) return;
  // The rows are made again from the same list; the tree organisation is
  // added to it when it was built without one.
  const TDetailsTree* shown = details_model_->Tree();
  const std::string root =
      shown ? shown->Cluster(TDetailsTree::kRoot) : s->Details().fBasedOnRec.str;
  ClearDetailsTree();
  as_tree_ = on;
  BuildDetailsTree("as tree", {}, on, root, true);
}

// The Skein command (`items` given) builds the detail list first; "as
// Tree" (`reorganise`) makes the rows again from the list there is.
void TTreesPanel::BuildDetailsTree(const std::string& name, const std::vector<int32_t>& items,
                                   bool as_tree, const std::string& root, bool reorganise) {
  TSkeinSession* s = window_.Session();
  const std::optional<TMVSkeinSort> sort = DetailsSortOfSettings();
  auto tree = std::make_shared<std::unique_ptr<TDetailsTree>>();
  auto variants = std::make_shared<int32_t>(0);
  auto work = [s, items, as_tree, reorganise, sort, root, tree, variants] {
    if (reorganise) {
      if (as_tree) s->OrganiseDetailsAsTree();
    } else if (!s->BuildDetails(items, as_tree) || StopRequested()) {
      return;
    }
    *variants = s->Details().Count();
    *tree = std::make_unique<TDetailsTree>(s->DetailsTreeOf(as_tree, root, sort));
  };
  auto done = [this, reorganise, tree, variants](const TJobOutcome& outcome) {
    DetailsBuilt(!reorganise, std::move(*tree), *variants, outcome);
  };
  window_.StartJob(name, std::move(work), std::move(done),
                   reorganise ? TJobShows::status_bar : TJobShows::progress_window);
}

void TTreesPanel::DetailsBuilt(bool from_skein_command, std::unique_ptr<TDetailsTree> tree,
                               int32_t variants, const TJobOutcome& outcome) {
  const bool ok = window_.ReportOutcome(outcome);
  // A list the user stopped in the Skein command is not shown.
  if (ok && !(from_skein_command && outcome.Stopped()) && tree) {
    FillDetailsTree(std::move(tree), variants);
    if (from_skein_command) pages_->setCurrentWidget(details_view_);
  }
  if (!from_skein_command) RestoreCountPanels();
  emit treesCommandFinished();
}

void TTreesPanel::FillDetailsTree(std::unique_ptr<TDetailsTree> tree, int32_t variants) {
  window_.SetStatusText(status_panel::kStatusText,
                        Q(MsgFmt("MVAddingNmanySkeinItems", IntToDecStr(variants))));
  const int64_t total = tree->GrandTotal();
  details_model_->SetTree(std::move(tree));
  // Sorted as the settings say, or in the order of the list.
  details_order_ = DetailsSortOfSettings();
  details_descending_ = details_order_ == TMVSkeinSort::sk_frequency;
  if (details_order_)
    ShowSortIndicator(details_view_->header(),
                      *details_order_ == TMVSkeinSort::sk_frequency ? 1 : 0, details_descending_);
  else
    details_view_->header()->setSortIndicatorShown(false);
  details_view_->FitColumns();
  if (details_model_->TreeRows() > 0) {
    details_view_->ExpandToOutlineLevel(level_, as_tree_);
    details_view_->setCurrentIndex(details_model_->index(0, 0));
  }
  window_.SetStatusFigure(status_panel::kStatusText, Q(IntToDecStr(total)),
                          tr("occurrences of the skeins shown"));
}

void TTreesPanel::ExpandToOutlineLevel() {
  if (!as_tree_ || TreesUpdating() || details_model_->TreeRows() == 0) return;
  window_.SetStatusText(status_panel::kStatusText,
                        Q(MsgFmt("MVExpandingSkeinItemsToLevelD", level_)));
  {
    TBusyCursor busy;
    details_view_->ExpandToOutlineLevel(level_, true);
  }
  FocusDetails();
}

void TTreesPanel::DetailsHeaderClicked(int section) {
  TSkeinSession* s = window_.Session();
  if (!s || TreesUpdating() || !details_model_->Tree()) return;
  const TMVSkeinSort how = SortOfSection(section);
  s->SetSortChoice(how);
  TBusyCursor busy;
  if (details_order_ == how) {
    details_model_->Reverse();
    details_descending_ = !details_descending_;
  } else {
    details_model_->Sort(how);
    details_order_ = how;
    details_descending_ = how == TMVSkeinSort::sk_frequency;
  }
  ShowSortIndicator(details_view_->header(), section, details_descending_);
}

int32_t TTreesPanel::CurrentSelectedDetailsRow() const {
  const QModelIndex current = details_view_->currentIndex();
  const int32_t row = details_model_->RowOf(current);
  if (row <= TDetailsTree::kRoot || !details_view_->selectionModel()->isSelected(current))
    return -1;
  return row;
}

void TTreesPanel::DetailsRowClicked() {
  const TDetailsTree* tree = details_model_->Tree();
  if (!window_.Session() || TreesUpdating() || !tree) return;
  const int32_t row = CurrentSelectedDetailsRow();
  if (row < 0) return;
  window_.SetStatusFigure(status_panel::kStatusText,
                          Q(tree->Cluster(row) + " (" + IntToDecStr(tree->Occurrences(row)) + ")"),
                          tr("the skein and its occurrences"));
}

// ---- Filter and Clear

void TTreesPanel::FilterCommand() {
  TSkeinSession* s = window_.Session();
  TDetailsTree* tree = details_model_->Tree();
  if (!s || TreesUpdating() || !tree) return;
  // The checks write the rows' texts: the model answers none meanwhile.
  details_model_->SetUpdating(true);
  details_view_->setEnabled(false);
  details_view_->viewport()->update();
  auto counts = std::make_shared<TDetailsTree::TFilterCounts>();
  const TSkeinMutualChecks checks = FilterChecks();
  const bool started = StartTreeJob(
      "filter", [s, tree, checks, counts] { *counts = s->FilterDetails(*tree, checks); },
      [this, counts](const TJobOutcome& outcome) { FilterEnded(*counts, outcome); });
  if (!started) {
    details_model_->SetUpdating(false);
    details_view_->setEnabled(true);
  }
}

void TTreesPanel::FilterEnded(const TDetailsTree::TFilterCounts& counts,
                              const TJobOutcome& outcome) {
  details_model_->SetUpdating(false);
  details_view_->setEnabled(true);
  details_model_->BeginTreeChange();
  details_model_->EndTreeChange();
  details_view_->FitColumns();
  window_.ReportOutcome(outcome);
  RestoreCountPanels();
  if (counts.total > 0)
    window_.SetStatusFigure(status_panel::kStatusText,
                            Q(MsgFmt("MVNmanyOutOfNmanyRemainAfterFiltering",
                                     IntToDecStr(counts.remaining), IntToDecStr(counts.total))),
                            tr("rows after the filter, out of all rows"));
  pages_->setCurrentWidget(details_view_);
  if (details_view_->isVisible()) details_view_->setFocus();
  emit treesCommandFinished();
}

void TTreesPanel::ClearFilterCommand() {
  if (!window_.Session() || TreesUpdating() || !details_model_->Tree()) return;
  {
    TBusyCursor busy;
    details_model_->Unhide();
  }
  window_.SetStatusText(status_panel::kStatusText, {});
  if (pages_->currentWidget() == details_view_ && details_view_->isVisible())
    details_view_->setFocus();
}

// ---- Show Details

void TTreesPanel::ShowDetailsCommand() {
  const TDetailsTree* tree = details_model_->Tree();
  TSkeinSession* s = window_.Session();
  if (!s || TreesUpdating() || !tree) return;
  const int32_t row = CurrentSelectedDetailsRow();
  if (row < 0) return;
  const std::vector<int32_t> selected = DetailsSelection();
  lemma_forms_->setWindowTitle(Q(tree->SkeinText(row)));
  lemma_forms_->ClearLines();
  T_WholeSkeinHolder* holder = &s->Holder();
  auto result = std::make_shared<TShowDetailsResult>();
  StartTreeJob(
      "show details",
      [holder, tree, selected, result] { *result = ShowDetails(*holder, *tree, selected); },
      [this, result](const TJobOutcome& outcome) { ShowLemmaForms(result->Lines(), outcome); });
}

void TTreesPanel::ShowLemmaForms(const std::vector<std::string>& lines,
                                 const TJobOutcome& outcome) {
  RestoreCountPanels();
  if (window_.ReportOutcome(outcome)) {
    QStringList shown;
    for (const std::string& line : lines) shown << Q(line);
    lemma_forms_->AddLines(shown);
    const QScreen* screen = lemma_forms_->screen();
    const int inch = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    lemma_forms_->SetTheHeaders({{Q(Msg("MVClusters")), 3 * inch}});
    ShowOnScreen(lemma_forms_, window_.Window());
  }
  emit treesCommandFinished();
}

}  // namespace skein::app
