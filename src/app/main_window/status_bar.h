// The main window's status bar: nine panels laid out once at creation, each
// growing to show its whole text. The tool uses panel 0 for counts and this
// percentage, panel 1 for the overall percentage or the selected words,
// panel 2 for the current operation's status text, panels 3 and 8 for
// progress messages.
#pragma once

#include <QStatusBar>
#include <array>

class QLabel;

namespace skein::app {

class TSkeinStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kPanels = 9;

  explicit TSkeinStatusBar(QWidget* parent = nullptr);

  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;

 private:
  std::array<QLabel*, kPanels> panels_{};
};

}  // namespace skein::app
