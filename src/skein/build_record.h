// What the base pairs of an index were built from and with.
//
// The pair step writes one line into the notes block at the end of
// ".base_index" (after the standard notes):
//
//   #skein-build 1 state=<complete|stopped> index=<16 hex digits> relations=<360 hex digits>
//
// `index` is the identity of the corpus index the pairs were made from
// (index/index_identity.h), `relations` the 180 bytes of the relation
// settings the pass used, in file order. The state is "complete" only when
// the pass ran to its end; a stopped pass writes "stopped", and a pass that
// died writes no notes (its entry count stays 0). Files of older builds
// have no such line: they are taken as they are, unchecked.
//
// Every later step reads its relation settings (the span of the skein
// records, the jumps of the hand-over) from this line, never from the
// settings store or the index, so that one build uses one set of settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "runtime/notes_list.h"
#include "runtime/settings_records.h"

namespace skein {

struct TPairBuildRecord {
  bool complete = false;
  uint64_t index_id = 0;
  TMutual_info_settings32 relations;
};

std::string BuildRecordLine(const TPairBuildRecord& r);
// The record of a line, or nothing when the line is not one.
std::optional<TPairBuildRecord> ParseBuildRecordLine(const std::string& line);
bool IsBuildRecordLine(const std::string& line);
// The last record line of the notes.
std::optional<TPairBuildRecord> FindBuildRecord(const TMorvaneStringlist& notes);

// True when the fields that shape the pairs (span, sides, stop at, minimum
// frequency, maximum percent, minimum texts) are equal.
bool SamePairSettings(const TMutual_info_settings32& a, const TMutual_info_settings32& b);
// Those fields for people: "span 4, both sides, stop at sentence, min. frequency 3,
// max. percent 0, min. texts 1".
std::string PairSettingsText(const TMutual_info_settings32& r);
// The fields of `now` that differ from `was`, both ways: {"span 4, stop at
// sentence", "span 5, stop at none"}.
std::pair<std::string, std::string> PairSettingsDifference(const TMutual_info_settings32& was,
                                                           const TMutual_info_settings32& now);
// The settings-store word of a stop-at value ("none", "punctuation", "sentence",
// "paragraph", "heading", "section", "text").
std::string StopAtWord(uint8_t stop_at);

}  // namespace skein
