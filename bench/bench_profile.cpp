// Times the profile of a variant (orders, gaps, spread over texts): of the
// main word WORD's variants of three words or more, the one with the most
// occurrences, taken with the variants of the same words as `skein profile`
// takes them. The detail list is built once; the profile alone is timed.
// Prints the median of several runs.
//
//   bench_profile INDEX.tokens WORD [runs]
//
// The index's skeins must be built; settings come from the settings file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/variant_profile.h"
#include "runtime/settings_store.h"
#include "skein/cluster_details.h"
#include "skein/session.h"
#include "skein/skein_holder.h"

using namespace skein;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s INDEX.tokens WORD [runs]\n", argv[0]);
    return 2;
  }
  const std::string tokens = argv[1], word = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  EnsureSettingsLoaded();
  TSkeinSession s(tokens);
  if (!s.BuildMainWords(TMVSkeinSort::sk_alphabetical)) {
    std::fprintf(stderr, "the skeins of %s are not built\n", tokens.c_str());
    return 1;
  }
  const int32_t m = s.FindMainWord(word);
  if (m < 0 || !s.BuildDetails({m}, false)) {
    std::fprintf(stderr, "\"%s\" is not a main word of %s\n", word.c_str(), tokens.c_str());
    return 1;
  }
  TStrAndClusterDetailsHolder* top = nullptr;
  for (int32_t i = 0; i < s.Details().Count(); ++i) {
    TStrAndClusterDetailsHolder& v = s.Details().Item(i);
    if (v.data.data_list->Clusters().size() >= 3 &&
        (!top || v.data.Occurrences() > top->data.Occurrences()))
      top = &v;
  }
  if (!top) {
    std::fprintf(stderr, "\"%s\" has no variant of three words\n", word.c_str());
    return 1;
  }
  const auto variants = VariantsOfWords(s, top->data.data_list->Clusters());
  std::vector<double> ms;
  TVariantProfile p;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    p = ProfileOfVariants(s.Holder(), s.BuildRelations().span(), variants);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "profile of \"%s\" (%zu variants, %lld records read, %lld occurrences): median %.3f ms "
      "of %d runs\n",
      top->data.cluster.c_str(), variants.size(),
      [&] {
        long long n = 0;
        for (auto* v : variants) n += v->data.Occurrences();
        return n;
      }(),
      static_cast<long long>(p.occurrences), ms[ms.size() / 2], runs);
  return 0;
}
