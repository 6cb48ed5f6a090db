// MP3 files whose frames do not keep one format: a movie's MP3 sound has one rate and one channel
// count, so a file that changes them after its first frame is refused on every road that decodes
// it, rather than imported with a count that leaves out, or a conversion that drops, what differs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/test_output.h"
#include "sound/codec/mpeg_audio_header.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/mp3_tag_fixtures.h"
#include "sound/tests/sound_fixtures.h"

using namespace SWFMovieData;
using namespace soundtest;
using namespace mp3tags;

namespace {

struct Piece {
  uint32_t rate;
  int channels;
  uint32_t kbps;
};

// Half a second of a tone in the piece's format, as LAME writes it.
std::vector<uint8_t> ToneMp3(const Piece& piece) {
  const auto pcm = Sine(440, piece.rate, piece.rate / 2, piece.channels);
  return EncodeMp3(pcm, piece.channels, piece.rate, piece.rate, piece.kbps,
                   piece.channels == 1 ? kMp3ModeMono : kMp3ModeStereo)
      .bytes;
}

// A tone in a's format followed by one in b's.
std::vector<uint8_t> Joined(const Piece& a, const Piece& b) {
  std::vector<uint8_t> bytes = ToneMp3(a);
  const std::vector<uint8_t> tail = ToneMp3(b);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// A frame that claims Layer II. At 32 kbps an MPEG-1 Layer II frame is as long as a Layer III one,
// so frames relabelled so still follow each other.
void ClaimLayer2(std::vector<uint8_t>* frame) {
  (*frame)[1] = static_cast<uint8_t>(((*frame)[1] & ~6) | 4);
}

// The frames from the middle of the data on claim Layer II.
std::vector<uint8_t> SecondHalfAsLayer2(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  for (std::vector<uint8_t> frame : WholeMp3Frames(bytes)) {
    if (out.size() >= bytes.size() / 2) ClaimLayer2(&frame);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// What the three roads that decode a sound answer for the bytes: loaded from a file, imported from
// it, and kept as a sound's data (read from a movie) and converted to another format.
struct RoadAnswers {
  int load = 0;
  uint32_t loadedSamples = 0;
  uint32_t loadedRate = 0;
  uint8_t loadedType = 0;      // 0 mono, 1 stereo
  uint64_t loadedSkipped = 0;  // bytes the load says hold no sound
  int imported = 0;
  uint64_t importedSkipped = 0;  // bytes the import says hold no sound
  bool converted = false;
  uint32_t convertedSamples = 0;
  bool convertedData = false;
  bool copied = false;  // converted to the format the kept sound claims: its frames copied
  std::vector<uint8_t> copiedBytes;
};

RoadAnswers TakeEveryRoad(const std::string& name, const std::vector<uint8_t>& bytes,
                          const std::string& extension = ".mp3") {
  const std::string stem = zentrix::testing::OutputDir() / name;
  const std::string file = stem + extension;
  zentrix::testing::WriteFile(file, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  RoadAnswers roads;
  CSoundImpl loaded;
  roads.load = loaded.LoadFile(file.c_str(), 0);
  roads.loadedSamples = loaded.sampleCount;
  roads.loadedRate = loaded.sampleRate;
  roads.loadedType = loaded.type;
  roads.loadedSkipped = loaded.skippedBytes;
  CSoundImpl importer;
  roads.imported =
      importer.ImportFile(file.c_str(), (stem + " imported.mp3").c_str(), SoundFormat{44100, 64, 2});
  roads.importedSkipped = importer.skippedBytes;
  CSoundImpl kept;
  auto* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  kept.AdoptData(block, static_cast<uint32_t>(bytes.size()));
  kept.format = kSoundMp3;
  CSoundImpl target;
  roads.converted = kept.ConvertTo(&target, SoundFormat{44100, 128, 2});
  roads.convertedSamples = target.sampleCount;
  roads.convertedData = target.data != nullptr;
  CSoundImpl claimed;
  auto* copy = static_cast<uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(copy, bytes.data(), bytes.size());
  claimed.AdoptData(copy, static_cast<uint32_t>(bytes.size()));
  claimed.format = kSoundMp3;
  claimed.size = 1;
  claimed.type = 1;
  claimed.sampleRate = 44100;
  claimed.bitRate = 64000;
  CSoundImpl copyTarget;
  roads.copied = claimed.ConvertTo(&copyTarget, SoundFormat{44100, 64, 2});
  if (copyTarget.data) roads.copiedBytes.assign(copyTarget.data, copyTarget.data + copyTarget.length);
  return roads;
}

// Refused as a stream with no one format: load as the other sounds it cannot read, import with
// the answer for a stream that cannot be probed, conversion with no data.
void ExpectRefusedOnEveryRoad(const RoadAnswers& roads) {
  EXPECT_EQ(roads.load, -5);
  EXPECT_EQ(roads.imported, -2);
  EXPECT_FALSE(roads.converted);
  EXPECT_FALSE(roads.convertedData);
  EXPECT_FALSE(roads.copied);
}

}  // namespace

TEST(SoundObject, Mp3FramesThatChangeFormatMidStreamAreRefusedOnEveryRoad) {
  const Piece stereo44{44100, 2, 64};
  const Piece mono44{44100, 1, 64};
  const Piece stereo8{8000, 2, 16};
  const Piece mono22{22050, 1, 32};
  const Piece stereo22{22050, 2, 32};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool refused;
  };
  const Case cases[] = {
      {"44.1 kHz then 8 kHz", Joined(stereo44, stereo8), true},
      {"8 kHz then 44.1 kHz", Joined(stereo8, stereo44), true},
      {"stereo then mono", Joined(stereo44, mono44), true},
      {"mono then stereo", Joined(mono22, stereo22), true},
      {"Layer III then Layer II", SecondHalfAsLayer2(ToneMp3(Piece{44100, 1, 32})), true},
      {"two pieces of one format", Joined(stereo44, stereo44), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 1000u);
    const RoadAnswers roads = TakeEveryRoad(c.name, c.bytes);
    if (c.refused) {
      ExpectRefusedOnEveryRoad(roads);
    } else {
      // Both pieces are counted: a second of samples, less the encoder's delay and padding.
      EXPECT_EQ(roads.load, 1);
      EXPECT_GT(roads.loadedSamples, 40000u);
      EXPECT_GT(roads.imported, 40000);
      EXPECT_TRUE(roads.converted);
      EXPECT_GT(roads.convertedSamples, 40000u);
      EXPECT_TRUE(roads.copied);
    }
  }
}

// Frames of another format that never come twice in a row: each one is a real frame (the next
// header follows right at its end), so however few and wherever they stand, the stream has no one
// format. Passed over, they were dropped without a word: half the audio for a-b, a third for a-a-b.
TEST(SoundObject, Mp3FramesOfAnotherFormatRefusedHoweverTheyAreInterleaved) {
  const auto stereo44 = WholeMp3Frames(ToneMp3(Piece{44100, 2, 64}));
  const auto mono44 = WholeMp3Frames(ToneMp3(Piece{44100, 1, 64}));
  const auto stereo8 = WholeMp3Frames(ToneMp3(Piece{8000, 2, 16}));
  // Layer III frames of one encoding, and the same frames claiming Layer II.
  const auto layer3 = WholeMp3Frames(ToneMp3(Piece{44100, 1, 32}));
  auto layer2 = layer3;
  for (auto& frame : layer2) ClaimLayer2(&frame);
  ASSERT_GT(stereo44.size(), 10u);
  ASSERT_GT(stereo8.size(), 3u);

  // Frames taken by pattern: 'a' the next of a, 'b' the next of b, repeated while both last; the
  // junk follows each frame of b.
  auto woven = [](const std::vector<std::vector<uint8_t>>& a, const std::vector<std::vector<uint8_t>>& b,
                  const std::string& pattern, const std::vector<uint8_t>& junk = {}) {
    std::vector<uint8_t> out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0;; ++i) {
      const bool fromA = pattern[i % pattern.size()] == 'a';
      size_t& index = fromA ? ia : ib;
      const auto& list = fromA ? a : b;
      if (index >= list.size()) break;
      out.insert(out.end(), list[index].begin(), list[index].end());
      if (!fromA) out.insert(out.end(), junk.begin(), junk.end());
      ++index;
    }
    return out;
  };
  const std::vector<uint8_t> zeros(3, 0);
  auto joined = [](std::vector<std::vector<uint8_t>> pieces) {
    std::vector<uint8_t> out;
    for (const auto& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
    return out;
  };
  const std::vector<uint8_t> allOf44 = joined(stereo44);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"a-b, 44.1 kHz and 8 kHz", woven(stereo44, stereo8, "ab")},
      {"a-a-b, 44.1 kHz and 8 kHz", woven(stereo44, stereo8, "aab")},
      {"b first, one 8 kHz frame", joined({stereo8[1], allOf44})},
      {"b last, one 8 kHz frame", joined({allOf44, stereo8[1]})},
      {"b once in the middle", joined({woven(stereo44, stereo8, "a"), stereo8[1], allOf44})},
      {"channels change, a-b", woven(stereo44, mono44, "ab")},
      {"channels change, a-a-b", woven(stereo44, mono44, "aab")},
      {"layer change, a-b", woven(layer3, layer2, "ab")},
      {"layer change, a-a-b", woven(layer3, layer2, "aab")},
      // Junk behind each frame of another format: the next of its format starts within reach.
      {"a-b, junk after each 8 kHz frame", woven(stereo44, stereo8, "ab", zeros)},
      {"channels change, a-b, junk after each mono frame", woven(stereo44, mono44, "ab", zeros)},
      {"layer change, a-b, junk after each Layer II frame", woven(layer3, layer2, "ab", zeros)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefusedOnEveryRoad(TakeEveryRoad(c.name, c.bytes));
  }
}

// Junk between the frames of one format, as damaged or padded files hold it: each frame before the
// junk is played whole by the decoder, so its body (where the bits may spell a header of another
// format whose length ends on the next header) is not taken for frames, and the stream imports
// whole on every road, as many samples as without the junk.
TEST(SoundObject, Mp3FramesWithJunkBetweenThemImportWhole) {
  const auto pcm = Sine(440, 44100, 4 * 44100, 2);
  const auto frames = WholeMp3Frames(EncodeMp3(pcm, 2, 44100, 44100, 64, kMp3ModeStereo).bytes);
  ASSERT_GT(frames.size(), 100u);
  // The frames (or those of source) with the junk after every every-th.
  auto withJunk = [&frames](const std::vector<uint8_t>& junk, size_t every,
                            const std::vector<std::vector<uint8_t>>* source = nullptr) {
    const auto& from = source ? *source : frames;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < from.size(); ++i) {
      out.insert(out.end(), from[i].begin(), from[i].end());
      if (i % every == every / 2) out.insert(out.end(), junk.begin(), junk.end());
    }
    return out;
  };
  auto afterFirstOnly = [&frames](const std::vector<uint8_t>& junk) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < frames.size(); ++i) {
      out.insert(out.end(), frames[i].begin(), frames[i].end());
      if (i == 0) out.insert(out.end(), junk.begin(), junk.end());
    }
    return out;
  };
  auto ledBy = [&withJunk](std::vector<uint8_t> lead) {
    const std::vector<uint8_t> rest = withJunk({}, 1);
    lead.insert(lead.end(), rest.begin(), rest.end());
    return lead;
  };
  const std::vector<uint8_t> word = {0xFF, 0xFB, 0x52, 0x04};
  std::vector<uint8_t> words60;
  for (int i = 0; i < 60; ++i) words60.insert(words60.end(), word.begin(), word.end());
  const size_t cleanSize = withJunk({}, 1).size();
  const RoadAnswers control = TakeEveryRoad("junk control", withJunk({}, 1));
  ASSERT_EQ(control.load, 1);
  ASSERT_GT(control.loadedSamples, 170000u);
  ASSERT_TRUE(control.copied);
  EXPECT_EQ(control.loadedSkipped, 0u);
  EXPECT_EQ(control.importedSkipped, 0u);
  // The same frames, the 60th with the stream's header word twice in its body, and what they give.
  auto spelled = frames;
  std::copy(word.begin(), word.end(), spelled[60].begin() + 40);
  std::copy(word.begin(), word.end(), spelled[60].begin() + 120);
  const RoadAnswers spelledControl = TakeEveryRoad("junk spelled control", withJunk({}, 1, &spelled));
  ASSERT_EQ(spelledControl.load, 1);
  auto then = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<uint8_t> shortJunkThenZeros =
      then(std::vector<uint8_t>(10, 0xAA), std::vector<uint8_t>(1000, 0));
  std::vector<uint8_t> id3v2 = {'I', 'D', '3', 3, 0, 0, 0, 0, 7, 0x68};  // 1000 bytes of text follow
  id3v2.resize(1010, 't');
  const std::vector<uint8_t> ape = MakeApeTag(254);
  const std::vector<uint8_t> lyrics = then(MakeLyrics3v2(std::string(300, 'l')), MakeId3v1());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const RoadAnswers* clean = nullptr;  // the same frames without the junk, when not the control
    size_t tail = 0;                     // the tags after the frames, which are not told as junk
  };
  // Junk that starts with a sync: read from there, its first word spells no frame (bit-rate index
  // 15, free format) and ends inside the header of the frame behind it.
  const Case cases[] = {
      {"seven zeros after every seventh frame", withJunk(std::vector<uint8_t>(7, 0), 7)},
      {"one zero after every frame", withJunk({0}, 1)},
      {"text after every frame", withJunk({'j', 'u', 'n', 'k'}, 1)},
      {"a hundred zeros after every third frame", withJunk(std::vector<uint8_t>(100, 0), 3)},
      {"a stray 0xFF after every seventh frame", withJunk({0xFF}, 7)},
      {"FF E3 00 after every seventh frame", withJunk({0xFF, 0xE3, 0x00}, 7)},
      {"a stray 0xFF after every frame", withJunk({0xFF}, 1)},
      // The search for the first frame passes over the first: it is taken all the same.
      {"a stray 0xFF after the first frame only", afterFirstOnly({0xFF})},
      {"a zero after the first frame only", afterFirstOnly({0x00})},
      // Junk that spells a whole header word of the stream's or another format: its claim ends
      // inside the frame behind it, and the next junk word follows within reach.
      {"the stream's own header word after every frame", withJunk(word, 1)},
      {"a 32 kbps header word of the stream's format after every frame",
       withJunk({0xFF, 0xFB, 0x10, 0x04}, 1)},
      {"a mono header word after every frame", withJunk({0xFF, 0xFB, 0x52, 0xC4}, 1)},
      {"the stream's own header word before the first frame", ledBy(word)},
      {"240 bytes of header words after every frame", withJunk(words60, 1)},
      // Zero padding longer than the junk's reach.
      {"257 zeros after every seventh frame", withJunk(std::vector<uint8_t>(257, 0), 7)},
      {"2000 zeros after every frame", withJunk(std::vector<uint8_t>(2000, 0), 1)},
      {"10000 zeros after the 50th and the 150th frame", withJunk(std::vector<uint8_t>(10000, 0), 100)},
      // A frame whose body spells header words is a frame all the same, junk after it or not.
      {"junk after a frame whose body spells two header words",
       withJunk(std::vector<uint8_t>(9, 0), 120, &spelled), &spelledControl},
      // A few junk bytes before zero padding, between frames or after the last.
      {"10 AA then 1000 zeros after every seventh frame", withJunk(shortJunkThenZeros, 7)},
      {"10 AA then 1000 zeros after the last frame", then(withJunk({}, 1), shortJunkThenZeros)},
      // Tags confirm the frame before them; those at the end are not data.
      {"an ID3v2 tag after the 100th frame", withJunk(id3v2, 200)},
      {"an APE tag after the last frame", then(withJunk({}, 1), ape), nullptr, ape.size()},
      {"a Lyrics3 tag and an ID3v1 tag after the last frame", then(withJunk({}, 1), lyrics), nullptr,
       lyrics.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoadAnswers roads = TakeEveryRoad(std::string("junk ") + c.name, c.bytes);
    const RoadAnswers& clean = c.clean ? *c.clean : control;
    EXPECT_EQ(roads.load, 1);
    EXPECT_EQ(roads.loadedSamples, clean.loadedSamples);
    EXPECT_EQ(roads.imported, clean.imported);
    EXPECT_TRUE(roads.converted);
    EXPECT_EQ(roads.convertedSamples, clean.convertedSamples);
    EXPECT_TRUE(roads.copied);
    EXPECT_TRUE(roads.copiedBytes == clean.copiedBytes);                  // the frames, without the junk
    EXPECT_EQ(roads.loadedSkipped, c.bytes.size() - c.tail - cleanSize);  // and the junk is told
    EXPECT_EQ(roads.importedSkipped, roads.loadedSkipped);
  }
}

// Junk that spells a frame header of the stream's format every 104 bytes is a chain of 32 kbps frames
// to the walk, and the decoder turns none of them into sound: every byte the load keeps no sound of
// is told, on the import's road as on the load's (before: the frames went untold, 0 bytes skipped).
TEST(SoundObject, Mp3FramesTheDecoderTurnsIntoNoSoundAreTold) {
  // A 128 kbps frame of silence: 417 bytes, 1152 samples, no bytes of the frames before it needed.
  std::vector<uint8_t> silence = {0xFF, 0xFB, 0x90, 0x00};
  silence.resize(417, 0);
  auto frames = [&](int count) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) out.insert(out.end(), silence.begin(), silence.end());
    return out;
  };
  auto words = [](size_t count) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count; ++i) out.insert(out.end(), {0xFF, 0xFB, 0x10, 0x00});
    return out;
  };
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"1040 bytes of 32 kbps words between frames", join({frames(10), words(260), frames(10)})},
      {"4160 bytes of 32 kbps words between frames", join({frames(4), words(1040), frames(4)})},
      {"32 kbps words between every fifth frame",
       join({frames(5), words(52), frames(5), words(52), frames(5)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoadAnswers roads = TakeEveryRoad(std::string("undecoded ") + c.name, c.bytes);
    ASSERT_EQ(roads.load, 1);
    // The sound is the frames of silence: what is not their bytes is told.
    const uint64_t soundBytes = uint64_t(roads.loadedSamples) / 1152 * 417;
    EXPECT_EQ(roads.loadedSkipped + soundBytes, c.bytes.size());
    EXPECT_EQ(roads.importedSkipped, roads.loadedSkipped);
  }
}

namespace {

// The frames in a WAVE file whose format chunk says MPEG audio (tag 0x55) at rate and channels, with
// the Layer III fields that follow (id, flags, block size, frames per block, codec delay).
std::vector<uint8_t> MpegWave(const std::vector<uint8_t>& frames, uint32_t rate, uint16_t channels) {
  std::vector<uint8_t> out;
  auto text = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  auto le16 = [&out](uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto le32 = [&le16](uint32_t v) {
    le16(v & 0xFFFF);
    le16(v >> 16);
  };
  text("RIFF");
  le32(uint32_t(4 + 8 + 30 + 8 + frames.size()));
  text("WAVE");
  text("fmt ");
  le32(30);
  le16(0x55);
  le16(channels);
  le32(rate);
  le32(8000);  // bytes per second
  le16(1);     // block align
  le16(0);     // bits per sample
  le16(12);    // the Layer III fields' size
  le16(1);
  le32(2);
  le16(209);
  le16(1);
  le16(0);
  text("data");
  le32(uint32_t(frames.size()));
  out.insert(out.end(), frames.begin(), frames.end());
  return out;
}

}  // namespace

// MPEG audio kept in a WAVE file is read as the same frames in an .mp3 file are: its format is the
// frames' own (a header that claims another rate once made a 2 s sound import as 11 s, slowed and
// pitched down), and frames that change format are refused on every road, not cut to the first
// format's half without a word.
TEST(SoundObject, Mp3InAWaveFileIsReadAsTheSameFramesInAnMp3File) {
  const Piece stereo44{44100, 2, 64};
  std::vector<uint8_t> withStrayBytes;
  for (const auto& frame : WholeMp3Frames(ToneMp3(stereo44))) {
    withStrayBytes.insert(withStrayBytes.end(), frame.begin(), frame.end());
    withStrayBytes.push_back(0xFF);
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> frames;
    uint32_t headerRate;
    uint16_t headerChannels;
    bool refused;
  };
  const Case cases[] = {
      {"frames as the header says", ToneMp3(stereo44), 44100, 2, false},
      {"header says 8 kHz mono, frames 44.1 kHz stereo", ToneMp3(stereo44), 8000, 1, false},
      {"header says 44.1 kHz stereo, frames 22.05 kHz mono", ToneMp3(Piece{22050, 1, 32}), 44100, 2, false},
      {"a stray 0xFF after every frame", withStrayBytes, 44100, 2, false},
      {"stereo then mono frames", Joined(stereo44, Piece{44100, 1, 64}), 44100, 2, true},
      {"44.1 kHz then 8 kHz frames", Joined(stereo44, Piece{8000, 2, 16}), 44100, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("in wave ") + c.name;
    const RoadAnswers roads = TakeEveryRoad(name, MpegWave(c.frames, c.headerRate, c.headerChannels), ".wav");
    if (c.refused) {
      ExpectRefusedOnEveryRoad(roads);
      continue;
    }
    const RoadAnswers bare = TakeEveryRoad(name + " bare", c.frames);
    ASSERT_EQ(bare.load, 1);
    EXPECT_EQ(roads.load, 1);
    EXPECT_EQ(roads.loadedRate, bare.loadedRate);
    EXPECT_EQ(roads.loadedType, bare.loadedType);
    EXPECT_EQ(roads.loadedSamples, bare.loadedSamples);
    EXPECT_EQ(roads.imported, bare.imported);
    EXPECT_TRUE(roads.converted);
    EXPECT_EQ(roads.convertedSamples, bare.convertedSamples);
    EXPECT_EQ(roads.copied, bare.copied);
    EXPECT_TRUE(roads.copiedBytes == bare.copiedBytes);
  }
}
