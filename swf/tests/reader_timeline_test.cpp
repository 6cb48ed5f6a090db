// Timelines rebuilt from hand-made tag streams: layers per depth, masks, removals, labels,
// actions and folded moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/message_box.h"
#include "swf/model/movie.h"
#include "swf/reader/movie_reader.h"
#include "swf/reader/parse_contexts.h"
#include "swf/tags/tag_base.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/tag_test_util.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// Carries one read's outcome: the value ReadMovieFile returned and the movie it filled, which the
// caller owns.
struct ReadResult {
  int result = 0;
  std::unique_ptr<CMovie> movie;
  // Returns the first scene, or null when the read left no scenes, so tests can guard with
  // ASSERT_NE before reaching into layers.
  CMovieClip* Scene() const { return movie->scenes.empty() ? nullptr : movie->scenes.front(); }
};

// Wraps the tags in SWF file bytes, writes them to a named test file, and reads that file into a
// fresh CMovie with a fresh CBuildContext; each test passes its own name so no two tests share a
// file. keepRaw is passed through: with 1 the tests below expect per-frame records instead of
// folded moves, and action tags kept in frame tag lists instead of an action layer.
ReadResult ReadTags(const std::string& name, const std::vector<Bytes>& tags, int keepRaw = 0) {
  const std::string path = WriteTestFile(name + ".swf", SwfFileBytes(tags));
  ReadResult r;
  r.movie = std::make_unique<CMovie>();
  CBuildContext context;
  r.result = ReadMovieFile(context, r.movie.get(), path.c_str(), nullptr, keepRaw);
  return r;
}

// Collects layer names in the clip's layer order, so one vector comparison checks both the names
// and their order.
std::vector<std::string> LayerNames(const CMovieClip* clip) {
  std::vector<std::string> names;
  for (const Layer* l : clip->layers) names.emplace_back(l->name.GetString());
  return names;
}

// A new placement: no move flag, so it puts character id at an empty depth, always with a matrix
// whose translation is (tx, ty).
Place2 NewAt(uint16_t depth, int id, float tx = 0, float ty = 0) {
  Place2 p;
  p.depth = depth;
  p.characterId = id;
  p.matrix = true;
  p.tx = tx;
  p.ty = ty;
  return p;
}

// A modify-only placement: the move flag is set and no character id is given, so it only
// retransforms whatever already sits at depth.
Place2 MoveTo(uint16_t depth, float tx, float ty = 0) {
  Place2 p;
  p.depth = depth;
  p.move = true;
  p.matrix = true;
  p.tx = tx;
  p.ty = ty;
  return p;
}

// Depths are placed as 5, 1, 3, but the layers come back ordered 1, 3, 5, each named after its
// depth.
TEST(ReaderTimeline, LayersFollowDepthOrderBottomFirst) {
  auto r = ReadTags("depths", {PlaceObject2(NewAt(5, 1)), PlaceObject2(NewAt(1, 2)),
                               PlaceObject2(NewAt(3, 3)), ShowFrame(), End()});
  ASSERT_EQ(r.result, 1);
  ASSERT_NE(r.Scene(), nullptr);
  EXPECT_EQ(LayerNames(r.Scene()), (std::vector<std::string>{"Layer 1", "Layer 3", "Layer 5"}));
  for (const Layer* l : r.Scene()->layers) {
    EXPECT_EQ(l->lastFrame, 1u);
    ASSERT_EQ(l->frames.size(), 1u);
    EXPECT_EQ(l->frames[0]->start, 1u);
  }
  // layers[0] is depth 1, which holds character 2, so this checks that the element follows its
  // depth and not its place in the tag stream.
  EXPECT_EQ(r.Scene()->layers[0]->frames[0]->elements[0]->symbol, 2u);
  // Dependencies come back as 1, 2, 3, which is id order; depth order would have given 2, 3, 1.
  EXPECT_EQ(r.Scene()->Dependencies(), (std::vector<uint32_t>{1, 2, 3}));
}

// A mask at depth 2 with clipDepth 10 covers depths 3 to 10, so depth 3 falls inside its range and
// depth 11 falls just past it; each of the three layers is expected to carry its own flag value.
TEST(ReaderTimeline, MaskRangesMarkMaskAndMaskedLayers) {
  Place2 mask = NewAt(2, 1);
  mask.clipDepth = 10;
  auto r = ReadTags("masks", {PlaceObject2(mask), PlaceObject2(NewAt(3, 2)), PlaceObject2(NewAt(11, 3)),
                              ShowFrame(), End()});
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.Scene()->layers.size(), 3u);
  EXPECT_EQ(r.Scene()->layers[0]->flags, 25u);
  EXPECT_EQ(r.Scene()->layers[1]->flags, 9u);
  EXPECT_EQ(r.Scene()->layers[2]->flags, 1u);
}

TEST(ReaderTimeline, MaskedDepthPlacedAgainKeepsItsLayer) {
  // The content of a masked depth replaced in a later frame stays on its own layer.
  Place2 mask = NewAt(2, 1);
  mask.clipDepth = 10;
  // Depth 3 is emptied and refilled with character 4 in frame 2, while still inside the mask's
  // range.
  auto r = ReadTags("masked_again", {PlaceObject2(mask), PlaceObject2(NewAt(3, 2)), ShowFrame(),
                                     RemoveObject2(3), PlaceObject2(NewAt(3, 4)), ShowFrame(), End()});
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.Scene()->layers.size(), 2u);
  // The masked depth keeps one layer with two keyframes, the second starting at frame 2, rather
  // than gaining a second layer.
  const Layer* masked = r.Scene()->layers[1];
  ASSERT_EQ(masked->frames.size(), 2u);
  EXPECT_EQ(masked->frames[1]->start, 2u);
  EXPECT_EQ(masked->frames[1]->elements[0]->symbol, 4u);
  EXPECT_EQ(masked->lastFrame, 2u);
}

// Both placements target depth 1 before the one ShowFrame, so only one keyframe results and the
// later character, 2, wins.
TEST(ReaderTimeline, SecondPlacementInAFrameReplacesTheFirst) {
  auto r = ReadTags("same_frame", {PlaceObject2(NewAt(1, 1)), PlaceObject2(NewAt(1, 2)), ShowFrame(), End()});
  ASSERT_EQ(r.Scene()->layers.size(), 1u);
  ASSERT_EQ(r.Scene()->layers[0]->frames.size(), 1u);
  EXPECT_EQ(r.Scene()->layers[0]->frames[0]->elements[0]->symbol, 2u);
}

// The removal is pushed just before the sixth ShowFrame, so frame 6 is the first frame without the
// element.
TEST(ReaderTimeline, RemovalGivesAnEmptyKeyframeAndEndClosesTheLayer) {
  std::vector<Bytes> tags = {PlaceObject2(NewAt(4, 1))};
  for (int frame = 1; frame <= 10; ++frame) {
    if (frame == 6) tags.push_back(RemoveObject2(4));
    tags.push_back(ShowFrame());
  }
  tags.push_back(End());
  auto r = ReadTags("removal", tags);
  ASSERT_EQ(r.Scene()->layers.size(), 1u);
  const Layer* l = r.Scene()->layers[0];
  ASSERT_EQ(l->frames.size(), 2u);
  EXPECT_EQ(l->frames[1]->start, 6u);
  EXPECT_TRUE(l->frames[1]->elements.empty());
  // lastFrame counts every ShowFrame (10), not just the frames that hold content (1 to 5).
  EXPECT_EQ(l->lastFrame, 10u);
  EXPECT_EQ(r.Scene()->FrameCount(), 10u);
  // One frame tag context per ShowFrame, empty frames included.
  EXPECT_EQ(r.Scene()->frameTagContexts.size(), 10u);
}

TEST(ReaderTimeline, RemovalAtAnEmptyDepthEndsTheTimelineKeepingItsLayers) {
  auto r = ReadTags("bad_removal", {PlaceObject2(NewAt(1, 1)), ShowFrame(), RemoveObject2(7),
                                    PlaceObject2(NewAt(2, 2)), ShowFrame(), End()});
  // Depth 7 was never filled, so this removal cannot be applied; the read still returns 1.
  EXPECT_EQ(r.result, 1);
  // The timeline ends at the removal, as at End: the scene keeps the frame read before it (before,
  // the movie lost its scene without a word).
  ASSERT_EQ(r.movie->scenes.size(), 1u);
  EXPECT_EQ(r.movie->scenes[0]->FrameCount(), 1u);
}

// Each move adds 100 to tx: frame 2 sits at 100 and frame 10 at 900, a constant step that can be
// folded.
TEST(ReaderTimeline, RegularMovesFoldIntoTwoKeyframes) {
  std::vector<Bytes> tags = {PlaceObject2(NewAt(1, 1, 0, 0)), ShowFrame()};
  for (int frame = 2; frame <= 10; ++frame) {
    // The x position grows with frame - 1 so that frame 1's placement at 0 belongs to the same
    // step.
    Place2 move = MoveTo(1, 100.0f * (frame - 1));
    if (frame == 10) move.name = "last";  // a move's name goes with the run it continues
    tags.push_back(PlaceObject2(move));
    tags.push_back(ShowFrame());
  }
  tags.push_back(End());
  // Read folded: frames 1 to 9 become one changing frame starting at 1, and frame 10 becomes the
  // keyframe at 900.
  auto folded = ReadTags("folded", tags, 0);
  ASSERT_EQ(folded.Scene()->layers.size(), 1u);
  const Layer* l = folded.Scene()->layers[0];
  ASSERT_EQ(l->frames.size(), 2u);
  EXPECT_EQ(l->frames[0]->start, 1u);
  EXPECT_EQ(l->frames[0]->type, kFrameChange);
  EXPECT_EQ(l->frames[1]->start, 10u);
  EXPECT_FLOAT_EQ(l->frames[1]->elements[0]->matrix->translateX, 900.0f);
  EXPECT_STREQ(l->frames[1]->elements[0]->instanceName.GetString(), "last");
  EXPECT_EQ(l->lastFrame, 10u);

  // The same stream with keepRaw set keeps one record per frame: nine changing frames, then a
  // closing keyframe.
  auto raw = ReadTags("folded_raw", tags, 1);
  const Layer* rl = raw.Scene()->layers[0];
  ASSERT_EQ(rl->frames.size(), 10u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(rl->frames[i]->type, kFrameChange) << i;
  EXPECT_EQ(rl->frames[9]->type, kFrameKey);
}

// A placement whose body ends inside its matrix is damaged: nothing of it is placed, with or
// without the bytes that follow it in the file (they are never part of its fields), and the movie
// keeps the record as it is, its body no longer than the file says.
TEST(ReaderTimeline, PlacementCutInsideItsMatrixIsKeptWholeAndNotPlaced) {
  // A placement with a matrix at non-zero x and y, so the matrix runs to the last byte of the
  // body.
  Bytes cut = PlaceObject2(NewAt(1, 1, 1234.5f, -77.25f));
  // Removing one body byte leaves the matrix one byte short.
  cut.pop_back();  // the body's last byte; the short header holds the length in its low six bits
  // The length sits in the low six bits of byte 0, so subtracting 1 shortens the stated length by
  // one to match the shortened body, as long as those bits are not zero.
  cut[0] = static_cast<uint8_t>(cut[0] - 1);
  // A label of 60 bytes of 0xFF gives all-ones bits right after the cut record, which would show
  // up in the matrix if the read ran past the body.
  const Bytes ones = FrameLabel(std::string(60, '\xFF'));
  const std::vector<std::vector<Bytes>> files = {
      {cut, ShowFrame(), End()},
      {cut, ones, ones, ShowFrame(), End()},
  };
  for (size_t i = 0; i < files.size(); ++i) {
    auto r = ReadTags("cut_placement_" + std::to_string(i), files[i], 1);
    ASSERT_NE(r.Scene(), nullptr) << i;
    for (const Layer* l : r.Scene()->layers) EXPECT_STRNE(l->name.GetString(), "Layer 1") << i;
    ASSERT_EQ(r.movie->unparsedTags.size(), 1u) << i;
    EXPECT_EQ(r.movie->unparsedTags[0]->GetCode(), 26u) << i;
    // The kept body is the cut record minus its two-byte short header.
    EXPECT_EQ(r.movie->unparsedTags[0]->GetBodyLength(), cut.size() - 2) << i;
  }
}

// tx goes 0, 100, 200, 900: the step of 100 holds through frame 3, then jumps by 700, so the
// keyframes fall at 1, 3 and 4.
TEST(ReaderTimeline, IrregularMoveOpensANewKeyframe) {
  auto r = ReadTags("irregular", {PlaceObject2(NewAt(1, 1)), ShowFrame(), PlaceObject2(MoveTo(1, 100)),
                                  ShowFrame(), PlaceObject2(MoveTo(1, 200)), ShowFrame(),
                                  PlaceObject2(MoveTo(1, 900)), ShowFrame(), End()});
  const Layer* l = r.Scene()->layers[0];
  ASSERT_EQ(l->frames.size(), 3u);
  EXPECT_EQ(l->frames[1]->start, 3u);
  EXPECT_EQ(l->frames[2]->start, 4u);
}

// A move at empty depth 3 and a replace at empty depth 9 (move flag plus character) find no layer;
// only the depth-1 placement makes one.
TEST(ReaderTimeline, ModifyOrReplaceWithoutALayerIsIgnored) {
  Place2 replace = NewAt(9, 5);
  replace.move = true;
  auto r = ReadTags("no_layer_move", {PlaceObject2(MoveTo(3, 10)), PlaceObject2(replace),
                                      PlaceObject2(NewAt(1, 1)), ShowFrame(), End()});
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.Scene()->layers.size(), 1u);
  // The ignored tags add no frame; the stream still has exactly one frame.
  EXPECT_EQ(r.Scene()->frameTagContexts.size(), 1u);
}

// A replace with a character but no matrix flag.
TEST(ReaderTimeline, ReplaceKeepsThePreviousMatrix) {
  Place2 replace;
  replace.depth = 1;
  replace.characterId = 7;
  replace.move = true;
  auto r = ReadTags(
      "replace", {PlaceObject2(NewAt(1, 1, 40, 60)), ShowFrame(), PlaceObject2(replace), ShowFrame(), End()});
  const Layer* l = r.Scene()->layers[0];
  ASSERT_EQ(l->frames.size(), 2u);
  const Element* e = l->frames[1]->elements[0];
  EXPECT_EQ(e->symbol, 7u);
  // The new element takes its matrix from the element it replaces: (40, 60) from frame 1.
  ASSERT_NE(e->matrix, nullptr);
  EXPECT_FLOAT_EQ(e->matrix->translateX, 40.0f);
  EXPECT_FLOAT_EQ(e->matrix->translateY, 60.0f);
}

// Two labels in frame 1 and one in frame 2.
TEST(ReaderTimeline, LabelsGoToLabelLayers) {
  auto r = ReadTags("labels", {PlaceObject2(NewAt(1, 1)), FrameLabel("a"), FrameLabel("b"), ShowFrame(),
                               FrameLabel("c"), ShowFrame(), End()});
  // Label layers come after the depth layer, one for each label a single frame carries: "a" and
  // "c" go on the first, and "b" on the second.
  ASSERT_EQ(LayerNames(r.Scene()), (std::vector<std::string>{"Layer 1", "Label Layer", "Label Layer"}));
  const Layer* first = r.Scene()->layers[1];
  ASSERT_EQ(first->frames.size(), 2u);
  EXPECT_STREQ(first->frames[0]->label.GetString(), "a");
  EXPECT_STREQ(first->frames[1]->label.GetString(), "c");
  EXPECT_EQ(first->frames[1]->start, 2u);
  EXPECT_STREQ(r.Scene()->layers[2]->frames[0]->label.GetString(), "b");
  ASSERT_EQ(r.movie->frameContexts.size(), 3u);
  auto* second = dynamic_cast<CLabelFrameContext*>(r.movie->frameContexts[1]);
  ASSERT_NE(second, nullptr);
  // labelLayer is an index into the scene's layers: "Layer 1" is 0, so the second label layer is
  // 2.
  EXPECT_EQ(second->labelLayer, 2u);
}

// A named placement records both its depth and the element it made.
TEST(ReaderTimeline, NamedPlacementsGetElementContexts) {
  Place2 named = NewAt(2, 1);
  named.name = "menu_mc";
  auto r = ReadTags("named", {PlaceObject2(named), ShowFrame(), End()});
  ASSERT_EQ(r.movie->elementContexts.size(), 1u);
  auto* context = dynamic_cast<CNamedElementContext*>(r.movie->elementContexts[0]);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->depth, 2u);
  EXPECT_STREQ(context->element->instanceName.GetString(), "menu_mc");
}

// Tag 12 wraps the two action bytes. Without keepRaw they land on an "Action Layer" frame; with
// keepRaw no layer is made, and the tag stays in frame 1's tag list.
TEST(ReaderTimeline, ActionsMakeAnActionFrameUnlessRawTagsAreKept) {
  const Bytes actions = {0x07, 0x00};  // Stop, End
  auto r = ReadTags("actions", {TagRecordBytes(12, actions), ShowFrame(), ShowFrame(), End()});
  ASSERT_EQ(LayerNames(r.Scene()), (std::vector<std::string>{"Action Layer"}));
  const Frame* f = r.Scene()->layers[0]->frames[0];
  ASSERT_EQ(f->actions.length, 2u);
  EXPECT_EQ(f->actions.data[0], 0x07);

  auto raw = ReadTags("actions_raw", {TagRecordBytes(12, actions), ShowFrame(), ShowFrame(), End()}, 1);
  EXPECT_TRUE(raw.Scene()->layers.empty());
  auto* frameTags = dynamic_cast<CFrameTagList*>(raw.Scene()->frameTagContexts.at(0));
  ASSERT_NE(frameTags, nullptr);
  EXPECT_EQ(frameTags->actionTags.size(), 1u);
}

// The second frame has a placement but no ShowFrame before End.
TEST(ReaderTimeline, LastFrameWithoutShowFrameTakesTheEndTag) {
  auto r =
      ReadTags("no_showframe", {PlaceObject2(NewAt(1, 1)), ShowFrame(), PlaceObject2(NewAt(2, 2)), End()});
  ASSERT_EQ(r.Scene()->frameTagContexts.size(), 2u);
  auto* last = dynamic_cast<CFrameTagList*>(r.Scene()->frameTagContexts[1]);
  ASSERT_NE(last, nullptr);
  ASSERT_TRUE(last->closingTag);
  // The End tag closes that frame: code 0, with its header byte read from the movie's data.
  EXPECT_EQ(last->closingTag.code, 0u);
  EXPECT_EQ(last->closingTag.Record().buffer[0], 0u);  // End's header in the movie's data
  ASSERT_EQ(last->displayListTags.size(), 1u);
  EXPECT_EQ(last->displayListTags[0].code, 26u);  // PlaceObject2
  // The code is rebuilt from a short header's upper ten bits. For code 26, byte 1 is 0x06 and byte
  // 0's top bits are 10, so 0x06 << 2 = 24, OR 2, gives 26.
  EXPECT_EQ(last->displayListTags[0].record[0] >> 6 | last->displayListTags[0].record[1] << 2, 26);
}

// Takes first by value, so the caller's vector is left unchanged while the copy is extended.
std::vector<Bytes> Then(std::vector<Bytes> first, const std::vector<Bytes>& next) {
  first.insert(first.end(), next.begin(), next.end());
  return first;
}

// Counts frames by counting tags whose code is 1.
size_t ShowFramesIn(const std::vector<swf_test::Tag>& tags) {
  return static_cast<size_t>(std::count_if(tags.begin(), tags.end(), [](const swf_test::Tag& t) {
    return t.code == 1;  // ShowFrame
  }));
}

// A timeline whose data ends without End ends there as End would: its frames are kept (content
// after the last ShowFrame adds none; content without any ShowFrame is one frame), a movie written
// from the model shows them all, and the read into the model asks, as for any damaged structure.
TEST(ReaderTimeline, DataEndingWithoutEndEndsTheTimelineAsEndDoes) {
  // The shape every case places as character 1.
  const Bytes square = TagRecordBytes(32, swf_test::RedSquareShape3Body());  // shape 1
  // Builds a sprite tag whose body lists the given tags and no End, so the sprite's timeline runs
  // out with its data.
  auto sprite = [](std::vector<Bytes> body) {
    // Little-endian sprite id 2 and header frame count 3; the cases check frames as shown by
    // ShowFrames, not this count.
    Bytes out = {2, 0, 3, 0};  // sprite 2, 3 frames in its header
    for (const Bytes& tag : body) out.insert(out.end(), tag.begin(), tag.end());
    return TagRecordBytes(39, out, true);
  };
  const std::vector<Bytes> threeFrames = {PlaceObject2(NewAt(1, 1)), ShowFrame(), ShowFrame(), ShowFrame()};
  std::vector<Bytes> threeThenPlace = threeFrames;
  // A placement at depth 40 after the last ShowFrame adds a layer but no frame: 3 frames, 2
  // layers.
  threeThenPlace.push_back(PlaceObject2(NewAt(40, 1, 20)));
  struct Case {
    const char* name;
    std::vector<Bytes> tags;
    bool inSprite;
    uint32_t frames;
    size_t layers;  // of the timeline that lacks End
  } cases[] = {
      {"a sprite of three frames, a placement after them",
       {square, sprite(threeThenPlace), PlaceObject2(NewAt(1, 2)), ShowFrame(), End()},
       true,
       3,
       2},
      {"a sprite of three frames",
       {square, sprite(threeFrames), PlaceObject2(NewAt(1, 2)), ShowFrame(), End()},
       true,
       3,
       1},
      {"a sprite of one placement only",
       {square, sprite({PlaceObject2(NewAt(1, 1))}), PlaceObject2(NewAt(1, 2)), ShowFrame(), End()},
       true,
       1,
       1},
      {"a scene of three frames, a placement after them", Then({square}, threeThenPlace), false, 3, 2},
      {"a scene of three frames", Then({square}, threeFrames), false, 3, 1},
      {"a scene of one placement only", {square, PlaceObject2(NewAt(1, 1))}, false, 1, 1},
      {"a scene ending inside a record's header", Then(Then({square}, threeFrames), {Bytes{0x40}}), false, 3,
       1},
  };
  // Each case is read twice, once into the model and once keeping raw tags.
  for (const Case& c : cases)
    for (const int keepRaw : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (keepRaw ? ", tags kept" : ""));
      zentrix::ui::ScriptedResponder responder;
      // Answers the prompt the model read raises, so the read can continue without a person.
      responder.Answer(IDOK);
      auto r = ReadTags("no_end", c.tags, keepRaw);
      ASSERT_EQ(r.result, 1);
      // Only a read into the model loses what it does not understand: only it asks.
      EXPECT_EQ(responder.Requests().size(), keepRaw ? 0u : 1u);
      ASSERT_EQ(r.movie->scenes.size(), 1u);
      const CMovieClip* timeline = r.Scene();
      // For sprite cases the timeline under test is library entry 1, which the test expects to be
      // a movie clip; the main scene, which does end with End, keeps its one frame.
      if (c.inSprite) {
        ASSERT_GE(r.movie->properties->library.size(), 2u);
        ASSERT_NE(r.movie->properties->library[1], nullptr);
        ASSERT_EQ(r.movie->properties->library[1]->GetKind(), kKindMovieClip);
        timeline = static_cast<const CMovieClip*>(r.movie->properties->library[1]);
        EXPECT_EQ(r.Scene()->FrameCount(), 1u);
      }
      EXPECT_EQ(timeline->FrameCount(), c.frames);
      EXPECT_EQ(timeline->layers.size(), c.layers);
      // The frames the file showed are written again, none more.
      const std::string out = zentrix::testing::OutputDir() / "no_end_again.swf";
      CBuildContext context;
      ASSERT_EQ(WriteMovieFile(context, r.movie.get(), out.c_str(), nullptr, 0), 1);
      const swf_test::SwfFile again = swf_test::ReadSwf(out);
      const auto defined = std::find_if(again.tags.begin(), again.tags.end(),
                                        [](const swf_test::Tag& t) { return t.code == 39; });
      // For sprites, U16(2) is the frame count stored after the two-byte id, and body + 4 skips
      // both fields to reach the nested tags.
      if (c.inSprite) {
        ASSERT_NE(defined, again.tags.end());
        EXPECT_EQ(defined->U16(2), c.frames);
        EXPECT_EQ(ShowFramesIn(swf_test::ParseTags(defined->body.data() + 4, defined->body.size() - 4)),
                  c.frames);
      } else {
        // For scenes, the file header's frame count and the top-level ShowFrames must both match.
        EXPECT_EQ(again.frameCount, c.frames);
        EXPECT_EQ(ShowFramesIn(again.tags), c.frames);
      }
    }
}

// A stream made of End alone still yields a single scene with no layers.
TEST(ReaderTimeline, HeaderDirectlyFollowedByEndGivesOneEmptyScene) {
  auto r = ReadTags("only_end", {End()});
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.movie->scenes.size(), 1u);
  EXPECT_TRUE(r.Scene()->layers.empty());
  // The stage size, frame rate and version of the fixture's file header come through to the movie
  // properties.
  EXPECT_EQ(r.movie->properties->width, 11000);
  EXPECT_EQ(r.movie->properties->height, 8000);
  EXPECT_FLOAT_EQ(r.movie->properties->frameRate, 12.0f);
  EXPECT_EQ(r.movie->properties->version, 8);
}

}  // namespace

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// Tags 4 and 5 are the first-version place and remove, written field by field.
TEST(ReaderTimeline, FirstVersionPlaceAndRemove) {
  Bytes place;
  // The body gives the character first, then the depth, then the matrix with no flags; the remove
  // body gives the character and depth the same way.
  PutU16(place, 3);  // character
  PutU16(place, 2);  // depth
  const Bytes m = MatrixBytes(60, 80);
  place.insert(place.end(), m.begin(), m.end());
  Bytes remove;
  PutU16(remove, 3);
  PutU16(remove, 2);
  const std::string path =
      WriteTestFile("place1.swf", SwfFileBytes({TagRecordBytes(4, place), ShowFrame(),
                                                TagRecordBytes(5, remove), ShowFrame(), ShowFrame(), End()}));
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  const Layer* layer = movie->scenes.at(0)->layers.at(0);
  // The layer is named after depth 2.
  EXPECT_STREQ(layer->name.GetString(), "Layer 2");
  ASSERT_EQ(layer->frames.size(), 2u);
  const Element* e = layer->frames[0]->elements.at(0);
  EXPECT_EQ(e->symbol, 3u);
  ASSERT_NE(e->matrix, nullptr);
  EXPECT_FLOAT_EQ(e->matrix->translateY, 80.0f);
  EXPECT_EQ(e->colorTransform, nullptr);
  // The removal comes before the second ShowFrame, so frame 2 is an empty keyframe.
  EXPECT_EQ(layer->frames[1]->start, 2u);
  EXPECT_TRUE(layer->frames[1]->elements.empty());
  // Three ShowFrames make lastFrame 3, even though frames 2 and 3 are empty.
  EXPECT_EQ(layer->lastFrame, 3u);
}

}  // namespace

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// Each read runs inside its own braces, so its CBuildContext is destroyed before the movie's
// contexts are checked.
TEST(ReaderTimeline, ContextsNeverOutliveWhatTheyName) {
  Place2 named;
  named.depth = 1;
  named.characterId = 1;
  named.name = "a";
  // Same depth and character, different name: in one frame it replaces the first placement.
  Place2 renamed = named;
  renamed.name = "b";
  // A move with the matrix flag and no translation set.
  Place2 move;
  move.depth = 1;
  move.move = true;
  move.matrix = true;
  // The second named placement in frame 1 replaces the first; then a timeline that never ends.
  auto movie = std::make_unique<CMovie>();
  {
    CBuildContext context;
    const std::string path = WriteTestFile(
        "contexts_same_frame.swf", SwfFileBytes({PlaceObject2(named), PlaceObject2(renamed), ShowFrame(),
                                                 PlaceObject2(move), ShowFrame(), End()}));
    ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  }
  // Only the surviving placement's context remains, and it names "b".
  ASSERT_EQ(movie->elementContexts.size(), 1u);
  EXPECT_STREQ(
      static_cast<CNamedElementContext*>(movie->elementContexts[0])->element->instanceName.GetString(), "b");

  auto dropped = std::make_unique<CMovie>();
  {
    CBuildContext context;
    // This stream has no End: the label and the named placement sit in frame 1, followed by two
    // ShowFrames.
    const std::string path =
        WriteTestFile("contexts_dropped.swf",
                      SwfFileBytes({PlaceObject2(named), FrameLabel("x"), ShowFrame(), ShowFrame()}));
    ASSERT_EQ(ReadMovieFile(context, dropped.get(), path.c_str(), nullptr, 0), 1);
  }
  // The data's end ends the scene as End does: the scene stays, and its contexts name what it holds.
  ASSERT_EQ(dropped->scenes.size(), 1u);
  // The one element context points at the element actually held in layer 0, frame 0.
  ASSERT_EQ(dropped->elementContexts.size(), 1u);
  EXPECT_EQ(static_cast<CNamedElementContext*>(dropped->elementContexts[0])->element,
            dropped->scenes[0]->layers.at(0)->frames.at(0)->elements.at(0));
  EXPECT_EQ(dropped->frameContexts.size(), 1u);

  // A named placement at an occupied depth, then a move that continues the step: the named
  // element is folded away with its context.
  Place2 first = named;
  // first sits at x 0 in frame 1, second (named "c") at 100 in frame 2, and third moves to 200 in
  // frame 3: a constant step of 100, so frame 2 folds away.
  first.matrix = true;
  Place2 second = named;
  second.name = "c";
  second.matrix = true;
  second.tx = 100;
  Place2 third = move;
  third.tx = 200;
  auto folded = std::make_unique<CMovie>();
  {
    CBuildContext context;
    const std::string path = WriteTestFile(
        "contexts_folded.swf", SwfFileBytes({PlaceObject2(first), ShowFrame(), PlaceObject2(second),
                                             ShowFrame(), PlaceObject2(third), ShowFrame(), End()}));
    ASSERT_EQ(ReadMovieFile(context, folded.get(), path.c_str(), nullptr, 0), 1);
  }
  // Each remaining context must point to an element still found in some layer's frame; a context
  // for the folded element would fail this.
  for (CElementContext* c : folded->elementContexts) {
    const Element* e = static_cast<CNamedElementContext*>(c)->element;
    bool found = false;
    for (const Layer* l : folded->scenes.at(0)->layers)
      for (const Frame* f : l->frames)
        for (const Element* x : f->elements) found = found || x == e;
    EXPECT_TRUE(found);
  }
}

}  // namespace
