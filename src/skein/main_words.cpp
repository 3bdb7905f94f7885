#include "skein/main_words.h"

#include <algorithm>
#include <cstring>

#include "runtime/mapped_file.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

void TSkeinBaseWordRecList::GetOne(int32_t index, TExtraSkeinBaseWordRec& e) const {
  if (index < 0 || index >= Count())
    e = TExtraSkeinBaseWordRec();
  else
    e = items_[static_cast<size_t>(index)].data;
}

void TSkeinBaseWordRecList::DoASort(TMVSkeinSort how, uint32_t lcid) {
  if (how == TMVSkeinSort::sk_frequency) {
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
      return a.data.SkeinBaseWordRec.WordnumAndFreq.freq >
             b.data.SkeinBaseWordRec.WordnumAndFreq.freq;
    });
    return;
  }
  TLocaleCollator coll(lcid);
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(items_.size());
  for (size_t i = 0; i < items_.size(); ++i)
    keys.emplace_back(coll.SortKey(items_[i].data.SkeinBaseWordRec.str), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TSkeinBaseWordHolder> sorted;
  sorted.reserve(items_.size());
  for (const auto& k : keys) sorted.push_back(items_[k.second]);
  items_ = std::move(sorted);
}

bool T_WholeSkeinHolder::BuildMainWords() {
  MainWords = std::make_unique<TSkeinBaseWordRecList>();
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  const int32_t threshold = ix.main_word_min_freq();
  const int32_t n = IndexSKfileNWords();
  TProgressClass& progress = Progress();
  progress.ThisPercent(0);
  if (n == 0) return false;
  // The slots and their first links are read through a map of
  // ".base_index_sk" (a read each would cost a call into the system); a
  // slot whose link is outside the file is read as usual, which raises.
  TPlaceInBPIIdexFileStream& sk = *base_pairs_index->indexSKfile;
  sk.Flush();
  const int64_t sk_size = sk.Size();
  const TMappedFile map(sk.FileName(), sk_size);
  auto slot_from_map = [&](int32_t i, TSkeinBaseWordRec& b) {
    TWordFreqStartRec slot;
    std::memcpy(&slot, map.Data() + kSlotsStart + 16 * static_cast<int64_t>(i), 16);
    b.WordnumAndFreq.wordnumber = slot.word;
    b.WordnumAndFreq.freq = slot.freq;
    if (slot.start == NONE) return true;
    if (slot.word == 0xFFFFFFFFu || slot.start < 0 || slot.start > sk_size - 16) return false;
    TPlaceInBPI first;
    std::memcpy(&first, map.Data() + slot.start, 16);
    if (first.details_at != NONE) b.str = WordFromWordnumber(slot.word);
    return true;
  };
  for (int32_t i = 0; i < n; ++i) {
    MyYieldProcess();
    progress.ThisPercent(static_cast<int32_t>(static_cast<int64_t>(i) * 100 / n));
    TSkeinBaseWordRec r;
    if (!slot_from_map(i, r)) r = GetSlotBaseWordRec(i);
    if (r.WordnumAndFreq.freq > threshold && !r.str.empty()) {
      TExtraSkeinBaseWordRec e;
      e.SkeinBaseWordRec = r;
      e.based_on = i;
      MainWords->Add(e);
    }
  }
  progress.ThisPercent(0);
  auto& bi = *base_pairs_index->indexfile;
  bi.Seek(NotesPositionInBaseIndex());
  fNotes.ReadFromStream(bi);
  return MainWords->Count() > 0;
}

}  // namespace skein
