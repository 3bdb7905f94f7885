// Building the detailed cluster list of a main word: collecting the variants
// from the word's chain of reference links, keeping those that hold the
// other selected words, and dropping the empty ones.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "runtime/block_reader.h"
#include "runtime/byte_arena.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/open_table.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/tuning.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein/main_words.h"
#include "skein/skein_holder.h"
#include "skein/word_sequences.h"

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

// Variant numbers by sort key: an open-addressing table of indexes into the
// caller's key list, each with 32 bits of the key's hash, so that a key is
// compared only with keys of the same hash bits (no allocation per key).
class TKeyTable {
 public:
  void Reserve(size_t n) { table_.Reset(std::bit_ceil(std::max<size_t>(16, 2 * n))); }
  // The slot of `key`: the variant number, or -1 for a new key, which the
  // caller then sets and announces with Added.
  static uint64_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }
  int32_t& Find(std::string_view key, uint64_t h, const std::vector<std::string_view>& keys) {
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    TSlot& slot = table_.Probe(h, [&](const TSlot& s) {
      return s.tag == tag && keys[static_cast<size_t>(s.variant)] == key;
    });
    slot.tag = tag;
    return slot.variant;
  }
  void Added(const std::vector<std::string_view>& keys) {
    if (2 * keys.size() > table_.Size()) Rehash(2 * table_.Size(), keys);
  }

 private:
  struct TSlot {
    int32_t variant = -1;
    uint32_t tag = 0;
    bool Free() const { return variant < 0; }
  };
  void Rehash(size_t size, const std::vector<std::string_view>& keys) {
    table_.Reset(size);
    for (size_t k = 0; k < keys.size(); ++k) {
      const uint64_t h = std::hash<std::string_view>()(keys[k]);
      table_.FreeSlot(h) = {static_cast<int32_t>(k), static_cast<uint32_t>(h >> 32)};
    }
  }
  TOpenTable<TSlot> table_;
};

}  // namespace

// One thread's share of the collecting: the variants of a stretch of the
// main word's occurrences, merged by text under the locale. A hash of
// collation sort keys stands in for the seeded tree keyed by text: equal
// sort keys are exactly the texts the locale comparison calls equal, and
// sorting the variants by key at the end gives the tree's in-order walk.
// The first occurrence met keeps its text and word list.
class TStrAndClusterDetailsList::TCollector {
 public:
  // `expected`: at most this many variants are met here (one per
  // occurrence), so that nothing grows on the way.
  // The records are read from `pairs_file` (its first `pairs_length`
  // bytes), forward, in blocks of `block` bytes of this collector's own.
  TCollector(TStrAndClusterDetailsList& list, TFileStream& pairs_file, int64_t pairs_length,
             size_t block, size_t n_types, size_t expected)
      : list_(list), pairs_(pairs_file, pairs_length, block), collator_(list.fLCID) {
    joint_.assign(n_types, 0);
    // Only the words met are copied (up to 2 GB of text; any further word
    // is read from its type record).
    text_at_.assign(n_types, ~0u);
    text_length_.assign(n_types, 0);
    // Room not written to costs no memory; the tables, which are written
    // all over, start smaller and grow (most occurrences of a frequent word
    // repeat the words of others).
    const size_t table = std::min<size_t>(expected, size_t{1} << 16);
    by_key_.Reserve(table);
    sequences_.Reserve(expected, 6 * expected, table);
    variant_of_.reserve(expected);
    keys_.reserve(expected);
    found_.reserve(expected);
    first_words_.reserve(6 * expected);
  }

  // AddSkeinOccurrence for each of the n occurrences at P (offsets in
  // ".base_pairs").
  //
  // An occurrence's record is read, and its words counted, a few
  // occurrences before it is looked up by its words, so that its slot in
  // the table of word sequences is on the way meanwhile. The text and sort
  // key are made only for a sequence of words not met before (most
  // occurrences of a frequent word repeat the words of others). The
  // look-ups are made in the order of the occurrences; a record that
  // cannot be read raises when its turn comes, as in one pass.
  void Collect(const int64_t* P, size_t n) {
    const int32_t references = list_.fBasedOnRec.WordnumAndFreq.freq;
    for (size_t i = 0; i < n + kAhead; ++i) {
      // Occurrence i - kAhead leaves its place to occurrence i.
      if (i >= kAhead) {
        const size_t done = i - kAhead;
        const int64_t c = static_cast<int64_t>(done) + 1;
        if (c % 512 == 511 && references > 511) {
          const int32_t percent = static_cast<int32_t>(c * 100 / static_cast<int64_t>(n));
          Progress().ThisPercent(percent);
          Progress().OverallPercent(40 + percent * 2 / 5);
        }
        MyYieldProcess();
        AddSkeinOccurrence(pending_[done % kAhead]);
      }
      if (i < n) ReadSkeinOccurrence(P[i], pending_[i % kAhead]);
    }
  }

  // Puts this collector's variants in the order of their keys (on the
  // thread that collected them). The keys' first eight bytes, as a number
  // that orders as they do, decide most comparisons without reading the
  // keys.
  void SortByKey() {
    order_.resize(found_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
      unsigned char first[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      std::memcpy(first, keys_[i].data(), std::min<size_t>(8, keys_[i].size()));
      uint64_t prefix = 0;
      for (unsigned char c : first) prefix = prefix << 8 | c;
      order_[i] = {prefix, static_cast<uint32_t>(i)};
    }
    std::sort(order_.begin(), order_.end(),
              [&](const TOrder& a, const TOrder& b) { return Before(a, *this, b, *this); });
  }

  // Hands the variants to the list in the order of their keys, with the
  // joint frequencies; `later` (or null) holds the variants of the
  // occurrences after these, sorted too: a variant met in both gets its
  // later occurrences after these ones.
  void Finish(TCollector* later) {
    if (later) {
      for (size_t w = 0; w < joint_.size(); ++w) joint_[w] += later->joint_[w];
      for (const auto& [w, c] : later->sparse_joint_) sparse_joint_[w] += c;
    }
    for (size_t w = 0; w < joint_.size(); ++w)
      if (joint_[w] != 0) list_.joint_frequency_tree[static_cast<uint32_t>(w)] = joint_[w];
    for (const auto& [w, c] : sparse_joint_) list_.joint_frequency_tree[w] += c;
    // Every variant has an occurrence. The list is then to be sorted by
    // text and, for equal texts, by occurrences descending; no two variants
    // have texts the locale calls equal, so the order of their keys already
    // is that order. The two sorted runs are merged.
    const std::vector<TOrder> none;
    const std::vector<TOrder>& theirs = later ? later->order_ : none;
    const auto shift = static_cast<int64_t>(first_words_.size());
    list_.items.reserve(order_.size() + theirs.size());
    size_t i = 0, j = 0;
    while (i < order_.size() || j < theirs.size()) {
      if (j == theirs.size() ||
          (i < order_.size() && Before(order_[i], *this, theirs[j], *later))) {
        list_.items.push_back(std::move(found_[order_[i++].variant]));
        continue;
      }
      auto& d = later->found_[theirs[j].variant];
      if (i < order_.size() && !Before(theirs[j], *later, order_[i], *this)) {
        // The same variant: its later occurrences go after these.
        auto& mine = found_[order_[i++].variant];
        const auto& more = d->data.data_list->items;
        auto& items = mine->data.data_list->items;
        items.reserve(items.size() + more.size());  // no more room than they need
        items.insert(items.end(), more.begin(), more.end());
        list_.items.push_back(std::move(mine));
      } else {
        d->data.words_at += shift;
        list_.items.push_back(std::move(d));
      }
      ++j;
    }
    list_.first_words = std::move(first_words_);
    if (later)
      list_.first_words.insert(list_.first_words.end(), later->first_words_.begin(),
                               later->first_words_.end());
  }

 private:
  // A variant's place in the order of keys.
  struct TOrder {
    uint64_t prefix;  // the key's first eight bytes
    uint32_t variant;
  };
  static bool Before(const TOrder& a, const TCollector& in_a, const TOrder& b,
                     const TCollector& in_b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return in_a.keys_[a.variant] < in_b.keys_[b.variant];
  }

  // An occurrence read, waiting for its look-up.
  struct TPending {
    int64_t P = 0;
    bool readable = false;
    TSkeinRecordView rec;          // its paired words in `paired`
    std::vector<uint32_t> paired;  // scratch of the read
    std::vector<uint32_t> words;   // the base word, then the paired words
    uint64_t hash = 0;             // of `words`
  };
  static constexpr size_t kAhead = 8;

  void ReadSkeinOccurrence(int64_t P, TPending& o) {
    o.P = P;
    o.readable = SkeinRecordFrom(pairs_, P, o.rec, o.paired);
    if (!o.readable) return;
    o.words.assign(1, o.rec.word);
    o.words.insert(o.words.end(), o.paired.begin(), o.paired.end());
    for (uint32_t w : o.words) {
      MyYieldProcess();
      NoteWordInSkein(w);
    }
    o.hash = TWordSequences::Hash(o.words.data(), o.words.size());
    sequences_.Prefetch(o.hash);
  }

  void AddSkeinOccurrence(const TPending& o) {
    if (!o.readable) throw EMorvane("GetACluster");
    const int32_t seen = sequences_.Find(o.words.data(), o.words.size(), o.hash);
    const int32_t variant =
        seen >= 0 ? variant_of_[static_cast<size_t>(seen)] : NewSequence(o.words, o.hash);
    found_[static_cast<size_t>(variant)]->data.data_list->Add(o.P);
  }

  // The variant of words not met before: the one of their text under the
  // locale, new when no text met so far is equal to it.
  int32_t NewSequence(const std::vector<uint32_t>& words, uint64_t words_hash) {
    cluster_.clear();
    for (size_t k = 0; k < words.size(); ++k) {
      if (k) cluster_ += ' ';
      cluster_ += WordText(words[k]);
    }
    key_.clear();
    collator_.AppendSortKey(cluster_, key_);
    const uint64_t hash = TKeyTable::Hash(key_);
    int32_t& slot = by_key_.Find(key_, hash, keys_);
    int32_t variant = slot;
    if (variant < 0) {
      TStrAndClusterDetailsRec d;
      d.cluster = cluster_;
      d.data_list = std::make_shared<TClusterDetailsAtList>(list_.Skeinholder);
      d.words_at = static_cast<int64_t>(first_words_.size());
      d.words_count = static_cast<int32_t>(words.size());
      first_words_.insert(first_words_.end(), words.begin(), words.end());
      variant = slot = static_cast<int32_t>(found_.size());
      keys_.push_back(key_store_.Add(key_));
      found_.push_back(std::make_unique<TStrAndClusterDetailsHolder>(std::move(d)));
      by_key_.Added(keys_);  // may move the slots
    }
    sequences_.Add(words.data(), words.size(), words_hash);
    variant_of_.push_back(variant);
    return variant;
  }

  // Counts word n in the main word's records.
  void NoteWordInSkein(uint32_t n) {
    if (n < joint_.size())
      ++joint_[n];
    else
      ++sparse_joint_[n];
  }

  // The text of word n, from a copy of the texts met so far kept end to
  // end (the type records lie all over memory); valid until the next call.
  std::string_view WordText(uint32_t n) {
    const TIndexHandler* ih = list_.Skeinholder->IndexHandler.get();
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

  TStrAndClusterDetailsList& list_;
  TBlockReader pairs_;
  TLocaleCollator collator_;
  TByteArena key_store_;
  TKeyTable by_key_;
  // The word sequences met, and the variant of each.
  TWordSequences sequences_;
  std::vector<int32_t> variant_of_;
  std::string cluster_, key_;  // scratch of NewSequence
  std::vector<std::string_view> keys_;
  std::vector<std::unique_ptr<TStrAndClusterDetailsHolder>> found_;
  std::vector<uint32_t> first_words_;
  std::vector<int32_t> joint_;  // by word number
  std::unordered_map<uint32_t, int32_t> sparse_joint_;
  std::string word_texts_;                       // the texts met, end to end
  std::vector<uint32_t> text_at_, text_length_;  // by word number; at = ~0: not met
  TPending pending_[kAhead];
  std::vector<TOrder> order_;  // made by SortByKey
};

void TStrAndClusterDetailsList::CollectMainWordClusters(const TExtraSkeinBaseWordRec& e) {
  T_WholeSkeinHolder& holder = *Skeinholder;
  fBasedOnRec = holder.GetSlotBaseWordRec(e.based_on);
  TWordAndPlaceInBPI r = holder.GetIndexASKFileWordAndPlaceInBPI(e.based_on);
  // A word without references has no chain (its slot's start is NONE).
  if (r.word_start_and_freq.start == NONE || r.PlaceInBPI.details_at == NONE) return;

  // Both files are read forward in blocks: the chain jumps forwards through
  // ".base_index_sk", and its links name records of ".base_pairs" in file
  // order. The blocks are large for a word with many references, whose
  // links and records lie close together (a few times more bytes than it
  // needs, but one read for thousands of them).
  TBasePairsIndex& store = *holder.base_pairs_index;
  TPlaceInBPIIdexFileStream& sk = *store.indexSKfile;
  store.Flush();
  sk.Flush();
  const int64_t sk_size = sk.Size();
  const int32_t references = fBasedOnRec.WordnumAndFreq.freq;
  auto block_for = [&](int64_t file_size) {
    const bool close = references > 0 && static_cast<int64_t>(references) * 1024 >= file_size;
    return close ? size_t{1} << 20 : size_t{16384};
  };
  TBlockReader links(sk, sk_size, block_for(sk_size));

  // The chain: the first link comes with the slot; each link names the next
  // until NONE. A sound chain has no more links than the file holds, so a
  // longer walk means the links loop. Only the walk tests the stop level.
  const int64_t max_links = sk_size > kSlotsStart ? (sk_size - kSlotsStart) / 16 : 0;
  std::vector<int64_t> occurrences;
  occurrences.reserve(static_cast<size_t>(std::clamp<int64_t>(references, 0, max_links + 1)));
  // A faulty link is raised once the occurrences before it are collected,
  // so that a faulty record among them comes first, as in one pass.
  bool faulty_link = false;
  int64_t links_read = 0;
  TPlaceInBPI link = r.PlaceInBPI;
  // The walk shows its progress against the reference count, as the first
  // two fifths of the whole; the collecting the next two.
  TProgressClass& progress = Progress();
  while (!StopRequested()) {
    MyYieldProcess();
    if ((links_read & 0xFFFF) == 0xFFFF && references > 0) {
      const int32_t percent =
          static_cast<int32_t>(std::min<int64_t>(100, links_read * 100 / references));
      progress.ThisPercent(percent);
      progress.OverallPercent(percent * 2 / 5);
    }
    occurrences.push_back(link.details_at);
    // Said once the walk is under way (a report serves the message loop, so
    // a stop asked for then still keeps the first occurrence).
    if (occurrences.size() == 1)
      progress.ProgressShortMessage(MsgFmt("MVReadingSkeinsOfX", fBasedOnRec.str));
    if (link.next == NONE) break;
    if (++links_read > max_links || link.next < kSlotsStart || link.next > sk_size - 16) {
      faulty_link = true;
      break;
    }
    const uint8_t* next = links.Bytes(link.next, 16);
    if (!next) {
      faulty_link = true;
      break;
    }
    std::memcpy(&link, next, 16);
  }

  progress.ProgressShortMessage(MsgFmt("MVCollectingVariantsOfX", fBasedOnRec.str));
  progress.OverallPercent(40);
  // Many occurrences are collected in two halves, the second on a second
  // thread, and the halves merged: the list comes out as one collector
  // going through them in order makes it.
  const TIndexHandler* ih = holder.IndexHandler.get();
  const size_t n_types = ih ? static_cast<size_t>(std::max(0, ih->overall_index_types)) : 0;
  const size_t n = occurrences.size();
  const size_t half = HalfOf(n, Tuning().collect_split_occurrences);
  const size_t block = block_for(store.Size());
  TCollector first(*this, store, store.Size(), block, n_types, half);
  std::unique_ptr<TCollector> second;
  if (half < n)
    second = std::make_unique<TCollector>(*this, store, store.Size(), block, n_types, n - half);
  // Each half is sorted by key on its own thread; the sorted halves are
  // then merged.
  InHalves(half, n, [&](size_t part, size_t from, size_t to) {
    TCollector& c = part == 0 ? first : *second;
    c.Collect(occurrences.data() + from, to - from);
    c.SortByKey();
  });
  if (faulty_link) throw EMorvane("GetIndexASKFileWordAndPlaceInBPI");
  first.Finish(second.get());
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
