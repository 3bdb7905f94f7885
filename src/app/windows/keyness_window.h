// TKeynessWindow: the "Keyness" page, a window of its own beside the main
// window. It shows a comparison (skein/keyness.h): the about lines (both
// corpora with their sizes, the settings, the statistics, the correction)
// above a table view over TKeynessModel, sortable by any column, with a
// significance filter, Save As (text, TSV, web page, workbooks: the rows
// shown, in the order shown) and Copy (the selected rows, or all shown
// rows, with the heading line, tab-separated).
//
// Object names: "KeynessWindow", "KeynessAbout", "ComboBoxSignificance",
// "KeynessView", "ButtonKeynessSaveAs", "ButtonKeynessCopy".
#pragma once

#include <QWidget>

#include "app/models/keyness_model.h"

class QComboBox;
class QLabel;
class QTableView;

namespace skein::app {

class TKeynessWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TKeynessWindow(QWidget* parent);

  void ShowTable(TKeynessTable table);
  TKeynessModel& Model() { return *model_; }
  QTableView* View() const { return view_; }

  // Writes the rows shown to `file`, the form by its extension (".htm",
  // ".xls", ".xlsx", ".tsv"; anything else UTF-16 text). Answers the file
  // written; raises what the writer raises.
  QString SaveTo(const QString& file);
  // What Copy puts on the clipboard.
  QString CopyText() const;

 private:
  void SaveAsPressed();

  TKeynessModel* model_;
  QLabel* about_;
  QComboBox* significance_;
  QTableView* view_;
};

}  // namespace skein::app
