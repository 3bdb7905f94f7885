#include "skein/skein_list.h"

#include <map>
#include <memory>

#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein/skein_holder.h"

namespace skein {

void AppendSkeinListLine(TSkeinList& list, std::string_view text, int32_t count) {
  list.lines += text;
  list.lines += '\t';
  list.lines += std::to_string(count);
  list.lines += "\r\n";
  ++list.count;
}

TSkeinList SkeinListByMainWords(T_WholeSkeinHolder& h, int32_t min_freq) {
  TSkeinList result;
  if (!h.MainWords) return result;
  // The detailed cluster list of the caller (a details tree may show it) is
  // set aside, untouched, and back in place however the pass ends.
  struct TKeepList {
    T_WholeSkeinHolder& h;
    std::unique_ptr<TStrAndClusterDetailsList> kept;
    ~TKeepList() { h.DetailedClusterList = std::move(kept); }
  } keep{h, std::move(h.DetailedClusterList)};
  TProgressClass& progress = Progress();

  // The working list, kept sorted without regard to letter case: by the
  // locale's sort key of the case-folded text; the first text added stays.
  struct TEntry {
    std::string text;
    int32_t count;
  };
  std::map<std::string, TEntry> working;
  TLocaleCollator coll(h.TextSettings().lcid());

  const int32_t n_main = h.MainWords->Count();
  for (int32_t i = 0; i < n_main; ++i) {
    MyYieldProcess();
    if (StopRequested()) break;
    progress.OverallPercent(static_cast<int32_t>(static_cast<int64_t>(i) * 100 / n_main));
    std::vector<int32_t> items{i};
    h.BuildDetailedClusterlist(items, false);
    if (StopRequested()) {  // the list would lack the rest of the skeins
      progress.Hide();
      result.stopped = true;
      return result;
    }
    TStrAndClusterDetailsList& list = *h.DetailedClusterList;
    const int32_t n = list.Count();
    for (int32_t k = 0; k < n; ++k) {
      MyYieldProcess();
      if (k % 16 == 15) progress.ThisPercent(static_cast<int32_t>(int64_t{n - k} * 100 / n));
      TStrAndClusterDetailsHolder& v = list.Item(k);
      int32_t occ = v.data.Occurrences();
      if (occ < min_freq) continue;
      bool hide = true;
      h.CheckOneRelation(v, v.data.links_str, hide);
      if (hide) continue;
      std::string key = coll.SortKey(LowerCase(v.data.cluster));
      auto it = working.find(key);
      if (it == working.end())
        working.emplace(std::move(key), TEntry{v.data.cluster, occ});
      else if (occ > it->second.count)
        it->second.count = occ;
    }
  }
  // A stop may have cut a main word's chain short, or left main words out.
  result.stopped = StopRequested();
  if (result.stopped) return result;
  for (const auto& [key, e] : working) AppendSkeinListLine(result, e.text, e.count);
  return result;
}

}  // namespace skein
