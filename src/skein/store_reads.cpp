// The holder's reads of the skein files.
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

int32_t T_WholeSkeinHolder::IndexSKfileNWords() {
  int32_t n = 0;
  try {
    if (base_pairs_index) {
      auto& sk = *base_pairs_index->indexSKfile;
      sk.Seek(kWordCountPos);
      if (!sk.TryRead(n)) n = 0;
    }
  } catch (const std::exception&) {
    n = 0;
  }
  // A count that cannot fit in the file is no count.
  if (n < 0 || (base_pairs_index &&
                kSlotsStart + 16 * static_cast<int64_t>(n) > base_pairs_index->indexSKfile->Size()))
    n = 0;
  words_used_count = n;
  return n;
}

bool T_WholeSkeinHolder::IndexSKFileOK() {
  if (!base_pairs_index) return false;
  TBasePairsIndex& s = *base_pairs_index;
  int64_t size = s.Size();
  if (size <= kEndMarkSize) return false;
  uint8_t mark[kEndMarkSize];
  if (s.ReadAt(size - kEndMarkSize, mark, kEndMarkSize) != kEndMarkSize) return false;
  int32_t first;
  std::memcpy(&first, mark, 4);
  if (first != -1) return false;
  if (s.indexSKfile->Size() == 0) return false;
  return IndexSKfileNWords() > 0;
}

TWordAndPlaceInBPI T_WholeSkeinHolder::GetIndexASKFileWordAndPlaceInBPI(int32_t i) {
  TWordAndPlaceInBPI r;
  r.word_start_and_freq.start = 0;
  r.PlaceInBPI.details_at = 0;
  r.PlaceInBPI.next = 0;
  auto& sk = *base_pairs_index->indexSKfile;
  sk.Seek(kSlotsStart + 16 * static_cast<int64_t>(i));
  sk.ReadBuffer(&r.word_start_and_freq, 16);
  if (r.word_start_and_freq.start == NONE) return r;
  if (r.word_start_and_freq.word == 0xFFFFFFFFu) throw EMorvane("GetIndexASKFileWordAndPlaceInBPI");
  sk.Seek(r.word_start_and_freq.start);
  sk.ReadBuffer(&r.PlaceInBPI, 16);
  if (r.PlaceInBPI.details_at == NONE) return r;
  r.w = WordFromWordnumber(r.word_start_and_freq.word);
  return r;
}

TSkeinBaseWordRec T_WholeSkeinHolder::GetSlotBaseWordRec(int32_t i) {
  TWordAndPlaceInBPI r = GetIndexASKFileWordAndPlaceInBPI(i);
  TSkeinBaseWordRec b;
  b.str = r.w;
  b.WordnumAndFreq.wordnumber = r.word_start_and_freq.word;
  b.WordnumAndFreq.freq = r.word_start_and_freq.freq;
  return b;
}

int64_t T_WholeSkeinHolder::NotesPositionInBaseIndex() {
  TBasePairsIndex& s = *base_pairs_index;
  int32_t n = s.ReadNEntries();
  auto& bi = *s.indexfile;
  // The entries are counted from the start of the file whatever was read
  // from it before.
  bi.Seek(0);
  bi.SkipRecs(static_cast<int64_t>(n) + 2);
  return bi.Position();
}

}  // namespace skein
