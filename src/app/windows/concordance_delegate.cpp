#include "app/windows/concordance_delegate.h"

#include <QApplication>
#include <QPainter>

#include "app/models/concordance_model.h"
#include "output/concordance.h"

namespace skein::app {

QColor TConcordLineDelegate::MainWordColour() {
  return QColor(170, 0, 0);
}

QColor TConcordLineDelegate::ContextWordColour() {
  return QColor(0, 60, 190);
}

void TConcordLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const int column = index.column();
  if (column != TConcordanceModel::kLeft && column != TConcordanceModel::kSkein &&
      column != TConcordanceModel::kRight) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString text = opt.text;
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  const bool selected = opt.state & QStyle::State_Selected;
  const QColor plain =
      opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                        selected ? QPalette::HighlightedText : QPalette::Text);
  const QRect area = opt.rect.adjusted(4, 0, -4, 0);
  painter->save();
  painter->setClipRect(opt.rect);
  painter->setFont(opt.font);
  painter->setPen(plain);
  const QFontMetrics fm(opt.font);
  if (column == TConcordanceModel::kLeft) {
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                      fm.elidedText(text, Qt::ElideLeft, area.width()));
  } else if (column == TConcordanceModel::kRight) {
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(text, Qt::ElideRight, area.width()));
  } else {
    const QVariantList segments = index.data(TConcordanceModel::SegmentsRole).toList();
    if (segments.isEmpty()) {
      painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(text, Qt::ElideRight, area.width()));
    } else {
      QFont bold = opt.font;
      bold.setBold(true);
      int x = area.left();
      for (const QVariant& v : segments) {
        const QVariantMap seg = v.toMap();
        const auto mark = static_cast<TConcordMark>(seg.value("mark").toInt());
        const QString s = seg.value("text").toString();
        const QFont& f = mark == TConcordMark::none ? opt.font : bold;
        QColor colour = plain;
        if (mark == TConcordMark::main_word)
          colour = selected ? QColor(255, 220, 220) : MainWordColour();
        else if (mark == TConcordMark::context_word)
          colour = selected ? QColor(220, 235, 255) : ContextWordColour();
        const QFontMetrics m(f);
        const int room = area.right() - x;
        if (room <= 0) break;
        const QString shown =
            m.horizontalAdvance(s) > room ? m.elidedText(s, Qt::ElideRight, room) : s;
        painter->setFont(f);
        painter->setPen(colour);
        painter->drawText(QRect(x, area.top(), room, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += m.horizontalAdvance(shown);
      }
    }
  }
  painter->restore();
}

}  // namespace skein::app
