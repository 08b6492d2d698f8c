#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <vector>

#include "platform/UProcessHeap.h"

// A page's worth of megabyte blocks, freed, stays in the heap for the next page: it is neither served
// from mappings of its own nor handed back to the system when freed.
TEST(UProcessHeapTest, FreedPageBuffersStayInTheHeap)
{
#ifdef VANTREL_SANITIZE
  GTEST_SKIP() << "the sanitizer's allocator replaces the C library's heap";
#endif
  KeepHeapAcrossPages();
  const struct mallinfo2 before = mallinfo2();
  {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 16; ++i) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(1 << 20));
      blocks.back()[0] = 1;
    }
    EXPECT_EQ(mallinfo2().hblkhd, before.hblkhd);
    EXPECT_GE(mallinfo2().arena, before.arena + (16u << 20));
  }
  EXPECT_GE(mallinfo2().arena, before.arena + (16u << 20));
}
