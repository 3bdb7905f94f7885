// The Keyness window: its model under QAbstractItemModelTester (sorting,
// the significance filter), and File > Compare texts / Compare with run as
// jobs whose tables equal the core's, saved and copied as shown.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <limits>
#include <memory>

#include "app/main_window/compare_commands.h"
#include "app/models/keyness_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/keyness_window.h"
#include "gui_fixture.h"
#include "output/keyness_export.h"
#include "skein/keyness.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

namespace {

TKeynessRow Row(const std::string& text, int64_t a, int64_t b, int sign, double g2, int stars,
                double lr, double diff) {
  TKeynessRow r;
  r.text = text;
  r.study = a;
  r.reference = b;
  r.sign = sign;
  r.g2 = g2;
  r.stars = stars;
  r.log_ratio = {lr, lr - 1, lr + 1};
  r.percent_diff = diff;
  return r;
}

QStringList Column(const QAbstractItemModel& m, int column) {
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, column).data().toString();
  return out;
}

}  // namespace

class KeynessWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;

  std::unique_ptr<TSkeinApplication> Open(const std::string& name) {
    const std::string tokens = sample_->Fresh(name, true);
    messages_.Clear();
    return test::OpenWindowOn(tokens);
  }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void init() {
    LoadSettingsFrom(*dir_ / "settings.toml");
    StoredFile().Clear();
    messages_.Clear();
  }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // The rows in the table's order; a heading sorts them either way; the
  // filter keeps the rows that reach the stars and keeps the order.
  void modelSortsAndFilters() {
    TKeynessModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TKeynessTable t;
    t.rows = {Row("aa bb", 30, 1, 1, 40.5, 4, 4.2, 1000),
              Row("cc dd", 9, 0, 1, 12.0, 1, 4.5, std::numeric_limits<double>::infinity()),
              Row("ee ff", 5, 10, 0, 0, 0, 0, 0), Row("gg hh", 0, 20, -1, 25.0, 3, -5.0, -100)};
    m.SetTable(t);
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.columnCount(), 12);
    QCOMPARE(m.headerData(6, Qt::Horizontal).toString(), QString("G2"));
    QCOMPARE(Column(m, 0), (QStringList{"aa bb", "cc dd", "ee ff", "gg hh"}));
    QCOMPARE(m.index(1, 11).data().toString(), QString("inf"));
    QCOMPARE(m.index(3, 5).data().toString(), QString("-"));
    QCOMPARE(m.index(0, 7).data().toString(), QString("****"));

    QPersistentModelIndex kept = m.index(3, 0);  // gg hh
    m.sort(8, Qt::DescendingOrder);              // Log Ratio
    QCOMPARE(Column(m, 0), (QStringList{"cc dd", "aa bb", "ee ff", "gg hh"}));
    QCOMPARE(kept.row(), 3);
    m.sort(11, Qt::DescendingOrder);  // %DIFF: inf first
    QCOMPARE(Column(m, 0), (QStringList{"cc dd", "aa bb", "ee ff", "gg hh"}));
    m.sort(6, Qt::AscendingOrder);  // G2 with its sign: the most negative first
    QCOMPARE(Column(m, 0), (QStringList{"gg hh", "ee ff", "cc dd", "aa bb"}));
    QCOMPARE(kept.row(), 0);
    m.sort(0, Qt::DescendingOrder);
    QCOMPARE(Column(m, 0), (QStringList{"gg hh", "ee ff", "cc dd", "aa bb"}));

    m.SetMinimumStars(3);
    QCOMPARE(Column(m, 0), (QStringList{"gg hh", "aa bb"}));  // still by Skein, descending
    QCOMPARE(m.ShownTable().rows.size(), size_t{2});
    m.SetMinimumStars(0);
    QCOMPARE(m.rowCount(), 4);
  }

  // Compare texts: the texts "ca*" of the open index against the others, as
  // a job; the Keyness window shows the core's table, saves and copies the
  // rows it shows.
  void compareTextsShowsTheCoresTable() {
    auto a = Open("texts");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const std::string tokens = w.Session()->TokensName();
    QSignalSpy done(&w.Compare(), &TCompareCommands::compareFinished);
    QVERIFY(w.Compare().RunCompare({}, "ca*"));
    QVERIFY(done.wait(120000));
    QCOMPARE(done.first().first().toBool(), true);
    TKeynessWindow* k = w.Compare().KeynessWindow();
    QVERIFY(k->isVisible());
    QCOMPARE(k->objectName(), QString("KeynessWindow"));

    TKeynessTable core;
    {
      TSkeinSession own(tokens);
      core = CompareTexts(own, TextsMatching(*own.Holder().IndexHandler->Stats(), "ca*"), {},
                          "\"ca*\"");
    }
    TKeynessModel& m = k->Model();
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.rowCount() > 0);
    QCOMPARE(m.rowCount(), static_cast<int>(core.rows.size()));
    for (int r = 0; r < m.rowCount(); ++r)
      for (int c = 0; c < m.columnCount(); ++c)
        QCOMPARE(m.index(r, c).data().toString(),
                 Q(KeynessCells(core.rows[static_cast<size_t>(r)])[static_cast<size_t>(c)]));
    QVERIFY(k->findChild<QLabel*>("KeynessAbout")->text().contains("Bonferroni correction for"));

    // The significance filter, then Save As and Copy of what is shown.
    auto* combo = k->findChild<QComboBox*>("ComboBoxSignificance");
    QVERIFY(combo);
    combo->setCurrentIndex(1);
    int starred = 0;
    for (const TKeynessRow& r : core.rows) starred += r.stars >= 1;
    QCOMPARE(m.rowCount(), starred);
    const std::string tsv = *dir_ / "shown.tsv";
    QCOMPARE(k->SaveTo(Q(tsv)), Q(tsv));
    TKeynessTable shown = core;
    shown.rows.clear();
    for (const TKeynessRow& r : core.rows)
      if (r.stars >= 1) shown.rows.push_back(r);
    QCOMPARE(test::ReadBytes(tsv), KeynessTsv(shown));
    combo->setCurrentIndex(0);
    k->View()->selectRow(1);
    const QString copied = k->CopyText();
    QCOMPARE(copied.count('\n'), 2);  // the heading line and the selected row
    QVERIFY(copied.startsWith("Skein\tFreq. study\t"));
    QVERIFY(copied.contains(Q(core.rows[1].text + "\t")));
  }

  // Compare with another index of the same texts: every skein at equal
  // relative frequencies; a pattern that matches no text is refused.
  void compareWithAnotherIndex() {
    auto a = Open("with");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const std::string other = sample_->Fresh("other", true);
    QSignalSpy done(&w.Compare(), &TCompareCommands::compareFinished);
    QVERIFY(w.Compare().RunCompare(Q(other), {}));
    QVERIFY(done.wait(120000));
    QCOMPARE(done.first().first().toBool(), true);
    TKeynessModel& m = w.Compare().KeynessWindow()->Model();
    QVERIFY(m.rowCount() > 0);
    QVERIFY(Column(m, 5).count("=") == m.rowCount());

    done.clear();
    messages_.Clear();
    QVERIFY(w.Compare().RunCompare({}, "nothing*"));
    QVERIFY(done.wait(120000));
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(messages_.Any("matches"));
  }
};

QTEST_MAIN(KeynessWindowTest)
#include "keyness_window_test.moc"
