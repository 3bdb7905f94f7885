#include "skein/session.h"

#include <filesystem>

#include "index/index_identity.h"
#include "runtime/loaded_lists.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

namespace {

const char* const kIndexSetExts[] = {".tokens",     ".types",      ".stats",        ".markup",
                                     ".base_pairs", ".base_index", ".base_index_sk"};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What exists of the skein files beside the index `tokens`, read through a
// holder whose base-pairs name is set (its store is opened when needed).
TIndexState ReadStateOf(T_WholeSkeinHolder& h, const std::string& tokens) {
  TIndexState state;
  if (!DriveAndFileExist(h.BasePairsFilename())) return state;
  try {
    state.pair_entries = h.BasePairsEntries();
  } catch (const EStreamError& e) {
    // A file the store may not open for changes (a link, a FIFO, a file of
    // another user): the pair step makes new files in its place.
    state.pairs = TPairsState::foreign;
    state.pair_entries = -1;
    state.problem = e.what();
    return state;
  }
  if (state.pair_entries < 0) {
    state.pairs = TPairsState::foreign;
    return state;
  }
  if (state.pair_entries == 0) return state;
  TMorvaneStringlist notes;
  auto& bi = *h.base_pairs_index->indexfile;
  bi.Seek(h.NotesPositionInBaseIndex());
  notes.ReadFromStream(bi);
  state.record = FindBuildRecord(notes);
  if (!state.record)
    state.pairs = TPairsState::unchecked;
  else if (!state.record->complete)
    state.pairs = TPairsState::stopped;
  else if (state.record->index_id != IndexIdentity(tokens))
    state.pairs = TPairsState::other_index;
  else
    state.pairs = TPairsState::complete;
  state.skeins = h.IndexSKFileOK();
  return state;
}

}  // namespace

std::string IndexTokensName(const std::string& index) {
  for (const char* e : kIndexSetExts)
    if (EndsWith(ExtractFileName(index), e))
      return index.substr(0, index.size() - std::string(e).size()) + ".tokens";
  return index + ".tokens";
}

bool IsIndexSetFile(const std::string& path) {
  const std::string name = LowerCase(ExtractFileName(path));
  for (const char* e : kIndexSetExts)
    if (EndsWith(name, e)) return true;
  return false;
}

void CheckOutputFile(const std::string& output, const std::vector<std::string>& inputs) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(output, ec);
  if (IsIndexSetFile(output) || (!ec && IsIndexSetFile(real.string())))
    throw EMorvane("will not write " + output +
                   ": that name is kept for the files of a corpus index; choose another name");
  for (const std::string& in : inputs)
    if (std::filesystem::equivalent(output, in, ec))
      throw EMorvane("will not write " + output + ": it is the input " + in +
                     "; choose another name");
}

TSkeinMutualChecks FilterChecks() {
  TSkeinMutualChecks checks;
  GetSkeinMutualChecks(checks);
  return checks;
}

std::optional<TMVSkeinSort> DetailsSortOfSettings() {
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  if (ss.sort_by_frequency()) return TMVSkeinSort::sk_frequency;
  return std::nullopt;
}

TMutual_info_settings32 PairSettings(const TPairOverrides& o) {
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  TMutual_info_settings32 r = ix.relations();
  if (o.span) r.set_span(*o.span);
  if (o.stop_at) r.set_stop_at(*o.stop_at);
  if (o.left_and_right) r.set_to_left_and_right(*o.left_and_right);
  if (o.min_freq) r.set_min_freq(*o.min_freq);
  if (o.max_percent) r.set_max_percent(*o.max_percent);
  if (o.min_texts) r.set_min_texts(*o.min_texts);
  return r;
}

std::optional<TIndexState> ReadIndexState(const std::string& index) {
  const std::string tokens = IndexTokensName(index);
  if (!DriveAndFileExist(tokens)) return std::nullopt;
  textsett_rec32 ts;
  GetTextSettings(ts);
  T_WholeSkeinHolder h(nullptr, nullptr, nullptr, ts, false, false, nullptr, nullptr);
  h.SetBasePairsFilename(tokens);
  return ReadStateOf(h, tokens);
}

std::optional<TSkeinStep> StepToRun(const TIndexState& st, TSkeinStep step) {
  // Pairs that a stopped step left, or that another index made, are not
  // used; they are built again like missing ones.
  const bool unusable = st.pairs == TPairsState::stopped || st.pairs == TPairsState::other_index;
  if (step == TSkeinStep::pairs || st.pair_entries == 0 || unusable) return TSkeinStep::pairs;
  if (step == TSkeinStep::skeins && st.pair_entries > 0) return TSkeinStep::skeins;
  // The skeins asked for with a base-pairs file of another kind fall
  // through here.
  if (step == TSkeinStep::main_words && st.pair_entries > 0 && st.skeins)
    return TSkeinStep::main_words;
  return std::nullopt;
}

TSkeinSession::TSkeinSession(const std::string& index, TSessionHooks hooks)
    : tokens_(IndexTokensName(index)) {
  if (!DriveAndFileExist(tokens_))
    throw EMorvane("no corpus index at " + tokens_ + ": make one with `skein index " + tokens_ +
                   " TEXT...`");
  textsett_rec32 ts;
  GetTextSettings(ts);
  holder_ = std::make_unique<T_WholeSkeinHolder>(
      std::move(hooks.on_centre), std::move(hooks.on_entries_known), std::move(hooks.on_dud_file),
      ts, hooks.using_stoplist ? *hooks.using_stoplist : ListKindLoaded(lk_stop),
      hooks.using_lemmalist ? *hooks.using_lemmalist : ListKindLoaded(lk_lemma), hooks.tag_handler,
      hooks.translate_list);
  holder_->SetBasePairsFilename(tokens_);
  holder_->StartAnIndexHandler(tokens_, 2);
  if (!holder_->IndexHandler->LoadedTheFiles())
    throw EMorvane("cannot load the corpus index " + tokens_ +
                   " (its files are missing or damaged): make it again with `skein index`");
  index_relations_ = holder_->IndexHandler->IndexSettings.relations();
  ReadState();
  ApplyBuildRelations();
}

TSkeinSession::~TSkeinSession() = default;

void TSkeinSession::ReadState() {
  state_ = ReadStateOf(*holder_, tokens_);
}

void TSkeinSession::ApplyBuildRelations() {
  holder_->IndexHandler->IndexSettings.set_relations(BuildRelations());
}

const TMutual_info_settings32& TSkeinSession::BuildRelations() const {
  return state_.record ? state_.record->relations : index_relations_;
}

std::optional<TMutual_info_settings32> TSkeinSession::DifferingStoreRelations() const {
  if (!state_.record) return std::nullopt;
  const TMutual_info_settings32 now = PairSettings({});
  if (SamePairSettings(now, state_.record->relations)) return std::nullopt;
  return now;
}

void TSkeinSession::RequirePairs() const {
  switch (state_.pairs) {
    case TPairsState::none:
      throw ENeedsStep(TSkeinStep::pairs, tokens_, "no base pairs for " + tokens_);
    case TPairsState::foreign:
      throw ENeedsStep(TSkeinStep::pairs, tokens_,
                       state_.problem.empty()
                           ? holder_->BasePairsFilename() + " is not a base-pairs file of this tool"
                           : state_.problem);
    case TPairsState::stopped:
      throw ENeedsStep(TSkeinStep::pairs, tokens_,
                       "the base pairs of " + tokens_ + " are incomplete (their step was stopped)");
    case TPairsState::other_index:
      throw ENeedsStep(TSkeinStep::pairs, tokens_,
                       "the base pairs beside " + tokens_ + " were built from another index");
    case TPairsState::unchecked:
    case TPairsState::complete:
      return;
  }
}

void TSkeinSession::RequireSkeins() const {
  RequirePairs();
  if (!state_.skeins)
    throw ENeedsStep(TSkeinStep::skeins, tokens_,
                     "the skeins of " + tokens_ + " are not built (or their step was stopped)");
}

std::optional<TSkeinStep> TSkeinSession::StepToRun(TSkeinStep step) const {
  if (!DriveAndFileExist(holder_->BasePairsFilename())) return TSkeinStep::pairs;
  return skein::StepToRun(state_, step);
}

TPairsResult TSkeinSession::BuildPairs(const TMutual_info_settings32& relations) {
  T_WholeSkeinHolder& h = *holder_;
  h.StartBuildingIndexPairs(relations);
  TPairsResult r;
  r.seconds = h.ElapsedTime();
  r.node_words = h.IndexHandler->TokenIndexTree.counter();
  r.relations = h.IndexHandler->IndexSettings.relations();
  h.CloseStore();
  ReadState();
  r.entries = state_.pair_entries;
  // A stop that came after the pass ended leaves complete pairs.
  r.stopped = state_.record ? !state_.record->complete : StopRequested();
  ApplyBuildRelations();
  return r;
}

TSkeinsResult TSkeinSession::BuildSkeins() {
  RequirePairs();
  T_WholeSkeinHolder& h = *holder_;
  h.StartTiming();
  TSkeinsResult r;
  const bool triads = h.BuildTheTriads();
  r.records = h.temp_int;
  if (StopRequested()) {
    r.stopped = true;
    r.seconds = h.ElapsedTime();
    state_.skeins = false;
    return r;
  }
  if (!triads) throw EMorvane("no base pairs to build skeins from in " + h.BasePairsFilename());
  const bool refs = h.ConstructReferences();
  r.stopped = StopRequested();
  r.words = h.words_used_count;
  r.seconds = h.ElapsedTime();
  state_.skeins = refs && !r.stopped && h.IndexSKFileOK();
  if (!refs && !r.stopped) throw EMorvane("the references of " + tokens_ + " could not be built");
  return r;
}

bool TSkeinSession::BuildMainWords(TMVSkeinSort sort) {
  RequireSkeins();
  const bool any = holder_->BuildMainWords();
  SortMainWords(sort);
  return any;
}

void TSkeinSession::SortMainWords(TMVSkeinSort sort) {
  holder_->sorting = sort;
  if (holder_->MainWords) holder_->MainWords->DoASort(sort, holder_->TextSettings().lcid());
}

void TSkeinSession::ReverseMainWords() {
  if (holder_->MainWords) holder_->MainWords->Reverse();
}

const TSkeinBaseWordRecList& TSkeinSession::MainWords() const {
  static const TSkeinBaseWordRecList kNone;
  return holder_->MainWords ? *holder_->MainWords : kNone;
}

int32_t TSkeinSession::FindMainWord(const std::string& word) const {
  const TSkeinBaseWordRecList& words = MainWords();
  const std::string want = LowerCase(word);
  for (int32_t i = 0; i < words.Count(); ++i) {
    TExtraSkeinBaseWordRec e;
    words.GetOne(i, e);
    if (LowerCase(e.SkeinBaseWordRec.str) == want) return i;
  }
  return -1;
}

std::string TSkeinSession::NotAMainWordReason(const std::string& word) const {
  T_WholeSkeinHolder& h = *holder_;
  const std::string want = LowerCase(word);
  int64_t number = -1;
  h.IndexHandler->TypeIndexTree.Traverse([&](const TIndexTypeRec& r) {
    if (number < 0 && LowerCase(r.w) == want) number = r.word_type_num;
  });
  if (number < 0) return "\"" + word + "\" does not occur in " + tokens_;
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  const int32_t minimum = ix.main_word_min_freq();
  int32_t count = 0;
  if (state_.skeins) {
    h.OpenStore();
    const int32_t n = h.IndexSKfileNWords();
    for (int32_t i = 0; i < n; ++i) {
      const TWordAndPlaceInBPI slot = h.GetIndexASKFileWordAndPlaceInBPI(i);
      if (slot.word_start_and_freq.word == static_cast<uint32_t>(number)) {
        count = slot.word_start_and_freq.freq;
        break;
      }
    }
  }
  if (count == 0) return "\"" + word + "\" occurs in " + tokens_ + " but in no skein";
  return "\"" + word + "\" is in " + std::to_string(count) +
         " skein records; a main word must be in more than " + std::to_string(minimum) +
         " (the main-word minimum, index.main_word_min_freq)";
}

bool TSkeinSession::BuildDetails(const std::vector<int32_t>& main_word_indexes, bool as_tree) {
  RequireSkeins();
  std::vector<int32_t> items = main_word_indexes;
  details_words_.clear();
  for (int32_t i : items) {
    TExtraSkeinBaseWordRec e;
    if (i < 0 || i >= MainWords().Count()) continue;
    MainWords().GetOne(i, e);
    details_words_.push_back(e.SkeinBaseWordRec.str);
  }
  details_as_tree_ = false;
  const bool any = holder_->BuildDetailedClusterlist(items, as_tree);
  details_as_tree_ = any && as_tree;
  return any;
}

void TSkeinSession::OrganiseDetailsAsTree() {
  if (details_as_tree_ || holder_->DetailedClusterList->Count() == 0) return;
  holder_->DetailedClusterList->BuildClusterTree();
  details_as_tree_ = true;
}

TMVSkeinSort TSkeinSession::SortChoice() const {
  return holder_->sorting;
}

void TSkeinSession::SetSortChoice(TMVSkeinSort sort) {
  holder_->sorting = sort;
}

int32_t TSkeinSession::LookupMainWord(const std::string& pattern) {
  T_WholeSkeinHolder& h = *holder_;
  h.SetLookupSearchRec(pattern);
  const TSkeinBaseWordRecList& words = MainWords();
  TExtraSkeinBaseWordRec e;
  for (int32_t i = 0; i < words.Count(); ++i) {
    MyYieldProcess();
    if (StopRequested()) return -1;
    words.GetOne(i, e);
    if (h.SearchWordFoundInContext(e.SkeinBaseWordRec.str)) return i;
  }
  return -1;
}

int32_t TSkeinSession::LookupDetailsRow(const TDetailsTree& tree, const std::string& pattern) {
  T_WholeSkeinHolder& h = *holder_;
  h.SetLookupSearchRec(pattern);
  if (tree.Count() == 0) return -1;
  // Depth first, a row before its children, hidden rows with all below
  // them left out.
  std::vector<std::pair<int32_t, int32_t>> path;  // (row, next child)
  auto accepts = [&](int32_t row) {
    MyYieldProcess();
    return !StopRequested() && h.SearchWordFoundInContext(tree.Cluster(row));
  };
  if (tree.Hidden(TDetailsTree::kRoot)) return -1;
  if (accepts(TDetailsTree::kRoot)) return TDetailsTree::kRoot;
  path.emplace_back(TDetailsTree::kRoot, 0);
  while (!path.empty()) {
    if (StopRequested()) return -1;
    auto& [at, next] = path.back();
    if (next >= tree.ChildCount(at)) {
      path.pop_back();
      continue;
    }
    const int32_t child = tree.Child(at, next++);
    if (tree.Hidden(child)) continue;
    if (accepts(child)) return child;
    if (tree.ChildCount(child) > 0) path.emplace_back(child, 0);
  }
  return -1;
}

const TStrAndClusterDetailsList& TSkeinSession::Details() const {
  return *holder_->DetailedClusterList;
}

TDetailsTree TSkeinSession::DetailsTreeOf(bool as_tree, std::string root,
                                          std::optional<TMVSkeinSort> sort) const {
  TDetailsTree tree(*holder_->DetailedClusterList, as_tree, std::move(root));
  if (sort) tree.Sort(*sort);
  return tree;
}

TDetailsTree::TFilterCounts TSkeinSession::FilterDetails(TDetailsTree& tree,
                                                         const TSkeinMutualChecks& checks) {
  T_WholeSkeinHolder& h = *holder_;
  if (!h.IndexHandler || !h.IndexHandler->Ok()) return {};
  TIndexHandler& ih = *h.IndexHandler;
  ih.SetTotalTokensInIndex(ih.TokenEntries() - ih.IndexSettings.not_counted());
  h.checks = checks;
  return tree.Filter(h);
}

void TSkeinSession::RefreshSettings(int code) {
  holder_->UpdateSettingsFromTextbuf(code);
  holder_->IndexHandler->ResetTheSettingsFromTextbuf();
  ApplyBuildRelations();
}

std::string TSkeinSession::NotesForReading() const {
  std::string out;
  for (const std::string& line : holder_->Notes().lines) {
    if (const auto r = ParseBuildRecordLine(line)) {
      out += std::string("base pairs built ") +
             (r->complete ? "to their end" : "(stopped before their end)") + " with " +
             PairSettingsText(r->relations) + "\n";
      continue;
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace skein
