#include "app/models/keyness_model.h"

#include <algorithm>

#include "app/qt_text.h"
#include "output/keyness_export.h"

namespace skein::app {

namespace {

// The value a column sorts by.
double SortValue(const TKeynessRow& r, int column) {
  switch (column) {
    case 1:
      return static_cast<double>(r.study);
    case 2:
      return static_cast<double>(r.reference);
    case 3:
      return r.study_pm;
    case 4:
      return r.reference_pm;
    case 5:
      return r.sign;
    case 6:
      return r.sign * r.g2;
    case 7:
      return r.stars;
    case 8:
      return r.log_ratio.value;
    case 9:
      return r.log_ratio.low;
    case 10:
      return r.log_ratio.high;
    case 11:
      return r.percent_diff;
    default:
      return 0;
  }
}

}  // namespace

TKeynessModel::TKeynessModel(QObject* parent) : QAbstractTableModel(parent) {}

void TKeynessModel::SetTable(TKeynessTable table) {
  beginResetModel();
  table_ = std::move(table);
  sort_column_ = -1;
  Select();
  endResetModel();
}

void TKeynessModel::SetMinimumStars(int stars) {
  beginResetModel();
  min_stars_ = std::clamp(stars, 0, 4);
  Select();
  endResetModel();
}

void TKeynessModel::Select() {
  shown_.clear();
  for (size_t i = 0; i < table_.rows.size(); ++i)
    if (table_.rows[i].stars >= min_stars_) shown_.push_back(static_cast<int>(i));
  if (sort_column_ < 0) return;
  const int c = sort_column_;
  const bool up = sort_order_ == Qt::AscendingOrder;
  std::stable_sort(shown_.begin(), shown_.end(), [&](int a, int b) {
    const TKeynessRow& x = table_.rows[static_cast<size_t>(a)];
    const TKeynessRow& y = table_.rows[static_cast<size_t>(b)];
    if (c == 0) return up ? x.text < y.text : y.text < x.text;
    const double vx = SortValue(x, c), vy = SortValue(y, c);
    return up ? vx < vy : vy < vx;
  });
}

int TKeynessModel::TableRow(int row) const {
  return row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[static_cast<size_t>(row)] : -1;
}

TKeynessTable TKeynessModel::ShownTable() const {
  TKeynessTable t = table_;
  t.rows.clear();
  for (int i : shown_) t.rows.push_back(table_.rows[static_cast<size_t>(i)]);
  return t;
}

int TKeynessModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int TKeynessModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(KeynessHeadings().size());
}

QVariant TKeynessModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.parent().isValid()) return {};
  const int r = TableRow(index.row());
  if (r < 0 || index.column() < 0 || index.column() >= columnCount()) return {};
  if (role == Qt::TextAlignmentRole)
    return index.column() == 0 ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const std::vector<std::string> cells = KeynessCells(table_.rows[static_cast<size_t>(r)]);
  return Q(cells[static_cast<size_t>(index.column())]);
}

QVariant TKeynessModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const std::vector<std::string> h = KeynessHeadings();
  if (section < 0 || section >= static_cast<int>(h.size())) return {};
  return Q(h[static_cast<size_t>(section)]);
}

void TKeynessModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<int> rows_before;
  for (const QModelIndex& i : before) rows_before.push_back(TableRow(i.row()));
  sort_column_ = column;
  sort_order_ = order;
  Select();
  QModelIndexList after;
  for (size_t k = 0; k < rows_before.size(); ++k) {
    const auto at = std::find(shown_.begin(), shown_.end(), rows_before[k]);
    after.push_back(at == shown_.end() ? QModelIndex()
                                       : index(static_cast<int>(at - shown_.begin()),
                                               before[static_cast<int>(k)].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace skein::app
