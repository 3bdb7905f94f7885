// gui_screenshots OUTPUT-DIR BUILT-INDEX PLAIN-INDEX [TEXTS]: drives the
// desktop program through its main states (and the Concordance and Keyness windows, the
// Save As and Export Skeins dialogs) and saves a PNG of each into
// OUTPUT-DIR. BUILT-INDEX is a corpus index with its base pairs and skeins
// built; PLAIN-INDEX one without (its pairs are built while the progress
// window is taken); TEXTS a folder of texts shown in the index maker.
// scripts/screenshots.sh runs it under Xvfb on the bundled sample.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "../test_front_end.h"
#include "app/centred_message.h"
#include "app/dialogs/form_export.h"
#include "app/dialogs/form_skein_wizard.h"
#include "app/dialogs/index_maker_dialog.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/dialogs/save_as_dialog.h"
#include "app/main_window/build_flow.h"
#include "app/main_window/compare_commands.h"
#include "app/main_window/details_view.h"
#include "app/main_window/main_window.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/trees_panel.h"
#include "app/menu_tags.h"
#include "app/models/concordance_model.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/concordance_window.h"
#include "app/windows/keyness_window.h"
#include "app/windows/lemma_forms_window.h"
#include "app/windows/progress_window.h"
#include "output/save_as_dialog.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "screenshot_shots.h"
#include "skein/details_tree.h"

using namespace skein;
using namespace skein::app;

namespace {

bool WaitFor(const std::function<bool()>& ready, int ms) {
  QElapsedTimer t;
  t.start();
  while (!ready()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: gui_screenshots OUTPUT-DIR BUILT-INDEX PLAIN-INDEX [TEXTS]\n");
    return 2;
  }
  ShotDir() = argv[1];
  const std::string built = argv[2];
  const std::string plain = argv[3];
  QDir().mkpath(ShotDir());
  // No message box may wait for a click here.
  SetMessageRecorder([](const TMessageRequest& r) {
    std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
    return r.default_button != QMessageBox::NoButton ? r.default_button : QMessageBox::Ok;
  });
  bool ok = true;

  TSkeinApplication skein_app({});
  TFormSkein& w = *skein_app.Main();
  skein_app.Show();
  w.resize(1000, 640);
  Settle(600);
  ok &= Save(Shot(&w), "tool-name-panel.png");

  // The getting-started dialog over the window.
  SetWordListIndexFilename(built);
  w.Dispatch(tag::kNew);
  Settle();
  TFormSkeinWizard& wiz = *skein_app.Wizard();
  ok &= Save(wiz.grab(), "getting-started.png");

  // Show: the working panel with the main words; a few of them chosen.
  QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
  wiz.AcceptIndex(2);
  if (!WaitFor([&] { return !finished.isEmpty() && !w.Building(); }, 120000)) return 1;
  Settle(400);
  auto* tree = w.findChild<QTreeView*>("ElXTreeMain");
  tree->selectionModel()->select(w.Trees().MainWordsModel()->index(2, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  w.findChild<QTabWidget*>("ElPageControl1")->setCurrentIndex(1);  // the notes
  Settle();
  ok &= Save(Shot(&w), "working-panel.png");

  // The skeins of a frequent main word as a tree, expanded to level 2.
  {
    TSkeinSession& session = *w.Session();
    session.SortMainWords(TMVSkeinSort::sk_frequency);
    w.Trees().MainWordsModel()->Refresh();
    const int row = std::min(3, w.Trees().MainWordsModel()->rowCount() - 1);
    w.findChild<QListWidget*>("ElListBoxSelected")->clear();
    w.Trees().ChooseMainWord(row);
    tree->setCurrentIndex(w.Trees().MainWordsModel()->index(row, 0));
    w.findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree")->setChecked(true);
    w.findChild<QSpinBox*>("ElSpinEditLevel")->setEnabled(true);
    w.findChild<QSpinBox*>("ElSpinEditLevel")->setValue(2);
    w.findChild<QTabWidget*>("ElPageControl1")->setCurrentIndex(0);
    w.Trees().SkeinCommand();
    w.Jobs().WaitUntilIdle();
    Settle();
    TDetailsView& details = *w.Trees().DetailsView();
    const QModelIndex root = w.Trees().DetailsModel()->index(0, 0);
    // A row with extensions, open, selected.
    for (int r = 0; r < w.Trees().DetailsModel()->rowCount(root); ++r) {
      const QModelIndex i = w.Trees().DetailsModel()->index(r, 0, root);
      if (w.Trees().DetailsModel()->rowCount(i) >= 3) {
        details.setCurrentIndex(i);
        break;
      }
    }
    Settle();
    ok &= Save(Shot(&w), "details-tree.png");

    // Filtered by mutual information: the rows that pass, with the words
    // that passed in "Details".
    SetField("checks.mi", "true");
    SetField("relations.min_mi", "3");
    SetField("checks.hide_failing", "true");
    SetField("checks.test_all_words", "true");
    w.Trees().FilterCommand();
    w.Jobs().WaitUntilIdle();
    Settle();
    ok &= Save(Shot(&w), "details-filtered.png");

    // Show Details of the selected row: the lemma forms window.
    const QModelIndex current = details.currentIndex();
    if (current.isValid() && current != root) {
      details.selectionModel()->select(
          current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      w.Trees().ShowDetailsCommand();
      w.Jobs().WaitUntilIdle();
      Settle();
      TFormLemmaShower& lemma = *w.Trees().LemmaForms();
      lemma.move(w.mapToGlobal(QPoint(w.width() - lemma.width() - 40, 120)));
      Settle();
      ok &= Save(Shot(&w, {&lemma}), "lemma-forms.png");
      lemma.hide();
    } else {
      std::fprintf(stderr, "no row for Show Details\n");
      ok = false;
    }
  }

  // The Concordance window over the hand-over of a frequent word's first
  // variants, the whole text of one line below them.
  {
    TSkeinSession& s = *w.Session();
    int32_t main = 0;
    for (int32_t i = 0, best = -1; i < s.MainWords().Count(); ++i) {
      TExtraSkeinBaseWordRec e;
      s.MainWords().GetOne(i, e);
      if (e.SkeinBaseWordRec.WordnumAndFreq.freq > best) {
        best = e.SkeinBaseWordRec.WordnumAndFreq.freq;
        main = i;
      }
    }
    s.BuildDetails({main}, false);
    TExtraSkeinBaseWordRec e;
    s.MainWords().GetOne(main, e);
    TDetailsTree details(s.Details(), false, e.SkeinBaseWordRec.str);
    details.Sort(TMVSkeinSort::sk_frequency);
    TFormConcordance& conc = *w.Output().ConcordanceWindow();
    QSignalSpy ready(&conc, &TFormConcordance::linesReady);
    std::vector<int32_t> rows;
    for (int32_t r = 1; r < details.Count() && r <= 3; ++r) rows.push_back(r);
    w.Output().HandOverRows(details, rows);
    if (!WaitFor([&] { return !ready.isEmpty() && !w.Building(); }, 120000)) return 1;
    conc.resize(1150, 620);
    conc.SortBy(TConcordSort::right);
    conc.ShowWholeText(std::min(4, conc.Model()->rowCount() - 1));
    conc.View()->selectRow(std::min(4, conc.Model()->rowCount() - 1));
    Settle();
    ok &= Save(conc.grab(), "concordance.png");
    conc.hide();

    // The Save As dialog for the details tree, as File > Save As > Excel
    // spreadsheet opens it with a row selected.
    TSaveAsDialog& save = *w.Output().SaveAsDialog();
    save.SetupSaveAs(ExtractFileDir(built), TreeSelection(2), 2, details.Count());
    save.FileNameEdit()->setText(QString::fromStdString(ExtractFileDir(built) + "/details"));
    save.SelectFilter(3);
    save.SetIncludeNumbers(false);
    save.show();
    Settle();
    ok &= Save(save.grab(), "save-as.png");
    save.hide();

    TFormExport& list = *w.Output().ExportDialog();
    list.SetSuggestedName(QString::fromStdString(ChangeFileExt(built, ".txt")));
    list.show();
    Settle();
    ok &= Save(list.grab(), "export-skeins.png");
    list.hide();
  }

  // The Keyness window: the press texts of the sample against its others.
  {
    QSignalSpy compared(&w.Compare(), &TCompareCommands::compareFinished);
    w.Compare().RunCompare({}, "ca*");
    if (!WaitFor([&] { return !compared.isEmpty() && !w.Building(); }, 120000)) return 1;
    TKeynessWindow& k = *w.Compare().KeynessWindow();
    k.resize(1150, 620);
    Settle();
    ok &= Save(k.grab(), "keyness.png");
    k.hide();
  }

  // The progress window while the base pairs of the other index are built.
  // The sample builds in a moment: once the job has reported figures it is
  // held in its yield routine (never the GUI thread) until the shot is taken.
  StoredFile().filename = plain;
  finished.clear();
  std::atomic<bool> shot_taken{false};
  const std::thread::id gui_thread = std::this_thread::get_id();
  test::SetYieldHook([&shot_taken, gui_thread] {
    if (std::this_thread::get_id() == gui_thread) return;
    while (!shot_taken.load() &&
           (Progress().Params().ThisPercent() > 0 || Progress().Params().OverallPercent() > 0))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  SetYieldIntervalMs(0);
  w.Flow().RunBuildFlow(TSkeinStep::pairs);
  TProgressWindow& progress = *w.ProgressWindow();
  const bool moving = WaitFor(
      [&] {
        return progress.isVisible() &&
               (progress.OverallPercent() > 0 || progress.ThisPercent() > 0);
      },
      120000);
  if (moving) {
    Settle(300);
    ok &= Save(Shot(&w, {&progress}), "progress.png");
  } else {
    std::fprintf(stderr, "the progress window did not show figures\n");
    ok = false;
  }
  shot_taken = true;
  w.StopPressed();
  WaitFor([&] { return !finished.isEmpty() && !w.Building(); }, 120000);
  Settle(400);
  // The stopped state: what is missing in the status bar and the message
  // panel, the getting-started dialog offered again.
  ok &= Save(Shot(&w, {&wiz}), "stopped.png");
  wiz.hide();
  Settle();

  // The dialogs of the Settings and File menus.
  w.Dispatch(tag::kPreferences);
  Settle();
  QWidget* prefs = skein_app.Preferences();
  ok &= Save(prefs->grab(), "preferences.png");
  prefs->hide();
  TIndexMakerDialog& maker = *skein_app.IndexMaker();
  if (argc > 4) maker.AddInput(QString::fromLocal8Bit(argv[4]));
  maker.ShowModal();
  Settle();
  ok &= Save(maker.grab(), "index-maker.png");
  maker.hide();
  return ok ? 0 : 1;
}
