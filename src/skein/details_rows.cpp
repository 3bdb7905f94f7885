#include "skein/details_rows.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "runtime/prefetch.h"

namespace skein {

namespace {

class TRowMaker {
 public:
  TRowMaker(const TStrAndClusterDetailsList& list, bool as_tree, int level,
            const std::function<void(const TDetailsRow&)>& sink)
      : list_(list), as_tree_(as_tree), level_(level), sink_(sink) {
    // The tree reaches entries through their parents' pointers; the flat
    // view needs no look-up.
    if (as_tree_) {
      const size_t n = static_cast<size_t>(list.Count());
      slots_.assign(std::bit_ceil(std::max<size_t>(16, 2 * n)), {nullptr, 0});
      shift_ = 64 - std::countr_zero(slots_.size());
      for (int32_t i = 0; i < list.Count(); ++i) {
        const TStrAndClusterDetailsHolder* h = &list.Item(i);
        size_t at = SlotOf(h);
        while (slots_[at].entry && slots_[at].entry != h) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = {h, i};
      }
    }
  }

  void Rows() {
    const int32_t n = list_.Count();
    for (int32_t i = 0; i < n; ++i) {
      // The entries and their occurrence lists lie anywhere in memory: ask
      // for them a few rows ahead.
      if (i + 16 < n) PrefetchLine(&list_.Item(i + 16));
      if (i + 8 < n && list_.Item(i + 8).data.data_list)
        PrefetchLine(list_.Item(i + 8).data.data_list.get());
      const TStrAndClusterDetailsHolder& h = list_.Item(i);
      const TStrAndClusterDetailsRec& r = h.data;
      if (as_tree_) {
        if (!r.keep_from_root && r.Occurrences() + static_cast<int32_t>(r.filhos.size()) > 0)
          Add(h, i, 0);
      } else if (r.Occurrences() > 0) {
        Add(h, i, 0);
      }
    }
  }

 private:
  void Add(const TStrAndClusterDetailsHolder& h, int32_t index, int depth) {
    if (as_tree_ && level_ > 0 && depth >= level_) return;
    const TStrAndClusterDetailsRec& r = h.data;
    row_.level = depth;
    row_.skein.assign(r.cluster);
    std::replace(row_.skein.begin(), row_.skein.end(), ' ', '-');
    row_.details.assign(r.links_str);
    std::replace(row_.details.begin(), row_.details.end(), ' ', '-');
    row_.index = index;
    row_.occurrences = r.Occurrences();
    row_.freq.clear();
    char digits[24];
    if (as_tree_) {
      int64_t extensions = 0;
      for (const TStrAndClusterDetailsHolder* c : r.filhos) PrefetchLine(c);
      for (const TStrAndClusterDetailsHolder* c : r.filhos)
        if (c->data.data_list) PrefetchLine(c->data.data_list.get());
      for (const TStrAndClusterDetailsHolder* c : r.filhos) extensions += c->data.Occurrences();
      if (extensions > 0) {
        row_.freq += "(+";
        row_.freq.append(digits, std::to_chars(digits, digits + sizeof digits, extensions).ptr);
        row_.freq += ')';
      }
    }
    if (row_.occurrences > 0) {
      row_.freq += ' ';
      row_.freq.append(digits, std::to_chars(digits, digits + sizeof digits, row_.occurrences).ptr);
    }
    sink_(row_);
    if (as_tree_)
      for (const TStrAndClusterDetailsHolder* c : r.filhos) Add(*c, IndexOf(c), depth + 1);
  }

  // Pointer to index: open addressing over twice as many slots as entries.
  struct TSlot {
    const TStrAndClusterDetailsHolder* entry;
    int32_t index;
  };
  size_t SlotOf(const TStrAndClusterDetailsHolder* h) const {
    const uint64_t v = reinterpret_cast<uintptr_t>(h) >> 4;
    return static_cast<size_t>((v * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  int32_t IndexOf(const TStrAndClusterDetailsHolder* h) const {
    for (size_t at = SlotOf(h);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at].entry == h) return slots_[at].index;
      // A child that is not an entry of the list.
      if (!slots_[at].entry) throw std::out_of_range("details row: child outside the list");
    }
  }

  const TStrAndClusterDetailsList& list_;
  bool as_tree_;
  int level_;
  const std::function<void(const TDetailsRow&)>& sink_;
  std::vector<TSlot> slots_;
  int shift_ = 64;
  TDetailsRow row_;
};

}  // namespace

std::vector<TDetailsRow> DetailsRows(const TStrAndClusterDetailsList& list, bool as_tree,
                                     int level) {
  std::vector<TDetailsRow> rows;
  ForEachDetailsRow(list, as_tree, level, [&](const TDetailsRow& r) { rows.push_back(r); });
  return rows;
}

void ForEachDetailsRow(const TStrAndClusterDetailsList& list, bool as_tree, int level,
                       const std::function<void(const TDetailsRow&)>& sink) {
  TRowMaker(list, as_tree, level, sink).Rows();
}

}  // namespace skein
