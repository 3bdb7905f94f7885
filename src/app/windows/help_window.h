// THelpWindow: the user manual (docs/manual.md, or the desktop chapter
// docs/desktop.md while there is no manual) rendered from Markdown, opened
// at the section of a help topic.
//
// The manual is looked for in $SKEIN_DOC_DIR, beside the program
// (../share/doc/skein, docs), then in the source tree the program was
// built from.
#pragma once

#include <QMainWindow>
#include <QString>

class QTextBrowser;

namespace skein::app {

class THelpWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // Loads the manual (once) and shows the section of the topic.
  void ShowTopic(int topic);
  // The manual's file ("" when none was found).
  static QString ManualPath();
  // The heading a topic opens at ("" for the start).
  static QString TopicHeading(int topic);
  QTextBrowser* Browser() const { return browser_; }
  // The window it opens beside (the main window), inside that screen.
  void SetBeside(const QWidget* beside) { beside_ = beside; }

 private:
  QTextBrowser* browser_;
  bool loaded_ = false;
  const QWidget* beside_ = nullptr;
};

}  // namespace skein::app
