// Times a comparison of two indexes (skein compare) against the skein-list
// exports of the same two indexes (skein list), as medians of several runs.
// Each run opens the indexes anew, as the commands do.
//
//   bench_compare STUDY.tokens REFERENCE.tokens [runs]
//
// Both indexes need their skeins built with the same relation settings.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/keyness_export.h"
#include "output/skein_list_export.h"
#include "runtime/settings_store.h"
#include "skein/keyness.h"
#include "skein/session.h"

using namespace skein;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s STUDY.tokens REFERENCE.tokens [runs]\n", argv[0]);
    return 2;
  }
  const std::string study = argv[1], reference = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  ResetSettingsToDefaults();
  const std::string out =
      (std::filesystem::temp_directory_path() / "bench_compare_list.txt").string();

  std::vector<double> lists, compares;
  size_t rows = 0;
  int32_t lines = 0;
  for (int run = 0; run < runs; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    lines = 0;
    for (const std::string& index : {study, reference}) {
      TSkeinSession s(index);
      s.BuildMainWords(TMVSkeinSort::sk_alphabetical);
      lines += ExportSkeinList(s.Holder(), out, 1).lines;
    }
    lists.push_back(Since(t0));

    t0 = std::chrono::steady_clock::now();
    TSkeinSession a(study), b(reference);
    const TKeynessTable t = CompareIndexes(a, b, {});
    rows = t.rows.size();
    WriteKeyness(t, TKeynessFormat::tsv, out);
    compares.push_back(Since(t0));
  }
  std::filesystem::remove(out);
  const double l = Median(lists), c = Median(compares);
  std::printf("two skein-list exports: %.3f s (median of %d; %d lines)\n", l, runs, lines);
  std::printf("comparison:             %.3f s (median of %d; %zu skeins)\n", c, runs, rows);
  std::printf("comparison / exports:   %.2f\n", c / l);
  return 0;
}
