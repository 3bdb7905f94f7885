// libFuzzer target: feeds its input to the settings file loader, LoadSettingsFrom.
// The body is skein::fuzz::FuzzSettingsFile in fuzz_entries.h.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skein::fuzz::FuzzSettingsFile(data, size);
  return 0;
}
