// heap_policy.h - how a long-running process asks glibc to keep its heap.
//
// glibc gives a block above its mmap threshold pages of its own and hands
// them back when the block is freed; below it, a block comes from an arena
// (one per thread, up to eight per core), whose pages stay with the arena
// at its peak. Left to itself the threshold rises to the largest block
// freed so far, so after the first zoom a picture's raster, a band's
// scratch or an expansion comes from the arenas, and each painting thread's
// arena keeps the largest it ever held: resident memory creeps up for as
// long as the gallery runs. Holding the threshold keeps every block above
// it on pages of its own, given back whole, so the arenas hold only small
// blocks.
//
// Usage, once at the start of main, before other threads start:
//     keep_heap_flat(heap_mmap_threshold);  // input_limits.h
#pragma once

// Holds glibc's mmap threshold at `mmap_threshold` bytes.
void keep_heap_flat(int mmap_threshold);
