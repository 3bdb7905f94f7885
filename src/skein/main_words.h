// The main-words list: every word that takes part in more skein records than
// the threshold, with its reference count and its slot in ".base_index_sk".
#pragma once

#include <cstdint>
#include <vector>

#include "skein/skein_base_word.h"

namespace skein {

class TSkeinBaseWordHolder {
 public:
  explicit TSkeinBaseWordHolder(const TExtraSkeinBaseWordRec& e) : data(e) {}
  TExtraSkeinBaseWordRec data;
};

class TSkeinBaseWordRecList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void Clear() { items_.clear(); }
  void Add(const TExtraSkeinBaseWordRec& e) { items_.emplace_back(e); }
  // A copy of entry index; all zero for an index outside the list.
  void GetOne(int32_t index, TExtraSkeinBaseWordRec& e) const;
  // Alphabetical (locale order of the texts under lcid) or by frequency,
  // descending. Entries with equal keys keep their relative order.
  void DoASort(TMVSkeinSort how, uint32_t lcid);
  // The entries in the opposite order (a sort read from the other end).
  void Reverse();

 private:
  std::vector<TSkeinBaseWordHolder> items_;
};

}  // namespace skein
