// References: ".base_index_sk" gets one slot for every word of the pairs, in
// locale order of the words, and for each word a chain of links to every
// skein record that contains it, in the order of the records.
//
// The links are appended in the order the records are met, each one
// becoming the `next` of the word's previous link. Rather than updating the
// previous link in place for every new one, the pass notes for each link the
// word it belongs to (4 bytes a link) and then writes the links from the last
// to the first in large blocks, when every link's `next` is known. The file
// comes out byte for byte as one read-modify-write per link gives.
#include <algorithm>

#include "runtime/log.h"
#include "runtime/mapped_file.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

constexpr size_t kLinkBatch = 1 << 16;  // links written per block (1 MiB)

// The word list T: word number, reference count, first link.
using TWordList = std::vector<TWordFreqStartRec>;

int32_t FindWord(const TWordList& t, uint32_t w) {
  auto it = std::lower_bound(t.begin(), t.end(), w,
                             [](const TWordFreqStartRec& e, uint32_t x) { return e.word < x; });
  if (it == t.end() || it->word != w) return -1;
  return static_cast<int32_t>(it - t.begin());
}

// The links of all skein records, kept as the word entry of each link and
// the offset of each record.
class TReferenceWriter {
 public:
  TReferenceWriter(TPlaceInBPIIdexFileStream& sk, TWordList& t) : sk_(sk), t_(t) {
    links_start_ = sk.Size();
  }

  // Notes one link of the record at details_at for entry e (the record's
  // links come one after the other).
  void WhereSavedPWPlace(size_t e, int64_t details_at) {
    const int64_t at = links_start_ + 16 * static_cast<int64_t>(link_entry_.size());
    if (records_.empty() || records_.back().details_at != details_at)
      records_.push_back({details_at, static_cast<int64_t>(link_entry_.size())});
    TWordFreqStartRec& entry = t_[e];
    ++entry.freq;
    if (entry.start == NONE) entry.start = at;
    link_entry_.push_back(static_cast<uint32_t>(e));
  }

  // Writes every link, from the last to the first.
  void Write() {
    std::vector<int64_t> next(t_.size(), NONE);
    std::vector<TPlaceInBPI> block(std::min<size_t>(kLinkBatch, link_entry_.size()));
    size_t r = records_.size();
    size_t k = link_entry_.size();
    while (k > 0) {
      size_t n = std::min(block.size(), k);
      size_t first = k - n;
      for (size_t i = k; i-- > first;) {
        MyYieldProcess();
        while (r > 0 && static_cast<size_t>(records_[r - 1].first_link) > i) --r;
        uint32_t e = link_entry_[i];
        block[i - first] = {records_[r - 1].details_at, next[e]};
        next[e] = links_start_ + 16 * static_cast<int64_t>(i);
      }
      sk_.WriteAt(links_start_ + 16 * static_cast<int64_t>(first), block.data(),
                  16 * static_cast<int64_t>(n));
      k = first;
    }
  }

 private:
  struct TRecordLinks {
    int64_t details_at;
    int64_t first_link;
  };
  TPlaceInBPIIdexFileStream& sk_;
  TWordList& t_;
  int64_t links_start_;
  std::vector<uint32_t> link_entry_;
  std::vector<TRecordLinks> records_;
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
  // Every base word and every partner once, in ascending word number: the
  // word numbers of the index are marked in a table, any others (a file
  // from elsewhere) gathered and sorted. The entries are scanned, not kept.
  const uint32_t n_types =
      IndexHandler ? static_cast<uint32_t>(std::max(0, IndexHandler->overall_index_types)) : 0;
  std::vector<uint8_t> seen(n_types, 0);
  std::vector<uint32_t> others;
  auto note = [&](uint32_t w) {
    if (w < n_types)
      seen[w] = 1;
    else
      others.push_back(w);
  };
  try {
    bi.ScanPairEntries(n, [&](const TPairIndexEntry& e) {
      MyYieldProcess();
      note(e.base);
      note(e.partner);
    });
    saveMultis_pos = bi.ReadARec().filepos;
    bi.ReadARec();
  } catch (const EStreamError&) {
    throw EInvalidOperation(Msg("MVBaseIndexIsFaulty"));
  }
  for (uint32_t w = 0; w < n_types; ++w)
    if (seen[w]) t.push_back({w, 0, NONE});
  seen.clear();
  seen.shrink_to_fit();
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());
  for (uint32_t w : others) t.push_back({w, 0, NONE});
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
  TReferenceWriter writer(sk, t);
  if (saveMultis_pos < kHeaderSize || saveMultis_pos > store.Size())
    throw EMorvane("SaveTheTypesList not OK");
  // Word entry by word number (a table when the numbers are the index's).
  std::vector<int32_t> entry_of;
  if (!t.empty() && t.back().word < std::max<uint32_t>(1, n_types)) {
    entry_of.assign(static_cast<size_t>(t.back().word) + 1, -1);
    for (size_t e = 0; e < t.size(); ++e) entry_of[t[e].word] = static_cast<int32_t>(e);
  }
  auto find = [&](uint32_t w) -> int32_t {
    if (!entry_of.empty()) return w < entry_of.size() ? entry_of[w] : -1;
    return FindWord(t, w);
  };
  // The skein records are read through a map of their part of the file.
  store.Flush();
  const int64_t end = store.Size();
  TMappedFile map(store.FileName(), end);
  int64_t pos = saveMultis_pos;
  int32_t i = 0;
  bool read = false;
  do {
    MyYieldProcess();
    const int64_t details_at = pos;
    TSkeinRecordView rec;
    read = SkeinRecordAt(map, pos, rec);
    if (read) {
      ++i;
      if (temp_int > 0) progress.OverallPercent(static_cast<int32_t>(int64_t{i} * 100 / temp_int));
      int32_t e = find(rec.word);
      if (e < 0) throw EMorvane("SaveTheTypesList where1");
      writer.WhereSavedPWPlace(static_cast<size_t>(e), details_at);
      for (int32_t k = 0; k < rec.count; ++k) {
        int32_t f = find(rec.Word(k));
        if (f < 0) throw EMorvane("SaveTheTypesList where2");
        writer.WhereSavedPWPlace(static_cast<size_t>(f), details_at);
      }
      pos += 16 + 4 * static_cast<int64_t>(rec.count);
    }
  } while (i != temp_int && read);
  writer.Write();
  if (i != temp_int || !read) throw EMorvane("SaveTheTypesList not OK");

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
