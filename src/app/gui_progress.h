// The progress object's two destinations in the desktop program, safe to
// report into from the job's worker thread.
//
// TGuiProgressLink is the controller link (mode 0): it keeps the latest
// 832-byte progress record and the show/hide requests in their order, and
// hands them to the GUI thread in one queued call however many reports came
// meanwhile. The progress window listens to it.
//
// TGuiStatusSink is the status bar (mode 1): it keeps the latest text of each
// panel and hands the changed ones to the GUI thread the same way.
//
// Both report in the order the reports were made: a queued hand-over that is
// pending when a job ends is delivered before the job's end is, and a report
// made on the GUI thread itself takes effect at once (after what is pending).
#pragma once

#include <QObject>
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/progress.h"

namespace skein::app {

using TProgressRecord = std::array<uint8_t, tProgressParams::kSize>;

class TGuiProgressLink : public QObject, public TControllerLink {
  Q_OBJECT

 public:
  explicit TGuiProgressLink(QObject* parent = nullptr) : QObject(parent) {}

  void SetProgressParams(const uint8_t* record832) override;
  // Progress codes (6100-6113) reach the progress window; the other
  // requests of the controller link have no receiver here and are logged.
  bool PostRequest(int code) override;

 signals:
  // The progress window's requests, in order: show (6100), hide (6107).
  void showRequested(int centre_x, int centre_y);
  void hideRequested();
  // The latest figures and messages.
  void recordChanged(const skein::app::TProgressRecord& record);

 private:
  void Deliver();

  std::mutex mutex_;
  TProgressRecord latest_{};
  std::vector<int> visibility_;  // 6100 / 6107 in order, since the last hand-over
  bool changed_ = false;
  bool posted_ = false;
};

class TGuiStatusSink : public QObject, public TStatusBarSink {
  Q_OBJECT

 public:
  explicit TGuiStatusSink(QObject* parent = nullptr) : QObject(parent) {}

  int PanelCount() override { return status_panel::kCount; }
  void SetPanelText(int panel, const std::string& utf8) override;

 signals:
  void panelText(int panel, const QString& text);

 private:
  void Deliver();

  std::mutex mutex_;
  std::map<int, std::string> pending_;
  bool posted_ = false;
};

}  // namespace skein::app

Q_DECLARE_METATYPE(skein::app::TProgressRecord)
