#include "skein/record_links.h"

#include <algorithm>

#include "runtime/yield.h"

namespace skein {

namespace {
constexpr size_t kLinkBatch = 1 << 16;  // links written per block (1 MiB)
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

void WriteLinks(TPlaceInBPIIdexFileStream& sk, TWordList& t, const std::vector<TLinkPart>& parts,
                int64_t links_start) {
  // base[p]: the number of the first link of part p.
  std::vector<size_t> base(parts.size() + 1, 0);
  for (size_t p = 0; p < parts.size(); ++p)
    base[p + 1] = base[p] + parts[p].links->link_entry.size();
  const size_t total = base.back();
  // Going backwards, next[e] ends as word e's first link.
  std::vector<int64_t> next(t.size(), NONE);
  std::vector<TPlaceInBPI> block(std::min<size_t>(kLinkBatch, total));
  size_t p = parts.size();  // the part of link i, and r its record in that part
  size_t r = 0;
  size_t k = total;
  while (k > 0) {
    size_t n = std::min(block.size(), k);
    size_t first = k - n;
    for (size_t i = k; i-- > first;) {
      MyYieldProcess();
      while (i < base[p] || p == parts.size()) {
        --p;
        r = parts[p].links->records.size();
      }
      const TLinkStretch& part = *parts[p].links;
      const size_t local = i - base[p];
      while (r > 0 && static_cast<size_t>(part.records[r - 1].first_link) > local) --r;
      uint32_t e = part.link_entry[local];
      block[i - first] = {part.records[r - 1].details_at + parts[p].shift, next[e]};
      next[e] = links_start + 16 * static_cast<int64_t>(i);
      ++t[e].freq;
    }
    sk.WriteAt(links_start + 16 * static_cast<int64_t>(first), block.data(),
               16 * static_cast<int64_t>(n));
    k = first;
  }
  for (size_t e = 0; e < t.size(); ++e) t[e].start = next[e];
}

}  // namespace skein
