// The record arena behind a read movie: records outlive each other in any order and on any thread,
// the arena goes with its last record, and records made outside a read stay on the heap.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "swf/model/movie.h"
#include "swf/model/record_arena.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/reader_fixtures.h"

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// Three depths moved over four frames, one element named: layers, frame records, elements with
// matrices, tags and contexts.
std::unique_ptr<CMovie> ReadMovingMovie(const std::string& name) {
  std::vector<Bytes> tags;
  for (uint16_t depth = 1; depth <= 3; ++depth) {
    Place2 p;
    p.depth = depth;
    p.characterId = depth;
    p.matrix = true;
    p.tx = 20.0f * depth;
    if (depth == 2) p.name = "mover";
    tags.push_back(PlaceObject2(p));
  }
  tags.push_back(ShowFrame());
  for (int frame = 1; frame < 4; ++frame) {
    for (uint16_t depth = 1; depth <= 3; ++depth) {
      Place2 p;
      p.depth = depth;
      p.move = true;
      p.matrix = true;
      p.tx = 20.0f * depth + 40.0f * frame * frame;  // not a linear tween: a record per frame
      tags.push_back(PlaceObject2(p));
    }
    tags.push_back(ShowFrame());
  }
  tags.push_back(End());
  const std::string path = WriteTestFile(name + ".swf", SwfFileBytes(tags));
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  if (ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0) != 1) return nullptr;
  return movie;
}

TEST(RecordArena, ARecordTakenOutOfAReadMovieKeepsItsArenaUntilItIsDeleted) {
  const size_t before = LiveRecordArenas();
  auto movie = ReadMovingMovie("taken_out");
  ASSERT_TRUE(movie);
  ASSERT_EQ(movie->scenes.size(), 1u);
  EXPECT_EQ(LiveRecordArenas(), before + 1);
  Layer* layer = movie->scenes[0]->layers.at(1);
  ASSERT_GE(layer->frames.size(), 2u);
  Frame* frame = layer->frames.back();
  ASSERT_EQ(frame->elements.size(), 1u);
  Element* kept = frame->elements.back();
  frame->elements.clear();
  ASSERT_TRUE(kept->matrix);
  const float x = kept->matrix->translateX;

  movie.reset();
  EXPECT_EQ(LiveRecordArenas(), before + 1);  // the element still holds it
  EXPECT_EQ(kept->symbol, 2u);
  EXPECT_EQ(kept->matrix->translateX, x);
  EXPECT_EQ(kept->instanceName, CString("mover"));
  // An edit after the read: its records come from the heap and mix with the arena's.
  delete kept->matrix;
  kept->matrix = new Matrix();
  kept->matrix->translateX = 7;
  delete kept;
  EXPECT_EQ(LiveRecordArenas(), before);
}

TEST(RecordArena, ListsOfReadRecordsTravelBetweenReadAndEditedRecords) {
  const size_t before = LiveRecordArenas();
  auto movie = ReadMovingMovie("lists");
  ASSERT_TRUE(movie);
  Layer* read = movie->scenes[0]->layers.at(0);
  ASSERT_GE(read->frames.size(), 2u);
  // An edited layer takes the read layer's frame list, and the read layer an edited list.
  auto edited = std::make_unique<Layer>();
  edited->frames.push_back(new Frame());
  edited->frames.back()->elements.push_back(new Element());
  std::swap(edited->frames, read->frames);
  const size_t readFrames = edited->frames.size();
  // Growing a list carved in the arena after the read moves it onto the heap and back.
  for (int i = 0; i < 40; ++i) edited->frames.back()->elements.push_back(new Element());
  EXPECT_EQ(edited->frames.back()->elements.size(), 41u);

  movie.reset();                              // deletes the edited frame now in the read layer
  EXPECT_EQ(LiveRecordArenas(), before + 1);  // the moved list and its records still hold it
  EXPECT_EQ(edited->frames.size(), readFrames);
  EXPECT_EQ(edited->frames.back()->elements.back()->symbol, 0u);
  edited.reset();
  EXPECT_EQ(LiveRecordArenas(), before);
}

TEST(RecordArena, RecordsOfOneReadDeletedOnManyThreadsReleaseTheArenaOnce) {
  const size_t before = LiveRecordArenas();
  auto movie = ReadMovingMovie("threads");
  ASSERT_TRUE(movie);
  std::vector<Layer*> layers;
  layers.swap(movie->scenes[0]->layers);
  std::vector<std::thread> threads;
  for (Layer* layer : layers) threads.emplace_back([layer] { delete layer; });
  std::thread rest([&movie] { movie.reset(); });
  for (std::thread& t : threads) t.join();
  rest.join();
  EXPECT_EQ(LiveRecordArenas(), before);
}

TEST(RecordArena, ScopesNestAndRecordsOutsideAScopeStayOnTheHeap) {
  const size_t before = LiveRecordArenas();
  auto* outside = new Element();
  std::vector<Frame*> outer, inner;
  {
    CRecordArenaScope a;
    outer.push_back(new Frame());
    {
      CRecordArenaScope b;
      inner.push_back(new Frame());
      EXPECT_EQ(LiveRecordArenas(), before + 2);
    }
    outer.push_back(new Frame());
  }
  EXPECT_EQ(LiveRecordArenas(), before + 2);
  {
    // A batch that meets records of both arenas in turn settles each of them.
    CRecordReleaseBatch batch;
    delete outer[0];
    delete inner[0];
    delete outside;
    EXPECT_EQ(LiveRecordArenas(), before + 2);  // counted, not yet settled
    delete outer[1];
    EXPECT_EQ(LiveRecordArenas(), before + 1);  // the inner arena was settled when the batch moved on
  }
  EXPECT_EQ(LiveRecordArenas(), before);
  {
    CRecordArenaScope empty;  // an arena that never carved goes with its scope
  }
  EXPECT_EQ(LiveRecordArenas(), before);
}

}  // namespace
