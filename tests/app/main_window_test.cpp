// The main window driven as a user would: the command line, the build flow
// with each choice and its edge cases, Stop, dropped files, Close and New,
// the menus, and the status texts and run states after each.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "app/dialogs/form_skein_wizard.h"
#include "app/menu_tags.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/progress_window.h"
#include "gui_fixture.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;

  // The application started with these parameters, shown.
  std::unique_ptr<TSkeinApplication> Start(const QStringList& args = {}) {
    messages_.Clear();
    auto a = std::make_unique<TSkeinApplication>(args);
    a->Show();
    return a;
  }

  static QString Done() { return Q(Msg("MVDone")); }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void init() { test::FreshWindowCase(*dir_, messages_); }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // The index named on the command line opens with choice 2: the main-word
  // tree fills and the status reads "done".
  void commandLineOpensTheIndex() {
    const std::string tokens = sample_->Fresh("cmdline", true);
    auto a = Start({Q(tokens)});
    TFormSkein& w = *a->Main();
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    QVERIFY(test::WaitForFlow(w, finished));
    QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
    QCOMPARE(w.windowTitle(), QString("sample.tokens"));
    QCOMPARE(w.StatusText(2), Done());
    QVERIFY(w.Session() != nullptr);
    const int n = w.Session()->MainWords().Count();
    QVERIFY(n > 0);
    QCOMPARE(w.Trees().MainWordsModel()->rowCount(), n);
    QCOMPARE(w.StatusText(0), Q(IntToDecStr(n)));
    QVERIFY(!w.findChild<QPlainTextEdit*>("ElMemoNotes")->toPlainText().isEmpty());
    auto* selected = w.findChild<QListWidget*>("ElListBoxSelected");
    QCOMPARE(selected->count(), 1);
    QCOMPARE(selected->item(0)->text(), Q(Msg("MVToSeeSkeinDetailsDoubleClick")));
    QVERIFY(!w.ProgressWindow()->isVisible());
    QVERIFY(messages_.shown.empty());
  }

  // The main-word model over the list: rows, texts, colours, the count less
  // one, and the model tester's checks.
  void mainWordsModel() {
    const std::string tokens = sample_->Fresh("model", true);
    auto a = Start({Q(tokens)});
    TFormSkein& w = *a->Main();
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    QVERIFY(test::WaitForFlow(w, finished));
    TMainWordsModel* m = w.Trees().MainWordsModel();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const TSkeinBaseWordRecList& words = w.Session()->MainWords();
    for (int row : {0, m->rowCount() / 2, m->rowCount() - 1}) {
      TExtraSkeinBaseWordRec e;
      words.GetOne(row, e);
      QCOMPARE(m->data(m->index(row, 0)).toString(), Q(e.SkeinBaseWordRec.str));
      QCOMPARE(m->data(m->index(row, 1)).toString(),
               Q(IntToDecStr(e.SkeinBaseWordRec.WordnumAndFreq.freq - 1)));
    }
    QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(m->data(m->index(0, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("Word"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("Freq"));
    // Sorted by frequency (the default): counts never rise down the list.
    int last = 1 << 30;
    for (int i = 0; i < m->rowCount(); ++i) {
      TExtraSkeinBaseWordRec e;
      words.GetOne(i, e);
      QVERIFY(e.SkeinBaseWordRec.WordnumAndFreq.freq <= last);
      last = e.SkeinBaseWordRec.WordnumAndFreq.freq;
    }
    // While updating, the model answers no texts; then again as before.
    m->SetUpdating(true);
    QVERIFY(!m->data(m->index(0, 0)).isValid());
    m->SetUpdating(false);
    QVERIFY(m->data(m->index(0, 0)).isValid());
    w.close();
    w.Jobs().WaitUntilIdle();
  }

  // Choice 0 builds the base pairs, then the getting-started dialog shows
  // again with only the second Build button enabled.
  void choiceZeroBuildsThePairs() {
    const std::string tokens = sample_->Fresh("choice0", false);
    auto a = Start();
    TFormSkein& w = *a->Main();
    TFormSkeinWizard& wiz = *a->Wizard();
    SetWordListIndexFilename(tokens);
    w.Dispatch(tag::kNew);
    QVERIFY(wiz.isVisible());
    QCOMPARE(wiz.IndexFileEdit()->text(), Q(tokens));
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    QVERIFY(wiz.AcceptIndex(0));
    QVERIFY(!wiz.isVisible());
    // The dialog recorded the index and made the ".base_pairs" name the
    // stored file.
    const std::string base_pairs = ChangeFileExt(tokens, ".base_pairs");
    QCOMPARE(GetWordListIndexFilename(), tokens);
    QCOMPARE(StoredFile().filename, base_pairs);
    QCOMPARE(GetLastFileName(), base_pairs);
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(test::fs::exists(base_pairs));
    QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
    QCOMPARE(w.StatusText(2), Done());
    QVERIFY(wiz.isVisible());
    QVERIFY(wiz.Build1()->isEnabled());
    QVERIFY(wiz.Build2()->isEnabled());
    QVERIFY(messages_.shown.empty());

    // Choice 1 then builds the skeins; both Build buttons stay usable.
    finished.clear();
    QVERIFY(wiz.AcceptIndex(1));
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(test::fs::exists(ChangeFileExt(tokens, ".base_index_sk")));
    QVERIFY(w.Session()->State().skeins);
    QVERIFY(wiz.isVisible());
    QVERIFY(wiz.Build1()->isEnabled());
    QVERIFY(wiz.Build2()->isEnabled());
    QCOMPARE(w.StatusText(2), Done());

    // Show fills the main tree.
    finished.clear();
    QVERIFY(wiz.AcceptIndex(2));
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(!wiz.isVisible());
    QVERIFY(w.Trees().MainWordsModel()->rowCount() > 0);
    QCOMPARE(w.StatusText(2), Done());
  }

  // Choice 2 on an index without base pairs builds them first (the first
  // branch) and offers the second stage.
  void choiceTwoWithoutPairsBuildsThem() {
    const std::string tokens = sample_->Fresh("choice2-missing", false);
    auto a = Start();
    TFormSkein& w = *a->Main();
    StoredFile().filename = tokens;
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::main_words);
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(test::fs::exists(ChangeFileExt(tokens, ".base_pairs")));
    QVERIFY(w.Session()->State().pair_entries > 0);
    QCOMPARE(w.Trees().MainWordsModel()->rowCount(), 0);
    QVERIFY(a->Wizard()->isVisible());
    QVERIFY(a->Wizard()->Build1()->isEnabled());
    QVERIFY(a->Wizard()->Build2()->isEnabled());
  }

  // Choice 1 with a base-pairs file of 0 entries builds the pairs again.
  void choiceOneWithEmptyPairsBuildsThemAgain() {
    const std::string tokens = sample_->Fresh("choice1-empty", false);
    {
      TMutual_info_settings32 none = PairSettings({});
      none.set_min_freq(1000000);  // nothing reaches it
      TSkeinSession s(tokens);
      QCOMPARE(s.BuildPairs(none).entries, 0);
    }
    QVERIFY(test::fs::exists(ChangeFileExt(tokens, ".base_pairs")));
    auto a = Start();
    TFormSkein& w = *a->Main();
    StoredFile().filename = tokens;
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::skeins);
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(w.Session()->State().pair_entries > 0);
    QVERIFY(!w.Session()->State().skeins);  // the pairs, not the skeins
    QVERIFY(a->Wizard()->isVisible());
    QVERIFY(a->Wizard()->Build2()->isEnabled());
  }

  // A base-pairs file whose header is not this tool's (-1 entries): choice
  // 1 and choice 2 build nothing, fill no tree and leave the file alone.
  void headerNotAcceptedBuildsNothing() {
    for (int choice : {1, 2}) {
      const std::string tokens = sample_->Fresh("foreign" + std::to_string(choice), false);
      const std::string base_pairs = ChangeFileExt(tokens, ".base_pairs");
      const std::string junk(200, 'x');
      test::WriteBytes(base_pairs, junk);
      const std::string tokens_before = test::ReadBytes(tokens);
      auto a = Start();
      TFormSkein& w = *a->Main();
      StoredFile().filename = tokens;
      QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
      w.Flow().RunBuildFlow(static_cast<TSkeinStep>(choice));
      QVERIFY(test::WaitForFlow(w, finished));
      QCOMPARE(w.Session()->State().pair_entries, -1);
      QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
      QCOMPARE(w.Trees().MainWordsModel()->rowCount(), 0);
      QCOMPARE(w.StatusText(2), Done());
      QVERIFY(w.StatusText(8).contains("not a base-pairs file"));
      QVERIFY(!a->Wizard()->isVisible());
      QCOMPARE(test::ReadBytes(base_pairs), junk);
      // No skeins were built (the store may leave empty companions).
      const std::string sk = ChangeFileExt(tokens, ".base_index_sk");
      QVERIFY(!test::fs::exists(sk) || test::fs::file_size(sk) == 0);
      QCOMPARE(test::ReadBytes(tokens), tokens_before);
    }
  }

  // An index that does not load: the tool-name panel stays, with the message.
  void indexNotLoaded() {
    const std::string tokens = sample_->Fresh("damaged", false);
    test::WriteBytes(tokens, "not an index");
    auto a = Start();
    TFormSkein& w = *a->Main();
    StoredFile().filename = tokens;
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::main_words);
    QVERIFY(test::WaitForFlow(w, finished));
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    QVERIFY(w.Session() == nullptr);
    QVERIFY(!messages_.shown.empty());
    QCOMPARE(w.windowTitle(), Q(Tool_Name(tool_skein)));
  }

  // Stop pressed four times during a build: the job's level stays at 3; the
  // flow ends stopped, saying what is missing, with the getting-started
  // dialog again.
  void stopFourTimes() {
    const std::string tokens = sample_->Fresh("stop", false);
    auto a = Start();
    TFormSkein& w = *a->Main();
    StoredFile().filename = tokens;
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::pairs);
    QVERIFY(w.Building());
    for (int i = 0; i < 4; ++i) w.StopPressed();
    QCOMPARE(w.Jobs().StopLevel(), 3);
    QVERIFY(test::WaitForFlow(w, finished));
    QCOMPARE(w.Jobs().StopLevel(), 3);
    QVERIFY(!w.Building());
    QVERIFY(a->Wizard()->isVisible());
    // Stopped while the index loaded (or, at the latest, as the pair build
    // began): nothing built, nothing to show.
    QCOMPARE(w.StatusText(2), QString("stopped"));
    QVERIFY(!w.StatusText(8).isEmpty());
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    // The next job starts at level 0.
    a->Wizard()->hide();
    finished.clear();
    w.Flow().RunBuildFlow(TSkeinStep::pairs);
    QCOMPARE(w.Jobs().StopLevel(), 0);
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(a->Wizard()->isVisible());
  }

  // Esc is the Stop button too; Stop with no job running does no harm.
  void escapeIsStop() {
    auto a = Start();
    TFormSkein& w = *a->Main();
    w.StopPressed();
    QVERIFY(w.Jobs().StopLevel() >= 1);
    const std::string tokens = sample_->Fresh("esc", true);
    StoredFile().filename = tokens;
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::main_words);
    QCOMPARE(w.Jobs().StopLevel(), 0);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(w.Jobs().StopLevel(), 1);
    QVERIFY(test::WaitForFlow(w, finished));
  }

  // While a job runs, commands that use the session are refused, not
  // queued; Stop and Help are taken.
  void commandsRefusedWhileBuilding() {
    const std::string tokens = sample_->Fresh("busy", false);
    auto a = Start();
    TFormSkein& w = *a->Main();
    StoredFile().filename = tokens;
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::pairs);
    QVERIFY(w.Building());
    QVERIFY(!w.ActionOf(tag::kNew)->isEnabled());
    QVERIFY(!w.ActionOf(tag::kClose)->isEnabled());
    QVERIFY(w.ActionOf(tag::kHelp)->isEnabled());
    w.Dispatch(tag::kNew);
    w.Dispatch(tag::kClose);
    w.Flow().RunBuildFlow(TSkeinStep::main_words);
    w.FilesDropped({Q(tokens)});
    QVERIFY(!a->Wizard()->isVisible());
    QVERIFY(test::WaitForFlow(w, finished));
    QCOMPARE(finished.count(), 1);
    QVERIFY(w.Session() != nullptr);
    QVERIFY(w.ActionOf(tag::kNew)->isEnabled());
  }

  // Two files dropped: only the first counts.
  void twoFilesDropped() {
    const std::string first = sample_->Fresh("drop-a", true);
    const std::string second = sample_->Fresh("drop-b", true);
    auto a = Start();
    TFormSkein& w = *a->Main();
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.FilesDropped({Q(first), Q(second)});
    QVERIFY(test::WaitForFlow(w, finished));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(StoredFile().filename, first);
    QCOMPARE(w.Session()->TokensName(), first);
    QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
    QVERIFY(w.Trees().MainWordsModel()->rowCount() > 0);
  }

  // A dropped file of the wrong kind: the message, nothing opened.
  void droppedFileOfTheWrongKind() {
    const std::string text = *dir_ / "texts/ca01.txt";
    auto a = Start();
    TFormSkein& w = *a->Main();
    w.FilesDropped({Q(text)});
    QCOMPARE(messages_.shown.size(), size_t{1});
    QVERIFY(messages_.Any(Q(MsgFmt("MVIsntMvaneFile", text))));
    QVERIFY(!w.Building());
    QVERIFY(w.Session() == nullptr);
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    QVERIFY(StoredFile().filename != text);
  }

  // Close empties everything and goes back to the tool-name panel; New shows
  // the getting-started dialog with the first Build button enabled.
  void closeAndNew() {
    const std::string tokens = sample_->Fresh("close", true);
    auto a = Start({Q(tokens)});
    TFormSkein& w = *a->Main();
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    QVERIFY(test::WaitForFlow(w, finished));
    a->Wizard()->Build1()->setEnabled(false);
    SetWordListIndexFilename(tokens);
    w.Dispatch(tag::kNew);
    QVERIFY(w.Session() == nullptr);
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    QCOMPARE(w.Trees().MainWordsModel()->rowCount(), 0);
    QCOMPARE(w.windowTitle(), Q(Tool_Name(tool_skein)));
    QVERIFY(a->Wizard()->isVisible());
    QVERIFY(a->Wizard()->Build1()->isEnabled());
    QVERIFY(a->Wizard()->Build2()->isEnabled());
    a->Wizard()->hide();

    finished.clear();
    StoredFile().filename = tokens;
    StoredFile().list_type = lt_skeins;
    w.Flow().OpenAFile();
    QVERIFY(test::WaitForFlow(w, finished));
    QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
    w.Dispatch(tag::kClose);
    QVERIFY(w.Session() == nullptr);
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    QVERIFY(StoredFile().filename.empty());
    QVERIFY(w.ClosingFlag());
  }

  // Last file opens the settings store's last file (the ".base_pairs" name
  // the getting-started dialog recorded).
  void lastFile() {
    const std::string tokens = sample_->Fresh("last", true);
    SetLastFileName(ChangeFileExt(tokens, ".base_pairs"));
    auto a = Start();
    TFormSkein& w = *a->Main();
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Dispatch(tag::kLastFile);
    QVERIFY(test::WaitForFlow(w, finished));
    QCOMPARE(w.Session()->TokensName(), tokens);
    QVERIFY(w.Trees().MainWordsModel()->rowCount() > 0);
    QCOMPARE(StoredFile().list_type, lt_skeins);
  }

  // A command line naming no file that exists opens nothing.
  void commandLineFileMissing() {
    auto a = Start({Q(*dir_ / "nowhere/corpus.tokens")});
    TFormSkein& w = *a->Main();
    QTest::qWait(50);
    QVERIFY(!w.Building());
    QVERIFY(w.Session() == nullptr);
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    QCOMPARE(messages_.shown.size(), size_t{1});
    // The menu still works.
    w.Dispatch(tag::kNew);
    QVERIFY(a->Wizard()->isVisible());
    a->Wizard()->hide();
    a.reset();
    // A file of no known kind: the message, nothing opened.
    messages_.Clear();
    auto b = Start({Q(*dir_ / "texts/ca01.txt")});
    QTest::qWait(50);
    QVERIFY(b->Main()->Session() == nullptr);
    QCOMPARE(messages_.shown.size(), size_t{1});
    QVERIFY(messages_.Any("not a suite file"));
  }

  // The menus of the table with their shortcuts; commands of dialogs still
  // to come are shown but not offered.
  void menusAndShortcuts() {
    auto a = Start();
    TFormSkein& w = *a->Main();
    struct {
      int tag;
      QList<QKeySequence> keys;
    } cases[] = {
        {tag::kNew, {QKeySequence("Ctrl+N")}},
        {tag::kOpen, {QKeySequence("Ctrl+O")}},
        {tag::kClose, {QKeySequence("Ctrl+W")}},
        {tag::kExit, {QKeySequence("Alt+X"), QKeySequence("Ctrl+Q")}},
        {tag::kCopy, {QKeySequence("Ctrl+C")}},
        {tag::kChooseTexts, {QKeySequence("F11")}},
        {tag::kHelp, {QKeySequence("F1")}},
        {tag::kAbout, {QKeySequence("F9")}},
    };
    for (const auto& c : cases) {
      QAction* action = w.ActionOf(c.tag);
      QVERIFY2(action, qPrintable(QString::number(c.tag)));
      QCOMPARE(action->shortcuts(), c.keys);
      QVERIFY(action->isVisible());
    }
    for (int t : tag::kVisibleTags) QVERIFY(w.ActionOf(t) && w.ActionOf(t)->isVisible());
    QAction* choices = w.ActionOf(tag::kRelationshipChoices);
    QVERIFY(choices->isVisible());
    QVERIFY(choices->isEnabled());
    QCOMPARE(w.ActionOf(tag::kToolSettings)->text(),
             Q(MsgFmt("MVXToolMainControllerSettings", Tool_Name(tool_skein))));
    // Commands while the stored file says "no recognised list" are ignored.
    StoredFile().list_type = lt_none;
    w.Dispatch(tag::kNew);
    QVERIFY(!a->Wizard()->isVisible());
    StoredFile().list_type = lt_skeins;
    w.Dispatch(-1);
    QVERIFY(!a->Wizard()->isVisible());
  }

  // The window's placement: 3/4 of the screen, at least 640 x 460; the
  // status bar's nine panels.
  void placementAndStatusBar() {
    auto a = Start();
    TFormSkein& w = *a->Main();
    QVERIFY(w.width() >= 640);
    QVERIFY(w.height() >= 460);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    QCOMPARE(w.width(), std::max(640, screen.width() / 4 * 3));
    QCOMPARE(w.height(), std::max(460, screen.height() / 4 * 3));
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    for (int i = 0; i < 9; ++i) QVERIFY(w.findChild<QWidget*>(QString("StatusPanel%1").arg(i)));
    QCOMPARE(w.StatusText(4), Q(Msg("MVTypeIn")));
    QCOMPARE(w.StatusText(5), Q(Msg("MVSet")));
    const TCentre c = w.Centre();
    const QRect g = w.frameGeometry();
    QCOMPARE(c.x, g.left() + g.width() / 2);
    QCOMPARE(c.y, g.top() + g.height() / 2);
  }

  // The log: what the command line found and opened, activation, and the
  // closing lines at shutdown.
  void logLines() {
    const std::string log = *dir_ / "gui.log";
    const std::string tokens = sample_->Fresh("log", true);
    {
      auto a = Start({"/log", Q(log), Q(tokens)});
      TFormSkein& w = *a->Main();
      QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
      QVERIFY(test::WaitForFlow(w, finished));
      w.Activation();
    }
    const std::string text = test::ReadBytes(log);
    ForceLogging("");
    SetLoggingWanted(false);
    for (const std::string& line :
         {"parameter: \"" + tokens + "\"", "file found: " + tokens, "file to open: " + tokens,
          MsgFmt("MVLoadingX", tokens), std::string(": activating main form"),
          "********** " + MsgFmt("MVClosingATool", Tool_Name(tool_skein)),
          std::string("quit multi_tool_base, ")})
      QVERIFY2(text.find(line) != std::string::npos, line.c_str());
    QVERIFY(text.find("********** ") < text.find("quit multi_tool_base, "));
  }

  // A settings change (code 233) reaches the open session: the "as Tree" box
  // follows the skein settings.
  void settingsChangeRefreshesTheSession() {
    const std::string tokens = sample_->Fresh("refresh", true);
    auto a = Start({Q(tokens)});
    TFormSkein& w = *a->Main();
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    QVERIFY(test::WaitForFlow(w, finished));
    auto* as_tree = w.findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree");
    TSkeinSettings ss;
    GetSkeinSettings(ss);
    QCOMPARE(as_tree->isChecked(), ss.show_as_tree());
    ss.set_show_as_tree(!ss.show_as_tree());
    SetSkeinSettings(ss);
    w.RefreshSettings(233);
    QCOMPARE(w.Session()->Holder().skein_settings.show_as_tree(), ss.show_as_tree());
    QCOMPARE(as_tree->isChecked(), ss.show_as_tree());
  }

  // The progress window shows during a build, centred on the window, and
  // is hidden at its end.
  void progressWindowDuringABuild() {
    const std::string tokens = sample_->Fresh("progress", false);
    auto a = Start();
    TFormSkein& w = *a->Main();
    StoredFile().filename = tokens;
    bool seen = false;
    QPoint centre;
    QObject::connect(w.ProgressLink(), &TGuiProgressLink::showRequested, &w, [&](int x, int y) {
      seen = true;
      centre = QPoint(x, y);
    });
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::pairs);
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(seen);
    QCOMPARE(centre, QPoint(w.Centre().x, w.Centre().y));
    QVERIFY(!w.ProgressWindow()->isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
