// Growth of a component import and of the drawing of its top item, one case per pattern a
// component file can repeat: each file is made at n and at 8n, imported into a new movie through
// CMovie::ImportComponent and its top item drawn as placing it would, and the CPU time at 8n must
// stay within the growth limit of that at n.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/component_makers.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"

namespace {
using namespace authoring_test;
using testing::GrowthCase;
using M = ComponentMaker;

std::string AsString(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Imports the file and draws its top item, as the component fuzz target does.
void ImportAndDraw(const std::string& file) {
  const auto path = (zentrix::testing::OutputDir() / "growth.kqz").string();
  zentrix::testing::WriteFile(path, Bytes(file.begin(), file.end()));
  zentrix::ui::ScriptedResponder boxes;
  CMovie movie;
  int32_t kind = 0;
  int32_t id = 0;
  ASSERT_EQ(movie.ImportComponent(path.c_str(), &kind, &id), 1);
  CSymbol placed;
  placed.AddUnit(kind, id);
  CDDrawRecord* records = nullptr;
  placed.BuildDrawRecords(&records, nullptr, &movie);
  DeleteDrawRecordList(records);
  EXPECT_EQ(boxes.Requests().size(), 0u);
}

// n shapes, each a single straight edge, as shape records of their own section.
void AddPlainShapes(M& m, std::size_t n) {
  for (std::size_t i = 1; i <= n; ++i)
    m.Add(M::kShapes, MakeShape(static_cast<int32_t>(i), 0, 0, 1, {{10, 10, 10, 10}}));
}

std::vector<GrowthCase> Cases() {
  std::vector<GrowthCase> cases;
  auto add = [&](const char* name, std::size_t n, std::function<Bytes(std::size_t)> make) {
    cases.push_back({name, n, [make](std::size_t k) { return AsString(make(k)); }, ImportAndDraw});
  };
  add("line styles", 4000, [](std::size_t n) {
    M m(kUnitShape, 1);
    for (std::size_t i = 1; i <= n; ++i) {
      CLineStyle line;
      line.id = static_cast<int32_t>(i);
      line.width = static_cast<float>(i);
      m.Add(M::kLines, line);
    }
    m.Add(M::kShapes, MakeShape(1, 0, 1, 1, {{10, 10, 10, 10}}));
    return m.File();
  });
  // (q, c) and (q + 1, c - 31) are one value of a hash that multiplies the width by 31 and adds
  // the colour: styles of equal quarter width and colour must be matched by what no file can steer.
  add("line styles on one hash value", 1000, [](std::size_t n) {
    M m(kUnitShape, 1);
    for (std::size_t i = 1; i <= n; ++i) {
      CLineStyle line;
      line.id = static_cast<int32_t>(i);
      line.width = static_cast<float>(i) / 4;
      line.colour = 0x60000000u - 31u * static_cast<uint32_t>(i);
      m.Add(M::kLines, line);
    }
    m.Add(M::kShapes, MakeShape(1, 0, 1, 1, {{10, 10, 10, 10}}));
    return m.File();
  });
  add("fill styles", 1000, [](std::size_t n) {
    M m(kUnitShape, 1);
    for (std::size_t i = 1; i <= n; ++i) {
      CFillStyle fill;
      fill.id = static_cast<int32_t>(i);
      fill.type = kFillSolid;
      fill.colour = static_cast<uint32_t>(i);
      m.Add(M::kFills, fill);
    }
    m.Add(M::kShapes, MakeShape(1, 1, 0, 1, {{10, 10, 10, 10}}));
    return m.File();
  });
  add("shapes", 1000, [](std::size_t n) {
    M m(kUnitShape, 1);
    AddPlainShapes(m, n);
    return m.File();
  });
  add("paths of one shape", 1000, [](std::size_t n) {
    M m(kUnitShape, 1);
    m.Add(M::kShapes, MakeShape(1, 0, 0, static_cast<int>(n), {{10, 10, 10, 10}}));
    return m.File();
  });
  add("edges of one path", 2000, [](std::size_t n) {
    M m(kUnitShape, 1);
    std::vector<EdgeSpec> edges;
    for (std::size_t i = 0; i < n; ++i)
      edges.push_back({double(i % 50), double(i % 7), double(i % 50), double(i % 3)});
    m.Add(M::kShapes, MakeShape(1, 0, 0, 1, edges));
    return m.File();
  });
  add("texts", 1000, [](std::size_t n) {
    M m(kUnitText, 1);
    for (std::size_t i = 1; i <= n; ++i) {
      CDText text;
      text.id = static_cast<int32_t>(i);
      m.Add(M::kTexts, text);
    }
    return m.File();
  });
  add("images", 1000, [](std::size_t n) {
    M m(kUnitImage, 1);
    for (std::size_t i = 1; i <= n; ++i) {
      CGImage image;
      image.id = static_cast<int32_t>(i);
      image.name = "Symbol 1";
      m.Add(M::kImages, image);
    }
    return m.File();
  });
  add("timelines", 1000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    for (std::size_t i = 1; i <= n; ++i) m.Add(M::kGraphics, MakeGraphic(static_cast<int32_t>(i), {}));
    return m.File();
  });
  add("units in one element", 500, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    AddPlainShapes(m, n);
    std::vector<std::pair<int32_t, int32_t>> units;
    for (std::size_t i = 1; i <= n; ++i) units.push_back({kUnitShape, static_cast<int32_t>(i)});
    m.Add(M::kGraphics, MakeGraphic(1, {MakeElement(1, units)}));
    return m.File();
  });
  add("placements in one frame", 500, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    AddPlainShapes(m, n);
    std::vector<CSymbol*> elements;
    for (std::size_t i = 1; i <= n; ++i)
      elements.push_back(MakeElement(static_cast<int32_t>(i), {{kUnitShape, static_cast<int32_t>(i)}}));
    m.Add(M::kGraphics, MakeGraphic(1, elements));
    return m.File();
  });
  // The same patterns with every unit on one shape without paths: a unit then makes no records,
  // so that the drawing's own work per unit is small and a walk per unit shows at once; each unit
  // still goes to the layer's region tree as a group.
  add("units in one element, on one empty shape", 4000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    m.Add(M::kShapes, MakeShape(1, 0, 0, 0, {}));
    m.Add(M::kGraphics,
          MakeGraphic(1, {MakeElement(1, std::vector<std::pair<int32_t, int32_t>>(n, {kUnitShape, 1}))}));
    return m.File();
  });
  add("placements in one frame, of one empty shape", 1000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    m.Add(M::kShapes, MakeShape(1, 0, 0, 0, {}));
    std::vector<CSymbol*> elements;
    for (std::size_t i = 1; i <= n; ++i)
      elements.push_back(MakeElement(static_cast<int32_t>(i), {{kUnitShape, 1}}));
    m.Add(M::kGraphics, MakeGraphic(1, elements));
    return m.File();
  });
  // n line and n fill styles, and one shape placed n times by one element, whose styles are those
  // its movie lists last (lines go in at the head of their list, fills at the tail): every unit
  // resolves the shape's styles in lists that grow with n.
  add("units in one element, on a shape of the styles listed last", 2000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    for (std::size_t i = 1; i <= n; ++i) {
      CLineStyle line;
      line.id = static_cast<int32_t>(i);
      line.width = static_cast<float>(i) + 1;
      m.Add(M::kLines, line);
      CFillStyle fill;
      fill.id = static_cast<int32_t>(i);
      fill.type = kFillSolid;
      fill.colour = static_cast<uint32_t>(i);
      m.Add(M::kFills, fill);
    }
    m.Add(M::kShapes, MakeShape(1, static_cast<int32_t>(n), 1, 1, {}));
    m.Add(M::kGraphics,
          MakeGraphic(1, {MakeElement(1, std::vector<std::pair<int32_t, int32_t>>(n, {kUnitShape, 1}))}));
    return m.File();
  });
  // n pictures, and one shape placed n times by one element, tiled by the picture its movie lists
  // last: every unit asks the movie for the size of that picture.
  add("units in one element, on a shape tiled by the picture listed last", 2000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    for (std::size_t i = 1; i <= n; ++i) {
      CGImage image;
      image.id = static_cast<int32_t>(i);
      image.name = "Picture";
      m.Add(M::kImages, image);
    }
    CFillStyle fill;
    fill.id = 1;
    fill.type = kFillBitmap;
    fill.bitmapId = -static_cast<int32_t>(n);
    m.Add(M::kFills, fill);
    m.Add(M::kShapes, MakeShape(1, 1, 0, 1, {}));
    m.Add(M::kGraphics,
          MakeGraphic(1, {MakeElement(1, std::vector<std::pair<int32_t, int32_t>>(n, {kUnitShape, 1}))}));
    return m.File();
  });
  add("placed graphics", 300, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    AddPlainShapes(m, 1);
    std::vector<CSymbol*> elements;
    for (std::size_t i = 2; i <= n + 1; ++i) {
      elements.push_back(MakeElement(static_cast<int32_t>(i), {{kUnitGraphic, static_cast<int32_t>(i)}}));
      m.Add(M::kGraphics, MakeGraphic(static_cast<int32_t>(i), {MakeElement(1, {{kUnitShape, 1}})}));
    }
    m.Add(M::kGraphics, MakeGraphic(1, elements));
    return m.File();
  });
  add("layers", 500, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    AddPlainShapes(m, 1);
    std::vector<CLayer*> layers;
    for (std::size_t i = 1; i <= n; ++i) {
      const auto id = static_cast<int32_t>(i);
      layers.push_back(MakeLayer(id, 1, {MakeKeyframe(1, id, {MakeElement(1, {{kUnitShape, 1}})})}));
    }
    m.Add(M::kGraphics, MakeTimeline(1, kTimelineGraphic, layers));
    return m.File();
  });
  // Guide layers, and layers guided by the last of them: the timeline's region tree hangs each
  // guided layer below its guide.
  add("guide layers", 4000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    AddPlainShapes(m, 1);
    std::vector<CLayer*> layers;
    for (std::size_t i = 1; i <= n; ++i) {
      const auto id = static_cast<int32_t>(i);
      layers.push_back(MakeLayer(id, 1, {MakeKeyframe(1, id, {})}));
      layers.back()->kind = kLayerGuide;
    }
    m.Add(M::kGraphics, MakeTimeline(1, kTimelineGraphic, layers));
    return m.File();
  });
  add("layers guided by the last guide", 2000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    AddPlainShapes(m, 1);
    std::vector<CLayer*> layers;
    for (std::size_t i = 1; i <= 2 * n; ++i) {
      const auto id = static_cast<int32_t>(i);
      layers.push_back(MakeLayer(id, 1, {MakeKeyframe(1, id, {})}));
      layers.back()->kind = i <= n ? kLayerGuide : kLayerGuided;
      layers.back()->guideId = static_cast<int32_t>(n);
    }
    m.Add(M::kGraphics, MakeTimeline(1, kTimelineGraphic, layers));
    return m.File();
  });
  add("frames", 1000, [](std::size_t n) {
    M m(kUnitGraphic, 1);
    AddPlainShapes(m, 1);
    std::vector<CFrame*> frames;
    for (std::size_t i = 1; i <= n; ++i)
      frames.push_back(MakeKeyframe(static_cast<int32_t>(i), 1, {MakeElement(1, {{kUnitShape, 1}})}));
    m.Add(M::kGraphics, MakeTimeline(1, kTimelineGraphic, {MakeLayer(1, 1, frames)}));
    return m.File();
  });
  return cases;
}

class ComponentGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(ComponentGrowth, ImportAndDrawGrowLinearly) {
  testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Patterns, ComponentGrowth, ::testing::ValuesIn(Cases()), ::testing::GrowthCaseName);

}  // namespace
