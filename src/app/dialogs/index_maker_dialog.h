// TIndexMakerDialog, "Make an index from texts": runs the project's index
// maker (index/index_maker.h) on chosen files and folders with its options
// (language chosen by name, letter case, mark-up, the encoding of 8-bit
// texts), as a job of the main window with progress and Stop, and then
// offers the new index to the getting-started dialog.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace skein {
struct TIndexMakerOptions;
}

namespace skein::app {

class TFormSkein;

class TIndexMakerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TIndexMakerDialog(TFormSkein* main_window);

  // Shows the dialog (modal, without blocking the caller).
  void ShowModal();

  // The options as the dialog's controls give them.
  TIndexMakerOptions Options() const;
  // Starts the index maker; false when the options are not complete (the
  // reason shown) or a job runs.
  bool MakeIndex();

  void AddInput(const QString& path);
  void SetOutput(const QString& tokens_name);
  QListWidget* Inputs() const { return inputs_; }
  QComboBox* Language() const { return language_; }
  QCheckBox* KeepCase() const { return keep_case_; }
  QCheckBox* StripMarkup() const { return strip_markup_; }
  QComboBox* Encoding() const { return encoding_; }

 protected:
  // Closing waits for a running index maker (Stop ends it sooner).
  void reject() override;

 signals:
  // A new index is ready and the user wants it in the getting-started
  // dialog (its ".tokens" name is the settings store's index name now).
  void indexOffered(const QString& tokens_name);
  // The index maker ended (made or not); the message shown, if any.
  void finished(bool made);

 private:
  void AddFiles();
  void AddFolder();
  void BrowseOutput();
  void SetRunning(bool running);
  void Done(bool ok, const std::string& summary, const std::string& tokens);

  TFormSkein* main_;
  QListWidget* inputs_;
  QLineEdit* include_;
  QLineEdit* output_;
  QComboBox* language_;
  QComboBox* encoding_;
  QCheckBox* keep_case_;
  QCheckBox* strip_markup_;
  QCheckBox* strip_pos_;
  QCheckBox* ansi_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* make_;
  QPushButton* stop_;
  QPushButton* close_;
};

}  // namespace skein::app
