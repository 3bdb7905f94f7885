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
#include <exception>
#include <thread>

#include "runtime/log.h"
#include "runtime/mapped_file.h"
#include "runtime/messages.h"
#include "runtime/ordered_units.h"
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

// The links of a stretch of the skein records, as the records are met: the
// word entry of each link, each record's offset and first link, and per word
// entry its number of links and its first link (an index into the stretch's
// links, or -1).
struct TLinkStretch {
  std::vector<uint32_t> link_entry;
  struct TRecordLinks {
    int64_t details_at;
    int64_t first_link;
  };
  std::vector<TRecordLinks> records;
  std::vector<int32_t> freq;
  std::vector<int64_t> first;

  void Reset(size_t n_entries) {
    link_entry.clear();
    records.clear();
    freq.assign(n_entries, 0);
    first.assign(n_entries, -1);
  }
  // Notes one link of the record at details_at for entry e (the record's
  // links come one after the other).
  void WhereSavedPWPlace(size_t e, int64_t details_at) {
    if (records.empty() || records.back().details_at != details_at)
      records.push_back({details_at, static_cast<int64_t>(link_entry.size())});
    ++freq[e];
    if (first[e] < 0) first[e] = static_cast<int64_t>(link_entry.size());
    link_entry.push_back(static_cast<uint32_t>(e));
  }
  // Puts `later`'s links after these.
  void Append(const TLinkStretch& later) {
    const int64_t shift = static_cast<int64_t>(link_entry.size());
    for (size_t e = 0; e < freq.size(); ++e) {
      freq[e] += later.freq[e];
      if (first[e] < 0 && later.first[e] >= 0) first[e] = shift + later.first[e];
    }
    link_entry.insert(link_entry.end(), later.link_entry.begin(), later.link_entry.end());
    records.reserve(records.size() + later.records.size());
    for (const TRecordLinks& r : later.records)
      records.push_back({r.details_at, shift + r.first_link});
  }
};

// Writes every link of `links` (which start at offset links_start of the
// file), from the last to the first; sets each word entry's count and first
// link.
void WriteLinks(TPlaceInBPIIdexFileStream& sk, TWordList& t, const TLinkStretch& links,
                int64_t links_start) {
  for (size_t e = 0; e < t.size(); ++e) {
    t[e].freq += links.freq[e];
    if (t[e].start == NONE && links.first[e] >= 0) t[e].start = links_start + 16 * links.first[e];
  }
  const auto& link_entry = links.link_entry;
  const auto& records = links.records;
  std::vector<int64_t> next(t.size(), NONE);
  std::vector<TPlaceInBPI> block(std::min<size_t>(kLinkBatch, link_entry.size()));
  size_t r = records.size();
  size_t k = link_entry.size();
  while (k > 0) {
    size_t n = std::min(block.size(), k);
    size_t first = k - n;
    for (size_t i = k; i-- > first;) {
      MyYieldProcess();
      while (r > 0 && static_cast<size_t>(records[r - 1].first_link) > i) --r;
      uint32_t e = link_entry[i];
      block[i - first] = {records[r - 1].details_at, next[e]};
      next[e] = links_start + 16 * static_cast<int64_t>(i);
    }
    sk.WriteAt(links_start + 16 * static_cast<int64_t>(first), block.data(),
               16 * static_cast<int64_t>(n));
    k = first;
  }
}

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
    bi.ScanPairEntries(n, [&](const TPairIndexEntry* e, size_t k) {
      for (size_t i = 0; i < k; ++i) {
        MyYieldProcess();
        note(e[i].base);
        note(e[i].partner);
      }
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
  const int64_t links_start = sk.Size();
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

  // Reads records from `pos` until `want` of them are read or one cannot
  // be; answers how many were read and whether the last read succeeded. A
  // word without an entry ends it with `error` set.
  struct TScanEnd {
    int32_t read_count = 0;
    bool read = false;
    const char* error = nullptr;
    int64_t pos = 0;
  };
  auto scan = [&](int64_t pos, int32_t want, TLinkStretch& links, bool on_caller) {
    TScanEnd r;
    int32_t i = 0;
    bool read = false;
    do {
      if (on_caller) MyYieldProcess();
      const int64_t details_at = pos;
      TSkeinRecordView rec;
      read = SkeinRecordAt(map, pos, rec);
      if (read) {
        ++i;
        if (on_caller && temp_int > 0)
          progress.OverallPercent(static_cast<int32_t>(int64_t{i} * 100 / temp_int));
        int32_t e = find(rec.word);
        if (e < 0) {
          r.error = "SaveTheTypesList where1";
          break;
        }
        links.WhereSavedPWPlace(static_cast<size_t>(e), details_at);
        for (int32_t k = 0; k < rec.count && !r.error; ++k) {
          int32_t f = find(rec.Word(k));
          if (f < 0)
            r.error = "SaveTheTypesList where2";
          else
            links.WhereSavedPWPlace(static_cast<size_t>(f), details_at);
        }
        if (r.error) break;
        pos += 16 + 4 * static_cast<int64_t>(rec.count);
      }
    } while (i != want && read);
    r.read_count = i;
    r.read = read;
    r.pos = pos;
    return r;
  };

  // Many records are read in two halves, the second on a second thread;
  // the links come out as one pass in record order gives them. The halves
  // meet where a unit of the records just made begins, or else where a walk
  // over the record heads finds the middle.
  TLinkStretch links, later;
  links.Reset(t.size());
  TScanEnd first_end, later_end;
  int32_t half = 0;
  int64_t mid = saveMultis_pos;
  if (temp_int >= std::max(2, reference_split_records) && SecondThreadAvailable()) {
    const auto& marks = record_unit_marks;
    if (marks.size() > 2 && marks.front() == std::make_pair(0, saveMultis_pos) &&
        marks.back().first == temp_int) {
      auto m = std::lower_bound(marks.begin(), marks.end(), temp_int / 2,
                                [](const auto& x, int32_t v) { return x.first < v; });
      if (m->first > 0 && m->first < temp_int) {
        half = m->first;
        mid = m->second;
      }
    }
    if (half == 0) {
      half = temp_int / 2;
      for (int32_t k = 0; k < half; ++k) {
        TSkeinRecordView rec;
        if (!SkeinRecordAt(map, mid, rec)) {
          half = 0;  // a damaged stretch: one pass meets it as it should
          break;
        }
        mid += 16 + 4 * static_cast<int64_t>(rec.count);
      }
    }
  }
  record_unit_marks.clear();
  // Room for the links is made here, so that the second thread too writes
  // into memory this thread has used before: a record of c partners has c +
  // 1 links and takes 16 + 4 c bytes.
  auto links_in = [](int64_t bytes, int64_t records) {
    return static_cast<size_t>(std::max<int64_t>(0, (bytes - 16 * records) / 4 + records));
  };
  const int64_t records_end = std::max(saveMultis_pos, end - kEndMarkSize);
  links.link_entry.reserve(links_in(records_end - saveMultis_pos, temp_int));
  links.records.reserve(static_cast<size_t>(std::max(0, temp_int)));
  if (half > 0) {
    later.Reset(t.size());
    later.link_entry.reserve(links_in(records_end - mid, temp_int - half));
    later.records.reserve(static_cast<size_t>(temp_int - half));
  }
  if (half > 0) {
    later.Reset(t.size());
    std::exception_ptr later_error;
    std::thread second([&] {
      try {
        later_end = scan(mid, temp_int - half, later, false);
      } catch (...) {
        later_error = std::current_exception();
      }
    });
    try {
      first_end = scan(saveMultis_pos, half, links, true);
    } catch (...) {
      second.join();
      throw;
    }
    second.join();
    if (later_error) std::rethrow_exception(later_error);
    if (!first_end.error && first_end.read_count == half) {
      links.Append(later);
      first_end.read_count += later_end.read_count;
      first_end.read = later_end.read;
      first_end.error = later_end.error;
    }
    later = TLinkStretch();
  } else {
    first_end = scan(saveMultis_pos, temp_int, links, true);
  }
  if (first_end.error) throw EMorvane(first_end.error);
  WriteLinks(sk, t, links, links_start);
  if (first_end.read_count != temp_int || !first_end.read)
    throw EMorvane("SaveTheTypesList not OK");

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
