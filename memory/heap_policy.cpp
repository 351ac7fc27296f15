#include "memory/heap_policy.h"

#include "limits/input_limits.h"

#include <malloc.h>

void keep_heap_flat()
{
    // A sanitizer's allocator ignores this; glibc's takes it for good.
    mallopt(M_MMAP_THRESHOLD, heap_mmap_threshold);
}
