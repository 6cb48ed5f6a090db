// Tags after a timeline's last ShowFrame belong to no frame: a read adds no frame for them, and
// what it leaves out of the model it asks about.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "sound/tests/sound_movie_fixtures.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;

using Bytes = std::vector<uint8_t>;

void PutTag(Bytes& out, uint32_t code, const Bytes& body) {
  const uint16_t head = static_cast<uint16_t>(code << 6 | 63);
  out.push_back(head & 0xFF);
  out.push_back(head >> 8);
  const auto n = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
}

Bytes TagsBytes(const std::vector<Tag>& tags) {
  Bytes out;
  for (const Tag& t : tags) PutTag(out, t.code, t.body);
  return out;
}

// The tags with tail put before their End.
std::vector<Tag> WithTail(std::vector<Tag> tags, const std::vector<Tag>& tail) {
  if (tags.empty() || tags.back().code != kTagEnd) throw std::runtime_error("no End");
  tags.insert(tags.end() - 1, tail.begin(), tail.end());
  return tags;
}

const Tag* FindTag(const std::vector<Tag>& tags, uint32_t code) {
  for (const Tag& t : tags)
    if (t.code == code) return &t;
  return nullptr;
}

uint16_t SpriteFrameCount(const Tag& sprite) {
  return static_cast<uint16_t>(sprite.body[2] | sprite.body[3] << 8);
}

// An uncompressed file of the tags behind the header of base.
bool WriteSwfOfTags(const SwfFile& base, const std::vector<Tag>& tags, const std::filesystem::path& path) {
  Bytes file(base.bytes.begin(), base.bytes.begin() + static_cast<std::ptrdiff_t>(base.headerEnd));
  const Bytes body = TagsBytes(tags);
  file.insert(file.end(), body.begin(), body.end());
  file[0] = 'F';
  const auto length = static_cast<uint32_t>(file.size());
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written;
}

uint32_t CountOf(const std::vector<Tag>& tags, uint32_t code) {
  uint32_t n = 0;
  for (const Tag& t : tags) n += t.code == code;
  return n;
}

// A scene of 4 frames with a rectangle and a stream sound in every frame, and a clip of 4 frames
// like it, placed in the scene.
std::unique_ptr<CMovie> ClipAndSceneMovie() {
  std::unique_ptr<CMovie> movie(NewMovie());
  movie->properties->soundFormat = {22050, 32, 1};
  const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 2.0);
  const uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber);
  Place(AddFrame(AddLayer(clip, 4), 1), rect);
  AddSoundFrame(AddLayer(clip, 4), 1, tone, kSoundStream);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 4), 1), clipNumber);
  AddSoundFrame(AddLayer(scene, 4), 1, tone, kSoundStream);
  return movie;
}

// The movie written to path, and the file parsed back into tags (none when the write failed).
SwfFile WrittenAndParsed(CMovie& movie, const std::filesystem::path& path) {
  CBuildContext context;
  if (WriteMovieFile(context, &movie, path.c_str(), nullptr, 0) != 1) {
    ADD_FAILURE() << "the movie was not written";
    return SwfFile{};
  }
  return ReadSwf(path);
}

TEST(ReaderTrailingTags, TagsAfterTheLastShowFrameAddNoFrame) {
  zentrix::ui::ScriptedResponder responder;
  const auto dir = zentrix::testing::OutputDir();
  std::unique_ptr<CMovie> movie = ClipAndSceneMovie();
  const SwfFile base = WrittenAndParsed(*movie, dir / "base.swf");
  ASSERT_EQ(base.frameCount, 4);
  ASSERT_EQ(CountOf(base.tags, kTagShowFrame), 4u);
  const Tag* sprite = FindTag(base.tags, kTagDefineSprite);
  ASSERT_NE(sprite, nullptr);
  const std::vector<Tag> spriteTags = SpriteTags(*sprite);
  ASSERT_EQ(SpriteFrameCount(*sprite), 4);
  ASSERT_EQ(CountOf(spriteTags, kTagShowFrame), 4u);
  const Tag* block = FindTag(spriteTags, kTagSoundStreamBlock);
  const Tag* place = FindTag(spriteTags, kTagPlaceObject2);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(place, nullptr);
  // A second placement of the rectangle, at a depth nothing else uses.
  Tag placeAgain = *place;
  placeAgain.body[1] = 40;
  placeAgain.body[2] = 0;
  const Tag label{kTagFrameLabel, {'t', 'a', 'i', 'l', 0}};
  std::vector<uint8_t> trace = TraceAction("tail");
  trace.push_back(0);
  const Tag actions{kTagDoAction, trace};
  // A removal at a depth nothing was placed at ends the timeline's read there; the timeline keeps
  // what was read (before, a scene so ended left the movie without its scene, and nothing was asked).
  const Tag removeEmpty{kTagRemoveObject2, {41, 0}};
  // Removals of what is placed: the rectangle in the clip, the clip in the scene.
  const Tag* scenePlace = FindTag(base.tags, kTagPlaceObject2);
  ASSERT_NE(scenePlace, nullptr);
  const Tag removeRect{kTagRemoveObject2, {place->body[1], place->body[2]}};
  const Tag removeClip{kTagRemoveObject2, {scenePlace->body[1], scenePlace->body[2]}};

  struct Case {
    const char* name;
    std::vector<Tag> tail;
    bool inSprite;  // the tail ends the clip's timeline, else the scene's
    bool asks;      // the tail holds something the model leaves out
  };
  const Case cases[] = {
      {"nothing after the last frame", {}, false, false},
      {"block after the scene's last frame", {*block}, false, true},
      {"two blocks after the scene's last frame", {*block, *block}, false, true},
      {"placement after the scene's last frame", {placeAgain}, false, true},
      {"label after the scene's last frame", {label}, false, true},
      {"actions after the scene's last frame", {actions}, false, true},
      {"block after the clip's last frame", {*block}, true, true},
      {"placement after the clip's last frame", {placeAgain}, true, true},
      {"label after the clip's last frame", {label}, true, true},
      {"actions after the clip's last frame", {actions}, true, true},
      {"label and block after the clip's last frame", {label, *block}, true, true},
      {"removal of an empty depth after the scene's last frame", {removeEmpty}, false, true},
      {"removal of an empty depth after the clip's last frame", {removeEmpty}, true, true},
      {"removal of the clip after the scene's last frame", {removeClip}, false, true},
      {"removal of the rectangle after the clip's last frame", {removeRect}, true, true},
      {"placement and removal after the clip's last frame", {placeAgain, removeRect}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = "tail_" + std::to_string(&c - cases);
    std::vector<Tag> tags = base.tags;
    for (Tag& t : tags) {
      if (c.inSprite && t.code == kTagDefineSprite) {
        Bytes body(t.body.begin(), t.body.begin() + 4);
        const Bytes inner = TagsBytes(WithTail(SpriteTags(t), c.tail));
        body.insert(body.end(), inner.begin(), inner.end());
        t.body = body;
      }
    }
    if (!c.inSprite) tags = WithTail(tags, c.tail);
    const auto in = dir / (stem + ".swf");
    ASSERT_TRUE(WriteSwfOfTags(base, tags, in));

    const size_t askedBefore = responder.Requests().size();
    auto back = std::make_unique<CMovie>();
    CBuildContext context;
    ASSERT_EQ(ReadMovieFile(context, back.get(), in.c_str(), nullptr, 0), 1);
    EXPECT_EQ(responder.Requests().size() - askedBefore, c.asks ? 1u : 0u);
    ASSERT_EQ(back->scenes.size(), 1u);
    EXPECT_EQ(back->scenes.front()->FrameCount(), 4u);
    back->properties->soundFormat = movie->properties->soundFormat;
    const auto out = dir / (stem + "_again.swf");
    CBuildContext writeContext;
    ASSERT_EQ(WriteMovieFile(writeContext, back.get(), out.c_str(), nullptr, 0), 1);
    const SwfFile again = ReadSwf(out);
    EXPECT_EQ(again.frameCount, 4);
    EXPECT_EQ(CountOf(again.tags, kTagShowFrame), 4u);
    const Tag* spriteAgain = FindTag(again.tags, kTagDefineSprite);
    ASSERT_NE(spriteAgain, nullptr);
    EXPECT_EQ(SpriteFrameCount(*spriteAgain), 4);
    EXPECT_EQ(CountOf(SpriteTags(*spriteAgain), kTagShowFrame), 4u);
  }
}

// The tags of a timeline's first frame, without its ShowFrame, then End.
std::vector<Tag> FirstFrameOnly(const std::vector<Tag>& tags) {
  std::vector<Tag> first;
  for (const Tag& t : tags) {
    if (t.code == kTagShowFrame || t.code == kTagEnd) break;
    first.push_back(t);
  }
  first.push_back(Tag{kTagEnd, {}});
  return first;
}

// The clip of a read movie (the one clip the scene places).
const CMovieClip* ReadClip(const CMovie& movie) {
  for (const CSymbol* symbol : movie.properties->library)
    if (symbol && symbol->GetKind() == kKindMovieClip) return static_cast<const CMovieClip*>(symbol);
  return nullptr;
}

// What a read timeline shows in its first frame: the element of its first display layer, and the
// data of the stream segment its stream layer starts there.
struct FirstFrame {
  uint32_t frames = 0;
  bool placed = false;
  uint32_t streamBytes = 0;
};

FirstFrame FirstFrameOf(const CMovie& movie, const CMovieClip& clip) {
  FirstFrame f;
  f.frames = clip.FrameCount();
  for (const Layer* layer : clip.layers) {
    if (layer->frames.empty() || layer->frames[0]->start != 1) continue;
    const Frame* first = layer->frames[0];
    if (!first->elements.empty() && layer->lastFrame >= 1) f.placed = true;
    if (first->sound && first->sound->sync == kSoundStream && layer->lastFrame >= 1) {
      const CSymbol* symbol = movie.properties->SymbolAt(first->sound->sound);
      if (symbol && symbol->GetKind() == kKindSound)
        f.streamBytes = static_cast<const CSound*>(symbol)->length;
    }
  }
  return f;
}

// A timeline without ShowFrame shows what it holds as its one frame: the read keeps its placement
// and its stream as one frame and asks (the written movie holds a ShowFrame the file did not), and
// the movie written from it reads back alike. Before, the read kept no frame: the placement was
// written as a removal and the stream was lost, without a question.
TEST(ReaderTrailingTags, ATimelineWithoutShowFrameKeepsWhatItHoldsAsOneFrame) {
  zentrix::ui::ScriptedResponder responder;
  const auto dir = zentrix::testing::OutputDir();
  std::unique_ptr<CMovie> movie = ClipAndSceneMovie();
  const SwfFile base = WrittenAndParsed(*movie, dir / "one_frame_base.swf");
  const uint32_t baseBlockBytes = [&] {
    const Tag* block = FindTag(base.tags, kTagSoundStreamBlock);
    return block ? static_cast<uint32_t>(block->body.size() - 4) : 0u;
  }();
  ASSERT_GT(baseBlockBytes, 0u);

  struct Case {
    const char* name;
    bool inSprite;  // the clip's timeline has no ShowFrame, else the scene's
  };
  const Case cases[] = {{"scene without ShowFrame", false}, {"clip without ShowFrame", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = "one_frame_" + std::to_string(&c - cases);
    std::vector<Tag> tags = base.tags;
    if (c.inSprite) {
      for (Tag& t : tags) {
        if (t.code != kTagDefineSprite) continue;
        Bytes body = {t.body[0], t.body[1], 1, 0};
        const Bytes inner = TagsBytes(FirstFrameOnly(SpriteTags(t)));
        body.insert(body.end(), inner.begin(), inner.end());
        t.body = body;
      }
    } else {
      tags = FirstFrameOnly(tags);
    }
    const auto in = dir / (stem + ".swf");
    ASSERT_TRUE(WriteSwfOfTags(base, tags, in));

    auto back = std::make_unique<CMovie>();
    const size_t askedBefore = responder.Requests().size();
    {
      CBuildContext context;
      ASSERT_EQ(ReadMovieFile(context, back.get(), in.c_str(), nullptr, 0), 1);
    }
    EXPECT_EQ(responder.Requests().size() - askedBefore, 1u);
    ASSERT_EQ(back->scenes.size(), 1u);
    const CMovieClip* clip = ReadClip(*back);
    ASSERT_NE(clip, nullptr);
    const CMovieClip& timeline = c.inSprite ? *clip : *back->scenes.front();
    const FirstFrame read = FirstFrameOf(*back, timeline);
    EXPECT_EQ(read.frames, 1u);
    EXPECT_TRUE(read.placed);
    EXPECT_EQ(read.streamBytes, baseBlockBytes);
    EXPECT_EQ(back->scenes.front()->FrameCount(), c.inSprite ? 4u : 1u);

    back->properties->soundFormat = movie->properties->soundFormat;
    const auto out = dir / (stem + "_again.swf");
    {
      CBuildContext context;
      ASSERT_EQ(WriteMovieFile(context, back.get(), out.c_str(), nullptr, 0), 1);
    }
    const SwfFile again = ReadSwf(out);
    const Tag* spriteAgain = FindTag(again.tags, kTagDefineSprite);
    ASSERT_NE(spriteAgain, nullptr);
    const std::vector<Tag> written = c.inSprite ? SpriteTags(*spriteAgain) : again.tags;
    EXPECT_EQ(CountOf(written, kTagShowFrame), 1u);
    EXPECT_EQ(CountOf(written, kTagSoundStreamBlock), 1u);
    EXPECT_EQ(CountOf(written, kTagRemoveObject2), 0u);
    if (c.inSprite) {
      EXPECT_EQ(SpriteFrameCount(*spriteAgain), 1);
    }

    auto third = std::make_unique<CMovie>();
    {
      CBuildContext context;
      ASSERT_EQ(ReadMovieFile(context, third.get(), out.c_str(), nullptr, 0), 1);
    }
    ASSERT_EQ(third->scenes.size(), 1u);
    const CMovieClip* clipAgain = ReadClip(*third);
    ASSERT_NE(clipAgain, nullptr);
    const FirstFrame reread = FirstFrameOf(*third, c.inSprite ? *clipAgain : *third->scenes.front());
    EXPECT_EQ(reread.frames, 1u);
    EXPECT_TRUE(reread.placed);
    EXPECT_GT(reread.streamBytes, 0u);
  }
}

}  // namespace
