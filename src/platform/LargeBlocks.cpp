#include "platform/LargeBlocks.h"

#include <cstdlib> // names the C library in use
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // A fixed threshold: blocks from 1 MiB up are mapped on their own and unmapped when freed. The
    // many small blocks of the text's structures stay in the heap.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
