#include "platform/UProcessHeap.h"

#include <malloc.h>

void KeepHeapAcrossPages()
{
  // Blocks below 32 MiB come from the heap instead of fresh mappings; up to 256 MiB of freed heap is
  // kept for the next page, and the heap grows 64 MiB at a time.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}
