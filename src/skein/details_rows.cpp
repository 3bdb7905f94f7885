#include "skein/details_rows.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "runtime/prefetch.h"

namespace skein {

namespace {

// An entry spans three cache lines; a row reads from each.
void PrefetchEntry(const TStrAndClusterDetailsHolder* h) {
  const char* p = reinterpret_cast<const char*>(h);
  for (size_t at = 0; at < sizeof *h; at += 64) PrefetchLine(p + at);
  PrefetchLine(p + sizeof *h - 1);
}

// s with every blank made "-", eight bytes at a time.
void Dashes(std::string& s) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  char* p = s.data();
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    // 0x80 in each byte that is a blank, exactly.
    const uint64_t x = v ^ (kOnes * ' ');
    const uint64_t blank = ~(((x & kLow7) + kLow7) | x | kLow7);
    v += (blank >> 7) * ('-' - ' ');
    std::memcpy(p + i, &v, 8);
  }
  for (; i < s.size(); ++i)
    if (p[i] == ' ') p[i] = '-';
}

}  // namespace

TDetailsRows::TDetailsRows(const TStrAndClusterDetailsList& list, bool as_tree, int level)
    : list_(list), as_tree_(as_tree), level_(level) {
  // The tree reaches entries through their parents' pointers: each entry
  // is numbered with its index, so that a child's row finds it.
  if (as_tree_)
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->number = static_cast<int32_t>(i);
}

// A child is an entry of the same list (the tree is built so), numbered
// above; one never numbered is not.
int32_t TDetailsRows::IndexOf(const TStrAndClusterDetailsHolder* h) const {
  const int32_t i = h->number;
  if (i < 0 || i >= list_.Count()) throw std::out_of_range("details row: child outside the list");
  return i;
}

bool TDetailsRows::AtTop(const TStrAndClusterDetailsRec& r) const {
  if (as_tree_)
    return !r.keep_from_root && r.Occurrences() + static_cast<int32_t>(r.filhos.size()) > 0;
  return r.Occurrences() > 0;
}

int32_t TDetailsRows::Middle() const {
  const int32_t n = list_.Count();
  // A top-level entry counts with its children (their children aside).
  std::vector<int64_t> rows(static_cast<size_t>(n), 0);
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TStrAndClusterDetailsRec& r = list_.items[static_cast<size_t>(i)]->data;
    if (AtTop(r)) total += rows[static_cast<size_t>(i)] = 1 + (as_tree_ ? r.filhos.size() : 0);
  }
  int64_t so_far = 0;
  for (int32_t i = 0; i < n; ++i) {
    so_far += rows[static_cast<size_t>(i)];
    if (2 * so_far >= total) return i + 1;
  }
  return n;
}

void TDetailsRows::ForEach(int32_t from, int32_t to,
                           const std::function<void(const TDetailsRow&)>& sink) const {
  TDetailsRow row;
  const auto& items = list_.items;
  to = std::min(to, list_.Count());
  for (int32_t i = std::max(0, from); i < to; ++i) {
    const size_t at = static_cast<size_t>(i);
    // The entries, their occurrence lists and texts lie anywhere in memory:
    // ask for them a few rows ahead.
    if (i + 16 < to) PrefetchEntry(items[at + 16].get());
    if (i + 8 < to) {
      const TStrAndClusterDetailsRec& ahead = items[at + 8]->data;
      if (ahead.data_list) PrefetchLine(ahead.data_list.get());
      PrefetchLine(ahead.cluster.data());
    }
    const TStrAndClusterDetailsHolder& h = *items[at];
    if (AtTop(h.data)) Add(h, i, 0, row, sink);
  }
}

void TDetailsRows::Add(const TStrAndClusterDetailsHolder& h, int32_t index, int depth,
                       TDetailsRow& row,
                       const std::function<void(const TDetailsRow&)>& sink) const {
  if (as_tree_ && level_ > 0 && depth >= level_) return;
  const TStrAndClusterDetailsRec& r = h.data;
  row.level = depth;
  row.skein.assign(r.cluster);
  Dashes(row.skein);
  row.details.assign(r.links_str);
  Dashes(row.details);
  row.index = index;
  row.occurrences = r.Occurrences();
  row.freq.clear();
  char digits[24];
  if (as_tree_) {
    // The children lie anywhere in memory: each child's entry is asked for
    // a few children before its occurrence list, and that a few children
    // before its count is read.
    int64_t extensions = 0;
    const auto& f = r.filhos;
    for (size_t k = 0; k < f.size(); ++k) {
      if (k + 16 < f.size()) PrefetchEntry(f[k + 16]);
      if (k + 8 < f.size() && f[k + 8]->data.data_list) {
        PrefetchLine(f[k + 8]->data.data_list.get());
        PrefetchLine(f[k + 8]->data.cluster.data());
      }
      extensions += f[k]->data.Occurrences();
    }
    if (extensions > 0) {
      row.freq += "(+";
      row.freq.append(digits, std::to_chars(digits, digits + sizeof digits, extensions).ptr);
      row.freq += ')';
    }
  }
  if (row.occurrences > 0) {
    row.freq += ' ';
    row.freq.append(digits, std::to_chars(digits, digits + sizeof digits, row.occurrences).ptr);
  }
  sink(row);
  if (as_tree_) {
    const auto& f = r.filhos;
    for (size_t k = 0; k < f.size(); ++k) {
      // (Read again here, after the other children of a long list.)
      if (k + 8 < f.size()) PrefetchEntry(f[k + 8]);
      if (k + 4 < f.size()) PrefetchLine(f[k + 4]->data.cluster.data());
      Add(*f[k], IndexOf(f[k]), depth + 1, row, sink);
    }
  }
}

std::vector<TDetailsRow> DetailsRows(const TStrAndClusterDetailsList& list, bool as_tree,
                                     int level) {
  std::vector<TDetailsRow> rows;
  ForEachDetailsRow(list, as_tree, level, [&](const TDetailsRow& r) { rows.push_back(r); });
  return rows;
}

void ForEachDetailsRow(const TStrAndClusterDetailsList& list, bool as_tree, int level,
                       const std::function<void(const TDetailsRow&)>& sink) {
  TDetailsRows(list, as_tree, level).ForEach(0, list.Count(), sink);
}

}  // namespace skein
