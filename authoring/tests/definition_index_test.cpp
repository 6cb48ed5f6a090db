// The index that runs look definitions up through (definition_index.h): it answers as the lists'
// own searches do, first item of an id included, past the look-ups that build it; and the runs
// that hold one (an export's collection, a clipboard copy, a search of uses) see the movie as it
// is after an edit, never an item the edit freed (the sanitizer build reads any freed one).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "authoring/clipboard.h"
#include "authoring/component.h"
#include "authoring/definition_index.h"
#include "authoring/movie.h"
#include "authoring/tests/component_makers.h"

namespace definition_index_test {
namespace at = authoring_test;

// Graphics 1..n, graphic i showing graphic i - 1 and graphic 1 showing shape 1; a library item
// for each graphic.
std::unique_ptr<CMovie> Chain(int n) {
  auto movie = std::make_unique<CMovie>();
  std::vector<CGShape*> shapes{at::MakeShape(0, 0, 0, 0, {}).release()};
  movie->AddShapes(shapes);
  std::vector<CCyObject*> graphics;
  std::vector<CSymbol*> items;
  for (int i = 1; i <= n; ++i) {
    const std::pair<int32_t, int32_t> placed =
        i == 1 ? std::pair{kUnitShape, 1} : std::pair{kUnitGraphic, i - 1};
    graphics.push_back(at::MakeGraphic(i, {at::MakeElement(1, {placed})}).release());
    items.push_back(at::MakeElement(0, {{kUnitGraphic, i}}));
  }
  movie->AddTimelines(graphics);
  movie->AddLibraryItems(items);
  return movie;
}

TEST(DefinitionIndex, AnswersAsTheListsDoPastTheLookupsThatBuildIt) {
  auto movie = Chain(12);
  // A second shape and a second graphic of an id already taken: the first in the list answers.
  auto twin = at::MakeShape(0, 0, 0, 0, {});
  movie->AddShape(twin.release());
  movie->shapes->next->id = 1;
  movie->graphics->next->id = 1;
  DefinitionIndex index;
  for (int round = 0; round < 3; ++round) {  // the first look-ups search, the later ones use the index
    for (int32_t id = -1; id <= 14; ++id) {
      EXPECT_EQ(index.Shape(*movie, id), movie->FindShape(id)) << id;
      EXPECT_EQ(index.Text(*movie, id), movie->FindText(id)) << id;
      EXPECT_EQ(index.Image(*movie, id), movie->FindImage(id)) << id;
      EXPECT_EQ(index.Sound(*movie, id), movie->FindSound(id)) << id;
      for (int32_t kind : {kTimelineScene, kTimelineGraphic, kTimelineMovieClip, 5})
        EXPECT_EQ(index.Timeline(*movie, kind, id), movie->FindTimeline(kind, id)) << kind << " " << id;
      for (int32_t kind : {kUnitGraphic, kUnitShape})
        EXPECT_EQ(index.LibraryItemByRef(*movie, kind, id), movie->FindLibraryItemByRef(kind, id)) << id;
    }
  }
  EXPECT_EQ(index.Shape(*movie, 1), movie->shapes);
  EXPECT_EQ(index.Timeline(*movie, kTimelineGraphic, 1), movie->graphics);
  // Another movie is searched, not answered from this one's index.
  auto other = Chain(3);
  EXPECT_EQ(index.Timeline(*other, kTimelineGraphic, 2), other->FindTimeline(kTimelineGraphic, 2));
  EXPECT_EQ(index.Shape(*other, 1), other->shapes);
}

// Each edit frees what the exporter's first run indexed; the runs after it must not reach it.
TEST(DefinitionIndex, AnExportersRunsAfterAnEditSeeTheMovieAsItIs) {
  struct Edit {
    const char* name;
    void (*apply)(CMovie&);
    std::size_t timelines;  // copied by the clipboard collection after the edit
    std::size_t shapes;
  };
  const Edit edits[] = {
      {"a graphic deleted", [](CMovie& m) { m.DeleteTimeline(10); }, 19, 1},
      {"the shape deleted", [](CMovie& m) { m.DeleteShape(1); }, 20, 0},
      {"every graphic detached and deleted",
       [](CMovie& m) {
         for (int32_t id = 1; id <= 20; ++id) m.DeleteTimeline(id);
       },
       0, 1},
      {"the movie cleared", [](CMovie& m) { m.Clear(); }, 0, 0},
      {"a graphic renumbered",
       [](CMovie& m) { m.graphics.Renumber(m.FindTimeline(kTimelineGraphic, 7), 70); }, 19, 1},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    auto movie = Chain(20);
    CGComExporter exporter(movie.get());
    exporter.AddDependency(kUnitGraphic, 20);
    EXPECT_EQ(exporter.graphics.size(), 20u);
    EXPECT_EQ(exporter.shapeIds.size(), 1u);
    edit.apply(*movie);
    CLibraryBuffer buffer;
    exporter.CollectClipboard(buffer);
    EXPECT_EQ(buffer.timelines.size(), edit.timelines);
    EXPECT_EQ(buffer.shapes.size(), edit.shapes);
    // A search made after the edit follows the chain as it now stands (elements name the shape
    // whether or not the movie still has it).
    if (CCyObject* top = movie->FindTimeline(kTimelineGraphic, 20)) {
      EXPECT_EQ(top->UsesDefinition(kUnitShape, 1, movie.get()), edit.timelines == 20);
    }
  }
}

}  // namespace definition_index_test
