// TDetailsModel: the details tree's rows as an item model over a
// TDetailsTree (skein/details_tree.h), which it owns.
//
// The model has one top-level row, the tree's root; below it the rows of
// the tree in their current order. A model index carries its tree row
// number as internal id; its row is the place among the parent's children
// that are shown. Columns: "Skein", "Freq." (right-aligned) and "Details";
// their texts are computed from the tree (and so from the holder's list)
// when the view asks.
//
// Hidden rows (the filter's) are left out of the model, together with
// everything below them; they keep their place in the tree, so that the
// selection set and the commands that read the tree see them. While no row
// is hidden the model reads the tree's own child lists and holds nothing
// per row; once a row is hidden it keeps, per tree row, the first of its
// shown children in one list of shown children and its place among its
// shown siblings (12 bytes a row at most).
//
// Changes of the tree's order or hidden flags (sorting, a filter, clearing
// it) are made between BeginTreeChange() and EndTreeChange(): the model
// then works out what is shown again and moves the persistent indexes (the
// view's expanded rows and selection) to the rows' new places; indexes of
// rows that are no longer shown become invalid.
//
// Updating state: while it is on (a job writes the rows' texts), data()
// answers nothing; the structure stays as it was until EndTreeChange().
#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <memory>
#include <vector>

#include "skein/skein_base_word.h"

namespace skein {
class TDetailsTree;
}

namespace skein::app {

class TDetailsModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 3;

  explicit TDetailsModel(QObject* parent = nullptr);
  ~TDetailsModel() override;

  // Shows this tree (none: no rows); a model reset.
  void SetTree(std::unique_ptr<TDetailsTree> tree);
  const TDetailsTree* Tree() const { return tree_.get(); }
  TDetailsTree* Tree() { return tree_.get(); }
  // Rows of the tree, the hidden ones and the root included (0 without one).
  int32_t TreeRows() const;

  void SetUpdating(bool updating) { updating_ = updating; }
  bool Updating() const { return updating_; }

  // The tree row of an index (-1 for an invalid one) and the index of a
  // tree row (invalid when the row is not shown).
  int32_t RowOf(const QModelIndex& index) const;
  QModelIndex IndexOfRow(int32_t row, int column = 0) const;
  // Shown: neither the row nor a row above it is hidden.
  bool Shown(int32_t row) const;
  bool AnyHidden() const { return filtered_; }

  void BeginTreeChange(bool sorting = false);
  void EndTreeChange(bool sorting = false);
  // The tree's rows sorted (every level) and shown again, each between the
  // two calls above.
  void Sort(TMVSkeinSort how);
  void Reverse();
  void Unhide();

  // The longest text of the "Freq." column over every row of the tree, and
  // whether any row has a text in the "Details" column (the filter writes
  // them).
  QString WidestFigure() const;
  bool AnyDetailsText() const;

  // Bytes the model holds beside the tree.
  size_t OwnBytes() const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // Works out the shown rows from the tree's hidden flags.
  void TakeVisibility();
  int32_t ShownChildCount(int32_t row) const;
  int32_t ShownChild(int32_t row, int32_t i) const;
  int32_t PlaceAmongShown(int32_t row) const;

  std::unique_ptr<TDetailsTree> tree_;
  bool updating_ = false;
  bool filtered_ = false;                // some row is hidden
  std::vector<int32_t> shown_at_;        // per row: its first shown child in shown_children_
  std::vector<int32_t> shown_children_;  // the shown children, parent by parent
  std::vector<int32_t> shown_place_;     // per row: place among shown siblings, -1: not shown
};

}  // namespace skein::app
