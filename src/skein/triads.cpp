// Skein records: for each base word the positions of all its partners are
// merged and cut into runs that lie within the span of the run's first
// position; every run of two or more positions becomes a skein record
// appended to ".base_pairs", followed by the end mark.
#include <algorithm>

#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

struct TTwoTypesRec {
  uint32_t first_word = 0;
  uint32_t second_word = 0;
};

struct TPlaceAndNumberRec {
  int32_t place_in_main_index = 0;
  TTwoTypesRec pair;
};

[[noreturn]] void Faulty() { throw EInvalidOperation(Msg("MVBaseIndexIsFaulty")); }

// Reads the index entries and sentinel 1; cuts ".base_pairs" at the start
// of the skein records. False when there are no entries.
bool LoadPairIndexEntries(TBasePairsIndex& store, std::vector<TThreeIntRec>& entries,
                          int64_t& save_multis_pos) {
  int32_t n = store.ReadNEntries();
  if (n <= 0) return false;
  TBPIndexFileStream& bi = *store.indexfile;
  bi.Seek(0);
  // Every entry takes at least 12 bytes: refuse a count the file cannot hold.
  if (static_cast<int64_t>(n) * 12 > bi.Size()) Faulty();
  entries.clear();
  entries.reserve(static_cast<size_t>(n));
  try {
    for (int32_t i = 0; i < n; ++i) {
      MyYieldProcess();
      entries.push_back(bi.ReadARec());
      if (entries.back().TypeRecs.size() < 2) Faulty();
    }
    TThreeIntRec sentinel = bi.ReadARec();
    save_multis_pos = sentinel.filepos;
  } catch (const EStreamError&) {
    Faulty();
  }
  if (save_multis_pos < kHeaderSize || save_multis_pos > store.Size()) Faulty();
  store.SetSize(save_multis_pos);
  // Sorted by base word, then partner. The pairs are distinct, so the order
  // is total and any sort gives it.
  std::sort(entries.begin(), entries.end(), [](const TThreeIntRec& a, const TThreeIntRec& b) {
    if (a.TypeRecs[0] != b.TypeRecs[0]) return a.TypeRecs[0] < b.TypeRecs[0];
    return a.TypeRecs[1] < b.TypeRecs[1];
  });
  return true;
}

TPairRecordHead ReadPairHead(TBasePairsIndex& store, int64_t filepos) {
  TPairRecordHead h;
  if (filepos < kHeaderSize || filepos + 28 > store.Size()) Faulty();
  store.Seek(filepos);
  store.ReadBuffer(&h, sizeof h);
  return h;
}

class TTriadBuilder {
 public:
  TTriadBuilder(T_WholeSkeinHolder& holder, TBasePairsIndex& store,
                const std::vector<TThreeIntRec>& entries)
      : h_(holder), store_(store), entries_(entries) {
    span_ = holder.IndexHandler->IndexSettings.relations().span();
  }

  void GroupPairsByBaseWord() {
    const int32_t count = static_cast<int32_t>(entries_.size());
    int32_t run_start = 0;
    uint32_t run_word = 0;
    bool stopped = false;
    for (int32_t i = 0; i < count; ++i) {
      if (StopRequested()) {
        stopped = true;
        break;
      }
      MyYieldProcess();
      TPairRecordHead head = ReadPairHead(store_, entries_[static_cast<size_t>(i)].filepos);
      if (head.signature != kPairSignature) Faulty();
      if (i == 0) {
        run_word = head.base_word;
      } else if (head.base_word != run_word) {
        if (i - 1 > run_start) BuildBaseWordSkeins(run_start, i - 1);
        run_start = i;
        run_word = head.base_word;
      }
    }
    if (!stopped && !StopRequested() && count > 0) {
      if (count - 1 > run_start) BuildBaseWordSkeins(run_start, count - 1);
      if (!StopRequested()) {
        uint8_t mark[kEndMarkSize];
        std::memset(mark, 0xFF, sizeof mark);
        store_.SeekEnd();
        store_.WriteBuffer(mark, sizeof mark);
      }
    }
  }

 private:
  void BuildBaseWordSkeins(int32_t a, int32_t b) {
    TProgressClass& progress = Progress();
    list_.clear();
    progress.ThisPercent(0);
    const int64_t n_entries = static_cast<int64_t>(entries_.size());
    uint32_t base = 0;
    for (int32_t i = a; i <= b && !StopRequested(); ++i) {
      progress.OverallPercent(static_cast<int32_t>(i * 100 / n_entries));
      MyYieldProcess();
      TPairRecordHead head = ReadPairHead(store_, entries_[static_cast<size_t>(i)].filepos);
      if (!positions_.ReadFromStream(store_)) Faulty();
      if (i == a) {
        base = head.base_word;
        progress.ProgressShortMessage(h_.WordFromWordnumber(base));
      }
      if (positions_.Count() > 31 && b > 0) progress.ThisPercent(i * 100 / b);
      for (int32_t p : positions_.Values()) list_.push_back({p, {head.base_word, head.partner}});
    }
    // By position, equal positions by base word (all the same here); equal
    // entries are identical, so the order among them does not matter.
    std::stable_sort(list_.begin(), list_.end(), [](const auto& x, const auto& y) {
      if (x.place_in_main_index != y.place_in_main_index)
        return x.place_in_main_index < y.place_in_main_index;
      return x.pair.first_word < y.pair.first_word;
    });
    const size_t n = list_.size();
    size_t k = 0;
    while (k < n) {
      MyYieldProcess();
      const int64_t p0 = list_[k].place_in_main_index;
      size_t j = k;
      while (j + 1 < n && std::llabs(list_[j + 1].place_in_main_index - p0) <= span_) ++j;
      if (j > k) {
        SaveASkeinRecord(list_[k].pair.first_word, static_cast<int32_t>(p0), k, j);
        k = j + 1;
      } else {
        ++k;
      }
    }
    progress.ThisPercent(100);
  }

  void SaveASkeinRecord(uint32_t w, int32_t p0, size_t k, size_t j) {
    record_.data.wordnumber = w;
    record_.data.place_in_main_index = p0;
    auto& paired = record_.data.PairedWords.Values();
    paired.clear();
    for (size_t m = k; m <= j && !StopRequested(); ++m) {
      uint32_t q = list_[m].pair.second_word;
      if (q != w && std::find(paired.begin(), paired.end(), static_cast<int32_t>(q)) == paired.end())
        paired.push_back(static_cast<int32_t>(q));
    }
    store_.SeekEnd();
    if (!paired.empty()) {
      if (!record_.SaveToStream(store_)) throw EStreamError("cannot write " + store_.FileName());
      ++h_.temp_int;
    }
  }

  T_WholeSkeinHolder& h_;
  TBasePairsIndex& store_;
  const std::vector<TThreeIntRec>& entries_;
  int32_t span_ = 5;
  std::vector<TPlaceAndNumberRec> list_;
  TMVLongintList positions_;
  TPlaceAndLongintList record_;
};

}  // namespace

bool T_WholeSkeinHolder::BuildTheTriads() {
  temp_int = 0;
  OpenStore();
  bool result = false;
  try {
    std::vector<TThreeIntRec> entries;
    result = LoadPairIndexEntries(*base_pairs_index, entries, saveMultis_pos);
    if (result) {
      TTriadBuilder builder(*this, *base_pairs_index, entries);
      builder.GroupPairsByBaseWord();
    }
    base_pairs_index->Flush();
  } catch (...) {
    base_pairs_index.reset();
    throw;
  }
  base_pairs_index.reset();
  return result;
}

}  // namespace skein
