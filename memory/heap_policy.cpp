#include "memory/heap_policy.h"

#include <malloc.h>

void keep_heap_flat(int mmap_threshold)
{
    // A sanitizer's allocator ignores this; glibc's takes it for good.
    mallopt(M_MMAP_THRESHOLD, mmap_threshold);
}
