// References: ".base_index_sk" gets one slot for every word of the pairs, in
// locale order of the words, and for each word a chain of links to every
// skein record that contains it, in the order of the records.
//
// The links are appended in the order the records are met, each one
// becoming the `next` of the word's previous link. They are built in memory
// in batches and written sequentially: a previous link still in the batch is
// updated in memory, one already written is updated in place in the file.
// The file comes out byte for byte as one read-modify-write per link gives.
#include <algorithm>

#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

constexpr size_t kLinkBatch = 1 << 20;  // links held in memory before writing

// The word list T: word number, reference count, first link.
using TWordList = std::vector<TWordFreqStartRec>;

int32_t FindWord(const TWordList& t, uint32_t w) {
  auto it = std::lower_bound(t.begin(), t.end(), w,
                             [](const TWordFreqStartRec& e, uint32_t x) { return e.word < x; });
  if (it == t.end() || it->word != w) return -1;
  return static_cast<int32_t>(it - t.begin());
}

class TReferenceWriter {
 public:
  TReferenceWriter(TPlaceInBPIIdexFileStream& sk, TWordList& t) : sk_(sk), t_(t) {
    last_.assign(t.size(), NONE);
    batch_start_ = sk.Size();
  }

  // Appends one link for entry e; answers where it goes.
  int64_t WhereSavedPWPlace(size_t e, int64_t details_at) {
    const int64_t size = batch_start_ + 16 * static_cast<int64_t>(batch_.size());
    TWordFreqStartRec& entry = t_[e];
    ++entry.freq;
    if (entry.start == NONE || last_[e] == NONE) {
      if (entry.start != NONE || last_[e] != NONE) throw EMorvane("WhereSavedPWPlace");
      entry.start = size;
    } else {
      const int64_t last = last_[e];
      if (last > size) throw EMorvane("WhereSavedPWPlace");
      if (last >= batch_start_) {
        batch_[static_cast<size_t>((last - batch_start_) / 16)].next = size;
      } else {
        sk_.Seek(last + 8);
        sk_.WriteValue<int64_t>(size);
      }
    }
    batch_.push_back({details_at, NONE});
    last_[e] = size;
    if (batch_.size() >= kLinkBatch) Flush();
    return size;
  }

  void Flush() {
    if (batch_.empty()) return;
    sk_.Seek(batch_start_);
    sk_.WriteBuffer(batch_.data(), 16 * static_cast<int64_t>(batch_.size()));
    batch_start_ += 16 * static_cast<int64_t>(batch_.size());
    batch_.clear();
  }

 private:
  TPlaceInBPIIdexFileStream& sk_;
  TWordList& t_;
  std::vector<int64_t> last_;
  std::vector<TPlaceInBPI> batch_;
  int64_t batch_start_;
};

}  // namespace

bool T_WholeSkeinHolder::ConstructReferences() {
  OpenStore();
  TBasePairsIndex& store = *base_pairs_index;
  TPlaceInBPIIdexFileStream& sk = *store.indexSKfile;
  TProgressClass& progress = Progress();
  TWordList t;

  // ---- ComputeTheTypesList
  if (Logging()) AddToLogFile(Msg("MVComputingSkeinTypes"));
  progress.ProgressShortMessage(Msg("MVComputingSkeinTypes"));
  const int32_t n = store.ReadNEntries();
  if (n <= 0) return false;
  TBPIndexFileStream& bi = *store.indexfile;
  bi.Seek(0);
  if (static_cast<int64_t>(n) * 12 > bi.Size()) throw EInvalidOperation(Msg("MVBaseIndexIsFaulty"));
  std::vector<uint32_t> partners;
  t.reserve(static_cast<size_t>(n));
  partners.reserve(static_cast<size_t>(n));
  try {
    for (int32_t i = 0; i < n; ++i) {
      MyYieldProcess();
      TThreeIntRec e = bi.ReadARec();
      if (e.TypeRecs.size() < 2) throw EInvalidOperation(Msg("MVBaseIndexIsFaulty"));
      t.push_back({e.TypeRecs[0], 0, NONE});
      partners.push_back(e.TypeRecs[1]);
    }
    saveMultis_pos = bi.ReadARec().filepos;
    bi.ReadARec();
  } catch (const EStreamError&) {
    throw EInvalidOperation(Msg("MVBaseIndexIsFaulty"));
  }
  auto by_word = [](const TWordFreqStartRec& a, const TWordFreqStartRec& b) {
    return a.word < b.word;
  };
  std::sort(partners.begin(), partners.end());
  partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
  for (uint32_t p : partners) t.push_back({p, 0, NONE});
  std::stable_sort(t.begin(), t.end(), by_word);
  t.erase(std::unique(t.begin(), t.end(),
                      [](const auto& a, const auto& b) { return a.word == b.word; }),
          t.end());
  const int32_t w_count = static_cast<int32_t>(t.size());
  words_used_count = w_count;

  sk.Seek(0);
  std::vector<uint8_t> zeros(18 * 16, 0);
  sk.WriteBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
  sk.Seek(kWordCountPos);
  sk.WriteValue<int32_t>(w_count);
  std::vector<TWordFreqStartRec> placeholders(t.size(), TWordFreqStartRec{0xFFFFFFFFu, 0, -1});
  if (!placeholders.empty())
    sk.WriteBuffer(placeholders.data(), 16 * static_cast<int64_t>(placeholders.size()));
  sk.SetSize(kSlotsStart + 16 * static_cast<int64_t>(w_count));

  // ---- SaveTheTypesList
  std::string saving = MsgFmt("MVSavingNSkeinClusters", IntToDecStr(temp_int));
  if (Logging()) AddToLogFile(saving);
  progress.ProgressLongMessage(saving);
  if (t.empty()) return false;
  TReferenceWriter writer(sk, t);
  if (saveMultis_pos < kHeaderSize || saveMultis_pos > store.Size())
    throw EMorvane("SaveTheTypesList not OK");
  store.Seek(saveMultis_pos);
  int32_t i = 0;
  bool read = false;
  TPlaceAndLongintList rec;
  do {
    MyYieldProcess();
    rec.data.PairedWords.Clear();
    const int64_t details_at = store.Position();
    read = rec.ReadFromStream(store);
    if (read) {
      ++i;
      if (temp_int > 0) progress.OverallPercent(static_cast<int32_t>(int64_t{i} * 100 / temp_int));
      int32_t e = FindWord(t, rec.data.wordnumber);
      if (e < 0) throw EMorvane("SaveTheTypesList where1");
      writer.WhereSavedPWPlace(static_cast<size_t>(e), details_at);
      for (int32_t q : rec.data.PairedWords.Values()) {
        int32_t f = FindWord(t, static_cast<uint32_t>(q));
        if (f < 0) throw EMorvane("SaveTheTypesList where2");
        writer.WhereSavedPWPlace(static_cast<size_t>(f), details_at);
      }
    }
  } while (i != temp_int && read);
  writer.Flush();
  if (i != temp_int || !read) throw EMorvane("SaveTheTypesList not OK");

  // ---- FinalSortTheTypesList
  if (Logging()) AddToLogFile(Msg("MVFinalSort"));
  progress.ProgressShortMessage(Msg("MVFinalSort"));
  TLocaleCollator coll(ftextsettings.lcid());
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(t.size());
  for (size_t k = 0; k < t.size(); ++k) keys.emplace_back(coll.SortKey(WordFromWordnumber(t[k].word)), k);
  // Words whose texts are equal in the locale keep word-number order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TWordFreqStartRec> slots;
  slots.reserve(t.size());
  for (const auto& k : keys) slots.push_back(t[k.second]);
  sk.Seek(kSlotsStart);
  if (!slots.empty()) sk.WriteBuffer(slots.data(), 16 * static_cast<int64_t>(slots.size()));
  sk.Flush();
  return true;
}

}  // namespace skein
