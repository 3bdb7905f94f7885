// A hint to the processor to fetch the cache line holding p, for loops that
// know which scattered objects they will read next. GCC drops a
// __builtin_prefetch whose result it sees no use for, so on x86-64 the
// instruction is given directly.
#pragma once

namespace skein {

inline void PrefetchLine(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

}  // namespace skein
