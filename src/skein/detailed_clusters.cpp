// Building the detailed cluster list of a main word: collecting the variants
// from the word's chain of reference links, keeping those that hold the
// other selected words, and dropping the empty ones.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "runtime/mapped_file.h"

#include "runtime/errors.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein/main_words.h"
#include "skein/skein_holder.h"

namespace skein {

bool T_WholeSkeinHolder::BuildDetailedClusterlist(std::vector<int32_t>& BaseItems,
                                                  bool cluster_too) {
  DetailedClusterList = std::make_unique<TStrAndClusterDetailsList>(this, TextSettings().lcid());
  if (BaseItems.empty()) return false;
  OpenStore();
  TExtraSkeinBaseWordRec e;
  if (MainWords) MainWords->GetOne(BaseItems[0], e);
  TStrAndClusterDetailsList& list = *DetailedClusterList;
  list.CollectMainWordClusters(e);
  if (BaseItems.size() > 1) list.KeepClustersContainingAll(BaseItems, MainWords.get());
  list.RemoveEmptyClusters();
  if (list.Count() == 0) return false;
  if (cluster_too) list.BuildClusterTree();
  return true;
}

namespace {

// Byte strings kept in chunks that never move, so that views of them stay
// valid while more are added.
class TByteArena {
 public:
  std::string_view Add(std::string_view s) {
    if (s.size() > room_) {
      const size_t n = std::max<size_t>(size_t{1} << 20, s.size());
      chunks_.push_back(std::make_unique<char[]>(n));
      next_ = chunks_.back().get();
      room_ = n;
    }
    std::memcpy(next_, s.data(), s.size());
    std::string_view v(next_, s.size());
    next_ += s.size();
    room_ -= s.size();
    return v;
  }

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  size_t room_ = 0;
};

// Variant numbers by sort key: open addressing over a power-of-two table of
// indexes into the caller's key list (no allocation per key).
class TKeyTable {
 public:
  void Reserve(size_t n) { Rehash(std::bit_ceil(std::max<size_t>(16, 2 * n)), {}); }
  // The slot of `key`: the variant number, or -1 for a new key, which the
  // caller then sets and announces with Added.
  int32_t& Find(std::string_view key, const std::vector<std::string_view>& keys) {
    size_t i = std::hash<std::string_view>()(key) & (slots_.size() - 1);
    while (slots_[i] >= 0 && keys[static_cast<size_t>(slots_[i])] != key)
      i = (i + 1) & (slots_.size() - 1);
    return slots_[i];
  }
  void Added(const std::vector<std::string_view>& keys) {
    if (2 * keys.size() > slots_.size()) Rehash(2 * slots_.size(), keys);
  }

 private:
  void Rehash(size_t size, const std::vector<std::string_view>& keys) {
    slots_.assign(size, -1);
    for (size_t k = 0; k < keys.size(); ++k) {
      size_t i = std::hash<std::string_view>()(keys[k]) & (size - 1);
      while (slots_[i] >= 0) i = (i + 1) & (size - 1);
      slots_[i] = static_cast<int32_t>(k);
    }
  }
  std::vector<int32_t> slots_;
};

}  // namespace

std::string_view TStrAndClusterDetailsList::WordText(uint32_t n) {
  const TIndexHandler* ih = Skeinholder->IndexHandler.get();
  const std::string* text = nullptr;
  if (n >= text_at_.size() || (text_at_[n] == ~0u && word_texts_.size() >= (1u << 31))) {
    text = ih ? ih->WordFromWordType(n) : nullptr;
    return text ? std::string_view(*text) : std::string_view();
  }
  if (text_at_[n] == ~0u) {
    text = ih ? ih->WordFromWordType(n) : nullptr;
    text_at_[n] = static_cast<uint32_t>(word_texts_.size());
    text_length_[n] = text ? static_cast<uint32_t>(text->size()) : 0;
    if (text) word_texts_ += *text;
  }
  return std::string_view(word_texts_).substr(text_at_[n], text_length_[n]);
}

std::string_view TStrAndClusterDetailsList::NoteWordInSkein(uint32_t n) {
  if (n < dense_joint_freqs_.size())
    ++dense_joint_freqs_[n];
  else
    ++joint_frequency_tree[n];
  return WordText(n);
}

void TStrAndClusterDetailsList::GetACluster(const TSkeinRecordView& r, std::string& cluster) {
  cluster.clear();
  cluster += NoteWordInSkein(r.word);
  for (int32_t k = 0; k < r.count; ++k) {
    MyYieldProcess();
    cluster += ' ';
    cluster += NoteWordInSkein(r.Word(k));
  }
}

void TStrAndClusterDetailsList::CollectMainWordClusters(const TExtraSkeinBaseWordRec& e) {
  T_WholeSkeinHolder& holder = *Skeinholder;
  fBasedOnRec = holder.GetSlotBaseWordRec(e.based_on);
  TWordAndPlaceInBPI r = holder.GetIndexASKFileWordAndPlaceInBPI(e.based_on);
  // A word without references has no chain (its slot's start is NONE).
  if (r.word_start_and_freq.start == NONE || r.PlaceInBPI.details_at == NONE) return;

  // Both files are read through maps: the chain jumps backwards through
  // ".base_index_sk" and each link names a record somewhere in ".base_pairs".
  TBasePairsIndex& store = *holder.base_pairs_index;
  TPlaceInBPIIdexFileStream& sk = *store.indexSKfile;
  store.Flush();
  sk.Flush();
  const TMappedFile pairs(store.FileName(), store.Size());
  const int64_t sk_size = sk.Size();
  const TMappedFile links(sk.FileName(), sk_size);

  const TIndexHandler* ih = holder.IndexHandler.get();
  const size_t n_types = ih ? static_cast<size_t>(std::max(0, ih->overall_index_types)) : 0;
  dense_joint_freqs_.assign(n_types, 0);
  // Only the words met are copied (up to 2 GB of text; any further word is
  // read from its type record).
  text_at_.assign(n_types, ~0u);
  text_length_.assign(n_types, 0);
  word_texts_.clear();

  // Variants are merged by text under the locale: a hash of collation sort
  // keys stands in for the seeded tree keyed by text. Equal sort keys are
  // exactly the texts the locale comparison calls equal; sorting the
  // variants by key at the end gives the tree's in-order walk. The first
  // occurrence met keeps its text and word list.
  TLocaleCollator collator(fLCID);
  TByteArena key_store;
  TKeyTable by_key;
  std::vector<std::string_view> keys;
  std::vector<std::unique_ptr<TStrAndClusterDetailsHolder>> found;
  std::string cluster, key;
  const int32_t references = fBasedOnRec.WordnumAndFreq.freq;
  // The chain's length is known (and bounded by the file): room for every
  // occurrence being a variant of its own with four words.
  const int64_t max_links = sk_size > kSlotsStart ? (sk_size - kSlotsStart) / 16 : 0;
  const size_t expected = static_cast<size_t>(
      std::clamp<int64_t>(references, 0, std::min<int64_t>(max_links, 1 << 24)));
  by_key.Reserve(expected);
  keys.reserve(expected);
  found.reserve(expected);
  first_words.reserve(4 * expected);
  int64_t c = 0;
  auto add_skein_occurrence = [&](int64_t P) {
    ++c;
    if (c % 512 == 511 && references > 511)
      Progress().ThisPercent(static_cast<int32_t>(c * 100 / references));
    MyYieldProcess();
    TSkeinRecordView rec;
    if (!SkeinRecordAt(pairs, P, rec)) throw EMorvane("GetACluster");
    GetACluster(rec, cluster);
    key.clear();
    collator.AppendSortKey(cluster, key);
    int32_t& slot = by_key.Find(key, keys);
    int32_t variant = slot;
    if (variant < 0) {
      TStrAndClusterDetailsRec d;
      d.cluster = cluster;
      d.data_list = std::make_shared<TClusterDetailsAtList>(Skeinholder);
      d.words_at = static_cast<int64_t>(first_words.size());
      d.words_count = 1 + rec.count;
      first_words.push_back(rec.word);
      for (int32_t k = 0; k < rec.count; ++k) first_words.push_back(rec.Word(k));
      variant = slot = static_cast<int32_t>(found.size());
      keys.push_back(key_store.Add(key));
      found.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(d)));
      by_key.Added(keys);  // may move the slots
    }
    found[static_cast<size_t>(variant)]->data.data_list->Add(P);
  };

  // The chain: the first link comes with the slot; each link names the next
  // until NONE. A sound chain has no more links than the file holds, so a
  // longer walk means the links loop.
  int64_t links_read = 0;
  TPlaceInBPI link = r.PlaceInBPI;
  while (!StopRequested()) {
    MyYieldProcess();
    add_skein_occurrence(link.details_at);
    if (link.next == NONE) break;
    if (++links_read > max_links || link.next < kSlotsStart || link.next > sk_size - 16)
      throw EMorvane("GetIndexASKFileWordAndPlaceInBPI");
    std::memcpy(&link, links.Data() + link.next, 16);
  }

  for (size_t w = 0; w < dense_joint_freqs_.size(); ++w)
    if (dense_joint_freqs_[w] != 0)
      joint_frequency_tree[static_cast<uint32_t>(w)] = dense_joint_freqs_[w];
  dense_joint_freqs_.clear();
  dense_joint_freqs_.shrink_to_fit();
  text_at_.clear();
  text_at_.shrink_to_fit();
  text_length_.clear();
  text_length_.shrink_to_fit();
  word_texts_.clear();
  word_texts_.shrink_to_fit();

  // Every variant here has an occurrence. The list is then to be sorted by
  // text and, for equal texts, by occurrences descending; no two variants
  // have texts the locale calls equal, so the order of their keys already
  // is that order.
  std::vector<int32_t> order(found.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
  });
  items.reserve(found.size());
  for (int32_t i : order) items.push_back(std::move(found[static_cast<size_t>(i)]));
}

void TStrAndClusterDetailsList::KeepClustersContainingAll(std::vector<int32_t>& base_items,
                                                          const TSkeinBaseWordRecList* main_words) {
  for (size_t i = 1; i < base_items.size(); ++i) {
    TExtraSkeinBaseWordRec e;
    if (main_words) main_words->GetOne(base_items[i], e);
    base_items[i] =
        static_cast<int32_t>(Skeinholder->GetSlotBaseWordRec(e.based_on).WordnumAndFreq.wordnumber);
  }
  const size_t required = base_items.size() - 1;
  std::vector<bool> found(required);
  const int32_t references = fBasedOnRec.WordnumAndFreq.freq;
  const int64_t n = Count();
  for (int64_t k = 0; k < n; ++k) {
    if (k % 512 == 511 && references > 511)
      Progress().ThisPercent(static_cast<int32_t>(k * 100 / n));
    MyYieldProcess();
    std::fill(found.begin(), found.end(), false);
    TStrAndClusterDetailsRec& rec = items[static_cast<size_t>(k)]->data;
    if (rec.Occurrences() > 0) {
      rec.cluster_info = rec.data_list->GetClusterInfo(0);
      for (const TClusterData& d : rec.cluster_info) {
        for (size_t j = 0; j < required; ++j) {
          if (!found[j] && static_cast<uint32_t>(base_items[j + 1]) == d.wordnumber) {
            found[j] = true;
            break;
          }
        }
      }
    }
    if (std::find(found.begin(), found.end(), false) != found.end())
      items[static_cast<size_t>(k)].reset();
  }
  std::erase(items, nullptr);
}

void TStrAndClusterDetailsList::RemoveEmptyClusters() {
  std::erase_if(items, [](const auto& h) { return h->data.Occurrences() == 0; });
}

}  // namespace skein
