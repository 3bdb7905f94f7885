// References: ".base_index_sk" gets one slot for every word of the pairs, in
// locale order of the words, and for each word a chain of links to every
// skein record that contains it, in the order of the records (how the links
// are noted and written: record_links.h).
//
// The links of skein records just made by the same holder were noted while
// they were made; otherwise the records are read back (many of them in two
// halves, the second on a second thread).
#include <algorithm>

#include "runtime/log.h"
#include "runtime/mapped_file.h"
#include "runtime/messages.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/record_links.h"
#include "skein/skein_holder.h"

namespace skein {

// Reads the skein records back from ".base_pairs" and writes their links;
// raises "SaveTheTypesList where1" / "where2" for a word without an entry
// and "SaveTheTypesList not OK" when fewer records than made can be read.
void T_WholeSkeinHolder::ReadAndWriteLinks(TWordList& t, uint32_t n_types, int64_t links_start) {
  TBasePairsIndex& store = *base_pairs_index;
  TPlaceInBPIIdexFileStream& sk = *store.indexSKfile;
  TProgressClass& progress = Progress();
  const TWordEntries entries(t, n_types);
  auto find = [&](uint32_t w) { return entries.Find(w); };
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
  };
  auto scan = [&](int64_t pos, int32_t want, TLinkStretch& links, bool on_caller) {
    TScanEnd r;
    std::vector<uint32_t> words;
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
        words.clear();
        int32_t e = find(rec.word);
        if (e < 0) {
          r.error = "SaveTheTypesList where1";
          break;
        }
        words.push_back(static_cast<uint32_t>(e));
        for (int32_t k = 0; k < rec.count && !r.error; ++k) {
          int32_t f = find(rec.Word(k));
          if (f < 0)
            r.error = "SaveTheTypesList where2";
          else
            words.push_back(static_cast<uint32_t>(f));
        }
        if (r.error) break;
        links.AddRecord(details_at, words.data(), words.size());
        pos += 16 + 4 * static_cast<int64_t>(rec.count);
      }
    } while (i != want && read);
    r.read_count = i;
    r.read = read;
    return r;
  };

  // Many records are read in two halves, the second on a second thread,
  // meeting where a walk over the record heads finds the middle; the links
  // come out as one pass in record order gives them.
  TLinkStretch links, later;
  TScanEnd first_end, later_end;
  int32_t half = 0;
  int64_t mid = saveMultis_pos;
  if (temp_int >= std::max(2, reference_split_records) && SecondThreadAvailable()) {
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
    later.link_entry.reserve(links_in(records_end - mid, temp_int - half));
    later.records.reserve(static_cast<size_t>(temp_int - half));
    DoBothAtOnce([&] { first_end = scan(saveMultis_pos, half, links, true); },
                 [&] { later_end = scan(mid, temp_int - half, later, false); });
    if (!first_end.error && first_end.read_count == half) {
      first_end.read_count += later_end.read_count;
      first_end.read = later_end.read;
      first_end.error = later_end.error;
    } else {
      later.Clear();
    }
  } else {
    first_end = scan(saveMultis_pos, temp_int, links, true);
  }
  if (first_end.error) throw EMorvane(first_end.error);
  WriteLinks(sk, t, {{&links, 0}, {&later, 0}}, links_start);
  if (first_end.read_count != temp_int || !first_end.read)
    throw EMorvane("SaveTheTypesList not OK");
}

bool T_WholeSkeinHolder::ConstructReferences() {
  OpenStore();
  TBasePairsIndex& store = *base_pairs_index;
  TPlaceInBPIIdexFileStream& sk = *store.indexSKfile;
  TProgressClass& progress = Progress();
  TWordList t;
  // The links noted while the records were made, when they are these
  // records' (the same holder, nothing changed since).
  std::shared_ptr<TPendingLinks> pending = std::move(pending_links);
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
  if (pending) {
    std::vector<TLinkPart> parts;
    for (size_t i = 0; i < pending->stretches.size(); ++i)
      parts.push_back({&pending->stretches[i], pending->shifts[i]});
    WriteLinks(sk, t, parts, links_start);
    pending.reset();
    // As a read of the records finds: without one, the first read meets
    // the end mark.
    if (temp_int == 0) throw EMorvane("SaveTheTypesList not OK");
  } else {
    ReadAndWriteLinks(t, n_types, links_start);
  }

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
