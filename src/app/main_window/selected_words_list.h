// TSelectedWordsList: the list of chosen main words (`ElListBoxSelected`).
//
// An entry is a word with the main word it stands for (its slot in the
// skein index, which stays the same however the main words are sorted), or
// the hint without one. It takes a drop exactly when the `accepts drop`
// test says so (a row dragged from the main tree), and then reports it;
// Delete (the key and the popup entry) removes the selected entries.
#pragma once

#include <QListWidget>
#include <functional>
#include <optional>

class QMenu;

namespace skein::app {

class TSelectedWordsList : public QListWidget {
  Q_OBJECT

 public:
  explicit TSelectedWordsList(QWidget* parent = nullptr);

  // The hint: an entry without a word.
  void PutHint(const QString& text);
  // Appends a word with its main-word slot.
  void AddWord(const QString& word, int slot);
  // The slot of an entry; none for the hint.
  std::optional<int> SlotOf(int entry) const;
  bool HasSlot(int slot) const;
  // Removes the last entry when it has no word (the hint).
  void RemoveHintAtEnd();
  // Removes the selected entries, from the last to the first.
  void DeleteSelected();

  void SetDropTest(std::function<bool()> accepts) { accepts_drop_ = std::move(accepts); }
  QMenu* Popup() const { return popup_; }

 signals:
  void rowDropped();
  void contextHelpRequested();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool AcceptsDrop(QDropEvent* event) const;

  std::function<bool()> accepts_drop_;
  QMenu* popup_;
};

}  // namespace skein::app
