#include "app/windows/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "app/icons.h"
#include "app/menu_tags.h"
#include "app/windows/on_screen.h"

namespace skein::app {

THelpWindow::THelpWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("FormHelp");
  setWindowTitle(tr("Skeins: help"));
  setWindowIcon(DrawnIcon(TIcon::help));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenExternalLinks(true);
  setCentralWidget(browser_);
  resize(820, 700);
  CloseOnEscape(this);
}

QString THelpWindow::ManualPath() {
  QStringList dirs;
  const QString env = qEnvironmentVariable("SKEIN_DOC_DIR");
  if (!env.isEmpty()) dirs << env;
  const QString exe = QCoreApplication::applicationDirPath();
  dirs << exe + "/../share/doc/skein" << exe + "/docs";
#ifdef SKEIN_DOC_DIR
  dirs << QStringLiteral(SKEIN_DOC_DIR);
#endif
  for (const QString& name : {QString("manual.md"), QString("desktop.md")})
    for (const QString& dir : dirs) {
      const QFileInfo f(QDir(dir).filePath(name));
      if (f.isFile()) return f.absoluteFilePath();
    }
  return {};
}

QString THelpWindow::TopicHeading(int topic) {
  switch (topic) {
    case tag::kHelpWizard:
      return "Getting started";
    case tag::kHelpDetails:
    case tag::kHelpSelected:
      return "The working panel";
    case tag::kHelpRelationshipChoices:
      return "Relationship choices";
    case tag::kHelpLemmaList:
    case tag::kHelpMatchList:
    case tag::kHelpStopList:
      return "Word lists";
    default:
      return {};
  }
}

void THelpWindow::ShowTopic(int topic) {
  if (!loaded_) {
    const QString path = ManualPath();
    if (path.isEmpty()) {
      browser_->setPlainText(
          tr("The manual (docs/manual.md) was not found. Set SKEIN_DOC_DIR "
             "to the folder that holds it."));
    } else {
      browser_->setSearchPaths({QFileInfo(path).absolutePath()});
      browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
    }
    loaded_ = true;
  }
  ShowOnScreen(this, beside_);
  const QString heading = TopicHeading(topic);
  QTextCursor at;
  if (!heading.isEmpty()) at = browser_->document()->find(heading);
  if (at.isNull()) {
    browser_->verticalScrollBar()->setValue(0);
    return;
  }
  at.movePosition(QTextCursor::StartOfBlock);
  browser_->setTextCursor(at);
  // The heading at the top of the view, not merely in it.
  browser_->verticalScrollBar()->setValue(browser_->verticalScrollBar()->maximum());
  browser_->ensureCursorVisible();
}

}  // namespace skein::app
