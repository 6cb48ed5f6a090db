// Growth of the runs over a movie that look up, per item they pass, another item of the movie: a
// search of a definition's uses and a component export through a chain of graphics (graphic i
// places graphic i - 1, so every step looks up a timeline), the drawings of every keyframe of a
// long layer, the rows of a timeline of many layers, the units an element copies, and the paste of
// a copied layer (its buffer's copies looked up per reference, the movie's lists added to per
// copy). The movie is built once per size before the measure, so only the run is measured.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/clipboard.h"
#include "authoring/movie.h"
#include "authoring/tests/component_makers.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace lookup_growth {
namespace at = authoring_test;
using testing::GrowthCase;

// The inputs of one case, by the token its make hands to its read.
template <class Input>
class Inputs {
 public:
  std::string Keep(std::unique_ptr<Input> input) {
    const std::string token = std::to_string(kept_.size());
    kept_[token] = std::move(input);
    return token;
  }
  Input& operator[](const std::string& token) { return *kept_.at(token); }

 private:
  std::map<std::string, std::unique_ptr<Input>> kept_;
};

// n shapes added to the movie, and n elements, element i showing shape i.
std::vector<CSymbol*> ShapesOfTheirOwn(CMovie& movie, std::size_t n) {
  std::vector<CGShape*> shapes;
  std::vector<CSymbol*> placed;
  for (std::size_t i = 1; i <= n; ++i) {
    shapes.push_back(at::MakeShape(0, 0, 0, 0, {}).release());
    placed.push_back(at::MakeElement(static_cast<int32_t>(i), {{kUnitShape, static_cast<int32_t>(i)}}));
  }
  movie.AddShapes(shapes);
  return placed;
}

// n graphics: graphic 1 shows shape 1, graphic i shows graphic i - 1; one shape.
std::unique_ptr<CMovie> ChainOfGraphics(std::size_t n) {
  auto movie = std::make_unique<CMovie>();
  std::vector<CGShape*> shapes{at::MakeShape(0, 0, 0, 0, {}).release()};
  movie->AddShapes(shapes);
  std::vector<CCyObject*> graphics;
  for (std::size_t i = 1; i <= n; ++i) {
    const auto placed = i == 1 ? std::pair<int32_t, int32_t>{kUnitShape, 1}
                               : std::pair<int32_t, int32_t>{kUnitGraphic, static_cast<int32_t>(i - 1)};
    graphics.push_back(at::MakeGraphic(static_cast<int32_t>(i), {at::MakeElement(1, {placed})}).release());
  }
  movie->AddTimelines(graphics);  // numbered 1..n in this order
  return movie;
}

// A layer of one keyframe holding the elements, copied with what they use as the clipboard copies
// it (the movie keeps the elements).
std::unique_ptr<CLayerBuffer> CopiedLayer(CMovie& movie, const std::vector<CSymbol*>& elements) {
  std::unique_ptr<CLayer> layer(at::MakeLayer(1, 1, {at::MakeKeyframe(1, 1, elements)}));
  auto library = std::make_unique<CLibraryBuffer>();
  CGComExporter exporter(&movie);
  exporter.AddLayerDependencies(*layer);
  exporter.CollectClipboard(*library);
  return std::make_unique<CLayerBuffer>(std::move(layer), std::move(library));
}

// Pastes the copied layer into a new movie: the layer's references as the paste maps them.
void PasteIntoNewMovie(const CLayerBuffer& copied) {
  CMovie target;
  std::unique_ptr<CLayer> layer(copied.layer->Clone());
  CPasteGComImporter importer(&target, copied.library.get());
  importer.RemapLayer(*layer);
  EXPECT_NE(layer->frames->elements->FirstDefinitionId(), 0);
}

// Exports the movie's last graphic: written without a word, or refused with one message.
void ExportLastGraphic(CMovie& movie, const char* file, bool written) {
  zentrix::ui::ScriptedResponder boxes;
  const auto path = (zentrix::testing::OutputDir() / file).string();
  EXPECT_EQ(movie.ExportComponent(path.c_str(), kUnitGraphic, movie.CountGraphics()), written ? 1 : 0);
  EXPECT_EQ(boxes.Requests().size(), written ? 0u : 1u);
}

std::vector<GrowthCase> LookupCases() {
  std::vector<GrowthCase> cases;
  static Inputs<CMovie> movies;
  static Inputs<CCyObject> timelines;
  static Inputs<CSymbol> elements;
  static Inputs<CLayerBuffer> copies;

  // The search for a shape nothing shows passes every graphic of the chain.
  cases.push_back({"uses through a chain of graphics", 2000,
                   [](std::size_t n) { return movies.Keep(ChainOfGraphics(n)); },
                   [](const std::string& token) {
                     CMovie& movie = movies[token];
                     const CCyObject* top = movie.FindTimeline(kTimelineGraphic, movie.CountGraphics());
                     ASSERT_NE(top, nullptr);
                     EXPECT_FALSE(top->UsesDefinition(kUnitShape, 2, &movie));
                   }});
  // Collected whole and measured before it is refused: nested deeper than a drawing goes, the
  // file would be refused when read back.
  cases.push_back({"export of a chain of graphics", 2000,
                   [](std::size_t n) { return movies.Keep(ChainOfGraphics(n)); },
                   [](const std::string& token) { ExportLastGraphic(movies[token], "chain.kqz", false); }});
  // n graphics side by side, each on a shape, placed by one more: written whole.
  cases.push_back(
      {"export of a graphic placing many graphics", 2000,
       [](std::size_t n) {
         auto movie = std::make_unique<CMovie>();
         std::vector<CGShape*> shapes{at::MakeShape(0, 0, 0, 0, {}).release()};
         movie->AddShapes(shapes);
         std::vector<CCyObject*> graphics;
         std::vector<CSymbol*> top;
         for (std::size_t i = 1; i <= n; ++i) {
           graphics.push_back(
               at::MakeGraphic(static_cast<int32_t>(i), {at::MakeElement(1, {{kUnitShape, 1}})}).release());
           top.push_back(at::MakeElement(static_cast<int32_t>(i), {{kUnitGraphic, static_cast<int32_t>(i)}}));
         }
         graphics.push_back(at::MakeGraphic(static_cast<int32_t>(n + 1), top).release());
         movie->AddTimelines(graphics);
         return movies.Keep(std::move(movie));
       },
       [](const std::string& token) { ExportLastGraphic(movies[token], "wide.kqz", true); }});
  // One layer of n keyframes, each showing a shape no movie has (drawn as nothing).
  cases.push_back(
      {"nested symbols of the keyframes of one layer", 2000,
       [](std::size_t n) {
         std::vector<CFrame*> frames;
         for (std::size_t i = 1; i <= n; ++i)
           frames.push_back(
               at::MakeKeyframe(static_cast<int32_t>(i), 1, {at::MakeElement(1, {{kUnitShape, 1}})}));
         return timelines.Keep(at::MakeTimeline(1, kTimelineGraphic, {at::MakeLayer(1, 1, frames)}));
       },
       [](const std::string& token) { timelines[token].RefreshNestedSymbols(); }});
  cases.push_back({"rows of a timeline of many layers", 4000,
                   [](std::size_t n) {
                     std::vector<CLayer*> layers;
                     for (std::size_t i = 1; i <= n; ++i)
                       layers.push_back(
                           at::MakeLayer(static_cast<int32_t>(i), 1, {at::MakeKeyframe(1, 1, {})}));
                     auto timeline = at::MakeTimeline(1, kTimelineGraphic, layers);
                     timeline->view.Rebuild(timeline.get());
                     return timelines.Keep(std::move(timeline));
                   },
                   [](const std::string& token) { timelines[token].view.LayoutRows(); }});
  cases.push_back({"units copied into an element", 32000,
                   [](std::size_t n) {
                     return elements.Keep(std::unique_ptr<CSymbol>(
                         at::MakeElement(1, std::vector<std::pair<int32_t, int32_t>>(n, {kUnitShape, 1}))));
                   },
                   [](const std::string& token) {
                     CSymbol copy;
                     copy.SetReferences(elements[token].units, true);
                     EXPECT_NE(copy.units, nullptr);
                   }});
  // A layer of n elements, each showing a shape of its own, copied as the editor copies a layer.
  struct LayerOfMovie {
    std::unique_ptr<CMovie> movie = std::make_unique<CMovie>();
    std::unique_ptr<CLayer> layer;
  };
  static Inputs<LayerOfMovie> layers;
  cases.push_back({"copy of a layer of many shapes", 2000,
                   [](std::size_t n) {
                     auto input = std::make_unique<LayerOfMovie>();
                     const std::vector<CSymbol*> placed = ShapesOfTheirOwn(*input->movie, n);
                     input->layer.reset(at::MakeLayer(1, 1, {at::MakeKeyframe(1, 1, placed)}));
                     return layers.Keep(std::move(input));
                   },
                   [](const std::string& token) {
                     LayerOfMovie& input = layers[token];
                     CLibraryBuffer library;
                     CGComExporter exporter(input.movie.get());
                     exporter.AddLayerDependencies(*input.layer);
                     exporter.CollectClipboard(library);
                   }});
  // n elements, element i showing shape i: each pasted element copies its shape.
  cases.push_back({"paste of a layer of many shapes", 2000,
                   [](std::size_t n) {
                     CMovie movie;
                     const std::vector<CSymbol*> placed = ShapesOfTheirOwn(movie, n);
                     return copies.Keep(CopiedLayer(movie, placed));
                   },
                   [](const std::string& token) { PasteIntoNewMovie(copies[token]); }});
  // One element showing the top of a chain of n graphics, each with its library item: the paste
  // files a copy and an item of every graphic.
  cases.push_back({"paste of a layer showing a chain of graphics", 2000,
                   [](std::size_t n) {
                     auto movie = ChainOfGraphics(n);
                     std::vector<CSymbol*> items;
                     for (std::size_t i = 1; i <= n; ++i)
                       items.push_back(at::MakeElement(0, {{kUnitGraphic, static_cast<int32_t>(i)}}));
                     movie->AddLibraryItems(items);
                     return copies.Keep(CopiedLayer(
                         *movie, {at::MakeElement(1, {{kUnitGraphic, static_cast<int32_t>(n)}})}));
                   },
                   [](const std::string& token) { PasteIntoNewMovie(copies[token]); }});
  // n timelines of kind 256, timeline i showing shape i filled with a bitmap of image 1: the
  // search for the users of another image passes every shape.
  cases.push_back(
      {"kind 256 timelines searched for an image", 2000,
       [](std::size_t n) {
         auto movie = std::make_unique<CMovie>();
         const int32_t fill = movie->fillStyles.AddBitmap(1);
         std::vector<CGShape*> shapes;
         std::vector<CCyObject*> timelines;
         for (std::size_t i = 1; i <= n; ++i) {
           shapes.push_back(at::MakeShape(0, fill, 0, 0, {}).release());
           timelines.push_back(
               at::MakeTimeline(
                   static_cast<int32_t>(i), kTimeline256,
                   {at::MakeLayer(1, static_cast<int32_t>(i),
                                  {at::MakeKeyframe(
                                      1, 1, {at::MakeElement(1, {{kUnitShape, static_cast<int32_t>(i)}})})})})
                   .release());
         }
         movie->AddShapes(shapes);
         movie->AddTimelines(timelines);
         return movies.Keep(std::move(movie));
       },
       [](const std::string& token) {
         CMovie& movie = movies[token];
         std::vector<int32_t> ids;
         EXPECT_EQ(movie.CollectKind256UsingImage(2, ids), 0);
         EXPECT_FALSE(movie.FindKind256UsingImage(2, nullptr));
         EXPECT_TRUE(movie.FindKind256UsingImage(1, nullptr));
       }});
  // Each new folder's default name is looked for among the folders made before, and each is
  // attached after the children its parent has: n folders made one by one at the top, each made
  // below the one before, and each moved below the one before.
  enum class FolderShape { kSiblings, kChainMade, kChainMoved };
  for (const auto& [name, shape] : {std::pair{"folders made side by side", FolderShape::kSiblings},
                                    std::pair{"folders made one below another", FolderShape::kChainMade},
                                    std::pair{"folders moved one below another", FolderShape::kChainMoved}}) {
    cases.push_back({name, 2000, [](std::size_t n) { return std::to_string(n); },
                     [shape](const std::string& token) {
                       const std::size_t n = std::stoul(token);
                       CMovie movie;
                       std::vector<CGFolder*> made;
                       for (std::size_t i = 0; i < n; ++i) {
                         made.push_back(movie.CreateFolder());
                         if (shape == FolderShape::kChainMade && i > 0) made[i]->parent = made[i - 1];
                         movie.AttachFolder(made[i]);
                       }
                       if (shape == FolderShape::kChainMoved)
                         for (std::size_t i = 1; i < n; ++i) movie.MoveFolder(made[i], made[i - 1]);
                       EXPECT_EQ(movie.CountFolders(), static_cast<int>(n));
                       EXPECT_EQ(made.back()->name, CString(("Folder " + std::to_string(n)).c_str()));
                     }});
  }
  return cases;
}

class LookupGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(LookupGrowth, RunsGrowLinearly) {
  testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Patterns, LookupGrowth, ::testing::ValuesIn(LookupCases()),
                         ::testing::GrowthCaseName);

}  // namespace lookup_growth
