// The editing context: no current movie on any road, element ids, current styles, invalidation.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_library.h"

namespace {

// With no current movie, each query gives null, zero or false, and the clear and invalidate calls
// must return without touching anything.
TEST(EditingContext, WithoutACurrentMovieEveryAnswerIsEmpty) {
  ASSERT_EQ(GetCurrentMovie(), nullptr);
  EXPECT_EQ(GetCurrentTimeline(), nullptr);
  // Every out value starts at 7, so the checks below can show that the failing view-transform call
  // writes nothing back.
  double v[5] = {7, 7, 7, 7, 7};
  int margin = 7;
  EXPECT_FALSE(GetCurrentViewTransform(v[0], v[1], v[2], v[3], v[4], margin));
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(margin, 7);
  EXPECT_EQ(GetCurrentLayer(), nullptr);
  EXPECT_EQ(FindLayerInCurrentTimeline(1), nullptr);
  EXPECT_EQ(FindFrameInCurrentTimeline(1, 1), nullptr);
  EXPECT_EQ(GetCurrentFrameIndex(), 0);
  EXPECT_EQ(GetCurrentTimelineLength(), 0);
  ClearCurrentSelection();
  ClearCurrentTimelineCaches();
  ClearAllTimelineCaches();
  EXPECT_EQ(FindShapeInCurrentMovie(1), nullptr);
  EXPECT_EQ(FindTextInCurrentMovie(1), nullptr);
  EXPECT_EQ(FindFillStyleInCurrentMovie(1), nullptr);
  EXPECT_EQ(FindLineStyleInCurrentMovie(1), nullptr);
  EXPECT_EQ(FindBitmapFillImage(1, nullptr), nullptr);
  EXPECT_EQ(FindElementInCurrentMovie(1), nullptr);
  CSymbol element;
  element.AddUnit(kUnitShape, 1);
  EXPECT_EQ(FindShapeOfElement(&element), nullptr);
  EXPECT_EQ(FindElementWithSameDefinition(&element, nullptr), nullptr);
  // With a null movie NextObjectId gives 0, the same value it uses to refuse an id.
  EXPECT_EQ(NextObjectId(nullptr), 0u);
  EXPECT_EQ(NextObjectId2(), 0u);
  EXPECT_EQ(PostEditorCommand(198), 0);
  InvalidateShapeInstances(1);
  InvalidateTextInstances(1);
}

TEST(EditingContext, NextObjectIdCountsToTheLimitThenRefuses) {
  // The responder answers OK to the error box that a refused id raises, and records each request
  // so its text and style can be checked.
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  CMovie movie;
  EXPECT_EQ(NextObjectId(&movie), 1u);
  // With the counter one below kMaxObjectId, the next id is 0xEFFFFFFF and the call after that is
  // refused with 0, leaving the counter where it was.
  movie.elementCounter = kMaxObjectId - 1;
  EXPECT_EQ(NextObjectId(&movie), 0xEFFFFFFFu);
  EXPECT_EQ(NextObjectId(&movie), 0u);
  EXPECT_EQ(movie.elementCounter, 0xEFFFFFFFu);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, "Too many symbols! Can't Create any more.(error 0x00010) ");
  EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONERROR);
  movie.elementCounter = 0xFFFFFFFF;  // above the limit, compared unsigned
  // Another answer is queued because the counter above the limit is refused again, which raises a
  // second box.
  boxes.Answer(IDOK);
  EXPECT_EQ(NextObjectId(&movie), 0u);
}

// The current styles are built from the project's stroke and fill settings and stored in the
// project's own lists, and the same settings give back the same id.
TEST(EditingContext, CurrentStylesGoToTheProjectsOwnLists) {
  CProject& project = TheProject();
  project.strokeOn = 1;
  project.strokeWidth = 2.0f;
  project.strokeRgb = 0x00FF00;
  project.strokeAlpha = 100;
  int32_t line = CurrentLineStyleId();
  // The stored colour puts alpha above the RGB: alpha 100 is 0x64, so 0x00FF00 becomes 0x6400FF00.
  EXPECT_EQ(project.lineStyles.Find(line)->colour, 0x6400FF00u);
  EXPECT_EQ(CurrentLineStyleId(), line);
  // With the stroke off there is no line style, so the id is 0. The stroke is turned back on after
  // the check because the project is shared.
  project.strokeOn = 0;
  EXPECT_EQ(CurrentLineStyleId(), 0);
  project.strokeOn = 1;

  project.fillType = 1;
  project.fillRgb = 0xFF0000;
  project.fillAlpha = 100;
  EXPECT_EQ(CurrentFillStyleId(), 1);  // the default fill, opaque blue
  project.fillType = 2;
  project.gradientCount = 32;  // more stops than a fill holds
  int32_t gradient = CurrentFillStyleId();
  // Asking for 32 stops stores a gradient with 15.
  EXPECT_EQ(project.fillStyles.Find(gradient)->gradient.count, 15);
  project.fillType = 0;
  EXPECT_EQ(CurrentFillStyleId(), 0);
  project.fillType = 1;
  // The gradient count is reset, and the plain fill getters report fillRgb and fillAlpha as they
  // were set.
  project.gradientCount = 0;
  EXPECT_EQ(GetCurrentFillColor(), 0xFF0000u);
  EXPECT_EQ(GetCurrentFillAlpha(), 100);
}

TEST(EditingContext, LookUpsWithAnExplicitMovie) {
  CMovie movie;
  auto picture = std::make_shared<ImageBitmap>();
  picture->width = 30;
  picture->height = 20;
  picture->pixels.assign(600, 0);
  int32_t imageId = movie.AddImage(new CGImage(picture));
  // A second image with no bitmap, so id 2 exists but has no size to give.
  movie.AddImage(new CGImage);
  int w = 0;
  int h = 0;
  // The image id is passed negated, and the lookup still finds the 30 by 20 bitmap and writes its
  // size.
  EXPECT_TRUE(GetBitmapFillImageSize(-imageId, w, h, &movie));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  EXPECT_FALSE(GetBitmapFillImageSize(2, w, h, &movie));  // no bitmap
  EXPECT_FALSE(GetBitmapFillImageSize(9, w, h, &movie));  // no image

  auto* item = new CSymbol;
  item->AddUnit(kUnitMovieClip, 12);
  movie.AddLibraryItem(item);
  CSymbol element;
  element.AddUnit(kUnitMovieClip, 12);
  // A match needs both the unit kind and the id: the movie clip 12 matches the library item, but a
  // graphic with the same id does not.
  EXPECT_EQ(FindElementWithSameDefinition(&element, &movie), item);
  CSymbol other;
  other.AddUnit(kUnitGraphic, 12);
  EXPECT_EQ(FindElementWithSameDefinition(&other, &movie), nullptr);
}

TEST(EditingContext, PairNodes) {
  CIdPairNode node;
  // The clone copies both ids but not the link, so its next pointer is null. Clearing the node
  // zeroes its ids.
  InitIdPairNode(node, 3, 4);
  std::unique_ptr<CIdPairNode> copy(ClonePairNode(node));
  EXPECT_EQ(copy->first, 3);
  EXPECT_EQ(copy->second, 4);
  EXPECT_EQ(copy->next, nullptr);
  ClearPairNode(node);
  EXPECT_EQ(node.first, 0);
}

// A movie made current for the test alone: the running system never does this.
class CurrentMovieScope {
 public:
  // The project's current movie is set on construction and cleared on destruction, so no test
  // leaves a current movie behind for the tests that expect none.
  explicit CurrentMovieScope(CMovie* movie) { TheProject().SetCurrentMovie(movie); }
  ~CurrentMovieScope() { TheProject().SetCurrentMovie(nullptr); }
};

// Invalidating shape 5 clears needsRebuild on the element inside the clip and also on the scene
// element that places the clip, while the unrelated shape 6 keeps its flag.
TEST(EditingContext, InvalidationFollowsShapesThroughTimelines) {
  CMovie movie;
  // A movie clip (id 20) showing shape 5, and a scene placing that clip and an unrelated shape.
  auto* clip = new CCyObject;
  clip->id = 20;
  clip->kind = kTimelineMovieClip;
  auto* clipLayer = new CLayer;
  auto* clipFrame = new CFrame;
  auto* inClip = new CSymbol;
  inClip->AddUnit(kUnitShape, 5);
  inClip->needsRebuild = 1;
  clipFrame->AddElement(inClip);
  clipLayer->AddFrame(clipFrame);
  clip->AddLayer(clipLayer);
  movie.AddTimeline(clip);
  clip->id = 20;  // AddTimeline numbers timelines; the test keeps its own ids
  auto* scene = new CCyObject;
  scene->id = 1;
  auto* sceneLayer = new CLayer;
  auto* sceneFrame = new CFrame;
  auto* placed = new CSymbol;
  placed->AddUnit(kUnitMovieClip, 20);
  placed->needsRebuild = 1;
  auto* unrelated = new CSymbol;
  unrelated->AddUnit(kUnitShape, 6);
  unrelated->needsRebuild = 1;
  sceneFrame->AddElement(placed);
  sceneFrame->AddElement(unrelated);
  sceneLayer->AddFrame(sceneFrame);
  scene->AddLayer(sceneLayer);
  movie.AddTimeline(scene);
  scene->id = 1;

  // Invalidation works on the current movie, so the scope is set before it runs.
  CurrentMovieScope current(&movie);
  InvalidateShapeInstances(5);
  EXPECT_EQ(inClip->needsRebuild, 0);
  EXPECT_EQ(placed->needsRebuild, 0);
  EXPECT_EQ(unrelated->needsRebuild, 1);

  // Choosing timeline 1 makes the scene current. The placed element's timeline is the clip it
  // shows, not the scene that holds it.
  movie.currentTimelineId = 1;
  ASSERT_EQ(GetCurrentTimeline(), scene);
  EXPECT_EQ(GetCurrentTimelineLength(), scene->GetFrameCount());
  EXPECT_EQ(FindTimelineOfElement(placed), clip);
}

// Invalidating text 3 clears the element that has text 3 as its second unit and the one that has
// it first. The element with text 4 and shape 3 keeps its flag, so only kind and id together
// count.
TEST(EditingContext, TextInvalidationFollowsEveryReference) {
  zentrix::ui::ScriptedResponder boxes;
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  CCyObject* scene = movie->scenes;
  CLayer* layer = scene->layers;
  movie->currentTimelineId = scene->id;
  scene->currentLayerId = layer->id;
  // The scene, its layer and frame 1 are made current.
  layer->currentFrame = 1;
  // The text as the second reference, after a shape; the text as the first; another text.
  const std::vector<std::pair<int32_t, int32_t>> chains[] = {
      {{kUnitShape, 5}, {kUnitText, 3}}, {{kUnitText, 3}}, {{kUnitText, 4}, {kUnitShape, 3}}};
  std::vector<CSymbol*> elements;
  for (const auto& chain : chains) {
    auto* e = new CSymbol;
    for (const auto& [kind, id] : chain) e->AddUnit(kind, id);
    e->needsRebuild = 1;
    // AddElement returns the element, which is kept for the checks below.
    elements.push_back(layer->frames->AddElement(e));
  }
  CurrentMovieScope current(movie.get());
  InvalidateTextInstances(3);
  EXPECT_EQ(elements[0]->needsRebuild, 0);
  EXPECT_EQ(elements[1]->needsRebuild, 0);
  EXPECT_EQ(elements[2]->needsRebuild, 1);
}

}  // namespace

namespace {

// The shape model reaches the current movie through the project: a bitmap fill copied into a
// style list brings a copy of its image into the current movie once, and a shape's bitmap box
// takes the size of that image.
TEST(EditingContext, ShapesFindTheCurrentMovieThroughTheProject) {
  auto picture = std::make_shared<ImageBitmap>();
  picture->width = 30;
  picture->height = 20;
  picture->pixels.assign(600, 0);
  CGImage image(picture);
  CFillStyle bitmap;
  bitmap.type = kFillBitmap;
  bitmap.bitmapId = 7;

  CMovie movie;
  CurrentMovieScope current(&movie);
  // Once the scope is set, the shape model's library is the current movie.
  EXPECT_EQ(CurrentShapeLibrary(), &movie);
  const int32_t fillId = movie.fillStyles.FindOrAddCopy(&bitmap, &image);
  ASSERT_NE(fillId, 0);
  const int32_t imageId = movie.fillStyles.Find(fillId)->bitmapId;
  ASSERT_NE(movie.FindImage(imageId), nullptr);
  // The movie stores its own copy of the image, not the object passed in.
  EXPECT_NE(movie.FindImage(imageId), &image);
  EXPECT_EQ(movie.fillStyles.FindOrAddCopy(&bitmap, &image), fillId);  // the same bitmap matches
  int imageCount = 0;
  // Counting the movie's image list shows that the repeated add did not store a second image.
  for (CGImage* i = movie.images; i; i = i->next) ++imageCount;
  EXPECT_EQ(imageCount, 1);

  CGShape shape;
  shape.fillId = movie.fillStyles.AddBitmap(-imageId);  // tiled: the box takes the image's size
  shape.maxX = 10;
  shape.maxY = 10;
  shape.ResetBitmapFill();
  EXPECT_DOUBLE_EQ(shape.handles.CornerX(2), 25);  // w / 2 + (30 - w)
  EXPECT_DOUBLE_EQ(shape.handles.CornerY(2), 15);
  // The shape uses the image through its bitmap fill, found by way of the movie's fill styles.
  EXPECT_TRUE(shape.UsesImage(imageId, &movie));
}

}  // namespace
