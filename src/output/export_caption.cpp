#include "output/export_caption.h"

#include <fmt/format.h>

#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/build_record.h"
#include "skein/session.h"

namespace skein {

std::string FilterTestsText(const TSkeinMutualChecks& checks) {
  static const char* const kNames[TSkeinMutualChecks::kNStats] = {
      "min. Dice",    "min. mutual info",    "min. MI3",
      "min. Z score", "min. log likelihood", "min. T score"};
  std::string out;
  int tested = 0;
  for (int i = 0; i < TSkeinMutualChecks::kNStats; ++i) {
    if (!checks.enabled(i)) continue;
    out += fmt::format("{}{} {:g}", tested++ ? ", " : "", kNames[i], checks.minimum(i));
  }
  if (tested == 0) return "no statistic tested";
  if (tested > 1) out += checks.require_any() ? ", OK if ANY" : ", require ALL";
  return out;
}

std::vector<std::pair<std::string, std::string>> ExportAbout(const TSkeinSession& s, bool details,
                                                             bool as_tree, bool filtered) {
  std::vector<std::pair<std::string, std::string>> about;
  about.emplace_back("corpus", s.TokensName());
  std::string words;
  if (details) {
    for (const std::string& w : s.DetailsWords()) words += (words.empty() ? "" : ", ") + w;
  } else {
    words = IntToDecStr(s.MainWords().Count()) + " main words";
  }
  about.emplace_back("words", words);
  std::string settings = "pairs built with " + PairSettingsText(s.BuildRelations());
  if (details) settings += as_tree ? "; as a tree" : "; flat";
  if (filtered) {
    TSkeinMutualChecks checks;
    GetSkeinMutualChecks(checks);
    settings += "; filter: " + FilterTestsText(checks);
  }
  about.emplace_back("settings", settings);
  return about;
}

}  // namespace skein
