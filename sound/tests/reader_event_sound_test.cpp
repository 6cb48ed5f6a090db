// A movie's DefineSound read back: the read decodes no MP3 (the format comes from the frame
// headers, the peaks wait for BuildPeaks), and data that is not what the record says is kept and
// told through the read's question.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/decoded_fields.h"
#include "sound/tests/mp3_tag_fixtures.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/sound.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/reader_fixtures.h"

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// A DefineSound body: id 1, the format byte, the sample count, seek samples for MP3, the data.
Bytes DefineSoundBody(uint8_t format, uint32_t samples, const Bytes& data) {
  Bytes body;
  PutU16(body, 1);
  body.push_back(format);
  PutU32(body, samples);
  if (format >> 4 == kSoundMp3) PutU16(body, 0);
  body.insert(body.end(), data.begin(), data.end());
  return body;
}

// A movie of one DefineSound record, started in its only frame.
Bytes EventSoundMovie(const Bytes& defineSound) {
  Bytes start;
  PutU16(start, 1);
  start.push_back(0);
  return SwfFileBytes({TagRecordBytes(14, defineSound, true), TagRecordBytes(15, start), ShowFrame(), End()},
                      true);
}

// The MP3 frames of a sine: the first `count` whole frames of the encoder's output, cycled.
Bytes Mp3Frames(uint32_t rate, int channels, uint32_t kbps, size_t count) {
  const auto pcm = soundtest::Sine(440, rate, rate / 2, channels);
  const auto mp3 =
      soundtest::EncodeMp3(pcm, channels, rate, rate, kbps, channels == 2 ? kMp3ModeStereo : kMp3ModeMono);
  const auto frames = soundtest::WholeMp3Frames(mp3.bytes);
  Bytes out;
  for (size_t i = 0; i < count && !frames.empty(); ++i)
    out.insert(out.end(), frames[i % frames.size()].begin(), frames[i % frames.size()].end());
  return out;
}

uint8_t Mp3FormatByte(uint32_t rate, int channels) {
  return static_cast<uint8_t>(kSoundMp3 << 4 | CodeOfRate(rate) << 2 | 2 | (channels - 1));
}

struct ReadSound {
  std::unique_ptr<CMovie> movie = std::make_unique<CMovie>();
  int result = 0;
  size_t asked = 0;
  const CSound* sound = nullptr;  // the library's only symbol, when it is a sound
};

ReadSound ReadEventSound(const std::string& name, const Bytes& defineSound) {
  ReadSound read;
  const std::string path = WriteTestFile(name + ".swf", EventSoundMovie(defineSound));
  zentrix::ui::ScriptedResponder responder;
  CBuildContext context;
  read.result = ReadMovieFile(context, read.movie.get(), path.c_str(), nullptr, 0);
  read.asked = responder.Requests().size();
  const auto& library = read.movie->properties->library;
  if (library.size() == 1) read.sound = dynamic_cast<const CSound*>(library[0]);
  return read;
}

// Whatever the sound's length, the read walks the MP3 frame headers and decodes nothing: no peaks
// are made, and the fields it gives are those the decode gives when the peaks are asked for.
TEST(ReaderEventSound, Mp3IsNotDecodedAtRead) {
  struct Case {
    const char* name;
    uint32_t rate;
    int channels;
    uint32_t kbps;
    size_t frames;
  };
  const Case cases[] = {
      {"22 kHz mono, n frames", 22050, 1, 32, 40},
      {"22 kHz mono, 8n frames", 22050, 1, 32, 320},
      {"44 kHz stereo, n frames", 44100, 2, 64, 40},
      {"44 kHz stereo, 8n frames", 44100, 2, 64, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes frames = Mp3Frames(c.rate, c.channels, c.kbps, c.frames);
    ASSERT_FALSE(frames.empty());
    const ReadSound read = ReadEventSound("mp3_" + std::to_string(&c - cases),
                                          DefineSoundBody(Mp3FormatByte(c.rate, c.channels), 1000, frames));
    ASSERT_EQ(read.result, kReadDone);
    EXPECT_EQ(read.asked, 0u);
    ASSERT_NE(read.sound, nullptr);
    EXPECT_EQ(read.sound->peaks, nullptr);
    EXPECT_EQ(read.sound->length, frames.size());
    EXPECT_EQ(read.sound->format, kSoundMp3);
    EXPECT_EQ(read.sound->sampleRate, c.rate);
    EXPECT_EQ(read.sound->bitRate, c.kbps * 1000);

    soundtest::ExpectTheDecodeGivesTheReadFields(*read.sound);
  }
}

// Uncompressed and ADPCM sounds become WAV images in the record's format at read, without peaks;
// their rates are those the image's decode gives.
TEST(ReaderEventSound, SamplesBecomeWaveImagesWithoutPeaks) {
  struct Case {
    const char* name;
    uint8_t format;
    uint32_t samples;
    Bytes data;
  };
  // 4-bit mono ADPCM of 3 samples: code size, initial sample 256, index 0, codes 0 and 0.
  const Case cases[] = {
      {"8-bit mono, 11 kHz", 0x04, 600, Bytes(600, 0x80)},
      {"16-bit stereo little-endian, 22 kHz", 0x3B, 300, Bytes(1200, 0x01)},
      {"ADPCM", 0x14, 3, {0x80, 0x40, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadSound read =
        ReadEventSound("samples_" + std::to_string(&c - cases), DefineSoundBody(c.format, c.samples, c.data));
    ASSERT_EQ(read.result, kReadDone);
    EXPECT_EQ(read.asked, 0u);
    ASSERT_NE(read.sound, nullptr);
    EXPECT_EQ(read.sound->peaks, nullptr);
    EXPECT_EQ(read.sound->sampleCount, c.samples);
    std::unique_ptr<CSoundImpl> decoded(const_cast<CSound*>(read.sound)->Clone());
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->BuildPeaks());
    EXPECT_EQ(decoded->sampleRate, read.sound->sampleRate);
    EXPECT_EQ(decoded->bitRate, read.sound->bitRate);
    EXPECT_EQ(decoded->type, read.sound->type);
  }
}

// Data that is not what its record says is kept, all of it, and the read asks as it does for what
// it does not take; a count past what the data holds is cut to what it holds. A body that ends in
// its fields makes no sound and is asked about too.
TEST(ReaderEventSound, DataUnlikeItsRecordIsTold) {
  const Bytes low = Mp3Frames(22050, 1, 32, 10);
  const Bytes high = Mp3Frames(44100, 1, 64, 10);
  Bytes changing = low;
  changing.insert(changing.end(), high.begin(), high.end());
  constexpr uint32_t kLowFrameSamples = 576;  // MPEG-2 Layer III
  Bytes tagged = low;
  const Bytes ape = mp3tags::MakeApeTag(254);
  tagged.insert(tagged.end(), ape.begin(), ape.end());
  // Twenty frames, then junk of their header word every 33 bytes: no frame of it.
  constexpr uint32_t kStereoFrameSamples = 1152;  // MPEG-1 Layer III
  const Bytes stereo = Mp3Frames(44100, 2, 128, 20);
  Bytes junked = stereo;
  for (int k = 0; k < 40; ++k) {
    junked.insert(junked.end(), stereo.begin(), stereo.begin() + 4);
    junked.resize(junked.size() + 29, 0x11);
  }
  // One MPEG-1 Layer III frame (128 kbps, 44.1 kHz, mono, silent): too little for the walk to take
  // as a stream, yet the data holds its samples.
  Bytes lone = {0xFF, 0xFB, 0x90, 0xC0};
  lone.resize(417);
  struct Case {
    const char* name;
    Bytes body;
    bool asked;
    size_t length;   // of the sound's data; 0: no sound
    uint32_t count;  // the sample count it keeps
  };
  const Case cases[] = {
      {"MP3 as its record says", DefineSoundBody(0x2A, 10 * kLowFrameSamples, low), false, low.size(),
       10 * kLowFrameSamples},
      {"MP3 frames and an APE tag", DefineSoundBody(0x2A, 10 * kLowFrameSamples, tagged), false,
       tagged.size(), 10 * kLowFrameSamples},
      {"MP3 frames that change rate", DefineSoundBody(0x2A, 100, changing), true, changing.size(), 100},
      {"MP3 count past its frames", DefineSoundBody(0x2A, 10 * kLowFrameSamples + 1, low), true, low.size(),
       10 * kLowFrameSamples},
      {"MP3 count past its frames, over junk of header words",
       DefineSoundBody(Mp3FormatByte(44100, 2), 23 * kStereoFrameSamples, junked), true, junked.size(),
       20 * kStereoFrameSamples},
      {"MP3 of no frames", DefineSoundBody(0x2A, 100, Bytes(300, 0x11)), true, 300, 0},
      {"MP3 of one frame, the largest count", DefineSoundBody(0x2E, 0xFFFFFFFF, lone), true, lone.size(),
       1152},
      {"MP3 of zeros, the largest count", DefineSoundBody(0x2E, 0xFFFFFFFF, Bytes(1000, 0)), true, 1000, 0},
      // 2-bit codes: one sample, then 2376 bits of codes for 1188 more, all in the first packet.
      {"ADPCM cut short", DefineSoundBody(0x16, 4000, Bytes(300, 0x11)), true, 46 + 2 * 1189, 1189},
      {"8-bit count past its data", DefineSoundBody(0x04, 601, Bytes(600, 0x80)), true, 46 + 600, 600},
      {"a format the model does not take", DefineSoundBody(0x6A, 100, Bytes(50, 0x11)), true, 50, 100},
      {"a body cut in its fields", {1, 0, 0x2A, 0, 0, 0, 0, 0}, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadSound read = ReadEventSound("unlike_" + std::to_string(&c - cases), c.body);
    ASSERT_EQ(read.result, kReadDone);
    EXPECT_EQ(read.asked, c.asked ? 1u : 0u);
    if (c.length == 0) {
      EXPECT_EQ(read.sound, nullptr);
      continue;
    }
    ASSERT_NE(read.sound, nullptr);
    EXPECT_EQ(read.sound->length, c.length);
    EXPECT_EQ(read.sound->sampleCount, c.count);
  }
}

}  // namespace
