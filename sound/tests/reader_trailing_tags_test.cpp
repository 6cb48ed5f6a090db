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

uint32_t ShowFrames(const std::vector<Tag>& tags) {
  uint32_t n = 0;
  for (const Tag& t : tags) n += t.code == kTagShowFrame;
  return n;
}

const Tag* FindTag(const std::vector<Tag>& tags, uint32_t code) {
  for (const Tag& t : tags)
    if (t.code == code) return &t;
  return nullptr;
}

uint16_t SpriteFrameCount(const Tag& sprite) {
  return static_cast<uint16_t>(sprite.body[2] | sprite.body[3] << 8);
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

TEST(ReaderTrailingTags, TagsAfterTheLastShowFrameAddNoFrame) {
  zentrix::ui::ScriptedResponder responder;
  const auto dir = zentrix::testing::OutputDir();
  std::unique_ptr<CMovie> movie = ClipAndSceneMovie();
  {
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, movie.get(), (dir / "base.swf").c_str(), nullptr, 0), 1);
  }
  const SwfFile base = ReadSwf(dir / "base.swf");
  ASSERT_EQ(base.frameCount, 4);
  ASSERT_EQ(ShowFrames(base.tags), 4u);
  const Tag* sprite = FindTag(base.tags, kTagDefineSprite);
  ASSERT_NE(sprite, nullptr);
  const std::vector<Tag> spriteTags = SpriteTags(*sprite);
  ASSERT_EQ(SpriteFrameCount(*sprite), 4);
  ASSERT_EQ(ShowFrames(spriteTags), 4u);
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
    Bytes file(base.bytes.begin(), base.bytes.begin() + static_cast<std::ptrdiff_t>(base.headerEnd));
    const Bytes body = TagsBytes(tags);
    file.insert(file.end(), body.begin(), body.end());
    file[0] = 'F';
    const auto length = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    const auto in = dir / (stem + ".swf");
    {
      FILE* f = std::fopen(in.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(file.data(), 1, file.size(), f);
      std::fclose(f);
    }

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
    EXPECT_EQ(ShowFrames(again.tags), 4u);
    const Tag* spriteAgain = FindTag(again.tags, kTagDefineSprite);
    ASSERT_NE(spriteAgain, nullptr);
    EXPECT_EQ(SpriteFrameCount(*spriteAgain), 4);
    EXPECT_EQ(ShowFrames(SpriteTags(*spriteAgain)), 4u);
  }
}

}  // namespace
