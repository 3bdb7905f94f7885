// TFormExport: the "Export Skeins" dialog of the list of all skeins with
// their frequencies: the file name (with a browse button for text files)
// and the minimum skein frequency (1 or more). OK closes the dialog only
// with a file name; without one it says so and stays open, and it refuses a
// name that would replace a file of the open index. The dialog is made once
// and reused, so the choices stay for the run.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace skein::app {

class TFormExport : public QDialog {
  Q_OBJECT

 public:
  explicit TFormExport(QWidget* parent = nullptr);

  // Puts the name into the file name box; true.
  bool SetSuggestedName(const QString& fullname);
  // The files the export must not replace (output/export_target.h).
  void SetInputs(std::vector<std::string> inputs) { inputs_ = std::move(inputs); }

  QString FileName() const;
  int MinimumFrequency() const;

  // The OK button; true when the dialog closed with OK.
  bool TryAccept();

  QLineEdit* FileNameEdit() const { return file_name_edit_; }
  QSpinBox* MinimumFrequencyBox() const { return min_frequency_box_; }

 private:
  void Browse();
  std::vector<std::string> inputs_;
  QLineEdit* file_name_edit_ = nullptr;
  QToolButton* browse_button_ = nullptr;
  QSpinBox* min_frequency_box_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* help_button_ = nullptr;
};

}  // namespace skein::app
