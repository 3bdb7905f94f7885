// TPairRec: one node-word/partner pair as the association pass hands it to
// its callback. The arrays and the position list belong to the pass and are
// reused for the next pair: a callback copies whatever it keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/longint_list.h"

namespace skein {

struct TPairRec {
  uint32_t word_type_number = 0;     // the partner's word number
  int32_t file_number = 0;           // text of the most recent co-occurrence counted
  int32_t n_files = 0;               // texts in which the pair co-occurs
  int32_t joint_freq_over_span = 0;  // all distances added
  std::vector<int32_t> joint_freqs;  // S + 1 elements; [d] co-occurrences at distance d
  std::vector<int32_t> gaps;         // filled exactly like joint_freqs
  TMVLongintList* wheres = nullptr;  // token index of the partner at each co-occurrence
};

}  // namespace skein
