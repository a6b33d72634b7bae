/*
 * Raises glibc's process-wide heap trim threshold.
 */
#include "app/heap_settings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void keepFreedHeapForNextFrame() {
#if defined(__GLIBC__)
  constexpr int kFreeTopKept = 16 * 1024 * 1024;
  // Setting this also stops glibc adjusting its mmap threshold by itself.
  mallopt(M_TRIM_THRESHOLD, kFreeTopKept);
#endif
}

}  // namespace app
