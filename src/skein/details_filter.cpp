#include "skein/details_filter.h"

#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

TFilterResult FilterDetailsRows(T_WholeSkeinHolder& h, const std::vector<TDetailsRow>& rows) {
  TFilterResult r;
  const int32_t n = static_cast<int32_t>(rows.size()) + 1;  // the root row counts
  r.total = n;
  r.hidden.assign(rows.size(), false);
  if (!h.IndexHandler || !h.DetailedClusterList) return r;
  TIndexHandler& ih = *h.IndexHandler;
  ih.SetTotalTokensInIndex(ih.TokenEntries() - ih.IndexSettings.not_counted());
  GetSkeinMutualChecks(h.checks);
  std::vector<uint8_t> hide(rows.size(), 0);
  TProgressClass& progress = Progress();
  for (size_t i = 0; i < rows.size() && !StopRequested(); ++i) {
    progress.ThisPercent(static_cast<int32_t>((i + 1) * 100 / static_cast<size_t>(n)));
    MyYieldProcess();
    TStrAndClusterDetailsHolder& v = h.DetailedClusterList->Item(rows[i].index);
    bool hide_it = true;
    h.CheckOneRelation(v, v.data.links_str, hide_it);
    hide[i] = hide_it ? 1 : 0;
    if (!hide_it) ++r.remaining;
  }
  if (r.remaining > 0) {
    std::vector<size_t> ancestors;  // the path from the top to the current row
    for (size_t i = 0; i < rows.size() && !StopRequested(); ++i) {
      ancestors.resize(static_cast<size_t>(rows[i].level));
      r.hidden[i] = hide[i] != 0;
      if (!hide[i])
        for (size_t a : ancestors) r.hidden[a] = false;
      ancestors.push_back(i);
    }
  }
  progress.ThisPercent(0);
  return r;
}

}  // namespace skein
