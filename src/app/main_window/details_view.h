// TDetailsView: the details tree (`ElXTreeDetail`), a tree view over a
// TDetailsModel.
//
// Columns "Skein", "Freq." and "Details"; the header sections are clickable
// and show the sort order. A double click does not expand a row: it is the
// Concordance command's (the trees panel connects it).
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
  explicit TDetailsView(QWidget* parent = nullptr);

  void SetDetailsModel(TDetailsModel* model);
  TDetailsModel* DetailsModel() const { return model_; }

  // level 1..8; `as_tree` false expands the root alone.
  void ExpandToOutlineLevel(int level, bool as_tree);
  // The tree rows of the selected rows, in the order of the view.
  std::vector<int32_t> SelectedTreeRows() const;

 private:
  TDetailsModel* model_ = nullptr;
};

}  // namespace skein::app
