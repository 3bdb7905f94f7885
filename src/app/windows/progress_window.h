// TProgressWindow: the non-modal progress window that the controller link
// draws for the tool: the short message, this step's bar, the overall bar,
// the running words, the time since the operation began and an estimate of
// the time it still needs (runtime/progress_estimate.h; the time is counted
// from each show request), the long message, centred on the main window's
// centre as the progress record gives it, with a Stop button. Every figure
// has its label.
#pragma once

#include <QDialog>

#include "app/gui_progress.h"
#include "runtime/progress_estimate.h"

class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace skein::app {

class TProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TProgressWindow(QWidget* parent = nullptr);

  // Connects the window to the link's requests.
  void Attach(TGuiProgressLink* link);

  void ShowAt(int centre_x, int centre_y);
  void ShowRecord(const TProgressRecord& record);

  int ThisPercent() const;
  int OverallPercent() const;
  QString ShortMessage() const;
  QString LongMessage() const;
  QString RunningWordsText() const;
  QString TimeText() const;

 signals:
  void stopPressed();

 protected:
  // Esc, as in the main window, is Stop; the window stays until the job ends.
  void reject() override { emit stopPressed(); }
  void hideEvent(QHideEvent* event) override;

 private:
  void Centre(int x, int y);
  void ShowTimes();

  QLabel* short_message_;
  QLabel* long_message_;
  QFormLayout* form_;  // a row shows once it has a figure
  QLabel* running_words_;
  QLabel* times_;
  QTimer* clock_;
  TProgressEstimate estimate_;
  QProgressBar* this_bar_;
  QProgressBar* overall_bar_;
  QPushButton* stop_;
  int centre_x_ = 0;
  int centre_y_ = 0;
};

}  // namespace skein::app
