#include "skein/record_links.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "runtime/errors.h"
#include "runtime/handover_queue.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/tuning.h"
#include "runtime/yield.h"
#include "skein/skein_record_reader.h"

namespace skein {

namespace {
size_t WriteLinksBlock() {
  return std::max<size_t>(1, Tuning().write_links_block);
}
}  // namespace

TWordList TWordListMaker::Finish() {
  TWordList t;
  for (uint32_t w = 0; w < seen_.size(); ++w)
    if (seen_[w]) t.push_back({w, 0, NONE});
  std::sort(others_.begin(), others_.end());
  others_.erase(std::unique(others_.begin(), others_.end()), others_.end());
  for (uint32_t w : others_) t.push_back({w, 0, NONE});
  return t;
}

TWordEntries::TWordEntries(const TWordList& t, uint32_t n_types) : t_(t) {
  if (!t.empty() && t.back().word < std::max<uint32_t>(1, n_types)) {
    table_.assign(static_cast<size_t>(t.back().word) + 1, -1);
    for (size_t e = 0; e < t.size(); ++e) table_[t[e].word] = static_cast<int32_t>(e);
  }
}

int32_t TWordEntries::Search(uint32_t w) const {
  auto it = std::lower_bound(t_.begin(), t_.end(), w,
                             [](const TWordFreqStartRec& e, uint32_t x) { return e.word < x; });
  if (it == t_.end() || it->word != w) return -1;
  return static_cast<int32_t>(it - t_.begin());
}

namespace {

// A stretch of records whose links are made and written together.
struct TChunk {
  int64_t from, to;   // its records' bytes in the file
  int32_t records;    // number of records
  size_t first_link;  // number of its first link among all links
};

// The links of a chunk in record order: each link's word entry and record.
struct TChunkLinks {
  std::vector<uint32_t> entry;
  std::vector<int64_t> details_at;
};

// The forward read: the records checked and cut into chunks of about
// Tuning().write_links_block links.
struct TScan {
  std::vector<TChunk> chunks;
  size_t links = 0;
  TRecordsRead read;
};

TScan ScanRecords(TFileStream& file, int64_t from, int32_t want, const TWordEntries& entries) {
  TProgressClass& progress = Progress();
  const size_t block = WriteLinksBlock();
  TScan scan;
  TSkeinRecordReader reader(file, from, file.Size());
  int32_t i = 0;
  bool read = false;
  // Until `want` records are read or a read fails; one read at least.
  do {
    MyYieldProcess();
    const int64_t pos = reader.Position();
    TSkeinRecordView rec;
    read = reader.Next(rec) == TSkeinRecordFault::none;
    if (!read) break;
    ++i;
    if (want > 0) progress.OverallPercent(static_cast<int32_t>(int64_t{i} * 100 / want));
    if (entries.Find(rec.word) < 0) throw EMorvane("SaveTheTypesList where1");
    for (int32_t k = 0; k < rec.count; ++k)
      if (entries.Find(rec.Word(k)) < 0) throw EMorvane("SaveTheTypesList where2");
    if (scan.chunks.empty() || scan.links - scan.chunks.back().first_link >= block)
      scan.chunks.push_back({pos, pos, 0, scan.links});
    ++scan.chunks.back().records;
    scan.chunks.back().to = reader.Position();
    scan.links += 1 + static_cast<size_t>(rec.count);
  } while (i != want);
  scan.read = {i, read};
  return scan;
}

// The links of chunk c (its records already checked), read with `reader`.
void ChunkLinksOf(TSkeinRecordReader& reader, const TChunk& c, const TWordEntries& entries,
                  TChunkLinks& out) {
  out.entry.clear();
  out.details_at.clear();
  reader.Restart(c.from, c.to);
  for (int32_t r = 0; r < c.records; ++r) {
    const int64_t pos = reader.Position();
    TSkeinRecordView rec;
    reader.Next(rec);
    out.entry.push_back(static_cast<uint32_t>(entries.Find(rec.word)));
    for (int32_t k = 0; k < rec.count; ++k)
      out.entry.push_back(static_cast<uint32_t>(entries.Find(rec.Word(k))));
    out.details_at.insert(out.details_at.end(), 1 + static_cast<size_t>(rec.count), pos);
  }
}

// The links of chunks [a, b) made from the last to the first: next[e]
// starts as word entry e's first link after chunk b - 1 and ends as its
// first link from chunk a on; freq[e] counts the links of entry e. Each
// chunk's links go to put(first link, links, count), which answers whether
// to go on.
template <class TPut>
void WriteChunks(TFileStream& file, const std::vector<TChunk>& chunks, size_t a, size_t b,
                 const TWordEntries& entries, int64_t links_start, std::vector<int64_t>& next,
                 std::vector<int32_t>& freq, TPut&& put) {
  TChunkLinks links;
  TSkeinRecordReader reader(file, 0, 0);
  std::vector<TPlaceInBPI> block;
  // A link costs a few instructions: the yield call, a few more, is left
  // out of the loop where it would do nothing.
  const bool yields = ThisThreadMayYield();
  for (size_t c = b; c-- > a;) {
    ChunkLinksOf(reader, chunks[c], entries, links);
    const size_t n = links.entry.size();
    block.resize(n);
    for (size_t i = n; i-- > 0;) {
      if (yields) MyYieldProcess();
      const uint32_t e = links.entry[i];
      block[i] = {links.details_at[i], next[e]};
      next[e] = links_start + 16 * static_cast<int64_t>(chunks[c].first_link + i);
      ++freq[e];
    }
    if (!put(chunks[c].first_link, block.data(), n)) return;
  }
}

// A block of links made on the second thread: its first link's number and
// the links.
struct THandedLinks {
  size_t first;
  std::vector<TPlaceInBPI> links;
};

}  // namespace

TRecordsRead WriteRecordLinks(TPlaceInBPIIdexFileStream& sk, TWordList& t,
                              const TWordEntries& entries, TFileStream& records, int64_t from,
                              int32_t want, int64_t links_start) {
  const TScan scan = ScanRecords(records, from, want, entries);
  const std::vector<TChunk>& chunks = scan.chunks;
  auto write = [&](size_t first, const TPlaceInBPI* links, size_t n) {
    sk.WriteAt(links_start + 16 * static_cast<int64_t>(first), links, 16 * static_cast<int64_t>(n));
    return true;
  };
  std::vector<int64_t> next(t.size(), NONE);
  std::vector<int32_t> freq(t.size(), 0);
  // The back half from the chunk that holds the middle link on.
  size_t middle = 0;
  if (HalvesOnTwoThreads(scan.links, Tuning().write_links_split))
    while (middle + 1 < chunks.size() && chunks[middle + 1].first_link <= scan.links / 2) ++middle;
  if (middle == 0) {
    WriteChunks(records, chunks, 0, chunks.size(), entries, links_start, next, freq, write);
  } else {
    // The back half on this thread, the front half on a second one, which
    // first finds each entry's first link in the back half. Only this
    // thread writes: the second hands its blocks over, a few at a time.
    std::vector<int64_t> front_next(t.size(), NONE);
    std::vector<int32_t> front_freq(t.size(), 0);
    THandoverQueue<THandedLinks> handed(4);
    auto write_handed = [&](std::optional<THandedLinks> block) {
      if (block) write(block->first, block->links.data(), block->links.size());
      return block.has_value();
    };
    auto front = [&] {
      THandoverQueue<THandedLinks>::TProducing producing(handed);
      TChunkLinks links;
      TSkeinRecordReader reader(records, 0, 0);
      for (size_t c = middle; c < chunks.size(); ++c) {
        ChunkLinksOf(reader, chunks[c], entries, links);
        for (size_t i = 0; i < links.entry.size(); ++i)
          if (front_next[links.entry[i]] == NONE)
            front_next[links.entry[i]] =
                links_start + 16 * static_cast<int64_t>(chunks[c].first_link + i);
      }
      WriteChunks(records, chunks, 0, middle, entries, links_start, front_next, front_freq,
                  [&](size_t first, const TPlaceInBPI* links, size_t n) {
                    return handed.Push({first, std::vector<TPlaceInBPI>(links, links + n)});
                  });
    };
    DoBothAtOnce(
        [&] {
          THandoverQueue<THandedLinks>::TConsuming consuming(handed);
          WriteChunks(records, chunks, middle, chunks.size(), entries, links_start, next, freq,
                      [&](size_t first, const TPlaceInBPI* links, size_t n) {
                        write(first, links, n);
                        while (write_handed(handed.TryPop())) {
                        }
                        return true;
                      });
          while (write_handed(handed.Pop())) {
          }
        },
        front);
    next.swap(front_next);
    for (size_t e = 0; e < t.size(); ++e) freq[e] += front_freq[e];
  }
  for (size_t e = 0; e < t.size(); ++e) {
    t[e].start = next[e];
    t[e].freq += freq[e];
  }
  return scan.read;
}

}  // namespace skein
