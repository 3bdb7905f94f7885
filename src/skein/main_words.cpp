#include "skein/main_words.h"

#include <algorithm>
#include <cstring>

#include "runtime/block_reader.h"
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

void TSkeinBaseWordRecList::Reverse() {
  std::reverse(items_.begin(), items_.end());
}

bool T_WholeSkeinHolder::BuildMainWords() {
  MainWords = std::make_unique<TSkeinBaseWordRecList>();
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  const int32_t threshold = ix.main_word_min_freq();
  const int32_t n = IndexSKfileNWords();
  TProgressClass& progress = Progress();
  progress.ProgressShortMessage(Msg("MVReadingMainWords"));
  progress.ThisPercent(0);
  if (n == 0) return false;
  // The slots are read at once, then their first links in file order,
  // through blocks of ".base_index_sk" (a read each would cost a call into
  // the system, and a map stops at every page it touches first); a slot
  // whose link is outside the file is read as usual, which raises.
  TPlaceInBPIIdexFileStream& sk = *base_pairs_index->indexSKfile;
  sk.Flush();
  const int64_t sk_size = sk.Size();
  TBlockReader reader(sk, sk_size, 65536);
  std::vector<TWordFreqStartRec> slots(static_cast<size_t>(n));
  const uint8_t* at = reader.Bytes(kSlotsStart, 16 * slots.size());
  if (at) std::memcpy(slots.data(), at, 16 * slots.size());
  // Per slot: 1 when its word has references, 0 when not, -1 when the slot
  // is to be read as usual.
  std::vector<int8_t> referenced(slots.size(), -1);
  std::vector<std::pair<int64_t, int32_t>> first_links;
  for (int32_t i = 0; at && i < n; ++i) {
    const TWordFreqStartRec& slot = slots[static_cast<size_t>(i)];
    if (slot.start == NONE)
      referenced[static_cast<size_t>(i)] = 0;
    else if (slot.word != 0xFFFFFFFFu && slot.start >= 0 && slot.start <= sk_size - 16)
      first_links.push_back({slot.start, i});
  }
  std::sort(first_links.begin(), first_links.end());
  for (const auto& [start, i] : first_links) {
    MyYieldProcess();
    const uint8_t* link = reader.Bytes(start, 16);
    if (!link) continue;
    TPlaceInBPI first;
    std::memcpy(&first, link, 16);
    referenced[static_cast<size_t>(i)] = first.details_at != NONE;
  }
  for (int32_t i = 0; i < n; ++i) {
    MyYieldProcess();
    progress.ThisPercent(static_cast<int32_t>(static_cast<int64_t>(i) * 100 / n));
    TSkeinBaseWordRec r;
    const TWordFreqStartRec& slot = slots[static_cast<size_t>(i)];
    if (referenced[static_cast<size_t>(i)] >= 0) {
      r.WordnumAndFreq.wordnumber = slot.word;
      r.WordnumAndFreq.freq = slot.freq;
      if (referenced[static_cast<size_t>(i)] == 1) r.str = WordFromWordnumber(slot.word);
    } else {
      r = GetSlotBaseWordRec(i);
    }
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
