// TMainWordsModel: the main-word tree's rows over the session's main-words
// list. Row i stands for entry i of MainWords() in its current order; the
// texts are computed when the view asks: column 0 "Word" (red), column 1
// "Freq" (blue, right-aligned), the word's reference count less one with the
// user's digit grouping. The model holds nothing per row.
//
// Updating state: while it is on (a job may change the list), the model
// answers no texts and the view is neither painted nor used; the row count
// stays as it was when the list was last taken. SetSession / Refresh take
// the list again (a model reset).
#pragma once

#include <QAbstractItemModel>

namespace skein {
class TSkeinSession;
}

namespace skein::app {

class TMainWordsModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TMainWordsModel(QObject* parent = nullptr);

  // The session whose main words are shown (none: no rows).
  void SetSession(const TSkeinSession* session);
  // Takes the list again after it changed (sorting, a new list).
  void Refresh();
  void SetUpdating(bool updating) { updating_ = updating; }
  bool Updating() const { return updating_; }

  // The word of a row ("" outside the list).
  QString Word(int row) const;
  // The main word's slot in the skein index (-1 outside the list), and the
  // row that shows a slot now (-1 when none does): the slot stays with the
  // word however the list is sorted.
  int Slot(int row) const;
  int RowOfSlot(int slot) const;
  // The longest text of the "Freq" column over every row.
  QString WidestFigure() const;

  // A drag carries the words as plain text, one a line.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const TSkeinSession* session_ = nullptr;
  int rows_ = 0;
  bool updating_ = false;
};

}  // namespace skein::app
