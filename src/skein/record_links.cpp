#include "skein/record_links.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "runtime/ordered_units.h"
#include "runtime/yield.h"

namespace skein {

namespace {
size_t WriteLinksBlock() {
  return std::max<size_t>(1, write_links_block);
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

// Links [from, to) written from the last to the first: next[e] starts as
// word entry e's first link after `to` and ends as its first link from
// `from`; freq[e] counts the links of entry e. Each block goes to put(first
// link, links, count).
template <class TPut>
void WriteLinkRange(const std::vector<TLinkPart>& parts, const std::vector<size_t>& base,
                    int64_t links_start, size_t from, size_t to, std::vector<int64_t>& next,
                    std::vector<int32_t>& freq, bool on_caller, TPut&& put) {
  std::vector<TPlaceInBPI> block(std::min(WriteLinksBlock(), to - from));
  size_t p = parts.size();  // the part of link i, and r its record in that part
  size_t r = 0;
  size_t k = to;
  while (k > from) {
    const size_t n = std::min(block.size(), k - from);
    const size_t first = k - n;
    for (size_t i = k; i-- > first;) {
      if (on_caller) MyYieldProcess();
      while (p == parts.size() || i < base[p]) {
        --p;
        r = parts[p].links->records.size();
      }
      const TLinkStretch& part = *parts[p].links;
      const size_t local = i - base[p];
      while (r > 0 && static_cast<size_t>(part.records[r - 1].first_link) > local) --r;
      const uint32_t e = part.link_entry[local];
      block[i - first] = {part.records[r - 1].details_at + parts[p].shift, next[e]};
      next[e] = links_start + 16 * static_cast<int64_t>(i);
      ++freq[e];
    }
    put(first, block.data(), n);
    k = first;
  }
}

}  // namespace

void WriteLinks(TPlaceInBPIIdexFileStream& sk, TWordList& t, const std::vector<TLinkPart>& parts,
                int64_t links_start) {
  // base[p]: the number of the first link of part p.
  std::vector<size_t> base(parts.size() + 1, 0);
  for (size_t p = 0; p < parts.size(); ++p)
    base[p + 1] = base[p] + parts[p].links->link_entry.size();
  const size_t total = base.back();
  auto write = [&](size_t first, const TPlaceInBPI* links, size_t n) {
    sk.WriteAt(links_start + 16 * static_cast<int64_t>(first), links, 16 * static_cast<int64_t>(n));
  };
  std::vector<int64_t> next(t.size(), NONE);
  std::vector<int32_t> freq(t.size(), 0);
  const size_t middle = HalvesOnTwoThreads(total, write_links_split) ? total / 2 : 0;
  if (middle == 0) {
    WriteLinkRange(parts, base, links_start, 0, total, next, freq, true, write);
  } else {
    // The back half on this thread, the front half on a second one, which
    // first finds each entry's first link in the back half. Only this
    // thread writes: the second hands its blocks over, a few at a time.
    std::vector<int64_t> front_next(t.size(), NONE);
    std::vector<int32_t> front_freq(t.size(), 0);
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::pair<size_t, std::vector<TPlaceInBPI>>> handed;
    bool front_done = false, abandoned = false;
    auto write_handed = [&](bool all) {
      std::unique_lock lock(m);
      while (true) {
        while (!handed.empty()) {
          auto [first, links] = std::move(handed.front());
          handed.pop_front();
          changed.notify_all();
          lock.unlock();
          write(first, links.data(), links.size());
          lock.lock();
        }
        if (!all || front_done) return;
        changed.wait_for(lock, std::chrono::milliseconds(2));
        lock.unlock();
        MyYieldProcessNow();
        lock.lock();
      }
    };
    auto front = [&] {
      // Done, however it ends: the writer stops waiting.
      struct TDone {
        std::mutex& m;
        std::condition_variable& changed;
        bool& done;
        ~TDone() {
          std::lock_guard lock(m);
          done = true;
          changed.notify_all();
        }
      } done{m, changed, front_done};
      size_t p = 0;
      for (size_t i = middle; i < total; ++i) {
        while (i >= base[p + 1]) ++p;
        const uint32_t e = parts[p].links->link_entry[i - base[p]];
        if (front_next[e] == NONE) front_next[e] = links_start + 16 * static_cast<int64_t>(i);
      }
      WriteLinkRange(parts, base, links_start, 0, middle, front_next, front_freq, false,
                     [&](size_t first, const TPlaceInBPI* links, size_t n) {
                       std::unique_lock lock(m);
                       changed.wait(lock, [&] { return handed.size() < 4 || abandoned; });
                       if (abandoned) return;
                       handed.emplace_back(first, std::vector<TPlaceInBPI>(links, links + n));
                     });
    };
    DoBothAtOnce(
        [&] {
          try {
            WriteLinkRange(parts, base, links_start, middle, total, next, freq, true,
                           [&](size_t first, const TPlaceInBPI* links, size_t n) {
                             write(first, links, n);
                             write_handed(false);
                           });
            write_handed(true);
          } catch (...) {
            std::lock_guard lock(m);
            abandoned = true;
            changed.notify_all();
            throw;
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
}

}  // namespace skein
