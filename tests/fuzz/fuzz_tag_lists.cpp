// libFuzzer target: feeds its input to the tag swap-file readers of the keep and translate lists.
// The body is skein::fuzz::FuzzTagLists in fuzz_entries.h.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skein::fuzz::FuzzTagLists(data, size);
  return 0;
}
