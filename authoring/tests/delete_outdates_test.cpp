// What a delete of a definition outdates of the drawings a movie keeps: the drawings that show it,
// directly or through the graphics they place, and no other, so that the next drawing of the stage
// draws again only those, whatever else the movie holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "authoring/image.h"
#include "authoring/tests/heavy_graphics.h"
#include "authoring/text.h"
#include "platform/testing/growth_check.h"
#include "platform/ui/message_box.h"

namespace deleted_definitions {

// A scene whose frame 1 holds one element of each kind of definition an element shows: a shape
// of its own, a text, a picture, the graphic G (of the movie's rectangle) and a shape tiled by a
// picture of its own.
struct StageOfEveryKind {
  StageOfEveryKind() {
    boxShape = m.movie->AddShape(Rectangle(10, 10));
    text = m.movie->AddText(new CDText);
    picture = m.movie->AddImage(new CGImage);
    tile = m.movie->AddImage(new CGImage);
    CGShape* tiled = Rectangle(10, 10);
    tiled->fillId = m.movie->fillStyles.AddBitmap(-tile);
    tiledShape = m.movie->AddShape(tiled);
    unused = m.movie->AddShape(Rectangle(5, 5));
    elements = {
        {"shape", m.Place(scene, {{kUnitShape, boxShape}})},
        {"text", m.Place(scene, {{kUnitText, text}})},
        {"picture", m.Place(scene, {{kUnitImage, picture}})},
        {"graphic", m.Place(scene, {{kUnitGraphic, m.g->id}})},
        {"tiled shape", m.Place(scene, {{kUnitShape, tiledShape}})},
    };
  }
  void Draw() { scene->RebuildLayers(1, false, 0, m.movie.get()); }

  TwoGraphics m;
  CCyObject* scene = m.movie->scenes;
  int32_t boxShape = 0, text = 0, picture = 0, tile = 0, tiledShape = 0, unused = 0;
  std::map<std::string, CSymbol*> elements;
};

TEST(DeletedDefinitions, OutdateTheDrawingsThatShowThemAndNoOther) {
  const struct {
    const char* name;
    std::function<void(StageOfEveryKind&)> remove;
    std::set<std::string> drawnAgain;
  } cases[] = {
      {"a shape one element shows",
       [](StageOfEveryKind& s) { s.m.movie->DeleteShape(s.boxShape); },
       {"shape"}},
      {"the shape a placed graphic shows",
       [](StageOfEveryKind& s) { s.m.movie->DeleteShape(s.m.shapeId); },
       {"graphic"}},
      {"the graphic placed", [](StageOfEveryKind& s) { s.m.movie->DeleteTimeline(s.m.g->id); }, {"graphic"}},
      {"a graphic placed nowhere", [](StageOfEveryKind& s) { s.m.movie->DeleteTimeline(s.m.h->id); }, {}},
      {"a text", [](StageOfEveryKind& s) { s.m.movie->DeleteText(s.text); }, {"text"}},
      {"a picture an element shows",
       [](StageOfEveryKind& s) { s.m.movie->DeleteImage(s.picture); },
       {"picture"}},
      {"the picture a shape is tiled by",
       [](StageOfEveryKind& s) { s.m.movie->DeleteImage(s.tile); },
       {"tiled shape"}},
      {"a shape nothing shows", [](StageOfEveryKind& s) { s.m.movie->DeleteShape(s.unused); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zentrix::ui::ScriptedResponder boxes;
    StageOfEveryKind s;
    s.Draw();
    std::map<std::string, std::weak_ptr<CDDraw>> before;
    for (const auto& [name, e] : s.elements) {
      ASSERT_TRUE(e->drawing) << name;
      before[name] = e->drawing;
    }
    c.remove(s);
    s.Draw();
    for (const auto& [name, e] : s.elements) {
      const bool again = c.drawnAgain.count(name) != 0;
      EXPECT_EQ(before[name].expired(), again) << name;
      // What is drawn again no longer shows what went; the rest is served as kept.
      if (!again) {
        EXPECT_EQ(before[name].lock().get(), e->drawing.get()) << name;
      }
      ASSERT_TRUE(e->drawing) << name;
      EXPECT_FALSE(e->drawing->drawnAt.Outdated()) << name;
    }
    EXPECT_EQ(s.scene->layers->DrawnElements().size(), s.elements.size());
  }
}

// The stage shows a graphic of n elements; n shapes it does not show are deleted one by one, the
// stage drawn after each delete, as the editor draws it. Each delete outdated every drawing, and
// each drawing of the stage drew the graphic's n elements again: a square in n. The elements show
// a shape without paths, so that the stage's drawing holds few records, which every drawing of
// the stage walks, kept or not.
TEST(DeletedDefinitions, DeletesWithADrawingBetweenGrowLinearly) {
  const auto read = [](const std::string& input) {
    const std::size_t n = std::stoul(input);
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    const int32_t empty = m.movie->AddShape(new CGShape);
    for (std::size_t i = 1; i < n; ++i) m.Place(m.g, {{kUnitShape, empty}});
    m.Place(m.movie->scenes, {{kUnitGraphic, m.g->id}});
    std::vector<CGShape*> others;
    for (std::size_t i = 0; i < n; ++i) others.push_back(Rectangle(5, 5));
    m.movie->AddShapes(others);
    m.movie->scenes->RebuildLayers(1, false, 0, m.movie.get());
    for (const CGShape* shape : others) {
      ASSERT_NE(m.movie->DeleteShape(shape->id), 0);
      m.movie->scenes->RebuildLayers(1, false, 0, m.movie.get());
    }
    EXPECT_EQ(m.movie->scenes->layers->DrawnElements().size(), 1u);
    EXPECT_TRUE(boxes.Texts().empty());
  };
  testing::ExpectLinearGrowth({"deletes with a drawing of the stage between", 1000,
                               [](std::size_t n) { return std::to_string(n); }, read});
}

}  // namespace deleted_definitions
