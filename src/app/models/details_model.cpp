#include "app/models/details_model.h"

#include "app/qt_text.h"
#include "skein/details_tree.h"

namespace skein::app {

namespace {
constexpr quintptr kRootId = static_cast<quintptr>(TDetailsTree::kRoot);
}

TDetailsModel::TDetailsModel(QObject* parent) : QAbstractItemModel(parent) {}

TDetailsModel::~TDetailsModel() = default;

void TDetailsModel::SetTree(std::unique_ptr<TDetailsTree> tree) {
  beginResetModel();
  tree_ = std::move(tree);
  if (tree_ && tree_->Count() == 0) tree_.reset();
  TakeVisibility();
  endResetModel();
}

int32_t TDetailsModel::TreeRows() const {
  return tree_ ? tree_->Count() : 0;
}

void TDetailsModel::TakeVisibility() {
  filtered_ = false;
  shown_at_ = {};
  shown_children_ = {};
  shown_place_ = {};
  if (!tree_) return;
  const int32_t n = tree_->Count();
  for (int32_t r = 0; r < n && !filtered_; ++r) filtered_ = tree_->Hidden(r);
  if (!filtered_) return;
  // A parent's number is below its children's: going up the numbers, a
  // row's place is known (or it is known not to show) before its children
  // are reached.
  shown_place_.assign(static_cast<size_t>(n), -1);
  shown_at_.assign(static_cast<size_t>(n) + 1, 0);
  if (!tree_->Hidden(TDetailsTree::kRoot)) shown_place_[0] = 0;
  for (int32_t r = 0; r < n; ++r) {
    shown_at_[static_cast<size_t>(r)] = static_cast<int32_t>(shown_children_.size());
    if (shown_place_[static_cast<size_t>(r)] < 0) continue;
    int32_t k = 0;
    for (int32_t i = 0, c = tree_->ChildCount(r); i < c; ++i) {
      const int32_t child = tree_->Child(r, i);
      if (tree_->Hidden(child)) continue;
      shown_place_[static_cast<size_t>(child)] = k++;
      shown_children_.push_back(child);
    }
  }
  shown_at_[static_cast<size_t>(n)] = static_cast<int32_t>(shown_children_.size());
  shown_children_.shrink_to_fit();
}

int32_t TDetailsModel::ShownChildCount(int32_t row) const {
  if (!filtered_) return tree_->ChildCount(row);
  if (shown_place_[static_cast<size_t>(row)] < 0) return 0;
  return shown_at_[static_cast<size_t>(row) + 1] - shown_at_[static_cast<size_t>(row)];
}

int32_t TDetailsModel::ShownChild(int32_t row, int32_t i) const {
  if (!filtered_) return tree_->Child(row, i);
  return shown_children_[static_cast<size_t>(shown_at_[static_cast<size_t>(row)] + i)];
}

int32_t TDetailsModel::PlaceAmongShown(int32_t row) const {
  if (row == TDetailsTree::kRoot) return filtered_ ? shown_place_[0] : 0;
  return filtered_ ? shown_place_[static_cast<size_t>(row)] : tree_->IndexInParent(row);
}

bool TDetailsModel::Shown(int32_t row) const {
  if (!tree_ || row < 0 || row >= tree_->Count()) return false;
  return PlaceAmongShown(row) >= 0;
}

int32_t TDetailsModel::RowOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return -1;
  return static_cast<int32_t>(index.internalId());
}

QModelIndex TDetailsModel::IndexOfRow(int32_t row, int column) const {
  if (!Shown(row) || column < 0 || column >= kColumns) return {};
  return createIndex(PlaceAmongShown(row), column, static_cast<quintptr>(row));
}

void TDetailsModel::BeginTreeChange(bool sorting) {
  emit layoutAboutToBeChanged(
      {}, sorting ? QAbstractItemModel::VerticalSortHint : QAbstractItemModel::NoLayoutChangeHint);
}

void TDetailsModel::EndTreeChange(bool sorting) {
  TakeVisibility();
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before)
    after.push_back(IndexOfRow(static_cast<int32_t>(i.internalId()), i.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged(
      {}, sorting ? QAbstractItemModel::VerticalSortHint : QAbstractItemModel::NoLayoutChangeHint);
}

void TDetailsModel::Sort(TMVSkeinSort how) {
  if (!tree_) return;
  BeginTreeChange(true);
  tree_->Sort(how);
  EndTreeChange(true);
}

void TDetailsModel::Reverse() {
  if (!tree_) return;
  BeginTreeChange(true);
  tree_->Reverse();
  EndTreeChange(true);
}

QString TDetailsModel::WidestFigure() const {
  std::string widest;
  if (tree_)
    for (int32_t r = 0; r < tree_->Count(); ++r) {
      std::string text = tree_->FreqText(r);
      if (text.size() > widest.size()) widest = std::move(text);
    }
  return Q(widest);
}

bool TDetailsModel::AnyDetailsText() const {
  if (!tree_) return false;
  for (int32_t r = 0; r < tree_->Count(); ++r)
    if (!tree_->DetailsText(r).empty()) return true;
  return false;
}

void TDetailsModel::Unhide() {
  if (!tree_) return;
  BeginTreeChange();
  tree_->Unhide();
  EndTreeChange();
}

size_t TDetailsModel::OwnBytes() const {
  return (shown_at_.capacity() + shown_children_.capacity() + shown_place_.capacity()) *
         sizeof(int32_t);
}

QModelIndex TDetailsModel::index(int row, int column, const QModelIndex& parent) const {
  if (!tree_ || row < 0 || column < 0 || column >= kColumns) return {};
  if (!parent.isValid()) {
    if (row != 0 || !Shown(TDetailsTree::kRoot)) return {};
    return createIndex(0, column, kRootId);
  }
  if (parent.column() != 0) return {};
  const int32_t p = static_cast<int32_t>(parent.internalId());
  if (row >= ShownChildCount(p)) return {};
  return createIndex(row, column, static_cast<quintptr>(ShownChild(p, row)));
}

QModelIndex TDetailsModel::parent(const QModelIndex& child) const {
  if (!tree_ || !child.isValid()) return {};
  const int32_t r = static_cast<int32_t>(child.internalId());
  if (r == TDetailsTree::kRoot) return {};
  const int32_t p = tree_->Parent(r);
  return createIndex(PlaceAmongShown(p), 0, static_cast<quintptr>(p));
}

int TDetailsModel::rowCount(const QModelIndex& parent) const {
  if (!tree_) return 0;
  if (!parent.isValid()) return Shown(TDetailsTree::kRoot) ? 1 : 0;
  if (parent.column() != 0) return 0;
  return ShownChildCount(static_cast<int32_t>(parent.internalId()));
}

int TDetailsModel::columnCount(const QModelIndex&) const {
  return kColumns;
}

bool TDetailsModel::hasChildren(const QModelIndex& parent) const {
  return rowCount(parent) > 0;
}

QVariant TDetailsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !tree_ || updating_) return {};
  const int32_t row = static_cast<int32_t>(index.internalId());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case 0:
          return Q(tree_->SkeinText(row));
        case 1:
          return Q(tree_->FreqText(row));
        default:
          return Q(tree_->DetailsText(row));
      }
    case Qt::TextAlignmentRole:
      return index.column() == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                 : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant TDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    switch (section) {
      case 0:
        return QStringLiteral("Skein");
      case 1:
        return QStringLiteral("Freq.");
      case 2:
        return QStringLiteral("Details");
      default:
        return {};
    }
  }
  if (role == Qt::TextAlignmentRole && section == 1)
    return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
  return {};
}

Qt::ItemFlags TDetailsModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || !tree_) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (tree_->ChildCount(static_cast<int32_t>(index.internalId())) == 0)
    f |= Qt::ItemNeverHasChildren;
  return f;
}

}  // namespace skein::app
