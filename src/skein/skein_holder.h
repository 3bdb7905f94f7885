// T_WholeSkeinHolder: everything the tool computes for one corpus index —
// the index handler, the base-pairs store, and the settings that govern
// sorting and relation checks. One holder serves one step (build the pairs,
// build the skeins, show the skeins); the caller creates a new one per step.
//
// Order of use: create; set BasePairsFilename from the index file name;
// StartAnIndexHandler and let the handler load the index; then
//   build pairs:  StartBuildingIndexPairs
//   build skeins: BuildTheTriads, and when it answered true ConstructReferences
//   show:         BuildMainWords, then any number of detail lists and checks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "index/index_handler.h"
#include "runtime/morvane_holder.h"
#include "skein/base_pairs_store.h"
#include "skein/cluster_details.h"
#include "skein/main_words.h"
#include "skein/skein_base_word.h"

namespace skein {

struct TPendingWords;

class T_WholeSkeinHolder : public TMorvaneholder {
 public:
  T_WholeSkeinHolder(TOnGetCentreOfMainForm on_centre, TOnMainListEntriesKnown on_entries_known,
                     TOnDudFile on_dud_file, const textsett_rec32& text_settings,
                     bool using_stoplist, bool using_lemmalist, TTextTagHandler* tag_handler,
                     TTagsToTranslateList* translate_list);
  ~T_WholeSkeinHolder() override;

  // ".base_pairs" is the name with its extension replaced; the companions
  // ".base_index" and ".base_index_sk" follow from it.
  void SetBasePairsFilename(const std::string& file_name);
  const std::string& BasePairsFilename() const { return fBasePairsFilename; }

  bool StartAnIndexHandler(const std::string& filename, TIndexFileOpeningMode mode);
  // The store's entry count, opening the store when the file exists; -1 for
  // a foreign header, 0 when there is no file.
  int32_t BasePairsEntries();

  void UpdateSettingsFromTextbuf(int tag) override;
  void AddSettingsNotes(TMorvaneStringlist& notes) override;

  std::string WordFromWordnumber(uint32_t x) const;

  // The look-up word: one word, with * (any run of characters) and ?
  // (one character); matched as a whole word, ignoring case.
  void SetLookupSearchRec(const std::string& text);
  bool SearchWordFoundInContext(const std::string& context);

  // ---- building the base pairs
  // The pass with these relation settings; the omissions of the same word
  // and of numbers are always on. False when it found no pairs.
  bool StartBuildingIndexPairs(const TMutual_info_settings32& relations);
  void MIPairAddToSavedStore(void* sender, uint32_t base_word_number, int32_t base_freq,
                             TPairRec& word_info);

  // ---- skein records and references
  // The records are made in units of base words with about
  // Tuning().triad_unit_entries pair entries together, on two threads.
  bool BuildTheTriads();
  bool ConstructReferences();

  // ---- main words: reads the word slots into MainWords (slot order) and
  // the notes of the build; true when there is at least one main word.
  bool BuildMainWords();

  // ---- detailed clusters: BaseItems are main-word indexes, the first the
  // main word, the others words every variant must hold (replaced by their
  // word numbers); cluster_too adds the tree organisation. True when the
  // new DetailedClusterList has an entry.
  bool BuildDetailedClusterlist(std::vector<int32_t>& BaseItems, bool cluster_too);
  // The relation check of one entry of DetailedClusterList against the
  // settings in `checks`: sets hide_whole_skein, and links to the summary
  // "(main: word ...)" or empty when the entry is shown.
  void CheckOneRelation(TStrAndClusterDetailsHolder& holder, std::string& links,
                        bool& hide_whole_skein);

  // ---- reading the store (the store must be open)
  int32_t IndexSKfileNWords();
  bool IndexSKFileOK();
  TWordAndPlaceInBPI GetIndexASKFileWordAndPlaceInBPI(int32_t i);
  TSkeinBaseWordRec GetSlotBaseWordRec(int32_t i);
  int64_t NotesPositionInBaseIndex();

  // Opens the store on the existing files when it is not open.
  void OpenStore();
  void CloseStore() { base_pairs_index.reset(); }

  int32_t words_used_count = 0;
  int32_t temp_int = 0;
  bool fsearch_word_found = false;
  std::vector<std::string> fSearchWordItems;
  int64_t saveMultis_pos = 0;
  // The words of the pairs of the skein records just made, for the
  // references that follow (record_links.h).
  std::shared_ptr<TPendingWords> pending_words;
  std::unique_ptr<TBasePairsIndex> base_pairs_index;
  TSkeinMutualChecks checks;
  TSkeinSettings skein_settings;
  wordlist_settings_rec wordlist_settings;
  std::unique_ptr<TIndexHandler> IndexHandler;
  TMVStatsList* SkeinStats = nullptr;
  TMVSkeinSort sorting = TMVSkeinSort::sk_alphabetical;
  std::unique_ptr<TSkeinBaseWordRecList> MainWords;
  // Always present; replaced by every BuildDetailedClusterlist.
  std::unique_ptr<TStrAndClusterDetailsList> DetailedClusterList;

 private:
  std::string fBasePairsFilename;
  int32_t min_texts_ = 1;  // of the relation settings of the running pair build
  // Corpus frequency by word number during a pair build (-1: no type
  // record), so that a reported pair does not reach for its partner's
  // record.
  std::vector<int32_t> partner_freqs_;
};

// A holder for one step on the index named by its ".tokens" file, with the
// current text settings and no window: base-pairs names set and the index
// handler started (reading only); loading the index is the caller's next step.
std::unique_ptr<T_WholeSkeinHolder> NewHolderForIndex(const std::string& tokens_name);

}  // namespace skein
