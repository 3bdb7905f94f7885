#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

namespace skein::app {

namespace {

void DrawBadge(QPainter& p, double s, const QString& digit, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(static_cast<int>(s * 0.62));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, digit);
}

void DrawLoops(QPainter& p, double s, const QColor& a, const QColor& b, const QColor& c) {
  p.setBrush(Qt::NoBrush);
  const QColor colours[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const double angle = i * 2.0943951;  // a third of a turn
    const QPointF centre(s / 2 + std::cos(angle) * s * 0.15, s / 2 + std::sin(angle) * s * 0.15);
    p.setPen(QPen(colours[i], s * 0.09));
    p.drawEllipse(centre, s * 0.28, s * 0.28);
  }
}

void Draw(QPainter& p, TIcon which, double s) {
  p.setRenderHint(QPainter::Antialiasing);
  switch (which) {
    case TIcon::program:
      DrawLoops(p, s, QColor(200, 40, 40), QColor(40, 90, 200), QColor(40, 150, 70));
      break;
    case TIcon::skein:
      DrawLoops(p, s, QColor(170, 60, 30), QColor(200, 120, 30), QColor(120, 60, 140));
      break;
    case TIcon::stop: {
      QPolygonF octagon;
      for (int i = 0; i < 8; ++i) {
        const double a = (i * 45 + 22.5) * 3.14159265 / 180;
        octagon << QPointF(s / 2 + std::cos(a) * s * 0.46, s / 2 + std::sin(a) * s * 0.46);
      }
      p.setPen(QPen(QColor(120, 0, 0), s * 0.04));
      p.setBrush(QColor(205, 30, 30));
      p.drawPolygon(octagon);
      p.setPen(QPen(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
      break;
    }
    case TIcon::concordance: {
      p.setPen(QPen(QColor(90, 90, 90), s * 0.07, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < 4; ++i) {
        const double y = s * (0.2 + i * 0.2);
        p.drawLine(QPointF(s * 0.08, y), QPointF(s * 0.92, y));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(220, 40, 40));
      p.drawRect(QRectF(s * 0.38, s * 0.12, s * 0.24, s * 0.7));
      break;
    }
    case TIcon::filter:
    case TIcon::clear: {
      QPolygonF funnel;
      funnel << QPointF(s * 0.1, s * 0.12) << QPointF(s * 0.9, s * 0.12)
             << QPointF(s * 0.58, s * 0.5) << QPointF(s * 0.58, s * 0.9)
             << QPointF(s * 0.42, s * 0.78) << QPointF(s * 0.42, s * 0.5);
      p.setPen(QPen(QColor(30, 70, 140), s * 0.05));
      p.setBrush(QColor(80, 140, 220));
      p.drawPolygon(funnel);
      if (which == TIcon::clear) {
        p.setPen(QPen(QColor(200, 30, 30), s * 0.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.85, s * 0.15));
      }
      break;
    }
    case TIcon::show: {
      p.setPen(QPen(QColor(60, 60, 60), s * 0.05));
      p.drawLine(QPointF(s * 0.2, s * 0.25), QPointF(s * 0.2, s * 0.8));
      for (int i = 0; i < 3; ++i) {
        const double y = s * (0.25 + i * 0.27);
        const double x = i == 0 ? s * 0.1 : s * 0.35;
        if (i > 0) p.drawLine(QPointF(s * 0.2, y), QPointF(x, y));
        p.setBrush(i == 0 ? QColor(200, 40, 40) : QColor(40, 90, 200));
        p.drawRect(QRectF(x, y - s * 0.09, s * 0.55, s * 0.18));
      }
      break;
    }
    case TIcon::help:
      DrawBadge(p, s, "?", QColor(40, 110, 200));
      break;
    case TIcon::build1:
      DrawBadge(p, s, "1", QColor(40, 140, 70));
      break;
    case TIcon::build2:
      DrawBadge(p, s, "2", QColor(210, 120, 20));
      break;
    case TIcon::index: {
      p.setPen(QPen(QColor(90, 90, 90), s * 0.04));
      p.setBrush(QColor(250, 250, 240));
      p.drawRect(QRectF(s * 0.26, s * 0.06, s * 0.6, s * 0.76));
      p.drawRect(QRectF(s * 0.14, s * 0.18, s * 0.6, s * 0.76));
      p.setPen(QPen(QColor(40, 90, 200), s * 0.06));
      for (int i = 0; i < 4; ++i) {
        const double y = s * (0.34 + i * 0.14);
        p.drawLine(QPointF(s * 0.24, y), QPointF(s * 0.62, y));
      }
      break;
    }
  }
}

}  // namespace

QIcon DrawnIcon(TIcon which) {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    Draw(p, which, size);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace skein::app
