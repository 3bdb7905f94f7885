// TCompareCommands: File > Compare with... (the open index as the study
// corpus against a reference index the user chooses) and File > Compare
// texts... (the texts of the open index whose file names match a pattern
// against its other texts). The comparison runs as a job with progress and
// Stop (skein/keyness.h: CompareIndexes, CompareTexts); its table shows in
// the Keyness window, made on first use.
#pragma once

#include <QObject>
#include <QString>

#include "app/main_window/window_services.h"

namespace skein::app {

class TKeynessWindow;

class TCompareCommands : public QObject {
  Q_OBJECT

 public:
  TCompareCommands(TWindowServices& window, QObject* parent);

  // The commands: a file dialog for the reference index, or a pattern.
  void CompareWithCommand();
  void CompareTextsCommand();
  // The comparison with a reference index (texts_pattern empty) or of the
  // texts matching texts_pattern (reference empty), as a job. False when
  // nothing was started (no index open, or a job runs).
  bool RunCompare(const QString& reference, const QString& texts_pattern);

  TKeynessWindow* KeynessWindow();

 signals:
  // The end of the job: whether a table is shown.
  void compareFinished(bool shown);

 private:
  TWindowServices& window_;
  TKeynessWindow* keyness_window_ = nullptr;
};

}  // namespace skein::app
