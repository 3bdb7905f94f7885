// The links of the skein records, as the reference pass writes them to
// ".base_index_sk": for each word of the pairs, a chain of 16-byte links
// (record offset, next link) to every skein record that contains it, in the
// order of the records.
//
// The links are appended in the order the records are met, a record's base
// word first, then its partners, each link becoming the `next` of the
// word's previous link. Rather than updating the previous link in place for
// every new one, the records are read twice: once forward, checking them and
// cutting them into chunks of about Tuning().write_links_block links, then chunk by
// chunk from the last to the first, each chunk's links made and written
// from its last to its first, when every link's `next` is known. Only a
// chunk's links are in memory at a time (besides a number and a link per
// word), whatever the number of records. The file comes out byte for byte
// as one read-modify-write per link gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "skein/base_pairs_store.h"

namespace skein {

// The word list: word number, reference count, first link.
using TWordList = std::vector<TWordFreqStartRec>;

// The word list of a set of index entries: every base word and every
// partner once, in ascending word number, with no references yet. Numbers
// below n_types are marked in a table, any others gathered and sorted.
class TWordListMaker {
 public:
  explicit TWordListMaker(uint32_t n_types) : seen_(n_types, 0) {}
  void Note(uint32_t w) {
    if (w < seen_.size())
      seen_[w] = 1;
    else
      others_.push_back(w);
  }
  TWordList Finish();

 private:
  std::vector<uint8_t> seen_;
  std::vector<uint32_t> others_;
};

// Word entry by word number.
class TWordEntries {
 public:
  // A table when the numbers are small (below n_types), else a search.
  TWordEntries(const TWordList& t, uint32_t n_types);
  // The entry of word w, or -1.
  int32_t Find(uint32_t w) const {
    if (!table_.empty()) return w < table_.size() ? table_[w] : -1;
    return Search(w);
  }

 private:
  int32_t Search(uint32_t w) const;
  const TWordList& t_;
  std::vector<int32_t> table_;
};

// What the reference pass read of the skein records.
struct TRecordsRead {
  int32_t records = 0;    // records read
  bool last_read = true;  // whether the last read found a record
};

// Reads the skein records of `records` (the ".base_pairs" file) from offset
// `from` on, in large blocks, until `want` of them are read or a read finds
// no sound record, and writes their links to
// `sk` (the first at offset links_start), setting each word entry's
// reference count and first link. A record naming a word without an entry
// raises EMorvane("SaveTheTypesList where1") (its base word) or ("...
// where2") (a paired word) before any link is written. Only the calling
// thread yields and shows progress (against `want` records); with
// Tuning().write_links_split links or more, the front half of the links is
// made on a second thread, which hands its blocks to this one to write.
TRecordsRead WriteRecordLinks(TPlaceInBPIIdexFileStream& sk, TWordList& t,
                              const TWordEntries& entries, TFileStream& records, int64_t from,
                              int32_t want, int64_t links_start);

// The word list of the pairs the skein records were just made from, for the
// references that follow in the same holder: valid while ".base_pairs"
// still holds `records` records from `from` to `to` (the end mark's end).
struct TPendingWords {
  TWordList words;
  int32_t records = 0;
  int64_t from = 0, to = 0;
};

}  // namespace skein
