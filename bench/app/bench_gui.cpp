// bench_gui INDEX.tokens SKEIN [RUNS]: the desktop program's build flow
// against the command on the same index.
//
// Each run times, one after the other:
//   command  `SKEIN build INDEX` + `SKEIN words INDEX` (output to /dev/null)
//   window   the main window (offscreen) opening INDEX and running the build
//            flow with choice 0 (base pairs), then 1 (skeins), then 2 (main
//            words, filled into the tree), each choice loading the index
//            anew as the flow does
// and prints every run, the medians and their ratio, the longest time the
// GUI thread was kept from its event loop during a flow, and how long a
// Stop takes to end the running job (the index loading, the skeins, the
// pairs). Both use the settings file that $SKEIN_SETTINGS names (the caller
// points it at a fresh one). The index's base pairs are left incomplete.
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/centred_message.h"
#include "app/dialogs/form_skein_wizard.h"
#include "app/main_window/build_flow.h"
#include "app/main_window/main_window.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/trees_panel.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/progress_window.h"
#include "runtime/build_info.h"

using namespace skein;
using namespace skein::app;

namespace {

// The median of the values that are not negative (-1: not measured).
double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CommandSeconds(const std::string& skein, const std::string& index) {
  const double t0 = Now();
  const std::string build = "'" + skein + "' build '" + index + "' >/dev/null 2>&1";
  const std::string words = "'" + skein + "' words '" + index + "' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0 || std::system(words.c_str()) != 0) {
    std::fprintf(stderr, "bench_gui: the command failed\n");
    std::exit(1);
  }
  return Now() - t0;
}

bool Flow(TFormSkein& w, int choice) {
  QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
  w.Flow().RunBuildFlow(static_cast<TSkeinStep>(choice));
  if (!finished.wait(600000)) return false;
  w.Jobs().WaitUntilIdle();
  QApplication::processEvents();
  if (w.Flow().Wizard()) w.Flow().Wizard()->hide();
  return true;
}

double WindowSeconds(TFormSkein& w, const std::string& index, int* main_words) {
  StoredFile().filename = index;
  const double t0 = Now();
  if (!Flow(w, 0) || !Flow(w, 1) || !Flow(w, 2)) {
    std::fprintf(stderr, "bench_gui: the window's flow did not finish\n");
    std::exit(1);
  }
  const double t = Now() - t0;
  *main_words = w.Trees().MainWordsModel()->rowCount();
  return t;
}

// The largest gap between two ticks of a 5 ms timer on the GUI thread
// while it lives: how long the window could not repaint or take a click.
class TEventLoopGaps {
 public:
  TEventLoopGaps() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = Now();
      if (last_ > 0) worst_ = std::max(worst_, now - last_);
      last_ = now;
    });
    timer_.start();
  }
  double Worst() const { return worst_; }

 private:
  QTimer timer_;
  double last_ = 0;
  double worst_ = 0;
};

// Starts the flow, waits until the job `job` runs and the progress window
// shows it past `percent` per cent (this step's bar or the overall one),
// presses Stop and answers the seconds until no job runs (-1 when the job
// ended first).
double StopLatency(TFormSkein& w, int choice, const std::string& job, int percent) {
  QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
  w.Flow().RunBuildFlow(static_cast<TSkeinStep>(choice));
  const TProgressWindow& progress = *w.ProgressWindow();
  while (w.Building()) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (w.Jobs().JobName() != job) continue;
    if (progress.ThisPercent() >= percent || progress.OverallPercent() >= percent) break;
  }
  if (!w.Building()) {
    if (finished.isEmpty()) finished.wait(60000);
    if (w.Flow().Wizard()) w.Flow().Wizard()->hide();
    return -1;
  }
  const double t0 = Now();
  w.StopPressed();
  while (w.Building()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  const double t = Now() - t0;
  if (finished.isEmpty()) finished.wait(60000);
  if (w.Flow().Wizard()) w.Flow().Wizard()->hide();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The offscreen platform's notes that it cannot raise windows.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    if (!m.startsWith("This plugin does not support")) std::fprintf(stderr, "%s\n", qPrintable(m));
  });
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_gui INDEX.tokens SKEIN [RUNS]\n");
    return 2;
  }
  const std::string index = argv[1];
  const std::string skein = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  SetMessageRecorder([](const TMessageRequest& r) {
    std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
    return QMessageBox::Ok;
  });

  TSkeinApplication skein_app({});
  skein_app.Show();
  TFormSkein& w = *skein_app.Main();
  std::vector<double> command, window, gaps;
  int words = 0;
  std::printf("run  command (build + words)  window (choices 0, 1, 2)\n");
  for (int r = 0; r < runs; ++r) {
    // Turn about, so that neither always finds the other's files in the
    // page cache.
    if (r % 2 == 1) command.push_back(CommandSeconds(skein, index));
    TEventLoopGaps gap;
    window.push_back(WindowSeconds(w, index, &words));
    gaps.push_back(gap.Worst());
    if (r % 2 == 0) command.push_back(CommandSeconds(skein, index));
    std::printf("%3d  %10.2f s               %10.2f s\n", r + 1, command.back(), window.back());
    std::fflush(stdout);
  }
  const double c = Median(command), g = Median(window);
  std::printf("median: command %.2f s, window %.2f s, window / command = %.3f (%d main words)\n", c,
              g, g / c, words);
  std::printf("longest the GUI thread was busy during a flow (median of the runs): %.1f ms\n",
              Median(gaps) * 1000);
  std::printf("peak memory of the window process: %.0f MB\n",
              static_cast<double>(PeakMemoryBytes()) / (1024.0 * 1024.0));

  // Stop: from the press to the job's end, a tenth of the way into each
  // long step (the skeins first, while the pairs are complete; then the
  // pairs).
  std::vector<double> stop_open, stop_skeins, stop_pairs;
  for (int r = 0; r < runs; ++r) {
    stop_open.push_back(StopLatency(w, 2, "open", 10));
    stop_skeins.push_back(StopLatency(w, 1, "skeins", 10));
  }
  for (int r = 0; r < runs; ++r) stop_pairs.push_back(StopLatency(w, 0, "pairs", 10));
  std::printf(
      "Stop to the job's end (median of %d): loading the index %.0f ms, skeins %.0f ms, "
      "pairs %.0f ms\n",
      runs, Median(stop_open) * 1000, Median(stop_skeins) * 1000, Median(stop_pairs) * 1000);
  return 0;
}
