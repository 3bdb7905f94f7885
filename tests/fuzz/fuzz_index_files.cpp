// libFuzzer target: feeds its input to a .tokens/.types pair to the index handler and the dump.
// The body is skein::fuzz::FuzzIndexFiles in fuzz_entries.h.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skein::fuzz::FuzzIndexFiles(data, size);
  return 0;
}
