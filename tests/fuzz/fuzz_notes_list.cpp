// libFuzzer target: feeds its input to the notes stream reader, TMorvaneStringlist::ReadFromStream.
// The body is skein::fuzz::FuzzNotesList in fuzz_entries.h.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skein::fuzz::FuzzNotesList(data, size);
  return 0;
}
