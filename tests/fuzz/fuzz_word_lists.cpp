// libFuzzer target: feeds its input to the word-list file reader as a list of each kind.
// The body is skein::fuzz::FuzzWordLists in fuzz_entries.h.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skein::fuzz::FuzzWordLists(data, size);
  return 0;
}
