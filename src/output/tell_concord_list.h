// The request list that the skein tool hands to the concordance tool:
// TTellConcordList, its entries TConcordInfoClass, their jumps.
//
// Request file (little-endian), the file TempFilename names:
//   36 bytes   TConcordInclusionsRec: spares (28 zero bytes), version_number
//              (int32, 0), free_stats, include_context_words, include_stats,
//              include_jumps (one byte each, 0 or 1)
//   when include_stats: the index's statistics list in its stream form
//              (runtime/corpus_lists.h)
//   int32      number of entries
//   each entry:
//     36 bytes   spares (24 zero bytes), spares_b (3 zero bytes),
//                case_sensitive (byte), instances_to_find (int32),
//                n_texts_to_get (int32)
//     when include_context_words: int32 n, then n strings (16-bit string
//                form, runtime/stream_forms.h)
//     when include_jumps: int32 n, then n jumps of 8 bytes: file_number
//                (int32, the text's entry in the statistics list, from 0),
//                byte_position (uint32, in that text's file); sorted by
//                byte_position alone, ascending, before writing
//     string     the search word (16-bit string form)
// Which optional parts an entry has is decided by the list's inclusions. A
// reader refuses preliminaries whose four flags are not 0 or 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/inter_tool_list.h"
#include "runtime/corpus_lists.h"
#include "runtime/longint_list.h"
#include "runtime/signature.h"

namespace skein {

#pragma pack(push, 1)
struct TConcordInclusionsRec {
  uint8_t spares[28] = {};
  int32_t version_number = 0;
  uint8_t free_stats = 0;
  uint8_t include_context_words = 0;
  uint8_t include_stats = 0;
  uint8_t include_jumps = 0;
};
static_assert(sizeof(TConcordInclusionsRec) == 36);

struct TConcordJumpTo {
  int32_t file_number = 0;     // the text's entry in the statistics list, from 0
  uint32_t byte_position = 0;  // byte offset in that text's source file
};
static_assert(sizeof(TConcordJumpTo) == 8);

// The part of an entry's record that is written as it lies in memory.
struct TConcordInfoHead {
  uint8_t spares[24] = {};
  uint8_t spares_b[3] = {};
  uint8_t case_sensitive = 0;
  int32_t instances_to_find = 0;
  int32_t n_texts_to_get = 0;
};
static_assert(sizeof(TConcordInfoHead) == 36);
#pragma pack(pop)

// n_texts_to_get for "every text".
constexpr int32_t kAllTexts = 2147483647;

// The places to jump to.
class TConcordJumpToList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  void Add(const TConcordJumpTo& j) { items.push_back(j); }
  const TConcordJumpTo& Get(int32_t i) const { return items.at(static_cast<size_t>(i)); }
  void Clear() { items.clear(); }
  // Ascending by byte_position alone (unsigned); equal positions keep their
  // order.
  void SortByBytePosition();
  // The distinct file numbers of the jumps, ascending.
  TMVLongintList Filenumbers() const;

  std::vector<TConcordJumpTo> items;
};

// The context words: a string list with a stream form (int32 n, then n
// strings).
class TContextWideStringList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  void Add(std::string s) { items.push_back(std::move(s)); }
  void Clear() { items.clear(); }
  void SaveToStream(TStream& s) const;
  // Raises EStreamError on a short stream or an impossible count.
  void ReadFromStream(TStream& s);

  std::vector<std::string> items;
};

struct TConcordInfoRec {
  TConcordInfoHead head;
  std::string word;  // the search word
  TContextWideStringList context_words;
  TConcordJumpToList jumplist;
};

class TTellConcordList;

// One entry: one variant handed over.
class TConcordInfoClass : public TInterToolListObj {
 public:
  // Takes over the record and its lists.
  TConcordInfoClass(TConcordInfoRec e, TBaseInterToolList* owner)
      : TInterToolListObj(owner), data(std::move(e)) {}
  // A zeroed record with two empty lists.
  static std::unique_ptr<TInterToolListObj> CreateBlank(TBaseInterToolList* owner) {
    return std::make_unique<TConcordInfoClass>(TConcordInfoRec(), owner);
  }
  void ClearLists() {
    data.context_words.Clear();
    data.jumplist.Clear();
  }
  // The optional parts follow the owning list's inclusions. Writing sorts
  // the jumps first (two or more). Both raise EStreamError when the stream
  // fails or ends early.
  void SaveToStream(TStream& s);
  void ReadFromStream(TStream& s);

  TConcordInfoRec data;

 private:
  const TConcordInclusionsRec& Inclusions() const;
};

class TTellConcordList : public TBaseInterToolList {
 public:
  // The entry class is TConcordInfoClass; the inclusions are zero.
  TTellConcordList(uint8_t create_tool = tool_skein, uint8_t use_tool = tool_concordance);

  // Frees the entries (and a statistics list read from a file).
  void Clear() override;
  TConcordInfoClass& Entry(int32_t i) const { return static_cast<TConcordInfoClass&>(Item(i)); }

  // The statistics list written with the request: the index's list, which
  // the request list does not own; after reading, the list read.
  TMVStatsList* TellConcordStats = nullptr;
  TConcordInclusionsRec inclusions;

  // The temporary folder, "/", the creating tool's name, "_", the using
  // tool's name and ".dat" ("Skeins_Concordance.dat").
  std::string TempFilename() const override;

  // Whether the source texts of the statistics list exist:
  //  -1 without a statistics list;
  //  the number found when all are found (and there is at least one);
  //  0 when none is found, after the warning MVNoneOfNSourceTextsFound
  //    (OK, Help);
  //  otherwise the question MVOnlyNmanyOfNSourceTextsFound (Yes, No, Help):
  //    0 for Yes (abandon), the number found for No (go on). Unattended
  //    (the command) it answers No.
  // The messages go through the runtime's FormCentredMessageDlg.
  int32_t CheckWhetherAllFilesExist();

  // The reading side: the source files of every text the entries' jumps
  // refer to (by ascending text number), or of those of one jump list. A
  // text number outside the statistics list raises EMorvane("Text filename
  // handling error").
  std::vector<std::string> OtherToolRequestFiles() const;
  std::vector<std::string> SubSetOfOtherToolRequestFiles(const TConcordJumpToList& jumps) const;

 protected:
  bool ReadPreliminaries(TStream& s) override;
  bool ReadAnItem(TStream& s, int32_t index) override;
  bool SavedPreliminaries(TStream& s) override;
  bool SavedAnItem(TStream& s, int32_t index) override;

 private:
  std::unique_ptr<TMVStatsList> read_stats_;
};

}  // namespace skein
