// A skein holder on a tiny index made in the test.
#pragma once

#include <memory>
#include <string>

#include "skein/session.h"
#include "skein/skein_holder.h"
#include "test_util.h"
#include "tiny_index.h"

namespace skein::test {

inline std::unique_ptr<T_WholeSkeinHolder> MakeHolder(const std::string& tokens_name) {
  return NewHolderForIndex(tokens_name);
}

// Sets the relation settings of the store for the next build.
inline void SetRelations(int span, uint8_t stop_at, bool both, int min_freq = 1,
                         float max_percent = 100.0f, int min_texts = 1) {
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  TMutual_info_settings32 r = ix.relations();
  r.set_span(span);
  r.set_stop_at(stop_at);
  r.set_to_left_and_right(both);
  r.set_min_freq(min_freq);
  r.set_max_percent(max_percent);
  r.set_min_texts(min_texts);
  r.set_omit_same_word(false);  // the build must switch it on itself
  r.set_omit_numbers(false);
  ix.set_relations(r);
  SetWordlistIndexSettings(ix);
}

}  // namespace skein::test
