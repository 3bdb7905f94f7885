#include "app/main_window/status_bar.h"

#include <QLabel>

#include "app/qt_text.h"
#include "runtime/messages.h"

namespace skein::app {

TSkeinStatusBar::TSkeinStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName("AdvOfficeStatusBar1");
  setSizeGripEnabled(true);
  const int p = logicalDpiX();
  const int widths[kPanels] = {p, p, p / 2, p, p / 4, p / 4, p / 4, p / 4, 8 * p};
  for (int i = 0; i < kPanels; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QString("StatusPanel%1").arg(i));
    label->setMinimumWidth(widths[i]);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(i == 4 || i == 5 ? QFrame::Raised : QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMargin(2);
    label->setIndent(3);
    if (i == 4 || i == 5) {
      label->setAlignment(Qt::AlignCenter);
      label->setText(Q(Msg(i == 4 ? "MVTypeIn" : "MVSet")));
    }
    if (i == 8) label->setMinimumWidth(p);
    if (i != 4 && i != 5) label->setToolTip(UsualMeaning(i, {}));
    addPermanentWidget(label, i == 8 ? 1 : 0);
    panels_[static_cast<size_t>(i)] = label;
  }
}

void TSkeinStatusBar::SetPanelText(int panel, const QString& text) {
  SetPanelFigure(panel, text, UsualMeaning(panel, text));
}

void TSkeinStatusBar::SetPanelFigure(int panel, const QString& text, const QString& meaning) {
  if (panel < 0 || panel >= kPanels) return;
  QLabel* label = panels_[static_cast<size_t>(panel)];
  label->setText(text);
  if (meaning.isEmpty())
    label->setToolTip(text);
  else
    label->setToolTip(text.isEmpty() ? meaning : meaning + ": " + text);
}

QString TSkeinStatusBar::PanelToolTip(int panel) const {
  if (panel < 0 || panel >= kPanels) return {};
  return panels_[static_cast<size_t>(panel)]->toolTip();
}

QString TSkeinStatusBar::UsualMeaning(int panel, const QString& text) {
  const bool percent = text.endsWith('%');
  switch (panel) {
    case 0:
      return percent ? tr("this step") : tr("entries");
    case 1:
      return percent ? tr("overall") : tr("selected main words");
    case 2:
      return tr("status");
    case 3:
      return tr("progress");
    case 8:
      return tr("message");
    default:
      return {};
  }
}

QString TSkeinStatusBar::PanelText(int panel) const {
  if (panel < 0 || panel >= kPanels) return {};
  return panels_[static_cast<size_t>(panel)]->text();
}

}  // namespace skein::app
