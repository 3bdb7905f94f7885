// The relation check of one variant of the detailed cluster list: are its
// words associated strongly enough with the main word?
#include "skein/relation_check.h"

#include "runtime/statistics.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein/skein_holder.h"

namespace skein {

bool AnyRelationStatisticEnabled(const TSkeinMutualChecks& checks) {
  for (int i = 0; i < TSkeinMutualChecks::kNStats; ++i)
    if (checks.enabled(i)) return true;
  return false;
}

bool WordPassesRelationThresholds(const TSkeinMutualChecks& checks, int32_t Fm, int32_t Fw,
                                  int32_t J, int32_t N) {
  // Statistics that are not enabled stay 0.
  float values[TSkeinMutualChecks::kNStats] = {};
  if (checks.enabled(0)) values[0] = static_cast<float>(Dice_Coefficient(J, Fm, Fw));
  if (checks.enabled(1)) values[1] = static_cast<float>(SpecificMutualInformation(Fm, Fw, J, N));
  if (checks.enabled(2)) values[2] = static_cast<float>(MI3(Fm, Fw, J, N));
  if (checks.enabled(3)) values[3] = static_cast<float>(Z_Score(Fm, Fw, J, N, 5));
  if (checks.enabled(4)) values[4] = static_cast<float>(Log_Likelihood_Lancaster(Fm, Fw, J, N));
  if (checks.enabled(5)) values[5] = static_cast<float>(T_Score(Fm, Fw, J, N));
  return PassesRelationshipThresholdTests(checks, values);
}

void T_WholeSkeinHolder::CheckOneRelation(TStrAndClusterDetailsHolder& holder, std::string& links,
                                          bool& hide_whole_skein) {
  hide_whole_skein = true;
  const TStrAndClusterDetailsRec& rec = holder.data;
  if (rec.Occurrences() == 0) return;
  // A fresh array: the entry's own cluster_info is left as it is.
  TClusterInfoArray info = rec.data_list->GetClusterInfo(0);
  if (checks.lookup_required() && !SearchWordFoundInContext(rec.cluster)) return;

  hide_whole_skein = false;
  links.clear();
  if (!AnyRelationStatisticEnabled(checks) || info.empty()) return;

  const TStrAndClusterDetailsList& list = *DetailedClusterList;
  const uint32_t M = list.fBasedOnRec.WordnumAndFreq.wordnumber;
  const int32_t Fm = list.fBasedOnRec.WordnumAndFreq.freq;
  const int32_t N = IndexHandler ? IndexHandler->TotalTokensInIndex : 0;

  hide_whole_skein = true;
  std::string passed;
  for (const TClusterData& d : info) {
    MyYieldProcess();
    if (d.wordnumber == M) continue;
    const int32_t J = list.JointFrequencyOf(d.wordnumber);
    if (J == 0) continue;
    const bool failed = !WordPassesRelationThresholds(checks, Fm, d.freq, J, N);
    hide_whole_skein = failed && checks.hide_failing();
    if (!failed) {
      passed += WordFromWordnumber(d.wordnumber) + " ";
      if (!checks.test_all_words()) break;
    }
  }
  // `passed` always ends in a blank, so more than one byte means a word.
  if (!hide_whole_skein && passed.size() > 1)
    links = LowerCase("(" + WordFromWordnumber(M) + ": " + Trim(passed) + ")");
}

}  // namespace skein
