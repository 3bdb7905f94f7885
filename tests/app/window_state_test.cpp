// The window says where it stands, driven as a user would: what a stopped
// build leaves shown and said, the getting-started dialog's Build buttons
// following the index named in it, Export Skeins keeping the details tree,
// and choosing words (the hint, the Skein button, Enter in the type-in
// edit, the Details page, the "as Tree" box kept).
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <atomic>
#include <memory>

#include "../test_front_end.h"
#include "app/dialogs/form_skein_wizard.h"
#include "app/dialogs/index_maker_dialog.h"
#include "app/dialogs/relationship_dialog.h"
#include "app/main_window/details_view.h"
#include "app/main_window/output_commands.h"
#include "app/menu_tags.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "gui_fixture.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/yield.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

class WindowStateTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;

  // The application on this index, its main words shown; none when the
  // flow did not end.
  std::unique_ptr<TSkeinApplication> Open(const std::string& tokens) {
    messages_.Clear();
    return test::OpenWindowOn(tokens);
  }

  // Runs the build flow for `step` and presses Stop at the `at`-th yield of
  // the job named `job`; false when the flow did not end or the job never
  // came that far.
  static bool RunStopped(TFormSkein& w, TSkeinStep step, const std::string& job, int at = 5) {
    // The job's name is set before its thread starts and stays while it
    // runs: the hook reads it on the worker.
    std::atomic<int> calls{0};
    SetYieldIntervalMs(0);
    test::SetYieldHook([&] {
      if (w.Jobs().JobName() == job && ++calls == at) RaiseStopLevel();
    });
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(step);
    const bool ended = test::WaitForFlow(w, finished);
    test::SetYieldHook({});
    SetYieldIntervalMs(50);
    return ended && calls >= at;
  }

  static void WaitIdle(TFormSkein& w) {
    w.Jobs().WaitUntilIdle();
    QCoreApplication::processEvents();
  }

  static QString Done() { return Q(Msg("MVDone")); }

  // The parts of the left side a user chooses words with.
  struct TChoosing {
    QListWidget* selected;
    QToolButton* skein;
    QTreeView* main_tree;
    QLineEdit* type_in;
    QTabWidget* pages;
  };
  static TChoosing ChoosingParts(TFormSkein& w) {
    return {w.findChild<QListWidget*>("ElListBoxSelected"),
            w.findChild<QToolButton*>("ElPopupButtonSkein"), w.findChild<QTreeView*>("ElXTreeMain"),
            w.findChild<QLineEdit*>("ElEditTypeIn"), w.findChild<QTabWidget*>("ElPageControl1")};
  }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void init() { test::FreshWindowCase(*dir_, messages_); }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // Stop in Build 1 or Build 2 with results shown: the files those results
  // need are no longer whole, so the window lets them go (tool-name panel,
  // no counts, the tool's name as title), says "stopped" and what is
  // missing, and offers the getting-started dialog with the buttons the
  // files now allow.
  void stoppedBuildSaysWhatIsMissing() {
    struct {
      const char* job;
      TSkeinStep step;
      QString missing;
      bool pairs_left;
    } cases[] = {
        {"pairs", TSkeinStep::pairs, "base pairs incomplete: build again", false},
        {"skeins", TSkeinStep::skeins, "skeins incomplete: build again", true},
    };
    for (const auto& c : cases) {
      const std::string tokens = sample_->Fresh(std::string("stopped-") + c.job, true);
      auto a = Open(tokens);
      QVERIFY(a);
      TFormSkein& w = *a->Main();
      QCOMPARE(w.StatusText(2), Done());
      QVERIFY(!w.StatusText(0).isEmpty());
      SetWordListIndexFilename(tokens);
      QVERIFY2(RunStopped(w, c.step, c.job), c.job);
      QCOMPARE(w.StatusText(2), QString("stopped"));
      QCOMPARE(w.StatusText(8), c.missing);
      QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
      QVERIFY(w.Session() == nullptr);
      QCOMPARE(w.Trees().MainWordsModel()->rowCount(), 0);
      QVERIFY(w.StatusText(0).isEmpty());
      QCOMPARE(w.windowTitle(), Q(Tool_Name(tool_skein)));
      TFormSkeinWizard& wiz = *a->Wizard();
      QVERIFY(wiz.isVisible());
      QVERIFY(wiz.Build1()->isEnabled());
      QCOMPARE(wiz.Build2()->isEnabled(), c.pairs_left);
      wiz.hide();
    }
  }

  // Stop pressed as a build starts, with results shown. When the stop is
  // seen while the index loads (the sample loads too fast to be sure of
  // it), no file was touched: the results show again. When the pair build
  // has begun, they are gone. Either way: "stopped", what is missing, the
  // dialog again.
  void stopAsABuildStarts() {
    const std::string tokens = sample_->Fresh("stopped-open", true);
    auto a = Open(tokens);
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const int rows = w.Trees().MainWordsModel()->rowCount();
    QVERIFY(rows > 0);
    SetWordListIndexFilename(tokens);
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::pairs);
    w.StopPressed();
    QVERIFY(test::WaitForFlow(w, finished));
    WaitIdle(w);
    QCOMPARE(w.StatusText(2), QString("stopped"));
    QVERIFY(a->Wizard()->isVisible());
    if (w.Session()) {
      QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
      QCOMPARE(w.Trees().MainWordsModel()->rowCount(), rows);
      QCOMPARE(w.StatusText(0), Q(IntToDecStr(rows)));
      QVERIFY(w.StatusText(8).isEmpty());
    } else {
      QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
      QCOMPARE(w.StatusText(8), QString("base pairs incomplete: build again"));
      QVERIFY(w.StatusText(0).isEmpty());
    }
  }

  // The Build buttons follow the index the dialog names, as the name
  // changes: the first when the index exists, the second only when whole
  // base pairs of that index exist; a disabled button says why.
  void wizardButtonsFollowTheIndex() {
    const std::string plain = sample_->Fresh("wiz-plain", false);
    const std::string built = sample_->Fresh("wiz-built", true);
    const std::string stopped = sample_->Fresh("wiz-stopped", false);
    {
      // Base pairs whose step was stopped half way.
      int calls = 0, stop_at = 0;
      SetYieldIntervalMs(0);
      test::SetYieldHook([&] {
        if (++calls == stop_at) RaiseStopLevel();
      });
      TSkeinSession(stopped).BuildPairs(PairSettings({}));
      stop_at = calls / 2;
      calls = 0;
      TSkeinSession(stopped).BuildPairs(PairSettings({}));
      test::SetYieldHook({});
      SetYieldIntervalMs(50);
      CurrentStop().Set(0);
      QCOMPARE(TSkeinSession(stopped).State().pairs, TPairsState::stopped);
    }
    auto a = std::make_unique<TSkeinApplication>(QStringList{});
    a->Show();
    TFormSkeinWizard& wiz = *a->Wizard();
    a->Main()->Dispatch(tag::kNew);
    QVERIFY(wiz.isVisible());
    struct {
      std::string name;
      bool build1, build2;
    } cases[] = {
        {"", false, false},
        {*dir_ / "nowhere/sample.tokens", false, false},
        {plain, true, false},
        {ChangeFileExt(built, ".base_pairs"), true, true},
        {ChangeFileExt(built, ""), true, true},
        {stopped, true, false},
        {ChangeFileExt(plain, ".types"), true, false},
    };
    for (const auto& c : cases) {
      wiz.IndexFileEdit()->setText(Q(c.name));
      QVERIFY2(wiz.Build1()->isEnabled() == c.build1, c.name.c_str());
      QVERIFY2(wiz.Build2()->isEnabled() == c.build2, c.name.c_str());
      QVERIFY(!wiz.Build2()->toolTip().isEmpty());
    }
    QVERIFY(wiz.Build2()->toolTip().contains("no base pairs"));

    // Build 1 on the plain index: the dialog comes back with both buttons
    // usable; an index handed over by the index maker then rules them.
    TFormSkein& w = *a->Main();
    wiz.IndexFileEdit()->setText(Q(plain));
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    QVERIFY(wiz.AcceptIndex(0));
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(wiz.isVisible());
    QVERIFY(wiz.Build1()->isEnabled());
    QVERIFY(wiz.Build2()->isEnabled());
    const std::string made = sample_->Fresh("wiz-made", false);
    emit a->IndexMaker()->indexOffered(Q(made));
    QCOMPARE(wiz.IndexFileEdit()->text(), Q(made));
    QVERIFY(wiz.Build1()->isEnabled());
    QVERIFY(!wiz.Build2()->isEnabled());
  }

  // Export Skeins leaves the details tree as it was: the same rows with the
  // same texts.
  void exportSkeinsKeepsTheDetailsTree() {
    auto a = Open(sample_->Fresh("export-keeps", true));
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    w.Trees().ChooseMainWord(0);
    w.Trees().SkeinCommand();
    WaitIdle(w);
    const TDetailsTree* tree = w.Trees().DetailsTree();
    QVERIFY(tree);
    TDetailsModel& model = *w.Trees().DetailsModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int32_t rows = tree->Count();
    QVERIFY(rows > 1);
    const QModelIndex root = model.index(0, 0);
    const QString root_text = model.data(root).toString();
    const int children = model.rowCount(root);
    const QString child_text = model.data(model.index(0, 0, root)).toString();

    QSignalSpy ended(&w.Output(), &TOutputCommands::skeinListFinished);
    QVERIFY(w.Output().RunSkeinListExport(Q(*dir_ / "all-skeins.txt"), 1));
    QVERIFY(ended.count() == 1 || ended.wait(60000));
    QCOMPARE(ended.first().first().toBool(), true);
    WaitIdle(w);
    QCOMPARE(w.Trees().DetailsTree(), tree);
    QCOMPARE(tree->Count(), rows);
    QCOMPARE(model.data(model.index(0, 0)).toString(), root_text);
    QCOMPARE(model.rowCount(model.index(0, 0)), children);
    QCOMPARE(model.data(model.index(0, 0, model.index(0, 0))).toString(), child_text);
  }

  // The Skein button shows its name, and the hint in the selected-words
  // list says what a double click does, which it then does.
  void hintSaysWhatDoubleClickDoes() {
    auto a = Open(sample_->Fresh("hint", true));
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const TChoosing c = ChoosingParts(w);
    TMainWordsModel& words = *w.Trees().MainWordsModel();
    QVERIFY(!c.skein->text().isEmpty());
    QVERIFY(c.skein->toolButtonStyle() != Qt::ToolButtonIconOnly);
    QCOMPARE(c.selected->count(), 1);
    const QString hint = c.selected->item(0)->text();
    QVERIFY2(hint.contains("double-click") && hint.contains(c.skein->text()), qPrintable(hint));
    const QModelIndex first = words.index(0, 0);
    c.main_tree->scrollTo(first);
    // (The first double click of a test window can be taken as a single
    // click: a word is listed once however often it is double-clicked.)
    for (int i = 0; i < 2; ++i)
      QTest::mouseDClick(c.main_tree->viewport(), Qt::LeftButton, {},
                         c.main_tree->visualRect(first).center());
    QCOMPARE(c.selected->count(), 1);
    QCOMPARE(c.selected->item(0)->text(), words.Word(0));
  }

  // Enter in the type-in edit chooses the main word its text found.
  void enterChoosesTheTypedWord() {
    auto a = Open(sample_->Fresh("enter", true));
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const TChoosing c = ChoosingParts(w);
    TMainWordsModel& words = *w.Trees().MainWordsModel();
    const QString typed = words.Word(words.rowCount() / 2);
    c.type_in->setFocus();
    QTest::keyClicks(c.type_in, typed);
    QTest::keyClick(c.type_in, Qt::Key_Return);
    QCOMPARE(c.selected->count(), 1);
    QCOMPARE(c.selected->item(0)->text(), typed);
    // After a Skein command the typing looks in the details tree, as a job;
    // Enter still chooses the main word, when that look-up has ended.
    w.Trees().SkeinCommand();
    WaitIdle(w);
    QVERIFY(w.Trees().DetailsTree());
    w.Trees().DetailsView()->setCurrentIndex(w.Trees().DetailsModel()->index(0, 0));
    const QString second = words.Word(0) == typed ? words.Word(1) : words.Word(0);
    c.type_in->clear();
    QTest::keyClicks(c.type_in, second);
    QTest::keyClick(c.type_in, Qt::Key_Return);
    WaitIdle(w);
    QCOMPARE(c.selected->count(), 2);
    QCOMPARE(c.selected->item(1)->text(), second);
  }

  // The Skein button with the Notes page in front: the Details page comes
  // forward with the skeins.
  void skeinBringsTheDetailsForward() {
    auto a = Open(sample_->Fresh("forward", true));
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const TChoosing c = ChoosingParts(w);
    w.Trees().ChooseMainWord(0);
    c.pages->setCurrentIndex(1);  // Notes
    QTest::mouseClick(c.skein, Qt::LeftButton);
    WaitIdle(w);
    QVERIFY(w.Trees().DetailsTree());
    QCOMPARE(c.pages->currentWidget(), static_cast<QWidget*>(w.Trees().DetailsView()));
  }

  // "as Tree" ticked by the user stays ticked through the relationship
  // choices' OK, an activation and reopening the index, while the settings
  // say the same; a change of the setting is followed.
  void asTreeStaysAsTheUserSetIt() {
    TSkeinSettings ss;
    GetSkeinSettings(ss);
    ss.set_show_as_tree(false);
    SetSkeinSettings(ss);
    const std::string tokens = sample_->Fresh("as-tree", true);
    auto a = Open(tokens);
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    auto* as_tree = w.findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree");
    auto* level = w.findChild<QWidget*>("ElSpinEditLevel");
    QVERIFY(!as_tree->isChecked());
    as_tree->click();
    QVERIFY(as_tree->isChecked());
    QVERIFY(level->isEnabled());

    TFormMIChoices& choices = *a->RelationshipChoices();
    choices.Open();
    QTest::mouseClick(choices.OKButton(), Qt::LeftButton);
    QVERIFY(!choices.isVisible());
    QVERIFY(as_tree->isChecked());
    w.Activation();
    QVERIFY(as_tree->isChecked());

    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    StoredFile().filename = tokens;
    w.Flow().OpenAFile();
    QVERIFY(test::WaitForFlow(w, finished));
    QVERIFY(w.Trees().MainWordsModel()->rowCount() > 0);
    QVERIFY(as_tree->isChecked());
    QVERIFY(level->isEnabled());

    ss.set_show_as_tree(true);
    SetSkeinSettings(ss);
    w.RefreshSettings(233);
    ss.set_show_as_tree(false);
    SetSkeinSettings(ss);
    w.RefreshSettings(233);
    QVERIFY(!as_tree->isChecked());
    QVERIFY(!level->isEnabled());
  }
};

QTEST_MAIN(WindowStateTest)
#include "window_state_test.moc"
