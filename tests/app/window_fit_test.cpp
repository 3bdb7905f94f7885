// The window's fit and finish, driven as a user would: figures shown in
// full in large type, the columns' widths and the room of the empty
// "Details" column, header clicks that reverse a sort under an arrow that
// points the way the values run, the secondary windows inside the screen
// and closed by Esc, the Preferences pages without scroll bars; figures
// that say what they are (status bar, progress window, Export Skeins); and
// what the window keeps from one run to the next.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/dialogs/preferences_dialog.h"
#include "app/dialogs/save_as_dialog.h"
#include "app/gui_progress.h"
#include "app/main_window/details_view.h"
#include "app/main_window/main_words_view.h"
#include "app/main_window/selected_words_list.h"
#include "app/menu_tags.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/concordance_window.h"
#include "app/windows/help_window.h"
#include "app/windows/lemma_forms_window.h"
#include "app/windows/progress_window.h"
#include "gui_fixture.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "runtime/tuning.h"
#include "skein/details_tree.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;
namespace fs = std::filesystem;

namespace {

void Set(const std::string& field, const std::string& value) {
  SetField(field, value);
  SaveSettings();
}

// Notes the sort arrow a header asks its style to draw.
class TArrowSpy : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_IndicatorHeaderArrow)
      if (const auto* h = qstyleoption_cast<const QStyleOptionHeader*>(option))
        last_ = h->sortIndicator;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  mutable std::optional<QStyleOptionHeader::SortIndicator> last_;
};

enum class TArrow { none, up, down };

// The way the header's arrow points, as the style really draws it: the
// arrow is drawn alone on white; a downward one is widest in its first row
// of ink, an upward one in its last.
TArrow ArrowOf(QHeaderView& header, TArrowSpy& spy) {
  spy.last_.reset();
  header.viewport()->repaint();
  if (!spy.last_ || *spy.last_ == QStyleOptionHeader::None) return TArrow::none;
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QStyleOptionHeader o;
    o.rect = image.rect();
    o.palette = header.palette();
    o.sortIndicator = *spy.last_;
    spy.baseStyle()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &o, &p, &header);
  }
  int first = 0, last = 0;
  for (int y = 0; y < image.height(); ++y) {
    int ink = 0;
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 230) ++ink;
    if (ink == 0) continue;
    if (first == 0) first = ink;
    last = ink;
  }
  if (first == last) return TArrow::none;
  return first > last ? TArrow::down : TArrow::up;
}

// Runs `act` on the modal dialog of type D once it is up.
template <class D>
void WhenModal(std::function<void(D*)> act, int tries = 200) {
  QTimer::singleShot(10, [act, tries] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      act(d);
      return;
    }
    if (tries > 0) WhenModal<D>(act, tries - 1);
  });
}

// The lines of a UTF-16 text file with CR LF line ends.
int LinesOfUtf16(const std::string& name) {
  const std::string bytes = test::ReadBytes(name);
  int lines = 0;
  for (size_t i = 2; i + 3 < bytes.size(); i += 2)
    if (bytes.compare(i, 4, std::string("\r\0\n\0", 4)) == 0) ++lines;
  return lines;
}

void ClickSection(QHeaderView& header, int section) {
  const QPoint at(header.sectionViewportPosition(section) + header.sectionSize(section) / 2,
                  header.height() / 2);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
}

// Whether the delegate draws the text whole in a cell of this width: it
// elides a text not narrower than the cell less a margin either side.
bool FitsWhole(const QTreeView& view, const QString& text, int width) {
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return view.fontMetrics().horizontalAdvance(text) + 2 * margin < width;
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;
  std::string tokens_;
  std::unique_ptr<TArrowSpy> spy_;  // outlives the windows that draw with it
  std::unique_ptr<TSkeinApplication> app_;

  TFormSkein& W() { return *app_->Main(); }
  TDetailsModel& Details() { return *W().Trees().DetailsModel(); }
  TDetailsView& DetailsView() { return *W().Trees().DetailsView(); }
  const TDetailsTree& Tree() { return *W().Trees().DetailsTree(); }
  TMainWordsView& MainTree() { return *W().findChild<TMainWordsView*>("ElXTreeMain"); }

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
  // The Skein command on the most frequent main word.
  void SkeinOfTheFirstWord(bool as_tree) {
    auto& selected = *W().findChild<TSelectedWordsList*>("ElListBoxSelected");
    selected.clear();
    W().Session()->SortMainWords(TMVSkeinSort::sk_frequency);
    W().Trees().MainWordsModel()->Refresh();
    W().Trees().ChooseMainWord(0);
    W().findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree")->setChecked(as_tree);
    W().Trees().SkeinCommand();
    WaitIdle();
    QVERIFY(W().Trees().DetailsTree() != nullptr);
  }
  QRect ScreenArea() { return W().screen()->availableGeometry(); }

 private slots:
  void initTestCase() {
    test::StartWindowSuite(dir_, sample_, messages_);
    tokens_ = sample_->Fresh("fit", true);
  }
  void init() {
    LoadSettingsFrom(*dir_ / "settings.toml");
    SetWindowState({});
    Set("skein.show_as_tree", "false");
    Set("skein.sort_by_frequency", "true");
    Set("text.display_font_size", "10");
    StoredFile().Clear();
  }
  void cleanup() {
    app_.reset();
    QApplication::setFont(QFont());
  }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // In large type the "Freq" and "Freq." columns still show their widest
  // figure whole, in the main tree and in the details tree as a tree
  // ("(+n) m").
  void figuresShowWholeInLargeType() {
    Set("text.display_font_size", "40");
    Open();
    TMainWordsModel& words = *W().Trees().MainWordsModel();
    QAbstractItemModelTester tester(&words, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QString widest = words.WidestFigure();
    QVERIFY(!widest.isEmpty());
    QVERIFY2(FitsWhole(MainTree(), widest, MainTree().header()->sectionSize(1)),
             qPrintable(
                 QString("%1 in %2 pixels").arg(widest).arg(MainTree().header()->sectionSize(1))));

    SkeinOfTheFirstWord(true);
    const QString figure = Details().WidestFigure();
    QVERIFY(figure.startsWith("(+"));
    QVERIFY2(
        FitsWhole(DetailsView(), figure, DetailsView().header()->sectionSize(1)),
        qPrintable(
            QString("%1 in %2 pixels").arg(figure).arg(DetailsView().header()->sectionSize(1))));
  }

  // Before a filter the "Details" column is empty and the "Skein" column
  // takes its room; after the filter the "Details" column has it back.
  // Every column can be resized, and widths the user gave are kept by the
  // next fill.
  void columnsTakeTheRoomAndKeepTheirWidths() {
    Open();
    W().resize(900, 500);
    SkeinOfTheFirstWord(false);
    QHeaderView& header = *DetailsView().header();
    for (int c = 0; c < header.count(); ++c)
      QCOMPARE(int(header.sectionResizeMode(c)), int(QHeaderView::Interactive));
    QCOMPARE(int(MainTree().header()->sectionResizeMode(1)), int(QHeaderView::Interactive));
    QVERIFY(!Details().AnyDetailsText());
    // "Details" keeps no more than its heading needs.
    QVERIFY2(header.sectionSize(2) <= header.sectionSizeHint(2) + 2,
             qPrintable(QString::number(header.sectionSize(2))));
    QVERIFY(header.sectionSize(0) > TDetailsView::kSkeinWidth);

    // The filter writes the details: the "Skein" column is back to what its
    // rows need, at most half the view.
    Set("checks.lookup_required", "false");
    Set("checks.mi", "true");
    Set("relations.min_mi", "-999");
    W().Trees().FilterCommand();
    WaitIdle();
    QVERIFY(Details().AnyDetailsText());
    QVERIFY(header.sectionSize(0) >= TDetailsView::kSkeinWidth);
    QVERIFY(header.sectionSize(0) <=
            std::max(TDetailsView::kSkeinWidth, DetailsView().viewport()->width() / 2));
    QVERIFY(header.sectionSize(2) > header.sectionSizeHint(2));

    // Widths the user gives stay through the next Skein command and filter.
    header.resizeSection(0, 310);
    header.resizeSection(1, 140);
    MainTree().header()->resizeSection(1, 110);
    SkeinOfTheFirstWord(false);
    W().Trees().FilterCommand();
    WaitIdle();
    QCOMPARE(header.sectionSize(0), 310);
    QCOMPARE(header.sectionSize(1), 140);
    W().Trees().MainTreeHeaderClicked(0);
    QCOMPARE(MainTree().header()->sectionSize(1), 110);
  }

  // A second click on a header reverses the sort; the arrow points down
  // over values that fall down the rows (high to low, Z to A) and up over
  // values that rise.
  void headerClicksReverseUnderATrueArrow_data() {
    QTest::addColumn<bool>("details");
    QTest::newRow("main words") << false;
    QTest::newRow("details") << true;
  }
  void headerClicksReverseUnderATrueArrow() {
    QFETCH(bool, details);
    Open();
    SkeinOfTheFirstWord(false);
    QTreeView& view = details ? static_cast<QTreeView&>(DetailsView()) : MainTree();
    QHeaderView& header = *view.header();
    // Kept by the test: a failed check leaves the header drawing with it.
    spy_ = std::make_unique<TArrowSpy>();
    header.setStyle(spy_.get());
    TArrowSpy& spy = *spy_;
    // The rows' frequencies and words, top to bottom (the details rows are
    // the root's children).
    auto frequencies = [&] {
      std::vector<int64_t> out;
      if (details) {
        for (int32_t i = 0; i < Tree().ChildCount(TDetailsTree::kRoot); ++i)
          out.push_back(Tree().SortKey(Tree().Child(TDetailsTree::kRoot, i)));
      } else {
        for (int r = 0; r < W().Session()->MainWords().Count(); ++r) {
          TExtraSkeinBaseWordRec e;
          W().Session()->MainWords().GetOne(r, e);
          out.push_back(e.SkeinBaseWordRec.WordnumAndFreq.freq);
        }
      }
      return out;
    };
    auto words = [&] {
      QStringList out;
      if (details) {
        for (int32_t i = 0; i < Tree().ChildCount(TDetailsTree::kRoot); ++i)
          out << Q(Tree().SkeinText(Tree().Child(TDetailsTree::kRoot, i)));
      } else {
        for (int r = 0; r < W().Trees().MainWordsModel()->rowCount(); ++r)
          out << W().Trees().MainWordsModel()->Word(r);
      }
      return out;
    };
    auto falls = [](const auto& v) { return std::is_sorted(v.rbegin(), v.rend()); };
    auto rises = [](const auto& v) { return std::is_sorted(v.begin(), v.end()); };

    // Both came sorted high to low, as the settings say.
    QVERIFY(falls(frequencies()));
    QCOMPARE(header.sortIndicatorSection(), 1);
    QCOMPARE(ArrowOf(header, spy), TArrow::down);
    ClickSection(header, 1);
    QVERIFY(rises(frequencies()));
    QCOMPARE(ArrowOf(header, spy), TArrow::up);
    ClickSection(header, 1);
    QVERIFY(falls(frequencies()));
    QVERIFY(!rises(frequencies()));
    QCOMPARE(header.sortIndicatorSection(), 1);
    QCOMPARE(ArrowOf(header, spy), TArrow::down);
    ClickSection(header, 1);
    QVERIFY(rises(frequencies()));
    QCOMPARE(ArrowOf(header, spy), TArrow::up);

    ClickSection(header, 0);
    const QStringList a_to_z = words();
    QCOMPARE(header.sortIndicatorSection(), 0);
    QCOMPARE(ArrowOf(header, spy), TArrow::up);
    ClickSection(header, 0);
    QStringList z_to_a = words();
    std::reverse(z_to_a.begin(), z_to_a.end());
    QCOMPARE(z_to_a, a_to_z);
    QVERIFY(a_to_z.first() != a_to_z.last());
    QCOMPARE(ArrowOf(header, spy), TArrow::down);
  }

  // The concordance, Show Details (lemma forms) and help windows open
  // inside the screen of the main window, however large they are made, and
  // Esc closes each.
  void secondaryWindowsOnScreenAndEscCloses_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("concordance") << "concordance";
    QTest::newRow("show details") << "show details";
    QTest::newRow("help") << "help";
  }
  void secondaryWindowsOnScreenAndEscCloses() {
    QFETCH(QString, window);
    Open();
    // The main window at the bottom right of the screen.
    const QRect area = ScreenArea();
    W().move(area.right() - W().width() + 1, area.bottom() - W().height() + 1);
    SkeinOfTheFirstWord(false);
    QWidget* shown = nullptr;
    int32_t row = 1;
    while (row < Tree().Count() && Tree().Occurrences(row) == 0) ++row;
    const QModelIndex index = Details().IndexOfRow(row);
    QVERIFY(index.isValid());
    DetailsView().selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (window == "concordance") {
      TFormConcordance* c = W().Output().ConcordanceWindow();
      QSignalSpy ready(c, &TFormConcordance::linesReady);
      QSignalSpy handed(&W().Output(), &TOutputCommands::handOverFinished);
      W().Output().ConcordanceCommand();
      QVERIFY(handed.wait(60000));
      QVERIFY(!ready.isEmpty() || ready.wait(60000));
      shown = c;
    } else if (window == "show details") {
      W().Trees().ShowDetailsCommand();
      WaitIdle();
      shown = W().Trees().LemmaForms();
    } else {
      W().Dispatch(tag::kHelp);
      shown = app_->Help();
    }
    QVERIFY(shown->isVisible());
    const QRect frame = shown->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QString("%1,%2 %3x%4 outside %5x%6")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Escape);
    QVERIFY(!shown->isVisible());
    // Nor was it the main window's Stop; there Esc is still Stop.
    QVERIFY(W().isVisible());
    QCOMPARE(W().Jobs().StopLevel(), 0);
  }

  // The Preferences pages show whole: no scroll bars on the "Skeins" page,
  // and the dialog inside the screen.
  void preferencesPagesWithoutScrollBars() {
    Open();
    W().Dispatch(tag::kToolSettings);
    TPreferencesDialog* prefs = app_->Preferences();
    QVERIFY(prefs->isVisible());
    QCoreApplication::processEvents();
    auto* page = qobject_cast<QScrollArea*>(prefs->Pages()->currentWidget());
    QVERIFY(page);
    QCOMPARE(prefs->Pages()->tabText(prefs->Pages()->currentIndex()), QString("Skeins"));
    QVERIFY(!page->verticalScrollBar()->isVisible());
    QVERIFY(!page->horizontalScrollBar()->isVisible());
    QVERIFY(ScreenArea().contains(prefs->frameGeometry()));
    prefs->reject();
  }

  // Every panel with a figure says in its tooltip what the figure is.
  void statusPanelsSayWhatTheirFiguresAre() {
    Open();
    const int n = W().Session()->MainWords().Count();
    QCOMPARE(W().StatusToolTip(0), QString("main words: %1").arg(Q(IntToDecStr(n))));
    QVERIFY(W().StatusToolTip(1).startsWith("frequency of the last main word: "));
    MainTree().selectionModel()->setCurrentIndex(
        W().Trees().MainWordsModel()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(W().StatusToolTip(1), "selected main words: " + W().Trees().MainWordsModel()->Word(0));
    SkeinOfTheFirstWord(false);
    QVERIFY2(W().StatusToolTip(2).startsWith("occurrences of the skeins shown: "),
             qPrintable(W().StatusToolTip(2)));
    Set("checks.lookup_required", "false");
    Set("checks.mi", "true");
    W().Trees().FilterCommand();
    WaitIdle();
    QVERIFY2(W().StatusToolTip(2).startsWith("rows after the filter, out of all rows: "),
             qPrintable(W().StatusToolTip(2)));
    QVERIFY(W().StatusToolTip(2).endsWith(W().StatusText(2)));
    // The panels without a figure yet say what they will show.
    for (int panel : {3, 8}) QVERIFY(!W().StatusToolTip(panel).isEmpty());
  }

  // The progress window labels its figures and shows the time taken and,
  // once it can tell, the time still needed.
  void progressWindowLabelsAndTimes() {
    TGuiProgressLink link;
    TProgressWindow window;
    window.Attach(&link);
    TProgressClass progress;
    progress.SetControllerLink(&link);
    progress.ClearAllAndShow(TCentre{400, 300}, sot_controller);
    auto* form = window.findChild<QFormLayout*>();
    QVERIFY(form);
    auto label_of = [&](const char* name) {
      auto* l = qobject_cast<QLabel*>(form->labelForField(window.findChild<QWidget*>(name)));
      return l ? l->text() : QString();
    };
    QCOMPARE(label_of("ProgressBarThis"), QString("This step"));
    QCOMPARE(label_of("ProgressBarOverall"), QString("Overall"));
    QCOMPARE(label_of("LabelRunningWords"), QString("Running words"));
    QCOMPARE(label_of("LabelTime"), QString("Time"));
    progress.RunningWords(123456);
    QCOMPARE(window.RunningWordsText(), Q(IntToDecStr(123456)));
    progress.OverallPercent(1);
    QVERIFY2(window.TimeText().startsWith("0:00 elapsed"), qPrintable(window.TimeText()));
    QVERIFY(!window.TimeText().contains("left"));
    QThread::msleep(600);
    progress.OverallPercent(50);
    QVERIFY2(QRegularExpression("^\\d+:\\d\\d elapsed, about \\d+:\\d\\d left$")
                 .match(window.TimeText())
                 .hasMatch(),
             qPrintable(window.TimeText()));
    progress.Hide();
    QVERIFY(!window.isVisible());
  }

  // "Overall" moves through the whole of the Skein command as a tree (its
  // levels found by walks, as for a word with very many distinct partners):
  // it never falls back, and once it shows 100% no step is still reporting.
  void overallMovesThroughTheWholeJob() {
    Open();
    TTuningOverride walks;
    walks->tree_by_walks = true;
    // Every record the job hands to the progress window, as it hands it.
    struct TRecordingLink : TControllerLink {
      std::mutex mutex;
      std::vector<std::pair<int, int>> figures;  // (overall, this step)
      void SetProgressParams(const uint8_t* r) override {
        std::lock_guard<std::mutex> lock(mutex);
        figures.emplace_back(tProgressParams::IntAt(r, tProgressParams::kOverallPercentOffset),
                             tProgressParams::IntAt(r, tProgressParams::kThisPercentOffset));
      }
      bool PostRequest(int) override { return true; }
    } link;
    Progress().SetControllerLink(&link);
    SkeinOfTheFirstWord(true);
    Progress().SetControllerLink(W().ProgressLink());
    const std::vector<std::pair<int, int>> figures = link.figures;
    QVERIFY(figures.size() > 2);
    for (size_t i = 1; i < figures.size(); ++i) {
      QVERIFY2(
          figures[i].first >= figures[i - 1].first,
          qPrintable(QString("%1% after %2%").arg(figures[i].first).arg(figures[i - 1].first)));
      if (figures[i - 1].first == 100)
        QVERIFY2(figures[i].second == figures[i - 1].second,
                 qPrintable(QString("this step at %1% after 100% overall").arg(figures[i].second)));
    }
  }

  // Export Skeins says how many lines it saved.
  void exportSkeinsSaysHowManyLines() {
    Open();
    const std::string out = *dir_ / "skeins.txt";
    QSignalSpy listed(&W().Output(), &TOutputCommands::skeinListFinished);
    messages_.Clear();
    QVERIFY(W().Output().RunSkeinListExport(Q(out), 2));
    QVERIFY(listed.wait(120000));
    QVERIFY(listed.first().first().toBool());
    const int lines = LinesOfUtf16(out);
    QVERIFY(lines > 1);
    QVERIFY2(messages_.Any(QString("%1 lines").arg(Q(IntToDecStr(lines)))),
             qPrintable(messages_.Texts().join("|")));
    QVERIFY2(W().StatusText(2).endsWith(QString("%1 skeins").arg(Q(IntToDecStr(lines - 1)))),
             qPrintable(W().StatusText(2)));
  }

  // The window keeps its size and place, the halves, the column widths,
  // the main words' sort and its direction, "as Tree", the outline level
  // and the Save As folder from one run to the next.
  void windowRemembersBetweenRuns() {
    Open();
    W().resize(700, 480);
    W().move(40, 30);
    auto& splitter = *W().findChild<QSplitter*>("Splitter1");
    splitter.setSizes({300, 380});
    const QList<int> halves = splitter.sizes();
    SkeinOfTheFirstWord(false);
    DetailsView().header()->resizeSection(0, 280);
    DetailsView().header()->resizeSection(1, 90);
    MainTree().header()->resizeSection(1, 95);
    ClickSection(*MainTree().header(), 0);
    ClickSection(*MainTree().header(), 0);  // Z to A
    const QString first = W().Trees().MainWordsModel()->Word(0);
    W().findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree")->click();
    QVERIFY(W().findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree")->isChecked());
    WaitIdle();
    W().findChild<QSpinBox*>("ElSpinEditLevel")->setValue(3);
    // Save As into a folder of its own.
    const std::string folder = *dir_ / "exports";
    fs::create_directories(folder);
    QSignalSpy exported(&W().Output(), &TOutputCommands::exportFinished);
    messages_.answer = QMessageBox::No;
    WhenModal<TSaveAsDialog>([&](TSaveAsDialog* d) {
      d->FileNameEdit()->setText(Q(folder + "/words.txt"));
      d->TryAccept();
    });
    W().Dispatch(tag::kSavePlainText);
    QVERIFY(exported.wait(60000));
    QVERIFY(exported.first().first().toBool());
    const QRect geometry = W().geometry();
    W().close();
    QVERIFY(!W().isVisible());

    // The next run.
    LoadSettingsFrom(*dir_ / "settings.toml");
    Open();
    QCOMPARE(W().geometry(), geometry);
    QCOMPARE(W().findChild<QSplitter*>("Splitter1")->sizes().first(), halves.first());
    QCOMPARE(MainTree().header()->sectionSize(1), 95);
    QCOMPARE(W().Trees().MainWordsModel()->Word(0), first);
    QCOMPARE(MainTree().header()->sortIndicatorSection(), 0);
    QVERIFY(W().findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree")->isChecked());
    QCOMPARE(W().findChild<QSpinBox*>("ElSpinEditLevel")->value(), 3);
    QCOMPARE(W().Trees().LevelValue(), 3);
    SkeinOfTheFirstWord(true);
    Set("checks.lookup_required", "false");
    W().Trees().FilterCommand();
    WaitIdle();
    QCOMPARE(DetailsView().header()->sectionSize(0), 280);
    QCOMPARE(DetailsView().header()->sectionSize(1), 90);
    // The Save As dialog of the new run starts in the folder of the last.
    QString offered = "(no dialog)";
    WhenModal<TSaveAsDialog>([&](TSaveAsDialog* d) {
      offered = Q(d->State().start_folder);
      d->reject();
    });
    W().Dispatch(tag::kSavePlainText);
    QCOMPARE(offered, Q(folder));
  }

  // Compute > Skeins and Export Skeins are offered only while an index
  // with its main words is open; after a failed open the title names no
  // file, the message names no command and both are withdrawn again.
  void commandsThatNeedAnIndex() {
    app_ = std::make_unique<TSkeinApplication>(QStringList{});
    app_->Show();
    for (int t : {tag::kSkeins, tag::kListAllSkeins}) QVERIFY(!W().ActionOf(t)->isEnabled());
    QVERIFY(!W().findChild<QWidget*>("ElPopupButtonSkein")->isEnabled());
    Open();
    for (int t : {tag::kSkeins, tag::kListAllSkeins}) QVERIFY(W().ActionOf(t)->isEnabled());
    QCOMPARE(W().windowTitle(), QString("sample.tokens"));

    const std::string damaged = sample_->Fresh("damaged", false);
    test::WriteBytes(damaged, "not an index");
    StoredFile().filename = damaged;
    messages_.Clear();
    QSignalSpy finished(&W().Flow(), &TBuildFlow::finished);
    W().Flow().RunBuildFlow(TSkeinStep::main_words);
    QVERIFY(test::WaitForFlow(W(), finished));
    // The message in the window's words: no command to type.
    QVERIFY(!messages_.shown.empty());
    QVERIFY2(!messages_.Any("`skein"), qPrintable(messages_.Texts().join("|")));
    QCOMPARE(W().windowTitle(), Q(Tool_Name(tool_skein)));
    for (int t : {tag::kSkeins, tag::kListAllSkeins}) QVERIFY(!W().ActionOf(t)->isEnabled());
  }

  // Asked to view a saved file with no program for it, the window says so.
  void viewNowWithoutAViewer() {
    Open();
    const std::string out = *dir_ / "view.txt";
    QSignalSpy exported(&W().Output(), &TOutputCommands::exportFinished);
    messages_.answer = QMessageBox::Yes;
    WhenModal<TSaveAsDialog>([&](TSaveAsDialog* d) {
      d->FileNameEdit()->setText(Q(out));
      d->TryAccept();
    });
    W().Dispatch(tag::kSavePlainText);
    QVERIFY(exported.wait(60000));
    QVERIFY(fs::exists(out));
    // The offscreen platform opens no file.
    QVERIFY2(messages_.Any("No program to view view.txt is installed"),
             qPrintable(messages_.Texts().join("|")));
  }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
