// The pair association pass over a loaded index.
//
// For every node word (in locale order of the texts) the pass visits every
// occurrence through the `next_known_token` chain, looks S tokens to the
// right (and to the left when asked) without crossing the chosen boundary,
// and counts each partner's co-occurrences by distance, its texts and its
// positions. When a node word is finished, its partners whose total reaches
// the minimum frequency are reported in ascending word number.
//
// TPairTree gathers one node word's partners. It is a dense table keyed by
// word number (an array of slots and a list of the partners touched) rather
// than a search tree: the counts, the order of reporting and the positions
// come out as a tree ordered by word number would give them, without an
// allocation or a tree walk per co-occurrence.
#pragma once

#include <cstdint>
#include <vector>

#include "index/index_handler.h"
#include "index/pair_rec.h"

namespace skein {

// Node words' partners as counted, ready to be reported: for each node,
// those whose total reaches the minimum, in ascending word number, with
// their counts by distance and their positions.
struct TNodeCount {
  struct TNode {
    uint32_t base_word_type_number;
    int32_t base_freq;
    size_t partners_from, partners_to;  // in `partners`
  };
  struct TPartner {
    uint32_t word;
    int32_t file_number;  // the last text it was met in
    int32_t n_files;
    int32_t total;
    size_t positions_from, positions_to;  // in `positions`
  };
  size_t stride = 0;  // S + 1 counts per partner in `joints`
  std::vector<TNode> nodes;
  std::vector<TPartner> partners;
  std::vector<int32_t> joints;
  std::vector<int32_t> positions;  // every partner's, grouped by partner
  void Clear() {
    nodes.clear();
    partners.clear();
    joints.clear();
    positions.clear();
  }
};

class TPairTree {
 public:
  // Sizes the tables for word numbers below n_word_numbers and span S.
  void Reset(uint32_t n_word_numbers, int32_t span, bool store_all_positions);
  // Starts a node word.
  void Begin(uint32_t base_word_type_number, int32_t base_freq, int32_t min_show_freq);
  // One co-occurrence of partner w at distance d in text t, token q.
  void Count(uint32_t w, int32_t d, int32_t t, int32_t q) {
    int32_t s = slot_[w];
    if (s < 0)
      s = NewSlot(w, t);
    else if (file_number_[s] != t) {
      ++n_files_[s];
      file_number_[s] = t;
    }
    ++joint_[static_cast<size_t>(s) * stride_ + static_cast<size_t>(d)];
    if (store_all_positions_) hits_.push_back({s, q});
  }
  // Reporting, in two halves: the node's partners whose total reaches the
  // minimum added to `out` (ascending word number; tables cleared), then
  // the calls of the callback for node i of `count`.
  void Collect(TNodeCount& out);
  void Emit(const TNodeCount& count, size_t i, void* sender,
            const TOnClusterOfTokensHandler& callback);
  size_t Partners() const { return touched_.size(); }

  uint32_t base_word_type_number = 0;
  int32_t base_freq = 0;
  int32_t min_show_freq = 0;

 private:
  int32_t NewSlot(uint32_t w, int32_t t);

  struct THit {
    int32_t slot;
    int32_t pos;
  };
  std::vector<int32_t> slot_;           // by word number: partner slot or -1
  std::vector<uint32_t> touched_;       // word number of each slot
  std::vector<int32_t> file_number_;    // by slot
  std::vector<int32_t> n_files_;        // by slot
  std::vector<int32_t> joint_;          // by slot × (S + 1)
  std::vector<THit> hits_;              // positions in the order found
  std::vector<size_t> starts_;          // scratch: first position of each slot
  std::vector<size_t> fill_;            // scratch: next position of each slot
  std::vector<uint32_t> sorted_words_;  // scratch: the partners by word number
  std::vector<uint64_t> marks_;         // scratch: one bit per word number
  size_t stride_ = 6;
  bool store_all_positions_ = false;
  TPairRec rec_;
  TMVLongintList wheres_;
};

// The boundary test for the four marker bits f of a record.
inline bool BoundaryStops(uint32_t f, uint8_t stop_at) {
  if (f & 8) return true;
  switch (stop_at) {
    case 1:
      return (f & 1) != 0;
    case 2:
      return (f & 2) != 0;
    case 3:
    case 4:
    case 5:
      return (f & 4) != 0;
    default:
      return false;
  }
}

}  // namespace skein
