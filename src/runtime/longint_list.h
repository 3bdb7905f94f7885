// TMVLongintList: a list of signed 32-bit values with a stream form.
//
// Stream form: signed 32-bit count, then the values, little-endian. The
// reader refuses a negative count or one that does not fit in what is left
// of the stream (answers false and leaves the list empty).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/stream.h"

namespace skein {

class TMVLongintList {
 public:
  using TCompare = std::function<int(int32_t, int32_t)>;

  int32_t Count() const { return static_cast<int32_t>(values_.size()); }
  void Clear() { values_.clear(); }
  // Appends v; answers its index.
  int32_t AddOne(int32_t v) {
    values_.push_back(v);
    return Count() - 1;
  }
  // The value at index i; raises EMorvane for an index outside the list.
  int32_t GetAValue(int32_t i) const;
  // The first index holding v, or -1.
  int32_t IndexOF(int32_t v) const;
  // Sorts ascending (numeric order) or by the given comparison.
  void Sort();
  void Sort(const TCompare& compare);

  bool SaveToStream(TStream& s) const;
  bool ReadFromStream(TStream& s);

  std::vector<int32_t>& Values() { return values_; }
  const std::vector<int32_t>& Values() const { return values_; }

 private:
  std::vector<int32_t> values_;
};

}  // namespace skein
