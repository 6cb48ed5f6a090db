// An element shows every definition its chain of references names, and the roads that move or
// search definitions follow every one of them, not only the first: a component import renumbers
// each, a component export and a layer copy carry what each names, a paste maps each and compares
// each, and the searches for a definition's uses find a use through any of them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/clipboard.h"
#include "authoring/image.h"
#include "authoring/location.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/component_makers.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace every_unit_test {
using namespace authoring_test;
using M = ComponentMaker;
using testing::GrowthCase;

std::unique_ptr<CMovie> MovieWithScene() {
  zentrix::ui::ScriptedResponder boxes;
  return std::unique_ptr<CMovie>(CMovie::CreateWithScene());
}

// The movie's own definitions under the ids that a small file or another movie uses: a reference
// left unmapped names one of these.
struct OwnDefinitions {
  int32_t graphic = 0, clip = 0, text = 0;
  explicit OwnDefinitions(CMovie& m) {
    for (int i = 0; i < 4; ++i) m.AddShape(new CGShape);
    graphic = m.AddSymbol(kTimelineGraphic, "own graphic")->id;
    clip = m.AddSymbol(kTimelineMovieClip, "own clip")->id;
    text = m.AddText(new CDText);
    m.AddText(new CDText);
  }
};

// A clip whose one element names, in this order, a shape, a graphic (which places a shape of its
// own), a shape with a tiled bitmap fill and a text; the scene places the clip.
struct ChainMovie {
  std::unique_ptr<CMovie> movie = MovieWithScene();
  int32_t firstShape = 0, graphic = 0, graphicShape = 0, tiledShape = 0, image = 0, text = 0;
  CCyObject* clip = nullptr;
  CSymbol* element = nullptr;

  ChainMovie() {
    CMovie& m = *movie;
    firstShape = m.AddShape(new CGShape);
    CCyObject* g = m.AddSymbol(kTimelineGraphic, "inner");
    graphic = g->id;
    graphicShape = m.AddShape(new CGShape);
    g->layers->frames->AddElement(Element({{kUnitShape, graphicShape}}), &m);
    auto picture = std::make_shared<ImageBitmap>();
    picture->width = picture->height = 2;
    picture->pixels.assign(4, 0xFF336699u);
    image = m.AddImage(new CGImage(picture));
    auto* tiled = new CGShape;
    tiled->fillId = m.fillStyles.AddBitmap(-image);
    tiledShape = m.AddShape(tiled);
    text = m.AddText(new CDText);
    clip = m.AddSymbol(kTimelineMovieClip, "chain");
    for (auto [kind, id] : {std::pair{kUnitGraphic, graphic}, {kUnitMovieClip, clip->id}}) {
      auto* item = new CSymbol;
      item->AddUnit(kind, id);
      m.AddLibraryItem(item);
    }
    auto* textItem = new CSymbol;
    textItem->AddUnit(kUnitText, text);
    m.AddLibraryItem(textItem);
    element = clip->layers->frames->AddElement(
        Element(
            {{kUnitShape, firstShape}, {kUnitGraphic, graphic}, {kUnitShape, tiledShape}, {kUnitText, text}}),
        &m);
    m.scenes->layers->frames->AddElement(Element({{kUnitMovieClip, clip->id}}), &m);
  }

  static CSymbol* Element(const std::vector<std::pair<int32_t, int32_t>>& units) {
    auto* e = new CSymbol;
    for (const auto& [kind, id] : units) e->AddUnit(kind, id);
    return e;
  }
};

// Every reference of a copy of ChainMovie's clip element, as it arrived in `m`: each names a
// definition that came with it (not one `own` had), and each shows what its source showed.
void ExpectChainArrived(const CMovie& m, const CSymbol& e, const OwnDefinitions& own, const char* road) {
  SCOPED_TRACE(road);
  std::vector<const CSymUnit*> units;
  for (const CSymUnit* u = e.units; u; u = u->next) units.push_back(u);
  ASSERT_EQ(units.size(), 4u);
  const int32_t kinds[] = {kUnitShape, kUnitGraphic, kUnitShape, kUnitText};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(units[i]->kind, kinds[i]) << i;
  const CCyObject* graphic = m.FindTimeline(kTimelineGraphic, units[1]->definitionId);
  ASSERT_NE(graphic, nullptr);
  EXPECT_NE(graphic->id, own.graphic);
  EXPECT_EQ(graphic->name, "inner");
  const CSymbol* inGraphic = graphic->layers->frames->elements;
  ASSERT_NE(inGraphic, nullptr);
  EXPECT_NE(m.FindShape(inGraphic->FirstDefinitionId()), nullptr);
  const CGShape* tiled = m.FindShape(units[2]->definitionId);
  ASSERT_NE(tiled, nullptr);
  const CFillStyle* fill = m.fillStyles.Find(tiled->fillId);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->type, kFillBitmap);
  EXPECT_NE(m.FindImage(-fill->bitmapId), nullptr);
  EXPECT_NE(m.FindText(units[3]->definitionId), nullptr);
  EXPECT_NE(units[3]->definitionId, own.text);
}

TEST(EveryUnit, ImportRenumbersEveryReferenceOfAnElement) {
  // Clip 3 places one element naming shape 1, graphic 2 (which places shape 1) and text 1.
  M file(kUnitMovieClip, 3);
  file.Add(M::kShapes, MakeShape(1, 0, 0, 1, {{10, 10, 10, 10}}));
  auto text = std::make_unique<CDText>();
  text->id = 1;
  file.Add(M::kTexts, std::move(text));
  auto graphic = MakeGraphic(2, {MakeElement(1, {{kUnitShape, 1}})});
  graphic->name = "imported";
  file.Add(M::kGraphics, std::move(graphic));
  file.Add(
      M::kClips,
      MakeTimeline(
          3, kTimelineMovieClip,
          {MakeLayer(1, 3,
                     {MakeKeyframe(
                         1, 1, {MakeElement(1, {{kUnitShape, 1}, {kUnitGraphic, 2}, {kUnitText, 1}})})})}));
  const auto path = (zentrix::testing::OutputDir() / "chain.kqz").string();
  zentrix::testing::WriteFile(path, file.File());

  auto movie = MovieWithScene();
  const OwnDefinitions own(*movie);
  ASSERT_EQ(own.graphic, 2);  // the file's graphic id names the movie's own graphic
  int32_t kind = 0, id = 0;
  ASSERT_EQ(movie->ImportComponent(path.c_str(), &kind, &id), 1);
  const CCyObject* clip = movie->FindTimeline(kTimelineMovieClip, id);
  ASSERT_NE(clip, nullptr);
  const CSymbol* e = clip->layers->frames->elements;
  ASSERT_NE(e, nullptr);
  const CSymUnit* shape = e->units;
  ASSERT_TRUE(shape && shape->next && shape->next->next);
  const CSymUnit* placed = shape->next;
  const CSymUnit* label = placed->next;
  const CCyObject* shown = movie->FindTimeline(kTimelineGraphic, placed->definitionId);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name, "imported");
  ASSERT_NE(shown->layers->frames->elements, nullptr);
  EXPECT_TRUE(shown->layers->frames->elements->RefersTo(kUnitShape, shape->definitionId));
  EXPECT_NE(label->definitionId, own.text);
  EXPECT_NE(movie->FindText(label->definitionId), nullptr);
}

TEST(EveryUnit, ExportCarriesWhatEveryReferenceNames) {
  ChainMovie source;
  const auto path = (zentrix::testing::OutputDir() / "exported.kqz").string();
  ASSERT_EQ(source.movie->ExportComponent(path.c_str(), kUnitMovieClip, source.clip->id), 1);
  auto other = MovieWithScene();
  const OwnDefinitions own(*other);
  const int shapesBefore = other->CountShapes();
  int32_t kind = 0, id = 0;
  ASSERT_EQ(other->ImportComponent(path.c_str(), &kind, &id), 1);
  EXPECT_EQ(other->CountShapes(), shapesBefore + 3);
  EXPECT_EQ(other->CountGraphics(), 2);
  EXPECT_EQ(other->CountImages(), 1);
  const CCyObject* clip = other->FindTimeline(kTimelineMovieClip, id);
  ASSERT_NE(clip, nullptr);
  ExpectChainArrived(*other, *clip->layers->frames->elements, own, "export and import");
}

TEST(EveryUnit, UsesAreFoundThroughEveryReference) {
  ChainMovie c;
  CMovie& m = *c.movie;
  const CCyObject& scene = *m.scenes;
  struct Case {
    int32_t kind, id;
    int direct;  // elements that name it (the clip's element; the graphic's for its shape)
  } const cases[] = {
      {kUnitShape, c.firstShape, 1}, {kUnitGraphic, c.graphic, 1},    {kUnitShape, c.tiledShape, 1},
      {kUnitText, c.text, 1},        {kUnitShape, c.graphicShape, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " id " << k.id);
    std::vector<CGContext> uses;
    EXPECT_EQ(m.FindElementUses(k.kind, k.id, uses), k.direct);
    CGContext where;
    EXPECT_TRUE(m.FindElementUse(k.kind, k.id, where));
    EXPECT_TRUE(scene.UsesDefinition(k.kind, k.id, &m));
    EXPECT_TRUE(scene.layers->NestsDefinition(k.kind, k.id, &m));
    EXPECT_TRUE(scene.layers->frames->NestsDefinition(k.kind, k.id, &m));
    EXPECT_TRUE(c.element->Uses(k.kind, k.id, &m));
  }
  // Only through the second reference's graphic.
  std::vector<CGContext> uses;
  ASSERT_EQ(m.FindElementUses(kUnitGraphic, c.graphic, uses), 1);
  EXPECT_EQ(uses[0].GetElement(), c.element);
  EXPECT_TRUE(c.clip->UsesImage(c.image, &m));
  EXPECT_FALSE(scene.UsesDefinition(kUnitShape, c.tiledShape + 100, &m));
  EXPECT_FALSE(c.element->Uses(kUnitText, c.text + 100, &m));
}

// The project's current movie for one block.
struct CurrentForPaste {
  explicit CurrentForPaste(CMovie* movie) { TheProject().SetCurrentMovie(movie); }
  ~CurrentForPaste() {
    TheProject().SetCurrentMovie(nullptr);
    TheProject().ClearLayerBuffer();
  }
};

TEST(EveryUnit, LayerCopyAndPasteMapEveryReference) {
  ChainMovie source;
  auto other = MovieWithScene();
  const OwnDefinitions own(*other);
  CurrentForPaste current(source.movie.get());
  source.movie->scenes->CopyLayerToClipboard();
  TheProject().SetCurrentMovie(other.get());
  CLayer* pasted = other->scenes->PasteLayer();
  ASSERT_NE(pasted, nullptr);
  const CSymbol* placed = pasted->frames->elements;
  ASSERT_NE(placed, nullptr);
  const CCyObject* clip = other->FindTimeline(kTimelineMovieClip, placed->FirstDefinitionId());
  ASSERT_NE(clip, nullptr);
  EXPECT_NE(clip->id, own.clip);
  ExpectChainArrived(*other, *clip->layers->frames->elements, own, "paste into another movie");
}

TEST(EveryUnit, PasteReusesATimelineOnlyWhenEveryReferenceShowsTheSame) {
  // After the copy, the clip's element shows another graphic through its second reference: the
  // pasted clip is a copy of its own, not the changed clip.
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "second reference changed" : "unchanged");
    ChainMovie source;
    CMovie& m = *source.movie;
    CurrentForPaste current(&m);
    m.scenes->CopyLayerToClipboard();
    if (changed) source.element->units->next->definitionId = m.AddSymbol(kTimelineGraphic, "other")->id;
    ASSERT_NE(m.scenes->PasteLayer(), nullptr);
    EXPECT_EQ(m.CountMovieClips(), changed ? 2 : 1);
  }
}

// n clips, each placing the next one (later in the movie's list) through the second reference of
// its element, after a shape: the search and the export from the first clip reach every clip, and
// every step looks up a clip far down the list.
std::unique_ptr<CMovie> ClipChainThroughSecondReferences(std::size_t n) {
  auto m = std::make_unique<CMovie>();
  const int32_t shape = m->AddShape(new CGShape);
  std::vector<CCyObject*> clips;
  for (std::size_t i = 0; i < n; ++i) clips.push_back(m->AddSymbol(kTimelineMovieClip, ""));
  for (std::size_t i = 0; i + 1 < n; ++i) {
    auto* e = new CSymbol;
    e->AddUnit(kUnitShape, shape);
    e->AddUnit(kUnitMovieClip, clips[i + 1]->id);
    clips[i]->layers->frames->AddElement(e, m.get());
  }
  return m;
}

TEST(EveryUnitGrowth, SearchAndExportThroughLaterReferencesGrowLinearly) {
  std::map<std::string, std::unique_ptr<CMovie>> movies;
  auto make = [&](std::size_t n) {
    const std::string key = std::to_string(n);
    movies[key] = ClipChainThroughSecondReferences(n);
    return key;
  };
  testing::ExpectLinearGrowth(
      GrowthCase{"uses search, chain through second references", 2000, make, [&](const std::string& key) {
                   const CMovie& m = *movies.at(key);
                   ASSERT_FALSE(m.movieClips->UsesDefinition(kUnitText, 1, &m));
                 }});
  const auto path = (zentrix::testing::OutputDir() / "chain.kqz").string();
  testing::ExpectLinearGrowth(
      GrowthCase{"export, chain through second references", 2000, make, [&](const std::string& key) {
                   CMovie& m = *movies.at(key);
                   // Collected whole and measured, then refused: nested past the drawing.
                   zentrix::ui::ScriptedResponder boxes;
                   CGComExporter exporter(&m);
                   ASSERT_EQ(exporter.ExportComponentFile(path.c_str(), kUnitMovieClip, m.movieClips->id), 0);
                   ASSERT_EQ(exporter.movieClips.size(), std::stoul(key));
                   ASSERT_EQ(boxes.Texts().size(), 1u);
                 }});
}

}  // namespace every_unit_test
