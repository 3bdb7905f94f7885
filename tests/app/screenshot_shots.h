// What the screenshot drivers share: letting the window settle, saving a
// picture into the output folder, and a window drawn with the windows over
// it.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdio>

// The folder Save writes into (set once by the driver's main).
inline QString& ShotDir() {
  static QString dir;
  return dir;
}

inline void Settle(int ms = 300) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline bool Save(const QPixmap& pm, const char* name) {
  const QString path = QDir(ShotDir()).filePath(name);
  const bool ok = pm.save(path, "PNG");
  std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(path), pm.width(),
              pm.height());
  return ok;
}

// The window with the windows over it drawn where they stand, each with a
// plain frame and title bar as a window manager would draw them.
inline QPixmap Shot(QWidget* w, const QList<QWidget*>& over = {}) {
  QPixmap pm = w->grab();
  QPainter p(&pm);
  for (QWidget* o : over) {
    if (!o->isVisible()) continue;
    const QPoint at = w->mapFromGlobal(o->mapToGlobal(QPoint(0, 0)));
    const QPixmap top = o->grab();
    const int bar = 24;
    const QRect frame(at - QPoint(1, bar + 1), top.size() + QSize(2, bar + 2));
    p.fillRect(frame, QColor(70, 90, 130));
    p.setPen(Qt::white);
    p.drawText(QRect(frame.left() + 8, frame.top(), frame.width() - 16, bar + 1),
               Qt::AlignVCenter | Qt::AlignLeft, o->windowTitle());
    p.drawPixmap(at, top);
  }
  return pm;
}
