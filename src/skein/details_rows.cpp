#include "skein/details_rows.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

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
      index_of_.reserve(static_cast<size_t>(list.Count()));
      for (int32_t i = 0; i < list.Count(); ++i) index_of_[&list.Item(i)] = i;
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
      for (const TStrAndClusterDetailsHolder* c : r.filhos) Add(*c, index_of_.at(c), depth + 1);
  }

  const TStrAndClusterDetailsList& list_;
  bool as_tree_;
  int level_;
  const std::function<void(const TDetailsRow&)>& sink_;
  std::unordered_map<const TStrAndClusterDetailsHolder*, int32_t> index_of_;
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
