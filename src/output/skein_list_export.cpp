#include "output/skein_list_export.h"

#include <map>

#include "runtime/progress.h"
#include "runtime/safe_file.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

TSkeinListResult ExportSkeinList(T_WholeSkeinHolder& h, const std::string& filename,
                                 int32_t min_freq) {
  TSkeinListResult result;
  if (!h.MainWords) return result;
  TIndexHandler& ih = *h.IndexHandler;
  ih.SetTotalTokensInIndex(ih.TokenEntries() - ih.IndexSettings.not_counted());
  GetSkeinMutualChecks(h.checks);
  TProgressClass& progress = Progress();
  progress.ClearBarsOnly();

  // The working list, kept sorted without regard to letter case: by the
  // locale's sort key of the case-folded text; the first text added stays.
  struct TEntry {
    std::string text;
    int32_t count;
  };
  std::map<std::string, TEntry> working;
  TLocaleCollator coll(h.TextSettings().lcid());

  const int32_t n_main = h.MainWords->Count();
  result.main_words = n_main;
  for (int32_t i = 0; i < n_main && !result.stopped; ++i) {
    MyYieldProcess();
    if (StopRequested()) {
      result.stopped = true;
      break;
    }
    progress.OverallPercent(static_cast<int32_t>(static_cast<int64_t>(i) * 100 / n_main));
    std::vector<int32_t> items{i};
    h.BuildDetailedClusterlist(items, false);
    TStrAndClusterDetailsList& list = *h.DetailedClusterList;
    const int32_t n = list.Count();
    for (int32_t k = 0; k < n; ++k) {
      MyYieldProcess();
      if (StopRequested()) {
        result.stopped = true;
        break;
      }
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
  if (result.stopped) {
    progress.Hide();
    return result;
  }
  const TMVStatsList* stats = ih.Stats();
  std::string text =
      "\\TOTAL\\\t" + std::to_string(stats ? stats->TotalRunningWords() : 0) + "\r\n";
  for (const auto& [key, e] : working) text += e.text + "\t" + std::to_string(e.count) + "\r\n";
  WriteFileSafely(filename, Utf16LeWithBom(text));
  result.lines = static_cast<int32_t>(working.size());
  progress.Hide();
  return result;
}

}  // namespace skein
