// Runs of moves that the reader folds into two keyframes (keepRaw 0), written back by the writer:
// every frame of the written movie shows what the original showed, compared frame by frame as a
// raw read (keepRaw 1) gives them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;

// What one frame of the moving element is given: nothing (it holds), or its state.
struct MotionStep {
  // Horizontal place of the square in twips. PlaceStep always sets y to 300, so only x, the
  // uniform scale and the added alpha differ from one step to the next.
  float tx = 0;
  float scale = 1;
  // Zero means no colour transform is attached at all, so ShownFrames prints the default transform
  // for that frame.
  float alphaAdd = 0;
};
using Motion = std::vector<std::optional<MotionStep>>;  // frame 1 first; frame 1 always has one

// Gives the placed element a new matrix built from the step, with the same scale on both axes. It
// attaches a colour transform only when alphaAdd is nonzero, so a faded run's frame 1 (alphaAdd 0)
// has none.
Element* PlaceStep(Frame* frame, uint32_t symbol, const MotionStep& step) {
  Element* e = Place(frame, symbol);
  e->matrix = new Matrix();
  e->matrix->translateX = step.tx;
  e->matrix->translateY = 300;
  e->matrix->scaleX = step.scale;
  e->matrix->scaleY = step.scale;
  if (step.alphaAdd != 0) {
    e->colorTransform = new ColorTransform();
    e->colorTransform->alphaAdd = step.alphaAdd;
  }
  return e;
}

// The motion as the editor writes a tween: a key record, then a change record for every frame
// that moves. inSprite: the motion is a sprite's, and the scene places the sprite.
CMovie* MovingMovie(const Motion& motion, bool inSprite) {
  CMovie* movie = NewMovie();
  const uint32_t square = AddRect(movie, 0, 0, 200, 200, 0xFF0000FF);
  // One timeline frame per motion entry, held or not, so the layers cover the whole motion.
  const auto frames = static_cast<uint32_t>(motion.size());
  CMovieClip* timeline = nullptr;
  uint32_t clipNumber = 0;
  // In a sprite, the motion goes on the clip's timeline and the scene only places the clip.
  // Otherwise the scene itself is the timeline.
  if (inSprite) timeline = AddClip(movie, &clipNumber);
  CMovieClip* scene = AddScene(movie);
  if (!inSprite) timeline = scene;
  Layer* layer = AddLayer(timeline, frames);
  // A held (empty) entry adds no record, so the previous record keeps showing. Frame 1 is the key
  // record and every later given frame is a change record, which makes motion[0] required.
  for (uint32_t f = 1; f <= frames; ++f)
    if (motion[f - 1])
      PlaceStep(AddFrame(layer, f, f == 1 ? kFrameKey : kFrameChange), square, *motion[f - 1]);
  // A still square on a layer of its own, above the moving one.
  Place(AddFrame(AddLayer(timeline, frames), 1), square, 4000, 0);
  // The sprite is placed once on a one-frame scene layer at (100, 100); every further frame comes
  // from the sprite's own timeline.
  if (inSprite) Place(AddFrame(AddLayer(scene, 1), 1), clipNumber, 100, 100);
  return movie;
}

// Every frame of every display layer of the timeline (the first scene, or the first sprite), as a
// raw read gives it: the kind of what shows and its matrix and colour transform, or nothing.
std::vector<std::string> ShownFrames(const std::string& path, bool inSprite) {
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  // The last argument 1 asks for a raw read, so folded runs are not made here and every frame's
  // record is as the file holds it.
  EXPECT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 1), kReadDone);
  // A file with no scene gives a null timeline and so an empty result.
  const CMovieClip* timeline = movie->scenes.empty() ? nullptr : movie->scenes[0];
  // For a sprite the scene is dropped: the loop keeps the last movie-clip symbol it meets in the
  // library.
  if (inSprite) {
    timeline = nullptr;
    for (const CSymbol* s : movie->properties->library)
      if (s && s->GetKind() == kKindMovieClip) timeline = static_cast<const CMovieClip*>(s);
  }
  std::vector<std::string> shown;
  if (!timeline) return shown;
  for (size_t L = 0; L < timeline->layers.size(); ++L) {
    const Layer* layer = timeline->layers[L];
    // Only layers whose name starts with "Layer " are compared, because Find returns 0 only for a
    // match at the start. Every other layer is skipped.
    if (layer->name.Find("Layer ") != 0) continue;
    size_t k = 0;
    for (uint32_t f = 1; f <= timeline->FrameCount(); ++f) {
      while (k + 1 < layer->frames.size() && layer->frames[k + 1]->start <= f) ++k;
      const Frame* record = layer->frames.empty() ? nullptr : layer->frames[k];
      // Something shows only when the record has begun, f is not past the layer's last frame and
      // the record holds elements. The last element of the record is the one described.
      const Element* e = record && record->start <= f && f <= layer->lastFrame && !record->elements.empty()
                             ? record->elements.back()
                             : nullptr;
      char line[256];
      if (!e) {
        std::snprintf(line, sizeof line, "layer %zu frame %u: nothing", L, f);
      } else {
        // A missing matrix or colour transform prints as a default-constructed one, so an element
        // without one and an element with default values compare equal.
        const Matrix m = e->matrix ? *e->matrix : Matrix();
        const ColorTransform c = e->colorTransform ? *e->colorTransform : ColorTransform();
        const CSymbol* symbol = movie->properties->SymbolAt(e->symbol);
        // %+g always puts a sign before the added alpha, so the multiplier and the added value
        // stay apart in the text with no space between them.
        std::snprintf(line, sizeof line, "layer %zu frame %u: kind %d matrix %g %g %g %g %g %g alpha %g%+g",
                      L, f, symbol ? symbol->GetKind() : -1, m.scaleX, m.rotateSkew0, m.rotateSkew1, m.scaleY,
                      m.translateX, m.translateY, c.alphaMult, c.alphaAdd);
      }
      // One line per display layer per frame, in layer order, so two files compare line by line
      // only when their layers line up.
      shown.emplace_back(line);
    }
  }
  return shown;
}

// Frame f (from 0) sits at step * f. Regular(100, 100) runs from 0 to 9900, and
// ARunStillReadsAsTwoKeyframes checks that end value. Scale stays 1 and alphaAdd stays 0.
Motion Regular(size_t frames, float step) {
  Motion m;
  for (size_t f = 0; f < frames; ++f) m.push_back(MotionStep{step * static_cast<float>(f)});
  return m;
}

struct FoldCase {
  const char* name;
  Motion motion;
  bool inSprite = false;
};

std::vector<FoldCase> FoldCases() {
  std::vector<FoldCase> cases;
  // Runs of different lengths, and one inside a sprite, all with even steps that the reader is
  // expected to fold.
  cases.push_back({"moved in each of 100 frames", Regular(100, 100)});
  cases.push_back({"moved in each of 2000 frames", Regular(2000, 20)});
  cases.push_back({"moved in each of 100 frames of a sprite", Regular(100, 100), true});
  {
    // Steps of 10 and 25 twips in turn: each within the fold's tolerance of the run's average.
    Motion m;
    // The places run 0, 10, 35, 45, 70: x grows by 10 after even f and by 25 after odd f, so the
    // average step is 17.5.
    float x = 0;
    for (int f = 0; f < 60; ++f) {
      m.push_back(MotionStep{x});
      x += f % 2 ? 25 : 10;
    }
    cases.push_back({"irregular steps", m});
  }
  {
    // Frame 1 at 0, frames 2 to 5 hold, then frames 6 to 15 at 100 up to 1000: fifteen frames in
    // all.
    Motion m(5, std::nullopt);
    m[0] = MotionStep{0};
    for (int f = 0; f < 10; ++f) m.push_back(MotionStep{100.0f * static_cast<float>(f + 1)});
    cases.push_back({"held five frames, then moved", m});
  }
  {
    // Frame 2 holds the first place; the move at frame 3 and those after it step alike.
    Motion m = {MotionStep{0},   std::nullopt,    MotionStep{200},
                MotionStep{300}, MotionStep{400}, MotionStep{500}};
    // Six frames: 0, held, then 200 to 500 in steps of 100. The jump from 0 to 200 spans the held
    // frame.
    cases.push_back({"a jump after a held frame", m});
  }
  {
    Motion m;
    // Only the added alpha changes, by -8 a frame, ending at -232 on frame 30. Frame 1 adds 0 and
    // so has no colour transform.
    for (int f = 0; f < 30; ++f) m.push_back(MotionStep{0, 1, -8.0f * static_cast<float>(f)});
    cases.push_back({"faded", m});
  }
  {
    Motion m;
    // The scale grows from 1 to 1 + 0.0625 * 29 = 2.8125 over 30 frames, and x stays 0.
    for (int f = 0; f < 30; ++f) m.push_back(MotionStep{0, 1.0f + 0.0625f * static_cast<float>(f)});
    cases.push_back({"grown", m});
  }
  return cases;
}

TEST(FoldedMotion, AReadMovieWrittenBackShowsEveryFrameAsTheOriginal) {
  int index = 0;
  for (const FoldCase& c : FoldCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a numbered stem, so its files do not overwrite those of the other cases.
    const std::string stem = (zentrix::testing::OutputDir() / ("motion_" + std::to_string(index++))).string();
    std::unique_ptr<CMovie> original(MovingMovie(c.motion, c.inSprite));
    {
      CBuildContext context;
      // The original is written with the last argument 0, the same argument the loop below passes
      // as keepIds.
      ASSERT_EQ(WriteMovieFile(context, original.get(), (stem + ".swf").c_str(), nullptr, 0), 1);
    }
    // The reference is a raw read of the original file, not the in-memory movie, so both sides go
    // through the same reader.
    const std::vector<std::string> expected = ShownFrames(stem + ".swf", c.inSprite);
    // MovingMovie makes two display layers, the moving one and the still one, each with one line
    // per frame.
    ASSERT_EQ(expected.size(), 2 * c.motion.size());

    auto folded = std::make_unique<CMovie>();
    {
      CBuildContext context;
      // The last argument 0 reads with folding, so runs of moves become two keyframes plus their
      // folded moves.
      ASSERT_EQ(ReadMovieFile(context, folded.get(), (stem + ".swf").c_str(), nullptr, 0), kReadDone);
    }
    // The folded movie is written back both without and with kept ids, and each result is compared
    // to the original.
    for (int keepIds : {0, 1}) {
      // Kept ids write a read sprite as its kept record: only its scene goes through the model.
      if (c.inSprite && keepIds) continue;
      const std::string again = stem + "_again_" + std::to_string(keepIds) + ".swf";
      CBuildContext context;
      ASSERT_EQ(WriteMovieFile(context, folded.get(), again.c_str(), nullptr, keepIds), 1);
      const std::vector<std::string> played = ShownFrames(again, c.inSprite);
      ASSERT_EQ(played.size(), expected.size()) << keepIds;
      // Only the first differing frame is kept, so one failure reports a single line instead of
      // every later frame.
      std::string firstDifference;
      for (size_t i = 0; i < expected.size() && firstDifference.empty(); ++i)
        if (played[i] != expected[i]) firstDifference = "written " + played[i] + ", original " + expected[i];
      EXPECT_EQ(firstDifference, "") << "kept ids " << keepIds;
    }
  }
}

// A file of the given tags after the definition of one square (id 1), frame count 1 whatever the
// tags hold.
std::string HandMadeFile(const std::string& name, const std::vector<reader_test::Bytes>& tags) {
  std::unique_ptr<CMovie> movie(NewMovie());
  // A one-square movie is written only to borrow the writer's encoding of the square's definition.
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), AddRect(movie.get(), 0, 0, 200, 200, 0xFF0000FF));
  const std::string shapeFile = (zentrix::testing::OutputDir() / (name + "_shape.swf")).string();
  CBuildContext context;
  EXPECT_EQ(WriteMovieFile(context, movie.get(), shapeFile.c_str(), nullptr, 0), 1);
  reader_test::Bytes shape;
  // The loop keeps the DefineShape3 tag's record bytes; if there were several, the last one would
  // win.
  for (const Tag& tag : ReadSwf(shapeFile).tags)
    if (tag.code == kTagDefineShape3) shape = reader_test::TagRecordBytes(tag.code, tag.body);
  EXPECT_FALSE(shape.empty());
  // The shape comes first, so character 1 is defined before any record places it.
  std::vector<reader_test::Bytes> all = {shape};
  all.insert(all.end(), tags.begin(), tags.end());
  // The End tag closes the file after the caller's tags, which must carry their own ShowFrame
  // records.
  all.push_back(reader_test::End());
  return reader_test::WriteTestFile(name + ".swf", reader_test::SwfFileBytes(all));
}

// A move record with a matrix and no character changes only the matrix of what is already at the
// depth.
reader_test::Bytes MoveRecord(uint16_t depth, float tx) {
  reader_test::Place2 p;
  p.depth = depth;
  p.move = true;
  p.matrix = true;
  p.tx = tx;
  return reader_test::PlaceObject2(p);
}

// A place record with a character and a matrix. The defaults are clipDepth -1 and the square (id
// 1); the mask case passes clipDepth 2.
reader_test::Bytes PlaceRecord(uint16_t depth, float tx, int clipDepth = -1, int character = 1) {
  reader_test::Place2 p;
  p.depth = depth;
  p.characterId = character;
  p.matrix = true;
  p.tx = tx;
  p.clipDepth = clipDepth;
  return reader_test::PlaceObject2(p);
}

struct HandMadeCase {
  const char* name;
  std::vector<reader_test::Bytes> tags;
};

std::vector<HandMadeCase> HandMadeCases() {
  using reader_test::ShowFrame;
  std::vector<HandMadeCase> cases;
  {
    // Frame 5 carries two moves to depth 1, first to 500 and then to 540. Only the second shows,
    // and it breaks the even step of 100.
    HandMadeCase c{"two moves in one frame of a run", {PlaceRecord(1, 0), ShowFrame()}};
    for (int f = 1; f < 12; ++f) {
      c.tags.push_back(MoveRecord(1, 100.0f * static_cast<float>(f)));
      if (f == 5) c.tags.push_back(MoveRecord(1, 100.0f * static_cast<float>(f) + 40));
      c.tags.push_back(ShowFrame());
    }
    cases.push_back(c);
  }
  {
    // Moves of 50 up to 250, a removal, two empty frames, a new placing at 1000, then moves of 30
    // up to 1150: a removal in the middle of two runs.
    HandMadeCase c{"removed in a run, placed again and moved", {PlaceRecord(1, 0), ShowFrame()}};
    for (int f = 1; f < 6; ++f)
      c.tags.insert(c.tags.end(), {MoveRecord(1, 50.0f * static_cast<float>(f)), ShowFrame()});
    c.tags.insert(c.tags.end(), {reader_test::RemoveObject2(1), ShowFrame(), ShowFrame(),
                                 PlaceRecord(1, 1000), ShowFrame()});
    for (int f = 1; f < 6; ++f)
      c.tags.insert(c.tags.end(), {MoveRecord(1, 1000 + 30.0f * static_cast<float>(f)), ShowFrame()});
    cases.push_back(c);
  }
  {
    // Depth 1 is placed with clipDepth 2 over the square at depth 2 (x 300). Only depth 1 moves,
    // 60 twips a frame.
    HandMadeCase c{"a mask moved over what it masks",
                   {PlaceRecord(1, 0, 2), PlaceRecord(2, 300), ShowFrame()}};
    for (int f = 1; f < 10; ++f)
      c.tags.insert(c.tags.end(), {MoveRecord(1, 60.0f * static_cast<float>(f)), ShowFrame()});
    cases.push_back(c);
  }
  {
    HandMadeCase c{"a run replaced by another character and moved on", {PlaceRecord(1, 0), ShowFrame()}};
    for (int f = 1; f < 6; ++f)
      c.tags.insert(c.tags.end(), {MoveRecord(1, 40.0f * static_cast<float>(f)), ShowFrame()});
    // A move record with a character id and no matrix changes what is at depth 1. After it, the
    // moves continue the same 40-twip step from 240.
    reader_test::Place2 replace;
    replace.depth = 1;
    replace.move = true;
    replace.characterId = 1;
    c.tags.insert(c.tags.end(), {reader_test::PlaceObject2(replace), ShowFrame()});
    for (int f = 6; f < 12; ++f)
      c.tags.insert(c.tags.end(), {MoveRecord(1, 40.0f * static_cast<float>(f)), ShowFrame()});
    cases.push_back(c);
  }
  return cases;
}

TEST(FoldedMotion, HandMadeRunsWrittenBackShowEveryFrameAsTheFile) {
  int index = 0;
  for (const HandMadeCase& c : HandMadeCases()) {
    SCOPED_TRACE(c.name);
    // The stem is a bare name, because HandMadeFile passes it on to WriteTestFile.
    const std::string stem = "hand_made_" + std::to_string(index++);
    const std::string path = HandMadeFile(stem, c.tags);
    // The reference is the raw read of the hand-made file itself; the reader's fold is never part
    // of the expectation.
    const std::vector<std::string> expected = ShownFrames(path, false);
    ASSERT_FALSE(expected.empty());
    auto folded = std::make_unique<CMovie>();
    {
      CBuildContext context;
      // A folding read, so the runs below depth 1 are folded before the write.
      ASSERT_EQ(ReadMovieFile(context, folded.get(), path.c_str(), nullptr, 0), kReadDone);
    }
    const std::string again = (zentrix::testing::OutputDir() / (stem + "_again.swf")).string();
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, folded.get(), again.c_str(), nullptr, 0), 1);
    const std::vector<std::string> played = ShownFrames(again, false);
    ASSERT_EQ(played.size(), expected.size());
    std::string firstDifference;
    for (size_t i = 0; i < expected.size() && firstDifference.empty(); ++i)
      if (played[i] != expected[i]) firstDifference = "written " + played[i] + ", original " + expected[i];
    EXPECT_EQ(firstDifference, "");
  }
}

// The fold still gives the model two keyframes of a run; the frames between travel with it.
TEST(FoldedMotion, ARunStillReadsAsTwoKeyframes) {
  // Frames 1 to 100 at x 0 to 9900 in steps of 100, with no held frame.
  std::unique_ptr<CMovie> original(MovingMovie(Regular(100, 100), false));
  const std::string path = (zentrix::testing::OutputDir() / "run_of_100.swf").string();
  {
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, original.get(), path.c_str(), nullptr, 0), 1);
  }
  auto folded = std::make_unique<CMovie>();
  CBuildContext context;
  // Read with folding (last argument 0), unlike the raw reads that ShownFrames makes.
  ASSERT_EQ(ReadMovieFile(context, folded.get(), path.c_str(), nullptr, 0), kReadDone);
  const Layer* layer = folded->scenes.at(0)->layers.at(0);
  // The 100-frame run becomes one record at frame 1 and one at frame 100; every frame between them
  // is folded into the first record.
  ASSERT_EQ(layer->frames.size(), 2u);
  EXPECT_EQ(layer->frames[0]->start, 1u);
  EXPECT_EQ(layer->frames[1]->start, 100u);
  EXPECT_FLOAT_EQ(layer->frames[1]->elements.at(0)->matrix->translateX, 9900.0f);
  const FoldedMoveList& moves = layer->frames[0]->foldedMoves;
  // The folded moves belong to the first record: one per frame from 2 to 99, at 100 up to 9800.
  ASSERT_EQ(moves.size(), 98u);  // frames 2 to 99
  EXPECT_EQ(moves.front().frame, 2u);
  EXPECT_FLOAT_EQ(moves.front().matrix.translateX, 100.0f);
  EXPECT_EQ(moves.back().frame, 99u);
  EXPECT_FLOAT_EQ(moves.back().matrix.translateX, 9800.0f);
}

}  // namespace
