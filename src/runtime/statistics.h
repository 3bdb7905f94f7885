// Association statistics over a word pair and the threshold test.
//
// Arguments: J joint frequency, Fm and Fw the two words' frequencies, N the
// corpus size in running words. Formulas and sources are in docs/formats.md.
// A statistic whose formula is undefined for the arguments (a zero
// denominator, a logarithm of zero or of a negative number) answers 0.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/settings_records.h"

namespace skein {

double Dice_Coefficient(int32_t J, int32_t Fm, int32_t Fw);
double SpecificMutualInformation(int32_t Fm, int32_t Fw, int32_t J, int32_t N);
double MI3(int32_t Fm, int32_t Fw, int32_t J, int32_t N);
double Z_Score(int32_t Fm, int32_t Fw, int32_t J, int32_t N, int32_t span);
double Log_Likelihood_Lancaster(int32_t Fm, int32_t Fw, int32_t J, int32_t N);
double T_Score(int32_t Fm, int32_t Fw, int32_t J, int32_t N);

// Over two arrays of word numbers, counting shared elements as a multiset
// intersection: overlap = |A ∩ B| / min(|A|, |B|); Dice = 2|A ∩ B| / (|A| + |B|).
// Both answer 0 when an array is empty.
double Overlap_Coefficient(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
double Dice_Coefficient(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

// True when the values of the enabled statistics reach their minimums: all of
// them, or any one when the record's require-any flag is set. With no
// statistic enabled the test passes.
bool PassesRelationshipThresholdTests(const TSkeinMutualChecks& checks, const float values[6]);

}  // namespace skein
