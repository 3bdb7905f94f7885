// TConcordLineDelegate: draws the context and skein columns of the
// concordance lines. The left context is right-aligned and cut at its left
// end, so that the words next to the skein always show; the skein's words
// are highlighted (the main word dark red and bold, the other words of the
// skein blue and bold) with what stands between them plain; the right
// context is cut at its right end.
#pragma once

#include <QStyledItemDelegate>

namespace skein::app {

class TConcordLineDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // The colours of the marks.
  static QColor MainWordColour();
  static QColor ContextWordColour();
};

}  // namespace skein::app
