// TMainWordsView: the main-word tree (`ElXTreeMain`), a flat tree view over
// the TMainWordsModel. Rows can be dragged onto the selected-words list:
// while a drag that started here runs, DraggedRow() is the row that was
// current when it started (-1 otherwise). The view accepts no drops.
//
// Columns: "Word" takes the room the "Freq" column leaves; "Freq" is always
// wide enough for the widest figure of the list (FitColumns) and keeps a
// width the user gives it (FreqWidth, SetFreqWidth; 0: none given).
#pragma once

#include <QTreeView>

namespace skein::app {

class TMainWordsView : public QTreeView {
  Q_OBJECT

 public:
  explicit TMainWordsView(QWidget* parent = nullptr);

  int DraggedRow() const { return dragged_row_; }

  void FitColumns(const QString& widest_figure);
  int FreqWidth() const { return user_freq_width_; }
  void SetFreqWidth(int width);

 protected:
  void startDrag(Qt::DropActions supported) override;

 private:
  int dragged_row_ = -1;
  int user_freq_width_ = 0;
  int figure_width_ = 0;
  bool fitting_ = false;
};

}  // namespace skein::app
