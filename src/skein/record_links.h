// The links of the skein records, as the reference pass writes them to
// ".base_index_sk": for each word of the pairs, a chain of 16-byte links
// (record offset, next link) to every skein record that contains it, in the
// order of the records.
//
// The links are appended in the order the records are met, a record's base
// word first, then its partners, each link becoming the `next` of the
// word's previous link. Rather than updating the previous link in place for
// every new one, the links are noted as the word entry of each link (4
// bytes a link) with each record's offset and first link, and then written
// from the last to the first in large blocks, when every link's `next` is
// known. The file comes out byte for byte as one read-modify-write per link
// gives.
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

// The links of a stretch of skein records, in record order.
struct TLinkStretch {
  struct TRecordLinks {
    int64_t details_at;  // the record's offset in ".base_pairs"
    int64_t first_link;  // its first link in link_entry
  };
  std::vector<uint32_t> link_entry;  // the word entry of each link
  std::vector<TRecordLinks> records;

  // Notes a record's links: entries[0] for its base word, then its partners.
  void AddRecord(int64_t details_at, const uint32_t* entries, size_t n) {
    records.push_back({details_at, static_cast<int64_t>(link_entry.size())});
    link_entry.insert(link_entry.end(), entries, entries + n);
  }
  void Clear() {
    link_entry.clear();
    records.clear();
  }
};

// Stretches of links one after the other; a stretch's record offsets are
// moved by its shift.
struct TLinkPart {
  const TLinkStretch* links;
  int64_t shift;
};

// Writes every link of `parts` (the first at offset links_start of the
// file), from the last to the first, and sets each word entry's reference
// count and first link. With write_links_split links or more, the front
// half is made on a second thread (this one alone writes); blocks hold
// write_links_block links. Tests make both small.
inline size_t write_links_split = size_t{1} << 20;
inline size_t write_links_block = size_t{1} << 16;
void WriteLinks(TPlaceInBPIIdexFileStream& sk, TWordList& t, const std::vector<TLinkPart>& parts,
                int64_t links_start);

// The links of the skein records just made, noted while they were made,
// for the references that follow in the same holder: valid for the
// records from `from` to `to` (the end mark's end) of ".base_pairs".
struct TPendingLinks {
  TWordList words;
  std::vector<TLinkStretch> stretches;  // in record order
  std::vector<int64_t> shifts;          // where each stretch's offsets begin
  int32_t records = 0;
  int64_t from = 0, to = 0;
};

}  // namespace skein
