// Skein records: for each base word the positions of all its partners are
// merged and cut into runs that lie within the span of the run's first
// position; every run of two or more positions becomes a skein record
// appended to ".base_pairs", followed by the end mark.
#include <algorithm>
#include <cstring>
#include <exception>

#include "runtime/mapped_file.h"
#include "runtime/messages.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/tuning.h"
#include "runtime/yield.h"
#include "skein/record_links.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

// A pair record's head and its count of positions.
constexpr int64_t kPairRecordMinSize = 32;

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
//
// The pair records lie one after the other in the order of their entries,
// each at least a head and a count long, and all before the skein records:
// entries whose records do not are faulty (several entries naming one record
// would make its positions count again for each of them). `record_ends`
// gets, when the entries had to be sorted, the record offsets in file order,
// which bound each record (TTriadBuilder::RecordLimit).
bool LoadPairIndexEntries(TBasePairsIndex& store, std::vector<TPairIndexEntry>& entries,
                          std::vector<TRun>& runs, int64_t& save_multis_pos,
                          std::vector<int64_t>& record_ends) {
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
  int64_t free_from = kHeaderSize;
  for (const TPairIndexEntry& e : entries) {
    if (e.filepos < free_from) Faulty();
    free_from = e.filepos + kPairRecordMinSize;
  }
  if (free_from > save_multis_pos) Faulty();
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
  record_ends.clear();
  if (!find_runs()) {
    record_ends.reserve(entries.size());
    for (const TPairIndexEntry& e : entries) record_ends.push_back(e.filepos);
    std::sort(entries.begin(), entries.end(),
              [](const TPairIndexEntry& a, const TPairIndexEntry& b) {
                return a.base != b.base ? a.base < b.base : a.partner < b.partner;
              });
    find_runs();
  }
  return true;
}

// Base words are done in units of consecutive runs of entries, on this
// thread and a second one a few units ahead (the pair records are read
// through a map, so both may read them); this thread appends each unit's
// records to the file in order. A stop ends both; the end mark is then not
// written.
class TTriadBuilder {
 public:
  // The pair records (the file up to the skein records, which are only
  // appended behind them) are read through a map of that part.
  TTriadBuilder(T_WholeSkeinHolder& holder, TBasePairsIndex& store,
                const std::vector<TPairIndexEntry>& entries, const std::vector<TRun>& runs,
                const std::vector<int64_t>& record_ends, int64_t pairs_end)
      : h_(holder),
        store_(store),
        entries_(entries),
        runs_(runs),
        record_ends_(record_ends),
        pairs_end_(pairs_end),
        pairs_(store.FileName(), pairs_end) {
    span_ = holder.IndexHandler->IndexSettings.relations().span();
  }

  // Runs of entries with the same base word; a run of two or more gives the
  // base word's skeins. Every pair record is checked for its signature and
  // its base word as it is read.
  void GroupPairsByBaseWord() {
    // Units of runs with some thousands of entries together.
    std::vector<size_t> unit_start{0};
    size_t in_unit = 0;
    for (size_t r = 0; r < runs_.size(); ++r) {
      in_unit += runs_[r].last - runs_[r].first + 1;
      if (in_unit >= std::max<size_t>(1, Tuning().triad_unit_entries) || r + 1 == runs_.size()) {
        unit_start.push_back(r + 1);
        in_unit = 0;
      }
    }
    const int32_t n_units = static_cast<int32_t>(unit_start.size()) - 1;
    TScratch mine, second;
    DoUnitsInOrder<TUnitOut, TScratch>(
        n_units, mine, SecondThreadAvailable() ? &second : nullptr,
        [&](int32_t u, TUnitOut& out, TScratch& scratch) {
          out.bytes.clear();
          out.records = 0;
          out.entries = 0;
          out.fault = nullptr;
          // A fault keeps the runs done before it, as they would have been
          // written already.
          try {
            for (size_t r = unit_start[static_cast<size_t>(u)];
                 r < unit_start[static_cast<size_t>(u) + 1] && !StopRequested(); ++r) {
              const int32_t a = static_cast<int32_t>(runs_[r].first);
              const int32_t b = static_cast<int32_t>(runs_[r].last);
              if (b > a) {
                BuildBaseWordSkeins(a, b, scratch, out);
              } else {
                MyYieldProcess();
                ReadPairHead(a);
              }
              out.entries += b - a + 1;
            }
          } catch (const EInvalidOperation&) {
            out.fault = std::current_exception();
          }
        },
        [&](int32_t, TUnitOut& out, std::exception_ptr error) {
          if (error) std::rethrow_exception(error);
          store_.SeekEnd();
          if (!out.bytes.empty())
            store_.WriteBuffer(out.bytes.data(), static_cast<int64_t>(out.bytes.size()));
          // A unit of a very frequent base word gives its room back.
          if (out.bytes.capacity() > (size_t{1} << 22)) std::vector<uint8_t>().swap(out.bytes);
          h_.temp_int += out.records;
          if (out.fault) std::rethrow_exception(out.fault);
          done_ += out.entries;
          Progress().OverallPercent(
              static_cast<int32_t>(done_ * 100 / std::max<int64_t>(1, entries_.size())));
        });
    if (!StopRequested() && !entries_.empty()) {
      uint8_t mark[kEndMarkSize];
      std::memset(mark, 0xFF, sizeof mark);
      store_.SeekEnd();
      store_.WriteBuffer(mark, sizeof mark);
    }
  }

 private:
  struct TPlace {
    int32_t place;
    uint32_t partner;
  };
  // One thread's working lists.
  struct TScratch {
    std::vector<TPlace> list;
    std::vector<TPlace> sorted;
    std::vector<size_t> counts;
    std::vector<int32_t> paired;  // the partners of the record being made
  };
  // A unit's skein records, as written, and what it did.
  struct TUnitOut {
    std::vector<uint8_t> bytes;
    int32_t records = 0;
    int64_t entries = 0;
    std::exception_ptr fault;  // a faulty record met after the runs in bytes
  };

  TPairRecordHead ReadPairHead(int32_t i) {
    const TPairIndexEntry& e = entries_[static_cast<size_t>(i)];
    TPairRecordHead h;
    if (e.filepos < kHeaderSize || e.filepos + kPairRecordMinSize > pairs_.Length()) Faulty();
    std::memcpy(&h, pairs_.Data() + e.filepos, sizeof h);
    if (h.signature != kPairSignature || h.base_word != e.base) Faulty();
    return h;
  }

  // Where entry i's record must end: at the next record in the file, or at
  // the skein records after the last one.
  int64_t RecordLimit(int32_t i) const {
    const size_t k = static_cast<size_t>(i);
    if (record_ends_.empty()) return k + 1 < entries_.size() ? entries_[k + 1].filepos : pairs_end_;
    auto next = std::upper_bound(record_ends_.begin(), record_ends_.end(), entries_[k].filepos);
    return next == record_ends_.end() ? pairs_end_ : *next;
  }

  // The positions that follow the head of entry i's record, which end
  // within it.
  std::pair<const uint8_t*, int32_t> Positions(int32_t i) {
    const int64_t at = entries_[static_cast<size_t>(i)].filepos + 28;
    int32_t n;
    std::memcpy(&n, pairs_.Data() + at, 4);
    if (n < 0 || at + 4 + 4 * static_cast<int64_t>(n) > RecordLimit(i)) Faulty();
    return {pairs_.Data() + at + 4, n};
  }

  // The skein records of the base word of entries a..b, appended to
  // out.bytes once they are all made, with the working lists `w`.
  void BuildBaseWordSkeins(int32_t a, int32_t b, TScratch& w, TUnitOut& out) {
    TProgressClass& progress = Progress();
    std::vector<TPlace>& list = w.list;
    list.clear();
    progress.ThisPercent(0);
    uint32_t base = 0;
    for (int32_t i = a; i <= b && !StopRequested(); ++i) {
      MyYieldProcess();
      TPairRecordHead head = ReadPairHead(i);
      auto [bytes, count] = Positions(i);
      if (i == a) {
        base = head.base_word;
        if (b - a > 255 && ThisThreadMayYield())
          progress.ProgressShortMessage(h_.WordFromWordnumber(base));
      }
      if (count > 31) progress.ThisPercent((i - a) * 100 / (b - a + 1));
      for (int32_t m = 0; m < count; ++m) {
        int32_t p;
        std::memcpy(&p, bytes + 4 * static_cast<size_t>(m), 4);
        list.push_back({p, head.partner});
      }
    }
    // By position. A position is one token, so entries with equal positions
    // name the same partner and are identical: any sort gives one order.
    SortByPlace(w);
    const size_t n = list.size();
    size_t k = 0;
    while (k < n) {
      MyYieldProcess();
      const int64_t p0 = list[k].place;
      size_t j = k;
      while (j + 1 < n && std::llabs(list[j + 1].place - p0) <= span_) ++j;
      if (j > k) {
        SaveASkeinRecord(base, static_cast<int32_t>(p0), k, j, w, out);
        k = j + 1;
      } else {
        ++k;
      }
    }
    progress.ThisPercent(100);
  }

  void SaveASkeinRecord(uint32_t wn, int32_t p0, size_t k, size_t j, TScratch& w, TUnitOut& out) {
    auto& paired = w.paired;
    paired.clear();
    for (size_t m = k; m <= j && !StopRequested(); ++m) {
      int32_t q = static_cast<int32_t>(w.list[m].partner);
      if (static_cast<uint32_t>(q) != wn &&
          std::find(paired.begin(), paired.end(), q) == paired.end())
        paired.push_back(q);
    }
    if (!paired.empty()) {
      AppendSkeinRecord(out.bytes, wn, p0, paired.data(), paired.size());
      ++out.records;
    }
  }

  // Sorts the list by place (then partner). A longer list is sorted by the
  // digits of its places above the smallest one, least significant first
  // (each pass keeps the order of the last, so equal places keep theirs,
  // and equal places are equal entries).
  static void SortByPlace(TScratch& w) {
    std::vector<TPlace>& list = w.list;
    const size_t n = list.size();
    if (n < 256) {
      std::sort(list.begin(), list.end(), [](const TPlace& x, const TPlace& y) {
        return x.place != y.place ? x.place < y.place : x.partner < y.partner;
      });
      return;
    }
    int64_t lo = list[0].place, hi = lo;
    for (const TPlace& e : list) {
      lo = std::min<int64_t>(lo, e.place);
      hi = std::max<int64_t>(hi, e.place);
    }
    const uint64_t range = static_cast<uint64_t>(hi - lo);
    w.sorted.resize(n);
    // 8-bit digits for a list of a few thousand, 11-bit ones beyond.
    const int bits = n < 16384 ? 8 : 11;
    const size_t buckets = size_t{1} << bits;
    std::vector<size_t>& counts = w.counts;
    for (int shift = 0; shift == 0 || (range >> shift) != 0; shift += bits) {
      counts.assign(buckets + 1, 0);
      auto digit = [&](const TPlace& e) {
        return static_cast<size_t>((static_cast<uint64_t>(e.place - lo) >> shift) & (buckets - 1));
      };
      for (const TPlace& e : list) ++counts[digit(e) + 1];
      for (size_t b = 1; b <= buckets; ++b) counts[b] += counts[b - 1];
      for (const TPlace& e : list) w.sorted[counts[digit(e)]++] = e;
      list.swap(w.sorted);
    }
    // Equal places in partner order, as the comparison sort gives them.
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i;
           j > 0 && list[j].place == list[j - 1].place && list[j].partner < list[j - 1].partner;
           --j)
        std::swap(list[j], list[j - 1]);
  }

  T_WholeSkeinHolder& h_;
  TBasePairsIndex& store_;
  const std::vector<TPairIndexEntry>& entries_;
  const std::vector<TRun>& runs_;
  const std::vector<int64_t>& record_ends_;  // empty: the entries are in file order
  const int64_t pairs_end_;
  int64_t done_ = 0;  // entries of the units finished
  int32_t span_ = 5;
  TMappedFile pairs_;
};

}  // namespace

bool T_WholeSkeinHolder::BuildTheTriads() {
  temp_int = 0;
  pending_words.reset();
  OpenStore();
  bool result = false;
  try {
    std::vector<TPairIndexEntry> entries;
    std::vector<TRun> runs;
    std::vector<int64_t> record_ends;
    result = LoadPairIndexEntries(*base_pairs_index, entries, runs, saveMultis_pos, record_ends);
    if (result) {
      base_pairs_index->Flush();
      TTriadBuilder builder(*this, *base_pairs_index, entries, runs, record_ends, saveMultis_pos);
      builder.GroupPairsByBaseWord();
      base_pairs_index->Flush();
      if (!StopRequested()) {
        // The words of the pairs, for the references that follow.
        const uint32_t n_types =
            IndexHandler ? static_cast<uint32_t>(std::max(0, IndexHandler->overall_index_types))
                         : 0;
        auto words = std::make_shared<TPendingWords>();
        TWordListMaker maker(n_types);
        for (const TPairIndexEntry& e : entries) {
          maker.Note(e.base);
          maker.Note(e.partner);
        }
        words->words = maker.Finish();
        words->records = temp_int;
        words->from = saveMultis_pos;
        words->to = base_pairs_index->Size();
        pending_words = std::move(words);
      }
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
