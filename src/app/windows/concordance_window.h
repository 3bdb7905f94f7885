// TFormConcordance: the Concordance window. It reads a concordance request
// file (the one the hand-over writes, or any other chosen with File > Open
// request file...) and shows one key-word-in-context line per place of the
// request: left context, the skein's words highlighted, right context, the
// text's name and the byte position (concordance_model.h). A header click or
// the "Sort by" box sorts the lines by text, by left or by right context; a
// double click (or Enter) shows the whole text at that place below the
// lines, the skein's words marked. A banner above the lines says which
// source texts are missing, cannot be read or have changed since the index
// was made; their lines carry a note and a coloured ground.
//
// Reading the request and the texts is a job of the given job runner (the
// main window's, so that one job runs at a time); the Stop button raises its
// stop level, and the lines of the texts read before a stop are shown. The
// window owns a runner of its own when given none. The lines are replaced
// only when a new request has been read.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "output/concordance.h"

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QTableView;
class QTextEdit;
class QToolButton;

namespace skein::app {

class TConcordanceModel;
class TJobRunner;

class TFormConcordance : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormConcordance(TJobRunner* jobs = nullptr, QWidget* parent = nullptr);
  ~TFormConcordance() override;

  // The options a request is read with when none are given: the span and
  // the language the settings store holds now.
  static TConcordOptions OptionsFromSettings();

  // Starts reading the request file and its texts; linesReady follows when
  // the lines are there, requestRefused when the file cannot be read (its
  // message shown). False, with a message, while another job runs.
  bool OpenRequest(const QString& file, const TConcordOptions& options);
  bool OpenRequest(const QString& file) { return OpenRequest(file, OptionsFromSettings()); }
  // File > Open request file...: a file chosen in a file dialog (in the
  // temporary folder at first).
  void OpenRequestCommand();

  void SortBy(TConcordSort how, Qt::SortOrder order = Qt::AscendingOrder);
  // The whole text of a row's line at its place, below the lines.
  void ShowWholeText(int row);
  void StopPressed();

  QString RequestFile() const { return request_file_; }
  bool Reading() const { return reading_; }
  TConcordanceModel* Model() const { return model_; }
  QTableView* View() const { return view_; }
  QTextEdit* WholeTextView() const { return whole_text_; }
  QString ProblemsText() const;

 signals:
  void linesReady();
  void requestRefused(const QString& why);

 private:
  // Scrolls the whole text so that its cursor stands in the middle.
  void CentreWholeTextCursor();
  void LinesRead(const QString& file, std::unique_ptr<TConcordance> lines, bool stopped);
  void ShowProblems(const TConcordance& c, bool stopped);
  void UpdateSortBox();

  TJobRunner* jobs_;
  bool reading_ = false;
  QString request_file_;
  TConcordanceModel* model_;
  QLabel* summary_;
  QLabel* problems_;
  QComboBox* sort_by_;
  QToolButton* stop_;
  QSplitter* splitter_;
  QTableView* view_;
  QLabel* whole_text_name_;
  QTextEdit* whole_text_;
};

}  // namespace skein::app
