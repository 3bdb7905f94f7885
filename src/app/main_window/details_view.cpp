#include "app/main_window/details_view.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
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
  header()->setSectionResizeMode(QHeaderView::Interactive);
  connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (fitting_ || column < 0 || column >= static_cast<int>(user_widths_.size())) return;
    // The last column takes what is left: its width is not the user's.
    if (column == header()->count() - 1) return;
    user_widths_[static_cast<size_t>(column)] = width;
  });
}

void TDetailsView::SetDetailsModel(TDetailsModel* model) {
  model_ = model;
  setModel(model);
  fitting_ = true;
  header()->resizeSection(0, kSkeinWidth);
  header()->resizeSection(1, 64);
  header()->resizeSection(2, 400);
  fitting_ = false;
}

int TDetailsView::FigureWidth(const QString& text) const {
  // The item delegate elides a text that is not narrower than the cell
  // less a margin on either side.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return fontMetrics().horizontalAdvance(text) + 2 * margin + 6;
}

void TDetailsView::ResizeSection(int column, int width) {
  if (header()->sectionSize(column) == width) return;
  fitting_ = true;
  header()->resizeSection(column, width);
  fitting_ = false;
}

void TDetailsView::SetWidths(const std::vector<int>& widths) {
  for (size_t i = 0; i < user_widths_.size() && i < widths.size(); ++i)
    user_widths_[i] = std::max(0, widths[i]);
  Arrange();
}

void TDetailsView::FitColumns() {
  if (!model_) return;
  details_empty_ = !model_->AnyDetailsText();
  figure_width_ = FigureWidth(model_->WidestFigure());
  Arrange();
}

void TDetailsView::Arrange() {
  // A width the user gave stays unless the widest figure needs more.
  const int freq = user_widths_[1] > 0 ? std::max(user_widths_[1], figure_width_)
                                       : std::max(header()->sectionSizeHint(1), figure_width_);
  ResizeSection(1, freq);
  int skein = user_widths_[0];
  if (skein <= 0)
    // As wide as the skeins in view need, up to half the view.
    skein = std::clamp(sizeHintForColumn(0), kSkeinWidth,
                       std::max(kSkeinWidth, viewport()->width() / 2));
  if (details_empty_)
    skein = std::max(skein, viewport()->width() - freq - header()->sectionSizeHint(2));
  ResizeSection(0, skein);
  // The last column takes what is left, down to its heading's width.
  ResizeSection(2, header()->sectionSizeHint(2));
}

void TDetailsView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  if (details_empty_) Arrange();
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
