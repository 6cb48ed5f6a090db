// The drawn elements of layers and timelines, and a character's glyph, painted into a device
// context and read back pixel by pixel: fills at their opacity, lines, the order of layers and
// elements, runs, masks, outlines, and records whose bitmap fill the screen hook leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/rectangle_shape.h"
#include "authoring/text.h"
#include "authoring/timeline_drawing.h"
#include "platform/gdi/dc.h"
#include "platform/testing/growth_check.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A scene whose view maps the model's pixels onto the surface as they are, with its movie current
// for the test alone (elements look their shapes up in the movie being edited).
class Stage {
 public:
  Stage() {
    scene->margin = 0;
    TheProject().SetCurrentMovie(movie.get());
  }
  ~Stage() { TheProject().SetCurrentMovie(nullptr); }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // A w x h rectangle at (x, y) on frame 1 of the layer, filled with the colour at the opacity
  // (fill id given: that fill instead), outlined 1 pixel wide in the line colour when one is given.
  CSymbol* AddRectangle(CLayer* layer, double x, double y, double w, double h, COLORREF fill, uint8_t opacity,
                        const COLORREF* line = nullptr, int32_t fillId = 0) {
    CGShape* shape = Rectangle(w, h, line ? movie->lineStyles.Add(1.0f, *line, 100) : 0);
    shape->fillId = fillId ? fillId : movie->fillStyles.AddSolid(fill, opacity);
    auto* element = new CSymbol;
    element->AddUnit(kUnitShape, movie->AddShape(shape));
    element->positionX = x;
    element->positionY = y;
    layer->GetFrame(1)->AddElement(element, movie.get());
    return element;
  }
  CLayer* NewLayer(int32_t kind) {
    CLayer* layer = scene->AppendLayer();
    layer->kind = kind;
    return layer;
  }
  // The text in 80 px Liberation Sans at (10, 10) on frame 1 of the layer, in the colour.
  CSymbol* AddText(CLayer* layer, const char* text, COLORREF colour) {
    auto* definition = new CDText;
    definition->SetTextAndLayout(text, "Liberation Sans", 80, 10, 10, 0, 0);
    for (CCharacter* ch = definition->characters; ch; ch = ch->next)
      ch->colour = static_cast<int32_t>(colour);
    auto* element = new CSymbol;
    element->AddUnit(kUnitText, movie->AddText(definition));
    layer->GetFrame(1)->AddElement(element, movie.get());
    return element;
  }
  void Build() { scene->RebuildLayers(1, false, 0, movie.get()); }

  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
  CCyObject* scene = movie->scenes;
  CLayer* first = scene->layers;
};

TEST(StageDrawing, ALayerFillsAndStrokesItsElementsWithTheFirstOnTop) {
  Stage stage;
  stage.AddRectangle(stage.first, 10, 10, 20, 20, kRed, 100, &kBlue);
  stage.AddRectangle(stage.first, 20, 20, 20, 20, kGreen, 100);  // added last: first in the list
  stage.Build();
  CDC dc(50, 50);
  stage.first->Draw(&dc, nullptr);
  const struct {
    int x, y;
    COLORREF colour;
  } pixels[] = {
      {15, 15, kRed},  {25, 25, kGreen}, {35, 35, kGreen}, {20, 10, kBlue},
      {10, 20, kBlue}, {5, 5, kWhite},   {45, 45, kWhite}, {35, 12, kWhite},
  };
  for (const auto& p : pixels) EXPECT_EQ(dc.GetPixel(p.x, p.y), p.colour) << p.x << ", " << p.y;

  // Without drawn elements, or without a valid context, nothing is painted.
  CDC untouched(50, 50);
  stage.scene->DropLayerDrawings();
  stage.first->SetRegionNode(nullptr);
  stage.first->Draw(&untouched, nullptr);
  EXPECT_EQ(untouched.GetPixel(15, 15), kWhite);
  stage.first->Draw(nullptr, nullptr);
}

TEST(StageDrawing, ARunPaintsOnlyItsRecordsAndBitmapFillsGoToTheScreenHook) {
  Stage stage;
  const int32_t image = stage.movie->AddImage(new CGImage);
  stage.AddRectangle(stage.first, 0, 0, 10, 10, kRed, 100);
  stage.AddRectangle(stage.first, 20, 0, 10, 10, 0, 100, &kBlue, stage.movie->fillStyles.AddBitmap(image));
  stage.Build();
  ASSERT_NE(stage.first->RegionNode(), nullptr);
  const CRegionGroup* bitmap = stage.first->RegionNode()->groups;  // the element added last
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bitmap->next, nullptr);

  CDC dc(40, 20);
  stage.first->DrawRun(&dc, bitmap->first, bitmap->last);
  EXPECT_EQ(dc.GetPixel(5, 5), kWhite);   // the other run
  EXPECT_EQ(dc.GetPixel(25, 5), kWhite);  // the hook fills nothing
  EXPECT_EQ(dc.GetPixel(25, 0), kBlue);   // the line is stroked all the same
  stage.first->DrawRun(&dc, bitmap->next->first, bitmap->next->last);
  EXPECT_EQ(dc.GetPixel(5, 5), kRed);
}

TEST(StageDrawing, AFillBlendsAtItsOpacity) {
  Stage stage;
  stage.AddRectangle(stage.first, 0, 0, 10, 10, kBlue, 100);
  stage.AddRectangle(stage.first, 5, 0, 10, 10, kRed, 50);  // on top, half transparent
  stage.Build();
  CDC dc(20, 10);
  stage.scene->DrawElements(&dc);
  EXPECT_EQ(dc.GetPixel(2, 5), kBlue);
  EXPECT_EQ(dc.GetPixel(7, 5), RGB(128, 0, 127));     // red at 128/255 over blue
  EXPECT_EQ(dc.GetPixel(12, 5), RGB(255, 127, 127));  // over white
  EXPECT_EQ(dc.GetPixel(17, 5), kWhite);
}

TEST(StageDrawing, FillRegionPathFillsTheContextsPathAtTheColoursOpacity) {
  const struct {
    uint32_t colour;
    COLORREF expected;
  } cases[] = {
      {MakeStyleColour(kGreen, 100), kGreen},
      {MakeStyleColour(kGreen, 50), RGB(127, 255, 127)},
      {MakeStyleColour(kGreen, 0), kWhite},
      {MakeStyleColour(kGreen, 255), kGreen},  // above 100: opaque
  };
  for (const auto& c : cases) {
    CDC dc(10, 10);
    dc.BeginPath();
    dc.MoveTo(2, 2);
    dc.LineTo(8, 2);
    dc.LineTo(8, 8);
    dc.LineTo(2, 8);
    dc.EndPath();
    EXPECT_TRUE(FillRegionPath(&dc, c.colour));
    EXPECT_EQ(dc.GetPixel(5, 5), c.expected) << std::hex << c.colour;
    EXPECT_EQ(dc.GetPixel(1, 5), kWhite);
    EXPECT_FALSE(FillRegionPath(&dc, c.colour));  // the path is used up
  }
  EXPECT_FALSE(FillRegionPath(nullptr, 0));
}

TEST(StageDrawing, AMaskedLayerShowsOnlyInsideItsMasksFigures) {
  Stage stage;
  CLayer* mask = stage.first;
  mask->kind = kLayerMask;
  stage.AddRectangle(mask, 5, 5, 10, 10, kRed, 100);
  stage.AddRectangle(mask, 25, 5, 10, 10, kRed, 100);
  CLayer* masked = stage.NewLayer(kLayerMasked);
  masked->maskId = mask->id;
  stage.AddRectangle(masked, 0, 0, 40, 20, kBlue, 100);
  CLayer* plain = stage.NewLayer(kLayerNormal);
  stage.AddRectangle(plain, 0, 20, 40, 10, kGreen, 100);
  stage.Build();

  CDC dc(40, 30);
  CRgn united;
  ASSERT_TRUE(mask->UniteRegions(&dc, united));
  EXPECT_TRUE(united.PtInRegion(10, 10));
  EXPECT_TRUE(united.PtInRegion(30, 10));
  EXPECT_FALSE(united.PtInRegion(20, 10));
  CRgn none;
  EXPECT_FALSE(stage.NewLayer(kLayerNormal)->UniteRegions(&dc, none));
  EXPECT_TRUE(none.IsEmpty());

  stage.scene->DrawElements(&dc);
  const struct {
    int x, y;
    COLORREF colour;
  } pixels[] = {
      {10, 10, kBlue},  {30, 10, kBlue},  // inside the mask's figures
      {20, 10, kWhite}, {2, 2, kWhite},   // outside: the masked layer does not show, nor the mask
      {20, 25, kGreen},                   // a layer without mask shows whole
  };
  for (const auto& p : pixels) EXPECT_EQ(dc.GetPixel(p.x, p.y), p.colour) << p.x << ", " << p.y;

  // A mask with nothing drawn lets nothing of its layers show.
  mask->GetFrame(1)->DeleteElements();
  stage.Build();
  CDC empty(40, 30);
  stage.scene->DrawElements(&empty);
  EXPECT_EQ(empty.GetPixel(10, 10), kWhite);
  EXPECT_EQ(empty.GetPixel(20, 25), kGreen);
  masked->maskId = 999;  // no such mask: drawn unclipped
  CDC unclipped(40, 30);
  stage.scene->DrawElements(&unclipped);
  EXPECT_EQ(unclipped.GetPixel(20, 10), kBlue);
}

TEST(StageDrawing, OutlinesOfTheLayersThatShow) {
  struct Case {
    const char* what;
    int32_t displayBits;
    uint8_t excluded;
    bool shown;
  } const cases[] = {
      {"shown", 0x111, 0, true},
      {"bit 0x1 clear", 0x110, 0, false},
      {"excluded", 0x111, 1, false},
  };
  for (const Case& c : cases) {
    Stage stage;
    stage.AddRectangle(stage.first, 10, 10, 10, 10, kRed, 100);
    stage.Build();
    stage.first->displayBits = c.displayBits;
    stage.first->excluded = c.excluded;
    CDC dc(30, 30);
    stage.scene->DrawOutline(&dc, kBlack);
    EXPECT_EQ(dc.GetPixel(15, 10), c.shown ? kBlack : kWhite) << c.what;
    EXPECT_EQ(dc.GetPixel(10, 15), c.shown ? kBlack : kWhite) << c.what;
    EXPECT_EQ(dc.GetPixel(15, 15), kWhite) << c.what;  // nothing filled
    CDC elements(30, 30);
    stage.scene->DrawElements(&elements);
    EXPECT_EQ(elements.GetPixel(15, 15), c.shown ? kRed : kWhite) << c.what;
  }
}

// The pixels of the row through the middle of what is not white: '.' white, 'x' the colour, '?'
// anything else, runs of one kind shortened to one letter (".x.x." for a ring); empty when every
// pixel is white.
std::string MiddleRowRuns(const CDC& dc, COLORREF colour) {
  int top = dc.Height(), bottom = -1;
  for (int y = 0; y < dc.Height(); ++y) {
    for (int x = 0; x < dc.Width(); ++x) {
      if (dc.GetPixel(x, y) != kWhite) top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  std::string runs;
  if (bottom < 0) return runs;
  for (int x = 0; x < dc.Width(); ++x) {
    const COLORREF c = dc.GetPixel(x, (top + bottom) / 2);
    const char kind = c == kWhite ? '.' : c == colour ? 'x' : '?';
    if (runs.empty() || runs.back() != kind) runs += kind;
  }
  return runs;
}

// The counter of an "O" stays open: its contours are filled as one figure, whether the text is
// painted itself or masks a layer below it.
TEST(StageDrawing, TheCounterOfALetterStaysOpen) {
  {
    Stage stage;
    stage.AddText(stage.first, "O", kRed);
    stage.Build();
    CDC dc(100, 120);
    stage.scene->DrawElements(&dc);
    EXPECT_EQ(MiddleRowRuns(dc, kRed), ".x.x.");
  }
  {
    Stage stage;
    CLayer* mask = stage.first;
    mask->kind = kLayerMask;
    stage.AddText(mask, "O", kRed);
    CLayer* masked = stage.NewLayer(kLayerMasked);
    masked->maskId = mask->id;
    stage.AddRectangle(masked, 0, 0, 100, 120, kBlue, 100);
    stage.Build();
    CDC dc(100, 120);
    stage.scene->DrawElements(&dc);
    EXPECT_EQ(MiddleRowRuns(dc, kBlue), ".x.x.");
  }
}

// Painting that clips on its own selects the caller's clip again when it is done.
TEST(StageDrawing, TheCallersClipIsKeptAfterPainting) {
  Stage stage;
  CLayer* mask = stage.first;
  mask->kind = kLayerMask;
  stage.AddRectangle(mask, 0, 0, 10, 10, kRed, 100);
  CLayer* masked = stage.NewLayer(kLayerMasked);
  masked->maskId = mask->id;
  stage.AddRectangle(masked, 0, 0, 40, 20, kBlue, 100);
  stage.Build();
  CCharacter ch("Arial", 10);
  ch.character[0] = 'o';
  ch.cubicPoints = {CFPoint(0, 0), CFPoint(10, 0), CFPoint(10, 10), CFPoint(0, 10)};
  ch.cubicFlags = {kOutlineStart, kOutlineLine, kOutlineLine, kOutlineLine | 1};
  const std::function<void(CDC&)> paintings[] = {
      [&](CDC& dc) { stage.scene->DrawElements(&dc); },
      [&](CDC& dc) { ch.DrawOutline(&dc, CRect(0, 0, 40, 20)); },
  };
  for (const auto& paint : paintings) {
    CDC dc(40, 20);
    CRgn left;
    left.CreateRectRgn(0, 0, 20, 20);
    dc.SelectClipRgn(&left);
    paint(dc);
    CRgn kept;
    ASSERT_EQ(dc.GetClipRgn(&kept), 1);
    EXPECT_TRUE(kept.EqualRgn(&left));
    CBrush green(kGreen);
    CRgn all;
    all.CreateRectRgn(0, 0, 40, 20);
    dc.FillRgn(&all, &green);
    EXPECT_EQ(dc.GetPixel(30, 15), kWhite);  // still clipped to the left half
  }
  // Without a clip before, there is none after.
  CDC dc(40, 20);
  stage.scene->DrawElements(&dc);
  CRgn none;
  EXPECT_EQ(dc.GetClipRgn(&none), 0);
  EXPECT_EQ(dc.GetClipRgn(nullptr), -1);
}

// Dropping the elements' drawings drops what pointed into them: painting before the next build
// paints nothing (and reads no freed record).
TEST(StageDrawing, NothingIsPaintedFromDrawingsThatWereDropped) {
  Stage stage;
  CLayer* mask = stage.first;
  mask->kind = kLayerMask;
  stage.AddRectangle(mask, 0, 0, 20, 20, kRed, 100, &kBlack);
  CLayer* masked = stage.NewLayer(kLayerMasked);
  masked->maskId = mask->id;
  stage.AddRectangle(masked, 0, 0, 40, 20, kBlue, 100, &kBlack);
  stage.NewLayer(kLayerNormal);
  stage.AddRectangle(stage.scene->layers->next->next, 25, 0, 10, 10, kGreen, 100, &kBlack);
  stage.Build();
  stage.scene->RebuildRegionTree();
  stage.scene->ClearElementCaches();
  CDC dc(40, 20);
  stage.scene->DrawElements(&dc);
  stage.scene->DrawOutline(&dc, kBlack);
  EXPECT_EQ(MiddleRowRuns(dc, kBlue), "");  // not a pixel painted
  EXPECT_EQ(stage.scene->RegionTree(), nullptr);
  stage.Build();
  stage.scene->DrawElements(&dc);
  EXPECT_EQ(dc.GetPixel(10, 10), kBlue);
  EXPECT_EQ(dc.GetPixel(30, 5), kGreen);
}

// A graphic whose one element is a red square outlined in blue at (30, 20), placed in the scene at
// (5, 5): drawing the scene draws the graphic into the element's records, through the graphic's own
// layers. What those layers paint afterwards, they list: the hit test (which finds strokes; fills
// need screen regions) finds an element wherever they paint an outline, and a rebuild of the
// graphic's own frame shows the square where the graphic places it.
TEST(StageDrawing, AGraphicDrawnInsideAnotherPaintsWhatItsLayersList) {
  Stage stage;
  CCyObject* graphic = stage.movie->AddSymbol(kTimelineGraphic, "graphic");
  ASSERT_NE(graphic, nullptr);
  graphic->margin = 0;
  CGShape* square = Rectangle(10, 10, stage.movie->lineStyles.Add(1.0f, kBlue, 100));
  square->fillId = stage.movie->fillStyles.AddSolid(kRed, 100);
  auto* inner = new CSymbol;
  inner->AddUnit(kUnitShape, stage.movie->AddShape(square));
  inner->positionX = 30;
  inner->positionY = 20;
  graphic->layers->GetFrame(1)->AddElement(inner, stage.movie.get());
  auto* placed = new CSymbol;
  placed->AddUnit(kUnitGraphic, graphic->id);
  placed->positionX = 5;
  placed->positionY = 5;
  stage.first->GetFrame(1)->AddElement(placed, stage.movie.get());
  stage.Build();
  ASSERT_NE(stage.first->RegionNode(), nullptr);
  ASSERT_NE(stage.first->RegionNode()->groups, nullptr);  // the graphic's records, drawn for the scene

  auto paintedWhereNothingIs = [graphic](const CDC& dc) {
    std::string found;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (dc.GetPixel(x, y) == kBlue && !graphic->HitTest(x, y))
          found += "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
    return found;
  };
  CDC own(60, 60);
  graphic->DrawElements(&own);
  EXPECT_EQ(paintedWhereNothingIs(own), "");

  graphic->RebuildLayers(1, false, 0, stage.movie.get());
  CDC rebuilt(60, 60);
  graphic->DrawElements(&rebuilt);
  EXPECT_EQ(rebuilt.GetPixel(35, 25), kRed);
  EXPECT_EQ(rebuilt.GetPixel(30, 20), kBlue);
  EXPECT_EQ(rebuilt.GetPixel(3, 3), kWhite);
  EXPECT_EQ(paintedWhereNothingIs(rebuilt), "");
  EXPECT_NE(graphic->HitTest(30, 20), nullptr);

  // Every keyframe built in turn for the nested timelines, then the lists dropped: nothing is left
  // painted either.
  graphic->RefreshNestedSymbols(*stage.movie);
  CDC refreshed(60, 60);
  graphic->DrawElements(&refreshed);
  EXPECT_EQ(refreshed.GetPixel(30, 20), kWhite);
  EXPECT_EQ(paintedWhereNothingIs(refreshed), "");
}

// Makes the character's outline a 10 x 10 square, placed at (5, 5).
void MakeSquare(CCharacter& ch, int32_t colour) {
  ch.character[0] = 'o';
  ch.cubicPoints = {CFPoint(0, 0), CFPoint(10, 0), CFPoint(10, 10), CFPoint(0, 10)};
  ch.cubicFlags = {kOutlineStart, kOutlineLine, kOutlineLine, kOutlineLine | 1};
  ch.colour = colour;
  ch.x = 5;
  ch.y = 5;
}

TEST(StageDrawing, ACharacterFillsItsOutlineInsideTheClip) {
  const struct {
    int32_t colour;
    COLORREF expected;
  } cases[] = {{0x0000FF, kRed}, {0xFFFFFF, RGB(0x99, 0x33, 0)}};
  for (const auto& c : cases) {
    CCharacter ch("Arial", 10);
    MakeSquare(ch, c.colour);
    ch.opacity = 10;  // full opacity all the same
    CDC dc(30, 30);
    EXPECT_TRUE(ch.DrawOutline(&dc, CRect(0, 0, 12, 30)));
    EXPECT_EQ(dc.GetPixel(8, 8), c.expected);
    EXPECT_EQ(dc.GetPixel(13, 8), kWhite);  // outside the clip
    EXPECT_EQ(dc.GetPixel(3, 3), kWhite);   // outside the glyph
    dc.MoveTo(0, 20);
    dc.LineTo(30, 20);
    EXPECT_EQ(dc.GetPixel(20, 20), kBlack);  // its clip is gone afterwards
  }
  CCharacter blank("Arial", 10);
  CDC dc(10, 10);
  EXPECT_FALSE(blank.DrawOutline(&dc, CRect(0, 0, 10, 10)));
  CCharacter square("Arial", 10);
  MakeSquare(square, 0);
  EXPECT_FALSE(square.DrawOutline(nullptr, CRect(0, 0, 10, 10)));
}

// Painting n masked layers that all name the last layer as their mask, which holds n equal
// squares: the mask's figures are united once for all of them, and the mask is found without a
// walk per layer. The scenes are built before the time is taken.
TEST(StageDrawing, LayersMaskedByTheLastLayerPaintInLinearTime) {
  std::map<std::string, std::unique_ptr<Stage>> stages;
  auto make = [&stages](std::size_t n) {
    auto stage = std::make_unique<Stage>();
    std::vector<CLayer*> masked;
    for (std::size_t i = 0; i < n; ++i) masked.push_back(stage->NewLayer(kLayerMasked));
    CLayer* mask = stage->NewLayer(kLayerMask);
    for (std::size_t i = 0; i < n; ++i) stage->AddRectangle(mask, 0, 0, 10, 10, kRed, 100);
    for (CLayer* l : masked) l->maskId = mask->id;
    stage->AddRectangle(stage->first, 0, 0, 20, 20, kBlue, 100);
    stage->first->kind = kLayerMasked;
    stage->first->maskId = mask->id;
    stage->Build();
    TheProject().SetCurrentMovie(nullptr);
    const std::string key = std::to_string(n);
    stages[key] = std::move(stage);
    return key;
  };
  testing::GrowthCase c{"layers masked by the last layer", 1000, make, [&stages](const std::string& key) {
                          CDC dc(20, 20);
                          stages.at(key)->scene->DrawElements(&dc);
                          EXPECT_EQ(dc.GetPixel(5, 5), kBlue);
                          EXPECT_EQ(dc.GetPixel(15, 15), kWhite);
                        }};
  testing::ExpectLinearGrowth(c);
}

// A closed wave, 20 x 10 pixels at scale 1: a top of eight curved edges through anchors on y = 0,
// their controls 2 pixels above and below by turns, then straight down, back and up.
CGShape* Wave(int32_t lineId) {
  auto* shape = new CGShape;
  shape->lineId = lineId;
  auto* path = new CGShapeRecord;
  path->closed = 1;
  auto add = [path](double x, double y, double cx, double cy) {
    auto* edge = new CGEdgeRecord;
    edge->anchorX = x;
    edge->anchorY = y;
    edge->controlX = cx;
    edge->controlY = cy;
    edge->straight = x == cx && y == cy ? 1 : 0;
    path->AppendEdge(edge);
  };
  for (int i = 0; i < 8; ++i) add(2.5 * (i + 1), 0, 2.5 * i + 1.25, i % 2 ? 2 : -2);
  add(20, 10, 20, 10);
  add(0, 10, 0, 10);
  add(0, 0, 0, 0);
  shape->AppendRecord(path);
  return shape;
}

// A wave scaled s, its middle anchor on the middle of a 64 x 64 surface, filled and lined 2 pixels
// wide (the line widens with the scale, up to the widest pen), and the same wave as the mask of a
// layer: painted, then outlined. From a scale of 64 on, most of the wave lies off the surface; at
// 10^9 its points reach the end of the screen's coordinates.
TEST(StageDrawing, APaintingsWorkDoesNotFollowTheScaleOfItsElements) {
  std::map<std::string, std::unique_ptr<Stage>> stages;
  auto make = [&stages](const std::string& scale) {
    auto stage = std::make_unique<Stage>();
    const double s = std::stod(scale);
    CLayer* mask = stage->NewLayer(kLayerMask);
    CLayer* masked = stage->NewLayer(kLayerMasked);
    masked->maskId = mask->id;
    stage->AddRectangle(masked, 0, 0, 64, 64, kGreen, 100);
    for (CLayer* layer : {stage->first, mask}) {
      auto* element = new CSymbol;
      CGShape* shape = Wave(stage->movie->lineStyles.Add(2.0f, kBlue, 100));
      shape->fillId = stage->movie->fillStyles.AddSolid(kRed, 100);
      element->AddUnit(kUnitShape, stage->movie->AddShape(shape));
      element->scaleX = element->scaleY = s;
      element->positionX = 32 - 10 * s;
      element->positionY = 32;
      layer->GetFrame(1)->AddElement(element, stage->movie.get());
    }
    stage->Build();
    TheProject().SetCurrentMovie(nullptr);
    stages[scale] = std::move(stage);
    return scale;
  };
  const std::vector<std::string> scales = {make("64"), make("512"), make("1000000000")};
  testing::ExpectCostKept("a wave filled, lined and masking, scale 64 / 512 / 10^9", scales,
                          [&stages](const std::string& key) {
                            for (int round = 0; round < 4; ++round) {
                              CDC dc(64, 64);
                              stages.at(key)->scene->DrawElements(&dc);
                              EXPECT_NE(dc.GetPixel(32, 60), kWhite);
                              stages.at(key)->scene->DrawOutline(&dc, kBlack);
                            }
                          });
}

}  // namespace
