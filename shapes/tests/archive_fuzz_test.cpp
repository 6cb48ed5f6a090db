// Damaged archives: random byte changes to valid images load or raise the archive exception, and
// never crash or allocate without bound (the sanitizer build runs this).
#include <gtest/gtest.h>

#include <random>

#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/shape.h"
#include "shapes/tests/archive_bytes.h"

using shapes_test::Bytes;
using shapes_test::LoadFailure;
using shapes_test::Store;

namespace {

// Two paths, each with a linear fill of three gradient stops and three edges that alternate
// curved, straight, curved, stored as the valid image.
Bytes ValidShape() {
  CGShape shape;
  shape.name = "fuzz";
  shape.linkage.identifier = "Menus";
  for (int r = 0; r < 2; ++r) {
    auto* path = new CGShapeRecord;
    path->fill.type = kFillLinear;
    path->fill.gradient.count = 3;
    for (int e = 0; e < 3; ++e) {
      auto* edge = new CGEdgeRecord;
      edge->straight = static_cast<uint8_t>(e % 2);
      edge->anchorX = e * 10;
      edge->controlY = 5;
      path->AppendEdge(edge);
    }
    shape.AppendRecord(path);
  }
  return Store(shape);
}

template <class T>
void Mutate(const Bytes& valid, uint32_t seed) {
  // The fixed seed makes every failing round reproducible.
  std::mt19937 random(seed);
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = valid;
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      size_t at = random() % damaged.size();
      // About a third of the changes write 0xFF, the rest a random byte.
      damaged[at] = (random() % 3 == 0) ? 0xFF : static_cast<uint8_t>(random());
    }
    // A quarter of the rounds also cut the image short, possibly to nothing.
    if (random() % 4 == 0) damaged.resize(random() % damaged.size());
    T object;
    // The copy below treats -1 as a load that raised nothing.
    int cause = LoadFailure(object, damaged);
    EXPECT_TRUE(cause == -1 || cause == CArchiveException::endOfFile ||
                cause == CArchiveException::genericException)
        << "round " << round << " cause " << cause;
    // Whatever was loaded can be copied and measured.
    if constexpr (std::is_same_v<T, CGShape>) {
      if (cause == -1) {
        // Clone and FlattenEdges walk everything that was loaded, so a load that left broken links
        // or sizes shows up here under the sanitizer.
        std::unique_ptr<CGShape> copy(object.Clone());
        copy->FlattenEdges();
      }
    }
  }
}

TEST(ArchiveFuzz, DamagedShapesLoadOrRaiseTheArchiveException) {
  Mutate<CGShape>(ValidShape(), 1);
}

TEST(ArchiveFuzz, DamagedStyleListsLoadOrRaiseTheArchiveException) {
  CFillStyleArray fills;
  fills.AddSolid(0x123456, 100);
  Mutate<CFillStyleArray>(Store(fills), 2);
  CLineStyleArray lines;
  lines.Add(3, 0x123456, 100);
  Mutate<CLineStyleArray>(Store(lines), 3);
}

}  // namespace
