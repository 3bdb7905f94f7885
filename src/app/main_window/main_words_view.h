// TMainWordsView: the main-word tree (`ElXTreeMain`), a flat tree view over
// the TMainWordsModel. Rows can be dragged onto the selected-words list:
// while a drag that started here runs, DraggedRow() is the row that was
// current when it started (-1 otherwise). The view accepts no drops.
#pragma once

#include <QTreeView>

namespace skein::app {

class TMainWordsView : public QTreeView {
  Q_OBJECT

 public:
  explicit TMainWordsView(QWidget* parent = nullptr);

  int DraggedRow() const { return dragged_row_; }

 protected:
  void startDrag(Qt::DropActions supported) override;

 private:
  int dragged_row_ = -1;
};

}  // namespace skein::app
