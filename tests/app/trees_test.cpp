// The two trees of the main window driven as a user would: choosing main
// words, the Skein command, the details tree flat and as a tree with its
// outline level, header sorts, Filter and Clear, the single click, typed
// look-up, Show Details with the lemma forms window; the models under the
// model tester; and the details rows read through the model, compared with
// what `skein show` prints for the same words.
#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "../htm_reader.h"
#include "../test_front_end.h"
#include "../workbook_reader.h"
#include "app/dialogs/relationship_dialog.h"
#include "app/main_window/details_view.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/selected_words_list.h"
#include "app/main_window/shown_trees.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/lemma_forms_window.h"
#include "gui_fixture.h"
#include "output/save_as_dialog.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/yield.h"
#include "skein/details_tree.h"
#include "skein/lookup_word.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

namespace {

// Every row of the model, depth first, as `skein show` prints it: two blanks
// a level, the three cells tab-separated. With a view, only the rows it
// shows (below expanded rows).
QString ReadModel(const QAbstractItemModel& m, const QTreeView* view = nullptr) {
  QString out = "Skein\tFreq.\tDetails\n";
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
    for (int r = 0; r < m.rowCount(parent); ++r) {
      const QModelIndex i = m.index(r, 0, parent);
      out += QString(2 * depth, ' ') + m.data(i).toString() + '\t' +
             m.data(i.siblingAtColumn(1)).toString() + '\t' +
             m.data(i.siblingAtColumn(2)).toString() + '\n';
      if (!view || view->isExpanded(i)) walk(i, depth + 1);
    }
  };
  walk({}, 0);
  return out;
}

// The standard output of the command (its error output instead when
// `errors`).
QString RunSkein(const QString& arguments, bool errors = false) {
  const std::string command = std::string("'") + SKEIN_CLI_PATH + "' " + S(arguments) +
                              (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return Q(out);
}

void Set(const std::string& field, const std::string& value) {
  SetField(field, value);
  SaveSettings();
}

}  // namespace

class TreesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;
  std::string tokens_;
  std::unique_ptr<TSkeinApplication> app_;

  TFormSkein& W() { return *app_->Main(); }
  TDetailsModel& Details() { return *W().Trees().DetailsModel(); }
  TDetailsView& DetailsView() { return *W().Trees().DetailsView(); }
  const TDetailsTree& Tree() { return *W().Trees().DetailsTree(); }
  TSelectedWordsList& Selected() {
    return *W().findChild<TSelectedWordsList*>("ElListBoxSelected");
  }
  QTreeView& MainTree() { return *W().findChild<QTreeView*>("ElXTreeMain"); }
  QCheckBox& AsTree() { return *W().findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree"); }

  // The window on the sample index with its main words shown.
  void Open() {
    app_.reset();
    messages_.Clear();
    app_ = test::OpenWindowOn(tokens_);
    QVERIFY(app_);
    QVERIFY(W().Trees().MainWordsModel()->rowCount() > 0);
  }
  void WaitIdle() {
    W().Jobs().WaitUntilIdle();
    QCoreApplication::processEvents();
  }
  int MainRow(const std::string& word) { return W().Session()->FindMainWord(word); }
  // The main words, most frequent first.
  std::string MainWordAt(int rank) {
    W().Session()->SortMainWords(TMVSkeinSort::sk_frequency);
    TExtraSkeinBaseWordRec e;
    W().Session()->MainWords().GetOne(rank, e);
    W().Trees().MainWordsModel()->Refresh();
    return e.SkeinBaseWordRec.str;
  }
  // The Skein command on these words, flat or as a tree.
  void Skein(const std::vector<std::string>& words, bool as_tree) {
    Selected().clear();
    for (const auto& w : words) W().Trees().ChooseMainWord(MainRow(w));
    AsTree().setChecked(as_tree);
    W().Trees().SkeinCommand();
    WaitIdle();
    QVERIFY(W().Trees().DetailsTree() != nullptr);
  }
  void Filter() {
    W().Trees().FilterCommand();
    WaitIdle();
  }
  void SelectDetailsRows(const std::vector<int32_t>& rows) {
    DetailsView().selectionModel()->clearSelection();
    for (int32_t r : rows) {
      const QModelIndex i = Details().IndexOfRow(r);
      QVERIFY(i.isValid());
      DetailsView().selectionModel()->select(
          i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    DetailsView().selectionModel()->setCurrentIndex(Details().IndexOfRow(rows.front()),
                                                    QItemSelectionModel::NoUpdate);
  }
  // A row of the tree view that has children.
  int32_t RowWithChildren(int min_children = 1) {
    for (int32_t r = 1; r < Tree().Count(); ++r)
      if (Tree().ChildCount(r) >= min_children) return r;
    return -1;
  }
  void FilterSettings() {
    Set("checks.lookup_required", "false");
    Set("checks.hide_failing", "true");
    Set("checks.test_all_words", "true");
    Set("checks.mi", "true");
    Set("relations.min_mi", "2");
    Set("relations.require_any", "false");
  }

 private slots:
  void initTestCase() {
    test::StartWindowSuite(dir_, sample_, messages_);
    tokens_ = sample_->Fresh("trees", true);
  }
  void init() {
    LoadSettingsFrom(*dir_ / "settings.toml");
    Set("skein.sort_by_frequency", "true");
    StoredFile().Clear();
    Open();
  }
  void cleanup() { app_.reset(); }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // The rows read through the model equal what `skein show` prints, for
  // several words: flat and as a tree, in list order and sorted by either
  // header, filtered; and the rows a view expanded to an outline level
  // shows equal `--level`.
  void detailsRowsEqualTheCommand() {
    FilterSettings();
    const std::vector<std::string> words = {MainWordAt(0), MainWordAt(1), MainWordAt(5),
                                            MainWordAt(W().Session()->MainWords().Count() / 3)};
    struct TCase {
      bool tree;
      bool by_frequency;   // the setting
      const char* header;  // "": as filled; "alpha"/"freq": after a header click
      bool filter;
    };
    const TCase cases[] = {
        {false, false, "", false},   {true, false, "", false},      {true, true, "", false},
        {false, true, "", true},     {true, true, "", true},        {true, false, "alpha", false},
        {true, false, "freq", true}, {false, false, "alpha", true},
    };
    for (const std::string& word : words) {
      for (const TCase& c : cases) {
        Set("skein.sort_by_frequency", c.by_frequency ? "true" : "false");
        Skein({word}, c.tree);
        if (std::string(c.header) == "alpha") W().Trees().DetailsHeaderClicked(0);
        if (std::string(c.header) == "freq") W().Trees().DetailsHeaderClicked(2);
        if (c.filter) Filter();
        QString args = Q(tokens_) + " '" + Q(word) + "'";
        if (c.tree) args += " --tree";
        if (c.filter) args += " --filter";
        if (*c.header) args += QString(" --sort ") + c.header;
        const QString expected = RunSkein("show " + args);
        QVERIFY2(expected.count('\n') > 2, qPrintable(args));
        QCOMPARE(ReadModel(Details()), expected);
      }
    }
    // Two words: the variants of the first that hold the second.
    Set("skein.sort_by_frequency", "true");
    Skein({words[0], words[1]}, true);
    QCOMPARE(ReadModel(Details()), RunSkein("show " + Q(tokens_) + " '" + Q(words[0]) + "' '" +
                                            Q(words[1]) + "' --tree"));
    // The outline level: the rows shown below expanded rows.
    for (int level : {1, 2, 3}) {
      Skein({words[0]}, true);
      W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(level);
      QCOMPARE(W().Trees().LevelValue(), level);
      QCOMPARE(ReadModel(Details(), &DetailsView()),
               RunSkein("show " + Q(tokens_) + " '" + Q(words[0]) + "' --tree --level " +
                        QString::number(level)));
    }
  }

  // Both models keep the model tester's rules through filling, sorting,
  // filtering, clearing and changing the outline level.
  void modelsPassTheTester() {
    FilterSettings();
    QAbstractItemModelTester main(W().Trees().MainWordsModel(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester details(&Details(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest);
    const std::string word = MainWordAt(0);
    for (bool tree : {false, true}) {
      Skein({word}, tree);
      W().Trees().DetailsHeaderClicked(1);
      Filter();
      QVERIFY(Details().AnyHidden());
      W().Trees().DetailsHeaderClicked(0);
      W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(3);
      W().Trees().ClearFilterCommand();
      QVERIFY(!Details().AnyHidden());
      W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(1);
      Filter();
      W().Trees().DetailsHeaderClicked(1);
    }
    W().Trees().MainTreeHeaderClicked(0);
    W().Trees().MainTreeHeaderClicked(1);
    W().Dispatch(26);  // Close empties both
    QCOMPARE(Details().rowCount(), 0);
    QCOMPARE(W().Trees().MainWordsModel()->rowCount(), 0);
  }

  // Sorting and filtering keep the view's expanded rows and selection on
  // the same rows; a row the filter hides drops out of them.
  void expansionAndSelectionFollowTheRows() {
    FilterSettings();
    Skein({MainWordAt(0)}, true);
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(3);
    const int32_t parent = RowWithChildren();
    QVERIFY(parent > 0);
    const int32_t child = Tree().Child(parent, 0);
    QVERIFY(DetailsView().isExpanded(Details().IndexOfRow(parent)) == (Tree().Depth(parent) < 3));
    SelectDetailsRows({child});
    W().Trees().DetailsHeaderClicked(0);
    QCOMPARE(DetailsView().SelectedTreeRows(), std::vector<int32_t>{child});
    QCOMPARE(DetailsView().isExpanded(Details().IndexOfRow(parent)), Tree().Depth(parent) < 3);
    W().Trees().DetailsHeaderClicked(1);
    QCOMPARE(DetailsView().SelectedTreeRows(), std::vector<int32_t>{child});
    Filter();
    const bool shown = Details().Shown(child);
    QCOMPARE(DetailsView().SelectedTreeRows().size(), shown ? size_t{1} : size_t{0});
    W().Trees().ClearFilterCommand();
    for (int32_t r = 0; r < Tree().Count(); ++r) QVERIFY(Details().Shown(r));
  }

  // The main tree: the count less one (a stored count of 1 shows 0), the
  // header re-sorting it, a word chosen twice listed once, Delete, and the
  // Skein command with an empty list taking the selected row.
  void mainTreeAndSelectedWords() {
    Set("index.main_word_min_freq", "0");
    Open();
    // The window is opened again below: the model is taken anew each time.
    auto m = [this]() -> TMainWordsModel& { return *W().Trees().MainWordsModel(); };
    bool seen_one = false;
    for (int r = 0; r < m().rowCount(); ++r) {
      TExtraSkeinBaseWordRec e;
      W().Session()->MainWords().GetOne(r, e);
      if (e.SkeinBaseWordRec.WordnumAndFreq.freq != 1) continue;
      QCOMPARE(m().data(m().index(r, 1)).toString(), QString("0"));
      seen_one = true;
      break;
    }
    QVERIFY(seen_one);
    Set("index.main_word_min_freq", "1");

    // Header: "Word" sorts alphabetically, "Freq" by frequency.
    W().Trees().MainTreeHeaderClicked(0);
    QCOMPARE(W().Session()->SortChoice(), TMVSkeinSort::sk_alphabetical);
    QVERIFY(QString::localeAwareCompare(m().Word(0), m().Word(m().rowCount() - 1)) <= 0);
    W().Trees().MainTreeHeaderClicked(1);
    QCOMPARE(W().Session()->SortChoice(), TMVSkeinSort::sk_frequency);
    // A details header click changes the shared choice but not the rows of
    // the main tree; a click on its "Word" header still sorts them.
    Skein({MainWordAt(0)}, false);
    W().Trees().DetailsHeaderClicked(0);
    QCOMPARE(W().Session()->SortChoice(), TMVSkeinSort::sk_alphabetical);
    const QString first = m().Word(0);
    W().Trees().MainTreeHeaderClicked(0);
    QVERIFY(m().Word(0) != first);
    W().Trees().MainTreeHeaderClicked(1);

    // Double-clicking the same word twice lists it once, in place of the hint.
    Open();
    QCOMPARE(Selected().count(), 1);
    QVERIFY(!Selected().SlotOf(0));
    const QRect rect = MainTree().visualRect(m().index(2, 0));
    QTest::mouseDClick(MainTree().viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(MainTree().viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(Selected().count(), 1);
    QCOMPARE(Selected().item(0)->text(), m().Word(2));
    // Sorting the main words keeps the chosen word.
    const QString chosen = m().Word(2);
    W().Trees().MainTreeHeaderClicked(0);
    W().Trees().ChooseMainWord(0);
    W().Trees().SkeinCommand();
    WaitIdle();
    QCOMPARE(Tree().SkeinText(TDetailsTree::kRoot), S(chosen));
    // A drop that did not start in the main tree is refused.
    QMimeData mime;
    mime.setText("the");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Selected().viewport(), &drop);
    QCOMPARE(Selected().count(), 2);
    // Delete in the popup removes the selected entries.
    Selected().item(0)->setSelected(true);
    Selected().Popup()->findChild<QAction*>("PopupMenuSelectedDelete")->trigger();
    QCOMPARE(Selected().count(), 1);
    QCOMPARE(Selected().item(0)->text(), m().Word(0));

    // An empty list: the selected row of the main tree is taken.
    Selected().clear();
    MainTree().setCurrentIndex(m().index(3, 0));
    W().Trees().SkeinCommand();
    WaitIdle();
    QCOMPARE(Selected().count(), 1);
    QCOMPARE(Selected().item(0)->text(), m().Word(3));
    QCOMPARE(Tree().SkeinText(TDetailsTree::kRoot), S(m().Word(3)));
    // Nothing chosen and nothing selected: the message, nothing else.
    Selected().clear();
    MainTree().selectionModel()->clearSelection();
    messages_.Clear();
    const int32_t rows = Details().TreeRows();
    W().Trees().SkeinCommand();
    WaitIdle();
    QVERIFY(messages_.Any(Q(Msg("MVToSeeSkeinDetailsGetWordsIntoListbox"))));
    QCOMPARE(messages_.shown.back().help_topic, 5210);
    QCOMPARE(Details().TreeRows(), rows);
  }

  // The details texts: flat view leaves out variants without occurrences,
  // the tree view keeps one with extensions; "(+R) N" against " N"; the
  // root names the main word with the grand total; the status texts.
  void detailsTexts() {
    const std::string word = MainWordAt(0);
    Skein({word}, true);
    const TDetailsTree& tree = Tree();
    QCOMPARE(tree.SkeinText(TDetailsTree::kRoot), word);
    QCOMPARE(W().StatusText(2), Q(IntToDecStr(tree.GrandTotal())));
    QVERIFY(DetailsView().isExpanded(Details().index(0, 0)));
    QCOMPARE(DetailsView().currentIndex(), Details().index(0, 0));
    int32_t pattern = -1, both = -1;
    for (int32_t r = 1; r < tree.Count(); ++r) {
      if (tree.Occurrences(r) == 0 && tree.ChildCount(r) > 0 && pattern < 0) pattern = r;
      if (tree.Occurrences(r) > 0 && tree.ChildCount(r) > 0 && both < 0) both = r;
    }
    QVERIFY(pattern > 0);
    QVERIFY(both > 0);
    int64_t extensions = 0;
    for (int32_t i = 0; i < tree.ChildCount(both); ++i)
      extensions += tree.Occurrences(tree.Child(both, i));
    const QString both_text = Q(tree.SkeinText(both));
    const int32_t own = tree.Occurrences(both);
    const QModelIndex at = Details().IndexOfRow(both, 1);
    QCOMPARE(Details().data(at).toString(), QString("(+%1) %2").arg(extensions).arg(own));
    QCOMPARE(Details().data(at, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    const QString pattern_text = Q(tree.SkeinText(pattern));

    // Flat: the pattern is gone, the variant shows " N".
    Skein({word}, false);
    bool found_both = false, found_pattern = false;
    const QModelIndex root = Details().index(0, 0);
    for (int r = 0; r < Details().rowCount(root); ++r) {
      const QModelIndex i = Details().index(r, 0, root);
      QCOMPARE(Details().rowCount(i), 0);
      if (Details().data(i).toString() == pattern_text) found_pattern = true;
      if (Details().data(i).toString() == both_text) {
        found_both = true;
        QCOMPARE(Details().data(i.siblingAtColumn(1)).toString(), QString(" %1").arg(own));
      }
    }
    QVERIFY(found_both);
    QVERIFY(!found_pattern);
    // The outline level does nothing in the flat view.
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(4);
    QVERIFY(!DetailsView().isExpanded(Details().index(0, 0, root)) ||
            Details().rowCount(Details().index(0, 0, root)) == 0);

    // "as Tree" ticked: the same list as a tree again.
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(1);
    AsTree().click();
    WaitIdle();
    QVERIFY(Tree().AsTree());
    QVERIFY(W().findChild<QSpinBox*>("ElSpinEditLevel")->isEnabled());
    QCOMPARE(ReadModel(Details()), RunSkein("show " + Q(tokens_) + " '" + Q(word) + "' --tree"));

    // A single click on a row: its words and count in the status bar; on
    // the root: nothing.
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(2);
    const QModelIndex first = Details().index(0, 0, Details().index(0, 0));
    W().findChild<QTabWidget*>("ElPageControl1")->setCurrentIndex(0);
    QTest::mouseClick(DetailsView().viewport(), Qt::LeftButton, {},
                      DetailsView().visualRect(first).center());
    const int32_t row = Details().RowOf(first);
    QCOMPARE(W().StatusText(2),
             Q(Tree().Cluster(row) + " (" + IntToDecStr(Tree().Occurrences(row)) + ")"));
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(1);
    QCOMPARE(W().StatusText(2), Q(MsgFmt("MVExpandingSkeinItemsToLevelD", 1)));
    QTest::mouseClick(DetailsView().viewport(), Qt::LeftButton, {},
                      DetailsView().visualRect(Details().index(0, 0)).center());
    QCOMPARE(W().StatusText(2), Q(MsgFmt("MVExpandingSkeinItemsToLevelD", 1)));
    // A double click asks for the concordance.
    QSignalSpy concordance(&W().Trees(), &TTreesPanel::concordanceRequested);
    QTest::mouseDClick(DetailsView().viewport(), Qt::LeftButton, {},
                       DetailsView().visualRect(Details().index(0, 0)).center());
    QCOMPARE(concordance.count(), 1);
  }

  // Outline levels 1 and 2: level 1 expands the root alone; level 2 its
  // children with extensions too.
  void outlineLevels() {
    Skein({MainWordAt(0)}, true);
    const QModelIndex root = Details().index(0, 0);
    auto expanded_at = [&](int depth) {
      int n = 0;
      std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& p, int d) {
        for (int r = 0; r < Details().rowCount(p); ++r) {
          const QModelIndex i = Details().index(r, 0, p);
          if (d + 1 == depth && DetailsView().isExpanded(i)) ++n;
          walk(i, d + 1);
        }
      };
      walk(root, 0);
      return n;
    };
    QVERIFY(DetailsView().isExpanded(root));
    QCOMPARE(expanded_at(1), 0);
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(2);
    int with_children = 0;
    for (int r = 0; r < Details().rowCount(root); ++r)
      if (Details().hasChildren(Details().index(r, 0, root))) ++with_children;
    QVERIFY(with_children > 0);
    QCOMPARE(expanded_at(1), with_children);
    QCOMPARE(expanded_at(2), 0);
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(9);
    QCOMPARE(W().Trees().LevelValue(), 8);
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(1);
    QCOMPARE(expanded_at(1), 0);
    QVERIFY(DetailsView().isExpanded(root));
  }

  // Filter: the status text counts the root; a variant that fails with an
  // extension that passes stays; Clear shows every row again and keeps the
  // texts of column 2; a tree of the root alone; Stop.
  void filterAndClear() {
    FilterSettings();
    Skein({MainWordAt(0)}, true);
    const int32_t n = Tree().Count();
    Filter();
    int32_t hidden = 0;
    for (int32_t r = 1; r < n; ++r)
      if (Tree().Hidden(r)) ++hidden;
    QVERIFY(hidden > 0);
    QVERIFY(hidden < n - 1);
    // The count of rows that passed, out of all rows with the root: as the
    // command says it.
    const QString word = Q(Tree().Cluster(TDetailsTree::kRoot));
    const QString said =
        RunSkein("show " + Q(tokens_) + " '" + word + "' --tree --filter", true).trimmed();
    QCOMPARE(QString(W().StatusText(2)).remove(','), said);
    QVERIFY(said.endsWith(" out of " + QString::number(n) + " remain after filtering"));
    const int passed = said.section(' ', 0, 0).toInt();
    QVERIFY(passed > 20);
    QCOMPARE(W().findChild<QTabWidget*>("ElPageControl1")->currentIndex(), 0);
    // A shown row whose own check failed holds a shown extension.
    for (int32_t r = 1; r < n; ++r) {
      if (Tree().Hidden(r) || !Tree().DetailsText(r).empty() || Tree().ChildCount(r) == 0) continue;
      bool shown_child = false;
      for (int32_t i = 0; i < Tree().ChildCount(r); ++i)
        shown_child |= !Tree().Hidden(Tree().Child(r, i));
      QVERIFY2(shown_child, "a failing row kept without a passing extension");
    }
    // Clear: every row shown, column 2 kept, status empty.
    QStringList before;
    for (int32_t r = 0; r < n; ++r) before << Q(Tree().DetailsText(r));
    W().Trees().ClearFilterCommand();
    QCOMPARE(W().StatusText(2), QString());
    QStringList after;
    for (int32_t r = 0; r < n; ++r) {
      QVERIFY(Details().Shown(r));
      after << Details().data(Details().IndexOfRow(r, 2)).toString();
    }
    QCOMPARE(after, before);

    // Stop during the checks: only the rows tested are counted, nothing is
    // hidden.
    W().Trees().ClearFilterCommand();
    int calls = 0;
    SetYieldIntervalMs(0);
    test::SetYieldHook([&calls] {
      if (++calls == 20) RaiseStopLevel();
    });
    Filter();
    test::SetYieldHook({});
    SetYieldIntervalMs(50);
    for (int32_t r = 0; r < n; ++r) QVERIFY(!Tree().Hidden(r));
    const QString stopped = QString(W().StatusText(2)).remove(',');
    QVERIFY(stopped.endsWith(" out of " + QString::number(n) + " remain after filtering"));
    QVERIFY(stopped.section(' ', 0, 0).toInt() < passed);

    // A tree of the root alone: no check runs; 0 out of 1.
    TStrAndClusterDetailsList empty(&W().Session()->Holder(), 0);
    Details().SetTree(std::make_unique<TDetailsTree>(empty, false, "root"));
    QCOMPARE(Details().TreeRows(), 1);
    Filter();
    QCOMPARE(W().StatusText(2), Q(MsgFmt("MVNmanyOutOfNmanyRemainAfterFiltering", "0", "1")));
    QCOMPARE(Details().rowCount(), 1);
    QVERIFY(!Details().AnyHidden());
    Details().SetTree(nullptr);
  }

  // The thresholds and the ALL/ANY rule stored by the relationship
  // choices' OK are the ones Filter tests, and the command agrees on every
  // count; a statistic that is not tested says so in its tooltip.
  void filterUsesTheChoicesThresholds() {
    FilterSettings();
    Set("checks.t_score", "true");
    const QString word = Q(MainWordAt(0));
    Skein({S(word)}, true);
    auto choose = [this](const char* box, double value, bool any) {
      TFormMIChoices& d = *app_->RelationshipChoices();
      d.Open();
      d.findChild<QDoubleSpinBox*>(box)->setValue(value);
      d.findChild<QButtonGroup*>("AdvOfficeRadioGroupMinRequirementsButtons")
          ->button(any ? 1 : 0)
          ->click();
      d.ButtonOKClick();
      QVERIFY(!d.isVisible());
    };
    auto passed = [this, &word]() {
      Filter();
      const QString shown = QString(W().StatusText(2)).remove(',');
      const QString said =
          RunSkein("show " + Q(tokens_) + " '" + word + "' --tree --filter", true).trimmed();
      [&] { QCOMPARE(shown, said); }();
      return shown.section(' ', 0, 0).toInt();
    };
    const int at_start = passed();
    choose("AdvSpinEditMinMI", 8, false);
    const int strict = passed();
    QVERIFY2(strict < at_start, qPrintable(QString("%1 then %2").arg(at_start).arg(strict)));
    choose("AdvSpinEditMinTScore", -999, true);  // any: the T score lets every word pass
    const int any = passed();
    QVERIFY2(any > strict, qPrintable(QString("%1 then %2").arg(strict).arg(any)));
    choose("AdvSpinEditMinMI", 8, false);
    QCOMPARE(passed(), strict);
    // The stored values are the ones `skein settings` lists, once.
    const QString listed = RunSkein("settings");
    QVERIFY(listed.contains(QRegularExpression("relations\\.min_mi +=  ?8 ")));
    QVERIFY(!listed.contains("checks.mi_min"));
    QVERIFY(!listed.contains("checks.require_any"));
    TFormMIChoices& d = *app_->RelationshipChoices();
    d.Open();
    QVERIFY(d.findChild<QDoubleSpinBox*>("AdvSpinEditMinMI")->toolTip().startsWith("Filter and"));
    QVERIFY(d.findChild<QDoubleSpinBox*>("AdvSpinEditMinDice")->toolTip().contains("not test"));
    for (const char* unused : {"ElEditStartChar", "ElEditEndChar", "RadioButtonStartingWith",
                               "ElRadioGroupStopLists", "ElCheckBoxShowPairsTwice"}) {
      auto* w = d.findChild<QWidget*>(unused);
      QVERIFY2(w && !w->isEnabled() && w->toolTip().startsWith("Not used"), unused);
    }
    d.reject();
  }

  // Save As of a filtered tree with extension counts, as .xls, .xlsx and
  // .htm: each file read back holds every figure and text the window shows,
  // the root row included.
  void saveAsKeepsEveryShownFigure() {
    FilterSettings();
    Skein({MainWordAt(0)}, true);
    Filter();
    QVERIFY(Details().AnyHidden());
    // The rows the window shows, in tree order, with their depth.
    struct TShown {
      int depth;
      QString skein, freq, details;
    };
    std::vector<TShown> shown;
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int d) {
      for (int r = 0; r < Details().rowCount(parent); ++r) {
        const QModelIndex i = Details().index(r, 0, parent);
        if (!Details().Shown(Details().RowOf(i))) continue;
        shown.push_back({d, Details().data(i).toString(),
                         Details().data(i.siblingAtColumn(1)).toString(),
                         Details().data(i.siblingAtColumn(2)).toString()});
        walk(i, d + 1);
      }
    };
    walk({}, 0);
    int with_extensions = 0;
    for (const TShown& row : shown) with_extensions += row.freq.contains("(+");
    QVERIFY(with_extensions > 0);
    const std::optional<TExportTree> tree = W().Trees().Shown().ExportTree();
    QVERIFY(tree);
    const int32_t n = static_cast<int32_t>(tree->rows.size());
    QSignalSpy exported(&W().Output(), &TOutputCommands::exportFinished);
    auto save = [&](uint8_t format, const char* name) {
      exported.clear();
      QVERIFY(W().Output().WriteTree(
          *tree, DefaultExportSettings(*dir_ / name, format, n, 3, true, false)));
      QVERIFY(exported.count() > 0 || exported.wait(60000));
      QVERIFY(exported.first().first().toBool());
    };
    save(ef_excel, "saved.xls");
    save(ef_xlsx, "saved.xlsx");
    save(ef_xml, "saved.htm");
    const test::ReadBook xls = test::ReadXls(*dir_ / "saved.xls");
    QVERIFY2(xls.ok, xls.error.c_str());
    const test::ReadBook xlsx = test::ReadXlsx(*dir_ / "saved.xlsx");
    QVERIFY2(xlsx.ok, xlsx.error.c_str());
    const test::HtmPage htm = test::ReadHtm(*dir_ / "saved.htm");
    QVERIFY2(htm.ok, htm.error.c_str());
    QCOMPARE(htm.rows.size(), shown.size());
    QVERIFY(htm.caption.find("filter: min. mutual info 2") != std::string::npos);
    const test::ReadSheet& a = xls.sheets.at(0);
    const test::ReadSheet& b = xlsx.sheets.at(0);
    for (size_t i = 0; i < shown.size(); ++i) {
      const TShown& row = shown[i];
      const QString at = QString("row %1: %2 %3").arg(i).arg(row.skein, row.freq);
      const QString freq = row.freq.trimmed();
      // 97-2003: the row moved right by its depth; the frequency an integer
      // when it is one, else the text shown.
      const int r = static_cast<int>(i) + 2;
      const test::ReadCell* word = a.At(r, row.depth);
      QVERIFY2(word && word->value == test::Json(S(row.skein)), qPrintable(at));
      const test::ReadCell* f = a.At(r, row.depth + 1);
      if (freq.isEmpty()) {
        QVERIFY2(!f || f->type == 6, qPrintable(at));
      } else if (freq.contains('(')) {
        QVERIFY2(f && f->type == 1 && f->value == test::Json(S(row.freq)), qPrintable(at));
      } else {
        QVERIFY2(f && f->type == 2 && f->value == QString(freq).remove(',').toStdString(),
                 qPrintable(at));
      }
      // Office Open XML: one Skein column; extensions and own count apart.
      const int q = static_cast<int>(i) + 1;
      QVERIFY2(b.At(q, 0) && b.At(q, 0)->value == test::Json(S(row.skein)), qPrintable(at));
      QCOMPARE(b.Level(q), std::min(row.depth, 7));
      QString figures;
      if (const test::ReadCell* e = b.At(q, 1); e && e->type == 2)
        figures += "(+" + Q(e->value) + ")";
      if (const test::ReadCell* o = b.At(q, 2); o && o->type == 2)
        figures += (figures.isEmpty() ? "" : " ") + Q(o->value);
      QVERIFY2(figures == QString(freq).remove(','), qPrintable(at + " read " + figures));
      // The web page: the row at its depth with its three texts.
      const test::HtmRow& h = htm.rows[i];
      QCOMPARE(h.level, row.depth);
      QCOMPARE(h.cells.size(), size_t{3});
      QCOMPARE(Q(h.cells[0]), row.skein);
      QCOMPARE(Q(h.cells[1]).trimmed(), freq);
      QCOMPARE(Q(h.cells[2]), row.details);
    }
  }

  // While a job of the trees runs, their other commands are refused.
  void commandsRefusedWhileUpdating() {
    FilterSettings();
    const std::string word = MainWordAt(0);
    Skein({word}, true);
    W().Jobs().Start("hold", [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); },
                     {});
    const int32_t rows = Details().TreeRows();
    W().Trees().SkeinCommand();
    W().Trees().FilterCommand();
    W().Trees().DetailsHeaderClicked(0);
    W().Trees().ClearFilterCommand();
    W().Trees().ShowDetailsCommand();
    QCOMPARE(W().Jobs().JobName(), std::string("hold"));
    WaitIdle();
    QCOMPARE(Details().TreeRows(), rows);
    QVERIFY(!Details().AnyHidden());
    QVERIFY(!W().Trees().LemmaForms()->isVisible());
  }

  // Typed look-up: in the main tree (wildcards), then in the details tree
  // once a row of it was selected.
  void typedLookup() {
    auto* edit = W().findChild<QLineEdit*>("ElEditTypeIn");
    edit->setText("th?");
    QTest::keyRelease(edit, Qt::Key_Shift);
    const QModelIndex found = MainTree().currentIndex();
    QVERIFY(found.isValid());
    QCOMPARE(found.data().toString().toLower().left(2), QString("th"));
    QCOMPARE(found.data().toString().size(), 3);
    // The first such word in the tree's order.
    for (int r = 0; r < found.row(); ++r)
      QVERIFY(!LookupWordFoundIn("th?", S(W().Trees().MainWordsModel()->Word(r))));

    const std::string word = MainWordAt(0);
    Skein({word}, true);
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(1);
    QCOMPARE(W().Trees().SelectedTreeView(), static_cast<QTreeView*>(&DetailsView()));
    // A word of a variant deep in the tree.
    const int32_t last = Tree().Count() - 1;
    std::string target;
    for (const QString& w : Q(Tree().Cluster(last)).split(' '))
      if (S(w) != word) target = S(w);
    QVERIFY(!target.empty());
    edit->clear();
    edit->setText(Q(target));
    QTest::keyRelease(edit, Qt::Key_A);
    WaitIdle();
    const int32_t at = Details().RowOf(DetailsView().currentIndex());
    QVERIFY(at > 0);
    QVERIFY(LookupWordFoundIn(target, Tree().Cluster(at)));
    // The first in tree order: no row before it holds the word.
    bool before = true;
    Tree().ForEachInTreeOrder(TDetailsTree::kRoot, [&](int32_t r) {
      if (r == at) before = false;
      if (before && r != TDetailsTree::kRoot)
        QVERIFY(!LookupWordFoundIn(target, Tree().Cluster(r)));
    });
    QVERIFY(DetailsView().isExpanded(Details().IndexOfRow(Tree().Parent(at))));
  }

  // Show Details: a row and its parent (the child's line twice), the texts
  // listed once each whatever their letter case, the root alone does
  // nothing; the lemma forms window's header, sort, Copy and printing.
  void showDetailsAndLemmaForms() {
    Skein({MainWordAt(0)}, true);
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(3);
    TFormLemmaShower& lemma = *W().Trees().LemmaForms();
    // The root alone: nothing happens.
    SelectDetailsRows({TDetailsTree::kRoot});
    W().Trees().ShowDetailsCommand();
    WaitIdle();
    QVERIFY(!lemma.isVisible());

    int32_t parent = -1;
    for (int32_t r = 1; r < Tree().Count() && parent < 0; ++r)
      if (Tree().Occurrences(r) > 0 && Tree().ChildCount(r) > 0 &&
          Tree().Occurrences(Tree().Child(r, 0)) > 0)
        parent = r;
    QVERIFY(parent > 0);
    const int32_t child = Tree().Child(parent, 0);
    SelectDetailsRows({child, parent});
    W().Trees().ShowDetailsCommand();
    WaitIdle();
    QVERIFY(lemma.isVisible());
    QCOMPARE(lemma.windowTitle(), Q(Tree().SkeinText(child)));
    QCOMPARE(lemma.HeaderTexts(), QStringList{Q(Msg("MVClusters"))});
    auto line_of = [&](int32_t r) {
      return Q(Tree().SkeinText(r)) + QString(" (%1)").arg(Tree().Occurrences(r));
    };
    const QStringList lines = lemma.Lines();
    QStringList variants;
    for (int32_t r : Tree().SelectionSet({parent, child}))
      if (r != TDetailsTree::kRoot && Tree().Occurrences(r) > 0) variants << line_of(r);
    QCOMPARE(lines.mid(0, variants.size()), variants);
    QCOMPARE(lines.first(), line_of(parent));
    QVERIFY(lines.count(line_of(child)) >= 2);
    // The texts: after the skein lines, each once.
    QStringList names;
    for (const QString& l : lines)
      if (l.endsWith(".txt")) names << l.toLower();
    QVERIFY(!names.isEmpty());
    QCOMPARE(names.removeDuplicates(), 0);
    QVERIFY(lines.last().endsWith(".txt"));

    // Sorting: whole lines, case ignored, ascending then descending.
    lemma.List()->header()->sectionClicked(0);
    QStringList sorted = lemma.Lines();
    for (int i = 1; i < sorted.size(); ++i)
      QVERIFY(QString::compare(sorted[i - 1], sorted[i], Qt::CaseInsensitive) <= 0);
    lemma.List()->header()->sectionClicked(0);
    QCOMPARE(lemma.Lines().first(), sorted.last());
    // Copy: each line ends with CR LF; an empty list copies an empty text.
    lemma.CopyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), lemma.Lines().join("\r\n") + "\r\n");
    // Printing: a PDF file without a printer, and the preview's pages.
    const QString pdf = Q(*dir_ / "lemma.pdf");
    QVERIFY(lemma.PrintToPdf(pdf));
    QCOMPARE(Q(test::ReadBytes(S(pdf)).substr(0, 5)), QString("%PDF-"));
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    connect(&preview, &QPrintPreviewWidget::paintRequested, &lemma,
            [&lemma](QPrinter* p) { lemma.PrintTo(p); });
    preview.updatePreview();
    QVERIFY(preview.pageCount() >= 1);
    lemma.ClearLines();
    lemma.CopyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // One header section spans the list.
    lemma.SetTheHeaders({{"only", 50}});
    QCOMPARE(lemma.List()->header()->sectionSize(0), lemma.List()->viewport()->width());
  }

  // Show Details of a row whose extensions the filter hid lists the row
  // alone.
  void showDetailsAfterFilter() {
    FilterSettings();
    Skein({MainWordAt(0)}, true);
    Filter();
    int32_t row = -1;
    for (int32_t r = 1; r < Tree().Count() && row < 0; ++r) {
      if (Tree().Hidden(r) || Tree().Occurrences(r) == 0 || Tree().ChildCount(r) == 0) continue;
      bool all_hidden = true;
      Tree().ForEachInTreeOrder(r, [&](int32_t d) {
        if (d != r && !Tree().Hidden(d)) all_hidden = false;
      });
      if (all_hidden) row = r;
    }
    QVERIFY2(row >= 0, "the sample gives no row whose extensions all fail");
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(8);
    SelectDetailsRows({row});
    W().Trees().ShowDetailsCommand();
    WaitIdle();
    const QStringList lines = W().Trees().LemmaForms()->Lines();
    QCOMPARE(lines.first(),
             Q(Tree().SkeinText(row)) + QString(" (%1)").arg(Tree().Occurrences(row)));
    QVERIFY(!lines[1].contains(" ("));
  }
};

QTEST_MAIN(TreesTest)
#include "trees_test.moc"
