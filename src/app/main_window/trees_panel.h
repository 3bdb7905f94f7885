// TTreesPanel: the working panel of the main window. On the left the Skein
// button with the selected-words list, the type-in edit and the main-word
// tree; on the right the details toolbar and the "Details" and "Notes"
// pages. It also owns the "as Tree" box and the outline level, which the
// main window places in its toolbar, and the lemma forms window.
//
// The panel's commands: the main words filled (the build flow's last step),
// choosing words (double click, drag, typing), the Skein command and the
// details tree it fills (flat or as a tree, expanded to the outline level),
// sorting by header clicks, Filter and Clear, the single click, the details
// popup and Show Details.
//
// The long steps run as jobs (TWindowServices::StartJob): the main words,
// the details with their rows, the filter, a look-up in the details tree
// and Show Details. While one runs the tree commands are refused
// (TreesUpdating()). The outline level, sorting and Clear take a fraction
// of a second even on the largest trees and run at once.
//
// The Skein command's rows name the main word the list was built for (the
// first word of the selected-words list), whatever row of the main tree is
// selected. The selected-words list keeps each word's slot, not its row,
// so that sorting the main words never changes which words are chosen.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window/shown_trees.h"
#include "app/main_window/window_services.h"
#include "runtime/settings_store.h"
#include "skein/details_tree.h"
#include "skein/main_words.h"

class QCheckBox;
class QHeaderView;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;

namespace skein::app {

class TDetailsModel;
class TDetailsView;
class TFormLemmaShower;
class TMainWordsModel;
class TMainWordsView;
class TProfilePage;
class TSelectedWordsList;

class TTreesPanel : public QWidget, private TShownTrees {
  Q_OBJECT

 public:
  TTreesPanel(TWindowServices& window, QWidget* parent);

  // The "as Tree" box and the outline level, for the main toolbar.
  std::vector<QWidget*> ToolbarControls() const;
  // What the output commands may ask of the panel.
  TShownTrees& Shown() { return *this; }

  // ---- the session's life
  // The build flow's last step: the session's main words built as a job
  // (sorted as the settings say) and shown; mainWordsShown at the end.
  void FillMainWords();
  // The working panel shows: both trees leave their updating state.
  void Activate();
  // Both models let go of the session's lists; the notes are emptied.
  void LetGoOfSession();
  // Close: both trees (with their clearing texts), the notes and the
  // selected words emptied.
  void CloseResults();
  // The settings' "as Tree" value (each fill of the main words and each
  // settings refresh): the box and the outline level follow it when it
  // differs from the value they last followed, so a box the user set stays
  // as set while the settings say the same.
  void SetAsTree(bool on);
  // What the window keeps between runs: the halves' widths, the column
  // widths, the main words' sort and direction, "as Tree" and the outline
  // level (the sort and "as Tree" in the skein settings, the rest in the
  // window state).
  void SaveState(TWindowState& state) const;
  void RestoreState(const TWindowState& state);
  // Which commands are offered: the Skein button and the details toolbar.
  void SetCommandsEnabled(bool skein_offered, bool busy);

  // ---- commands
  // The Skein command: the details of the chosen main words (those of the
  // selected-words list, else the main tree's selected row).
  void SkeinCommand();
  // Filter: the relation checks of every details row as a job, then the
  // rows that fail hidden; Clear shows every row again.
  void FilterCommand();
  void ClearFilterCommand();
  // Show Details: the selected details rows in the lemma forms window.
  void ShowDetailsCommand();
  // Adds the main word of a main-tree row to the selected-words list
  // (double click, a drop), once.
  void ChooseMainWord(int main_row);
  // Enter in the type-in edit: the main word its text finds is chosen (at
  // the end of a look-up in the details tree when one runs).
  void ChooseTypedWord();
  // Header clicks: alphabetical for the first column, by frequency for the
  // others; a click on a column whose order the tree has already reverses
  // it. The header's arrow points the way the values run down the rows:
  // down from high to low (or Z to A), up from low to high (or A to Z).
  void MainTreeHeaderClicked(int section);
  void DetailsHeaderClicked(int section);

  // ---- state
  // Whether the trees are being filled, sorted, filtered or searched: the
  // commands of the trees are refused meanwhile.
  bool TreesUpdating() const;
  int LevelValue() const { return level_; }
  // The tree that last had a row selected (the main tree at first).
  QTreeView* SelectedTreeView() const { return selected_view_; }
  const TDetailsTree* DetailsTree() const override;
  TMainWordsModel* MainWordsModel() const { return main_words_model_; }
  TDetailsModel* DetailsModel() const { return details_model_; }
  TProfilePage* ProfilePage() const { return profile_page_; }
  TDetailsView* DetailsView() const { return details_view_; }
  TFormLemmaShower* LemmaForms() const { return lemma_forms_; }

 signals:
  // A command of the panel for the main window's dispatcher (the Skein
  // button).
  void commandRequested(int tag);
  // The Concordance command of the details tree: its tool button, its
  // popup entry and a double click on a row.
  void concordanceRequested();
  // The end of FillMainWords, whatever its outcome.
  void mainWordsShown();
  // The end of every command of the trees that ran as a job.
  void treesCommandFinished();

 private:
  // TShownTrees
  std::vector<int32_t> DetailsSelection() const override;
  std::optional<TExportTree> ExportTree(int32_t* selected_row) const override;
  bool MainWordsUpdating() const override;
  void HoldMainWords(bool hold) override;
  void FocusDetails() override;

  // ---- creation (trees_panel.cpp)
  QWidget* CreateLeftSide(QWidget* parent);
  QWidget* CreateRightSide(QWidget* parent);
  void CreateToolbarControls();
  void ConnectMainTree();
  void ConnectDetailsTree();

  // ---- the trees
  void ClearMainTree();
  void ClearDetailsTree();
  void MainWordsFilled(const TJobOutcome& outcome);
  void FillDetailsTree(std::unique_ptr<TDetailsTree> tree, int32_t variants);
  void BuildDetailsTree(const std::string& name, const std::vector<int32_t>& items, bool as_tree,
                        const std::string& root, bool reorganise);
  void DetailsBuilt(bool from_skein_command, std::unique_ptr<TDetailsTree> tree, int32_t variants,
                    const TJobOutcome& outcome);
  bool CollectSelectedItems();
  void FilterEnded(const TDetailsTree::TFilterCounts& counts, const TJobOutcome& outcome);
  void ShowLemmaForms(const std::vector<std::string>& lines, const TJobOutcome& outcome);
  bool StartTreeJob(const std::string& name, TWindowServices::TWork work, TJobRunner::TDone done);
  void RestoreCountPanels();
  void MainTreeSelectionChanged();
  void PutHintIntoSelectedList();
  void AsTreeClicked(bool on);
  void SetLevelValue(int level);
  void ExpandToOutlineLevel();
  void TypedLookup(const QString& text);
  void DetailsLookupEnded(int32_t row, const TJobOutcome& outcome);
  void DetailsRowClicked();
  void TreeSelected(QTreeView* tree);
  // The Profile page: the profile of the one selected variant, or empty
  // (trees_panel_profile.cpp).
  void ShowProfile();
  int32_t CurrentSelectedDetailsRow() const;
  static void ShowSortIndicator(QHeaderView* header, int section, bool descending);

  enum class TSelectedTree { main_words, details };

  TWindowServices& window_;
  int level_ = 1;
  bool as_tree_ = false;
  std::optional<bool> as_tree_setting_;  // the settings' value the box last followed
  bool in_lookup_ = false;
  std::optional<QString> pending_lookup_;                    // typed while a look-up ran
  bool choose_typed_pending_ = false;                        // Enter while a look-up ran
  TMVSkeinSort main_order_ = TMVSkeinSort::sk_alphabetical;  // of the main tree's rows
  bool main_descending_ = false;                             // Z to A, or high to low
  bool main_sorted_ = false;                   // main_order_ and main_descending_ are a list's
  std::optional<bool> next_descending_;        // the direction of the next list shown
  std::optional<TMVSkeinSort> details_order_;  // of the details rows (none: the fill's)
  bool details_descending_ = false;
  std::vector<int32_t> selected_items_;  // main-tree rows of the last Skein command
  QTreeView* selected_view_ = nullptr;
  TSelectedTree selected_tree_ = TSelectedTree::main_words;

  // ---- widgets (the object names are the form's)
  QCheckBox* as_tree_box_;
  QSpinBox* level_spin_;
  QSplitter* splitter_;
  QToolButton* skein_button_;
  TSelectedWordsList* selected_words_;
  QLineEdit* type_in_;
  TMainWordsModel* main_words_model_;
  TMainWordsView* main_words_view_;
  QToolBar* details_toolbar_;
  QToolButton* concordance_button_;
  QToolButton* filter_button_;
  QToolButton* clear_button_;
  QTabWidget* pages_;
  TDetailsModel* details_model_;
  TDetailsView* details_view_;
  QPlainTextEdit* notes_;
  TProfilePage* profile_page_ = nullptr;
  bool profiling_ = false;
  QMenu* details_popup_;
  TFormLemmaShower* lemma_forms_;
};

}  // namespace skein::app
