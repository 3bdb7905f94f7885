// Times the pair step (loading the index and building the base pairs) and
// the skein step on an index, as medians of several runs.
//
//   bench_pairs INDEX.tokens [runs] [span] [stop_at] [min_freq] [both|right]
//
// Defaults: 5 runs, span 5, both sides, stop at end of text only (6),
// maximum percent 100, minimum frequency 1.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "index/pair_rec.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/session.h"
#include "skein/skein_holder.h"

using namespace skein;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

std::unique_ptr<T_WholeSkeinHolder> Holder(const std::string& tokens) {
  auto h = NewHolderForIndex(tokens);
  if (!h->IndexHandler->LoadedTheFiles()) {
    std::fprintf(stderr, "cannot load %s\n", tokens.c_str());
    std::exit(1);
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s INDEX.tokens [runs] [span] [stop_at] [min_freq] [both|right]\n",
                 argv[0]);
    return 2;
  }
  std::string tokens = argv[1];
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  int span = argc > 3 ? std::atoi(argv[3]) : 5;
  int stop_at = argc > 4 ? std::atoi(argv[4]) : 6;
  int min_freq = argc > 5 ? std::atoi(argv[5]) : 1;
  const bool both = argc > 6 ? std::string(argv[6]) != "right" : true;

  ResetSettingsToDefaults();
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  TMutual_info_settings32 r = ix.relations();
  r.set_span(span);
  r.set_stop_at(static_cast<uint8_t>(stop_at));
  r.set_to_left_and_right(both);
  r.set_min_freq(min_freq);
  r.set_max_percent(100.0f);
  r.set_min_texts(1);
  ix.set_relations(r);
  SetWordlistIndexSettings(ix);

  std::vector<double> load_t, pair_t, skein_t, triad_t;
  int64_t cooc = 0;
  int32_t pairs = 0, records = 0;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    auto h = Holder(tokens);
    auto t1 = std::chrono::steady_clock::now();
    h->StartBuildingIndexPairs(PairSettings({}));
    auto t2 = std::chrono::steady_clock::now();
    pairs = h->BasePairsEntries();
    h->CloseStore();
    auto k = Holder(tokens);
    auto t3 = std::chrono::steady_clock::now();
    k->BuildTheTriads();
    auto t3b = std::chrono::steady_clock::now();
    k->ConstructReferences();
    auto t4 = std::chrono::steady_clock::now();
    triad_t.push_back(std::chrono::duration<double>(t3b - t3).count());
    records = k->temp_int;
    load_t.push_back(std::chrono::duration<double>(t1 - t0).count());
    pair_t.push_back(std::chrono::duration<double>(t2 - t0).count());
    skein_t.push_back(std::chrono::duration<double>(t4 - t3).count());
  }
  // Co-occurrences counted: the joint frequencies of all pairs written.
  {
    TBasePairsIndex store(nullptr, ChangeFileExt(tokens, ".base_pairs"), fmOpenReadShared);
    for (int32_t i = 0; i < store.entries; ++i) {
      TThreeIntRec e = store.indexfile->ReadARec();
      store.Seek(e.filepos);
      TPairRecordHead head;
      store.ReadBuffer(&head, sizeof head);
      cooc += head.joint_freq;
    }
  }
  std::string bp = ChangeFileExt(tokens, ".base_pairs");
  double pt = Median(pair_t);
  std::printf("span %d, %s, stop_at %d, min_freq %d, %d runs\n", span,
              both ? "both sides" : "right only", stop_at, min_freq, runs);
  std::printf("load index      median %.3f s\n", Median(load_t));
  std::printf("pair step       median %.3f s (load + pass + files)\n", pt);
  std::printf("co-occurrences  %lld (%.1f million per second)\n", static_cast<long long>(cooc),
              cooc / pt / 1e6);
  std::printf("pairs written   %d\n", pairs);
  std::printf(
      "skein step      median %.3f s (%d skein records; records %.3f s, references %.3f s)\n",
      Median(skein_t), records, Median(triad_t), Median(skein_t) - Median(triad_t));
  std::printf(
      "files           .base_pairs %lld, .base_index %lld, .base_index_sk %lld bytes\n",
      static_cast<long long>(std::filesystem::file_size(bp)),
      static_cast<long long>(std::filesystem::file_size(ChangeFileExt(bp, ".base_index"))),
      static_cast<long long>(std::filesystem::file_size(ChangeFileExt(bp, ".base_index_sk"))));
  std::printf("peak RSS        %ld KiB\n", PeakRssKb());
  return 0;
}
