// The hand-over to the concordance: for the selected rows of the details
// tree, every variant's occurrences as places to jump to and its words, in
// one request list written to the request file (tell_concord_list.h).
//
// HandOverToConcordance, in order:
// 1. Nothing happens (ran = false) without a selected row or a tree.
// 2. The progress display is shown with its bars cleared.
// 3. The request list is cleared; its inclusions say statistics, jumps and
//    context words; its statistics list is the index's.
// 4. The selection set of the tree (TDetailsTree::SelectionSet).
// 5. For each row of the set, in order, until a stop is requested: when its
//    count is above 0, the progress shows i × 100 ÷ rows, the yield routine
//    runs and the row's entry is added (below).
// 6. The status text: MVNmanyEntriesToConcordance with the occurrences
//    handed over (the front end shows it; the progress display is hidden
//    first, as hiding empties the status panel).
// 7. When the list has an entry, CheckWhetherAllFilesExist is above 0 and
//    SavedToTempfile succeeds: the controller would be told (messages 1252
//    and 1025 with command 50). There is no controller: the two messages
//    are written to the log and to `notifications`.
// After a stop, the entries collected so far still go through step 7.
//
// The entry of one row: none for the root, a hidden row or a variant
// without occurrences. Otherwise instances_to_find = the occurrences,
// n_texts_to_get = kAllTexts, word = the main word of the detail list, and
// for each occurrence in list order one jump: the text of the token where
// the skein starts (its text number − 1) and the smaller byte position of
// that token and of the token `span` places before it (not before the first
// token of the index, nor before the first token of the same text: when the
// token `span` places back lies in an earlier text, the first token of the
// occurrence's own text within the span is taken, so that the jump never
// lands after a word of the skein). `span` is the span the base pairs were
// built with. Then the context words: every word text of the variant other
// than `word` (compared exactly), in order, repeats kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/tell_concord_list.h"

namespace skein {

class T_WholeSkeinHolder;
class TDetailsTree;
class TSkeinSession;
class TStrAndClusterDetailsHolder;
class TTokenFileStream;

struct TConcordHandOverResult {
  bool ran = false;          // false: no selected row or no tree, nothing done
  int32_t rows = 0;          // rows of the selection set
  int64_t instances = 0;     // occurrences handed over (the running total)
  bool stopped = false;      // a stop ended the collection early
  int32_t files_found = -2;  // CheckWhetherAllFilesExist; -2 when not asked
  bool saved = false;        // the request file was written
  std::string filename;      // the request file, when written
  std::string status_text;   // MVNmanyEntriesToConcordance
  // What would have been posted to the controller, one line per message.
  std::vector<std::string> notifications;
};

// `tree` must be a tree of session.Details(); `selected` holds row numbers
// of the tree. The span is the one the session's base pairs were built with.
TConcordHandOverResult HandOverToConcordance(TSkeinSession& session, const TDetailsTree& tree,
                                             const std::vector<int32_t>& selected,
                                             TTellConcordList& list);

// The same on a holder with its detail list, with the span given.
TConcordHandOverResult HandOverToConcordance(T_WholeSkeinHolder& holder, int32_t span,
                                             const TDetailsTree& tree,
                                             const std::vector<int32_t>& selected,
                                             TTellConcordList& list);

// The variant a row of the tree stands for: none for the root, a hidden
// row or a variant without occurrences. `tree` must be a tree of the
// holder's detail list.
TStrAndClusterDetailsHolder* VariantOfRow(T_WholeSkeinHolder& holder, const TDetailsTree& tree,
                                          int32_t row);

// The jump of the skein that starts at token `place`.
TConcordJumpTo OccurrenceJump(TTokenFileStream& tokens, int32_t place, int32_t span);

// Adds the entry of one variant; adds its occurrences to `instances`. False
// (nothing added) when it has no occurrences.
bool AddConcordEntry(T_WholeSkeinHolder& holder, TStrAndClusterDetailsHolder& variant,
                     const std::string& word, int32_t span, TTellConcordList& list,
                     int64_t& instances);

}  // namespace skein
