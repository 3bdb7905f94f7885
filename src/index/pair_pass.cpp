#include "index/pair_pass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>

#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/ordered_units.h"
#include "runtime/progress.h"
#include "runtime/tuning.h"
#include "runtime/yield.h"

namespace skein {

// ---- TPairTree

void TPairTree::Reset(uint32_t n_word_numbers, int32_t span, bool store_all_positions) {
  slot_.assign(n_word_numbers, -1);
  marks_.assign((n_word_numbers + 63) / 64, 0);
  stride_ = static_cast<size_t>(span) + 1;
  store_all_positions_ = store_all_positions;
  touched_.clear();
  hits_.clear();
}

void TPairTree::Begin(uint32_t base_word, int32_t freq, int32_t min_show) {
  base_word_type_number = base_word;
  base_freq = freq;
  min_show_freq = min_show;
}

int32_t TPairTree::NewSlot(uint32_t w, int32_t t) {
  int32_t s = static_cast<int32_t>(touched_.size());
  slot_[w] = s;
  touched_.push_back(w);
  if (file_number_.size() <= static_cast<size_t>(s)) {
    file_number_.resize(static_cast<size_t>(s) + 1);
    n_files_.resize(static_cast<size_t>(s) + 1);
  }
  file_number_[s] = t;
  n_files_[s] = 1;
  size_t need = (static_cast<size_t>(s) + 1) * stride_;
  if (joint_.size() < need) joint_.resize(std::max(need, joint_.size() * 2));
  std::fill_n(joint_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(s) * stride_),
              stride_, 0);
  return s;
}

void TPairTree::Collect(TNodeCount& out) {
  const size_t n = touched_.size();
  out.stride = stride_;
  out.nodes.push_back({base_word_type_number, base_freq, out.partners.size(), 0});
  // Group the positions by slot, keeping the order in which they were found.
  const size_t base = out.positions.size();
  if (store_all_positions_) {
    starts_.assign(n + 1, 0);
    for (const THit& h : hits_) ++starts_[static_cast<size_t>(h.slot) + 1];
    starts_[0] = base;  // this node's positions follow the unit's earlier ones
    for (size_t i = 0; i < n; ++i) starts_[i + 1] += starts_[i];
    out.positions.resize(base + hits_.size());
    fill_.assign(starts_.begin(), starts_.end() - 1);
    for (const THit& h : hits_) out.positions[fill_[static_cast<size_t>(h.slot)]++] = h.pos;
  }
  std::vector<uint32_t>& words = sorted_words_;
  if (n * 64 < slot_.size()) {
    words.assign(touched_.begin(), touched_.end());
    std::sort(words.begin(), words.end());
  } else {
    // Many partners: a pass over one bit per word number is cheaper than
    // sorting them.
    words.clear();
    for (uint32_t w : touched_) marks_[w >> 6] |= uint64_t{1} << (w & 63);
    for (size_t i = 0; i < marks_.size(); ++i) {
      for (uint64_t b = marks_[i]; b != 0; b &= b - 1)
        words.push_back(static_cast<uint32_t>(i * 64 + static_cast<size_t>(std::countr_zero(b))));
      marks_[i] = 0;
    }
  }
  for (uint32_t w : words) {
    int32_t s = slot_[w];
    const int32_t* jf = joint_.data() + static_cast<size_t>(s) * stride_;
    int32_t total = 0;
    for (size_t d = 0; d < stride_; ++d) total += jf[d];
    if (total < min_show_freq) continue;
    TNodeCount::TPartner p{w, file_number_[s], n_files_[s], total, 0, 0};
    if (store_all_positions_) {
      p.positions_from = starts_[static_cast<size_t>(s)];
      p.positions_to = starts_[static_cast<size_t>(s) + 1];
    }
    out.partners.push_back(p);
    out.joints.insert(out.joints.end(), jf, jf + stride_);
  }
  out.nodes.back().partners_to = out.partners.size();
  for (uint32_t w : touched_) slot_[w] = -1;
  touched_.clear();
  hits_.clear();
}

void TPairTree::Emit(const TNodeCount& count, size_t node, void* sender,
                     const TOnClusterOfTokensHandler& callback) {
  const size_t stride = count.stride;
  const TNodeCount::TNode& b = count.nodes[node];
  rec_.joint_freqs.assign(stride, 0);
  rec_.gaps.assign(stride, 0);
  for (size_t i = b.partners_from; i < b.partners_to; ++i) {
    const TNodeCount::TPartner& p = count.partners[i];
    const int32_t* jf = count.joints.data() + i * stride;
    rec_.word_type_number = p.word;
    rec_.file_number = p.file_number;
    rec_.n_files = p.n_files;
    rec_.joint_freq_over_span = p.total;
    std::copy(jf, jf + stride, rec_.joint_freqs.begin());
    std::copy(jf, jf + stride, rec_.gaps.begin());
    if (store_all_positions_) {
      auto& v = wheres_.Values();
      v.assign(count.positions.begin() + static_cast<std::ptrdiff_t>(p.positions_from),
               count.positions.begin() + static_cast<std::ptrdiff_t>(p.positions_to));
      rec_.wheres = &wheres_;
    } else {
      rec_.wheres = nullptr;
    }
    callback(sender, b.base_word_type_number, b.base_freq, rec_);
  }
}

// ---- the pass

bool TIndexHandler::ComputeMIAssociation(TOnClusterOfTokensHandler on_cluster_identified) {
  RelationshipsComputed = false;
  stoplist_MI_words_found = 0;
  HashNumber = -1;
  OnClusterIdentified = std::move(on_cluster_identified);
  TProgressClass& progress = Progress();
  progress.ClearBarsOnly();
  progress.ProgressLongMessage(Msg("MVReadingIndex"));

  if (TypeIndexTree.Modified() && TypeIndexTree.counter == 0) {
    if (!fTypeFileStream || !ReadAllData(2)) return false;
  }
  std::string computing = MsgFmt("MVComputingX", Msg("MVRelationships"));
  progress.ProgressLongMessage(computing);
  if (Logging()) AddToLogFile(computing);

  fMutualInfoList->Clear();
  TokenIndexTree.Clear();

  const TMutual_info_settings32 rel = IndexSettings.relations();
  const int32_t span = std::clamp(rel.span(), 1, kWindowRecs - 1);
  const int32_t min_freq = rel.min_freq();
  const float max_percent = rel.max_percent();
  const bool process_all = IndexSettings.process_all();
  const bool omit_numbers = rel.omit_numbers();
  const bool omit_same = rel.omit_same_word();
  const bool both_sides = rel.to_left_and_right();
  const uint8_t stop_at = rel.stop_at();
  for (TBaseIndexTree* t : {static_cast<TBaseIndexTree*>(&TypeIndexTree),
                            static_cast<TBaseIndexTree*>(&TokenIndexTree)}) {
    t->fMin_show = min_freq;
    t->fMax_working_percent = max_percent;
    t->fprocess_all = process_all;
    t->fOmit_numbers = omit_numbers;
  }

  // Node selection, in ascending word number.
  std::vector<TIndexTypeRec*> nodes;
  const double total = static_cast<double>(TypeIndexTree.fTotal_tokens);
  int32_t going = 0;
  const int32_t counter = TypeIndexTree.counter;
  TypeIndexTree.Traverse([&](TIndexTypeRec& r) {
    ++going;
    if (StopRequested()) return;
    progress.ThisPercent(static_cast<int32_t>(std::lround(going * 100.0 / counter)));
    if (omit_numbers || !process_all) {
      if (omit_numbers && r.w.find('#') != std::string::npos) {
        HashNumber = static_cast<int32_t>(r.word_type_num);
        return;
      }
      if (!process_all &&
          std::find(ItemsToProcess.begin(), ItemsToProcess.end(), r.w) == ItemsToProcess.end())
        return;
    }
    if (r.freq < min_freq) return;
    float pct = total > 0 ? static_cast<float>(r.freq * 100.0 / total) : 0.0f;
    if (pct > max_percent) return;
    nodes.push_back(&r);
  });
  TokenIndexTree.BuildFrom(nodes);

  // The node pass, in locale order of the texts.
  TTokenFileStream& tokens = *fTokenFileStream;
  const int32_t n_tokens = fTokenEntries;
  const uint32_t n_numbers = static_cast<uint32_t>(TypeIndexTree.Capacity());
  const uint32_t hash = static_cast<uint32_t>(HashNumber);
  const bool refuse_hash = omit_numbers && HashNumber >= 0;
  const bool store_positions = TokenIndexTree.MI_store_all_positions;
  TokenIndexTree.last_this_percent = -1;
  TokenIndexTree.last_overall_percent = -1;
  const auto& items = TokenIndexTree.Items();
  const int32_t n_nodes = static_cast<int32_t>(items.size());

  // Counts node word k into `pairs` and leaves its partners in `out`. The
  // occurrence loop tests the stop level, calls the yield routine and
  // shows the node's percentage before each occurrence.
  auto count_node = [&](int32_t k, TPairTree& pairs, TNodeCount& out) {
    TIndexTypeRec& node = *items[static_cast<size_t>(k)];
    const uint32_t node_word = StripMarkers(node.word_type_num);
    pairs.Begin(node_word, node.freq, min_freq);
    auto count = [&](uint32_t w, int32_t d, int32_t t, int32_t q) {
      if (omit_same && w == node_word) return;
      if (refuse_hash && w == hash) return;
      if (w >= n_numbers) return;  // a word number the index does not hold
      pairs.Count(w, d, t, q);
    };
    TTokensFileRec left_buf[kWindowRecs];
    TTokensFileRec right_buf[kWindowRecs];
    // A node long enough to watch is named while it is counted.
    if (node.freq > 300) progress.ProgressShortMessage(node.w);
    int32_t pos = node.first_token_place;
    tokens.Prefetch(tokens.NextKnownToken(pos), both_sides ? span + 1 : 0, span);
    for (int32_t i = 0; i < node.freq && pos >= 0 && pos < n_tokens && !StopRequested(); ++i) {
      // The percentage last shown belongs to the thread that shows it.
      if (node.freq > 300 && i % 256 == 0 && ThisThreadMayYield()) {
        int32_t p = static_cast<int32_t>(static_cast<int64_t>(i) * 100 / node.freq);
        if (p != TokenIndexTree.last_this_percent) {
          progress.ThisPercent(p);
          TokenIndexTree.last_this_percent = p;
        }
      }
      MyYieldProcess();
      // Leftwards: at most S tokens, never counting a token that ends the
      // preceding unit.
      if (both_sides) {
        int32_t start = pos - (span + 1), cnt = span + 1;
        if (start < 0) {
          cnt += start;
          start = 0;
        }
        if (cnt > 0) {
          const TTokensFileRec* win = tokens.Window(start, cnt, left_buf);
          if (win) {
            for (int32_t d = 1; d <= cnt && d < span + 1; ++d) {
              // the record before pos at distance d
              const TTokensFileRec& t = win[cnt - d];
              if (BoundaryStops(t.Markers(), stop_at)) break;
              count(t.WordNumber(), d, t.file_number, pos - d);
            }
          }
        }
      }
      const TTokensFileRec* win = tokens.Window(pos, span + 1, right_buf);
      if (!win) break;
      int32_t next = win[0].next_known_token;
      // A chain runs forward through the tokens of its own word: one that
      // turned back would visit the same tokens for as long as the type's
      // count says, and one that strayed into other words' tokens would
      // make every node visit the whole corpus.
      if ((next >= 0 && next <= pos) || win[0].WordNumber() != node_word)
        throw EMorvane(MsgFmt("MVIndexIsDamagedX", TokenOrderFilename));
      // The chain jumps anywhere in the corpus: fetch the windows of the
      // occurrence after the next one (the next one's were fetched here
      // the last time round) while this one is counted.
      tokens.Prefetch(tokens.NextKnownToken(next), both_sides ? span + 1 : 0, span);
      for (int32_t d = 1; d <= span; ++d) {
        if (BoundaryStops(win[d - 1].Markers(), stop_at)) break;
        if (pos + d >= n_tokens) break;  // the trailer is never counted
        const TTokensFileRec& t = win[d];
        count(t.WordNumber(), d, t.file_number, pos + d);
      }
      pos = next;
    }
    pairs.Collect(out);
  };

  // Node words are counted in units of consecutive nodes (a unit holds
  // nodes until they have some thousands of occurrences together), on this
  // thread and, when the tokens are mapped (so that reading them from two
  // threads is safe), on a second one, a few units ahead; this thread
  // reports them in order. When the stop level is raised, both stop
  // counting: the unit being reported or awaited gives its first node
  // (perhaps in part) and nothing after it is reported, which is what a
  // single thread stopped during that node reports.
  const int64_t unit_occurrences = std::max<int64_t>(1, Tuning().pass_unit_occurrences);
  constexpr size_t kUnitRoomKept = size_t{1} << 20;  // positions
  std::vector<int32_t> unit_start{0};
  {
    int64_t occurrences = 0;
    for (int32_t k = 0; k < n_nodes; ++k) {
      occurrences += std::max(0, items[static_cast<size_t>(k)]->freq);
      if (occurrences >= unit_occurrences || k + 1 == n_nodes) {
        unit_start.push_back(k + 1);
        occurrences = 0;
      }
    }
  }
  const int32_t n_units = static_cast<int32_t>(unit_start.size()) - 1;
  TPairTree pairs, second;
  pairs.Reset(std::max<uint32_t>(n_numbers, 1), span, store_positions);
  const bool two_threads = tokens.Mapped() && n_units > 1 && SecondThreadAvailable();
  if (two_threads) second.Reset(std::max<uint32_t>(n_numbers, 1), span, store_positions);
  DoUnitsInOrder<TNodeCount, TPairTree>(
      n_units, pairs, two_threads ? &second : nullptr,
      [&](int32_t u, TNodeCount& counts, TPairTree& counter) {
        counts.Clear();
        for (int32_t k = unit_start[static_cast<size_t>(u)];
             k < unit_start[static_cast<size_t>(u) + 1]; ++k)
          count_node(k, counter, counts);
      },
      [&](int32_t u, TNodeCount& counts, std::exception_ptr error) {
        if (error) std::rethrow_exception(error);
        const int32_t from = unit_start[static_cast<size_t>(u)];
        const int32_t to = unit_start[static_cast<size_t>(u) + 1];
        for (int32_t k = from; k < to; ++k) {
          if (k > from && StopRequested()) break;
          TIndexTypeRec& node = *items[static_cast<size_t>(k)];
          if (Logging()) AddToLogFile(node.w + " " + std::to_string(node.freq));
          int32_t r = static_cast<int32_t>(std::lround((k + 1) * 100.0f / n_nodes));
          if (r != TokenIndexTree.last_overall_percent) {
            progress.ProgressShortMessage(node.w);
            progress.RunningWords(static_cast<int32_t>(TokenIndexTree.fTotal_tokens));
            progress.OverallPercent(r);
            TokenIndexTree.last_overall_percent = r;
          }
          progress.ThisPercent(0);
          TokenIndexTree.last_this_percent = 0;
          pairs.Emit(counts, static_cast<size_t>(k - from), this, OnClusterIdentified);
        }
        // A unit that held a very frequent node gives its room back, so
        // that the units in hand never keep more than one such node each.
        if (counts.positions.capacity() > kUnitRoomKept) counts = TNodeCount();
      });

  if (fMutualInfoList->Count() > 0) {
    progress.ProgressShortMessage(Msg("MVSort"));
    RelationshipsComputed = true;
  }
  progress.Hide();
  fMutualInfoList->SetModified(fMutualInfoList->Count() > 0);
  return fMutualInfoList->Count() > 0;
}

}  // namespace skein
