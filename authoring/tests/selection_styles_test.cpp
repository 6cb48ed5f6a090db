// The current fill and stroke given to the selected elements of a timeline: what the shapes and
// texts take, which drawings are redone, the same result as giving them to one element after
// another, and a cost that grows with the selection, not with its square.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/current_movie.h"
#include "authoring/tests/growth_inputs.h"
#include "authoring/tests/rectangle_shape.h"
#include "authoring/text.h"
#include "platform/testing/growth_check.h"
#include "platform/ui/message_box.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/shape.h"

namespace {

using authoring_test::CurrentMovie;

// The project's current fill and stroke, put back when a test is done with them.
class CurrentStyles {
 public:
  CurrentStyles() : saved_(Fields(TheProject())) {}
  ~CurrentStyles() { Fields(TheProject()) = saved_; }
  CurrentStyles(const CurrentStyles&) = delete;
  CurrentStyles& operator=(const CurrentStyles&) = delete;

  // Set without a selection to take them: the tests give them to the selection themselves.
  static void Fill(int32_t kind, uint32_t colour, int32_t alpha) {
    CProject& p = TheProject();
    p.fillType = kind;
    p.fillRgb = colour;
    p.fillAlpha = alpha;
    p.gradientCount = kind == kFillLinear ? 2 : p.gradientCount;
  }
  static void Stroke(int32_t on, float width, uint32_t colour) {
    CProject& p = TheProject();
    p.strokeOn = on;
    p.strokeWidth = width;
    p.strokeRgb = colour;
    p.strokeAlpha = 100;
  }

 private:
  using Saved = std::tuple<int32_t, uint32_t, int32_t, int32_t, int32_t, float, uint32_t, int32_t>;
  static std::tuple<int32_t&, uint32_t&, int32_t&, int32_t&, int32_t&, float&, uint32_t&, int32_t&> Fields(
      CProject& p) {
    return std::tie(p.fillType, p.fillRgb, p.fillAlpha, p.gradientCount, p.strokeOn, p.strokeWidth,
                    p.strokeRgb, p.strokeAlpha);
  }
  Saved saved_;
};

// A movie whose scene is current, with its first frame current on its first layer.
struct StyleStage {
  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
  CCyObject* scene = movie->scenes;
  CLayer* layer = scene->layers;

  StyleStage() {
    movie->currentTimelineId = scene->id;
    scene->SetCurrentFrame(1);
    scene->currentLayerId = layer->id;
    layer->currentFrame = 1;
  }
  static CSymbol* Place(CFrame* frame, CMovie& movie, int32_t kind, int32_t id, double x = 0, double y = 0) {
    auto* e = new CSymbol;
    e->AddUnit(kind, id);
    e->positionX = x;
    e->positionY = y;
    return frame->AddElement(e, &movie);
  }
  CSymbol* Place(int32_t kind, int32_t id, double x = 0, double y = 0) {
    return Place(layer->frames, *movie, kind, id, x, y);
  }
  // A filled 10 x 10 rectangle with a line of its own width.
  int32_t Shape(int32_t fillId, float lineWidth) {
    CGShape* shape = Rectangle(10, 10, movie->lineStyles.Add(lineWidth, 0x000000, 100));
    shape->fillId = fillId;
    return movie->AddShape(shape);
  }
  int32_t Text(const char* characters) {
    auto* text = new CDText;
    CCharacter** tail = &text->characters;
    for (const char* c = characters; *c; ++c) {
      *tail = new CCharacter;
      (*tail)->SetCharacter(std::string(1, *c).c_str());
      tail = &(*tail)->next;
    }
    text->right = text->bottom = 10;
    return movie->AddText(text);
  }
  // A graphic whose frame shows the definition; its id.
  int32_t Graphic(int32_t kind, int32_t id) {
    CCyObject* graphic = movie->AddSymbol(kTimelineGraphic, CString());
    Place(graphic->layers->frames, *movie, kind, id);
    return graphic->id;
  }
  // Every element of the scene's current frame selected.
  void SelectFrame() {
    scene->ClearSelection();
    for (CSymbol* e = layer->frames->elements; e; e = e->next) Select(*e);
  }
  void Select(const CSymbol& e) {
    auto* record = new CPickedDDraw(static_cast<uint32_t>(layer->id), 1, static_cast<uint32_t>(e.id));
    record->next = scene->selection;
    scene->selection = record;
  }
  // Every element of every timeline marked as drawn.
  void MarkAllDrawn() {
    ForEveryElement([](CSymbol& e) { e.needsRebuild = 1; });
  }
  void ForEveryElement(const std::function<void(CSymbol&)>& visit) {
    for (int32_t kind : kTimelineKinds) {
      for (CCyObject* t = *movie->TimelineList(kind); t; t = t->next) {
        for (CLayer* l = t->layers; l; l = l->next) {
          for (CFrame* f = l->frames; f; f = f->next) {
            for (CSymbol* e = f->elements; e; e = e->next) visit(*e);
          }
        }
      }
    }
  }
  // What giving styles can change: the shapes' and records' style ids, both style lists in order,
  // the texts' colours and which elements are to be drawn again.
  std::string Snapshot() {
    std::ostringstream out;
    for (const CGShape* s = movie->shapes; s; s = s->next) {
      out << "shape " << s->id << ": " << s->fillId << "/" << s->lineId;
      for (const CGShapeRecord* r = s->records; r; r = r->next) out << " " << r->fillId << "/" << r->lineId;
      out << "\n";
    }
    for (const CFillStyle* f = movie->fillStyles.head; f; f = f->next)
      out << "fill " << f->id << ": " << f->type << " " << std::hex << f->colour << std::dec << "\n";
    for (const CLineStyle* l = movie->lineStyles.head; l; l = l->next)
      out << "line " << l->id << ": " << l->width << " " << std::hex << l->colour << std::dec << "\n";
    for (const CDText* t = movie->texts; t; t = t->next) {
      out << "text " << t->id << ":";
      for (const CCharacter* c = t->characters; c; c = c->next)
        out << " " << c->colour << "@" << int{c->opacity};
      out << "\n";
    }
    ForEveryElement(
        [&out](CSymbol& e) { out << "element " << e.id << " drawn " << int{e.needsRebuild} << "\n"; });
    return out.str();
  }
};

// A selected rectangle, the same rectangle inside a graphic inside a graphic placed beside it, and
// another rectangle not selected: the fill reaches the selected shape, and every drawing of it
// (the graphics' too) is made again in the new colour; the other rectangle keeps its drawing.
TEST(SelectionStyles, TheFillReachesTheShapeAndEveryDrawingOfIt) {
  zentrix::ui::ScriptedResponder boxes;
  CurrentStyles styles;
  StyleStage stage;
  CurrentMovie current(stage.movie.get());
  const int32_t blue = stage.movie->fillStyles.AddSolid(0x0000FF, 100);
  const int32_t shape = stage.Shape(blue, 1);
  const int32_t other = stage.Shape(blue, 1);
  const int32_t outer = stage.Graphic(kUnitGraphic, stage.Graphic(kUnitShape, shape));
  CSymbol* selected = stage.Place(kUnitShape, shape, 0, 0);
  CSymbol* nested = stage.Place(kUnitGraphic, outer, 100, 0);
  CSymbol* untouched = stage.Place(kUnitShape, other, 200, 0);
  stage.scene->RebuildLayers(1, false, 0, stage.movie.get());
  ASSERT_EQ(stage.layer->DrawnElements().size(), 3u);

  CurrentStyles::Fill(kFillSolid, 0x00FF00, 100);
  stage.scene->ClearSelection();
  stage.Select(*selected);
  stage.scene->ApplyFillToSelection();
  const CFillStyle* green = stage.movie->fillStyles.Find(stage.movie->FindShape(shape)->fillId);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->colour & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(stage.movie->FindShape(other)->fillId, blue);
  EXPECT_EQ(selected->needsRebuild, 0);
  EXPECT_EQ(nested->needsRebuild, 0);
  EXPECT_EQ(untouched->needsRebuild, 1);

  stage.scene->RebuildLayers(1, false, 0, stage.movie.get());
  for (const CSymbol* e : {selected, nested, untouched}) {
    const CDDraw* drawn = stage.scene->FindDrawnElement(stage.layer->id, 1, e->id);
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn->records, nullptr);
    EXPECT_EQ(drawn->records->fill.colour & 0xFFFFFF, e == untouched ? 0x0000FFu : 0x00FF00u) << e->id;
  }

  // The stroke the same way: the selected shape's line, the graphics' elements marked.
  CurrentStyles::Stroke(1, 3.0f, 0xFF0000);
  stage.MarkAllDrawn();
  stage.scene->ApplyLineToSelection();
  const CLineStyle* red = stage.movie->lineStyles.Find(stage.movie->FindShape(shape)->lineId);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->width, 3.0f);
  EXPECT_EQ(red->colour & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(nested->needsRebuild, 0);
  EXPECT_EQ(untouched->needsRebuild, 1);
}

// Texts take the colour and opacity of a solid fill in every character, and each element showing
// a changed text on the frame is drawn again; a gradient leaves texts alone.
TEST(SelectionStyles, ASolidFillColoursTheSelectedTexts) {
  zentrix::ui::ScriptedResponder boxes;
  CurrentStyles styles;
  StyleStage stage;
  CurrentMovie current(stage.movie.get());
  const int32_t word = stage.Text("abc");
  const int32_t kept = stage.Text("z");
  CSymbol* selected = stage.Place(kUnitText, word);
  CSymbol* again = stage.Place(kUnitText, word, 50, 0);
  CSymbol* other = stage.Place(kUnitText, kept, 100, 0);
  stage.MarkAllDrawn();
  stage.Select(*selected);

  CurrentStyles::Fill(kFillLinear, 0x00FF00, 100);
  stage.scene->ApplyFillToSelection();
  EXPECT_EQ(stage.movie->FindText(word)->characters->colour, 0);
  EXPECT_EQ(selected->needsRebuild, 1);

  CurrentStyles::Fill(kFillSolid, 0x123456, 40);
  stage.scene->ApplyFillToSelection();
  for (const CCharacter* c = stage.movie->FindText(word)->characters; c; c = c->next) {
    EXPECT_EQ(c->colour, 0x123456);
    EXPECT_EQ(c->opacity, 40);
  }
  EXPECT_EQ(stage.movie->FindText(kept)->characters->colour, 0);
  EXPECT_EQ(selected->needsRebuild, 0);
  EXPECT_EQ(again->needsRebuild, 0);
  EXPECT_EQ(other->needsRebuild, 1);
}

// Giving the current style to a whole selection leaves what giving it to each selected element in
// turn leaves: the same style ids, style lists, text colours and elements to draw again.
TEST(SelectionStyles, AWholeSelectionTakesAStyleAsItsElementsOneByOne) {
  zentrix::ui::ScriptedResponder boxes;
  CurrentStyles styles;
  using Build = std::function<void(StyleStage&)>;
  const std::pair<const char*, Build> stages[] = {
      {"shapes of their own styles",
       [](StyleStage& s) {
         for (int i = 0; i < 5; ++i)
           s.Place(kUnitShape, s.Shape(s.movie->fillStyles.AddSolid(0x100 * i, 100), 1.0f + i), 20 * i);
       }},
      {"one shape placed three times, another of the same fill",
       [](StyleStage& s) {
         const int32_t fill = s.movie->fillStyles.AddSolid(0x777777, 100);
         const int32_t shape = s.Shape(fill, 2);
         for (int i = 0; i < 3; ++i) s.Place(kUnitShape, shape, 20 * i);
         s.Place(kUnitShape, s.Shape(fill, 2), 80);
       }},
      {"a shape also shown through nested graphics and on another frame",
       [](StyleStage& s) {
         const int32_t shape = s.Shape(s.movie->fillStyles.AddSolid(0x777777, 100), 2);
         s.Place(kUnitGraphic, s.Graphic(kUnitGraphic, s.Graphic(kUnitShape, shape)), 50);
         s.Place(kUnitShape, shape);
         auto* second = new CFrame;
         second->keyframe = 1;
         second->number = 2;
         s.layer->AddFrame(second);
         StyleStage::Place(second, *s.movie, kUnitShape, shape);
       }},
      {"records filled with the style given up, a shape already of the current style",
       [](StyleStage& s) {
         const int32_t fill = s.movie->fillStyles.AddSolid(0x777777, 100);
         const int32_t shape = s.Shape(fill, 2);
         s.movie->FindShape(shape)->records->fillId = fill;
         s.Place(kUnitShape, shape);
         s.Place(kUnitShape, s.Shape(s.movie->fillStyles.AddSolid(0x00FF00, 100), 3), 40);
       }},
      {"texts, one shown twice, beside a shape",
       [](StyleStage& s) {
         const int32_t text = s.Text("ab");
         s.Place(kUnitText, text);
         s.Place(kUnitText, text, 30);
         s.Place(kUnitText, s.Text("c"), 60);
         s.Place(kUnitShape, s.Shape(0, 1), 90);
       }},
  };
  using Give = std::function<void(CCyObject&)>;
  const std::pair<const char*, Give> gives[] = {
      {"a new solid fill",
       [](CCyObject& t) {
         CurrentStyles::Fill(kFillSolid, 0x00FF00, 60);
         t.ApplyFillToSelection();
       }},
      {"a gradient",
       [](CCyObject& t) {
         CurrentStyles::Fill(kFillLinear, 0x00FF00, 100);
         t.ApplyFillToSelection();
       }},
      {"no fill",
       [](CCyObject& t) {
         CurrentStyles::Fill(kFillNone, 0, 0);
         t.ApplyFillToSelection();
       }},
      {"a stroke",
       [](CCyObject& t) {
         CurrentStyles::Stroke(1, 2.0f, 0x000000);
         t.ApplyLineToSelection();
       }},
      {"no stroke",
       [](CCyObject& t) {
         CurrentStyles::Stroke(0, 1.0f, 0);
         t.ApplyLineToSelection();
       }},
  };
  for (const auto& [stageName, build] : stages) {
    for (const auto& [giveName, give] : gives) {
      StyleStage whole;
      StyleStage oneByOne;
      for (StyleStage* s : {&whole, &oneByOne}) {
        CurrentMovie current(s->movie.get());
        build(*s);
        s->MarkAllDrawn();
      }
      {
        CurrentMovie current(whole.movie.get());
        whole.SelectFrame();
        give(*whole.scene);
      }
      {
        CurrentMovie current(oneByOne.movie.get());
        for (CSymbol* e = oneByOne.layer->frames->elements; e; e = e->next) {
          oneByOne.scene->ClearSelection();
          oneByOne.Select(*e);
          give(*oneByOne.scene);
        }
      }
      EXPECT_EQ(whole.Snapshot(), oneByOne.Snapshot()) << stageName << ", " << giveName;
    }
  }
}

// A frame of n elements, each showing a shape (a text) of its own with styles of its own, all
// selected: giving them the current fill or stroke costs a step per element. Each element's own
// style is given back before each measure, so that every measure gives up n styles.
TEST(SelectionStyles, GivingStylesToManySelectedElementsGrowsLinearly) {
  zentrix::ui::ScriptedResponder boxes;
  CurrentStyles styles;
  constexpr std::size_t kElements = 1000;
  struct ManyElements {
    StyleStage stage;
    std::vector<std::pair<CGShape*, int32_t>> ownFills;
    std::vector<std::pair<CGShape*, int32_t>> ownLines;
    ManyElements(std::size_t n, bool texts) {
      CurrentMovie current(stage.movie.get());
      CMovie& movie = *stage.movie;
      if (texts) {
        std::vector<CDText*> added;
        for (std::size_t i = 0; i < n; ++i) {
          auto* text = new CDText;
          text->characters = new CCharacter;
          text->characters->SetCharacter("a");
          added.push_back(text);
        }
        movie.AddTexts(added);
        for (CDText* text : added) stage.Place(kUnitText, text->id);
      } else {
        std::vector<std::unique_ptr<CFillStyle>> fills;
        for (std::size_t i = 0; i < n; ++i) {
          fills.push_back(std::make_unique<CFillStyle>());
          fills.back()->type = kFillSolid;
          fills.back()->colour = 0x64000000u | static_cast<uint32_t>(i);
        }
        const std::vector<int32_t> fillIds = movie.fillStyles.AddAll(std::move(fills));
        CLineStyleArray::Copies lines(movie.lineStyles, n);
        std::vector<CGShape*> shapes;
        for (std::size_t i = 0; i < n; ++i) {
          CLineStyle line;
          line.width = 2.0f + 0.25f * static_cast<float>(i);
          CGShape* shape = Rectangle(4, 4, lines.FindOrAddCopy(&line));
          shape->fillId = fillIds[i];
          ownFills.emplace_back(shape, shape->fillId);
          ownLines.emplace_back(shape, shape->lineId);
          shapes.push_back(shape);
        }
        movie.AddShapes(shapes);
        for (CGShape* shape : shapes) stage.Place(kUnitShape, shape->id);
      }
      stage.SelectFrame();
    }
  };
  const std::pair<const char*, std::function<void(ManyElements&)>> operations[] = {
      {"fill given to shapes of their own fills",
       [](ManyElements& m) {
         for (auto [shape, fill] : m.ownFills) shape->fillId = fill;
         CurrentStyles::Fill(kFillSolid, 0xFF0000, 100);
         m.stage.scene->ApplyFillToSelection();
       }},
      {"stroke given to shapes of their own lines",
       [](ManyElements& m) {
         for (auto [shape, line] : m.ownLines) shape->lineId = line;
         CurrentStyles::Stroke(1, 1.0f, 0xFF0000);
         m.stage.scene->ApplyLineToSelection();
       }},
      {"fill given to texts of their own",
       [](ManyElements& m) {
         CurrentStyles::Fill(kFillSolid, 0xFF0000, 100);
         m.stage.scene->ApplyFillToSelection();
       }},
  };
  authoring_test::Inputs<ManyElements> inputs;
  for (const auto& [name, operation] : operations) {
    const bool texts = std::string(name).find("texts") != std::string::npos;
    testing::GrowthCase c{
        name, kElements,
        [&inputs, texts](std::size_t n) { return inputs.Keep(std::make_unique<ManyElements>(n, texts)); },
        [&inputs, &operation](const std::string& token) {
          ManyElements& m = inputs[token];
          CurrentMovie current(m.stage.movie.get());
          operation(m);
        }};
    testing::ExpectLinearGrowth(c);
  }
}

}  // namespace
