#include "app/main_window/details_view.h"

#include <QHeaderView>
#include <algorithm>
#include <utility>

#include "app/models/details_model.h"

namespace skein::app {

TDetailsView::TDetailsView(QWidget* parent) : QTreeView(parent) {
  setObjectName("ElXTreeDetail");
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setIndentation(12);
  setAnimated(false);
  setExpandsOnDoubleClick(false);
  setAllColumnsShowFocus(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(false);
  header()->setStretchLastSection(true);
  header()->setMinimumSectionSize(30);
}

void TDetailsView::SetDetailsModel(TDetailsModel* model) {
  model_ = model;
  setModel(model);
  header()->resizeSection(0, 225);
  header()->resizeSection(1, 64);
  header()->resizeSection(2, 400);
}

void TDetailsView::ExpandToOutlineLevel(int level, bool as_tree) {
  if (!model_) return;
  const QModelIndex root = model_->index(0, 0);
  collapseAll();
  if (!root.isValid()) return;
  // expand() only notes the rows while a layout is pending; one layout
  // follows.
  scheduleDelayedItemsLayout();
  expand(root);
  if (as_tree) {
    // (row, its depth) of the expanded rows whose children are to be seen to.
    std::vector<std::pair<QModelIndex, int>> todo{{root, 0}};
    while (!todo.empty()) {
      const auto [parent, depth] = todo.back();
      todo.pop_back();
      if (depth + 1 >= level) continue;
      const int n = model_->rowCount(parent);
      for (int i = 0; i < n; ++i) {
        const QModelIndex child = model_->index(i, 0, parent);
        if (!model_->hasChildren(child)) continue;
        expand(child);
        todo.emplace_back(child, depth + 1);
      }
    }
  }
  executeDelayedItemsLayout();
}

std::vector<int32_t> TDetailsView::SelectedTreeRows() const {
  if (!model_ || !selectionModel()) return {};
  // Each selected row with its places from the top down, so that they go
  // out in the order the view shows them.
  std::vector<std::pair<std::vector<int>, int32_t>> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows(0)) {
    std::vector<int> path;
    for (QModelIndex at = i; at.isValid(); at = at.parent()) path.push_back(at.row());
    std::reverse(path.begin(), path.end());
    rows.emplace_back(std::move(path), model_->RowOf(i));
  }
  std::sort(rows.begin(), rows.end());
  std::vector<int32_t> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(r.second);
  return out;
}

}  // namespace skein::app
