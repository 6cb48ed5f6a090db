// BufManager: order, joined bytes, owned and borrowed chunks.
#include "swf/util/buf_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "swf/stream/tag_buffer.h"

namespace {

uint8_t* Owned(const char* text) {
  uint8_t* buffer = AllocTagBuffer(static_cast<uint32_t>(std::strlen(text)));
  std::memcpy(buffer, text, std::strlen(text));
  return buffer;
}

std::string Joined(const BufManager& list) {
  std::string out(list.GetTotalLength(), '\0');
  list.CopyTo(out.data());
  return out;
}

TEST(BufManager, JoinsChunksInOrder) {
  BufManager list(1);
  EXPECT_EQ(list.GetTotalLength(), 0u);
  char untouched = 'x';
  list.CopyTo(&untouched);  // an empty list writes nothing
  EXPECT_EQ(untouched, 'x');

  static const char kept[] = "KEPT";
  uint32_t count = 0;
  count += list.AddChunk(Owned("abc"), 3, 1);
  count += list.AddChunk(Owned("defg"), 4, 1);
  list.InsertChunk(1, kept, 4);
  count += list.AddChunk(kept, 0, 0);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(list.GetChunkCount(), 4u);
  EXPECT_EQ(list.GetChunkLength(1), 4u);
  EXPECT_EQ(list.GetChunkLength(4), 0xFFFFFFFFu);
  EXPECT_EQ(Joined(list), "abcKEPTdefg");
  list.FreeChunks();  // the borrowed chunks survive (AddressSanitizer would see a bad free)
  EXPECT_EQ(list.GetChunkCount(), 0u);
  EXPECT_STREQ(kept, "KEPT");
}

TEST(BufManager, InsertPastTheEndAppendsAndDestructorFreesOwned) {
  static const char header[] = "HDR";
  {
    BufManager list(1);
    list.AddChunk(Owned("body"), 4, 1);
    list.InsertChunk(1, header, 3);   // index 1 of a one-chunk list: appended
    list.InsertChunk(99, header, 1);  // far past the end: appended
    EXPECT_EQ(Joined(list), "bodyHDRH");
  }  // owned chunk released here; LeakSanitizer checks
  BufManager keep(0);
  uint8_t* buffer = Owned("x");
  keep.AddChunk(buffer, 1, 1);
  keep.SetFreeOnDestruction(1);
}

}  // namespace
