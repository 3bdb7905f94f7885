// A linguist's first hour with the window, end to end and as a user sees
// it: a folder of texts indexed, the base pairs and the skeins built, two
// words chosen, their skeins shown, filtered with a threshold changed in the
// relationship choices, handed to the concordance, saved as .xls, .xlsx and
// .htm and read back, a build stopped, and the index opened again.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <atomic>
#include <functional>
#include <memory>

#include "../htm_reader.h"
#include "../test_front_end.h"
#include "../workbook_reader.h"
#include "app/dialogs/form_skein_wizard.h"
#include "app/dialogs/index_maker_dialog.h"
#include "app/dialogs/relationship_dialog.h"
#include "app/main_window/details_view.h"
#include "app/main_window/output_commands.h"
#include "app/menu_tags.h"
#include "app/models/concordance_model.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/concordance_window.h"
#include "gui_fixture.h"
#include "output/export_settings.h"
#include "output/save_as_dialog.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/yield.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

class FirstHourTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;

  // Presses a button of the getting-started dialog and waits for the flow.
  static bool Press(TFormSkein& w, QPushButton* button) {
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    if (!button->isEnabled()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return test::WaitForFlow(w, finished);
  }

  static void WaitIdle(TFormSkein& w) {
    w.Jobs().WaitUntilIdle();
    QCoreApplication::processEvents();
  }

  // "N out of M remain after filtering": N.
  static int Remaining(const QString& status) {
    const QRegularExpressionMatch m =
        QRegularExpression("^([\\d,]+) out of ([\\d,]+) remain").match(status);
    return m.hasMatch() ? QString(m.captured(1)).remove(',').toInt() : -1;
  }

  // The relationship choices with the minimum mutual information set, OK.
  static void SetMinimumMI(TSkeinApplication& a, const char* value) {
    TFormMIChoices& choices = *a.RelationshipChoices();
    choices.Open();
    TRelationChoiceControls c = choices.Controls();
    c.thresholds[1] = value;
    c.ok_if_any = false;
    choices.SetControls(c);
    QTest::mouseClick(choices.OKButton(), Qt::LeftButton);
  }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void cleanupTestCase() { SetMessageRecorder({}); }

  void firstHour() {
    LoadSettingsFrom(*dir_ / "settings.toml");
    StoredFile().Clear();
    messages_.answer = QMessageBox::Yes;  // the new index to the getting-started dialog
    TSkeinApplication a({});
    a.Show();
    TFormSkein& w = *a.Main();
    TFormSkeinWizard& wiz = *a.Wizard();
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);

    // ---- index a folder of texts; the dialog offers the new index
    const std::string tokens = *dir_ / "hour/corpus.tokens";
    test::fs::create_directories(*dir_ / "hour");
    TIndexMakerDialog& maker = *a.IndexMaker();
    maker.ShowModal();
    maker.AddInput(Q(*dir_ / "texts"));
    maker.SetOutput(Q(tokens));
    QSignalSpy made(&maker, &TIndexMakerDialog::finished);
    QVERIFY(maker.MakeIndex());
    QVERIFY(made.count() > 0 || made.wait(120000));
    QCOMPARE(made.first().first().toBool(), true);
    maker.hide();
    QVERIFY(wiz.isVisible());
    QCOMPARE(wiz.IndexFileEdit()->text(), Q(tokens));
    QVERIFY(wiz.Build1()->isEnabled());
    QVERIFY(!wiz.Build2()->isEnabled());

    // ---- build the base pairs, the skeins, then show the main words
    QVERIFY(Press(w, wiz.Build1()));
    QCOMPARE(w.StatusText(2), Q(Msg("MVDone")));
    QVERIFY(wiz.isVisible());
    QVERIFY(Press(w, wiz.Build2()));
    QCOMPARE(w.StatusText(2), Q(Msg("MVDone")));
    QVERIFY(Press(w, wiz.ShowButton()));
    QVERIFY(!wiz.isVisible());
    QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
    QCOMPARE(w.windowTitle(), QString("corpus.base_pairs"));
    TMainWordsModel& words = *w.Trees().MainWordsModel();
    QAbstractItemModelTester words_tester(&words,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int main_words = words.rowCount();
    QVERIFY(main_words > 10);
    QCOMPARE(w.StatusText(0), Q(IntToDecStr(main_words)));
    QVERIFY(!w.findChild<QPlainTextEdit*>("ElMemoNotes")->toPlainText().isEmpty());

    // ---- choose two words: the most frequent main word, and a word of
    // one of its two-word skeins, typed and entered
    auto* skein = w.findChild<QToolButton*>("ElPopupButtonSkein");
    auto* selected = w.findChild<QListWidget*>("ElListBoxSelected");
    auto* main_tree = w.findChild<QTreeView*>("ElXTreeMain");
    auto* type_in = w.findChild<QLineEdit*>("ElEditTypeIn");
    const QModelIndex top = words.index(0, 0);
    const QString first = words.Word(0);
    for (int i = 0; i < 2; ++i)  // the first may be taken as a single click
      QTest::mouseDClick(main_tree->viewport(), Qt::LeftButton, {},
                         main_tree->visualRect(top).center());
    QCOMPARE(selected->count(), 1);
    QCOMPARE(selected->item(0)->text(), first);
    QTest::mouseClick(skein, Qt::LeftButton);
    WaitIdle(w);
    TDetailsModel& details = *w.Trees().DetailsModel();
    QAbstractItemModelTester details_tester(&details,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(w.Trees().DetailsTree());
    QString second;
    const QModelIndex root = details.index(0, 0);
    for (int r = 0; r < details.rowCount(root) && second.isEmpty(); ++r) {
      const QStringList parts = details.data(details.index(r, 0, root)).toString().split('-');
      for (const QString& p : parts)
        if (p.compare(first, Qt::CaseInsensitive) != 0 && w.Session()->FindMainWord(S(p)) >= 0) {
          second = p;
          break;
        }
    }
    QVERIFY2(!second.isEmpty(), "no skein of the first word holds another main word");
    type_in->setFocus();
    QTest::keyClicks(type_in, second);
    QTest::keyClick(type_in, Qt::Key_Return);
    WaitIdle(w);
    QCOMPARE(selected->count(), 2);
    QCOMPARE(selected->item(1)->text().toLower(), second.toLower());

    // ---- Skein: the variants holding both words
    QTest::mouseClick(skein, Qt::LeftButton);
    WaitIdle(w);
    const TDetailsTree* tree = w.Trees().DetailsTree();
    QVERIFY(tree);
    QVERIFY(tree->Count() > 1);
    QCOMPARE(details.data(details.index(0, 0)).toString(), first);
    QCOMPARE(w.StatusText(2), Q(IntToDecStr(tree->GrandTotal())));
    const int variants = details.rowCount(details.index(0, 0));
    QVERIFY(variants > 0);

    // ---- Filter with a threshold set in the relationship choices: a
    // higher minimum mutual information leaves fewer variants
    SetMinimumMI(a, "0.000");
    QTest::mouseClick(w.findChild<QToolButton*>("ElToolButtonFilter"), Qt::LeftButton);
    WaitIdle(w);
    const int low = Remaining(w.StatusText(2));
    QVERIFY2(low >= 0, qPrintable(w.StatusText(2)));
    QTest::mouseClick(w.findChild<QToolButton*>("ElToolButtonClear"), Qt::LeftButton);
    SetMinimumMI(a, "8.000");
    QTest::mouseClick(w.findChild<QToolButton*>("ElToolButtonFilter"), Qt::LeftButton);
    WaitIdle(w);
    const int high = Remaining(w.StatusText(2));
    QVERIFY2(high >= 0, qPrintable(w.StatusText(2)));
    QVERIFY2(high < low, qPrintable(QString("%1 then %2").arg(low).arg(high)));
    QTest::mouseClick(w.findChild<QToolButton*>("ElToolButtonClear"), Qt::LeftButton);
    SetMinimumMI(a, "0.000");
    QTest::mouseClick(w.findChild<QToolButton*>("ElToolButtonFilter"), Qt::LeftButton);
    WaitIdle(w);
    QCOMPARE(Remaining(w.StatusText(2)), low);

    // ---- the concordance of the root row: every shown variant's lines
    TDetailsView& view = *w.Trees().DetailsView();
    view.setCurrentIndex(details.index(0, 0));
    TFormConcordance* concordance = w.Output().ConcordanceWindow();
    QSignalSpy handed(&w.Output(), &TOutputCommands::handOverFinished);
    QSignalSpy lines(concordance, &TFormConcordance::linesReady);
    QTest::mouseClick(w.findChild<QToolButton*>("ElToolButtonConcordance"), Qt::LeftButton);
    QVERIFY(handed.count() > 0 || handed.wait(60000));
    QVERIFY(lines.count() > 0 || lines.wait(60000));
    QVERIFY(concordance->isVisible());
    QVERIFY(concordance->Model()->rowCount() > 0);
    concordance->hide();

    // ---- Save As .xls, .xlsx and .htm, read back
    messages_.answer = QMessageBox::No;  // do not view the files
    // (Save As takes the tree that last had a row selected: the root is
    // selected anew.)
    view.selectionModel()->clearSelection();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(details.index(0, 0)).center());
    const std::optional<TExportTree> shown = w.Trees().Shown().ExportTree();
    QVERIFY(shown);
    const int32_t n = static_cast<int32_t>(shown->rows.size());
    QSignalSpy exported(&w.Output(), &TOutputCommands::exportFinished);
    for (const auto& [format, name] :
         {std::pair{ef_excel, "hour.xls"}, std::pair{ef_xlsx, "hour.xlsx"},
          std::pair{ef_xml, "hour.htm"}}) {
      exported.clear();
      QVERIFY(w.Output().WriteTree(*shown,
                                   DefaultExportSettings(*dir_ / name, format, n, 3, true, false)));
      QVERIFY(exported.count() > 0 || exported.wait(60000));
      QVERIFY2(exported.first().first().toBool(), name);
    }
    // The rows the window shows: the root and the variants the filter left.
    int visible = 0;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      for (int r = 0; r < details.rowCount(parent); ++r) {
        const QModelIndex i = details.index(r, 0, parent);
        if (!details.Shown(details.RowOf(i))) continue;
        ++visible;
        walk(i);
      }
    };
    walk({});
    QCOMPARE(visible, low + 1);
    const test::ReadBook xls = test::ReadXls(*dir_ / "hour.xls");
    QVERIFY2(xls.ok, xls.error.c_str());
    const test::ReadBook xlsx = test::ReadXlsx(*dir_ / "hour.xlsx");
    QVERIFY2(xlsx.ok, xlsx.error.c_str());
    const test::HtmPage htm = test::ReadHtm(*dir_ / "hour.htm");
    QVERIFY2(htm.ok, htm.error.c_str());
    QCOMPARE(static_cast<int>(htm.rows.size()), visible);
    QCOMPARE(Q(htm.rows.at(0).cells.at(0)), first);
    QVERIFY(htm.caption.find(S(second)) != std::string::npos ||
            htm.caption.find(S(second.toLower())) != std::string::npos);
    QCOMPARE(xlsx.sheets.at(0).At(1, 0)->value, test::Json(S(first)));
    QCOMPARE(xlsx.sheets.at(0).nrows, visible + 1);
    QCOMPARE(xls.sheets.at(0).At(2, 0)->value, test::Json(S(first)));

    // ---- Stop during a build: nothing half-built is shown, the window
    // says so and offers the dialog again
    // (The job's name is set before its thread starts: the hook reads it on
    // the worker.)
    std::atomic<int> calls{0};
    SetYieldIntervalMs(0);
    test::SetYieldHook([&] {
      if (w.Jobs().JobName() == "pairs" && ++calls == 5) RaiseStopLevel();
    });
    w.Dispatch(tag::kNew);
    QVERIFY(wiz.isVisible());
    QVERIFY(Press(w, wiz.Build1()));
    test::SetYieldHook({});
    SetYieldIntervalMs(50);
    QVERIFY(calls >= 5);
    QCOMPARE(w.StatusText(2), QString("stopped"));
    QCOMPARE(w.StatusText(8), QString("base pairs incomplete: build again"));
    QCOMPARE(w.RunState(), TFormSkein::TRunState::tool_name);
    QVERIFY(w.StatusText(0).isEmpty());
    QVERIFY(wiz.isVisible());
    QVERIFY(wiz.Build1()->isEnabled());
    QVERIFY(!wiz.Build2()->isEnabled());

    // ---- reopen: build again and show; the same main words
    QVERIFY(Press(w, wiz.Build1()));
    QVERIFY(Press(w, wiz.Build2()));
    QVERIFY(Press(w, wiz.ShowButton()));
    QCOMPARE(w.RunState(), TFormSkein::TRunState::working);
    QCOMPARE(w.StatusText(2), Q(Msg("MVDone")));
    QVERIFY(w.StatusText(8).isEmpty());
    QCOMPARE(words.rowCount(), main_words);
    QCOMPARE(w.StatusText(0), Q(IntToDecStr(main_words)));
    QCOMPARE(selected->count(), 1);  // the hint again
  }
};

QTEST_MAIN(FirstHourTest)
#include "first_hour_test.moc"
