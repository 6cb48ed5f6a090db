// Sounds: the format a definition asks for, and the conversion through the library's sound
// object into a library symbol that a frame's sound reference names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "authoring/sound_definition.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/test_output.h"
#include "ravlin/sound_exports.h"
#include "sound/object/sound_impl.h"

namespace {
using namespace emitter_test;

// The cases expect ConversionFormat to take its numbers from a different place per mode. The movie
// format gives the movie's 11025 Hz, 32 and one channel, because soundStereo is 0. The export
// format gives the definition's 22050 Hz, 48 and one channel. The keep format gives the object's
// own rate and channels, with 48 for a raw object and 128 for an MP3 one.
TEST(EmitterSounds, ConversionFormatByMode) {
  auto movie = NewMovie();
  movie->soundRate = 11025;
  movie->soundBitRate = 32;
  movie->soundStereo = 0;
  CSoundImpl* object = CreateSoundIns();
  ASSERT_NE(object, nullptr);
  // The keep-format cases expect rateCode 2 and type 1 to come back as 22050 Hz and two channels.
  object->rateCode = 2;
  object->type = 1;
  // This format is only a starting value: the loop below sets it again before each case.
  object->format = SWFMovieData::kSoundRaw;
  object->bitRate = 128000;
  SWFMovieData::SoundFormat exportFormat;
  exportFormat.sampleRate = 22050;
  exportFormat.bitRate = 48;
  exportFormat.channels = 1;
  // The inputs are a mode and the object's format; the expected outputs are sample rate, bit rate
  // and channel count.
  struct Case {
    int32_t mode;
    uint8_t format;
    uint32_t rate, kbps, channels;
  };
  const Case cases[] = {
      {kSoundMovieFormat, SWFMovieData::kSoundRaw, 11025, 32, 1},
      {kSoundExportFormat, SWFMovieData::kSoundRaw, 22050, 48, 1},
      {kSoundKeepFormat, SWFMovieData::kSoundRaw, 22050, 48, 2},
      {kSoundKeepFormat, SWFMovieData::kSoundMp3, 22050, 128, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Only the object's format changes between cases. So the two keep-format rows differ by it
    // alone: raw takes the export bit rate 48, while MP3 keeps the object's 128000 bits a second,
    // reported as 128.
    object->format = c.format;
    const SWFMovieData::SoundFormat f = ConversionFormat(c.mode, *object, exportFormat, *movie);
    EXPECT_EQ(f.sampleRate, c.rate);
    EXPECT_EQ(f.bitRate, c.kbps);
    EXPECT_EQ(f.channels, c.channels);
  }
  DeleteSoundIns(object);
}

// A sound definition as the sound module keeps it: a library sound object and an export format.
class ModuleSound : public CGSound {
 public:
  // Each ModuleSound creates its own library sound object and releases it through the matching
  // delete function when destroyed.
  ModuleSound() : object(CreateSoundIns()) {}
  ~ModuleSound() override { DeleteSoundIns(object); }
  // Clone yields no copy, so a copy of this definition cannot be asked for.
  CGSound* Clone() const override { return nullptr; }
  CSoundImpl* object;
  SWFMovieData::SoundFormat exportFormat;
};

// This is the access callback handed to the emitter. For a ModuleSound it fills the parts with
// that sound's object and export format; for any other CGSound it returns false and leaves the
// parts untouched.
bool ModuleParts(CGSound& definition, SoundDefinitionParts& parts) {
  auto* sound = dynamic_cast<ModuleSound*>(&definition);
  if (!sound) return false;
  parts.object = sound->object;
  parts.exportFormat = sound->exportFormat;
  return true;
}

// 0.3 s of a 440 Hz tone, 16-bit mono at 22050 Hz.
std::string WriteTone() {
  // 22050 * 3 / 10 = 6615 sample frames, which is 0.3 s at 22050 Hz.
  return emitter_test::WriteTone("tone.wav", 22050, 22050 * 3 / 10, 1, 8000);
}

// Registers the access for one test.
struct SoundModule {
  // The access is set through a free function, so it stays in force until it is reset. The
  // destructor resets it to nullptr, so later tests never reach ModuleParts even when an assertion
  // ends a test early.
  SoundModule() { SetSoundDefinitionAccess(ModuleParts); }
  ~SoundModule() { SetSoundDefinitionAccess(nullptr); }
};

// Two frames name the same sound. The expected result is one library symbol, an MP3 at the movie's
// 11025 Hz and mono (type 0), which both frames' sound records name as symbol 1. Halving 6615
// samples gives about 3307, hence the check for more than 3000.
TEST(EmitterSounds, FrameSoundIsConvertedOnceAtTheMovieFormat) {
  SoundModule module;
  auto movie = NewMovie();
  movie->soundRate = 11025;
  movie->soundBitRate = 32;
  movie->soundStereo = 0;
  auto* sound = new ModuleSound;
  ASSERT_EQ(sound->object->LoadFile(WriteTone().c_str(), 0), 1);
  // The linkage's last argument is the first-frame flag, and it shows up as the leading digit of
  // linkageName "1tone".
  sound->linkage.Set(kLinkageExport, "tone", "", "", 1);
  const int32_t id = movie->AddSound(sound);
  CLayer* layer = movie->scenes->layers;
  // Frame 1 loops twice and frame 2 once; only the first frame's loop count is checked below.
  layer->frames->soundRef.Set(id, kSoundSyncEvent, 2, 0);
  AddFrame(layer, 2)->soundRef.Set(id, kSoundSyncEvent, 1, 0);
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  const auto& library = emitter.GetMovie()->properties->library;
  ASSERT_EQ(library.size(), 1u);
  const auto* converted = dynamic_cast<SWFMovieData::CSound*>(library[0]);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->format, SWFMovieData::kSoundMp3);
  EXPECT_EQ(converted->sampleRate, 11025u);
  EXPECT_EQ(converted->type, 0);
  EXPECT_GT(converted->sampleCount, 3000u);
  EXPECT_GT(converted->length, 0u);
  EXPECT_EQ(converted->workContext, nullptr);
  EXPECT_EQ(converted->linkageName, "1tone");
  const auto& frames = emitter.GetMovie()->scenes.at(0)->layers.at(0)->frames;
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_NE(frames[0]->sound, nullptr);
  EXPECT_EQ(frames[0]->sound->sound, 1);
  EXPECT_EQ(frames[0]->sound->loopCount, 2);
  ASSERT_NE(frames[1]->sound, nullptr);
  EXPECT_EQ(frames[1]->sound->sound, 1);
}

// Nothing is placed, so emission leaves the library empty. The sound is then converted only when
// MakeElementSoundInfo is first asked for it, and the symbol is reused on the second ask. A shape
// element, or a sound id the movie lacks, gives no sound info.
TEST(EmitterSounds, ElementSoundInfoNamesTheSoundOfASoundElement) {
  SoundModule module;
  auto movie = NewMovie();
  auto* sound = new ModuleSound;
  ASSERT_EQ(sound->object->LoadFile(WriteTone().c_str(), 0), 1);
  const int32_t id = movie->AddSound(sound);
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 5, 5, 0, 0));
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  ASSERT_TRUE(emitter.GetMovie()->properties->library.empty());
  struct Case {
    const char* name;
    int32_t kind, definition;
    uint16_t symbol;  // 0: no sound info
  };
  const Case cases[] = {
      {"sound element", kUnitSound, id, 2},  // the shape's symbol came first
      {"the same sound again", kUnitSound, id, 2},
      {"shape element", kUnitShape, shape, 0},
      {"sound the movie lacks", kUnitSound, id + 7, 0},
  };
  // A shape symbol first, so that the sound's id is not 1 by chance.
  ASSERT_EQ(emitter.EmitShape(shape, 1), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CSymbol> element(MakeElement(c.kind, c.definition));
    // The returned SoundInfo belongs to the caller; the unique_ptr frees it each time round.
    std::unique_ptr<SWFMovieData::SoundInfo> info(emitter.MakeElementSoundInfo(*element));
    if (c.symbol == 0) {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->sound, c.symbol);
    EXPECT_EQ(info->loopCount, 0);
    EXPECT_TRUE(info->envelope.empty());
  }
  const auto& library = emitter.GetMovie()->properties->library;
  // The library holds symbol 1 for the shape and symbol 2 for the sound, even though two cases
  // asked for the sound.
  ASSERT_EQ(library.size(), 2u);  // the sound converted once
  const auto* converted = dynamic_cast<SWFMovieData::CSound*>(library[1]);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->format, SWFMovieData::kSoundMp3);
}

}  // namespace

namespace {

// The button's four frames are its states, and each state's frame sound fills the matching slot.
// An event sound gives noMultiple 0, a start sound gives noMultiple 1, and a stop sound or no
// sound leaves the slot's sound at 0.
TEST(EmitterSounds, ButtonStatesTakeEventAndStartSounds) {
  SoundModule module;
  auto movie = NewMovie();
  auto* sound = new ModuleSound;
  ASSERT_EQ(sound->object->LoadFile(WriteTone().c_str(), 0), 1);
  const int32_t id = movie->AddSound(sound);
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 0, 0));
  CCyObject* button = movie->AddSymbol(kTimelineButton, "b");
  CLayer* layer = button->layers;
  for (int n = 2; n <= 4; ++n) AddFrame(layer, n);
  // Each state shows the shape at the clip's registration point (2000, 2000).
  for (int n = 1; n <= 4; ++n)
    Place(*movie, layer->GetFrame(n), {MakeElement(kUnitShape, shape, 2000, 2000)});
  layer->GetFrame(1)->soundRef.Set(id, kSoundSyncEvent, 1, 0);
  layer->GetFrame(2)->soundRef.Set(id, kSoundSyncStart, 1, 0);
  // State 3's stop sync is expected to leave sounds[2] with no sound.
  layer->GetFrame(3)->soundRef.Set(id, kSoundSyncStop, 1, 0);
  CSymbol* instance = Place(*movie, FirstSceneFrame(*movie), {MakeElement(kUnitButton, button->id)})[0];
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  const auto* out = dynamic_cast<SWFMovieData::CBtn*>(
      emitter.GetMovie()->properties->SymbolAt(emitter.EmitButton(instance, 0)));
  ASSERT_NE(out, nullptr);
  // Asked after the button was built, EmitSound returns the symbol the button's records already
  // name.
  const uint32_t soundSymbol = emitter.EmitSound(id, 0);
  ASSERT_NE(soundSymbol, 0u);
  EXPECT_EQ(out->sounds[0].sound, soundSymbol);
  EXPECT_EQ(out->sounds[0].noMultiple, 0);
  EXPECT_EQ(out->sounds[1].sound, soundSymbol);
  EXPECT_EQ(out->sounds[1].noMultiple, 1);
  EXPECT_EQ(out->sounds[2].sound, 0);
  EXPECT_EQ(out->sounds[3].sound, 0);
}

}  // namespace
