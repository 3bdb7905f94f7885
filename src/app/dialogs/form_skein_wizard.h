// TFormSkeinWizard, "Getting Started ...": names the corpus index and steps
// through the three stages: build the base pairs (first Build), build the
// skeins (second Build), show the skeins (Show). It also offers "Make an
// index from texts..." for users who have texts but no index yet.
//
// The dialog only checks the name and records it; the main window's build
// flow does the work. A stage button closes the dialog; when the index
// exists it records the ".tokens" name as the index file name, turns its
// text into the ".base_pairs" name, makes that the stored file name and the
// last file and last folder, and then emits stageChosen(stage), which the
// main window takes after the dialog has closed (a queued connection).
// When the index does not exist it shows the failed-to-find message and
// emits nothing.
//
// Showing (every time) puts the settings store's index file name into the
// edit. The Build buttons follow the index the edit names, checked when the
// name changes, when the dialog shows and when asked (UpdateBuildButtons):
// the first is enabled when the index exists, the second when base pairs
// the skein step can use exist beside it (the core's StepToRun on the state
// of its files, read without loading the index); a disabled button's
// tooltip says why.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace skein::app {

class TFormSkeinWizard : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSkeinWizard(QWidget* parent = nullptr);

  // Checks and records the index and emits stageChosen; false when the
  // index does not exist. The dialog closes either way.
  bool AcceptIndex(int stage);

  QLineEdit* IndexFileEdit() const { return edit_; }
  QPushButton* Build1() const { return build1_; }
  QPushButton* Build2() const { return build2_; }
  QPushButton* ShowButton() const { return show_; }

  // Shows the dialog modally without blocking the caller.
  void ShowModal();
  // Enables the Build buttons as the index named in the edit allows.
  void UpdateBuildButtons();

 signals:
  void stageChosen(int stage);
  void makeIndexRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Browse();

  QLabel* label_;
  QLineEdit* edit_;
  QToolButton* browse_;
  QPushButton* build1_;
  QPushButton* build2_;
  QPushButton* show_;
  QPushButton* help_;
  QPushButton* make_index_;
};

// The file filter of the index-file edit: the tool's own files and the
// index, then text files and all files.
QString SkeinFileFilter();

}  // namespace skein::app
