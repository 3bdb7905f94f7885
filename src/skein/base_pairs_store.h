// The base-pairs store: the three files the tool writes beside an index.
//
// ".base_pairs": the 61-byte index header (NEntries = number of pair
// records); pair records; from saveMultis_pos on the skein records; last, an
// end mark of 28 bytes of 0xFF once the skein step has completed.
//   pair record:  int32 0xFEDC, uint32 base word, uint32 partner, int32 base
//                 frequency, int32 partner frequency, int32 joint frequency,
//                 int32 texts, then the positions (long-integer list form,
//                 ascending token indexes).
//   skein record: int32 0x89AB, uint32 base word, int32 token index where the
//                 skein starts, then the paired words (long-integer list form);
//                 written and read only through skein_record.h.
// ".base_index": one 20-byte entry per pair record (int32 n = 2, uint32 base
// word, uint32 partner, int64 offset of the pair record); sentinel 1
// (0x7FFFFFFF twice, the offset where the skein records begin); sentinel 2
// (0x7FFFFFFF twice, the offset in ".base_index" where sentinel 2 begins);
// the notes of the build.
// ".base_index_sk": 252 zero bytes; int32 W; W word slots of 16 bytes
// (uint32 word, int32 reference count, int64 offset of the first reference
// link or NONE) in locale order of the words; then the reference links of 16
// bytes (int64 offset of a skein record in ".base_pairs", int64 offset of the
// word's next link or NONE).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "index/index_streams.h"
#include "runtime/block_reader.h"
#include "runtime/longint_list.h"
#include "runtime/mapped_file.h"
#include "skein/skein_record.h"

namespace skein {

constexpr int64_t NONE = 0x7FFFFFFFFFFFFFFFLL;
constexpr uint32_t kSentinelWord = 0x7FFFFFFFu;
constexpr int32_t kPairSignature = 0xFEDC;
constexpr int64_t kEndMarkSize = 28;
constexpr int64_t kSlotsStart = 256;
constexpr int64_t kWordCountPos = 252;

struct TThreeIntRec {
  std::vector<uint32_t> TypeRecs;
  int64_t filepos = 0;
};

#pragma pack(push, 1)
struct TPlaceInBPI {
  int64_t details_at = NONE;
  int64_t next = NONE;
};

struct TWordFreqStartRec {
  uint32_t word = 0;
  int32_t freq = 0;
  int64_t start = NONE;
};

// The 28 numeric bytes of a pair record.
struct TPairRecordHead {
  int32_t signature = kPairSignature;
  uint32_t base_word = 0;
  uint32_t partner = 0;
  int32_t base_freq = 0;
  int32_t partner_freq = 0;
  int32_t joint_freq = 0;
  int32_t n_texts = 0;
};
#pragma pack(pop)
static_assert(sizeof(TPlaceInBPI) == 16);
static_assert(sizeof(TWordFreqStartRec) == 16);
static_assert(sizeof(TPairRecordHead) == 28);

// An index entry as this tool writes it (n = 2), 20 bytes on disk.
#pragma pack(push, 1)
struct TPairIndexEntryDisk {
  int32_t n = 2;
  uint32_t base = 0;
  uint32_t partner = 0;
  int64_t filepos = 0;
};
#pragma pack(pop)
static_assert(sizeof(TPairIndexEntryDisk) == 20);

// An index entry in memory: the first two word numbers and the offset.
struct TPairIndexEntry {
  uint32_t base = 0;
  uint32_t partner = 0;
  int64_t filepos = 0;
};

struct TWordAndPlaceInBPI {
  TPlaceInBPI PlaceInBPI;
  TWordFreqStartRec word_start_and_freq;
  std::string w;
};

struct TWordPlaceAndWheresRec {
  uint32_t wordnumber = 0;
  int32_t place_in_main_index = 0;
  TMVLongintList PairedWords;
};

// One skein record in memory, written and read in the form of
// skein_record.h.
class TPlaceAndLongintList {
 public:
  TWordPlaceAndWheresRec data;
  // False when the record cannot be written whole.
  bool SaveToStream(TStream& s) const;
  // Reads the record at the stream's position; false (the record's contents
  // unspecified) when the bytes there are not a sound record.
  bool ReadFromStream(TStream& s);
};

// ".base_index".
class TBPIndexFileStream : public TFileStream {
 public:
  using TFileStream::TFileStream;
  bool SaveARec(const TThreeIntRec& x);
  // Raises EStreamError when the entry's count cannot be right (negative, or
  // more word numbers than the file has bytes left) or the entry is cut short.
  TThreeIntRec ReadARec();
  // Reads n entries from the current position in large blocks, keeping the
  // first two word numbers of each; raises EStreamError when an entry is cut
  // short or holds fewer than two word numbers.
  void ReadPairEntries(int32_t n, std::vector<TPairIndexEntry>& out);
  // Moves past n entries from the current position, reading in large blocks
  // and raising what ReadARec raises for an entry it cannot read.
  void SkipRecs(int64_t n);
  // The same n entries handed to `visit` a block at a time (entries, count)
  // without keeping them.
  void ScanPairEntries(int32_t n, const std::function<void(const TPairIndexEntry*, size_t)>& visit);
};

// ".base_index_sk".
class TPlaceInBPIIdexFileStream : public TFileStream {
 public:
  using TFileStream::TFileStream;
};

// The store: the ".base_pairs" stream with its two companion files.
class TBasePairsIndex : public TIndexFileStream {
 public:
  // aMode fmCreate makes three new files (runtime/safe_file.h: they
  // replace the old ones only at Commit) and writes the header with count
  // 0; fmOpenReadWriteShared opens them for changes in place (the
  // companions are made empty when missing), reading the entry count (-1
  // when the header's signature does not match).
  TBasePairsIndex(void* controlador, const std::string& filename, uint16_t mode);
  ~TBasePairsIndex() override;
  // Pushes out all three files; new files (fmCreate) take their names,
  // ".base_pairs" last.
  void Commit();

  int32_t entries = 0;
  std::unique_ptr<TPlaceInBPIIdexFileStream> indexSKfile;
  std::unique_ptr<TBPIndexFileStream> indexfile;
  std::string filename;
};

// The skein record at offset P of the map; false when P is outside it or
// the bytes there are not a sound skein record.
inline bool SkeinRecordAt(const TMappedFile& map, int64_t P, TSkeinRecordView& r) {
  if (P < 0 || P > map.Length()) return false;
  return DecodeSkeinRecord(map.Data() + P, map.Length() - P, r) == TSkeinRecordFault::none;
}

// The same through a block reader: the record's paired words are copied
// into `words`, which r.words then points at.
inline bool SkeinRecordFrom(TBlockReader& reader, int64_t P, TSkeinRecordView& r,
                            std::vector<uint32_t>& words) {
  const int64_t available = reader.Length() - P;
  if (P < 0 || available < 0) return false;
  const uint8_t* at =
      reader.Bytes(P, static_cast<size_t>(std::min(available, kSkeinRecordHeadSize)));
  if (!at || DecodeSkeinRecordHead(at, available, r) != TSkeinRecordFault::none) return false;
  const size_t n = static_cast<size_t>(r.count);
  words.resize(n);
  if (n > 0) {
    at = reader.Bytes(P + kSkeinRecordHeadSize, 4 * n);
    if (!at) return false;
    std::memcpy(words.data(), at, 4 * n);
  }
  r.words = reinterpret_cast<const uint8_t*>(words.data());
  return true;
}

std::string BaseIndexName(const std::string& base_pairs_name);
std::string BaseIndexSkName(const std::string& base_pairs_name);

}  // namespace skein
