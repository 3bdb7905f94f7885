// Settings of the memory allocator the command, the desktop program and the
// benchmarks are linked with (jemalloc, when the build has it): its memory
// is backed by transparent huge pages, so that building the detail lists of
// a frequent word, hundreds of thousands of small objects, does not pay a
// page fault every 4 KB. Without jemalloc the symbol is simply unused.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always";
}
