#include "app/windows/on_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace skein::app {

namespace {

constexpr const char* kPlacedProperty = "skeinPlacedOnce";

// The frame around the window's client area: measured once the window has
// a frame, estimated from the style's title bar before.
QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  if (frame != client)
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
  const int border = 4;
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return {border, title + border, border, border};
}

}  // namespace

void PlaceOnScreen(QWidget* window, const QWidget* beside) {
  // The screen that shows the main window.
  QScreen* screen = beside ? beside->screen() : nullptr;
  if (!screen) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins m = FrameMargins(window);
  // The largest client area whose frame fits.
  const int max_w = area.width() - m.left() - m.right();
  const int max_h = area.height() - m.top() - m.bottom();
  const QSize size(std::min(window->width(), max_w), std::min(window->height(), max_h));
  if (size != window->size()) window->resize(size.expandedTo(window->minimumSize()));
  QPoint at = window->pos();  // the frame's top-left corner
  if (beside && beside != window && !window->property(kPlacedProperty).toBool()) {
    const QPoint centre = beside->frameGeometry().center();
    at = centre - QPoint((window->width() + m.left() + m.right()) / 2,
                         (window->height() + m.top() + m.bottom()) / 2);
    window->setProperty(kPlacedProperty, true);
  }
  const int frame_w = window->width() + m.left() + m.right();
  const int frame_h = window->height() + m.top() + m.bottom();
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame_w)));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame_h)));
  if (at != window->pos()) window->move(at);
}

void ShowOnScreen(QWidget* window, const QWidget* beside) {
  if (!window->isVisible()) PlaceOnScreen(window, beside);
  window->show();
  window->raise();
  window->activateWindow();
}

namespace {

// Closes its window at Esc pressed in any of the window's widgets (a popup
// or a dialog of the window is a window of its own and keeps its Esc). The
// key is claimed first (the shortcut override), so that no shortcut of
// another window takes it.
class TEscapeCloses : public QObject {
 public:
  explicit TEscapeCloses(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((!override && event->type() != QEvent::KeyPress) ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_ || !window_->isVisible()) return false;
    // A tool window's Esc would otherwise be the main window's Stop.
    event->accept();
    if (!override) window_->close();
    return true;
  }

 private:
  QWidget* window_;
};

}  // namespace

void CloseOnEscape(QWidget* window) {
  qApp->installEventFilter(new TEscapeCloses(window));
}

}  // namespace skein::app
