// libFuzzer target: feeds its input to a .base_pairs/.base_index/.base_index_sk set to the holder
// and the dump. The body is skein::fuzz::FuzzBasePairsFiles in fuzz_entries.h.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skein::fuzz::FuzzBasePairsFiles(data, size);
  return 0;
}
