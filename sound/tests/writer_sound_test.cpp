// The movie writer over descriptions with sounds: event sounds defined once before their first
// StartSound, stream sounds mixed into a SoundStreamHead and one SoundStreamBlock per frame, in
// scenes and sprites; references that name no sound; timelines whose mixer cannot work; movies
// with sounds read and written again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "sound/codec/swf_sound_wave.h"
#include "sound/tests/sound_movie_fixtures.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/tag_test_util.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;
using Codes = std::vector<uint32_t>;

SwfFile WriteOrFail(CMovie* movie, const std::string& name) {
  const auto path = zentrix::testing::OutputDir() / name;
  CBuildContext context;
  const int result = WriteMovieFile(context, movie, path.c_str(), nullptr, 0);
  if (result != 1) throw std::runtime_error(name + ": write answered " + std::to_string(result));
  return ReadSwf(path);
}

Codes CodesOf(const std::vector<const Tag*>& tags) {
  Codes codes;
  for (const Tag* t : tags) codes.push_back(t->code);
  return codes;
}

Codes CodesOf(const std::vector<Tag>& tags) {
  Codes codes;
  for (const Tag& t : tags) codes.push_back(t.code);
  return codes;
}

size_t CountOf(const Codes& codes, uint32_t code) {
  return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
}

uint32_t U32(const Bytes& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

const CSound& SoundAt(CMovie* movie, uint32_t number) {
  return *static_cast<const CSound*>(movie->properties->SymbolAt(number));
}

// ---- event sounds ----

TEST(WriterSound, EventSoundsAreDefinedOnceBeforeTheirFirstStart) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  const uint32_t a = AddToneSound(movie.get(), 440, 22050, 1, 32, 0.3);
  const uint32_t b = AddToneSound(movie.get(), 660, 22050, 1, 32, 0.2);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 4), 1), rect);
  Layer* sounds = AddLayer(scene, 4);
  Frame* first = AddSoundFrame(sounds, 1, b);
  first->sound->loopCount = 3;
  first->sound->inPoint = 100;
  first->sound->envelope = {{0, 32768, 0}, {22050, 0, 32768}};
  AddSoundFrame(sounds, 2, a, kSoundStop);
  AddSoundFrame(sounds, 3, b)->sound->noMultiple = 1;

  const SwfFile swf = WriteOrFail(movie.get(), "event_sounds.swf");
  EXPECT_EQ(swf.frameCount, 4);
  const auto frames = SplitFrames(swf.tags);
  ASSERT_EQ(frames.size(), 4u);
  // Layer order within a frame; each definition right before its first use, ids in writing order.
  EXPECT_EQ(CodesOf(frames[0]), (Codes{kTagBackGroundColor, kTagDefineShape3, kTagPlaceObject2,
                                       kTagDefineSound, kTagStartSound, kTagShowFrame}));
  EXPECT_EQ(CodesOf(frames[1]), (Codes{kTagDefineSound, kTagStartSound, kTagShowFrame}));
  EXPECT_EQ(CodesOf(frames[2]), (Codes{kTagStartSound, kTagShowFrame}));
  EXPECT_EQ(CodesOf(frames[3]), (Codes{kTagShowFrame}));
  EXPECT_EQ(swf.tags.back().code, kTagEnd);
  EXPECT_EQ(SoundAt(movie.get(), b).GetCharacterId(), 2);
  EXPECT_EQ(SoundAt(movie.get(), a).GetCharacterId(), 3);

  struct DefineCase {
    const Tag* tag;
    uint32_t number;
    uint16_t id;
  };
  for (const DefineCase& c : {DefineCase{frames[0][3], b, 2}, DefineCase{frames[1][0], a, 3}}) {
    SCOPED_TRACE(c.id);
    const CSound& sound = SoundAt(movie.get(), c.number);
    const Bytes& body = c.tag->body;
    ASSERT_EQ(body.size(), 9u + sound.length);
    EXPECT_EQ(c.tag->U16(0), c.id);
    EXPECT_EQ(body[2], 0x2A);  // MP3, 22 kHz, 16-bit, mono
    EXPECT_EQ(U32(body, 3), sound.sampleCount);
    EXPECT_EQ(c.tag->U16(7), sound.seekSamples);
    EXPECT_EQ(std::memcmp(body.data() + 9, sound.data, sound.length), 0);
  }

  struct StartCase {
    const Tag* tag;
    Bytes body;
  };
  const StartCase starts[] = {
      // id 2; envelope, loops, in point; in 100; 3 loops; 2 points.
      {frames[0][4], Cat({{2, 0, 0x0D, 100, 0, 0, 0, 3, 0, 2},
                          {0, 0, 0, 0, 0x00, 0x80, 0, 0},
                          {0x22, 0x56, 0, 0, 0, 0, 0x00, 0x80}})},
      {frames[1][1], {3, 0, 0x20}},  // stop
      {frames[2][0], {2, 0, 0x10}},  // no multiple
  };
  for (const StartCase& c : starts) EXPECT_EQ(c.tag->body, c.body);
}

TEST(WriterSound, WrittenEventSoundsReadBack) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t a = AddToneSound(movie.get(), 440, 22050, 1, 32, 0.3);
  AddSoundFrame(AddLayer(AddScene(movie.get()), 2), 1, a);
  WriteOrFail(movie.get(), "event_sound_read.swf");

  zentrix::ui::ScriptedResponder responder;
  auto back = std::make_unique<CMovie>();
  CBuildContext context;
  const auto path = zentrix::testing::OutputDir() / "event_sound_read.swf";
  ASSERT_EQ(ReadMovieFile(context, back.get(), path.c_str(), nullptr, 0), 1);
  EXPECT_TRUE(responder.Requests().empty());
  ASSERT_EQ(back->properties->library.size(), 1u);
  ASSERT_EQ(back->properties->library[0]->GetKind(), kKindSound);
  const auto& sound = *static_cast<const CSound*>(back->properties->library[0]);
  const CSound& original = SoundAt(movie.get(), a);
  EXPECT_EQ(sound.format, kSoundMp3);
  EXPECT_EQ(sound.seekSamples, original.seekSamples);
  ASSERT_EQ(sound.length, original.length);
  EXPECT_EQ(std::memcmp(sound.data, original.data, sound.length), 0);
  ASSERT_EQ(back->scenes.size(), 1u);
  bool started = false;
  for (const Layer* layer : back->scenes[0]->layers)
    for (const Frame* frame : layer->frames)
      if (frame->sound && frame->sound->sound == 1 && frame->start == 1) started = true;
  EXPECT_TRUE(started);
}

// A sound's reference keeps its symbol number whole, as a placement does: in a library of more
// symbols than 16-bit ids number, a frame or a button starts a sound numbered past them, under the
// character id the writer gives it, and the file reads back with the reference naming that sound.
TEST(WriterSound, SoundsNumberedAroundSixteenBitsStartWhereTheyAreNamed) {
  struct Case {
    const char* where;
    bool button;
    uint32_t number;  // the sound's symbol number
  };
  const Case cases[] = {{"frame, 65535", false, 0xFFFF},  {"frame, 65536", false, 0x10000},
                        {"frame, 65537", false, 0x10001}, {"button, 65535", true, 0xFFFF},
                        {"button, 65536", true, 0x10000}, {"button, 65537", true, 0x10001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::unique_ptr<CMovie> movie(NewMovie());
    const uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);  // a cut 65537 names it
    auto& library = movie->properties->library;
    while (library.size() + 1 < c.number) movie->properties->AddSymbol(new CShape());
    ASSERT_EQ(AddToneSound(movie.get(), 440, 22050, 1, 32, 0.1), c.number);
    Layer* layer = AddLayer(AddScene(movie.get()), 1);
    if (c.button) {
      CBtn* button = ButtonOf(rect);
      button->sounds[1].sound = c.number;  // idle to over-up
      Place(AddFrame(layer, 1), movie->properties->AddSymbol(button));
    } else {
      AddSoundFrame(layer, 1, c.number);
    }
    const SwfFile swf = WriteOrFail(movie.get(), "sound_numbers.swf");
    const auto defined = std::find_if(swf.tags.begin(), swf.tags.end(),
                                      [](const Tag& t) { return t.code == kTagDefineSound; });
    ASSERT_NE(defined, swf.tags.end()) << "the sound is defined";
    const uint32_t starter = c.button ? kTagDefineButtonSound : kTagStartSound;
    const auto start =
        std::find_if(swf.tags.begin(), swf.tags.end(), [&](const Tag& t) { return t.code == starter; });
    ASSERT_NE(start, swf.tags.end());
    // DefineButtonSound: the button's id, then the first transition's sound id (none), the second's.
    EXPECT_EQ(start->U16(c.button ? 4 : 0), defined->U16(0));

    zentrix::ui::ScriptedResponder responder;
    auto back = std::make_unique<CMovie>();
    CBuildContext context;
    const auto path = zentrix::testing::OutputDir() / "sound_numbers.swf";
    ASSERT_EQ(ReadMovieFile(context, back.get(), path.c_str(), nullptr, 0), 1);
    uint32_t named = 0;
    for (const CSymbol* symbol : back->properties->library)
      if (symbol && symbol->GetKind() == kKindButton)
        named = static_cast<const CBtn*>(symbol)->sounds[1].sound;
    for (const Layer* read : back->scenes.at(0)->layers)
      for (const Frame* frame : read->frames)
        if (frame->sound) named = frame->sound->sound;
    const CSymbol* sound = back->properties->SymbolAt(named);
    ASSERT_NE(sound, nullptr) << "the reference names no symbol";
    EXPECT_EQ(sound->GetKind(), kKindSound);
  }
}

TEST(WriterSound, UncompressedSoundsDefineTheirSamplesWithoutTheWaveHeader) {
  // Uncompressed sounds hold a whole WAV image; DefineSound carries only its samples.
  const auto pcm = soundtest::Sine(440, 22050, 2205, 1);
  std::vector<uint8_t> samples(pcm.size() * 2);
  std::memcpy(samples.data(), pcm.data(), samples.size());
  std::vector<uint8_t> image;
  ASSERT_TRUE(BuildWaveImage(kSoundRawLittleEndian, 2, 1, 0, samples.data(),
                             static_cast<uint32_t>(samples.size()), 2205, image));
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    std::vector<uint8_t> defined;
  };
  std::vector<uint8_t> listed = image;  // a LIST chunk before the samples
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
  const std::string dataId = "data";
  const auto dataChunk = std::search(listed.begin(), listed.end(), dataId.begin(), dataId.end());
  ASSERT_NE(dataChunk, listed.end());
  listed.insert(dataChunk, list.begin(), list.end());
  listed[4] = static_cast<uint8_t>(listed[4] + list.size());
  // A data chunk that claims more than the image holds gives what there is.
  std::vector<uint8_t> cut(image.begin(), image.end() - 10);
  // A chunk whose size runs past the image hides the samples: the data goes as it stands.
  std::vector<uint8_t> lying = listed;
  const auto listChunk = std::search(lying.begin(), lying.end(), list.begin(), list.begin() + 4);
  std::fill(listChunk + 4, listChunk + 8, 0xFF);
  const Case cases[] = {
      {"a WAV image", image, samples},
      {"a WAV image with a LIST chunk", listed, samples},
      {"bare samples", samples, samples},
      {"a cut WAV image", cut, std::vector<uint8_t>(samples.begin(), samples.end() - 10)},
      {"a chunk beyond the image", lying, lying},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CMovie> movie(NewMovie());
    auto* sound = new CSoundImpl();
    sound->AppendData(c.data.data(), static_cast<uint32_t>(c.data.size()), 2205);
    sound->format = kSoundRawLittleEndian;
    sound->rateCode = 2;
    sound->size = 1;
    const uint32_t number = movie->properties->AddSymbol(sound);
    AddSoundFrame(AddLayer(AddScene(movie.get()), 1), 1, number);
    const SwfFile swf = WriteOrFail(movie.get(), "raw_sound.swf");
    ASSERT_EQ(swf.tags.at(1).code, kTagDefineSound);
    const Bytes& body = swf.tags[1].body;
    EXPECT_EQ(body[2], 0x3A);  // raw little-endian, 22 kHz, 16-bit, mono
    EXPECT_EQ(U32(body, 3), 2205u);
    // No seek samples: the samples follow the sample count.
    EXPECT_EQ(Bytes(body.begin() + 7, body.end()), c.defined);
  }
}

TEST(WriterSound, LinkageNamesExportSounds) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t first = AddToneSound(movie.get(), 440, 22050, 1, 32, 0.1, "1Intro");
  const uint32_t here = AddToneSound(movie.get(), 660, 22050, 1, 32, 0.1, "0Click");
  Layer* layer = AddLayer(AddScene(movie.get()), 2);
  AddSoundFrame(layer, 1, here);
  AddSoundFrame(layer, 2, first);
  const SwfFile swf = WriteOrFail(movie.get(), "sound_exports.swf");
  // The first-frame export is defined up front and started later without a second definition; the
  // "0" export follows its definition where it is first used.
  EXPECT_EQ(swf.Codes(),
            (Codes{kTagBackGroundColor, kTagDefineSound, kTagExportAssets, kTagDefineSound, kTagExportAssets,
                   kTagStartSound, kTagShowFrame, kTagStartSound, kTagShowFrame, kTagEnd}));
  EXPECT_EQ(swf.tags[2].body, (Bytes{1, 0, 1, 0, 'I', 'n', 't', 'r', 'o', 0}));
  EXPECT_EQ(swf.tags[4].body, (Bytes{1, 0, 2, 0, 'C', 'l', 'i', 'c', 'k', 0}));
  EXPECT_EQ(swf.tags[5].U16(0), 2);
  EXPECT_EQ(swf.tags[7].U16(0), 1);
}

TEST(WriterSound, ReferencesThatNameNoSoundWriteNothing) {
  struct Case {
    const char* what;
    uint32_t number;  // 0: none; 99: beyond the library; 1: the shape
    uint8_t sync;
  };
  const Case cases[] = {{"no sound, event", 0, kSoundEvent},
                        {"beyond the library, event", 99, kSoundEvent},
                        {"a shape, event", 1, kSoundEvent},
                        {"a shape, stop", 1, kSoundStop},
                        {"beyond the library, stream", 99, kSoundStream},
                        {"a shape, stream", 1, kSoundStream}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CMovie> movie(NewMovie());
    AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
    AddSoundFrame(AddLayer(AddScene(movie.get()), 2), 1, c.number, c.sync);
    const SwfFile swf = WriteOrFail(movie.get(), "sound_nowhere.swf");
    EXPECT_EQ(swf.Codes(), (Codes{kTagBackGroundColor, kTagShowFrame, kTagShowFrame, kTagEnd}));
  }
}

// ---- stream sounds ----

// A 12 frames per second movie whose sound format is 22050 Hz mono at 32 kbps.
CMovie* StreamMovie() {
  CMovie* movie = NewMovie();
  movie->properties->soundFormat = {22050, 32, 1};
  return movie;
}

TEST(WriterSound, StreamSoundIsAHeadAndABlockPerFrameUntilTheNextKeyFrame) {
  std::unique_ptr<CMovie> movie(StreamMovie());
  const uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 1.0);
  CMovieClip* scene = AddScene(movie.get());
  Frame* shown = AddFrame(AddLayer(scene, 8), 1);
  Place(shown, rect);
  SetActions(shown, TraceAction("go"));
  Layer* stream = AddLayer(scene, 8);
  AddSoundFrame(stream, 1, tone, kSoundStream);
  AddFrame(stream, 3, kFrameChange);  // a change frame does not stop the sound
  AddFrame(stream, 6);                // the next key frame does

  const SwfFile swf = WriteOrFail(movie.get(), "stream_sound.swf");
  const auto frames = SplitFrames(swf.tags);
  ASSERT_EQ(frames.size(), 8u);
  // After every layer's records, before the frame actions.
  EXPECT_EQ(CodesOf(frames[0]),
            (Codes{kTagBackGroundColor, kTagDefineShape3, kTagPlaceObject2, kTagSoundStreamHead,
                   kTagSoundStreamBlock, kTagDoAction, kTagShowFrame}));
  for (size_t f = 1; f < 5; ++f)
    EXPECT_EQ(CodesOf(frames[f]), (Codes{kTagSoundStreamBlock, kTagShowFrame})) << f;
  for (size_t f = 5; f < 8; ++f) EXPECT_EQ(CodesOf(frames[f]), (Codes{kTagShowFrame})) << f;
  // Stream sounds are no characters.
  EXPECT_EQ(CountOf(swf.Codes(), kTagDefineSound), 0u);
  EXPECT_EQ(SoundAt(movie.get(), tone).GetCharacterId(), 0);

  // 22050 Hz, 16-bit, mono; MP3; 1838 samples per frame; no latency.
  EXPECT_EQ(frames[0][3]->body, (Bytes{0x0A, 0x2A, 0x2E, 0x07, 0x00, 0x00}));
  struct BlockCase {
    uint16_t samples;
    uint16_t seek;
  };
  const BlockCase blocks[] = {{2304, 0}, {1728, 467}, {1728, 357}, {1728, 248}, {1728, 138}};
  Bytes mp3;
  for (size_t f = 0; f < 5; ++f) {
    const Tag& block = *frames[f][f == 0 ? 4 : 0];
    ASSERT_GE(block.body.size(), 4u);
    EXPECT_EQ(block.U16(0), blocks[f].samples) << f;
    EXPECT_EQ(block.U16(2), blocks[f].seek) << f;
    mp3.insert(mp3.end(), block.body.begin() + 4, block.body.end());
  }
  // The blocks carry whole MP3 frames of the movie's format (MPEG-2 Layer III, 22050 Hz).
  ASSERT_GE(mp3.size(), 4u);
  EXPECT_EQ(mp3[0], 0xFF);
  EXPECT_EQ(mp3[1] & 0xFE, 0xF2);

  // Read back: one stream segment from the first frame, holding the blocks' data.
  zentrix::ui::ScriptedResponder responder;
  auto back = std::make_unique<CMovie>();
  CBuildContext context;
  const auto path = zentrix::testing::OutputDir() / "stream_sound.swf";
  ASSERT_EQ(ReadMovieFile(context, back.get(), path.c_str(), nullptr, 0), 1);
  const Layer* streamLayer = nullptr;
  for (const Layer* layer : back->scenes.at(0)->layers)
    if (layer->name == "StreamSoundLayer") streamLayer = layer;
  ASSERT_NE(streamLayer, nullptr);
  ASSERT_EQ(streamLayer->frames.size(), 1u);
  EXPECT_EQ(streamLayer->frames[0]->start, 1u);
  ASSERT_NE(streamLayer->frames[0]->sound, nullptr);
  const CSymbol* segment = back->properties->SymbolAt(streamLayer->frames[0]->sound->sound);
  ASSERT_NE(segment, nullptr);
  ASSERT_EQ(segment->GetKind(), kKindSound);
  EXPECT_EQ(static_cast<const CSound*>(segment)->length, mp3.size());
}

TEST(WriterSound, StreamSoundsShareOneHeadAndOneBlockPerFrame) {
  struct Case {
    const char* what;
    // Per layer: (start, sync) of its key frames, or (n, end) for a layer that lasts to frame n
    // rather than to lastFrame.
    std::vector<std::vector<std::pair<uint32_t, uint8_t>>> layers;
    uint32_t lastFrame;
    std::string blocks;  // per frame: 'b' a block, '.' none
  };
  const uint8_t S = kSoundStream;
  const uint8_t none = 0xFF;  // a key frame without sound
  const uint8_t end = 0xFE;
  const Case cases[] = {
      {"one sound after the other", {{{1, S}, {3, S}}}, 5, "bbbbb"},
      {"two layers overlapping", {{{1, S}}, {{2, S}, {4, none}}}, 5, "bbbbb"},
      {"a pause between two sounds", {{{1, S}, {3, none}, {5, S}}}, 6, "bb..bb"},
      {"a sound that starts late", {{{1, none}, {4, S}}}, 5, "...bb"},
      {"an event sound beside a stream", {{{1, S}, {2, kSoundEvent}}}, 3, "b.."},
      {"a layer that ends before the timeline", {{{1, S}, {3, end}}, {{1, none}}}, 5, "bbb.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CMovie> movie(StreamMovie());
    const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 1.0);
    CMovieClip* scene = AddScene(movie.get());
    for (const auto& keys : c.layers) {
      Layer* layer = AddLayer(scene, c.lastFrame);
      for (const auto& [start, sync] : keys) {
        if (sync == end)
          layer->lastFrame = start;
        else if (sync == none)
          AddFrame(layer, start);
        else
          AddSoundFrame(layer, start, tone, sync);
      }
    }
    const SwfFile swf = WriteOrFail(movie.get(), "stream_sounds.swf");
    const auto frames = SplitFrames(swf.tags);
    ASSERT_EQ(frames.size(), c.lastFrame);
    std::string got;
    for (const auto& frame : frames) {
      const Codes codes = CodesOf(frame);
      EXPECT_LE(CountOf(codes, kTagSoundStreamBlock), 1u);
      got += CountOf(codes, kTagSoundStreamBlock) ? 'b' : '.';
    }
    EXPECT_EQ(got, c.blocks);
    const Codes all = swf.Codes();
    EXPECT_EQ(CountOf(all, kTagSoundStreamHead), 1u);
    // The head comes right before the first block.
    const auto head = std::find(all.begin(), all.end(), kTagSoundStreamHead);
    ASSERT_NE(head, all.end());
    EXPECT_EQ(*(head + 1), kTagSoundStreamBlock);
  }
}

TEST(WriterSound, WithoutAWorkingMixerNoStreamSoundIsWritten) {
  struct Case {
    const char* what;
    float frameRate;
    SoundFormat format;
    bool mp3;
  };
  const Case cases[] = {
      {"frame rate below 1", 0.5f, {22050, 32, 1}, true},
      {"an output rate the mixer does not take", 12, {8000, 32, 1}, true},
      {"a sound that is not MP3 data", 12, {22050, 32, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CMovie> movie(NewMovie());
    movie->properties->frameRate = c.frameRate;
    movie->properties->soundFormat = c.format;
    const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 0.5);
    if (!c.mp3) {
      auto& sound = const_cast<CSound&>(SoundAt(movie.get(), tone));
      std::memset(sound.data, 0, sound.length);  // no frame sync anywhere
    }
    AddSoundFrame(AddLayer(AddScene(movie.get()), 3), 1, tone, kSoundStream);
    const SwfFile swf = WriteOrFail(movie.get(), "stream_silent.swf");
    EXPECT_EQ(swf.Codes(),
              (Codes{kTagBackGroundColor, kTagShowFrame, kTagShowFrame, kTagShowFrame, kTagEnd}));
  }
}

// ---- sprites, read movies ----

TEST(WriterSound, SpritesDefineEventSoundsBeforeThemAndMixTheirOwnStream) {
  std::unique_ptr<CMovie> movie(StreamMovie());
  const uint32_t click = AddToneSound(movie.get(), 880, 22050, 1, 32, 0.1);
  const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 1.0);
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber);
  AddSoundFrame(AddLayer(clip, 3), 1, click);
  AddSoundFrame(AddLayer(clip, 3), 1, tone, kSoundStream);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 2), 1), clipNumber);
  // The main timeline streams the same sound on its own.
  AddSoundFrame(AddLayer(scene, 2), 2, tone, kSoundStream);

  const SwfFile swf = WriteOrFail(movie.get(), "sprite_sounds.swf");
  EXPECT_EQ(swf.Codes(),
            (Codes{kTagBackGroundColor, kTagDefineSound, kTagDefineSprite, kTagPlaceObject2, kTagShowFrame,
                   kTagSoundStreamHead, kTagSoundStreamBlock, kTagShowFrame, kTagEnd}));
  EXPECT_EQ(swf.tags[1].U16(0), 1);
  const Tag& sprite = swf.tags[2];
  EXPECT_EQ(sprite.U16(0), 2);
  EXPECT_EQ(sprite.U16(2), 3);
  const std::vector<Tag> inner = SpriteTags(sprite);
  EXPECT_EQ(CodesOf(inner),
            (Codes{kTagStartSound, kTagSoundStreamHead, kTagSoundStreamBlock, kTagShowFrame,
                   kTagSoundStreamBlock, kTagShowFrame, kTagSoundStreamBlock, kTagShowFrame, kTagEnd}));
  EXPECT_EQ(inner[0].body, (Bytes{1, 0, 0}));
  // Each timeline's stream starts its own count.
  EXPECT_EQ(inner[2].U16(0), 2304);
  EXPECT_EQ(swf.tags[6].U16(0), 2304);
  EXPECT_EQ(swf.tags[6].U16(2), 0);
}

TEST(WriterSound, CancellingDuringAStreamLeavesNoFile) {
  std::unique_ptr<CMovie> movie(StreamMovie());
  const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 1.0);
  AddSoundFrame(AddLayer(AddScene(movie.get()), 6), 1, tone, kSoundStream);
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  work.Stop();
  const auto path = zentrix::testing::OutputDir() / "stream_cancelled.swf";
  CBuildContext context;
  EXPECT_TRUE(ThrowsWorkCancel([&] { WriteMovieFile(context, movie.get(), path.c_str(), &work, 0); }));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WriterSound, AReadMovieWithSoundsWritesAgain) {
  std::unique_ptr<CMovie> movie(NewMovie());
  movie->properties->soundFormat = {22050, 32, 1};
  const uint32_t click = AddToneSound(movie.get(), 880, 22050, 1, 32, 0.1);
  const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 1.0);
  // Uncompressed samples, which the reader holds as a WAV image.
  auto* raw = new CSoundImpl();
  const auto pcm = soundtest::Sine(330, 11025, 1102, 1);
  raw->AppendData(reinterpret_cast<const uint8_t*>(pcm.data()), static_cast<uint32_t>(pcm.size() * 2), 1102);
  raw->format = kSoundRawLittleEndian;
  raw->rateCode = 1;
  raw->size = 1;
  const uint32_t rawNumber = movie->properties->AddSymbol(raw);
  CMovieClip* scene = AddScene(movie.get());
  Layer* events = AddLayer(scene, 3);
  AddSoundFrame(events, 2, click);
  AddSoundFrame(events, 3, rawNumber);
  AddSoundFrame(AddLayer(scene, 3), 1, tone, kSoundStream);
  const auto first = zentrix::testing::OutputDir() / "sounds_first.swf";
  {
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, movie.get(), first.c_str(), nullptr, 0), 1);
  }
  const SwfFile written = ReadSwf(first);
  const uint16_t rawId = SoundAt(movie.get(), rawNumber).GetCharacterId();
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    auto back = std::make_unique<CMovie>();
    CBuildContext readContext;
    ASSERT_EQ(ReadMovieFile(readContext, back.get(), first.c_str(), nullptr, keep), 1);
    // A file does not name the movie's sound format; the stream is mixed again at the one it had.
    back->properties->soundFormat = movie->properties->soundFormat;
    const auto second = zentrix::testing::OutputDir() / (keep ? "sounds_kept.swf" : "sounds_second.swf");
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, back.get(), second.c_str(), nullptr, keep), 1);
    const SwfFile again = ReadSwf(second);
    ASSERT_EQ(again.Codes(), written.Codes());
    // The definitions, their starts and the stream head come back as they were; the blocks are
    // mixed and encoded again.
    for (size_t i = 0; i < again.tags.size(); ++i) {
      const Tag& tag = again.tags[i];
      if (tag.code == kTagSoundStreamBlock) continue;
      if (!keep && tag.code == kTagDefineSound && tag.U16(0) == rawId) {
        // Read into a WAV image and defined again from it: samples only, as many as announced.
        EXPECT_EQ(tag.body.size(), 7 + 2 * U32(tag.body, 3));
        continue;
      }
      EXPECT_EQ(tag.body, written.tags[i].body) << i;
    }
  }
}

}  // namespace
