// The main window's status bar: nine panels laid out once at creation.
//
// Widths in terms of the screen's pixels per inch P (each panel's least
// width; a panel grows to show its whole text): panels 0 and 1 P, panel 2
// P / 2, panel 3 P, panels 4 and 5 P / 4 (centred, drawn as buttons, with the
// captions MVTypeIn and MVSet), panels 6 and 7 P / 4, panel 8 8 x P (it takes
// the room left). The tool uses panel 0 for counts and this percentage,
// panel 1 for the overall percentage or the selected words, panel 2 for the
// current operation's status text, panels 3 and 8 for progress messages.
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
  QLabel* Panel(int panel) const { return panels_.at(static_cast<size_t>(panel)); }

 private:
  std::array<QLabel*, kPanels> panels_{};
};

}  // namespace skein::app
