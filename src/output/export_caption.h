// What an exported tree was made from, for the caption of the web page:
// "corpus" (the index's .tokens file), "words" (the main words of the
// details, or the number of main words), "settings" (the settings the base
// pairs were built with, the view, and when the rows were filtered the
// filter's tests: "filter: min. mutual info 3, require ALL").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/settings_records.h"

namespace skein {

class TSkeinSession;

// The filter's tests as the relationship choices name them: each tested
// statistic with its minimum, then "require ALL" or "OK if ANY"; "no
// statistic tested" when none is.
std::string FilterTestsText(const TSkeinMutualChecks& checks);

// details: the details tree (else the main words); filtered: the filter ran
// on it.
std::vector<std::pair<std::string, std::string>> ExportAbout(const TSkeinSession& s, bool details,
                                                             bool as_tree, bool filtered);

}  // namespace skein
