// Sound definitions that own a sound object of the library: component round trips, copies, the
// emitter's conversion into DefineSound and StartSound, and damaged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/sound_ref.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/sound/library_sound.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/mfc/exceptions.h"
#include "platform/testing/archive_bytes.h"
#include "platform/testing/test_output.h"
#include "ravlin/sound_exports.h"
#include "sound/object/sound_impl.h"

namespace {
using namespace emitter_test;
using zentrix::testing::Bytes;

// Store, Load and LoadFailure are constant helper objects called like functions. Because Store
// returns the record's raw bytes, the tests below compare whole records byte for byte and not only
// field by field.
constexpr zentrix::testing::ArchiveStore<-1> Store;
constexpr zentrix::testing::ArchiveLoad<3> Load;
constexpr zentrix::testing::ArchiveLoadFailure<3> LoadFailure;

// Registers the sound module and unregisters it again at the end of a test.
struct SoundDefinitionModule {
  // Constructing the guard calls InitSoundDefinitions. The destructor resets both the factory and
  // the access seam to nullptr, so code that runs after the guard's scope ends sees neither seam
  // registered.
  SoundDefinitionModule() { InitSoundDefinitions(); }
  ~SoundDefinitionModule() {
    SetSoundDefinitionFactory(nullptr);
    SetSoundDefinitionAccess(nullptr);
  }
};

// 0.2 s of a 440 Hz tone, 16-bit at 22050 Hz, as a WAV file.
std::string WriteTone(const char* fileName, uint16_t channels) {
  // 22050 / 5 = 4410 samples at 22050 Hz gives the 0.2 s named above. channels picks a mono or a
  // stereo file; later tests use this to make two sounds unequal.
  return emitter_test::WriteTone(fileName, 22050, 22050 / 5, channels, 6000);
}

// A definition whose object holds the tone file, with an export record and some settings.
std::unique_ptr<CLibrarySound> ToneSound(const char* fileName = "sound_definition_tone.wav",
                                         uint16_t channels = 1) {
  auto sound = std::make_unique<CLibrarySound>();
  // The default file name is shared by every caller that omits it, so each such call rewrites the
  // same file. Callers that need two distinct sounds in one movie pass their own names.
  const std::string path = WriteTone(fileName, channels);
  sound->InitFromFile(path.c_str());
  // LoadFile reads the WAV just written into the object and must answer 1. The data, length and
  // sample count that the record tests compare come from this load.
  EXPECT_EQ(sound->GetSoundObject()->LoadFile(path.c_str(), 0), 1);
  // seekSamples 7 and bitRate 352800 (22050 × 16) are set by hand, so the round trip can show that
  // values not produced by the load are stored as well.
  sound->GetSoundObject()->seekSamples = 7;
  sound->GetSoundObject()->bitRate = 352800;
  // The export format {22050, 48, 1} and the export mode differ from the 44100/96/2 format that
  // InitFromFile sets. A record that dropped them would therefore read back differently.
  sound->SetExportFormat({22050, 48, 1});
  sound->SetFormatMode(kSoundExportFormat);
  // spareInteger 9 is a marker that the record and copy tests look for after reading or cloning.
  sound->spareInteger = 9;
  return sound;
}

TEST(LibrarySound, ConstructedAndInitialisedFromAPath) {
  CLibrarySound sound;
  // A default-constructed definition owns neither a sound object nor an export format, yet IsSound
  // already answers true.
  EXPECT_EQ(sound.GetSoundObject(), nullptr);
  EXPECT_EQ(sound.GetExportFormat(), nullptr);
  EXPECT_EQ(sound.GetFormatMode(), kSoundMovieFormat);
  EXPECT_TRUE(sound.IsSound());
  // The test never writes this path. InitFromFile still creates an object and an export format,
  // and it takes the name from the last path component.
  sound.InitFromFile("/some/folder/click.wav");
  ASSERT_NE(sound.GetSoundObject(), nullptr);
  ASSERT_NE(sound.GetExportFormat(), nullptr);
  EXPECT_EQ(sound.GetExportFormat()->sampleRate, 44100u);
  EXPECT_EQ(sound.GetExportFormat()->bitRate, 96u);
  EXPECT_EQ(sound.GetExportFormat()->channels, 2u);
  EXPECT_EQ(sound.name, "click.wav");
  EXPECT_EQ(sound.sourcePath, "/some/folder/click.wav");
  // The id stays -1 until something assigns one; the round-trip test sets 4 by hand.
  EXPECT_EQ(sound.id, -1);
}

TEST(LibrarySound, RecordRoundTripKeepsFormatFieldsAndData) {
  auto source = ToneSound();
  source->id = 4;
  const Bytes stored = Store(*source);
  CLibrarySound read;
  EXPECT_EQ(Load(read, stored), 0u);
  ASSERT_NE(read.GetSoundObject(), nullptr);
  const CSoundImpl& a = *source->GetSoundObject();
  const CSoundImpl& b = *read.GetSoundObject();
  EXPECT_EQ(b.format, a.format);
  EXPECT_EQ(b.rateCode, a.rateCode);
  EXPECT_EQ(b.size, a.size);
  EXPECT_EQ(b.type, a.type);
  EXPECT_EQ(b.sampleCount, a.sampleCount);
  EXPECT_EQ(b.seekSamples, 7);
  EXPECT_EQ(b.length, a.length);
  // The loaded buffer's capacity equals the data length: Load allocates exactly what the record
  // carries, whatever capacity the source's buffer had.
  EXPECT_EQ(b.capacity, a.length);
  EXPECT_EQ(b.sampleRate, a.sampleRate);
  EXPECT_EQ(b.bitRate, 352800u);
  ASSERT_GT(b.length, 44u);
  EXPECT_EQ(Bytes(b.data, b.data + b.length), Bytes(a.data, a.data + a.length));
  EXPECT_EQ(read.id, 4);
  EXPECT_EQ(read.name, "sound_definition_tone.wav");
  EXPECT_EQ(read.spareInteger, 9);
  EXPECT_EQ(read.GetFormatMode(), kSoundExportFormat);
  EXPECT_EQ(read.GetExportFormat()->sampleRate, 22050u);
  EXPECT_EQ(read.GetExportFormat()->bitRate, 48u);
  EXPECT_EQ(read.GetExportFormat()->channels, 1u);
  // Equality plus a second Store giving the same bytes shows that the loaded definition carries
  // every stored field, including the format mode, the export format and spareInteger.
  EXPECT_TRUE(read.IsEqual(*source));
  EXPECT_EQ(Store(read), stored);
}

TEST(LibrarySound, AStoredCapacityAboveTheDataIsKeptForWritingAndComparing) {
  auto source = ToneSound();
  Bytes stored = Store(*source);
  // The capacity follows the data bytes; the export record (12 bytes) and the two rates (8) end
  // the record.
  const size_t at = stored.size() - 24;
  const uint32_t length = source->GetSoundObject()->length;
  // claimed is 4096 more than the data, so the record claims a buffer larger than the bytes it
  // carries.
  const uint32_t claimed = length + 4096;
  // Counted back from the end, 24 = 4 capacity bytes + the 12-byte export record + 8 bytes of
  // rates. The capacity is little-endian. The top byte is cast to uint32_t before the shift by 24
  // so that a byte of 0x80 or more does not shift into int's sign bit.
  ASSERT_EQ(stored[at] | stored[at + 1] << 8 | stored[at + 2] << 16 | uint32_t(stored[at + 3]) << 24, length);
  // The claimed value is written back in the same little-endian order: byte i holds bits 8i to
  // 8i+7.
  for (int i = 0; i < 4; ++i) stored[at + i] = static_cast<uint8_t>(claimed >> (8 * i));
  CLibrarySound read;
  EXPECT_EQ(Load(read, stored), 0u);
  // Even with a larger claim, the object allocates only length bytes. The claimed value is kept
  // apart, and StoredCapacity answers it.
  EXPECT_EQ(read.GetSoundObject()->capacity, length);  // the buffer holds exactly the data
  EXPECT_EQ(read.StoredCapacity(), claimed);
  EXPECT_EQ(Store(read), stored);  // written back byte for byte
  // Clone and Assign both carry StoredCapacity. Their copies therefore store the same bytes and
  // compare equal to the read definition.
  std::unique_ptr<CLibrarySound> copy(static_cast<CLibrarySound*>(read.Clone()));
  EXPECT_EQ(Store(*copy), stored);
  EXPECT_TRUE(copy->IsEqual(read));
  // The source stores its real capacity, so the two records differ only in that word, and IsEqual
  // still tells them apart.
  EXPECT_FALSE(read.IsEqual(*source));  // the capacities differ
  CLibrarySound assigned;
  assigned.Assign(read);
  EXPECT_EQ(assigned.StoredCapacity(), claimed);
  // A new object brings its own capacity.
  read.SetSoundObject(static_cast<CSoundImpl*>(source->GetSoundObject()->Clone()));
  EXPECT_EQ(read.StoredCapacity(), read.GetSoundObject()->capacity);
}

TEST(LibrarySound, OlderRecordsHaveNoRatesAndANewRecordReplacesTheObject) {
  auto source = ToneSound();
  Bytes stored = Store(*source);
  // A version-2 record ends before the two 4-byte rates, hence 8 bytes are cut from the version-3
  // record.
  stored.resize(stored.size() - 8);  // no sample rate and bit rate before version 3
  CLibrarySound read;
  // read already holds an object from InitFromFile. After Load its length matches the tone's and
  // both rates, absent from the record, read as 0.
  read.InitFromFile("old.wav");
  EXPECT_EQ(Load(read, stored, 2), 0u);
  EXPECT_EQ(read.GetSoundObject()->sampleRate, 0u);
  EXPECT_EQ(read.GetSoundObject()->bitRate, 0u);
  EXPECT_EQ(read.GetSoundObject()->length, source->GetSoundObject()->length);
}

TEST(LibrarySound, CopiesCloneTheObject) {
  auto source = ToneSound();
  source->linkage.Set(kLinkageExport, "tone", "", "", 1);
  // Clone returns the base type CGSound; the dynamic_cast checks that the copy is still a
  // CLibrarySound.
  std::unique_ptr<CGSound> copy(source->Clone());
  auto* c = dynamic_cast<CLibrarySound*>(copy.get());
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->GetSoundObject(), nullptr);
  // The object, its sample buffer and the export format are each separate allocations in the copy,
  // not pointers shared with the source.
  EXPECT_NE(c->GetSoundObject(), source->GetSoundObject());
  EXPECT_NE(c->GetSoundObject()->data, source->GetSoundObject()->data);
  EXPECT_NE(c->GetExportFormat(), source->GetExportFormat());
  EXPECT_TRUE(c->IsEqual(*source));
  EXPECT_EQ(c->name, source->name);
  EXPECT_EQ(c->linkage.GetIdentifier(), "tone");
  EXPECT_EQ(c->spareInteger, 9);
  // next is null: the copy is not chained into the source's list.
  EXPECT_EQ(c->next, nullptr);
  // The copy lives on after its source is gone.
  const Bytes before = Store(*c);
  source.reset();
  EXPECT_EQ(Store(*c), before);
}

TEST(LibrarySound, EqualityLooksAtModeFormatAndData) {
  auto base = ToneSound();
  // Each case changes one thing on a fresh clone. IsEqual is checked in both directions, and the
  // Content ordering must see the change too.
  struct Case {
    const char* what;
    void (*change)(CLibrarySound&);
  };
  const Case cases[] = {
      {"mode", [](CLibrarySound& s) { s.SetFormatMode(kSoundKeepFormat); }},
      {"export rate",
       [](CLibrarySound& s) {
         s.SetExportFormat({11025, 48, 1});
       }},
      {"export channels",
       [](CLibrarySound& s) {
         s.SetExportFormat({22050, 48, 2});
       }},
      {"rate code", [](CLibrarySound& s) { s.GetSoundObject()->rateCode ^= 1; }},
      {"stereo", [](CLibrarySound& s) { s.GetSoundObject()->type ^= 1; }},
      {"sample count", [](CLibrarySound& s) { ++s.GetSoundObject()->sampleCount; }},
      {"seek samples", [](CLibrarySound& s) { ++s.GetSoundObject()->seekSamples; }},
      {"data byte", [](CLibrarySound& s) { s.GetSoundObject()->data[s.GetSoundObject()->length - 1] ^= 1; }},
      {"length", [](CLibrarySound& s) { --s.GetSoundObject()->length; }},
  };
  // The contents a paste files sounds under agree: equal for equal sounds only.
  auto sameContent = [](const CGSound& a, const CGSound& b) {
    // Two contents count as the same only when both exist and neither orders before the other
    // under operator<, that is, when they are equivalent for a sorted container.
    const std::optional<CSoundContent> x = a.Content();
    const std::optional<CSoundContent> y = b.Content();
    return x && y && !(*x < *y) && !(*y < *x);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CLibrarySound> other(static_cast<CLibrarySound*>(base->Clone()));
    EXPECT_TRUE(other->IsEqual(*base));
    EXPECT_TRUE(sameContent(*other, *base));
    c.change(*other);
    EXPECT_FALSE(other->IsEqual(*base));
    EXPECT_FALSE(base->IsEqual(*other));
    EXPECT_FALSE(sameContent(*other, *base));
  }
  // The name and id do not take part.
  std::unique_ptr<CLibrarySound> renamed(static_cast<CLibrarySound*>(base->Clone()));
  renamed->name = "other";
  renamed->id = 12;
  EXPECT_TRUE(renamed->IsEqual(*base));
  EXPECT_TRUE(sameContent(*renamed, *base));
  // Without a sound object, equal to another without one only.
  CLibrarySound empty;
  CLibrarySound alsoEmpty;
  EXPECT_TRUE(empty.IsEqual(alsoEmpty));
  // Two empty definitions give equal contents, so Content yields a value even without a sound
  // object. An empty definition and the tone do not match.
  EXPECT_TRUE(sameContent(empty, alsoEmpty));
  EXPECT_FALSE(sameContent(empty, *base));
}

TEST(LibrarySound, AssignTakesACloneAndKeepsTheMode) {
  auto source = ToneSound();
  source->id = 6;
  CLibrarySound target;
  target.InitFromFile("before.wav");
  target.SetFormatMode(kSoundKeepFormat);
  // Assign clones the source's object and takes its id and export format, but the target keeps its
  // own format mode.
  target.Assign(*source);
  EXPECT_NE(target.GetSoundObject(), source->GetSoundObject());
  EXPECT_EQ(target.GetSoundObject()->length, source->GetSoundObject()->length);
  EXPECT_EQ(target.GetFormatMode(), kSoundKeepFormat);
  EXPECT_EQ(target.id, 6);
  EXPECT_EQ(target.GetExportFormat()->bitRate, 48u);
  // Setting the same object again keeps it; another one replaces (and releases) it.
  CSoundImpl* own = target.GetSoundObject();
  // Setting the pointer it already owns must keep that object alive rather than release it and go
  // on holding it.
  target.SetSoundObject(own);
  EXPECT_EQ(target.GetSoundObject(), own);
  // CreateSoundIns makes a fresh object, which replaces the owned one.
  target.SetSoundObject(CreateSoundIns());
  EXPECT_NE(target.GetSoundObject(), nullptr);
}

TEST(LibrarySound, ExportsItsDataAsAFile) {
  auto sound = ToneSound();
  const auto path = zentrix::testing::OutputDir() / "sound_definition_export.wav";
  // ExportToFile writes the object's data to the path; the resulting file must be larger than 44
  // bytes.
  EXPECT_TRUE(sound->ExportToFile(path.string().c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 44u);
  CLibrarySound empty;
  // Without an object there is nothing to write, and ExportToFile answers false.
  EXPECT_FALSE(empty.ExportToFile(path.string().c_str()));
}

TEST(LibrarySound, EveryTruncatedRecordRaisesTheArchiveException) {
  auto source = ToneSound();
  const Bytes stored = Store(*source);
  // Every cut length within 80 bytes of either end is tried, and the middle is sampled in steps of
  // 97. For a 9000-byte record, n runs 0 to 80, then 177, 274 and so on until within 80 of the
  // end, then one by one to 8999.
  for (size_t n = 0; n < stored.size(); n += (n < 80 || stored.size() - n < 80) ? 1 : 97) {
    SCOPED_TRACE(n);
    CLibrarySound read;
    EXPECT_NE(LoadFailure(read, Bytes(stored.begin(), stored.begin() + n)), -1);
  }
}

TEST(LibrarySound, AHugeDataLengthIsRefusedWithoutAllocating) {
  for (uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000001u, 1000u}) {
    SCOPED_TRACE(length);
    zentrix::testing::ByteImage b;
    // A hand-built record in the stored layout, whose data-length field takes each value of the
    // loop.
    b.i32(1).str("a.wav").str("").i32(0).i32(3);
    // Only 16 bytes follow the length field, so every listed length, even 1000, exceeds what the
    // record holds, and each read must fail.
    b.u8(3).u8(2).u8(1).u8(0).u32(10).u16(0).u32(length).zeros(16);
    CLibrarySound read;
    EXPECT_NE(LoadFailure(read, b.get()), -1);
  }
}

TEST(LibrarySound, AMovieCopyClonesEverySoundObject) {
  SoundDefinitionModule module;
  CMovie movie;
  // The two sounds differ in channel count, so after the copy they must still be unequal.
  const int32_t first = movie.AddSound(ToneSound("sound_definition_a.wav", 1).release());
  const int32_t second = movie.AddSound(ToneSound("sound_definition_b.wav", 2).release());
  std::unique_ptr<CMovie> copy(movie.Clone());
  ASSERT_EQ(copy->CountSounds(), 2);
  for (int32_t id : {first, second}) {
    SCOPED_TRACE(id);
    const auto* a = dynamic_cast<const CLibrarySound*>(movie.FindSound(id));
    const auto* b = dynamic_cast<const CLibrarySound*>(copy->FindSound(id));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Each sound object of the copied movie is its own allocation, and it still compares equal to
    // the original.
    EXPECT_NE(a->GetSoundObject(), b->GetSoundObject());
    EXPECT_TRUE(b->IsEqual(*a));
  }
  EXPECT_FALSE(copy->FindSound(first)->IsEqual(*copy->FindSound(second)));
}

// A movie clip whose first frame starts the sound, listed in the library.
int32_t ClipWithSound(CMovie& movie, CGSound* sound) {
  // AddSound takes the raw pointer; callers pass released unique_ptrs, so the movie owns the sound
  // from here on.
  const int32_t soundId = movie.AddSound(sound);
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "noise");
  // The first frame of the clip's first layer starts the sound with event sync. The envelope point
  // gives the reference more than its id to carry through a round trip.
  clip->layers->frames->soundRef.Set(soundId, kSoundSyncEvent, 3, 0);
  clip->layers->frames->soundRef.envelope.push_back({0, 1000, 2000});
  auto* item = new CSymbol;
  // The library item holds the clip as a movie-clip unit; ExportComponent is later given that kind
  // and the clip id.
  item->AddUnit(kUnitMovieClip, clip->id);
  item->libraryName = "Noise";
  movie.AddLibraryItem(item);
  return clip->id;
}

std::string Export(CMovie& movie, int32_t kind, int32_t id, const char* name) {
  const std::string path = (zentrix::testing::OutputDir() / name).string();
  // ExportComponent answers 1 on success. A failure is recorded by the expectation, but the path
  // is still returned.
  EXPECT_EQ(movie.ExportComponent(path.c_str(), kind, id), 1);
  return path;
}

TEST(LibrarySoundComponent, ExportImportExportGivesIdenticalBytes) {
  SoundDefinitionModule module;
  CMovie source;
  auto tone = ToneSound("sound_definition_component.wav", 2);
  CLibrarySound* original = tone.get();
  const int32_t clip = ClipWithSound(source, tone.release());
  const std::string first = Export(source, kUnitMovieClip, clip, "sound_first.kqz");

  CMovie fresh;
  int32_t kind = 0;
  int32_t id = 0;
  // ImportComponent fills in the kind and id of the imported clip, and the second export uses
  // them.
  ASSERT_EQ(fresh.ImportComponent(first.c_str(), &kind, &id), 1);
  ASSERT_EQ(fresh.CountSounds(), 1);
  const std::string second = Export(fresh, kind, id, "sound_second.kqz");
  // Identical files after export, import and export again show that the importer keeps everything
  // the exporter writes, the sound record included.
  EXPECT_EQ(zentrix::testing::ReadFile(first), zentrix::testing::ReadFile(second));

  const auto* imported = dynamic_cast<const CLibrarySound*>(fresh.sounds.First());
  ASSERT_NE(imported, nullptr);
  EXPECT_NE(imported->GetSoundObject(), original->GetSoundObject());
  EXPECT_TRUE(imported->IsEqual(*original));
  // The two-channel tone reads back with type 1.
  EXPECT_EQ(imported->GetSoundObject()->type, 1);
  EXPECT_EQ(imported->GetSoundObject()->sampleRate, original->GetSoundObject()->sampleRate);
  const CCyObject* clipRead = fresh.FindTimeline(kTimelineMovieClip, id);
  ASSERT_NE(clipRead, nullptr);
  // The imported clip's sound reference names the id that the fresh movie gave the imported sound.
  EXPECT_EQ(clipRead->layers->frames->soundRef.GetSoundId(), imported->id);
}

TEST(LibrarySoundComponent, ASoundIsRefusedWithoutTheModule) {
  CMovie source;
  const int32_t clip = ClipWithSound(source, ToneSound().release());
  std::string path;
  {
    // The module lives only around the export. Its destructor clears both seams before the import,
    // which must then refuse the sound and add none.
    SoundDefinitionModule module;
    path = Export(source, kUnitMovieClip, clip, "sound_unregistered.kqz");
  }
  CMovie fresh;
  int32_t kind = 0;
  int32_t id = 0;
  EXPECT_NE(fresh.ImportComponent(path.c_str(), &kind, &id), 1);
  EXPECT_EQ(fresh.CountSounds(), 0);
}

TEST(LibrarySoundComponent, ADamagedSoundRecordLeavesTheMovieAsItWas) {
  SoundDefinitionModule module;
  CMovie source;
  const int32_t clip = ClipWithSound(source, ToneSound().release());
  const std::string path = Export(source, kUnitMovieClip, clip, "sound_damaged.kqz");
  Bytes bytes = zentrix::testing::ReadFile(path);
  // Cut inside the sound's data.
  bytes.resize(bytes.size() / 2);
  // Halving the file cuts inside the sound's data. The import fails, and the fresh movie gains no
  // sound, so nothing of a half-read component is kept.
  const std::string cut = (zentrix::testing::OutputDir() / "sound_damaged_cut.kqz").string();
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  CMovie fresh;
  int32_t kind = 0;
  int32_t id = 0;
  EXPECT_NE(fresh.ImportComponent(cut.c_str(), &kind, &id), 1);
  EXPECT_EQ(fresh.CountSounds(), 0);
}

// Tag codes of an uncompressed SWF file, in order.
std::vector<uint16_t> TagCodes(const Bytes& file) {
  std::vector<uint16_t> codes;
  // An SWF header is 8 bytes: a 3-byte signature, a version byte and a 4-byte file length. 'F'
  // starts the signature of an uncompressed file.
  if (file.size() < 9 || file[0] != 'F') return codes;
  // The stage RECT's first 5 bits give the bit width N of its four fields, so the RECT takes 5 +
  // 4N bits. For example, file[8] = 0x78 gives N = 15, which is 65 bits rounded up to 9 bytes.
  const size_t rectBits = 5 + 4 * (file[8] >> 3);
  // The RECT is followed by a 2-byte frame rate and a 2-byte frame count, hence + 4. With a 9-byte
  // RECT the first tag starts at byte 21.
  size_t at = 8 + (rectBits + 7) / 8 + 4;
  while (at + 2 <= file.size()) {
    // Each tag header is a little-endian 16-bit word whose upper 10 bits are the tag code and
    // whose lower 6 bits are the length.
    const uint16_t head = static_cast<uint16_t>(file[at] | file[at + 1] << 8);
    at += 2;
    uint32_t length = head & 0x3F;
    // A short length of 0x3F means the real length follows as a 32-bit little-endian word.
    if (length == 0x3F) {
      if (at + 4 > file.size()) break;
      length = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
      at += 4;
    }
    codes.push_back(static_cast<uint16_t>(head >> 6));
    // A length running past the end leaves at beyond the file size, and the loop stops.
    at += length;
  }
  return codes;
}

TEST(LibrarySoundEmitter, ConvertedAndWrittenAsDefineSoundAndStartSound) {
  SoundDefinitionModule module;
  auto movie = NewMovie();
  auto tone = ToneSound();
  // In export mode the emitter converts using the export format. Here that is 11025 Hz mono, which
  // comes back as an MP3 sound with type 0.
  tone->SetFormatMode(kSoundExportFormat);
  tone->SetExportFormat({11025, 32, 1});
  const int32_t soundId = movie->AddSound(tone.release());
  FirstSceneFrame(*movie)->soundRef.Set(soundId, kSoundSyncEvent, 2, 0);
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  // The converted sound is the only entry in the emitted movie's library.
  const auto& library = emitter.GetMovie()->properties->library;
  ASSERT_EQ(library.size(), 1u);
  const auto* converted = dynamic_cast<SWFMovieData::CSound*>(library[0]);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->format, SWFMovieData::kSoundMp3);
  EXPECT_EQ(converted->sampleRate, 11025u);
  EXPECT_EQ(converted->type, 0);
  EXPECT_GT(converted->length, 0u);
  // TagCodes reads only uncompressed files, so compression is turned off before writing.
  emitter.GetMovie()->properties->compressed = 0;
  const auto path = zentrix::testing::OutputDir() / "sound_definition.swf";
  ASSERT_EQ(emitter.WriteSwf(path.string().c_str()), 1);
  const std::vector<uint16_t> codes = TagCodes(zentrix::testing::ReadFile(path.string()));
  // 14 and 15 are the SWF tag codes of DefineSound and StartSound; the definition must come before
  // the tag that starts it.
  constexpr uint16_t kDefineSound = 14;
  constexpr uint16_t kStartSound = 15;
  const auto define = std::find(codes.begin(), codes.end(), kDefineSound);
  const auto start = std::find(codes.begin(), codes.end(), kStartSound);
  ASSERT_NE(define, codes.end());
  ASSERT_NE(start, codes.end());
  EXPECT_LT(define, start);
}

TEST(LibrarySoundEmitter, InitRegistersBothSeams) {
  SoundDefinitionModule module;
  // CreateSoundDefinition goes through the factory seam that the module registered.
  std::unique_ptr<CGSound> made(CreateSoundDefinition());
  ASSERT_NE(dynamic_cast<CLibrarySound*>(made.get()), nullptr);
  // A definition without an object gives the emitter nothing to convert.
  auto movie = NewMovie();
  // A bare CLibrarySound has no sound object, and EmitMovie must throw CNotSupportedException when
  // it meets one.
  const int32_t soundId = movie->AddSound(new CLibrarySound);
  FirstSceneFrame(*movie)->soundRef.Set(soundId, kSoundSyncEvent, 1, 0);
  CSWFEmitter emitter(movie.get(), nullptr);
  bool refused = false;
  try {
    emitter.EmitMovie();
  } catch (CNotSupportedException* e) {
    // MFC exceptions are thrown by pointer and freed with Delete, not with delete.
    e->Delete();
    refused = true;
  }
  EXPECT_TRUE(refused);
}

}  // namespace
