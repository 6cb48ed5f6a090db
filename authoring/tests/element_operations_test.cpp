// Element transforms combined and graphics flattened, the searches of a frame and of a layer, the
// editing context's frame, selection and undo commands, and stored counts that no writer makes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/rectangle_shape.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/shape.h"

namespace {

TEST(ElementTransforms, CombineTransformTable) {
  struct Case {
    double sx1, sy1, c1, b1, x1, y1;
    double sx2, sy2, c2, b2, x2, y2;
    double expected[6];
  } const cases[] = {
      {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, {1, 1, 0, 0, 2000, 2000}},
      {2, 3, 0, 0, 10, 20, 4, 0.5, 0, 0, 15, 5, {8, 1.5, 0, 0, 2005, 1985}},
      // tan-sums of the sine terms: (0.5 + 0.5) / (1 - 0.25) = 4/3, times the new scales.
      {1, 2, 0.5, 0.25, 0, 0, 3, 1, 0.5, 0.5, 0, 0, {3, 2, 4, 0.75 / (1 - 0.125) * 2, 2000, 2000}},
  };
  const auto set = [](CSymbol& e, double sx, double sy, double c, double b, double x, double y) {
    e.scaleX = sx;
    e.scaleY = sy;
    e.c = c;
    e.b = b;
    e.positionX = x;
    e.positionY = y;
  };
  for (const Case& c : cases) {
    CSymbol own, other;
    set(own, c.sx1, c.sy1, c.c1, c.b1, c.x1, c.y1);
    set(other, c.sx2, c.sy2, c.c2, c.b2, c.x2, c.y2);
    double out[6] = {};
    ASSERT_TRUE(own.CombineTransform(other, out));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-12) << i;
  }
  // Sine terms whose product is 1 have no tangent sum: nothing is given.
  CSymbol up;
  up.c = 1;
  double out[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(up.CombineTransform(up, out));
  EXPECT_EQ(out[0], 7);
}

// Where an element's drawing lands: the start and the edge ends of every record it draws.
std::vector<std::pair<double, double>> DrawnPoints(CSymbol& e, const CMovie* movie) {
  CDDrawRecord* records = nullptr;
  e.BuildDrawRecords(&records, nullptr, movie);
  std::vector<std::pair<double, double>> points;
  for (const CDDrawRecord* r = records; r; r = r->next) {
    points.emplace_back(r->geometry.startX, r->geometry.startY);
    for (const CDEdgeRecord* edge = r->edges; edge; edge = edge->next)
      points.emplace_back(edge->geometry.anchorX, edge->geometry.anchorY);
  }
  DeleteDrawRecordList(records);
  e.ClearDrawing();
  return points;
}

TEST(ElementTransforms, FlattenGraphicKeepsTheDrawingWhereItWas) {
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  CCyObject* graphic = movie->AddSymbol(kTimelineGraphic, "graphic");
  ASSERT_NE(graphic, nullptr);
  graphic->registrationX = 15;  // the graphic is drawn moved by minus this point
  graphic->registrationY = 25;
  auto* inner = new CSymbol;
  inner->AddUnit(kUnitShape, movie->AddShape(Rectangle(40, 20)));
  inner->positionX = 30;
  inner->positionY = -10;
  inner->scaleX = 2;
  inner->useMatrix = 1;
  inner->a = std::cos(0.3);
  inner->c = std::sin(0.3);
  inner->b = std::sin(0.3);
  inner->d = std::cos(0.3);
  graphic->layers->frames->AddElement(inner, movie.get());

  CSymbol instance;
  instance.AddUnit(kUnitGraphic, graphic->id);
  instance.positionX = 100;
  instance.positionY = 50;
  instance.contentOriginX = 20;
  instance.contentOriginY = 5;
  instance.scaleX = 1.5;
  instance.scaleY = 0.5;
  instance.useMatrix = 1;
  instance.a = instance.d = std::cos(0.7);
  instance.c = instance.b = std::sin(0.7);

  const auto before = DrawnPoints(instance, movie.get());
  ASSERT_EQ(before.size(), 5u);  // the rectangle: its start and four corners
  ASSERT_TRUE(instance.FlattenGraphic(movie.get()));
  EXPECT_EQ(instance.scaleX, 1);
  EXPECT_EQ(instance.scaleY, 1);
  EXPECT_EQ(instance.useMatrix, 0);
  EXPECT_EQ(instance.a, 1);
  EXPECT_EQ(instance.b, 0);
  EXPECT_EQ(instance.contentOriginX, 100);
  EXPECT_EQ(instance.contentOriginY, 50);
  const auto after = DrawnPoints(instance, movie.get());
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].first, before[i].first, 1e-9) << i;
    EXPECT_NEAR(after[i].second, before[i].second, 1e-9) << i;
  }

  CSymbol clip;
  clip.AddUnit(kUnitMovieClip, graphic->id);
  EXPECT_FALSE(clip.FlattenGraphic(movie.get()));  // graphics only
  CSymbol missing;
  missing.AddUnit(kUnitGraphic, 999);
  missing.scaleX = 3;
  EXPECT_FALSE(missing.FlattenGraphic(movie.get()));
  EXPECT_EQ(missing.scaleX, 3);
}

// A movie with a shape whose fill is a bitmap fill of its image, and a movie clip showing the shape.
struct SearchedMovie {
  SearchedMovie() {
    auto* shape = new CGShape;
    shapeId = movie->AddShape(shape);
    image = movie->AddImage(new CGImage);
    shape->fillId = movie->fillStyles.AddBitmap(image);
    clip = movie->AddSymbol(kTimelineMovieClip, "clip");
    auto* inClip = new CSymbol;
    inClip->AddUnit(kUnitShape, shapeId);
    clip->layers->frames->AddElement(inClip, movie.get());
  }
  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
  int32_t shapeId = 0;
  int32_t image = 0;
  CCyObject* clip = nullptr;
};

TEST(LayerSearches, KeyframesOfOneLayer) {
  SearchedMovie searched;
  const auto& [movie, shapeId, image, clip] = searched;
  CCyObject* scene = movie->scenes;
  CLayer* layer = scene->layers;
  layer->InsertFrames(3);
  layer->InsertKeyframe(3, 1);
  auto* e = new CSymbol;
  e->AddUnit(kUnitShape, shapeId);
  layer->GetFrame(3)->AddElement(e, movie.get());
  auto* c = new CSymbol;
  c->AddUnit(kUnitMovieClip, clip->id);
  layer->GetFrame(1)->AddElement(c, movie.get());
  layer->GetFrame(3)->soundRef.SetSoundId(4);
  layer->GetFrame(2)->soundRef.SetSoundId(4);  // a plain frame: not searched

  CGContext location;
  location.SetMovie(movie.get());
  location.SetTimeline(scene);
  ASSERT_TRUE(layer->FindElementUsing(kUnitShape, shapeId, location));
  EXPECT_EQ(location.GetFrameNumber(), 3);
  EXPECT_EQ(location.GetElement(), e);
  EXPECT_EQ(location.GetTimeline(), scene);  // kept
  std::vector<CGContext> list;
  EXPECT_EQ(layer->CollectElementsUsing(kUnitMovieClip, clip->id, list, movie.get(), scene), 1);
  EXPECT_EQ(list.at(0).GetElement(), c);
  EXPECT_EQ(layer->CollectElementsUsing(kUnitShape, 999, list, movie.get(), scene), 0);
  CGContext soundAt;
  soundAt.SetMovie(movie.get());
  soundAt.SetTimeline(scene);
  ASSERT_TRUE(layer->FindFrameWithSound(4, soundAt));
  EXPECT_EQ(soundAt.GetFrameNumber(), 3);
  EXPECT_EQ(layer->CollectFramesWithSound(4, list, movie.get(), scene), 1);
  EXPECT_FALSE(layer->FindFrameWithSound(5, soundAt));
  EXPECT_TRUE(layer->UsesImage(image, movie.get()));
  EXPECT_FALSE(layer->UsesImage(image + 1, movie.get()));
  EXPECT_FALSE(layer->UsesImage(image, nullptr));
  EXPECT_TRUE(layer->NestsDefinition(kUnitMovieClip, clip->id, movie.get()));
  EXPECT_FALSE(layer->NestsDefinition(kUnitMovieClip, clip->id + 1, movie.get()));
  // Through the clip: its shape is nested too, but only with the movie to look the clip up in.
  layer->GetFrame(3)->DeleteElements();
  EXPECT_TRUE(layer->NestsDefinition(kUnitShape, shapeId, movie.get()));
  EXPECT_FALSE(layer->NestsDefinition(kUnitShape, shapeId, nullptr));
  // The timeline's searches run over its layers.
  EXPECT_TRUE(scene->FindElementUsing(kUnitMovieClip, clip->id, location));
  EXPECT_EQ(location.GetTimeline(), scene);
  EXPECT_EQ(scene->CollectFramesWithSound(4, list, movie.get()), 1);
}

TEST(FrameSearches, ElementsOfOneFrameKeyframeOrNot) {
  SearchedMovie searched;
  const auto& [movie, shapeId, image, clip] = searched;
  CCyObject* scene = movie->scenes;
  CLayer* layer = scene->layers;
  layer->InsertFrames(2);
  // Frame 2 is a plain frame: the layer's searches pass it by, the frame's own do not.
  CFrame* frame = layer->GetFrame(2);
  ASSERT_FALSE(frame->IsKeyframe());
  frame->DeleteElements();
  auto* first = new CSymbol;
  first->AddUnit(kUnitShape, shapeId);
  frame->AddElement(first, movie.get());
  auto* c = new CSymbol;
  c->AddUnit(kUnitMovieClip, clip->id);
  frame->AddElement(c, movie.get());
  auto* second = new CSymbol;
  second->AddUnit(kUnitShape, shapeId);
  frame->AddElement(second, movie.get());  // list: second, c, first

  CGContext location;
  location.SetMovie(movie.get());
  location.SetTimeline(scene);
  ASSERT_TRUE(frame->FindElementUsing(kUnitShape, shapeId, location));
  EXPECT_EQ(location.GetElement(), second);  // the first in list order
  EXPECT_EQ(location.GetFrameNumber(), 2);
  EXPECT_EQ(location.GetLayer(), layer);
  EXPECT_EQ(location.GetTimeline(), scene);  // kept
  CGContext untouched(location);
  EXPECT_FALSE(frame->FindElementUsing(kUnitShape, shapeId + 1, location));
  EXPECT_EQ(location.GetElementId(), untouched.GetElementId());
  EXPECT_FALSE(layer->FindElementUsing(kUnitMovieClip, clip->id, location));

  std::vector<CGContext> list;
  EXPECT_EQ(frame->CollectElementsUsing(kUnitShape, shapeId, list, movie.get(), scene), 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].GetElement(), second);
  EXPECT_EQ(list[1].GetElement(), first);
  EXPECT_EQ(frame->CollectElementsUsing(kUnitMovieClip, clip->id, list, movie.get(), scene), 1);
  EXPECT_EQ(list.at(2).GetElement(), c);
  EXPECT_EQ(frame->CollectElementsUsing(kUnitImage, image, list, movie.get(), scene), 0);

  const struct {
    int32_t image;
    const CMovie* movie;
    bool uses;
  } imageCases[] = {{image, movie.get(), true}, {image + 1, movie.get(), false}, {image, nullptr, false}};
  for (const auto& k : imageCases) EXPECT_EQ(frame->UsesImage(k.image, k.movie), k.uses) << k.image;
  EXPECT_FALSE(layer->GetFrame(1)->UsesImage(image, movie.get()));

  // Nested: the shape inside the clip counts once the frame's own shapes are gone, and only with
  // the movie to look the clip up in.
  const struct {
    int32_t kind, id;
    bool withMovie, nests;
  } nestCases[] = {
      {kUnitMovieClip, clip->id, false, true},
      {kUnitMovieClip, clip->id + 1, true, false},
      {kUnitShape, shapeId, false, true},
  };
  for (const auto& k : nestCases)
    EXPECT_EQ(frame->NestsDefinition(k.kind, k.id, k.withMovie ? movie.get() : nullptr), k.nests) << k.kind;
  frame->DeleteElement(first->id);
  frame->DeleteElement(second->id);
  EXPECT_TRUE(frame->NestsDefinition(kUnitShape, shapeId, movie.get()));
  EXPECT_FALSE(frame->NestsDefinition(kUnitShape, shapeId, nullptr));
}

TEST(EditingContext, FrameSelectionAndUndoCommandsWorkOnTheCurrentMovie) {
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  CCyObject* scene = movie->scenes;
  scene->layers->InsertFrames(4);
  auto* e = new CSymbol;
  e->AddUnit(kUnitShape, movie->AddShape(new CGShape));
  scene->layers->frames->AddElement(e, movie.get());
  // Without a current movie nothing happens.
  SetCurrentFrame(3, false, nullptr);
  PushUndoState("nothing");
  RefreshCurrentSelection();
  EXPECT_EQ(movie->GetCurrentFrame(), 1);
  EXPECT_EQ(movie->CountUndoStates(), 0);

  TheProject().SetCurrentMovie(movie.get());
  SetCurrentFrame(3, false, nullptr);
  EXPECT_EQ(movie->GetCurrentFrame(), 3);
  EXPECT_EQ(scene->layers->currentFrame, 3);
  PushUndoState("moved");
  EXPECT_EQ(movie->CountUndoStates(), 1);
  EXPECT_EQ(movie->undoNewest->undoCaption, "moved");

  // A selection record of an element without a drawing is dropped by the refresh.
  scene->AddSelection(*e);
  scene->CopySelection(scene->selection, false);
  RefreshCurrentSelection();
  EXPECT_EQ(scene->CountSelection(), 0);
  TheProject().SetCurrentMovie(nullptr);

  // With a movie given, that movie's current timeline.
  SetCurrentFrame(2, true, movie.get());
  EXPECT_EQ(movie->GetCurrentFrame(), 2);
  SetCurrentFrame(2, true, nullptr);  // no movie: nothing

  // The frame's drawings stand where their elements are placed.
  TheProject().SetCurrentMovie(movie.get());
  auto* placed = new CSymbol;
  placed->AddUnit(kUnitShape, movie->AddShape(Rectangle(10, 10)));
  placed->positionX = 40;
  placed->positionY = 30;
  scene->layers->frames->AddElement(placed, movie.get());
  SetCurrentFrame(1, true, movie.get());
  const CDDraw* drawn = scene->FindDrawnElement(scene->layers->id, 1, placed->id);
  ASSERT_NE(drawn, nullptr);
  // On the stage: the box reaches 0.1 beyond an unstroked outline; the view adds its margin.
  EXPECT_NEAR(drawn->handleX[0], scene->margin + scene->zoom * (40 - 0.1 - scene->originX), 1e-9);
  EXPECT_NEAR(drawn->handleY[0], scene->margin + scene->zoom * (30 - 0.1 - scene->originY), 1e-9);
  TheProject().SetCurrentMovie(nullptr);
}

// A timeline record whose layer count is negative: no writer stores one (counts are list
// lengths), so only a damaged file holds it, and reading refuses it rather than taking it as no
// layers and reading what follows as the next fields.
TEST(StoredCounts, ANegativeCountIsRefusedAsDamage) {
  CCyObject timeline;
  timeline.CreateFirstLayer(true);
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    timeline.Serialize(out, 2);
  }
  std::vector<BYTE> bytes = file.Detach();
  // The layer count follows the name (1 byte), 6 ints, a bool, 5 doubles, an int, the script
  // (1 byte), 2 doubles and an int.
  const size_t at = 1 + 4 * 5 + 1 + 8 * 5 + 4 + 1 + 8 * 2 + 4;
  ASSERT_EQ(bytes[at], 1);
  for (int i = 0; i < 4; ++i) bytes[at + i] = 0xFF;
  CMemFile damaged(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive in(&damaged, CArchive::load);
  CCyObject read;
  try {
    read.Serialize(in, 2);
    ADD_FAILURE() << "a negative count was read";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::genericException);
    e->Delete();
  }
  EXPECT_EQ(read.layers, nullptr);
}

}  // namespace
