// The detailed cluster list: every variant of the skeins of one main word.
//
// A variant is one distinct word sequence (base word of a skein record, then
// its paired words in record order) met in the main word's skein records;
// its occurrences are the offsets in ".base_pairs" of the records that give
// that sequence. The holder builds the list (BuildDetailedClusterlist), may
// restrict it to variants holding further words, and may organise it as a
// tree of frequent two- and three-word patterns with longer variants as
// children (`filhos`). The details tree, the relation check, the hand-over
// and the exports read it.
//
// Ownership: the list owns its entries; an entry's `filhos` points at other
// entries of the same list (an entry may be the child of several parents).
// The occurrence list of an entry is shared by the record copies that
// GetOne hands out, so a copy stays readable after the list is rebuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "skein/base_pairs_store.h"
#include "skein/skein_base_word.h"

namespace skein {

class T_WholeSkeinHolder;
class TSkeinBaseWordRecList;
namespace cluster_tree {
struct TEntryWords;
struct TPatternCount;
}  // namespace cluster_tree
class TIndexHandler;
struct TIndexTypeRec;
struct TIndexTypeRecDisk;

// The type record by which the detail lists describe word w: its loaded
// record, or for a word that was not loaded the record read from ".types"
// into `scratch` (raising what that read raises).
const TIndexTypeRecDisk& TypeRecordForWord(TIndexHandler& ih, uint32_t w, TIndexTypeRec& scratch);

// One word of one occurrence.
struct TClusterData {
  uint32_t wordnumber = 0;
  int32_t file_number = 0;
  int32_t byte_position = 0;
  int32_t freq = 0;     // corpus frequency from the word's type record
  int32_t n_files = 0;  // texts the word occurs in
  bool hide_me = false;
};
using TClusterInfoArray = std::vector<TClusterData>;

// One occurrence: the offset of a skein record in ".base_pairs".
struct TClusterDetailsAtHolder {
  int64_t data = 0;
};

// The occurrences of one variant.
class TClusterDetailsAtList {
 public:
  explicit TClusterDetailsAtList(T_WholeSkeinHolder* holder) : pertenceA(holder) {}

  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  void Add(int64_t offset) { items.push_back({offset}); }
  int64_t Offset(int32_t index) const { return items.at(static_cast<size_t>(index)).data; }

  // The skein record of occurrence `index`, read from ".base_pairs". An
  // index outside the list or a record that cannot be read raises
  // EMorvane("GetWordPlaceAndWheresRec").
  TWordPlaceAndWheresRec GetWordPlaceAndWheresRec(int32_t index);

  // Per-word data of occurrence `index`: the record's base word, then its
  // paired words. Each word's number, frequency and text count come from
  // its type record in ".types" (a word without one gives zeros); text and
  // byte position are those of the token where the skein starts. Also sets
  // current_where. Raises as GetWordPlaceAndWheresRec, or the token
  // reader's exception when the start position is outside ".tokens".
  void GetClusterInfo(int32_t index, TClusterInfoArray& arr);
  TClusterInfoArray GetClusterInfo(int32_t index) {
    TClusterInfoArray arr;
    GetClusterInfo(index, arr);
    return arr;
  }

  // Where occurrence `index` starts in the corpus: (text index counted from
  // 0, byte position in that text).
  std::pair<int32_t, int32_t> GetFileAndBytePosition(int32_t index);

  // The word texts of the variant's first occurrence, base word first:
  // fClusters, read from that occurrence on first use (a list of half a
  // million variants would otherwise keep two million strings nobody asks
  // for). Raises as GetWordPlaceAndWheresRec; an empty list gives none.
  const std::vector<std::string>& Clusters();

  // Filled by Clusters(); empty until then.
  std::vector<std::string> fClusters;
  T_WholeSkeinHolder* pertenceA;
  // The skein record of the occurrence last fetched.
  TWordPlaceAndWheresRec current_where;
  std::vector<TClusterDetailsAtHolder> items;
};

class TStrAndClusterDetailsHolder;

// One variant.
struct TStrAndClusterDetailsRec {
  // A child of another entry, not shown at the top level of the tree.
  bool keep_from_root = false;
  // Children (tree organisation only); entries of the same list.
  std::vector<TStrAndClusterDetailsHolder*> filhos;
  // The relation summary written by the relation check; empty until then.
  std::string links_str;
  // The words separated by single blanks.
  std::string cluster;
  // Per-word data of the first occurrence, filled on demand.
  TClusterInfoArray cluster_info;
  std::shared_ptr<TClusterDetailsAtList> data_list;
  // The word numbers of the first occurrence in the list's `first_words`
  // (from words_at, words_count of them); words_at is -1 for an entry
  // whose words are not there (a pattern of the tree organisation).
  int64_t words_at = -1;
  int32_t words_count = 0;

  int32_t Occurrences() const { return data_list ? data_list->Count() : 0; }
};

class TStrAndClusterDetailsHolder {
 public:
  explicit TStrAndClusterDetailsHolder(TStrAndClusterDetailsRec e) : data(std::move(e)) {}
  TStrAndClusterDetailsRec data;
  // The entry's index in its list when the entries were last numbered (the
  // details rows number them to find a child's row); -1 before.
  mutable int32_t number = -1;
};

class TStrAndClusterDetailsList {
 public:
  TStrAndClusterDetailsList(T_WholeSkeinHolder* skeinholder, uint32_t lcid)
      : fLCID(lcid), Skeinholder(skeinholder) {}
  TStrAndClusterDetailsList(const TStrAndClusterDetailsList&) = delete;
  TStrAndClusterDetailsList& operator=(const TStrAndClusterDetailsList&) = delete;

  // Zeroes fBasedOnRec, empties the joint frequencies and frees every entry.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  // A copy of entry `index`'s record; an index outside the list raises
  // EMorvane("TStrAndClusterDetailsList.GetOne").
  void GetOne(int32_t index, TStrAndClusterDetailsRec& rec) const;
  // The entry itself (same check and exception as GetOne).
  TStrAndClusterDetailsHolder& Item(int32_t index) const;
  // Number of the main word's skein records that contain word n (0 when
  // none does). The main word's own count is the number of records visited.
  int32_t JointFrequencyOf(uint32_t n) const;

  // ---- building (called by the holder's BuildDetailedClusterlist)

  // Fills the list with the variants of main word `e` (in locale order of
  // their texts), walking the word's chain of reference links while no
  // stop is requested. A main word without references leaves it empty.
  // Raises "GetACluster" for an unreadable skein record and
  // "GetIndexASKFileWordAndPlaceInBPI" for a slot or link that is out of
  // the file or a chain that never ends. From
  // Tuning().collect_split_occurrences references on, they are collected
  // in two halves on two threads.
  void CollectMainWordClusters(const TExtraSkeinBaseWordRec& e);
  // base_items[0] names the main word; base_items[1..] are main-word
  // indexes, replaced here by the word numbers they name. Keeps the
  // variants whose first occurrence holds every one of those words, a word
  // named twice needing two occurrences of it.
  void KeepClustersContainingAll(std::vector<int32_t>& base_items,
                                 const TSkeinBaseWordRecList* main_words);
  // Frees every entry without occurrences.
  void RemoveEmptyClusters();
  // Adds the frequent patterns as parent entries and attaches children.
  void BuildClusterTree();

  uint32_t fLCID;
  T_WholeSkeinHolder* Skeinholder;
  // The main word the list was built for, with its reference count.
  TSkeinBaseWordRec fBasedOnRec;
  // Word number -> number of the main word's records holding it. A hash map
  // stands in for the joint-frequency tree: only look-ups are ever made.
  std::unordered_map<uint32_t, int32_t> joint_frequency_tree;
  std::vector<std::unique_ptr<TStrAndClusterDetailsHolder>> items;
  // The word numbers of every entry's first occurrence, end to end (see
  // words_at).
  std::vector<uint32_t> first_words;

 private:
  class TCollector;
  // The steps of BuildClusterTree (skein/cluster_tree_steps.h). The entries'
  // words and keep_from_root flags, in list order.
  void CopyEntryWords(cluster_tree::TEntryWords& words, std::vector<uint8_t>& keep_from_root);
  // The entry's word numbers: from first_words, or read from its first
  // occurrence.
  void EntryWords(TStrAndClusterDetailsRec& rec, std::vector<uint32_t>& words);
  // Appends an entry for each pattern, in order, and its words and flag.
  void AddPatternEntries(const std::vector<cluster_tree::TPatternCount>& patterns,
                         cluster_tree::TEntryWords& words, std::vector<uint8_t>& keep_from_root);
  // Sets every entry's keep_from_root and appends its children to filhos.
  void AttachChildren(cluster_tree::TEntryWords words, std::vector<uint8_t> keep_from_root);
};

}  // namespace skein
