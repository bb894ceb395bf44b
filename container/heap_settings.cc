// How the heap treats memory a run frees: kept for the run, not given back.
#include "container/heap_settings.h"

#include <cstdlib>  // names the C library, for the test below

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace folio {

void KeepFreedMemoryForTheRun() {
#if defined(__GLIBC__)
  // Below this size a block comes from the heap, whose freed memory is used
  // again, rather than from a mapping of its own that is unmapped when freed;
  // 32 MiB is the most the library takes on a 64-bit system.
  constexpr int kHeapBlocksUpTo = 32 << 20;
  // Free memory at the top of the heap is given back only past this much.
  constexpr int kGivenBackPast = 1 << 30;
  (void)mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
  (void)mallopt(M_TRIM_THRESHOLD, kGivenBackPast);
#endif
}

}  // namespace folio
