// TWMessageDialogue: a small resizable window with a caption and a list of
// coloured lines, with Help and OK buttons. The loaded-list display shows
// the entries of a word list in it.
//
// Created on first use and kept; caption "Morvane Tools" until a display
// sets its own. The list is virtual: its rows are drawn from the lines kept
// here.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <vector>

class QListView;
class QPushButton;

namespace skein::app {

class TColourLinesModel;

class TWMessageDialogue : public QDialog {
  Q_OBJECT

 public:
  explicit TWMessageDialogue(QWidget* parent = nullptr);

  // Help context, whether the list shows, the caption, and whether line
  // numbers are drawn; empties the lines.
  void SetParams(int help_context, bool lb_visible, const QString& caption, bool with_numbers);
  // The list's font family (an empty name keeps the font).
  void SetListFontName(const QString& family);
  // Appends a line; an invalid colour is the default one.
  void AddToListbox(const QString& s, const QColor& fore = {}, const QColor& back = {});

  int LineCount() const;
  QString Line(int i) const;
  int HelpContext() const { return help_context_; }

 private:
  QListView* list_;
  TColourLinesModel* lines_;
  QPushButton* help_;
  QPushButton* ok_;
  int help_context_ = 0;
};

}  // namespace skein::app
