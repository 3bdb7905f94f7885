// Number lists as the save-as dialog shows and reads them: numbers and
// ranges separated by commas ("0,1-20,25"). A range names every number from
// its first to its last, in that order (so "5-3" is 5, 4, 3); blanks around
// numbers and dashes are allowed, empty items between commas are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skein {

// The numbers a list names, in order, repeats kept. Every number must lie in
// [lo, hi]. An item that is not a number or range, or names a number outside
// the bounds, raises EMorvane with the text MVInvalidNumber formatted with
// the item; so does a list naming more than kMaxNumberListCount numbers.
std::vector<int32_t> ParseNumberList(std::string_view text, int32_t lo, int32_t hi);

inline constexpr size_t kMaxNumberListCount = 50'000'000;

// "a-b" when b > a, "a" when b == a, "" when b < a.
std::string NumberRangeText(int32_t a, int32_t b);

// The items joined with ",", empty ones left out.
std::string JoinNumberItems(const std::vector<std::string>& items);

}  // namespace skein
