// The engine's tuning knobs: how work is cut into units and from what size
// a step shares its work with a second thread. None of them changes a
// result, only how it is reached; tests make them small so that a small
// corpus takes the paths a large one takes, and compare those paths with
// the plain ones.
//
// Tuning() is read by the engine's steps when they start. A test changes
// the knobs through a TTuningOverride, which puts the old values back when
// it ends; overrides nest. Knobs are changed only while no step runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skein {

struct TTuning {
  // The pair pass hands out its node words in units with about this many
  // occurrences together.
  int64_t pass_unit_occurrences = 8192;
  // The skein records are made in units of base words with about this many
  // pair entries together.
  size_t triad_unit_entries = 4096;
  // The reference links are made and written in chunks of about this many
  // links ...
  size_t write_links_block = size_t{1} << 16;
  // ... and with this many links or more, the front half of them is made on
  // a second thread.
  size_t write_links_split = size_t{1} << 20;
  // A main word with this many references or more has them collected in two
  // halves on two threads.
  size_t collect_split_occurrences = 16384;
  // A details tree of this many entries or more has parts of its building
  // shared by two threads.
  size_t tree_split_entries = 4096;
  // The details tree's parents found by walking lists of entries at every
  // level, even where they can be looked up.
  bool tree_by_walks = false;
};

namespace detail {
inline TTuning g_tuning;
}  // namespace detail

inline const TTuning& Tuning() {
  return detail::g_tuning;
}

// While it lives, the knobs are the ones set through it (at first the
// current ones); its end puts back the values from before it.
class TTuningOverride {
 public:
  TTuningOverride() : saved_(detail::g_tuning) {}
  ~TTuningOverride() { detail::g_tuning = saved_; }
  TTuningOverride(const TTuningOverride&) = delete;
  TTuningOverride& operator=(const TTuningOverride&) = delete;

  TTuning* operator->() { return &detail::g_tuning; }
  TTuning& operator*() { return detail::g_tuning; }

 private:
  TTuning saved_;
};

}  // namespace skein
