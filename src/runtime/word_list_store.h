// TWordListStore: the word lists loaded in this process, one per tool and
// list kind (lemma, match, stop, relation), the tool's library of word
// lists: it loads a list from a file, clears it, counts it and answers its
// entries by index, in the list's alphabetical order.
//
// The store holds lists only for this process. Which lists count as loaded
// across runs is kept by the settings store (runtime/loaded_lists.h), which
// reads the lists into this store when they are needed.
//
// Every operation is safe from any thread; entries are answered as copies.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "runtime/word_list.h"

namespace skein {

class TWordListStore {
 public:
  // Reads the file as a list of this kind for the tool (ReadWordListFile)
  // and answers its number of entries (above 0). The list replaces the one
  // held before only when it was read whole; on any error (EWordListFile,
  // EMorvane for a stop) the list held before stays.
  int32_t LoadedOne(uint8_t tool, TListKind kind, const std::string& filename, uint32_t lcid,
                    const std::function<void(int32_t)>& on_count = {});
  void ClearOne(uint8_t tool, TListKind kind);
  // Every list of every tool.
  void ClearAll();

  bool IsLoaded(uint8_t tool, TListKind kind) const;
  // The file the list was read from ("" when none is loaded).
  std::string FileName(uint8_t tool, TListKind kind) const;

  // The number of entries of the list, at most `limit` (0 when none).
  int32_t TraversedOne(uint8_t tool, int32_t limit, TListKind kind) const;
  // The number of lemmas (head words) of the tool's lemma list.
  int32_t LemmaPairEntriesAltogether(uint8_t tool) const;
  // Head word i of the lemma list; its forms, in file order. Empty when i is
  // out of range.
  std::string LemmaHeadWords(uint8_t tool, int32_t i) const;
  std::vector<std::string> LemmaVariantsOf(uint8_t tool, int32_t i) const;
  // Entry i of a list of any kind (for a lemma list, the head word); empty
  // when i is out of range.
  std::string GetAString(uint8_t tool, TListKind kind, int32_t i) const;

 private:
  const TWordListEntry* Entry(uint8_t tool, TListKind kind, int32_t i) const;

  mutable std::mutex mutex_;
  std::map<std::pair<uint8_t, int>, TListFile> lists_;
};

// The process's one store.
TWordListStore& WordLists();

}  // namespace skein
