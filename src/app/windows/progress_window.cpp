#include "app/windows/progress_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/icons.h"
#include "app/qt_text.h"
#include "runtime/terminal_progress.h"
#include "runtime/text.h"

namespace skein::app {

TProgressWindow::TProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName("ProgressWindow");
  setWindowTitle(tr("Progress"));
  setModal(false);
  short_message_ = new QLabel(this);
  short_message_->setObjectName("LabelShortMessage");
  short_message_->setWordWrap(true);
  long_message_ = new QLabel(this);
  long_message_->setObjectName("LabelLongMessage");
  long_message_->setWordWrap(true);
  running_words_ = new QLabel(this);
  running_words_->setObjectName("LabelRunningWords");
  times_ = new QLabel(this);
  times_->setObjectName("LabelTime");
  clock_ = new QTimer(this);
  clock_->setInterval(500);
  connect(clock_, &QTimer::timeout, this, &TProgressWindow::ShowTimes);
  this_bar_ = new QProgressBar(this);
  this_bar_->setObjectName("ProgressBarThis");
  overall_bar_ = new QProgressBar(this);
  overall_bar_->setObjectName("ProgressBarOverall");
  for (QProgressBar* b : {this_bar_, overall_bar_}) {
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(true);
  }
  stop_ = new QPushButton(DrawnIcon(TIcon::stop), tr("Stop"), this);
  stop_->setObjectName("ButtonStop");
  stop_->setToolTip(tr("stop any slow processing"));
  connect(stop_, &QPushButton::clicked, this, &TProgressWindow::stopPressed);

  form_ = new QFormLayout;
  auto* form = form_;
  form->addRow(tr("This step"), this_bar_);
  form->addRow(tr("Overall"), overall_bar_);
  form->addRow(tr("Running words"), running_words_);
  form->addRow(tr("Time"), times_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(stop_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(short_message_);
  layout->addLayout(form);
  layout->addWidget(long_message_);
  layout->addLayout(buttons);
  setMinimumWidth(420);
}

void TProgressWindow::Attach(TGuiProgressLink* link) {
  connect(link, &TGuiProgressLink::showRequested, this, &TProgressWindow::ShowAt);
  connect(link, &TGuiProgressLink::hideRequested, this, &QWidget::hide);
  connect(link, &TGuiProgressLink::recordChanged, this, &TProgressWindow::ShowRecord);
}

void TProgressWindow::ShowAt(int centre_x, int centre_y) {
  centre_x_ = centre_x;
  centre_y_ = centre_y;
  estimate_.Reset();
  times_->clear();
  running_words_->clear();
  form_->setRowVisible(running_words_, false);
  adjustSize();
  Centre(centre_x, centre_y);
  show();
  raise();
  clock_->start();
}

void TProgressWindow::hideEvent(QHideEvent* event) {
  clock_->stop();
  QDialog::hideEvent(event);
}

void TProgressWindow::ShowTimes() {
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = estimate_.Elapsed(now);
  if (elapsed < 0) return;
  QString text = tr("%1 elapsed").arg(Q(TTerminalProgress::FormatTime(elapsed)));
  const double left = estimate_.Left(now);
  if (left >= 0) text += tr(", about %1 left").arg(Q(TTerminalProgress::FormatTime(left)));
  times_->setText(text);
}

void TProgressWindow::Centre(int x, int y) {
  move(x - width() / 2, y - height() / 2);
}

void TProgressWindow::ShowRecord(const TProgressRecord& record) {
  const uint8_t* r = record.data();
  this_bar_->setValue(
      std::clamp(tProgressParams::IntAt(r, tProgressParams::kThisPercentOffset), 0, 100));
  overall_bar_->setValue(
      std::clamp(tProgressParams::IntAt(r, tProgressParams::kOverallPercentOffset), 0, 100));
  short_message_->setText(QString::fromStdU16String(
      tProgressParams::MessageAt(r, tProgressParams::kShortMessageOffset)));
  long_message_->setText(QString::fromStdU16String(
      tProgressParams::MessageAt(r, tProgressParams::kLongMessageOffset)));
  const int32_t words = tProgressParams::IntAt(r, tProgressParams::kRunningWordsOffset);
  running_words_->setText(words > 0 ? QString::fromStdString(IntToDecStr(words)) : QString());
  form_->setRowVisible(running_words_, words > 0);
  estimate_.Note(tProgressParams::IntAt(r, tProgressParams::kOverallPercentOffset),
                 tProgressParams::IntAt(r, tProgressParams::kThisPercentOffset),
                 std::chrono::steady_clock::now());
  ShowTimes();
  const int x = tProgressParams::IntAt(r, tProgressParams::kCentreXOffset);
  const int y = tProgressParams::IntAt(r, tProgressParams::kCentreYOffset);
  if ((x != 0 || y != 0) && (x != centre_x_ || y != centre_y_)) {
    centre_x_ = x;
    centre_y_ = y;
    Centre(x, y);
  }
}

int TProgressWindow::ThisPercent() const {
  return this_bar_->value();
}
int TProgressWindow::OverallPercent() const {
  return overall_bar_->value();
}
QString TProgressWindow::ShortMessage() const {
  return short_message_->text();
}
QString TProgressWindow::LongMessage() const {
  return long_message_->text();
}
QString TProgressWindow::RunningWordsText() const {
  return running_words_->text();
}
QString TProgressWindow::TimeText() const {
  return times_->text();
}

}  // namespace skein::app
