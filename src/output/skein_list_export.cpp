#include "output/skein_list_export.h"

#include <algorithm>
#include <map>

#include "runtime/progress.h"
#include "runtime/safe_file.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"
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

TSkeinListResult ExportSkeinList(T_WholeSkeinHolder& h, const std::string& filename,
                                 int32_t min_freq, const TSkeinListOptions& options) {
  TSkeinListResult result;
  if (!h.MainWords) return result;
  TIndexHandler& ih = *h.IndexHandler;
  ih.SetTotalTokensInIndex(ih.TokenEntries() - ih.IndexSettings.not_counted());
  GetSkeinMutualChecks(h.checks);
  Progress().ClearBarsOnly();
  // The progress display is hidden however the export ends.
  struct THide {
    ~THide() { Progress().Hide(); }
  } hide;
  result.main_words = h.MainWords->Count();

  TSkeinList list = SkeinListInOnePass(h, min_freq);
  if (list.stopped || StopRequested()) {
    result.stopped = true;
    return result;
  }
  const TMVStatsList* stats = ih.Stats();
  const char* eol = options.utf8 ? "\n" : "\r\n";
  std::string head = "\\TOTAL\\\t" + std::to_string(stats ? stats->TotalRunningWords() : 0) + eol;
  if (options.utf8) head += "Skein\tFreq.\n";
  result.lines = list.count;
  if (options.utf8) {
    // The lines are made with CR LF; the UTF-8 form has LF.
    std::string text = head;
    text.reserve(head.size() + list.lines.size());
    for (char c : list.lines)
      if (c != '\r') text += c;
    if (options.to)
      options.to->write(text.data(), static_cast<std::streamsize>(text.size()));
    else
      WriteFileSafely(filename, text);
    return result;
  }
  // UTF-16 a few thousand lines at a time (the lines are whole characters).
  TSafeFileWriter file(filename);
  file.Write(Utf16LeWithBom(head));
  const std::string_view lines = list.lines;
  for (size_t at = 0; at < lines.size();) {
    size_t to = std::min(lines.size(), at + (size_t{1} << 20));
    to = to == lines.size() ? to : lines.find('\n', to) + 1;
    const std::u16string u = Utf8ToUtf16(lines.substr(at, to - at));
    file.Write(std::string_view(reinterpret_cast<const char*>(u.data()), 2 * u.size()));
    at = to;
  }
  file.Commit();
  return result;
}

}  // namespace skein
