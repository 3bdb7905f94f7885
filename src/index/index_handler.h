// TIndexHandler: the system's view of a corpus index. It opens and checks
// the files, loads every type record into memory, reads the statistics, and
// answers type records and word texts by word number.
//
// This tool only reads indexes: every file of the set is opened read-only,
// whatever the opening mode asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "index/index_streams.h"
#include "index/index_trees.h"
#include "index/mutual_info_list.h"
#include "runtime/corpus_lists.h"
#include "runtime/settings_records.h"

namespace skein {

class TMorvaneholder;
class TTextTagHandler;
struct TPairRec;

// 0 create a new index, 1 add to an index, 2 read an index.
using TIndexFileOpeningMode = uint8_t;

// The pair callback of the association pass.
using TOnClusterOfTokensHandler = std::function<void(void* sender, uint32_t base_word_number,
                                                     int32_t base_freq, TPairRec& word_info)>;

class TIndexHandler {
 public:
  TIndexHandler(TMorvaneholder* pai, TMVStatsList* stats, const std::string& filename,
                TIndexFileOpeningMode mode, const wordlist_settings_rec& wl_settings);
  ~TIndexHandler();
  TIndexHandler(const TIndexHandler&) = delete;
  TIndexHandler& operator=(const TIndexHandler&) = delete;

  void SetFileName(const std::string& name);
  // Checks, opens and loads the index; true when the type records are
  // loaded. Warns (MVXORYNotFoundOrFaulty) when exactly one of ".types" and
  // ".tokens" is sound; raises EMorvane(MVFailedToReadX) naming the file
  // when its header, trailer or types cannot be read.
  bool LoadedTheFiles();
  bool ReadStatistics();
  bool ReadAllData(TIndexFileOpeningMode mode);

  const TIndexTypeRec* PointerFromWordType(uint32_t w) const { return TypeIndexTree.WhereIs(w); }
  const std::string* WordFromWordType(uint32_t w) const {
    const TIndexTypeRec* r = TypeIndexTree.WhereIs(w);
    return r ? &r->w : nullptr;
  }
  static std::string WidestringFromPointer(const std::string* p) { return p ? *p : std::string(); }

  void SetTotalTokensInIndex(int32_t n) { TotalTokensInIndex = n; }
  void ResetTheSettingsFromTextbuf();
  void SetUnicode(bool value);

  // The pair association pass (defined with the pass); its node words are
  // handed out in units of Tuning().pass_unit_occurrences occurrences.
  bool ComputeMIAssociation(TOnClusterOfTokensHandler on_cluster_identified);

  bool Ok() const { return fOk; }
  int32_t TokenEntries() const { return fTokenEntries; }
  TTokenFileStream* TokenStream() { return fTokenFileStream.get(); }
  TTypeFileStream* TypeStream() { return fTypeFileStream.get(); }
  TMVStatsList* Stats() { return fStats; }
  const std::string& FileName() const { return fFilename; }

  int32_t stats_total_running_words = INT32_MAX;
  int32_t stoplist_MI_words_found = 0;
  int32_t least_frequent_entry_showing = INT32_MAX;
  int32_t HashNumber = -1;
  int32_t TotalTokensInIndex = 0;
  int32_t overall_index_types = 0;
  bool RelationshipsComputed = false;
  std::string StatsFilename, MarkupSectionsFilename, TypeOrderFilename, TokenOrderFilename;
  std::vector<std::string> ItemsToProcess;
  TOnClusterOfTokensHandler OnClusterIdentified;
  wordlist_index_settings_rec IndexSettings;
  TTypeIndexTree TypeIndexTree;
  TTokenIndexTree TokenIndexTree;
  std::unique_ptr<TMutualInfoList> fMutualInfoList;
  TTextTagHandler* fTextTagHandler = nullptr;

 private:
  bool OpenAndReadTrailer();

  TMorvaneholder* fPai;
  std::string fFilename;
  TIndexFileOpeningMode fIndexMode;
  bool fFilename_changed = true;
  bool fOk = false;
  bool fUnicode = false;
  std::unique_ptr<TTypeFileStream> fTypeFileStream;
  std::unique_ptr<TTokenFileStream> fTokenFileStream;
  TMVStatsList* fStats;
  std::unique_ptr<TMVStatsList> fOwnStats;
  TSectionStartsList fMarkupSectionStarts;
  int32_t fTokenEntries = 0;
  int32_t fTypeEntries = 0;
};

}  // namespace skein
