/*
 * Builds the text of a loaded-list display from the word-list store without drawing anything. A
 * list with no entries gives a result with no caption or lines, so a caller can test the count
 * alone.
 */
#include "runtime/loaded_list_display.h"

#include <algorithm>
#include <climits>

#include "runtime/loaded_lists.h"
#include "runtime/messages.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "runtime/word_list_store.h"

namespace skein {

namespace {
const char* const kCaptionIds[kListKinds] = {"MVNLemmasFound", "MVNMatchesFound",
                                             "MVNStopListWordsFound", "MVNRelationsFound"};
const int32_t kHelpContexts[kListKinds] = {2780, 1330, 1460, 1330};
}  // namespace

TLoadedListDisplay LoadedListDisplay(uint8_t tool, TListKind kind) {
  // Called for its effect: it may read, replace or clear this tool's list before the count below
  // is taken. Lists of other tools are shown as the store holds them.
  if (tool == current_tool) ListKindStatus(kind);
  const TWordListStore& store = WordLists();
  TLoadedListDisplay d;
  d.count = kind == lk_lemma ? store.LemmaPairEntriesAltogether(tool)
                             : store.TraversedOne(tool, INT32_MAX, kind);
  if (d.count <= 0) return d;
  const size_t k = static_cast<size_t>(kind);
  d.caption = MsgFmt(kCaptionIds[k], IntToDecStr(d.count), Tool_Name(tool));
  d.help_context = kHelpContexts[k];
  const int32_t shown = std::min(d.count, kLoadedListShownEntries);
  for (int32_t i = 0; i < shown; ++i) {
    std::string line;
    if (kind == lk_lemma) {
      line = store.LemmaHeadWords(tool, i);
      const std::vector<std::string> forms = store.LemmaVariantsOf(tool, i);
      if (!line.empty() && !forms.empty()) line += " (" + StringListToString(forms, ",") + ")";
    } else {
      line = store.GetAString(tool, kind, i);
    }
    if (!line.empty()) d.lines.push_back(std::move(line));
  }
  // The count decides, not the number of lines: a list of 51 gets this line even when empty
  // entries among the first 50 were left out.
  if (d.count > kLoadedListShownEntries) d.lines.push_back("etc.");
  return d;
}

}  // namespace skein
