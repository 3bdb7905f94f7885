// Building the detailed cluster list of a main word: collecting the variants
// from the word's chain of reference links, keeping those that hold the
// other selected words, and dropping the empty ones.
#include <algorithm>
#include <map>

#include "runtime/errors.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein/main_words.h"
#include "skein/skein_holder.h"

namespace skein {

bool T_WholeSkeinHolder::BuildDetailedClusterlist(std::vector<int32_t>& BaseItems,
                                                  bool cluster_too) {
  DetailedClusterList = std::make_unique<TStrAndClusterDetailsList>(this, TextSettings().lcid());
  if (BaseItems.empty()) return false;
  OpenStore();
  TExtraSkeinBaseWordRec e;
  if (MainWords) MainWords->GetOne(BaseItems[0], e);
  TStrAndClusterDetailsList& list = *DetailedClusterList;
  list.CollectMainWordClusters(e);
  if (BaseItems.size() > 1) list.KeepClustersContainingAll(BaseItems, MainWords.get());
  list.RemoveEmptyClusters();
  if (list.Count() == 0) return false;
  if (cluster_too) list.BuildClusterTree();
  return true;
}

void TStrAndClusterDetailsList::CollectMainWordClusters(const TExtraSkeinBaseWordRec& e) {
  T_WholeSkeinHolder& holder = *Skeinholder;
  fBasedOnRec = holder.GetSlotBaseWordRec(e.based_on);
  TWordAndPlaceInBPI r = holder.GetIndexASKFileWordAndPlaceInBPI(e.based_on);
  // A word without references has no chain (its slot's start is NONE).
  if (r.word_start_and_freq.start == NONE || r.PlaceInBPI.details_at == NONE) return;

  // Variants are merged by text under the locale: a map keyed by collation
  // sort key stands in for the seeded tree keyed by text. Equal sort keys
  // are exactly the texts the locale comparison calls equal, and the map's
  // order is the comparison's order, so the entries come out as the tree's
  // in-order walk gives them. The first occurrence met keeps its text and
  // word list.
  TLocaleCollator collator(fLCID);
  std::map<std::string, TStrAndClusterDetailsRec> variants;
  const int32_t references = fBasedOnRec.WordnumAndFreq.freq;
  int64_t c = 0;
  auto add_skein_occurrence = [&](int64_t P) {
    ++c;
    if (c % 512 == 511 && references > 511)
      Progress().ThisPercent(static_cast<int32_t>(c * 100 / references));
    MyYieldProcess();
    auto data_list = std::make_shared<TClusterDetailsAtList>(Skeinholder);
    std::string cluster = GetACluster(P, data_list->fClusters);
    auto [it, added] = variants.try_emplace(collator.SortKey(cluster));
    if (added) {
      it->second.cluster = std::move(cluster);
      it->second.data_list = std::move(data_list);
    }
    it->second.data_list->Add(P);
  };

  // The chain: the first link comes with the slot; each link names the next
  // until NONE. A sound chain has no more links than the file holds, so a
  // longer walk means the links loop.
  TPlaceInBPIIdexFileStream& sk = *holder.base_pairs_index->indexSKfile;
  const int64_t sk_size = sk.Size();
  const int64_t max_links = sk_size > kSlotsStart ? (sk_size - kSlotsStart) / 16 : 0;
  int64_t links_read = 0;
  TPlaceInBPI link = r.PlaceInBPI;
  while (!StopRequested()) {
    MyYieldProcess();
    add_skein_occurrence(link.details_at);
    if (link.next == NONE) break;
    if (++links_read > max_links || link.next < kSlotsStart || link.next > sk_size - 16)
      throw EMorvane("GetIndexASKFileWordAndPlaceInBPI");
    sk.Seek(link.next);
    sk.ReadBuffer(&link, 16);
  }

  // Every variant here has an occurrence. The list is then to be sorted by
  // text and, for equal texts, by occurrences descending; no two variants
  // have texts the locale calls equal, so the map's order already is that
  // order and no sort is needed.
  items.reserve(variants.size());
  for (auto& [key, rec] : variants)
    items.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(rec)));
}

void TStrAndClusterDetailsList::KeepClustersContainingAll(std::vector<int32_t>& base_items,
                                                          const TSkeinBaseWordRecList* main_words) {
  for (size_t i = 1; i < base_items.size(); ++i) {
    TExtraSkeinBaseWordRec e;
    if (main_words) main_words->GetOne(base_items[i], e);
    base_items[i] =
        static_cast<int32_t>(Skeinholder->GetSlotBaseWordRec(e.based_on).WordnumAndFreq.wordnumber);
  }
  const size_t required = base_items.size() - 1;
  std::vector<bool> found(required);
  const int32_t references = fBasedOnRec.WordnumAndFreq.freq;
  const int64_t n = Count();
  for (int64_t k = 0; k < n; ++k) {
    if (k % 512 == 511 && references > 511)
      Progress().ThisPercent(static_cast<int32_t>(k * 100 / n));
    MyYieldProcess();
    std::fill(found.begin(), found.end(), false);
    TStrAndClusterDetailsRec& rec = items[static_cast<size_t>(k)]->data;
    if (rec.Occurrences() > 0) {
      rec.cluster_info = rec.data_list->GetClusterInfo(0);
      for (const TClusterData& d : rec.cluster_info) {
        for (size_t j = 0; j < required; ++j) {
          if (!found[j] && static_cast<uint32_t>(base_items[j + 1]) == d.wordnumber) {
            found[j] = true;
            break;
          }
        }
      }
    }
    if (std::find(found.begin(), found.end(), false) != found.end())
      items[static_cast<size_t>(k)].reset();
  }
  std::erase(items, nullptr);
}

void TStrAndClusterDetailsList::RemoveEmptyClusters() {
  std::erase_if(items, [](const auto& h) { return h->data.Occurrences() == 0; });
}

}  // namespace skein
