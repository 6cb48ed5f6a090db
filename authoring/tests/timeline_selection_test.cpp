// Picking and selecting the drawn elements of a timeline, the current stroke and fill given to the
// selection, and the project's fill and stroke settings reaching it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/editor_hooks.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/rectangle_shape.h"
#include "platform/testing/growth_check.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/shape.h"

namespace {

// A current movie whose scene has two layers; layer 1 places a stroked rectangle (50 x 30) at
// (10, 20) and a clip, layer 2 a stroked rectangle at (200, 100). The drawings of frame 1 are
// built.
struct SelectionStage {
  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
  CCyObject* scene = movie->scenes;
  CLayer* top = nullptr;
  CLayer* bottom = nullptr;
  CSymbol* near = nullptr;
  CSymbol* far = nullptr;
  int32_t nearShape = 0;
  SelectionStage() {
    TheProject().SetCurrentMovie(movie.get());
    const int32_t line = movie->lineStyles.FindOrAdd(2.0f, 0x112233, 100);
    top = scene->layers;
    bottom = scene->AppendLayer();
    nearShape = movie->AddShape(Rectangle(50, 30, line));
    near = Place(top, kUnitShape, nearShape, 10, 20);
    far = Place(bottom, kUnitShape, movie->AddShape(Rectangle(50, 30, line)), 200, 100);
    Draw();
  }
  ~SelectionStage() { TheProject().SetCurrentMovie(nullptr); }
  CSymbol* Place(CLayer* layer, int32_t kind, int32_t id, double x, double y) {
    auto* e = new CSymbol;
    e->AddUnit(kind, id);
    e->positionX = x;
    e->positionY = y;
    return layer->frames->AddElement(e, movie.get());
  }
  void Draw() { scene->RebuildLayers(1, false, 0, nullptr); }  // in place on the stage
  CDDraw* Drawn(const CLayer* layer, const CSymbol* e) const {
    return scene->FindDrawnElement(layer->id, 1, e->id);
  }
  // The middle of the first edge of an element's drawing: a point on its stroke.
  static std::pair<double, double> OnStroke(const CDDraw* drawn) {
    const DrawEdgeGeometry& g = drawn->records->edges->geometry;
    return {(g.startX + g.anchorX) / 2, (g.startY + g.anchorY) / 2};
  }
};

int Count(const CPickedDDraw* r) {
  int n = 0;
  for (; r; r = r->next) ++n;
  return n;
}

int CurrentCount(const CPickedDDraw* r) {
  int n = 0;
  for (; r; r = r->next) n += r->current;
  return n;
}

TEST(TimelineSelection, PickAtHitsStrokesAndKeepsOneRecordPerElement) {
  SelectionStage stage;
  CDDraw* near = stage.Drawn(stage.top, stage.near);
  CDDraw* far = stage.Drawn(stage.bottom, stage.far);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  int kind = 0, orientation = 0;
  auto [x, y] = SelectionStage::OnStroke(near);
  CPickedDDraw* list = stage.scene->PickAt(x, y, kind, orientation, true, true, true);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(kind, 2);  // a stroke
  EXPECT_EQ(list->GetDrawn(), near);
  EXPECT_EQ(list->elementId, static_cast<uint32_t>(stage.near->id));
  EXPECT_EQ(list->kindBits, kKindBitShape);
  EXPECT_EQ(list->Resolve(), stage.near);

  auto [fx, fy] = SelectionStage::OnStroke(far);
  list = stage.scene->PickAt(fx, fy, kind, orientation, true, true, false);  // added
  ASSERT_EQ(Count(list), 2);
  EXPECT_EQ(list->GetDrawn(), far);
  EXPECT_EQ(CurrentCount(list), 1);
  EXPECT_EQ(list->current, 1);
  list = stage.scene->PickAt(x, y, kind, orientation, true, true, false);  // moved to the head
  ASSERT_EQ(Count(list), 2);
  EXPECT_EQ(list->GetDrawn(), near);
  EXPECT_EQ(list->current, 1);
  EXPECT_EQ(CurrentCount(list), 1);

  // Nothing there: null, and with replace the selection is gone.
  EXPECT_EQ(stage.scene->PickAt(-500, -500, kind, orientation, true, true, false), nullptr);
  EXPECT_EQ(stage.scene->CountSelection(), 2);
  EXPECT_EQ(stage.scene->PickAt(-500, -500, kind, orientation, true, true, true), nullptr);
  EXPECT_EQ(stage.scene->CountSelection(), 0);

  // A layer without both display bits 0x1 and 0x10 is passed over; HitTest needs only 0x1.
  stage.top->displayBits = 0x101;
  EXPECT_EQ(stage.scene->PickAt(x, y, kind, orientation, true, true, true), nullptr);
  EXPECT_EQ(stage.scene->HitTest(x, y), near);
  stage.top->displayBits = 0x110;
  EXPECT_EQ(stage.scene->HitTest(x, y), nullptr);
  EXPECT_EQ(stage.scene->HitTest(fx, fy), far);
}

TEST(TimelineSelection, HitDrawnElementReportsTheKindBitsOfTheCurrentFrame) {
  SelectionStage stage;
  auto [x, y] = SelectionStage::OnStroke(stage.Drawn(stage.top, stage.near));
  int kind = 0, orientation = 0;
  uint32_t bits = 99;
  EXPECT_EQ(stage.top->HitDrawnElement(x, y, kind, orientation, true, true, bits),
            stage.Drawn(stage.top, stage.near));
  EXPECT_EQ(bits, kKindBitShape);
  EXPECT_EQ(stage.top->HitDrawnElement(x, y, kind, orientation, true, false, bits), nullptr);  // no fills
  stage.scene->SetCurrentFrame(4);  // no frame 4 on the layer
  EXPECT_NE(stage.top->HitDrawnElement(x, y, kind, orientation, true, true, bits), nullptr);
  EXPECT_EQ(bits, 0u);
}

TEST(TimelineSelection, SelectInRectTakesWhatLiesInsideOnce) {
  SelectionStage stage;
  CPickedDDraw* list = stage.scene->SelectInRect(CRect{-1000, -1000, 1000, 1000});
  ASSERT_EQ(Count(list), 2);
  EXPECT_EQ(CurrentCount(list), 1);
  EXPECT_EQ(list->current, 1);
  EXPECT_EQ(list->GetDrawn(), stage.Drawn(stage.bottom, stage.far));  // the later layer's record at the head
  EXPECT_EQ(Count(stage.scene->SelectInRect(CRect{-1000, -1000, 1000, 1000})), 2);  // no second record

  stage.scene->ClearSelection();
  const CDDraw* near = stage.Drawn(stage.top, stage.near);
  const int32_t right = static_cast<int32_t>(near->handleX[1]) + 2;
  const int32_t bottom = static_cast<int32_t>(near->handleY[2]) + 2;
  list = stage.scene->SelectInRect(CRect{-100, -100, right, bottom});
  ASSERT_EQ(Count(list), 1);
  EXPECT_EQ(list->GetDrawn(), near);
  EXPECT_EQ(list->kindBits, kKindBitShape);
  EXPECT_EQ(Count(stage.scene->SelectInRect(CRect{-100, -100, right - 5, bottom})), 1);  // cut: nothing new
}

TEST(TimelineSelection, SelectAllOnFrameTakesTheKeyframesOfSelectableLayers) {
  SelectionStage stage;
  stage.Place(stage.top, kUnitShape, stage.nearShape, 300, 300);
  stage.Draw();
  stage.scene->AddSelection(*stage.far);
  stage.scene->SelectAllOnFrame();
  ASSERT_EQ(stage.scene->CountSelection(), 3);
  EXPECT_EQ(CurrentCount(stage.scene->selection), 1);
  const CPickedDDraw* last = stage.scene->selection;
  while (last->next) last = last->next;
  EXPECT_EQ(last->current, 1);  // the first record made
  EXPECT_EQ(last->layerId, static_cast<uint32_t>(stage.top->id));
  EXPECT_EQ(stage.scene->selection->layerId, static_cast<uint32_t>(stage.bottom->id));  // newest first

  stage.bottom->displayBits = 0x011;
  stage.scene->SelectAllOnFrame();
  EXPECT_EQ(stage.scene->CountSelection(), 3);  // bit 0x100 plays no part
  stage.bottom->displayBits = 0x101;
  stage.scene->SelectAllOnFrame();
  EXPECT_EQ(stage.scene->CountSelection(), 2);
  stage.top->frames->keyframe = 0;
  stage.scene->SelectAllOnFrame();
  EXPECT_EQ(stage.scene->CountSelection(), 0);
}

TEST(TimelineSelection, ResolveFindsTheElementInTheTimelineBeingEdited) {
  SelectionStage stage;
  CPickedDDraw record(static_cast<uint32_t>(stage.bottom->id), 1, static_cast<uint32_t>(stage.far->id));
  EXPECT_EQ(record.Resolve(), stage.far);
  record.frameNumber = 2;
  EXPECT_EQ(record.Resolve(), nullptr);
  record.frameNumber = 1;
  record.elementId = 999;
  EXPECT_EQ(record.Resolve(), nullptr);
  TheProject().SetCurrentMovie(nullptr);
  record.elementId = static_cast<uint32_t>(stage.far->id);
  EXPECT_EQ(record.Resolve(), nullptr);
}

TEST(TimelineSelection, CurrentStrokeAndFillReachTheSelectedShapesOnly) {
  SelectionStage stage;
  CProject& project = TheProject();
  stage.scene->AddSelection(*stage.near);
  const CGShape* nearShape = stage.movie->FindShape(stage.nearShape);
  const CGShape* farShape = stage.movie->FindShape(stage.far->FirstDefinitionId());
  const int32_t farLine = farShape->lineId;

  project.SetStrokeSettings(1, 4.0f, 0x00FF00, 100, false);
  const CLineStyle* line = stage.movie->lineStyles.Find(nearShape->lineId);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->colour, 0x6400FF00u);
  EXPECT_EQ(farShape->lineId, farLine);
  EXPECT_EQ(stage.near->needsRebuild, 0);

  project.SetFillSettings(1, 0x0000FF, 50, 0, nullptr, nullptr, 0, false);
  const CFillStyle* fill = stage.movie->fillStyles.Find(nearShape->fillId);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->type, kFillSolid);
  EXPECT_EQ(farShape->fillId, 0);
  project.SetFillSettings(0, 0, 0, 0, nullptr, nullptr, 0, false);
  EXPECT_EQ(nearShape->fillId, 0);  // the fill removed
  project.SetStrokeSettings(0, 0, 0, 0, false);
  EXPECT_EQ(nearShape->lineId, 0);
  project.SetStrokeSettings(1, 1.0f, 0xFF00FF, 100, false);
  project.SetFillSettings(1, 0xFFFF00, 100, 0, nullptr, nullptr, 0, false);
}

std::vector<int> told;
void Listen(int code) {
  told.push_back(code);
}

TEST(TimelineSelection, SettingsTellTheEditorOnlyWhenASelectionTookThem) {
  SelectionStage stage;
  CProject& project = TheProject();
  told.clear();
  SetEditorNotifier(Listen);
  project.SetFillSettings(1, 0x0000FF, 100, 0, nullptr, nullptr, 0, true);  // no selection
  project.SetStrokeSettings(1, 2.0f, 0x00FF00, 100, true);
  EXPECT_TRUE(told.empty());
  stage.scene->AddSelection(*stage.near);
  project.SetFillSettings(1, 0x0000FF, 100, 0, nullptr, nullptr, 0, false);  // not asked to tell
  project.SetFillSettings(1, 0x00FF00, 100, 0, nullptr, nullptr, 0, true);
  project.SetStrokeSettings(1, 3.0f, 0x00FF00, 100, true);
  EXPECT_EQ(told, (std::vector<int>{kNotifyFillApplied, kNotifyStrokeApplied}));
  EXPECT_EQ(kNotifyFillApplied, 198);
  EXPECT_EQ(kNotifyStrokeApplied, 235);
  SetEditorNotifier(nullptr);
  project.SetStrokeSettings(1, 1.0f, 0xFF00FF, 100, false);
  project.SetFillSettings(1, 0xFFFF00, 100, 0, nullptr, nullptr, 0, false);
}

// Selecting many elements: every drawn element of a frame of n elements (one small rectangle
// placed n times on one layer), selected all at once, by a rectangle round all of them, and the
// selection of all of them pointed at their drawings again. Each is a look-up per element: n at
// 8n must stay within the growth limit. The scenes are built before the time is taken. A drawing
// keeps some 37,000 of these rectangles before its budget cuts it, so a measure taken again stays
// at n = 4000: at twice that, the drawing of 8n would be cut and count fewer elements to select.
TEST(TimelineSelection, SelectingManyElementsGrowsLinearly) {
  constexpr std::size_t kElements = 4000;
  struct ManyElements {
    std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
    CCyObject* scene = movie->scenes;
    explicit ManyElements(std::size_t n) {
      TheProject().SetCurrentMovie(movie.get());
      const int32_t shape = movie->AddShape(Rectangle(4, 4));
      for (std::size_t i = 0; i < n; ++i) {
        auto* e = new CSymbol;
        e->AddUnit(kUnitShape, shape);
        e->positionX = static_cast<double>(i % 200) * 5;
        e->positionY = static_cast<double>(i / 200) * 5;
        scene->layers->frames->AddElement(e, movie.get());
      }
      scene->SetCurrentFrame(1);
      scene->RebuildLayers(1, false, 0, movie.get());
      TheProject().SetCurrentMovie(nullptr);
    }
  };
  std::map<std::string, std::unique_ptr<ManyElements>> scenes;
  auto sceneOf = [&scenes](std::size_t n) {
    const std::string key = std::to_string(n);
    if (!scenes.count(key)) scenes[key] = std::make_unique<ManyElements>(n);
    return key;
  };
  const CRect all{-10, -10, 100000, 100000};
  const std::pair<const char*, std::function<void(CCyObject&)>> operations[] = {
      {"select all on frame", [](CCyObject& s) { s.SelectAllOnFrame(); }},
      {"select in a rectangle",
       [&all](CCyObject& s) {
         s.ClearSelection();
         s.SelectInRect(all);
       }},
      {"refresh the selection",
       [](CCyObject& s) {
         if (!s.selection) s.SelectAllOnFrame();
         s.RefreshSelection();
       }},
  };
  for (const auto& [name, operation] : operations) {
    testing::GrowthCase c{name, kElements, sceneOf, [&scenes, &operation, &name](const std::string& key) {
                            CCyObject& scene = *scenes.at(key)->scene;
                            operation(scene);
                            EXPECT_EQ(static_cast<std::size_t>(scene.CountSelection()), std::stoul(key))
                                << name;
                          }};
    c.largestN = kElements;
    testing::ExpectLinearGrowth(c);
  }
}

}  // namespace
