// Times the tree organisation of one main word's detail list: the flat list
// is collected anew for each run and BuildClusterTree alone is timed, with
// the parents found as `skein show --tree` finds them and, for comparison,
// by walks at every level. Prints the medians of several runs.
//
//   bench_tree INDEX.tokens WORD [runs] [shown|walks|both]
//
// The index's skeins must be built; settings come from the settings file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/settings_store.h"
#include "runtime/tuning.h"
#include "skein/cluster_details.h"
#include "skein/main_words.h"
#include "skein/skein_holder.h"

using namespace skein;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s INDEX.tokens WORD [runs] [shown|walks|both]\n", argv[0]);
    return 2;
  }
  const std::string tokens = argv[1], word = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::string ways = argc > 4 ? argv[4] : "both";
  EnsureSettingsLoaded();
  auto h = NewHolderForIndex(tokens);
  if (!h->IndexHandler->LoadedTheFiles()) {
    std::fprintf(stderr, "cannot load the index %s\n", tokens.c_str());
    return 1;
  }
  h->OpenStore();
  if (!h->IndexSKFileOK() || !h->BuildMainWords()) {
    std::fprintf(stderr, "the skeins of %s are not built\n", tokens.c_str());
    return 1;
  }
  int32_t m = -1;
  for (int32_t i = 0; i < h->MainWords->Count() && m < 0; ++i) {
    TExtraSkeinBaseWordRec e;
    h->MainWords->GetOne(i, e);
    if (e.SkeinBaseWordRec.str == word) m = i;
  }
  if (m < 0) {
    std::fprintf(stderr, "\"%s\" is not a main word of %s\n", word.c_str(), tokens.c_str());
    return 1;
  }
  for (bool walks : {false, true}) {
    if (ways != "both" && (ways == "walks") != walks) continue;
    TTuningOverride tuning;
    tuning->tree_by_walks = walks;
    std::vector<double> t;
    int32_t variants = 0, entries = 0;
    for (int r = 0; r < runs; ++r) {
      std::vector<int32_t> items{m};
      h->BuildDetailedClusterlist(items, false);
      TStrAndClusterDetailsList& list = *h->DetailedClusterList;
      variants = list.Count();
      const auto t0 = std::chrono::steady_clock::now();
      list.BuildClusterTree();
      t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      entries = list.Count();
    }
    std::printf("tree of \"%s\" (%d variants, %d entries) %-9s median %.3f s (min %.3f, %d runs)\n",
                word.c_str(), variants, entries, walks ? "by walks" : "as shown", Median(t),
                *std::min_element(t.begin(), t.end()), runs);
  }
  return 0;
}
