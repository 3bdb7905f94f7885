// TSaveAsDialog: the Save As dialog of the tree exports, over the
// core's save-as state (output/save_as_dialog.h), which it keeps from one
// export to the next: the file name with a browse button, the file kind
// (plain text, XML text, Excel 97-2003, rich text, this list type, all
// files, Excel .xlsx), the rows and columns lists (numbers and ranges
// separated by commas: rows from 0, columns from 1), "selection only",
// include numbers, include headings, the thousands separator, "exclude
// lemmatised" and the column separator (tab, or one character typed).
//
// Ticking "selection only", "include numbers" or "include headings" fills
// the two lists again with their default texts; the user may then edit
// them freely. OK runs the core's checks: an empty file name or a bad list
// item keeps the dialog open with its message; an existing file is
// overwritten only after Yes to the overwrite question, with the old file
// kept under the ".BAK" name. Accepted, ExportSettings() holds what the
// writer needs and Target() the file it will write.
#pragma once

#include <QDialog>

#include "output/export_settings.h"
#include "output/save_as_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace skein::app {

class TSaveAsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TSaveAsDialog(QWidget* parent = nullptr);

  // Opening for a tree of n_rows rows (state.h: SetupSaveAs), then the
  // widgets show the state.
  void SetupSaveAs(const std::string& initial_dir, TSaveAsSelection selection, int32_t n_columns,
                   int32_t n_rows);
  // Filter entry 1..7: the format, the caption and the extension of the file
  // name as it stands in the dialog.
  void SelectFilter(int entry);
  // Ticks or unticks "include numbers"; the lists are filled again.
  void SetIncludeNumbers(bool on);
  // The files the export must not replace (output/export_target.h).
  void SetKeptFiles(std::vector<std::string> files) { state_.kept_files = std::move(files); }

  // The OK button; true when the dialog closed with OK.
  bool TryAccept();

  const TMVExportSettings& ExportSettings() const { return settings_; }
  const std::string& Target() const { return target_; }
  const TSaveAsDialogState& State() const { return state_; }

  // The widgets (tests).
  QLineEdit* FileNameEdit() const { return file_name_; }
  QComboBox* FileKindBox() const { return file_kind_; }
  QLineEdit* RowsEdit() const { return rows_; }
  QLineEdit* ColumnsEdit() const { return columns_; }
  QCheckBox* SelectionOnlyBox() const { return selection_only_; }
  QCheckBox* IncludeNumbersBox() const { return include_numbers_; }
  QCheckBox* IncludeHeadingsBox() const { return include_headings_; }

  // The caption for a format.
  static QString CaptionOf(uint8_t format);

 private:
  void ShowState();
  void TakeWidgets();
  void ListChoiceChanged();
  void Browse();

  TSaveAsDialogState state_;
  TMVExportSettings settings_;
  std::string target_;
  bool showing_ = false;  // the widgets are being filled from the state

  QLineEdit* file_name_;
  QToolButton* browse_;
  QComboBox* file_kind_;
  QLineEdit* rows_;
  QLineEdit* columns_;
  QCheckBox* selection_only_;
  QCheckBox* include_numbers_;
  QCheckBox* include_headings_;
  QCheckBox* thousands_;
  QCheckBox* exclude_lemmatised_;
  QRadioButton* separator_tab_;
  QRadioButton* separator_specify_;
  QLineEdit* separator_;
  QPushButton* ok_;
};

}  // namespace skein::app
