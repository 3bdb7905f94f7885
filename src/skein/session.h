// TSkeinSession: one step of work on one corpus index, the API both front
// ends (the `skein` command and the desktop program) use.
//
// A session owns one skein holder with the index loaded. The build steps
// follow the holder's order of use: a session builds the base pairs, or
// builds the skeins, or shows the skeins (main words, then detail lists,
// filter and exports); a front end opens a new session for each step, as
// the main window replaces its holder for each run of the build flow.
//
// What exists of the skein files is read once when the session opens
// (State()), and each step checks what it needs before it starts: a missing
// or unusable earlier step raises ENeedsStep, which names the step to run.
// The base pairs record the index and the relation settings they were built
// from (skein/build_record.h); a session on base pairs of another index
// refuses them, and every step after the pairs works with the recorded
// relation settings, whatever the settings store says now.
//
// Long steps call the yield routine and end early when the current stop
// level (runtime/yield.h) rises; they report progress through Progress().
// A session is used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "skein/build_record.h"
#include "skein/details_tree.h"
#include "skein/skein_holder.h"

namespace skein {

class TTextTagHandler;
class TTagsToTranslateList;

// The ".tokens" name of an index given as any file of its set, or as its
// base name without an extension.
std::string IndexTokensName(const std::string& index);

// True when `path` names a file of an index set (".tokens", ".types",
// ".stats", ".markup", ".base_pairs", ".base_index", ".base_index_sk"),
// letter case ignored.
bool IsIndexSetFile(const std::string& path);
// Raises EMorvane, before any work, when an output file would replace a
// file of an index set or one of the given inputs (also through another
// name of the same file).
void CheckOutputFile(const std::string& output, const std::vector<std::string>& inputs);

// The steps, in the order they must be run: the base pairs, the skeins,
// then the main words that show them.
enum class TSkeinStep { pairs, skeins, main_words };

// An earlier step must be run (again) first. what(): the reason, without
// what to do about it ("the base pairs of c.tokens are incomplete (their
// step was stopped)"); step: the one to run.
class ENeedsStep : public EMorvane {
 public:
  ENeedsStep(TSkeinStep step, std::string tokens, const std::string& reason)
      : EMorvane(reason), step_(step), tokens_(std::move(tokens)) {}
  TSkeinStep Step() const { return step_; }
  // The ".tokens" name of the index.
  const std::string& Index() const { return tokens_; }

 private:
  TSkeinStep step_;
  std::string tokens_;
};

enum class TPairsState {
  none,         // no ".base_pairs", or one without entries
  foreign,      // a ".base_pairs" whose header is not this tool's, or one it may not open
  stopped,      // the pair step was stopped before its end
  other_index,  // built from another index than the one beside them
  unchecked,    // an older build without a record: used as it is
  complete,
};

struct TIndexState {
  TPairsState pairs = TPairsState::none;
  int32_t pair_entries = 0;  // the store's entry count (-1: foreign header)
  bool skeins = false;       // the skein records and references are complete
  std::optional<TPairBuildRecord> record;
  // foreign: why the store could not be opened, when that was the reason
  std::string problem;
};

// What exists of the skein files of the index named by any file of its set,
// read without loading the index (a session on it would find the same
// State()); none when its ".tokens" file does not exist. Raises EMorvane
// when the base-pairs files cannot be read as a whole.
std::optional<TIndexState> ReadIndexState(const std::string& index);

// The step to run when a front end asks for `step` on an index in this
// state: the base pairs when asked for, or when they are missing, empty,
// stopped before their end or made from another index; else the skeins
// when asked for and the base pairs have entries; else the main words when
// asked for and the skeins are built. None when the step asked for cannot
// run (a base-pairs file of another kind, the main words before the
// skeins).
std::optional<TSkeinStep> StepToRun(const TIndexState& state, TSkeinStep step);

// What the holder is created with beside the index name.
struct TSessionHooks {
  TOnGetCentreOfMainForm on_centre;
  TOnMainListEntriesKnown on_entries_known;
  TOnDudFile on_dud_file;
  // Whether a stop list and a lemma list are in use; when not given, whether
  // this tool has one loaded (runtime/loaded_lists.h).
  std::optional<bool> using_stoplist;
  std::optional<bool> using_lemmalist;
  TTextTagHandler* tag_handler = nullptr;
  TTagsToTranslateList* translate_list = nullptr;
};

// One-run values of the pair step; what is not given comes from the
// settings store.
struct TPairOverrides {
  std::optional<int32_t> span;
  std::optional<uint8_t> stop_at;
  std::optional<bool> left_and_right;
  std::optional<int32_t> min_freq;
  std::optional<float> max_percent;
  std::optional<int32_t> min_texts;
};
// The store's relation settings with the overrides applied (the store is
// not changed).
TMutual_info_settings32 PairSettings(const TPairOverrides& overrides);

// The relation checks of Filter as the settings store holds them.
TSkeinMutualChecks FilterChecks();

// The order of a new details tree as the settings say: by frequency, or
// none (the order of the detail list).
std::optional<TMVSkeinSort> DetailsSortOfSettings();

struct TPairsResult {
  bool stopped = false;
  int32_t entries = 0;     // pairs written
  int32_t node_words = 0;  // node words the pass visited
  TMutual_info_settings32 relations;
  double seconds = 0;
};

struct TSkeinsResult {
  bool stopped = false;
  int32_t records = 0;  // skein records written
  int32_t words = 0;    // word slots of ".base_index_sk"
  double seconds = 0;
};

class TSkeinSession {
 public:
  // Loads the index named by any file of its set. Raises EMorvane with a
  // message saying how to make the index when it is missing or cannot be
  // loaded (the handler may have shown its own warning first).
  explicit TSkeinSession(const std::string& index, TSessionHooks hooks = {});
  ~TSkeinSession();
  TSkeinSession(const TSkeinSession&) = delete;
  TSkeinSession& operator=(const TSkeinSession&) = delete;

  const std::string& TokensName() const { return tokens_; }
  const TIndexState& State() const { return state_; }
  // The step to run when a front end asks for `step` (StepToRun above on
  // State(); the base pairs when their file is gone since).
  std::optional<TSkeinStep> StepToRun(TSkeinStep step) const;

  // Raises ENeedsStep unless the base pairs (and, for RequireSkeins, the
  // skein files) can be used.
  void RequirePairs() const;
  void RequireSkeins() const;

  // The relation settings the base pairs were built with (the record's,
  // or for an older build the index's); the settings the store holds now
  // when they shape the pairs differently, else nothing.
  const TMutual_info_settings32& BuildRelations() const;
  std::optional<TMutual_info_settings32> DifferingStoreRelations() const;

  // ---- build steps
  // Builds the base pairs with these relation settings (the omissions of
  // the same word and of numbers are always on); State() follows.
  TPairsResult BuildPairs(const TMutual_info_settings32& relations);
  // Builds the skein records and the references from the base pairs.
  TSkeinsResult BuildSkeins();

  // ---- showing
  // Reads the main words (the notes of the build with them) and sorts
  // them; false when there are none. Needs the skeins.
  bool BuildMainWords(TMVSkeinSort sort);
  void SortMainWords(TMVSkeinSort sort);
  // The main words in the opposite order (the sort choice stays).
  void ReverseMainWords();
  const TSkeinBaseWordRecList& MainWords() const;
  // The main word's index in MainWords(), letter case ignored; -1 when it
  // is not a main word.
  int32_t FindMainWord(const std::string& word) const;
  // Why a word is not a main word: absent from the corpus, in no skein, or
  // below the main-word minimum (named).
  std::string NotAMainWordReason(const std::string& word) const;

  // The detail list of the main words at these indexes of MainWords():
  // the first is the main word, the others words every variant must hold.
  // True when the list has an entry.
  bool BuildDetails(const std::vector<int32_t>& main_word_indexes, bool as_tree);
  const TStrAndClusterDetailsList& Details() const;
  // The main words the last BuildDetails was given, in its order.
  const std::vector<std::string>& DetailsWords() const { return details_words_; }
  // Adds the tree organisation to Details() when it was built without one
  // (once; the variants stay as they are).
  void OrganiseDetailsAsTree();

  // The sort choice shared by the main words and the details tree; setting
  // it sorts nothing (SortMainWords and TDetailsTree::Sort do).
  TMVSkeinSort SortChoice() const;
  void SetSortChoice(TMVSkeinSort sort);

  // Typed look-up with the holder's look-up word (`*` any run of
  // characters, `?` one character, a whole word, case ignored): the first
  // main word in the list's current order that matches, or the first row of
  // the tree, in tree order, whose variant holds a matching word (hidden
  // rows and rows under them are passed over). -1 when none does, or once
  // the stop level has risen.
  int32_t LookupMainWord(const std::string& pattern);
  int32_t LookupDetailsRow(const TDetailsTree& tree, const std::string& pattern);

  // The rows of Details() to show, flat or as a tree of patterns, the root
  // naming `root`; sorted as `sort` says (none: the detail list's order).
  TDetailsTree DetailsTreeOf(bool as_tree, std::string root,
                             std::optional<TMVSkeinSort> sort) const;

  // Filter over every row of a tree of Details() with these relation checks
  // (FilterChecks() gives the stored ones): the corpus total from the
  // index, then the checks (TDetailsTree::Filter). Nothing happens (all
  // zero) when the index's statistics are not loaded.
  TDetailsTree::TFilterCounts FilterDetails(TDetailsTree& tree, const TSkeinMutualChecks& checks);

  // The notes of the build as a reader wants them: the build record line
  // is said in words ("base pairs built to their end with span 5, ...").
  std::string NotesForReading() const;

  // Settings refresh (the window's activation, code 233 after a change):
  // the holder's copies of the settings, the index handler's, and again the
  // recorded relation settings of the build.
  void RefreshSettings(int code);

  // The holder, for the operations of the Parts that work on it directly
  // (relation checks, look-up word, notes, the hand-over, exports).
  T_WholeSkeinHolder& Holder() { return *holder_; }
  const T_WholeSkeinHolder& Holder() const { return *holder_; }

 private:
  void ReadState();
  void ApplyBuildRelations();

  std::string tokens_;
  std::unique_ptr<T_WholeSkeinHolder> holder_;
  TIndexState state_;
  TMutual_info_settings32 index_relations_;  // as loaded from the index
  std::vector<std::string> details_words_;
  bool details_as_tree_ = false;
};

}  // namespace skein
