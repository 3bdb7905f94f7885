/*
 * Keeps 32-bit integers in a vector, with linear search, sorting and a binary form: a 4-byte
 * count, then the values as they lie in memory.
 */
#include "runtime/longint_list.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/stream_forms.h"

namespace skein {

int32_t TMVLongintList::GetAValue(int32_t i) const {
  if (i < 0 || i >= Count()) throw EMorvane("list index out of bounds (" + std::to_string(i) + ")");
  return values_[static_cast<size_t>(i)];
}

int32_t TMVLongintList::IndexOF(int32_t v) const {
  auto it = std::find(values_.begin(), values_.end(), v);
  return it == values_.end() ? -1 : static_cast<int32_t>(it - values_.begin());
}

void TMVLongintList::Sort() {
  std::sort(values_.begin(), values_.end());
}

void TMVLongintList::Sort(const TCompare& compare) {
  std::sort(values_.begin(), values_.end(),
            [&](int32_t a, int32_t b) { return compare(a, b) < 0; });
}

bool TMVLongintList::SaveToStream(TStream& s) const {
  int32_t n = Count();
  if (s.Write(&n, 4) != 4) return false;
  // Counted in 64 bits, since 536870912 values already make 2147483648 bytes, one more than an
  // int32_t holds.
  int64_t bytes = static_cast<int64_t>(n) * 4;
  return n == 0 || s.Write(values_.data(), bytes) == bytes;
}

bool TMVLongintList::ReadFromStream(TStream& s) {
  // The old values go first and are not restored: a stream error at the count or among the values
  // leaves the list empty and answers false.
  values_.clear();
  try {
    int32_t n = ReadCheckedCount(s, 4);
    values_.resize(static_cast<size_t>(n));
    if (n) s.ReadBuffer(values_.data(), static_cast<int64_t>(n) * 4);
    return true;
  } catch (const EStreamError&) {
    values_.clear();
    return false;
  }
}

}  // namespace skein
