// TShownTrees: what the output commands may ask of the trees panel. The
// trees as they stand now and what is selected in them; the panel keeps its
// widgets to itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "output/export_tree.h"

namespace skein {
class TDetailsTree;
}  // namespace skein

namespace skein::app {

class TShownTrees {
 public:
  // The details tree shown now (none before a Skein command) and its
  // selected rows (row numbers of that tree, in the view's order).
  virtual const TDetailsTree* DetailsTree() const = 0;
  virtual std::vector<int32_t> DetailsSelection() const = 0;
  // What the tree that last had a row selected shows, for Save As and Copy
  // (selected and expanded flags set); none without rows. selected_row:
  // the current row, -1 when none.
  virtual std::optional<TExportTree> ExportTree(int32_t* selected_row = nullptr) const = 0;
  // Whether the main words are being filled or held.
  virtual bool MainWordsUpdating() const = 0;
  // While held both trees are in their updating state and answer no texts
  // (a job reads the session's lists); the details tree keeps its rows.
  virtual void HoldMainWords(bool hold) = 0;
  // The keyboard focus to the details tree when it shows and takes it.
  virtual void FocusDetails() = 0;

 protected:
  ~TShownTrees() = default;
};

}  // namespace skein::app
