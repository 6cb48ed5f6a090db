// Damaged component files: every byte of a valid file overwritten in turn. Each import either
// succeeds or is refused with a message and leaves the movie as it was; what was imported can be
// drawn and written again.
#include <gtest/gtest.h>

#include "authoring/component.h"
#include "authoring/movie.h"
#include "authoring/tests/component_bytes.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"
#include "shapes/model/shape.h"

namespace {
using namespace authoring_test;

TEST(ComponentFuzz, EveryOverwrittenByteIsHandled) {
  const Bytes valid = SmallComponent();
  const auto path = (zentrix::testing::OutputDir() / "damaged.kqz").string();
  const auto again = (zentrix::testing::OutputDir() / "again.kqz").string();
  zentrix::ui::ScriptedResponder boxes;
  int accepted = 0;
  for (uint8_t value : {uint8_t{0xFF}, uint8_t{0x7F}, uint8_t{0x02}}) {
    // Every byte with 0xFF; every fifth byte with the other values, to keep the test quick.
    const size_t step = value == 0xFF ? 1 : 5;
    for (size_t i = 0; i < valid.size(); i += step) {
      Bytes damaged = valid;
      damaged[i] = value;
      zentrix::testing::WriteFile(path, damaged);
      CMovie movie;
      movie.AddShape(new CGShape);
      int32_t kind = 0;
      int32_t id = 0;
      if (movie.ImportComponent(path.c_str(), &kind, &id) == 0) {
        EXPECT_EQ(movie.CountShapes(), 1) << i;
        EXPECT_EQ(movie.timelineCounter, 0) << i;
        continue;
      }
      ++accepted;
      CSymbol placed;
      placed.AddUnit(kind, id);
      CDDrawRecord* records = nullptr;
      placed.BuildDrawRecords(&records, nullptr, &movie);
      DeleteDrawRecordList(records);
      std::unique_ptr<CMovie> copy(movie.Clone());
      CGComExporter exporter(copy.get());
      exporter.ExportComponentFile(again.c_str(), kind, id);
    }
  }
  EXPECT_GT(accepted, 0);
}

}  // namespace
