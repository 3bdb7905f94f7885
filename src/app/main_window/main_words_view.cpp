#include "app/main_window/main_words_view.h"

namespace skein::app {

TMainWordsView::TMainWordsView(QWidget* parent) : QTreeView(parent) {
  setObjectName("ElXTreeMain");
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setExpandsOnDoubleClick(false);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setAcceptDrops(false);
}

void TMainWordsView::startDrag(Qt::DropActions supported) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  dragged_row_ = current.row();
  QTreeView::startDrag(supported);
  dragged_row_ = -1;
}

}  // namespace skein::app
