#include "output/concord_handover.h"

#include <algorithm>
#include <memory>

#include "index/index_streams.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/details_tree.h"
#include "skein/session.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

// The messages that tell the controller that a request file waits: 1252
// (the user-message base 1024 + 228) with the tool's number, then 1025
// (base + 1) with command 50 in bits 0-15 and the tool's number in bits
// 16-23; both carry the main window's handle.
constexpr int kConcordanceCommand = 50;

std::vector<std::string> ControllerNotifications() {
  const uint32_t tool = current_tool;
  const uint32_t w = static_cast<uint32_t>(kConcordanceCommand) | (tool << 16);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", w);
  return {"concordance hand-over: would post message 1252 to the controller (wParam " +
              std::to_string(tool) + ", lParam the main window)",
          std::string("concordance hand-over: would post message 1025 to the controller (wParam ") +
              hex + ": command " + std::to_string(kConcordanceCommand) + ", tool " +
              std::to_string(tool) + "; lParam the main window)"};
}

}  // namespace

TStrAndClusterDetailsHolder* VariantOfRow(T_WholeSkeinHolder& holder, const TDetailsTree& tree,
                                          int32_t row) {
  // The root row stands for the list, not for a variant.
  if (row == TDetailsTree::kRoot || tree.Hidden(row) || tree.Occurrences(row) <= 0 ||
      !holder.DetailedClusterList)
    return nullptr;
  TStrAndClusterDetailsHolder& v = holder.DetailedClusterList->Item(tree.Entry(row));
  return v.data.Occurrences() > 0 ? &v : nullptr;
}

TConcordJumpTo OccurrenceJump(TTokenFileStream& tokens, int32_t place, int32_t span) {
  TTokensFileRec at, back;
  tokens.ReadTokenRecWithoutMarkers(place, at);
  int64_t byte = at.file_byte_position;
  // The first token within the span before `place` that belongs to the same
  // text: at once the token `span` places back, unless a text starts inside
  // the span.
  for (int32_t b = std::max(0, place - std::max(span, 0)); b < place; ++b) {
    tokens.ReadTokenRecWithoutMarkers(b, back);
    if (back.file_number == at.file_number) {
      byte = std::min<int64_t>(byte, back.file_byte_position);
      break;
    }
  }
  TConcordJumpTo j;
  j.file_number = at.file_number - 1;
  j.byte_position = static_cast<uint32_t>(std::max<int64_t>(byte, 0));
  return j;
}

bool AddConcordEntry(T_WholeSkeinHolder& holder, TStrAndClusterDetailsHolder& variant,
                     const std::string& word, int32_t span, TTellConcordList& list,
                     int64_t& instances) {
  TClusterDetailsAtList* occurrences = variant.data.data_list.get();
  if (!occurrences || occurrences->Count() == 0) return false;
  TTokenFileStream* tokens = holder.IndexHandler ? holder.IndexHandler->TokenStream() : nullptr;
  if (!tokens) throw EMorvane("no index loaded");
  TConcordInfoRec rec;
  rec.head.instances_to_find = occurrences->Count();
  rec.head.n_texts_to_get = kAllTexts;
  rec.word = word;
  instances += occurrences->Count();
  rec.jumplist.items.reserve(static_cast<size_t>(occurrences->Count()));
  for (int32_t j = 0; j < occurrences->Count(); ++j) {
    MyYieldProcess();
    occurrences->current_where = occurrences->GetWordPlaceAndWheresRec(j);
    rec.jumplist.Add(OccurrenceJump(*tokens, occurrences->current_where.place_in_main_index, span));
  }
  for (const std::string& s : occurrences->Clusters())
    if (s != word) rec.context_words.Add(s);
  list.Add(std::make_unique<TConcordInfoClass>(std::move(rec), &list));
  MyYieldProcess();
  return true;
}

TConcordHandOverResult HandOverToConcordance(T_WholeSkeinHolder& holder, int32_t span,
                                             const TDetailsTree& tree,
                                             const std::vector<int32_t>& selected,
                                             TTellConcordList& list) {
  TConcordHandOverResult r;
  if (selected.empty() || tree.Count() == 0 || !holder.DetailedClusterList || !holder.IndexHandler)
    return r;
  r.ran = true;
  TProgressClass& progress = Progress();
  const auto [x, y] = holder.CentreOfMainForm();
  progress.ClearAllAndShow(TCentre{x, y}, progress.AtShellOrTool());

  list.Clear();
  list.inclusions = TConcordInclusionsRec();
  list.inclusions.include_stats = 1;
  list.inclusions.include_jumps = 1;
  list.inclusions.include_context_words = 1;
  list.TellConcordStats = holder.IndexHandler->Stats();

  TStrAndClusterDetailsList& details = *holder.DetailedClusterList;
  const std::string word = details.fBasedOnRec.str;
  const std::vector<int32_t> set = tree.SelectionSet(selected);
  const int64_t n = static_cast<int64_t>(set.size());
  r.rows = static_cast<int32_t>(n);
  for (int64_t i = 0; i < n; ++i) {
    if (StopRequested()) {
      r.stopped = true;
      break;
    }
    const int32_t row = set[static_cast<size_t>(i)];
    if (tree.Occurrences(row) <= 0) continue;
    progress.ThisPercent(static_cast<int32_t>(i * 100 / n));
    MyYieldProcess();
    if (TStrAndClusterDetailsHolder* v = VariantOfRow(holder, tree, row))
      AddConcordEntry(holder, *v, word, span, list, r.instances);
  }
  r.status_text = MsgFmt("MVNmanyEntriesToConcordance", IntToDecStr(r.instances));
  progress.Hide();

  if (list.Count() > 0) {
    r.files_found = list.CheckWhetherAllFilesExist();
    if (r.files_found > 0 && list.SavedToTempfile()) {
      r.saved = true;
      r.filename = list.TempFilename();
      r.notifications = ControllerNotifications();
      for (const std::string& line : r.notifications) AddToLogFile(line);
    }
  }
  return r;
}

TConcordHandOverResult HandOverToConcordance(TSkeinSession& session, const TDetailsTree& tree,
                                             const std::vector<int32_t>& selected,
                                             TTellConcordList& list) {
  return HandOverToConcordance(session.Holder(), session.BuildRelations().span(), tree, selected,
                               list);
}

}  // namespace skein
