/*
 * Keeps parsed word lists in one map keyed by tool and list kind, guarded by one mutex. Loading
 * parses the file first and touches the map only afterwards, so a reader meets either the old list
 * or the whole new one. Queries find the list, check the index and return copies, which a later
 * replace or clear cannot invalidate.
 */
#include "runtime/word_list_store.h"

#include <algorithm>

namespace skein {

int32_t TWordListStore::LoadedOne(uint8_t tool, TListKind kind, const std::string& filename,
                                  uint32_t lcid, const std::function<void(int32_t)>& on_count) {
  // Read without the lock: the reading yields, and the yield routine may ask
  // the store.
  TListFile list = ReadWordListFile(filename, kind, lcid, on_count);
  // Counted before the move below, which leaves `list` unspecified.
  const auto n = static_cast<int32_t>(list.entries.size());
  std::lock_guard lock(mutex_);
  lists_[{tool, kind}] = std::move(list);
  return n;
}

void TWordListStore::ClearOne(uint8_t tool, TListKind kind) {
  std::lock_guard lock(mutex_);
  lists_.erase({tool, kind});
}

void TWordListStore::ClearAll() {
  std::lock_guard lock(mutex_);
  lists_.clear();
}

bool TWordListStore::IsLoaded(uint8_t tool, TListKind kind) const {
  std::lock_guard lock(mutex_);
  return lists_.count({tool, kind}) > 0;
}

std::string TWordListStore::FileName(uint8_t tool, TListKind kind) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.find({tool, kind});
  return it == lists_.end() ? std::string() : it->second.filename;
}

int32_t TWordListStore::TraversedOne(uint8_t tool, int32_t limit, TListKind kind) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.find({tool, kind});
  if (it == lists_.end() || limit <= 0) return 0;
  // The smaller value never exceeds `limit`, so the cast back to int32_t cannot overflow: 2,500
  // entries with limit 1,000 give 1,000.
  return static_cast<int32_t>(
      std::min<size_t>(it->second.entries.size(), static_cast<size_t>(limit)));
}

int32_t TWordListStore::LemmaPairEntriesAltogether(uint8_t tool) const {
  return TraversedOne(tool, INT32_MAX, lk_lemma);
}

// The caller must hold mutex_ and finish with the pointer before releasing it, since it points
// into the map.
const TWordListEntry* TWordListStore::Entry(uint8_t tool, TListKind kind, int32_t i) const {
  auto it = lists_.find({tool, kind});
  if (it == lists_.end() || i < 0 || static_cast<size_t>(i) >= it->second.entries.size())
    return nullptr;
  return &it->second.entries[static_cast<size_t>(i)];
}

// Takes no lock itself: GetAString locks mutex_, and a std::mutex must not be locked twice by one
// thread.
std::string TWordListStore::LemmaHeadWords(uint8_t tool, int32_t i) const {
  return GetAString(tool, lk_lemma, i);
}

std::vector<std::string> TWordListStore::LemmaVariantsOf(uint8_t tool, int32_t i) const {
  std::lock_guard lock(mutex_);
  const TWordListEntry* e = Entry(tool, lk_lemma, i);
  return e ? e->forms : std::vector<std::string>();
}

std::string TWordListStore::GetAString(uint8_t tool, TListKind kind, int32_t i) const {
  std::lock_guard lock(mutex_);
  const TWordListEntry* e = Entry(tool, kind, i);
  return e ? e->word : std::string();
}

TWordListStore& WordLists() {
  static TWordListStore store;
  return store;
}

}  // namespace skein
