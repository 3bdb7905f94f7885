// Times the index maker: indexes a folder of texts into a temporary folder a
// number of times and prints the median time, running words per second and
// the peak resident set size.
//
// Usage: bench_index [FOLDER [RUNS]]   (defaults: bench/data/brown, 5 runs;
// scripts/fetch-brown.sh makes the default folder)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "index/index_maker.h"
#include "runtime/settings_store.h"

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "bench/data/brown";
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (runs < 1) runs = 1;
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "bench_index: no folder %s (run scripts/fetch-brown.sh)\n",
                 folder.c_str());
    return 1;
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "skein-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("bench_index: mkdtemp");
    return 1;
  }
  // Defaults only: a user's settings file must not change the figures.
  skein::LoadSettingsFrom(tmpl + "/settings.toml");

  std::vector<double> times;
  skein::TIndexMakerSummary s;
  try {
    for (int i = 0; i < runs; ++i) {
      skein::TIndexMakerOptions o;
      o.output = tmpl + "/bench.tokens";
      o.inputs = {folder};
      skein::TIndexMaker maker(o);
      s = maker.Run();
      times.push_back(s.seconds);
      std::fprintf(stderr, "run %d: %.3f s\n", i + 1, s.seconds);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_index: %s\n", e.what());
    std::filesystem::remove_all(tmpl);
    return 1;
  }
  std::filesystem::remove_all(tmpl);

  std::sort(times.begin(), times.end());
  double median = times[times.size() / 2];
  if (times.size() % 2 == 0) median = (median + times[times.size() / 2 - 1]) / 2;
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  std::printf("texts %d, tokens %d, running words %d, types %d\n", s.texts, s.tokens,
              s.running_words, s.types);
  std::printf("median of %d runs: %.3f s, %.0f running words/s, peak RSS %.1f MiB\n", runs, median,
              s.running_words / median, ru.ru_maxrss / 1024.0);
  return 0;
}
