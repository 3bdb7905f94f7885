// The index handler's trees.
//
// TTypeIndexTree holds every loaded type record by word number. Lookups by
// word number are the hot path of the whole tool, so the records are kept in
// a dense array indexed by word number (an unloaded number holds nullptr);
// an in-order visit is a walk over the array, i.e. ascending word number.
//
// TTokenIndexTree orders the same records by their texts under the locale
// for the pair association pass: a vector of borrowed record pointers sorted
// by ICU sort key; of several texts that compare equal, the one inserted
// first (the lowest word number) is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "index/index_records.h"

namespace skein {

class TIndexHandler;

struct TBaseIndexTree {
  TIndexHandler* fIndexPai = nullptr;
  uint32_t fLCID = 0;
  bool uses_unicode = false;
  int32_t fMin_show = 0;
  float fMax_working_percent = 100.0f;
  bool fprocess_all = true;
  bool fOmit_numbers = false;
  int64_t fTotal_tokens = 0;
};

class TTypeIndexTree : public TBaseIndexTree {
 public:
  void Clear();
  // Takes ownership; answers false when the word number is already present.
  bool Add(std::unique_ptr<TIndexTypeRec> rec);
  const TIndexTypeRec* WhereIs(uint32_t w) const {
    return w < recs_.size() ? recs_[w].get() : nullptr;
  }
  TIndexTypeRec* WhereIs(uint32_t w) { return w < recs_.size() ? recs_[w].get() : nullptr; }
  int32_t counter = 0;
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }
  // Visits the loaded records in ascending word number.
  template <typename F>
  void Traverse(F&& visit) {
    modified_ = false;
    for (auto& r : recs_)
      if (r) visit(*r);
  }
  size_t Capacity() const { return recs_.size(); }

 private:
  std::vector<std::unique_ptr<TIndexTypeRec>> recs_;
  bool modified_ = false;
};

class TTokenIndexTree : public TBaseIndexTree {
 public:
  // Orders the records by text under fLCID; texts equal in the locale keep
  // only the first record given.
  void BuildFrom(const std::vector<TIndexTypeRec*>& in_word_number_order);
  void Clear() { items_.clear(); }
  const std::vector<TIndexTypeRec*>& Items() const { return items_; }
  int32_t counter() const { return static_cast<int32_t>(items_.size()); }
  bool MI_store_all_positions = false;
  int32_t last_this_percent = -1;
  int32_t last_overall_percent = -1;

 private:
  std::vector<TIndexTypeRec*> items_;
};

}  // namespace skein
