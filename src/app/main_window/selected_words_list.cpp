#include "app/main_window/selected_words_list.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>

namespace skein::app {

namespace {
constexpr int kSlotRole = Qt::UserRole;
}

TSelectedWordsList::TSelectedWordsList(QWidget* parent) : QListWidget(parent) {
  setObjectName("ElListBoxSelected");
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setContextMenuPolicy(Qt::CustomContextMenu);
  popup_ = new QMenu(this);
  popup_->setObjectName("PopupMenuSelected");
  QAction* del = popup_->addAction("Delete");
  del->setObjectName("PopupMenuSelectedDelete");
  connect(del, &QAction::triggered, this, &TSelectedWordsList::DeleteSelected);
  connect(popup_->addAction("Context Help"), &QAction::triggered, this,
          &TSelectedWordsList::contextHelpRequested);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(viewport()->mapToGlobal(at)); });
}

void TSelectedWordsList::PutHint(const QString& text) {
  clear();
  auto* hint = new QListWidgetItem(text);
  hint->setForeground(QBrush(Qt::gray));
  addItem(hint);
}

void TSelectedWordsList::AddWord(const QString& word, int slot) {
  auto* entry = new QListWidgetItem(word);
  entry->setData(kSlotRole, slot);
  addItem(entry);
}

std::optional<int> TSelectedWordsList::SlotOf(int entry) const {
  const QListWidgetItem* it = item(entry);
  if (!it) return std::nullopt;
  const QVariant v = it->data(kSlotRole);
  if (!v.isValid()) return std::nullopt;
  return v.toInt();
}

bool TSelectedWordsList::HasSlot(int slot) const {
  for (int i = 0; i < count(); ++i)
    if (SlotOf(i) == slot) return true;
  return false;
}

void TSelectedWordsList::RemoveHintAtEnd() {
  if (count() > 0 && !SlotOf(count() - 1)) delete takeItem(count() - 1);
}

void TSelectedWordsList::DeleteSelected() {
  bool any = false;
  for (int i = count() - 1; i >= 0; --i) {
    if (!item(i)->isSelected()) continue;
    delete takeItem(i);
    any = true;
  }
  if (!any) return;
  viewport()->update();
  if (isVisible()) setFocus();
}

bool TSelectedWordsList::AcceptsDrop(QDropEvent*) const {
  return accepts_drop_ && accepts_drop_();
}

void TSelectedWordsList::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(event))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TSelectedWordsList::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrop(event))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TSelectedWordsList::dropEvent(QDropEvent* event) {
  if (!AcceptsDrop(event)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit rowDropped();
}

void TSelectedWordsList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    DeleteSelected();
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace skein::app
