// The main window's status bar: nine panels laid out once at creation, each
// growing to show its whole text. The tool uses panel 0 for counts and this
// percentage, panel 1 for the overall percentage or the selected words,
// panel 2 for the current operation's status text, panels 3 and 8 for
// progress messages.
//
// Every panel's tooltip says what its figure is, then the text itself
// ("main words: 1,204"): the meaning given with the text (SetPanelFigure),
// else the panel's usual one ("this step" and "overall" for percentages,
// "entries", "status", "progress", "message").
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
  void SetPanelFigure(int panel, const QString& text, const QString& meaning);
  QString PanelToolTip(int panel) const;
  QString PanelText(int panel) const;

 private:
  static QString UsualMeaning(int panel, const QString& text);

  std::array<QLabel*, kPanels> panels_{};
};

}  // namespace skein::app
