// The skein list in one pass over the skein records.
//
// A main word's detailed cluster list holds the skein records that contain
// the word, grouped by their text under the locale (equal sort keys). A
// variant's frequency is its number of records; its text and words are
// those of its first record in file order; the relation check tests each
// of those words w against the main word M with J = the number of M's
// records that also hold w, and M's reference count. None of this needs the
// list itself, so every list is had at once:
//
// 1. Every record is read once, in file order. Records with the same words
//    in the same order are one sequence, with its count and first record.
// 2. For every two words that share a record, J = the number of records
//    holding both: the sum of the counts of the sequences holding both.
// 3. The sequences are grouped by the sort key of their text. Two
//    sequences fall in one group only when texts of different words are
//    equal in the locale.
// 4. For each group and each main word among its words, the group's
//    sequences that hold the main word make that word's variant: its
//    frequency is the sum of their counts, its text and words the first
//    one's. It passes the minimum frequency and the relation check, or not,
//    exactly as it does in the main word's list.
// 5. The variants that pass go to the working list as the main words' lists
//    would add them: the lines are ordered by the sort key of the lower-case
//    text, and of equal ones the first in the order (main word, then sort
//    key of the variant's text) gives the text, the highest frequency the
//    number.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "runtime/byte_arena.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/open_table.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/relation_check.h"
#include "skein/skein_holder.h"
#include "skein/skein_list.h"
#include "skein/skein_record_reader.h"
#include "skein/word_sequences.h"

namespace skein {

namespace {

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

// The distinct word sequences of the records, numbered in the order of
// their first records, each with its number of records.
class TSequences {
 public:
  struct TSequence {
    uint32_t number;  // in the table
    int32_t length;
    int32_t count;  // records
  };

  // One more record with words w[0..n); answers its sequence.
  uint32_t Add(const uint32_t* w, int32_t n) {
    const size_t length = static_cast<size_t>(n);
    const uint64_t h = TWordSequences::Hash(w, length);
    const int32_t found = table_.Find(w, length, h);
    if (found >= 0) {
      ++seqs[static_cast<size_t>(found)].count;
      return static_cast<uint32_t>(found);
    }
    const uint32_t s = table_.Add(w, length, h);
    seqs.push_back({s, n, 1});
    return s;
  }

  // Room for `sequences` of `words` words in all; the table starts with
  // room for `table` of them.
  void Reserve(size_t sequences, size_t words, size_t table) {
    seqs.reserve(sequences);
    table_.Reserve(sequences, words, table);
  }
  // The table is not needed once every record is in.
  void DropTable() { table_.DropTable(); }

  const uint32_t* Words(const TSequence& s) const { return table_.Words(s.number); }

  std::vector<TSequence> seqs;

 private:
  TWordSequences table_;
};

// For every two words that share a record: J, the records holding both,
// and whether each of them, as the main word, lets the other pass the
// relation thresholds. The pairs are kept in two tables by a bit of their
// hash, so that two threads can fill them at once.
class TPairs {
 public:
  struct TPair {
    uint64_t key = kEmpty;  // lower word << 32 | higher word
    int32_t joint = 0;
    // Bit 0: the lower word as the main word passes the higher; bit 1: the
    // other way round.
    uint8_t passes = 0;
    bool Free() const { return key == kEmpty; }
  };
  static constexpr uint64_t kEmpty = ~uint64_t{0};  // never a key: the lower word is lower

  static uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? uint64_t{a} << 32 | b : uint64_t{b} << 32 | a;
  }
  // The table of a key with hash h.
  static size_t Part(uint64_t h) { return h >> 63; }

  // Adds `count` records to the pair with hash h in table `part`.
  void Add(size_t part, uint64_t key, uint64_t h, int32_t count) {
    parts_[part].Find(key, h).joint += count;
  }
  // The pair of a and b, or null.
  const TPair* Lookup(uint32_t a, uint32_t b) const {
    const uint64_t key = Key(a, b), h = Mix(key);
    return parts_[Part(h)].Lookup(key, h);
  }
  void Prefetch(uint32_t a, uint32_t b) const {
    const uint64_t h = Mix(Key(a, b));
    parts_[Part(h)].Prefetch(h);
  }
  // Whether the pair's main word m lets the other pass.
  static bool Passes(const TPair& p, uint32_t m, uint32_t other) {
    return (p.passes >> (m < other ? 0 : 1)) & 1;
  }
  std::vector<TPair>& Slots(size_t part) { return parts_[part].table.Slots(); }

 private:
  struct TTable {
    TOpenTable<TPair> table;
    size_t used = 0;

    TPair& Find(uint64_t key, uint64_t h) {
      if (2 * (used + 1) > table.Size()) Grow();
      TPair& p = table.Probe(h, [key](const TPair& q) { return q.key == key; });
      if (p.Free()) {
        p.key = key;
        ++used;
      }
      return p;
    }
    const TPair* Lookup(uint64_t key, uint64_t h) const {
      if (table.Empty()) return nullptr;
      const TPair& p = table.Probe(h, [key](const TPair& q) { return q.key == key; });
      return p.Free() ? nullptr : &p;
    }
    void Prefetch(uint64_t h) const {
      if (!table.Empty()) table.Prefetch(h);
    }
    void Grow() {
      std::vector<TPair> old = std::move(table.Slots());
      table.Reset(std::max<size_t>(1024, 2 * old.size()));
      for (const TPair& p : old)
        if (!p.Free()) table.FreeSlot(Mix(p.key)) = p;
    }
  };
  TTable parts_[2];
};

// True when lower-casing cannot change the text: ASCII without capitals.
bool PlainLowerCase(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z')) return false;
  return true;
}

// The first eight bytes of a key as a number that orders as they do, so
// that most comparisons of keys need no memory of the keys.
uint64_t Prefix(std::string_view k) {
  unsigned char first[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(first, k.data(), std::min<size_t>(8, k.size()));
  uint64_t p = 0;
  for (unsigned char c : first) p = p << 8 | c;
  return p;
}

class TOnePass {
 public:
  TOnePass(T_WholeSkeinHolder& h, int32_t min_freq)
      : h_(h), ih_(*h.IndexHandler), min_freq_(min_freq), checks_(h.checks) {
    n_types_ = static_cast<size_t>(std::max(0, ih_.overall_index_types));
    N_ = ih_.TotalTokensInIndex;
    any_statistic_ = AnyRelationStatisticEnabled(checks_);
  }

  // False when the records are not as the skein step writes them (the list
  // must then be made by main words).
  bool Run(TSkeinList& out) {
    h_.OpenStore();
    if (!MainWordsFromSlots() || !ReadRecords()) return false;
    if (StopRequested()) return Stopped(out);
    if (any_statistic_) JointFrequencies();
    if (StopRequested()) return Stopped(out);
    SortKeys();
    if (StopRequested()) return Stopped(out);
    GroupByKey();
    Evaluate();
    if (StopRequested()) return Stopped(out);
    Lines(out);
    return true;
  }

 private:
  using TSequence = TSequences::TSequence;

  static bool Stopped(TSkeinList& out) {
    out.lines.clear();
    out.count = 0;
    out.stopped = true;
    return true;
  }

  // The main words by word number: their place in MainWords (the first,
  // for a word listed twice) and their reference count, from their slots.
  bool MainWordsFromSlots() {
    rank_.assign(n_types_, -1);
    ref_count_.assign(n_types_, 0);
    const int32_t n_slots = n_slots_ = h_.IndexSKfileNWords();
    TPlaceInBPIIdexFileStream& sk = *h_.base_pairs_index->indexSKfile;
    sk.Flush();
    std::vector<TWordFreqStartRec> slots(static_cast<size_t>(n_slots));
    const int64_t bytes = 16 * static_cast<int64_t>(n_slots);
    if (bytes > 0 && sk.ReadAt(kSlotsStart, slots.data(), bytes) != bytes)
      throw EMorvane("GetIndexASKFileWordAndPlaceInBPI");
    for (int32_t i = h_.MainWords->Count(); i-- > 0;) {
      TExtraSkeinBaseWordRec e;
      h_.MainWords->GetOne(i, e);
      if (e.based_on < 0 || e.based_on >= n_slots) return false;
      const TWordFreqStartRec& slot = slots[static_cast<size_t>(e.based_on)];
      if (slot.start == NONE) continue;  // a word without references has an empty list
      if (slot.word >= n_types_) return false;
      rank_[slot.word] = i;
      ref_count_[slot.word] = slot.freq;
    }
    return true;
  }

  // Where the skein records begin: the first reference link, which the
  // references write for the first record's base word; -1 when there are
  // no links.
  int64_t RecordsStart() {
    TPlaceInBPIIdexFileStream& sk = *h_.base_pairs_index->indexSKfile;
    const int64_t first_link = kSlotsStart + 16 * static_cast<int64_t>(n_slots_);
    TPlaceInBPI link;
    if (sk.ReadAt(first_link, &link, 16) != 16) return -1;
    return link.details_at;
  }

  // Step 1: every record read once, forward, in large blocks; the words met
  // get their type records and texts.
  bool ReadRecords() {
    TBasePairsIndex& store = *h_.base_pairs_index;
    store.Flush();
    const int64_t end = store.Size() - kEndMarkSize;
    const int64_t start = RecordsStart();
    if (start < 0) return true;  // no records
    if (start < kHeaderSize || start > end) throw EMorvane("GetACluster");
    TProgressClass& progress = Progress();
    progress.ProgressShortMessage(Msg("MVSkeinListReadingRecords"));
    met_.assign(n_types_, 0);
    freq_.assign(n_types_, 0);
    text_.assign(n_types_, std::string_view());
    plain_.assign(n_types_, 1);
    // A record takes 20 bytes or more, 4 for each of its words: room for
    // as many as the records can hold is reserved (and takes memory only as
    // it is used), so that nothing is copied as the lists grow. The table
    // starts at a few hundred thousand sequences (a record takes 28 bytes or
    // so; many records repeat the words of others) and grows as needed.
    sequences_.Reserve(static_cast<size_t>((end - start) / 20),
                       static_cast<size_t>((end - start) / 4),
                       std::min<size_t>(static_cast<size_t>((end - start) / 28), size_t{1} << 19));
    TSkeinRecordReader reader(store, start, end);
    std::vector<uint32_t> w;
    int64_t records = 0;
    while (!reader.AtEnd()) {
      MyYieldProcess();
      if (StopRequested()) return true;
      TSkeinRecordView r;
      if (reader.Next(r) != TSkeinRecordFault::none) throw EMorvane("GetACluster");
      w.resize(static_cast<size_t>(r.count) + 1);
      w[0] = r.word;
      for (int32_t k = 0; k < r.count; ++k) w[static_cast<size_t>(k) + 1] = r.Word(k);
      for (size_t a = 0; a < w.size(); ++a) {
        if (!Met(w[a])) return false;
        for (size_t b = 0; b < a; ++b)
          if (w[a] == w[b]) return false;
      }
      sequences_.Add(w.data(), static_cast<int32_t>(w.size()));
      if (++records % 65536 == 0)
        progress.OverallPercent(static_cast<int32_t>((reader.Position() - start) * 40 /
                                                     std::max<int64_t>(1, end - start)));
    }
    sequences_.DropTable();
    return true;
  }

  // Notes word w when first met: its type record must be its own.
  bool Met(uint32_t w) {
    if (w >= n_types_) return false;
    if (met_[w]) return true;
    TIndexTypeRec scratch;
    const TIndexTypeRecDisk& t = TypeRecordForWord(ih_, w, scratch);
    if (t.word_type_num != w) return false;
    met_[w] = 1;
    freq_[w] = t.freq;
    if (const std::string* s = ih_.WordFromWordType(w)) text_[w] = *s;
    if (!PlainLowerCase(text_[w])) plain_[w] = 0;
    return true;
  }

  // Step 2: J for every two words sharing a record, and what the relation
  // test says of each as the other's main word.
  void JointFrequencies() {
    // Each thread goes through every sequence and keeps the pairs of its
    // table, then tests them.
    InHalves(HalfOf(2, 2), 2, [&](size_t, size_t from, size_t to) {
      for (size_t part = from; part < to; ++part) {
        for (const TSequence& s : sequences_.seqs) {
          MyYieldProcess();
          const uint32_t* w = sequences_.Words(s);
          for (int32_t a = 0; a < s.length; ++a)
            for (int32_t b = 0; b < a; ++b) {
              const uint64_t key = TPairs::Key(w[a], w[b]), h = Mix(key);
              if (TPairs::Part(h) == part) pairs_.Add(part, key, h, s.count);
            }
        }
        for (TPairs::TPair& p : pairs_.Slots(part)) {
          MyYieldProcess();
          if (p.Free()) continue;
          const uint32_t lo = static_cast<uint32_t>(p.key >> 32);
          const uint32_t hi = static_cast<uint32_t>(p.key);
          if (rank_[lo] >= 0 &&
              WordPassesRelationThresholds(checks_, ref_count_[lo], freq_[hi], p.joint, N_))
            p.passes |= 1;
          if (rank_[hi] >= 0 &&
              WordPassesRelationThresholds(checks_, ref_count_[hi], freq_[lo], p.joint, N_))
            p.passes |= 2;
        }
      }
    });
  }

  // The text of a sequence: its words' texts joined by single blanks.
  void Text(const TSequence& s, std::string& out) const {
    out.clear();
    const uint32_t* w = sequences_.Words(s);
    for (int32_t k = 0; k < s.length; ++k) {
      if (k) out += ' ';
      out += text_[w[k]];
    }
  }

  // Step 3a: the sort key of every sequence's text, and of its lower-case
  // text where lower-casing changes it; in two halves on two threads for
  // many. The keys are made from the words' UTF-16 texts, joined.
  void SortKeys() {
    Progress().ProgressShortMessage(Msg("MVSkeinListSortKeys"));
    std::vector<size_t> u16_at(n_types_, 0), u16_length(n_types_, 0);
    std::u16string u16_texts;
    for (size_t w = 0; w < n_types_; ++w) {
      if (!met_[w]) continue;
      u16_at[w] = u16_texts.size();
      u16_texts += Utf8ToUtf16(text_[w]);
      u16_length[w] = u16_texts.size() - u16_at[w];
    }
    const size_t n = sequences_.seqs.size();
    key_.resize(n);
    const size_t half = HalfOf(n, 4096);
    std::vector<std::pair<size_t, std::string_view>> lower_first, lower_second;
    InHalves(half, n, [&](size_t part, size_t from, size_t to) {
      TLocaleCollator coll(h_.TextSettings().lcid());
      TByteArena& arena = part == 0 ? arena_ : second_arena_;
      auto& lower = part == 0 ? lower_first : lower_second;
      std::u16string u;
      std::string text, key;
      for (size_t i = from; i < to; ++i) {
        MyYieldProcess();
        if ((i & 0xFFFF) == 0)
          Progress().OverallPercent(static_cast<int32_t>(40 + i * 40 / std::max<size_t>(1, half)));
        if (StopRequested()) return;
        const TSequence& s = sequences_.seqs[i];
        const uint32_t* w = sequences_.Words(s);
        u.clear();
        bool plain = true;
        for (int32_t k = 0; k < s.length; ++k) {
          if (k) u += u' ';
          u.append(u16_texts, u16_at[w[k]], u16_length[w[k]]);
          plain = plain && plain_[w[k]];
        }
        key.clear();
        coll.AppendSortKey16(u, key);
        key_[i] = arena.Add(key);
        if (plain) continue;
        Text(s, text);
        const std::string low = LowerCase(text);
        if (low == text) continue;
        key.clear();
        coll.AppendSortKey(low, key);
        lower.emplace_back(i, arena.Add(key));
      }
    });
    for (auto* part : {&lower_first, &lower_second})
      for (const auto& [i, k] : *part) lower_key_.emplace(static_cast<uint32_t>(i), k);
  }

  // The working list's key of sequence s: the sort key of its lower-case
  // text.
  std::string_view LowerKey(size_t s) const {
    if (lower_key_.empty()) return key_[s];
    auto it = lower_key_.find(static_cast<uint32_t>(s));
    return it == lower_key_.end() ? key_[s] : it->second;
  }

  // Step 3b: the groups of equal sort keys, each a chain of its sequences
  // in the order of their first records.
  void GroupByKey() {
    const size_t n = sequences_.seqs.size();
    next_in_group_.assign(n, -1);
    leads_.assign(n, 1);
    struct TLead {
      int32_t sequence = -1;  // the group's first sequence; -1: free
      bool Free() const { return sequence < 0; }
    };
    TOpenTable<TLead> groups;
    groups.Reset(std::bit_ceil(std::max<size_t>(1024, 2 * n)));
    std::vector<int32_t> last(n, -1);
    for (size_t i = 0; i < n; ++i) {
      MyYieldProcess();
      const std::string_view k = key_[i];
      TLead& group = groups.Probe(std::hash<std::string_view>()(k), [&](const TLead& g) {
        return key_[static_cast<size_t>(g.sequence)] == k;
      });
      if (group.Free()) {
        group.sequence = static_cast<int32_t>(i);
        last[i] = static_cast<int32_t>(i);
        continue;
      }
      const size_t lead = static_cast<size_t>(group.sequence);
      next_in_group_[static_cast<size_t>(last[lead])] = static_cast<int32_t>(i);
      last[lead] = static_cast<int32_t>(i);
      leads_[i] = 0;
    }
  }

  // The relation test of each two words of sequence s, each as the other's
  // main word, into `verdicts`: [a * length + b] is 1 when word a as the
  // main word lets word b pass, 0 when not, and 2 when b is not tested (no
  // record shares them). The pairs' slots are asked for first, all at once.
  void Verdicts(const TSequence& s, std::vector<uint8_t>& verdicts) const {
    const size_t k = static_cast<size_t>(s.length);
    verdicts.assign(k * k, 2);
    if (!any_statistic_) return;
    const uint32_t* w = sequences_.Words(s);
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b < a; ++b) pairs_.Prefetch(w[a], w[b]);
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b < a; ++b) {
        const TPairs::TPair* p = pairs_.Lookup(w[a], w[b]);
        if (!p || p->joint == 0) continue;
        verdicts[a * k + b] = TPairs::Passes(*p, w[a], w[b]);
        verdicts[b * k + a] = TPairs::Passes(*p, w[b], w[a]);
      }
  }

  // Whether the variant of sequence s (its verdicts made) passes the
  // relation check for its word at `main` as the main word.
  bool Passes(size_t s, int32_t main, const std::vector<uint8_t>& verdicts) {
    if (checks_.lookup_required()) {
      if (lookup_.empty()) lookup_.assign(sequences_.seqs.size(), -1);
      if (lookup_[s] < 0) {
        std::string text;
        Text(sequences_.seqs[s], text);
        lookup_[s] = h_.SearchWordFoundInContext(text) ? 1 : 0;
      }
      if (lookup_[s] == 0) return false;
    }
    if (!any_statistic_) return true;
    const size_t k = static_cast<size_t>(sequences_.seqs[s].length);
    const uint8_t* v = verdicts.data() + static_cast<size_t>(main) * k;
    bool hide = true;
    for (size_t b = 0; b < k; ++b) {
      if (b == static_cast<size_t>(main) || v[b] == 2) continue;
      const bool failed = v[b] == 0;
      hide = failed && checks_.hide_failing();
      if (!failed && !checks_.test_all_words()) break;
    }
    return !hide;
  }

  // Step 4: each group's variants, and whether they pass; the groups in
  // two halves on two threads for many (one thread when the look-up word
  // is asked for, which the holder tests).
  void Evaluate() {
    Progress().ProgressShortMessage(Msg("MVSkeinListChecking"));
    const size_t n = sequences_.seqs.size();
    const size_t half = checks_.lookup_required() ? n : HalfOf(n, 4096);
    TEvaluation second;
    InHalves(half, n, [&](size_t part, size_t from, size_t to) {
      TEvaluation& e = part == 0 ? first_ : second;
      for (size_t lead = from; lead < to; ++lead) {
        MyYieldProcess();
        if ((lead & 0xFFFF) == 0)
          Progress().OverallPercent(
              static_cast<int32_t>(80 + lead * 15 / std::max<size_t>(1, half)));
        if (StopRequested()) return;
        if (leads_[lead]) EvaluateGroup(lead, e);
      }
    });
    first_.candidates.insert(first_.candidates.end(), second.candidates.begin(),
                             second.candidates.end());
  }

  // A passing variant of the group led by `lead`, with the words of
  // sequence `seq`, of the main word at `rank`.
  struct TCandidate {
    uint64_t prefix;  // of the working list's key, LowerKey(seq)
    uint32_t seq;     // its text
    uint32_t lead;    // its group (the variant's key is the group's)
    int32_t rank;
    int32_t count;
  };
  // One thread's share of the evaluation.
  struct TEvaluation {
    std::vector<TCandidate> candidates;
    std::vector<uint8_t> verdicts;  // of the sequence at hand
    std::vector<uint32_t> mains;
  };

  void EvaluateGroup(size_t lead, TEvaluation& e) {
    if (next_in_group_[lead] < 0) {
      // One sequence: the same variant for each of its main words.
      const TSequence& s = sequences_.seqs[lead];
      if (s.count < min_freq_) return;
      int32_t best = INT32_MAX;
      const uint32_t* w = sequences_.Words(s);
      Verdicts(s, e.verdicts);
      for (int32_t k = 0; k < s.length; ++k)
        if (rank_[w[k]] >= 0 && rank_[w[k]] < best && Passes(lead, k, e.verdicts))
          best = rank_[w[k]];
      if (best != INT32_MAX) Candidate(lead, lead, best, s.count, e);
      return;
    }
    // Several sequences: a main word's variant holds those with the word.
    e.mains.clear();
    for (int32_t g = static_cast<int32_t>(lead); g >= 0;
         g = next_in_group_[static_cast<size_t>(g)]) {
      const TSequence& s = sequences_.seqs[static_cast<size_t>(g)];
      const uint32_t* w = sequences_.Words(s);
      for (int32_t k = 0; k < s.length; ++k)
        if (rank_[w[k]] >= 0) e.mains.push_back(w[k]);
    }
    std::sort(e.mains.begin(), e.mains.end());
    e.mains.erase(std::unique(e.mains.begin(), e.mains.end()), e.mains.end());
    for (uint32_t m : e.mains) {
      int32_t first = -1, main = -1, occurrences = 0;
      for (int32_t g = static_cast<int32_t>(lead); g >= 0;
           g = next_in_group_[static_cast<size_t>(g)]) {
        const TSequence& s = sequences_.seqs[static_cast<size_t>(g)];
        const uint32_t* w = sequences_.Words(s);
        const int32_t at = static_cast<int32_t>(std::find(w, w + s.length, m) - w);
        if (at == s.length) continue;
        if (first < 0) {
          first = g;
          main = at;
        }
        occurrences += s.count;
      }
      if (occurrences < min_freq_) continue;
      Verdicts(sequences_.seqs[static_cast<size_t>(first)], e.verdicts);
      if (Passes(static_cast<size_t>(first), main, e.verdicts))
        Candidate(lead, static_cast<size_t>(first), rank_[m], occurrences, e);
    }
  }

  void Candidate(size_t lead, size_t s, int32_t rank, int32_t count, TEvaluation& e) {
    e.candidates.push_back(
        {Prefix(LowerKey(s)), static_cast<uint32_t>(s), static_cast<uint32_t>(lead), rank, count});
  }

  // Step 5: the working list in its order: the candidates sorted (in two
  // halves on two threads for many, then merged), each run of equal keys
  // one line.
  void Lines(TSkeinList& out) {
    Progress().ProgressShortMessage(Msg("MVSkeinListSorting"));
    std::vector<TCandidate>& c = first_.candidates;
    auto before = [&](const TCandidate& a, const TCandidate& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      const int order = LowerKey(a.seq).compare(LowerKey(b.seq));
      if (order != 0) return order < 0;
      if (a.rank != b.rank) return a.rank < b.rank;
      return key_[a.lead] < key_[b.lead];
    };
    const size_t half = HalfOf(c.size(), 4096);
    InHalves(half, c.size(), [&](size_t, size_t from, size_t to) {
      std::sort(c.begin() + static_cast<ptrdiff_t>(from), c.begin() + static_cast<ptrdiff_t>(to),
                before);
    });
    MyYieldProcess();
    std::inplace_merge(c.begin(), c.begin() + static_cast<ptrdiff_t>(half), c.end(), before);
    auto same_line = [&](const TCandidate& a, const TCandidate& b) {
      return a.prefix == b.prefix && LowerKey(a.seq) == LowerKey(b.seq);
    };
    out.lines.clear();
    out.count = 0;
    // Room for every line at once: the text, a tab, ten digits at most, CR LF.
    size_t bytes = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      if (i > 0 && same_line(c[i], c[i - 1])) continue;
      const TSequence& seq = sequences_.seqs[c[i].seq];
      const uint32_t* w = sequences_.Words(seq);
      bytes += static_cast<size_t>(seq.length) + 12;
      for (int32_t k = 0; k < seq.length; ++k) bytes += text_[w[k]].size();
    }
    out.lines.reserve(bytes);
    std::string text;
    for (size_t i = 0; i < c.size();) {
      MyYieldProcess();
      size_t j = i;
      int32_t count = 0;
      for (; j < c.size() && same_line(c[j], c[i]); ++j) count = std::max(count, c[j].count);
      Text(sequences_.seqs[c[i].seq], text);
      AppendSkeinListLine(out, text, count);
      i = j;
    }
    Progress().OverallPercent(100);
  }

  T_WholeSkeinHolder& h_;
  TIndexHandler& ih_;
  int32_t min_freq_;
  const TSkeinMutualChecks& checks_;
  size_t n_types_ = 0;
  int32_t n_slots_ = 0;
  int32_t N_ = 0;
  bool any_statistic_ = false;
  // By word number.
  std::vector<int32_t> rank_;       // place among the main words, -1: not one
  std::vector<int32_t> ref_count_;  // a main word's reference count
  std::vector<uint8_t> met_;        // met in a record
  std::vector<int32_t> freq_;       // corpus frequency
  std::vector<std::string_view> text_;
  std::vector<uint8_t> plain_;  // its text is ASCII without capitals
  TSequences sequences_;
  TPairs pairs_;
  // By sequence.
  TByteArena arena_, second_arena_;
  std::vector<std::string_view> key_;
  // Where lower-casing changes a sequence's text.
  std::unordered_map<uint32_t, std::string_view> lower_key_;
  std::vector<int32_t> next_in_group_;
  std::vector<uint8_t> leads_;  // first of its group
  std::vector<int8_t> lookup_;  // the look-up word in its text: -1 not asked yet
  TEvaluation first_;           // ends with every candidate
};

}  // namespace

TSkeinList SkeinListInOnePass(T_WholeSkeinHolder& h, int32_t min_freq) {
  TSkeinList out;
  if (!h.MainWords || !h.IndexHandler) return out;
  TOnePass pass(h, min_freq);
  if (pass.Run(out)) return out;
  return SkeinListByMainWords(h, min_freq);
}

}  // namespace skein
