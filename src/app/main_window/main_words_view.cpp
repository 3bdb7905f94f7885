#include "app/main_window/main_words_view.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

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
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(30);
  connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (!fitting_ && column == 1) user_freq_width_ = width;
  });
}

void TMainWordsView::FitColumns(const QString& widest_figure) {
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  figure_width_ = fontMetrics().horizontalAdvance(widest_figure) + 2 * margin + 6;
  SetFreqWidth(user_freq_width_);
}

void TMainWordsView::SetFreqWidth(int width) {
  user_freq_width_ = std::max(0, width);
  if (header()->count() < 2) return;
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  header()->setSectionResizeMode(1, QHeaderView::Interactive);
  // A width the user gave stays unless the widest figure needs more.
  const int freq = user_freq_width_ > 0
                       ? std::max(user_freq_width_, figure_width_)
                       : std::max({60, header()->sectionSizeHint(1), figure_width_});
  fitting_ = true;
  header()->resizeSection(1, freq);
  fitting_ = false;
}

void TMainWordsView::startDrag(Qt::DropActions supported) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  dragged_row_ = current.row();
  QTreeView::startDrag(supported);
  dragged_row_ = -1;
}

}  // namespace skein::app
