// bench_trees INDEX.tokens SKEIN WORD [RUNS]: the details tree of the
// window (offscreen) against `skein show` on the same index, for one main
// word (the most frequent, as bench/run-bench-trees.sh picks it).
//
// Each run times:
//   command  `SKEIN show INDEX WORD --tree > /dev/null`, and the same with
//            --filter (the relation checks of the settings file)
//   window   the Skein command as a tree at outline level 1, until the
//            details tree is painted; Filter over every row, until painted;
//            the outline level 1 -> 3 and 3 -> 1, Clear, a header-click sort
//            by "Skein" and by "Freq."
// then the painting of screenfuls of rows all over the tree (the view
// scrolled to each place and its viewport painted), and memory: the peak
// resident size of the command and of this process, the resident size the
// Skein command added here (the holder's list, the rows, the model and the
// view), and what the model and the view keep per row.
// Both use the settings file that $SKEIN_SETTINGS names.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/centred_message.h"
#include "app/main_window/build_flow.h"
#include "app/main_window/details_view.h"
#include "app/main_window/main_window.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/trees_panel.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "skein/details_tree.h"

using namespace skein;
using namespace skein::app;

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TCommandRun {
  double seconds = 0;
  double peak_mb = 0;
};

// Runs the command with its output to /dev/null; its time and peak memory.
TCommandRun RunCommand(const std::vector<std::string>& args) {
  const double t0 = Now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_trees: %s failed\n", args[0].c_str());
    std::exit(1);
  }
  return {Now() - t0, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

double PeakMb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Paint(TDetailsView& view) {
  QApplication::processEvents();
  view.viewport()->repaint();
}

// Seconds that f takes, the view painted afterwards.
template <typename F>
double Timed(TDetailsView& view, F&& f) {
  const double t0 = Now();
  f();
  Paint(view);
  return Now() - t0;
}

int CountShown(const TDetailsModel& m, const QModelIndex& parent) {
  int n = 0;
  for (int r = 0; r < m.rowCount(parent); ++r) n += 1 + CountShown(m, m.index(r, 0, parent));
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_trees INDEX.tokens SKEIN WORD [RUNS]\n");
    return 2;
  }
  const std::string index = argv[1], skein = argv[2], word = argv[3];
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  SetMessageRecorder([](const TMessageRequest& r) {
    std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
    return QMessageBox::Ok;
  });

  TSkeinApplication skein_app({QString::fromStdString(index)});
  skein_app.Show();
  TFormSkein& w = *skein_app.Main();
  w.resize(1200, 800);
  while (w.Building() || !w.Session() || w.Trees().MainWordsModel()->rowCount() == 0) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!w.Building() && !w.Session()) {
      std::fprintf(stderr, "bench_trees: the index did not open\n");
      return 1;
    }
  }
  const int main_row = w.Session()->FindMainWord(word);
  if (main_row < 0) {
    std::fprintf(stderr, "bench_trees: %s is not a main word\n", word.c_str());
    return 1;
  }
  TDetailsView& view = *w.Trees().DetailsView();
  TDetailsModel& model = *w.Trees().DetailsModel();
  auto* level = w.findChild<QSpinBox*>("ElSpinEditLevel");
  w.findChild<QCheckBox*>("AdvOfficeCheckBoxAsTree")->setChecked(true);
  level->setEnabled(true);
  level->setValue(1);
  const double base_mb = ResidentMb();

  std::vector<double> cli_show, cli_filter, skein_t, filter_t, l13, l31, clear_t, sort_a, sort_f;
  double cli_peak = 0, added_mb = 0;
  int rows = 0;
  std::printf(
      "run  show --tree  window Skein  show --tree --filter  window Filter  level 1>3  3>1  "
      "Clear  sort Skein  sort Freq.\n");
  for (int r = 0; r < runs; ++r) {
    const TCommandRun show = RunCommand({skein, "show", index, word, "--tree"});
    const TCommandRun filtered = RunCommand({skein, "show", index, word, "--tree", "--filter"});
    cli_show.push_back(show.seconds);
    cli_filter.push_back(filtered.seconds);
    cli_peak = std::max({cli_peak, show.peak_mb, filtered.peak_mb});

    level->setValue(1);
    w.findChild<QListWidget*>("ElListBoxSelected")->clear();
    w.Trees().ChooseMainWord(main_row);
    skein_t.push_back(Timed(view, [&] {
      w.Trees().SkeinCommand();
      w.Jobs().WaitUntilIdle();
    }));
    rows = model.TreeRows();
    added_mb = std::max(added_mb, ResidentMb() - base_mb);
    filter_t.push_back(Timed(view, [&] {
      w.Trees().FilterCommand();
      w.Jobs().WaitUntilIdle();
    }));
    l13.push_back(Timed(view, [&] { level->setValue(3); }));
    l31.push_back(Timed(view, [&] { level->setValue(1); }));
    clear_t.push_back(Timed(view, [&] { w.Trees().ClearFilterCommand(); }));
    sort_a.push_back(Timed(view, [&] { w.Trees().DetailsHeaderClicked(0); }));
    sort_f.push_back(Timed(view, [&] { w.Trees().DetailsHeaderClicked(1); }));
    std::printf("%3d  %8.3f s  %9.3f s  %14.3f s  %12.3f s  %7.3f  %5.3f  %5.3f  %8.3f  %9.3f\n",
                r + 1, show.seconds, skein_t.back(), filtered.seconds, filter_t.back(), l13.back(),
                l31.back(), clear_t.back(), sort_a.back(), sort_f.back());
    std::fflush(stdout);
  }
  const double ms = Median(cli_show), gs = Median(skein_t);
  const double mf = Median(cli_filter), gf = Median(filter_t);
  std::printf("\n%s: %d rows in the tree view\n", word.c_str(), rows);
  std::printf("median  Skein command %.3f s, skein show --tree %.3f s: window / command = %.2f\n",
              gs, ms, gs / ms);
  std::printf("median  Filter %.3f s, skein show --tree --filter %.3f s: window / command = %.2f\n",
              gf, mf, gf / mf);
  std::printf(
      "median  outline level 1 > 3 %.3f s, 3 > 1 %.3f s, Clear %.3f s, header sort by Skein "
      "%.3f s, by Freq. %.3f s\n",
      Median(l13), Median(l31), Median(clear_t), Median(sort_a), Median(sort_f));

  // Painting screenfuls all over the tree, every row open (level 8).
  const double closed_mb = ResidentMb();
  level->setValue(8);
  Paint(view);
  const double open_mb = ResidentMb();
  const int shown = CountShown(model, {});
  QScrollBar* bar = view.verticalScrollBar();
  std::vector<double> paints;
  for (int i = 0; i <= 40; ++i) {
    bar->setValue(static_cast<int>(static_cast<int64_t>(bar->maximum()) * i / 40));
    QApplication::processEvents();
    const double t0 = Now();
    view.viewport()->repaint();
    paints.push_back(Now() - t0);
  }
  std::printf(
      "painting a screenful (%d rows on screen, %d rows open): median %.2f ms, longest %.2f ms\n",
      view.viewport()->height() / std::max(1, view.sizeHintForRow(0)), shown, Median(paints) * 1000,
      *std::max_element(paints.begin(), paints.end()) * 1000);

  // Memory.
  level->setValue(1);
  w.Trees().FilterCommand();
  w.Jobs().WaitUntilIdle();
  std::printf(
      "memory: peak resident of skein show --tree (--filter) %.0f MB; of this process %.0f MB "
      "(resident before the first Skein command %.0f MB, added by it %.0f MB)\n",
      cli_peak, PeakMb(), base_mb, added_mb);
  std::printf(
      "per row: the rows themselves (TDetailsTree, as the command holds them) 36 bytes; the "
      "model beside them %.1f bytes after Filter (0 before); the view, for every row open "
      "(level 8), %.1f bytes per open row\n",
      static_cast<double>(model.OwnBytes()) / std::max(1, rows),
      (open_mb - closed_mb) * 1024 * 1024 / std::max(1, shown));
  return 0;
}
