#include "skein/details_rows.h"

#include <algorithm>
#include <unordered_map>

namespace skein {

namespace {

std::string BlanksAsDashes(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '-');
  return s;
}

class TRowMaker {
 public:
  TRowMaker(const TStrAndClusterDetailsList& list, bool as_tree, int level)
      : list_(list), as_tree_(as_tree), level_(level) {
    for (int32_t i = 0; i < list.Count(); ++i) index_of_[&list.Item(i)] = i;
  }

  std::vector<TDetailsRow> Rows() {
    for (int32_t i = 0; i < list_.Count(); ++i) {
      const TStrAndClusterDetailsHolder& h = list_.Item(i);
      const TStrAndClusterDetailsRec& r = h.data;
      if (as_tree_) {
        if (!r.keep_from_root && r.Occurrences() + static_cast<int32_t>(r.filhos.size()) > 0)
          Add(h, 0);
      } else if (r.Occurrences() > 0) {
        Add(h, 0);
      }
    }
    return std::move(rows_);
  }

 private:
  void Add(const TStrAndClusterDetailsHolder& h, int depth) {
    if (as_tree_ && level_ > 0 && depth >= level_) return;
    const TStrAndClusterDetailsRec& r = h.data;
    TDetailsRow row;
    row.level = depth;
    row.skein = BlanksAsDashes(r.cluster);
    row.details = BlanksAsDashes(r.links_str);
    row.index = index_of_.at(&h);
    row.occurrences = r.Occurrences();
    if (as_tree_) {
      int64_t extensions = 0;
      for (const TStrAndClusterDetailsHolder* c : r.filhos) extensions += c->data.Occurrences();
      if (extensions > 0) row.freq = "(+" + std::to_string(extensions) + ")";
    }
    if (row.occurrences > 0) row.freq += " " + std::to_string(row.occurrences);
    rows_.push_back(std::move(row));
    if (as_tree_)
      for (const TStrAndClusterDetailsHolder* c : r.filhos) Add(*c, depth + 1);
  }

  const TStrAndClusterDetailsList& list_;
  bool as_tree_;
  int level_;
  std::unordered_map<const TStrAndClusterDetailsHolder*, int32_t> index_of_;
  std::vector<TDetailsRow> rows_;
};

}  // namespace

std::vector<TDetailsRow> DetailsRows(const TStrAndClusterDetailsList& list, bool as_tree,
                                     int level) {
  return TRowMaker(list, as_tree, level).Rows();
}

}  // namespace skein
