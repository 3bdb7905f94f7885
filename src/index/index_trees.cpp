#include "index/index_trees.h"

#include <algorithm>

#include "runtime/text.h"

namespace skein {

void TTypeIndexTree::Clear() {
  recs_.clear();
  counter = 0;
  fTotal_tokens = 0;
  modified_ = true;
}

bool TTypeIndexTree::Add(std::unique_ptr<TIndexTypeRec> rec) {
  uint32_t w = rec->word_type_num;
  if (w >= recs_.size()) recs_.resize(static_cast<size_t>(w) + 1);
  if (recs_[w]) return false;
  recs_[w] = std::move(rec);
  ++counter;
  modified_ = true;
  return true;
}

void TTokenIndexTree::BuildFrom(const std::vector<TIndexTypeRec*>& in_word_number_order) {
  TLocaleCollator coll(fLCID);
  struct Keyed {
    std::string key;
    TIndexTypeRec* rec;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(in_word_number_order.size());
  for (TIndexTypeRec* r : in_word_number_order) keyed.push_back({coll.SortKey(r->w), r});
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  items_.clear();
  items_.reserve(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && keyed[i].key == keyed[i - 1].key) continue;  // equal in the locale
    items_.push_back(keyed[i].rec);
  }
}

}  // namespace skein
