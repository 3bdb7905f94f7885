// TConcordanceModel: the lines of a concordance (output/concordance.h) as a
// table: one row per line, in the concordance's current order (reversed when
// sorted descending).
//
// Columns: "N" (the row's number), "Left" (the left context), "Skein" (the
// skein's words with what stands between them; the segments, with their
// marks, are given under SegmentsRole for the delegate that highlights
// them), "Right", "Text" (the text's file name), "Position" (the byte
// position the line starts from) and "Note" (why a line cannot be shown as
// it should: text missing, changed, words not found). Lines of a missing or
// unreadable text are drawn on a light red ground, those of a changed text
// on a light yellow one.
//
// Sorting (a header click or Sort()): "Text" and "Position" sort by text and
// place, "Left" and "Right" by the words on that side, nearest first, "N"
// and "Skein" restore the order of the request.
#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "output/concordance.h"

namespace skein::app {

class TConcordanceModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { kNumber, kLeft, kSkein, kRight, kText, kPosition, kNote, kColumns };
  // A QVariantList of QVariantMaps {"text": QString, "mark": int (TConcordMark)}.
  static constexpr int SegmentsRole = Qt::UserRole + 1;
  // The line's TConcordLineState as an int.
  static constexpr int StateRole = Qt::UserRole + 2;

  explicit TConcordanceModel(QObject* parent = nullptr);

  // Takes the concordance (none: no rows); the order is its own.
  void SetConcordance(std::unique_ptr<TConcordance> concordance);
  const TConcordance* Concordance() const { return concordance_.get(); }

  // The line of a row, and its index in Concordance()->Lines().
  const TConcordLine& Line(int row) const;
  size_t LineIndex(int row) const;

  // The order a column sorts by.
  static TConcordSort SortOfColumn(int column);
  void Sort(TConcordSort how, Qt::SortOrder order = Qt::AscendingOrder);
  TConcordSort SortedBy() const { return sorted_by_; }
  Qt::SortOrder SortOrder() const { return order_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  std::unique_ptr<TConcordance> concordance_;
  TConcordSort sorted_by_ = TConcordSort::request;
  Qt::SortOrder order_ = Qt::AscendingOrder;
};

}  // namespace skein::app
