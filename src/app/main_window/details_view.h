// TDetailsView: the details tree (`ElXTreeDetail`), a tree view over a
// TDetailsModel.
//
// Columns "Skein", "Freq." and "Details"; the header sections are clickable
// and show the sort order. A double click does not expand a row: it is the
// Concordance command's (the trees panel connects it).
//
// Column widths: the "Freq." column is always wide enough for the widest
// figure of the tree (FitColumns). The "Skein" column keeps the width the
// user gave it, else it is as wide as the rows in view need, from 225
// pixels up to half the view; while the "Details" column is empty
// (before a filter) the "Skein" column also takes the room the "Details"
// column would leave empty, down to the width of its heading. Every column
// can be resized; a width the user sets is kept for later fills (Widths,
// SetWidths).
//
// ExpandToOutlineLevel(level): the root and every shown row above depth
// `level` (root 0, its children 1, ...) that has shown children are
// expanded, every other row collapsed. The expansion is laid out once at
// the end, so that it takes time in proportion to the rows it reaches.
#pragma once

#include <QTreeView>
#include <cstdint>
#include <vector>

namespace skein::app {

class TDetailsModel;

class TDetailsView : public QTreeView {
  Q_OBJECT

 public:
  static constexpr int kSkeinWidth = 225;

  explicit TDetailsView(QWidget* parent = nullptr);

  void SetDetailsModel(TDetailsModel* model);
  TDetailsModel* DetailsModel() const { return model_; }

  // level 1..8; `as_tree` false expands the root alone.
  void ExpandToOutlineLevel(int level, bool as_tree);
  // The tree rows of the selected rows, in the order of the view.
  std::vector<int32_t> SelectedTreeRows() const;

  // Fits the columns to the model's rows (after every fill and filter).
  void FitColumns();
  // The widths the user set, column by column (0: none set).
  std::vector<int> Widths() const { return user_widths_; }
  void SetWidths(const std::vector<int>& widths);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int FigureWidth(const QString& text) const;
  void ResizeSection(int column, int width);
  // Sets the widths from what FitColumns found out.
  void Arrange();

  TDetailsModel* model_ = nullptr;
  std::vector<int> user_widths_ = std::vector<int>(3, 0);
  bool fitting_ = false;  // the view itself resizes a section
  bool details_empty_ = true;
  int figure_width_ = 0;  // of the widest "Freq." text
};

}  // namespace skein::app
