// bench_gui INDEX.tokens SKEIN [RUNS]: the desktop program's build flow
// against the command on the same index.
//
// Each run times, one after the other:
//   command  `SKEIN build INDEX` + `SKEIN words INDEX` (output to /dev/null)
//   window   the main window (offscreen) opening INDEX and running the build
//            flow with choice 0 (base pairs), then 1 (skeins), then 2 (main
//            words, filled into the tree), each choice loading the index
//            anew as the flow does
// and prints every run, the medians and their ratio. Both use the settings
// file that $SKEIN_SETTINGS names (the caller points it at a fresh one).
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/centred_message.h"
#include "app/form_skein.h"
#include "app/form_skein_wizard.h"
#include "app/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "runtime/build_info.h"

using namespace skein;
using namespace skein::app;

namespace {

double Median(std::vector<double> v) {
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
  QSignalSpy finished(&w, &TFormSkein::buildFlowFinished);
  w.RunBuildFlow(choice);
  if (!finished.wait(600000)) return false;
  w.Jobs().WaitUntilIdle();
  QApplication::processEvents();
  if (w.Wizard()) w.Wizard()->hide();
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
  *main_words = w.MainWordsModel()->rowCount();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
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
  std::vector<double> command, window;
  int words = 0;
  std::printf("run  command (build + words)  window (choices 0, 1, 2)\n");
  for (int r = 0; r < runs; ++r) {
    command.push_back(CommandSeconds(skein, index));
    window.push_back(WindowSeconds(w, index, &words));
    std::printf("%3d  %10.2f s               %10.2f s\n", r + 1, command.back(), window.back());
    std::fflush(stdout);
  }
  const double c = Median(command), g = Median(window);
  std::printf("median: command %.2f s, window %.2f s, window / command = %.3f (%d main words)\n", c,
              g, g / c, words);
  std::printf("peak memory of the window process: %.0f MB\n",
              static_cast<double>(PeakMemoryBytes()) / (1024.0 * 1024.0));
  return 0;
}
