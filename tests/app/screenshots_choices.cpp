// gui_screenshots_choices OUTPUT-DIR: saves PNGs of the relationship
// choices dialog (each of its three pages), of a relation word list loaded
// from it and shown in the message dialogue, and of the word-list dialog
// with a loaded stop list. scripts/screenshots.sh runs it under Xvfb with
// settings of its own.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>

#include "app/centred_message.h"
#include "app/dialogs/relationship_dialog.h"
#include "app/dialogs/word_lists_page.h"
#include "app/main_window/build_flow.h"
#include "app/main_window/main_window.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/trees_panel.h"
#include "app/menu_tags.h"
#include "app/skein_application.h"
#include "app/windows/message_dialogue.h"
#include "runtime/settings_store.h"
#include "screenshot_shots.h"

using namespace skein;
using namespace skein::app;

namespace {

std::string WriteList(const QTemporaryDir& dir, const char* name, const char* lines) {
  const std::string path = QDir(dir.path()).filePath(name).toStdString();
  std::ofstream(path) << lines;
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_screenshots_choices OUTPUT-DIR\n");
    return 2;
  }
  ShotDir() = argv[1];
  QDir().mkpath(ShotDir());
  SetMessageRecorder([](const TMessageRequest& r) {
    std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
    return r.default_button != QMessageBox::NoButton ? r.default_button : QMessageBox::Ok;
  });
  QTemporaryDir lists(QDir::tempPath() + "/word-lists-XXXXXX");
  const std::string relation = WriteList(lists, "relation words.txt",
                                         "# words whose relations are wanted\n"
                                         "court\njury\njudge\nlaw\nvote\nelection\ncity\n"
                                         "council\nmayor\ntax\nbill\nsenate\nhouse\nstate\n");
  const std::string stop =
      WriteList(lists, "stop words.txt", "the\nof\nand\nto\na\nin\nis\nthat\nfor\nit\nwas\non\n");
  bool ok = true;

  TSkeinApplication skein_app({});
  TFormSkein& w = *skein_app.Main();
  skein_app.Show();
  w.resize(1000, 640);
  Settle(600);

  w.Dispatch(tag::kRelationshipChoices);
  TFormMIChoices& choices = *skein_app.RelationshipChoices();
  choices.TextFileChoice()->setChecked(true);
  choices.TextFileEdit()->setText(QString::fromStdString(relation));
  choices.TextFileEdit()->setCursorPosition(0);
  Settle();
  const char* pages[] = {"choices-words.png", "choices-omissions.png", "choices-min-max.png"};
  for (int i = 0; i < 3; ++i) {
    choices.Pages()->setCurrentIndex(i);
    Settle();
    ok &= Save(choices.grab(), pages[i]);
  }

  // Load: the list's first entries in the message dialogue.
  choices.Pages()->setCurrentIndex(0);
  choices.ElPopupButtonTextFileLoadClick();
  w.Jobs().WaitUntilIdle();
  Settle();
  TWMessageDialogue& shown = *skein_app.MessageDialogue();
  ok &= shown.isVisible();
  ok &= Save(Shot(&w, {&choices, &shown}), "loaded-list.png");
  shown.accept();
  choices.reject();

  // The word lists with a stop list loaded.
  w.Dispatch(tag::kLists);
  TWordListsDialog& word_lists = *skein_app.WordListsDialog();
  w.Jobs().WaitUntilIdle();
  word_lists.FileEdit(lk_stop)->setText(QString::fromStdString(stop));
  word_lists.ListCommand(238);
  w.Jobs().WaitUntilIdle();
  for (TListKind kind : {lk_stop, lk_relation}) word_lists.FileEdit(kind)->setCursorPosition(0);
  word_lists.FileEdit(lk_lemma)->clearFocus();
  Settle();
  ok &= Save(word_lists.grab(), "word-lists.png");
  word_lists.reject();
  return ok ? 0 : 1;
}
