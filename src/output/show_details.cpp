/*
 * Goes through the selected tree rows once and collects two lists side by side: a line for each
 * variant and the names of the files its occurrences start in. ShowDetails fills the result, and
 * Lines puts the two together afterwards. Both loops poll for a stop request, so a long list can
 * be broken off with what is complete so far.
 */
#include "output/show_details.h"

#include <unordered_set>

#include "index/index_handler.h"
#include "output/source_texts.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/details_tree.h"
#include "skein/skein_holder.h"

namespace skein {

std::vector<std::string> TShowDetailsResult::Lines() const {
  std::vector<std::string> out = variant_lines;
  out.insert(out.end(), file_names.begin(), file_names.end());
  return out;
}

TShowDetailsResult ShowDetails(T_WholeSkeinHolder& holder, const TDetailsTree& tree,
                               const std::vector<int32_t>& selected) {
  TShowDetailsResult r;
  if (!holder.DetailedClusterList || tree.Count() == 0) return r;
  const TMVStatsList* stats = holder.IndexHandler ? holder.IndexHandler->Stats() : nullptr;
  const int32_t texts = stats ? stats->NumberOfTexts() : 0;
  // One flag per text number, so a text's name is looked up once only. Without a statistics list
  // texts is 0, and the range check below then skips every occurrence before stats is
  // dereferenced.
  std::vector<uint8_t> text_met(static_cast<size_t>(texts), 0);
  std::unordered_set<std::string> seen;  // lower-cased names
  const std::vector<int32_t> set = tree.SelectionSet(selected);
  r.rows = static_cast<int32_t>(set.size());
  for (const int32_t row : set) {
    MyYieldProcess();
    if (StopRequested()) {
      r.stopped = true;
      break;
    }
    // The root stands for the list, not for a variant.
    if (row == TDetailsTree::kRoot || tree.Hidden(row)) continue;
    TClusterDetailsAtList* occurrences =
        holder.DetailedClusterList->Item(tree.Entry(row)).data.data_list.get();
    if (!occurrences || occurrences->Count() == 0) continue;
    for (int32_t j = 0; j < occurrences->Count(); ++j) {
      MyYieldProcess();
      if (StopRequested()) {
        r.stopped = true;
        break;
      }
      const int32_t text = occurrences->GetFileAndBytePosition(j).first;
      if (text < 0 || text >= texts || text_met[static_cast<size_t>(text)]) continue;
      text_met[static_cast<size_t>(text)] = 1;
      std::string name = ExtractFileName(stats->texts[static_cast<size_t>(text)].filename);
      // Different texts can share a name once the folder is cut off, which the flags cannot see.
      // "A.txt" and then "a.txt" give one entry, spelt "A.txt".
      if (seen.insert(LowerCase(name)).second) r.file_names.push_back(std::move(name));
    }
    // A variant broken off halfway gets no line, but the names already found for it stay.
    if (r.stopped) break;
    r.variant_lines.push_back(StringListToString(occurrences->Clusters(), "-") + " (" +
                              std::to_string(occurrences->Count()) + ")");
  }
  return r;
}

}  // namespace skein
