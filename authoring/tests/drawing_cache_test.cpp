// Drawn-element lists and region groups after edits that free the drawings they were made from:
// painting, hit tests and bounds find the current drawings or none, never freed ones. The known
// roads one by one, then programs of random edits (authoring/testing/timeline_edits.h) from fixed
// seeds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "authoring/image.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/testing/timeline_edits.h"
#include "authoring/tests/rectangle_shape.h"
#include "authoring/text.h"
#include "platform/gdi/dc.h"
#include "shapes/gizmo/ddraw.h"

namespace {

using zentrix::testing::RandomTimelineProgram;
using zentrix::testing::RunTimelineEdits;
using zentrix::testing::TimelineProgram;
using zentrix::testing::TimelineStep;
namespace edit = zentrix::testing;

constexpr COLORREF kBlankPixel = RGB(255, 255, 255);
constexpr COLORREF kShapePixel = RGB(255, 0, 0);

// A scene whose only layer holds one red 20 x 20 rectangle at (0, 0) on frame 1, outlined 2 pixels
// wide (hit tests find strokes); its view maps pixels as they are, and its movie is the movie
// being edited for the test alone.
struct Scene {
  Scene() {
    scene->margin = 0;
    CGShape* shape = Rectangle(20, 20, movie->lineStyles.FindOrAdd(2.0f, 0x112233, 100));
    shape->fillId = movie->fillStyles.AddSolid(kShapePixel, 100);
    element->AddUnit(kUnitShape, movie->AddShape(shape));
    layer->GetFrame(1)->AddElement(element, movie.get());
    TheProject().SetCurrentMovie(movie.get());
  }
  ~Scene() { TheProject().SetCurrentMovie(nullptr); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void View(double view[5]) const {
    const double values[5] = {scene->offsetX, scene->offsetY, scene->originX, scene->originY, scene->zoom};
    std::copy(values, values + 5, view);
  }
  // What the four reads find: the timeline's and the layer's paint at (10, 10), the element hit
  // on its top edge at (10, 0), and whether there are bounds.
  struct Reads {
    COLORREF timelinePixel;
    COLORREF layerPixel;
    bool hit;
    bool bounds;
  };
  Reads Read() const {
    CDC timelineDc(40, 40);
    scene->DrawElements(&timelineDc);
    CDC layerDc(40, 40);
    layer->Draw(&layerDc, nullptr);
    double box[4] = {};
    return {timelineDc.GetPixel(10, 10), layerDc.GetPixel(10, 10), scene->HitTest(10, 0) != nullptr,
            scene->GetDrawingBounds(box)};
  }

  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
  CCyObject* scene = movie->scenes;
  CLayer* layer = scene->layers;
  CSymbol* element = new CSymbol;  // owned by frame 1
};

void ExpectNothing(const Scene::Reads& reads) {
  EXPECT_EQ(reads.timelinePixel, kBlankPixel);
  EXPECT_EQ(reads.layerPixel, kBlankPixel);
  EXPECT_FALSE(reads.hit);
  EXPECT_FALSE(reads.bounds);
}

void ExpectTheRectangle(const Scene::Reads& reads) {
  EXPECT_EQ(reads.timelinePixel, kShapePixel);
  EXPECT_EQ(reads.layerPixel, kShapePixel);
  EXPECT_TRUE(reads.hit);
  EXPECT_TRUE(reads.bounds);
}

// Each road frees a drawing that the layer's drawn elements and region groups were made from.
// Until the next build every read finds nothing; a build of the frame finds what is there now.
TEST(DrawingCaches, AfterAnEditThatFreesADrawingReadsFindNothingUntilTheNextBuild) {
  const struct {
    const char* road;
    int frame;                         // the frame drawn
    bool remains;                      // the rectangle is still on that frame
    std::function<void(Scene&)> edit;  // after the frame's drawing was built
  } cases[] = {
      {"the element deleted", 1, false,
       [](Scene& s) { s.scene->DeleteElement(s.element->id, s.layer->GetFrame(1)); }},
      {"a plain frame refilled by MarkKeyframesChanged", 2, true,
       [](Scene& s) { s.scene->MarkKeyframesChanged(); }},
      {"a plain frame refilled by InsertFrames", 2, true, [](Scene& s) { s.layer->InsertFrames(3); }},
      {"the element's drawing rebuilt by GetDDraw", 1, true,
       [](Scene& s) {
         double view[5];
         s.View(view);
         s.element->InvalidateGeometry();
         s.element->GetDDraw(view, 0, false, s.movie.get());
       }},
      {"a drawing of the element built for a caller, who deleted it", 1, true,
       [](Scene& s) {
         double view[5];
         s.View(view);
         delete s.element->BuildDDraw(view, 0, s.movie.get());
       }},
      {"the timeline's caches cleared", 1, true, [](Scene& s) { s.scene->ClearElementCaches(); }},
      {"the layer's caches cleared", 1, true, [](Scene& s) { s.layer->ClearElementCaches(); }},
      {"the frame's caches cleared", 1, true, [](Scene& s) { s.layer->GetFrame(1)->ClearElementCaches(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    Scene s;
    if (c.frame == 2) s.layer->InsertFrames(2);
    s.scene->RebuildLayers(c.frame, false, 0, s.movie.get());
    ExpectTheRectangle(s.Read());
    c.edit(s);
    ExpectNothing(s.Read());
    s.scene->RebuildLayers(c.frame, false, 0, s.movie.get());
    if (c.remains)
      ExpectTheRectangle(s.Read());
    else
      ExpectNothing(s.Read());
  }
}

// The layer alone: a drawing built by the layer and freed by its own frame insertion.
TEST(DrawingCaches, ALayersOwnDrawingFreedByItsFrameInsertionPaintsNothing) {
  Scene s;
  double view[5];
  s.View(view);
  s.layer->InsertFrames(2);
  EXPECT_EQ(s.layer->BuildDrawing(2, view, 0, false, 0, s.movie.get()).size(), 1u);
  s.layer->InsertFrames(3);
  CDC dc(40, 40);
  s.layer->Draw(&dc, nullptr);
  EXPECT_EQ(dc.GetPixel(10, 10), kBlankPixel);
  s.layer->BuildDrawing(2, view, 0, false, 0, s.movie.get());
  s.layer->Draw(&dc, nullptr);
  EXPECT_EQ(dc.GetPixel(10, 10), kShapePixel);
}

// Edits that free no drawing keep the drawn elements as they were built.
TEST(DrawingCaches, EditsThatFreeNoDrawingKeepTheDrawnElements) {
  Scene s;
  s.scene->RebuildLayers(1, false, 0, s.movie.get());
  s.layer->InsertFrames(2);                      // frame 1's elements stay
  s.element->InvalidateGeometry();               // nothing rebuilt yet
  s.layer->GetFrame(1)->MoveElements(100, 100);  // the drawing shows the old place until rebuilt
  ExpectTheRectangle(s.Read());
  const CDDraw* found = s.scene->FindDrawnElement(s.layer->id, 1, s.element->id);
  EXPECT_NE(found, nullptr);
}

// An element taken out of a frame (and added to another layer's frame) takes its drawing with it:
// the layer that showed it reads nothing until rebuilt, never a drawing of another layer's element.
TEST(DrawingCaches, AnElementMovedToAnotherLayerLeavesNothingOnTheFirst) {
  Scene s;
  CLayer* second = s.scene->AppendLayer();
  s.scene->RebuildLayers(1, false, 0, s.movie.get());
  ASSERT_EQ(s.layer->DrawnElements().size(), 1u);
  s.scene->AddElementToFrame(s.scene->TakeElement(s.element->id, s.layer->GetFrame(1)), second->GetFrame(1));
  EXPECT_EQ(s.element->drawing, nullptr);
  EXPECT_TRUE(s.layer->DrawnElements().empty());
  CDC dc(40, 40);
  s.layer->Draw(&dc, nullptr);
  EXPECT_EQ(dc.GetPixel(10, 10), kBlankPixel);
  s.scene->RebuildLayers(1, false, 0, s.movie.get());
  EXPECT_TRUE(s.layer->DrawnElements().empty());
  ASSERT_EQ(second->DrawnElements().size(), 1u);
  EXPECT_EQ(second->DrawnElements()[0], s.element->drawing.get());
  s.scene->DrawElements(&dc);
  EXPECT_EQ(dc.GetPixel(10, 10), kShapePixel);
}

// A selection record names its element's drawing only while the element keeps it.
TEST(DrawingCaches, ASelectionRecordNamesNoFreedDrawing) {
  Scene s;
  s.scene->currentFrame = 1;
  s.scene->RebuildLayers(1, false, 0, s.movie.get());
  s.scene->SelectAllOnFrame();
  ASSERT_NE(s.scene->selection, nullptr);
  EXPECT_EQ(s.scene->selection->GetDrawn(), s.element->drawing.get());
  s.element->InvalidateGeometry();
  double view[5];
  s.View(view);
  s.element->GetDDraw(view, 0, false, s.movie.get());  // a new drawing, perhaps where the old one was
  EXPECT_EQ(s.scene->selection->GetDrawn(), nullptr);
  s.scene->RebuildLayers(1, false, 0, s.movie.get());
  s.scene->RefreshSelection();
  ASSERT_NE(s.scene->selection, nullptr);
  EXPECT_EQ(s.scene->selection->GetDrawn(), s.element->drawing.get());
  // A delete outdates the drawings kept from before that show what it deleted: the record names
  // none until the next build.
  const int32_t shown = s.element->FirstDefinitionId();
  ASSERT_EQ(s.movie->DeleteShape(shown), shown);
  EXPECT_EQ(s.scene->selection->GetDrawn(), nullptr);
  s.scene->RebuildLayers(1, false, 0, s.movie.get());
  s.scene->RefreshSelection();
  ASSERT_NE(s.scene->selection, nullptr);
  EXPECT_EQ(s.scene->selection->GetDrawn(), s.element->drawing.get());
  s.layer->GetFrame(1)->ClearElementCaches();
  s.scene->RefreshSelection();  // no drawn element: the record goes
  EXPECT_EQ(s.scene->selection, nullptr);
}

// A new element at (200, 200), off the reads' 40 x 40 pixels, on frame 1 of the timeline's first
// layer, showing the definition of that kind.
CSymbol* PlaceAside(CMovie& movie, CCyObject& timeline, int32_t kind, int32_t id) {
  auto* e = new CSymbol;
  e->AddUnit(kind, id);
  e->positionX = e->positionY = 200;
  return timeline.layers->GetFrame(1)->AddElement(e, &movie);
}

// Whether the scene's first layer reads a drawing of the element with a record that `shows`.
bool LayerShows(const Scene& s, const CSymbol& e, const std::function<bool(const CDDrawRecord&)>& shows) {
  for (const CDDraw* d : s.layer->DrawnElements()) {
    if (d->elementId != e.id) continue;
    for (const CDDrawRecord* r = d->records; r; r = r->next) {
      if (shows(*r)) return true;
    }
  }
  return false;
}

// Deleting a definition an element shows, beside the rectangle: the drawings kept from before
// showed the deleted shape, text, picture or graphic to painting and hit tests until every cache
// was cleared. Now every read finds nothing until the next build, which shows the rectangle and no
// longer the deleted definition.
TEST(DrawingCaches, ADeletedDefinitionIsNotShownByTheDrawingsKeptFromBefore) {
  constexpr int kPictureWidth = 64;
  const auto anyRecord = [](const CDDrawRecord&) { return true; };
  const struct {
    const char* name;
    // Adds the definition and an element showing it; answers the element and the definition's id.
    std::function<std::pair<CSymbol*, int32_t>(Scene&)> show;
    std::function<void(CMovie&, int32_t)> remove;
    std::function<bool(const CDDrawRecord&)> shows;
  } cases[] = {
      {"a shape",
       [](Scene& s) {
         const int32_t id = s.movie->AddShape(Rectangle(30, 30, s.movie->lineStyles.FindOrAdd(1.0f, 0, 100)));
         return std::pair{PlaceAside(*s.movie, *s.scene, kUnitShape, id), id};
       },
       [](CMovie& m, int32_t id) { EXPECT_EQ(m.DeleteShape(id), id); }, anyRecord},
      {"a text",
       [](Scene& s) {
         auto* text = new CDText;
         auto* ch = new CCharacter;
         ch->character[0] = 'A';
         for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {9, 9}, {0, 9}}) {
           ch->cubicPoints.push_back(CFPoint(x, y));
           ch->cubicFlags.push_back(kOutlineLine);
         }
         ch->cubicFlags.back() = kOutlineLine | 1;  // the last point of the contour
         text->characters = ch;
         text->right = text->bottom = 10;
         const int32_t id = s.movie->AddText(text);
         return std::pair{PlaceAside(*s.movie, *s.scene, kUnitText, id), id};
       },
       [](CMovie& m, int32_t id) { EXPECT_EQ(m.DeleteText(id), id); },
       [](const CDDrawRecord& r) { return r.type == kDrawTextGlyphs; }},
      {"a picture filling a shape, tiled",
       [](Scene& s) {
         auto picture = std::make_shared<ImageBitmap>();
         picture->width = kPictureWidth;
         picture->height = 2;
         picture->pixels.assign(kPictureWidth * 2, 0xFF336699u);
         const int32_t id = s.movie->AddImage(new CGImage(picture));
         CGShape* shape = Rectangle(20, 20);
         shape->fillId = s.movie->fillStyles.AddBitmap(-id);
         return std::pair{PlaceAside(*s.movie, *s.scene, kUnitShape, s.movie->AddShape(shape)), id};
       },
       [](CMovie& m, int32_t id) { EXPECT_EQ(m.DeleteImage(id), id); },
       // The fill's box is the picture's, not the shape's.
       [](const CDDrawRecord& r) {
         return r.geometry.handles.CornerX(1) - r.geometry.handles.CornerX(0) == kPictureWidth;
       }},
      {"a graphic",
       [](Scene& s) {
         CCyObject* graphic = s.movie->AddSymbol(kTimelineGraphic, CString("G"));
         PlaceAside(*s.movie, *graphic, kUnitShape, s.element->FirstDefinitionId());
         return std::pair{PlaceAside(*s.movie, *s.scene, kUnitGraphic, graphic->id), graphic->id};
       },
       [](CMovie& m, int32_t id) {
         m.DeleteTimeline(id);
         EXPECT_EQ(m.FindTimeline(kTimelineGraphic, id), nullptr);
       },
       anyRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    const auto [shown, id] = c.show(s);
    s.scene->RebuildLayers(1, false, 0, s.movie.get());
    ExpectTheRectangle(s.Read());
    ASSERT_TRUE(LayerShows(s, *shown, c.shows));
    c.remove(*s.movie, id);
    EXPECT_FALSE(LayerShows(s, *shown, c.shows));
    ExpectNothing(s.Read());
    s.scene->RebuildLayers(1, false, 0, s.movie.get());
    ExpectTheRectangle(s.Read());
    EXPECT_FALSE(LayerShows(s, *shown, c.shows));
    ASSERT_EQ(s.layer->DrawnElements().size(), 2u);
  }
}

// The roads above as programs of the edit driver (four bytes a step: edit, two arguments, read),
// the same programs the fuzz target keeps as seeds; a read of a freed drawing stops the sanitizer
// build.
std::vector<std::vector<TimelineStep>> KnownRoads() {
  const uint8_t bounds = edit::kReadDrawingBounds;
  const uint8_t paint = edit::kReadDrawElements;
  const uint8_t hitAt10 = edit::kReadHitTest | ((2 | 2 << 3) << 2);  // (10, 10)
  const uint8_t layerDraw = edit::kReadLayerDraw;
  const TimelineStep nothingOnFrame8{edit::kEditMoveElements, 0, 7, bounds};
  return {
      {{edit::kEditRebuildLayers, 0, 0, bounds}, {edit::kEditDeleteElement, 0, 0, paint}},
      {{edit::kEditRebuildLayers, 0, 0, bounds}, {edit::kEditDeleteElement, 0, 0, hitAt10}},
      {{edit::kEditInsertFrames, 0, 1, bounds},
       {edit::kEditRebuildLayers, 0, 1, bounds},
       {edit::kEditMarkKeyframesChanged, 0, 0, paint},
       nothingOnFrame8},
      {{edit::kEditInsertFrames, 0, 1, bounds},
       {edit::kEditRebuildLayers, 0, 1, bounds},
       {edit::kEditMarkKeyframesChanged, 0, 0, bounds}},
      {{edit::kEditInsertFrames, 0, 1, bounds},
       {edit::kEditLayerBuildDrawing, 0, 1, bounds},
       {edit::kEditInsertFrames, 0, 2, layerDraw}},
      {{edit::kEditRebuildLayers, 0, 0, bounds},
       {edit::kEditInvalidateGeometry, 0, 0, bounds},
       {edit::kEditGetDDraw, 0, 0, paint}},
      {{edit::kEditRebuildLayers, 0, 0, bounds},
       {edit::kEditBuildDDraw, 0, 0, bounds},
       {edit::kEditRebuildLayers, 0, 0, layerDraw}},
      // A graphic placing itself beside its rectangle, then its layers rebuilt: the build reached
      // the graphic again and cleared the groups of the element it was drawing.
      {{edit::kEditSwitchTimeline, 0x10, 0, bounds},
       {edit::kEditPlaceTimeline, 0x20, 0, bounds},
       {edit::kEditRebuildLayers, 0, 0, paint},
       {edit::kEditRefreshNestedSymbols, 0, 0, layerDraw}},
      // Two graphics placing each other, built from the movie.
      {{edit::kEditSwitchTimeline, 0x10, 0, bounds},
       {edit::kEditPlaceTimeline, 0x10, 0, bounds},
       {edit::kEditSwitchTimeline, 0x20, 0, bounds},
       {edit::kEditPlaceTimeline, 0x40, 0, bounds},
       {edit::kEditRefreshAllNestedSymbols, 0, 0, paint},
       {edit::kEditDrawSymbol, 0x10, 0, hitAt10}},
      // The rectangle moved from frame 1 of the first layer to frame 2 of a new second layer.
      {{edit::kEditRebuildLayers, 0, 0, bounds},
       {edit::kEditAppendOrDeleteLayer, 0x10, 0, bounds},
       {edit::kEditInsertFrames, 1, 1, bounds},
       {edit::kEditMoveElement, 0x10, 0, layerDraw}},
  };
}

TEST(TimelineEditSequences, TheKnownRoadsReadNoFreedDrawing) {
  for (const auto& road : KnownRoads()) {
    const std::vector<uint8_t> program = TimelineProgram(road);
    EXPECT_EQ(RunTimelineEdits(program.data(), program.size()), road.size());
  }
}

TEST(TimelineEditSequences, RandomEditsFromFixedSeedsReadNoFreedDrawing) {
  constexpr std::size_t kSteps = 600;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<uint8_t> program = RandomTimelineProgram(seed, kSteps);
    EXPECT_EQ(RunTimelineEdits(program.data(), program.size()), kSteps);
  }
}

}  // namespace
