// TKeynessModel: the rows of a keyness table (skein/keyness.h) as a flat
// table with the columns of the text form (output/keyness_export.h):
// Skein, Freq. study, Freq. reference, PM study, PM reference, Key, G2,
// Sig., Log Ratio, LR low, LR high, %DIFF. The figures are right-aligned;
// the texts are those of the text form.
//
// Sorting (sort(), the view's header) orders the shown rows by a column:
// the figures by value (%DIFF "inf" above every number, Key by sign, Sig. by
// level), Skein by text; ties keep the table's order. The significance
// filter shows only the rows that reach a number of stars (0: all).
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "skein/keyness.h"

namespace skein::app {

class TKeynessModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TKeynessModel(QObject* parent = nullptr);

  void SetTable(TKeynessTable table);
  const TKeynessTable& Table() const { return table_; }
  // Shows the rows with at least `stars` stars (0 to 4).
  void SetMinimumStars(int stars);
  int MinimumStars() const { return min_stars_; }
  // The table row a model row shows (-1 outside).
  int TableRow(int row) const;
  // The shown rows as a table of their own (the about lines stay).
  TKeynessTable ShownTable() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void Select();

  TKeynessTable table_;
  std::vector<int> shown_;  // table rows, in the order shown
  int min_stars_ = 0;
  int sort_column_ = -1;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace skein::app
