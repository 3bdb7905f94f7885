// References: ".base_index_sk" gets one slot for every word of the pairs, in
// locale order of the words, and for each word a chain of links to every
// skein record that contains it, in the order of the records (how the links
// are made and written: record_links.h).
//
// The word list comes from the skein step just run in the same holder, or
// else from the index entries of ".base_index".
#include <algorithm>

#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/record_links.h"
#include "skein/skein_holder.h"

namespace skein {

bool T_WholeSkeinHolder::ConstructReferences() {
  OpenStore();
  TBasePairsIndex& store = *base_pairs_index;
  TPlaceInBPIIdexFileStream& sk = *store.indexSKfile;
  TProgressClass& progress = Progress();
  TWordList t;
  // The words of the pairs the records were just made from, when they are
  // these records' (the same holder, nothing changed since).
  std::shared_ptr<TPendingWords> pending = std::move(pending_words);
  store.Flush();
  if (pending && !(pending->records == temp_int && pending->from == saveMultis_pos &&
                   pending->to == store.Size()))
    pending.reset();

  // ---- ComputeTheTypesList
  if (Logging()) AddToLogFile(Msg("MVComputingSkeinTypes"));
  progress.ProgressShortMessage(Msg("MVComputingSkeinTypes"));
  const int32_t n = store.ReadNEntries();
  if (n <= 0) return false;
  const uint32_t n_types =
      IndexHandler ? static_cast<uint32_t>(std::max(0, IndexHandler->overall_index_types)) : 0;
  if (pending) {
    t = std::move(pending->words);
  } else {
    TBPIndexFileStream& bi = *store.indexfile;
    bi.Seek(0);
    // Every base word and every partner once, in ascending word number; the
    // entries are scanned, not kept.
    TWordListMaker words(n_types);
    try {
      bi.ScanPairEntries(n, [&](const TPairIndexEntry* e, size_t k) {
        for (size_t i = 0; i < k; ++i) {
          MyYieldProcess();
          words.Note(e[i].base);
          words.Note(e[i].partner);
        }
      });
      saveMultis_pos = bi.ReadARec().filepos;
      bi.ReadARec();
    } catch (const EStreamError&) {
      throw EInvalidOperation(Msg("MVBaseIndexIsFaulty"));
    }
    t = words.Finish();
  }
  const int32_t w_count = static_cast<int32_t>(t.size());
  words_used_count = w_count;

  // The word count at 252 stays 0 until every slot and link is written: a
  // pass that dies part-way (killed, disk full) leaves a file that does not
  // count as complete, rather than slots that point at nothing.
  sk.Seek(0);
  std::vector<uint8_t> zeros(18 * 16, 0);
  sk.WriteBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
  sk.Seek(kSlotsStart);
  std::vector<TWordFreqStartRec> placeholders(t.size(), TWordFreqStartRec{0xFFFFFFFFu, 0, -1});
  if (!placeholders.empty())
    sk.WriteBuffer(placeholders.data(), 16 * static_cast<int64_t>(placeholders.size()));
  sk.SetSize(kSlotsStart + 16 * static_cast<int64_t>(w_count));

  // ---- SaveTheTypesList
  std::string saving = MsgFmt("MVSavingNSkeinClusters", IntToDecStr(temp_int));
  if (Logging()) AddToLogFile(saving);
  progress.ProgressLongMessage(saving);
  if (t.empty()) return false;
  const int64_t links_start = sk.Size();
  if (saveMultis_pos < kHeaderSize || saveMultis_pos > store.Size())
    throw EMorvane("SaveTheTypesList not OK");
  store.Flush();
  const TWordEntries entries(t, n_types);
  const TRecordsRead read =
      WriteRecordLinks(sk, t, entries, store, saveMultis_pos, temp_int, links_start);
  if (read.records != temp_int || !read.last_read) throw EMorvane("SaveTheTypesList not OK");

  // ---- FinalSortTheTypesList
  if (Logging()) AddToLogFile(Msg("MVFinalSort"));
  progress.ProgressShortMessage(Msg("MVFinalSort"));
  TLocaleCollator coll(ftextsettings.lcid());
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(t.size());
  for (size_t k = 0; k < t.size(); ++k)
    keys.emplace_back(coll.SortKey(WordFromWordnumber(t[k].word)), k);
  // Words whose texts are equal in the locale keep word-number order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TWordFreqStartRec> slots;
  slots.reserve(t.size());
  for (const auto& k : keys) slots.push_back(t[k.second]);
  sk.Seek(kSlotsStart);
  if (!slots.empty()) sk.WriteBuffer(slots.data(), 16 * static_cast<int64_t>(slots.size()));
  sk.Flush();
  sk.Seek(kWordCountPos);
  sk.WriteValue<int32_t>(w_count);
  sk.Flush();
  return true;
}

}  // namespace skein
