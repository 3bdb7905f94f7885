// TWordListsDialog, "Stop-, Lemma- and Matchlists": one row per list kind
// (lemma, match, stop, relation) with the list's file, Load, Clear and Show,
// and a line saying whether the list is loaded.
//
// The rows are the actions of the list commands (ListCommand): 234, 236,
// 238 and 240 load kind 0, 1, 2 or 3 from the file its row names; 235, 237,
// 239 and 241 clear it. A loaded list stays loaded in later runs
// (runtime/loaded_lists.h). After each the message line, and the main
// window's status bar, say "list is loaded" or "list is not loaded"; a file
// with bad lines is refused with every bad line shown, and the list loaded
// before stays. Reading a list runs as a job of the main window. Show puts
// the list's first entries into the message dialogue (the list display
// routine).
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "runtime/loaded_list_display.h"
#include "runtime/loaded_lists.h"
#include "runtime/word_list.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace skein::app {

class TFormSkein;

class TWordListsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TWordListsDialog(TFormSkein* main);

  void SetListDisplay(std::function<void(const TLoadedListDisplay&)> display) {
    display_ = std::move(display);
  }

  // Fills the rows from the settings (the states as a job) and shows the
  // dialog modally without blocking the caller.
  void Open();
  // Loads (even codes) or clears (odd codes) a list kind; false for a code
  // outside 234..241, or while a list is being read.
  bool ListCommand(int code);
  // The list's first entries in the message dialogue.
  void ShowList(TListKind kind);
  // Reads the state of every kind again (a job).
  void RefreshStates();

  bool Busy() const { return busy_; }
  QLineEdit* FileEdit(TListKind kind) const { return rows_[kind].file; }
  QPushButton* LoadButton(TListKind kind) const { return rows_[kind].load; }
  QPushButton* ShowButton(TListKind kind) const { return rows_[kind].show; }
  QLabel* StateLabel(TListKind kind) const { return rows_[kind].state; }
  QLabel* MessageLabel() const { return message_; }

 signals:
  // A list was loaded or cleared.
  void listsChanged();

 private:
  struct TRow {
    QLineEdit* file = nullptr;
    QToolButton* browse = nullptr;
    QPushButton* load = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* show = nullptr;
    QLabel* state = nullptr;
  };

  void LoadKind(TListKind kind);
  void ClearKind(TListKind kind);
  void Browse(TListKind kind);
  void SetBusy(bool on);
  void ShowStates(const std::array<TListStatus, kListKinds>& states);
  // The message line and the status bar's message panel.
  void Say(const QString& text);
  // Runs the work as a job of the main window; `done` gets whether it
  // ended without an error, which has then been shown.
  bool StartListJob(const std::string& name, std::function<void()> work,
                    std::function<void(bool ok)> done);

  TFormSkein* main_;
  std::function<void(const TLoadedListDisplay&)> display_;
  std::array<TRow, kListKinds> rows_;
  QLabel* message_;
  QPushButton* close_;
  QPushButton* help_;
  bool busy_ = false;
};

}  // namespace skein::app
