// What a movie's drawing caches are charged to its room: what each cache holds, so that the room
// fills with what the caches really keep. A cache was charged everything its drawing made on the
// way, the levels of a nested drawing included, and a cache freed and drawn again inside the
// refresh of another timeline was counted twice: a chain of 20,000 clips, holding a few megabytes,
// was told that its drawings would pass the room, and the items cut by nesting went unnamed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/element_geometry.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/rectangle_shape.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/drawing_budget.h"

namespace {

// Clip i places clip i - 1, clip 0 a rectangle; the scene places the last.
struct ClipChain {
  explicit ClipChain(int length) {
    const int32_t shape = movie->AddShape(Rectangle(10, 10));
    for (int i = 0; i < length; ++i) {
      CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, CString());
      Place(clip, i == 0 ? kUnitShape : kUnitMovieClip, i == 0 ? shape : clips.back()->id);
      clips.push_back(clip);
    }
    Place(movie->scenes, kUnitMovieClip, clips.back()->id);
    TheProject().SetCurrentMovie(movie.get());
  }
  ~ClipChain() { TheProject().SetCurrentMovie(nullptr); }
  ClipChain(const ClipChain&) = delete;
  ClipChain& operator=(const ClipChain&) = delete;

  void Place(CCyObject* timeline, int32_t kind, int32_t id) {
    auto* element = new CSymbol;
    element->AddUnit(kind, id);
    timeline->layers->frames->AddElement(element, movie.get());
  }
  // The element of the clip, on its first frame.
  CSymbol& ElementOf(int i) const { return *clips[static_cast<std::size_t>(i)]->layers->frames->elements; }

  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
  std::vector<CCyObject*> clips;
};

// How many items a warning names and counts ("... and 17818 other items are not shown").
long ItemsTold(const std::string& told) {
  const std::size_t others = told.find(" other items");
  if (others == std::string::npos) return 0;
  const std::size_t number = told.rfind(' ', others - 1) + 1;
  return std::stol(told.substr(number, others - number)) + kNamedCutItems;
}

// The drawing of the top of a chain as deep as a drawing goes holds what the drawing of the bottom
// holds, the rectangle: both caches are charged alike. The top was charged the 32 levels it drew.
TEST(RoomCharge, ACacheIsChargedWhatItHoldsNotWhatItsNestedDrawingMade) {
  zentrix::ui::ScriptedResponder boxes;
  ClipChain chain(kMaxDrawingNesting);
  const double view[5] = {0, 0, 0, 0, 1};
  CSymbol& bottom = chain.ElementOf(0);
  CSymbol& top = chain.ElementOf(kMaxDrawingNesting - 1);
  ASSERT_NE(bottom.GetDDraw(view, 0, false, chain.movie.get()), nullptr);
  const int64_t ofBottom = bottom.drawingCharge.Bytes();
  EXPECT_GT(ofBottom, 0);
  ASSERT_NE(top.GetDDraw(view, 0, false, chain.movie.get()), nullptr);
  EXPECT_EQ(top.drawingCharge.Bytes(), ofBottom);
  EXPECT_TRUE(boxes.Texts().empty());
}

// Every timeline of a chain refreshed together: the clips nested past a drawing's depth are cut
// and told, by name or by count, at any length, and the room is told of only when it is really
// full (held nearly whole by other caches first).
TEST(RoomCharge, ALongChainIsCutOnlyByItsDepthUnlessTheRoomIsFull) {
  const struct {
    const char* name;
    int length;
    bool roomFull;
  } cases[] = {
      {"200 clips", 200, false},
      {"20,000 clips", 20000, false},
      {"200 clips, the room held by other caches", 200, true},
  };
  long toldOfShortest = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zentrix::ui::ScriptedResponder boxes;
    ClipChain chain(c.length);
    DrawingCacheCharge others;
    if (c.roomFull) others.Keep(chain.movie->drawingRoom, kMaxDrawingCacheBytes - 1024, [] {});
    chain.movie->RefreshAllNestedSymbols();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    const std::string told = boxes.Texts()[0];
    const bool roomTold = told.find("the drawings this movie keeps") != std::string::npos;
    EXPECT_EQ(roomTold, c.roomFull) << told;
    if (c.roomFull) continue;
    EXPECT_NE(told.find("nested deeper than a drawing goes"), std::string::npos) << told;
    // Every clip past the depth, whatever the length.
    if (toldOfShortest == 0) toldOfShortest = ItemsTold(told) - c.length;
    EXPECT_EQ(ItemsTold(told) - c.length, toldOfShortest) << told;
  }
}

}  // namespace
