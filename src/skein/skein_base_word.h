// Main-word records: a word that heads skeins, with its reference count
// (the number of skein records that contain it) and its slot in
// ".base_index_sk".
#pragma once

#include <cstdint>
#include <string>

namespace skein {

struct TWordnumAndFreq {
  uint32_t wordnumber = 0;
  int32_t freq = 0;
};

struct TSkeinBaseWordRec {
  std::string str;
  TWordnumAndFreq WordnumAndFreq;
};

struct TExtraSkeinBaseWordRec {
  TSkeinBaseWordRec SkeinBaseWordRec;
  int32_t based_on = 0;
};

enum class TMVSkeinSort : uint8_t { sk_alphabetical, sk_frequency };

}  // namespace skein
