// Skein records: for each base word the positions of all its partners are
// merged and cut into runs that lie within the span of the run's first
// position; every run of two or more positions becomes a skein record
// appended to ".base_pairs", followed by the end mark.
#include <algorithm>
#include <cstring>

#include "runtime/mapped_file.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

[[noreturn]] void Faulty() {
  throw EInvalidOperation(Msg("MVBaseIndexIsFaulty"));
}

// A run of index entries with one base word, partners ascending.
struct TRun {
  uint32_t base;
  size_t first, last;
};

// Reads the index entries and sentinel 1; cuts ".base_pairs" at the start
// of the skein records. False when there are no entries. `runs` lists the
// entries by base word, then partner: the pair build writes one run of
// entries per base word with the partners ascending, so ordering the runs
// is enough and the entries stay where they are; anything else is sorted
// whole first (the pairs are distinct, so the order is total).
bool LoadPairIndexEntries(TBasePairsIndex& store, std::vector<TPairIndexEntry>& entries,
                          std::vector<TRun>& runs, int64_t& save_multis_pos) {
  int32_t n = store.ReadNEntries();
  if (n <= 0) return false;
  TBPIndexFileStream& bi = *store.indexfile;
  bi.Seek(0);
  try {
    bi.ReadPairEntries(n, entries);
    TThreeIntRec sentinel = bi.ReadARec();
    save_multis_pos = sentinel.filepos;
  } catch (const EStreamError&) {
    Faulty();
  }
  if (save_multis_pos < kHeaderSize || save_multis_pos > store.Size()) Faulty();
  store.SetSize(save_multis_pos);
  // The references of the old records go too: they are rewritten after the
  // new records, and until then must not pass for complete (the new records
  // need not lie where the old ones did).
  store.indexSKfile->SetSize(0);
  auto find_runs = [&] {
    runs.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i == 0 || entries[i].base != entries[i - 1].base)
        runs.push_back({entries[i].base, i, i});
      else if (entries[i].partner > entries[i - 1].partner)
        runs.back().last = i;
      else
        return false;
    }
    std::sort(runs.begin(), runs.end(),
              [](const TRun& a, const TRun& b) { return a.base < b.base; });
    for (size_t r = 1; r < runs.size(); ++r)
      if (runs[r].base == runs[r - 1].base) return false;
    return true;
  };
  if (!find_runs()) {
    std::sort(entries.begin(), entries.end(),
              [](const TPairIndexEntry& a, const TPairIndexEntry& b) {
                return a.base != b.base ? a.base < b.base : a.partner < b.partner;
              });
    find_runs();
  }
  return true;
}

class TTriadBuilder {
 public:
  // The pair records (the file up to the skein records, which are only
  // appended behind them) are read through a map of that part.
  TTriadBuilder(T_WholeSkeinHolder& holder, TBasePairsIndex& store,
                const std::vector<TPairIndexEntry>& entries, const std::vector<TRun>& runs,
                int64_t pairs_end)
      : h_(holder),
        store_(store),
        entries_(entries),
        runs_(runs),
        pairs_(store.FileName(), pairs_end) {
    span_ = holder.IndexHandler->IndexSettings.relations().span();
  }

  // Runs of entries with the same base word; a run of two or more gives the
  // base word's skeins. Every pair record is checked for its signature and
  // its base word as it is read.
  void GroupPairsByBaseWord() {
    for (size_t r = 0; r < runs_.size() && !StopRequested(); ++r) {
      const int32_t a = static_cast<int32_t>(runs_[r].first);
      const int32_t b = static_cast<int32_t>(runs_[r].last);
      if (b > a) {
        BuildBaseWordSkeins(a, b);
      } else {
        MyYieldProcess();
        ReadPairHead(a);
      }
      done_ += b - a + 1;
    }
    if (!StopRequested() && !entries_.empty()) {
      uint8_t mark[kEndMarkSize];
      std::memset(mark, 0xFF, sizeof mark);
      store_.SeekEnd();
      store_.WriteBuffer(mark, sizeof mark);
    }
  }

 private:
  TPairRecordHead ReadPairHead(int32_t i) {
    const TPairIndexEntry& e = entries_[static_cast<size_t>(i)];
    TPairRecordHead h;
    if (e.filepos < kHeaderSize || e.filepos + 32 > pairs_.Length()) Faulty();
    std::memcpy(&h, pairs_.Data() + e.filepos, sizeof h);
    if (h.signature != kPairSignature || h.base_word != e.base) Faulty();
    return h;
  }

  // The positions that follow the head of entry i's record.
  std::pair<const uint8_t*, int32_t> Positions(int32_t i) {
    const int64_t at = entries_[static_cast<size_t>(i)].filepos + 28;
    int32_t n;
    std::memcpy(&n, pairs_.Data() + at, 4);
    if (n < 0 || at + 4 + 4 * static_cast<int64_t>(n) > pairs_.Length()) Faulty();
    return {pairs_.Data() + at + 4, n};
  }

  void BuildBaseWordSkeins(int32_t a, int32_t b) {
    TProgressClass& progress = Progress();
    list_.clear();
    progress.ThisPercent(0);
    const int64_t n_entries = static_cast<int64_t>(entries_.size());
    uint32_t base = 0;
    for (int32_t i = a; i <= b && !StopRequested(); ++i) {
      progress.OverallPercent(static_cast<int32_t>((done_ + i - a) * 100 / n_entries));
      MyYieldProcess();
      TPairRecordHead head = ReadPairHead(i);
      auto [bytes, count] = Positions(i);
      if (i == a) {
        base = head.base_word;
        progress.ProgressShortMessage(h_.WordFromWordnumber(base));
      }
      if (count > 31) progress.ThisPercent((i - a) * 100 / (b - a + 1));
      for (int32_t m = 0; m < count; ++m) {
        int32_t p;
        std::memcpy(&p, bytes + 4 * static_cast<size_t>(m), 4);
        list_.push_back({p, head.partner});
      }
    }
    // By position. A position is one token, so entries with equal positions
    // name the same partner and are identical: any sort gives one order.
    SortByPlace();
    out_.clear();
    const size_t n = list_.size();
    size_t k = 0;
    while (k < n) {
      MyYieldProcess();
      const int64_t p0 = list_[k].place;
      size_t j = k;
      while (j + 1 < n && std::llabs(list_[j + 1].place - p0) <= span_) ++j;
      if (j > k) {
        SaveASkeinRecord(base, static_cast<int32_t>(p0), k, j);
        k = j + 1;
      } else {
        ++k;
      }
    }
    // The base word's records go out in one write at the end of the file.
    if (!out_.empty()) {
      store_.SeekEnd();
      store_.WriteBuffer(out_.data(), static_cast<int64_t>(out_.size()));
    }
    progress.ThisPercent(100);
  }

  void SaveASkeinRecord(uint32_t w, int32_t p0, size_t k, size_t j) {
    auto& paired = paired_;
    paired.clear();
    for (size_t m = k; m <= j && !StopRequested(); ++m) {
      int32_t q = static_cast<int32_t>(list_[m].partner);
      if (static_cast<uint32_t>(q) != w &&
          std::find(paired.begin(), paired.end(), q) == paired.end())
        paired.push_back(q);
    }
    if (!paired.empty()) {
      // The record as SaveToStream lays it out (0x89AB, word, place, count,
      // partners), appended to the buffer in one piece.
      auto& bytes = out_;
      const int32_t head[4] = {kSkeinSignature, static_cast<int32_t>(w), p0,
                               static_cast<int32_t>(paired.size())};
      const size_t at = bytes.size();
      bytes.resize(at + sizeof head + 4 * paired.size());
      std::memcpy(bytes.data() + at, head, sizeof head);
      std::memcpy(bytes.data() + at + sizeof head, paired.data(), 4 * paired.size());
      ++h_.temp_int;
    }
  }

  struct TPlace {
    int32_t place;
    uint32_t partner;
  };

  // Sorts list_ by place (then partner). A longer list is sorted by the
  // digits of its places above the smallest one, least significant first (each pass keeps the order
  // of the last, so equal places keep theirs, and equal places are equal entries).
  void SortByPlace() {
    const size_t n = list_.size();
    if (n < 256) {
      std::sort(list_.begin(), list_.end(), [](const TPlace& x, const TPlace& y) {
        return x.place != y.place ? x.place < y.place : x.partner < y.partner;
      });
      return;
    }
    int64_t lo = list_[0].place, hi = lo;
    for (const TPlace& e : list_) {
      lo = std::min<int64_t>(lo, e.place);
      hi = std::max<int64_t>(hi, e.place);
    }
    const uint64_t range = static_cast<uint64_t>(hi - lo);
    scratch_.resize(n);
    // 8-bit digits for a list of a few thousand, 11-bit ones beyond.
    const int bits = n < 16384 ? 8 : 11;
    const size_t buckets = size_t{1} << bits;
    std::vector<size_t>& counts = counts_;
    for (int shift = 0; shift == 0 || (range >> shift) != 0; shift += bits) {
      counts.assign(buckets + 1, 0);
      auto digit = [&](const TPlace& e) {
        return static_cast<size_t>((static_cast<uint64_t>(e.place - lo) >> shift) & (buckets - 1));
      };
      for (const TPlace& e : list_) ++counts[digit(e) + 1];
      for (size_t b = 1; b <= buckets; ++b) counts[b] += counts[b - 1];
      for (const TPlace& e : list_) scratch_[counts[digit(e)]++] = e;
      list_.swap(scratch_);
    }
    // Equal places in partner order, as the comparison sort gives them.
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i;
           j > 0 && list_[j].place == list_[j - 1].place && list_[j].partner < list_[j - 1].partner;
           --j)
        std::swap(list_[j], list_[j - 1]);
  }

  T_WholeSkeinHolder& h_;
  TBasePairsIndex& store_;
  const std::vector<TPairIndexEntry>& entries_;
  const std::vector<TRun>& runs_;
  int64_t done_ = 0;  // entries of the runs finished
  int32_t span_ = 5;
  std::vector<TPlace> list_;
  std::vector<TPlace> scratch_;
  std::vector<size_t> counts_;
  std::vector<int32_t> paired_;  // the partners of the record being made
  std::vector<uint8_t> out_;     // the base word's skein records, as written
  TMappedFile pairs_;
};

}  // namespace

bool T_WholeSkeinHolder::BuildTheTriads() {
  temp_int = 0;
  OpenStore();
  bool result = false;
  try {
    std::vector<TPairIndexEntry> entries;
    std::vector<TRun> runs;
    result = LoadPairIndexEntries(*base_pairs_index, entries, runs, saveMultis_pos);
    if (result) {
      base_pairs_index->Flush();
      TTriadBuilder builder(*this, *base_pairs_index, entries, runs, saveMultis_pos);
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
