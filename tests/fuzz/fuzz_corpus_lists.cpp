// libFuzzer target: feeds its input to the statistics, section-start and grid-heading list readers.
// The body is skein::fuzz::FuzzCorpusLists in fuzz_entries.h.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skein::fuzz::FuzzCorpusLists(data, size);
  return 0;
}
