#include "util/allocator_tuning.h"

#include <malloc.h>

namespace quarn::util {

void tune_allocator() {
  // Blocks up to 8 MB (a large reply and its copies) come from the heap
  // rather than fresh mappings, and only free space beyond 32 MB at the top
  // of the heap is returned. Bigger blocks still map and unmap whole.
  mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace quarn::util
