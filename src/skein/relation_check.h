// The relation test of one word of a variant against the main word, as the
// relation check makes it for every word of a variant (CheckOneRelation):
// the enabled statistics of the pair, then the threshold test.
#pragma once

#include <cstdint>

#include "runtime/settings_records.h"

namespace skein {

// True when any of the six statistics is enabled in `checks`.
bool AnyRelationStatisticEnabled(const TSkeinMutualChecks& checks);

// Whether a word of corpus frequency Fw, found in J of the Fm skein records
// of the main word, passes the thresholds of `checks` in a corpus of N
// running words. Statistics that are not enabled are not computed.
bool WordPassesRelationThresholds(const TSkeinMutualChecks& checks, int32_t Fm, int32_t Fw,
                                  int32_t J, int32_t N);

}  // namespace skein
