// Growth checks of the sound import: whatever a WAV or MP3 file can repeat (chunks, samples,
// frames, tags, junk between frames), imported (CSoundImpl::LoadFile) and converted to a movie's
// sound format (ConvertTo) as the editor does, at n and 8n in one run. The decoding graph works on
// threads of its own: the CPU time of the whole process is counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/exceptions.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/graph_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace graphtest;

// Writes the input into the test's folder and imports it there, then converts what was imported; a
// file the import refuses (several ID3v2 tags, a long run of zeros before the first frame) costs
// what finding that out costs.
void ImportInput(const std::string& input) {
  const std::string path = (zentrix::testing::OutputDir() / "input.sound").string();
  zentrix::testing::WriteFile(path, Bytes(input.begin(), input.end()));
  try {
    CSoundImpl sound;
    if (sound.LoadFile(path.c_str(), 0) != 1) return;
    CSoundImpl converted;
    EXPECT_TRUE(sound.ConvertTo(&converted, SWFMovieData::SoundFormat{11025, 16, 1}));
  } catch (CException* e) {
    e->Delete();
    ADD_FAILURE() << "the import threw";
  }
}

testing::GrowthCase SoundCase(const std::string& name, std::size_t n,
                              std::function<Bytes(std::size_t)> make) {
  return {name, n,
          [make](std::size_t k) {
            const Bytes bytes = make(k);
            return std::string(bytes.begin(), bytes.end());
          },
          ImportInput, /*wholeProcess*/ true};
}

// A WAV of a short tone with `count` unknown chunks before its format chunk (or before its data).
Bytes WavWithChunks(std::size_t count, bool beforeData) {
  const Bytes wav = SineWav(440, 11025, 2048, 1, 16);
  // RIFF header (12 bytes), "fmt " chunk (24 bytes), then "data".
  const std::size_t at = beforeData ? 36 : 12;
  Bytes out(wav.begin(), wav.begin() + std::ptrdiff_t(at));
  for (std::size_t k = 0; k < count; ++k) {
    PutText(out, "junk");
    PutLe32(out, 6);
    PutText(out, "abcdef");
  }
  out.insert(out.end(), wav.begin() + std::ptrdiff_t(at), wav.end());
  const uint32_t riff = uint32_t(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);
  return out;
}

Mp3Stream ToneMp3(uint32_t frames) {
  Mp3Options options;
  options.rate = 22050;
  options.channels = 1;
  options.kbps = 32;
  return MakeMp3(440, frames, options);
}

// The frames of an MP3 (a whole frame at each header, by its length).
std::vector<Bytes> Mp3Frames(const Bytes& mp3) {
  std::vector<Bytes> frames;
  std::size_t i = 0;
  while (i + 4 <= mp3.size() && mp3[i] == 0xFF && (mp3[i + 1] & 0xE0) == 0xE0) {
    // MPEG-2 layer III at 22050 Hz: 576 samples a frame, length 72 x bit rate / rate + padding.
    static const int kRates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    const int kbps = kRates[mp3[i + 2] >> 4];
    const std::size_t length = std::size_t(72 * kbps * 1000 / 22050) + ((mp3[i + 2] >> 1) & 1);
    if (length < 4 || i + length > mp3.size()) break;
    frames.emplace_back(mp3.begin() + std::ptrdiff_t(i), mp3.begin() + std::ptrdiff_t(i + length));
    i += length;
  }
  return frames;
}

// An MP3 of the tone's frames after `count` copies of `lead`, with `between` put between frames
// from the third on.
Bytes Mp3With(const std::vector<Bytes>& frames, std::size_t count, const Bytes& lead, const Bytes& between) {
  Bytes out;
  for (std::size_t k = 0; k < count; ++k) out.insert(out.end(), lead.begin(), lead.end());
  for (const Bytes& f : frames) {
    // The first two frames stay together: the import takes a stream whose first frame is
    // followed at once by another.
    if (&f - &frames.front() >= 2) out.insert(out.end(), between.begin(), between.end());
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

TEST(SoundImportGrowth, WavChunksAndSamples) {
  const testing::GrowthCase cases[] = {
      SoundCase("WAV of n chunks before its format", 16384,
                [](std::size_t n) { return WavWithChunks(n, false); }),
      SoundCase("WAV of n chunks before its data", 16384,
                [](std::size_t n) { return WavWithChunks(n, true); }),
      SoundCase("WAV of n samples", 65536,
                [](std::size_t n) { return SineWav(440, 22050, uint32_t(n), 2, 16); }),
  };
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

TEST(SoundImportGrowth, Mp3FramesTagsAndJunk) {
  const std::vector<Bytes> frames = Mp3Frames(ToneMp3(576 * 24).bytes);
  ASSERT_GE(frames.size(), 16u);
  const std::vector<Bytes> few(frames.begin(), frames.begin() + 16);
  const Bytes id3 = MakeId3v2(32, false);
  const Bytes falseSync = {0xFF, 0xF3, 0x48, 0xC4, 0x00, 0x00, 0x00};  // a header not followed by a frame
  const testing::GrowthCase cases[] = {
      SoundCase("MP3 of n frames", 256, [](std::size_t n) { return ToneMp3(uint32_t(576 * n)).bytes; }),
      SoundCase("MP3 of n ID3v2 tags in front", 1024,
                [&](std::size_t n) { return Mp3With(few, n, id3, {}); }),
      SoundCase("MP3 of n zero blocks in front", 1024,
                [&](std::size_t n) { return Mp3With(few, n, Bytes(64, 0), {}); }),
      SoundCase("MP3 of n false frame headers in front", 1024,
                [&](std::size_t n) { return Mp3With(few, n, falseSync, {}); }),
      SoundCase("MP3 of n frames with junk between", 256,
                [&](std::size_t n) {
                  std::vector<Bytes> many;
                  for (std::size_t k = 0; k < n; ++k) many.push_back(frames[k % frames.size()]);
                  return Mp3With(many, 0, {}, Bytes(40, 0x55));
                }),
      // Padding past the junk's reach, and junk that spells the stream's own header word.
      SoundCase("MP3 of 16 frames with n zeros between", 4096,
                [&](std::size_t n) { return Mp3With(few, 0, {}, Bytes(n, 0)); }),
      SoundCase("MP3 of 16 frames with n header words between", 1024,
                [&](std::size_t n) {
                  Bytes words;
                  for (std::size_t k = 0; k < n; ++k)
                    words.insert(words.end(), few[0].begin(), few[0].begin() + 4);
                  return Mp3With(few, 0, {}, words);
                }),
      // Junk of header words that overlap one another's claims, and frames chained exactly whose
      // bodies spell the header word every 20 bytes: the choice of frames looks at each once.
      SoundCase("MP3 of 16 frames with n header words 33 bytes apart between", 256,
                [&](std::size_t n) {
                  Bytes words(33 * n, 0x11);
                  for (std::size_t k = 0; k < n; ++k)
                    std::copy(few[0].begin(), few[0].begin() + 4, words.begin() + std::ptrdiff_t(33 * k));
                  return Mp3With(few, 0, {}, words);
                }),
      SoundCase("MP3 of n frames chained, each spelling header words", 256,
                [&](std::size_t n) {
                  std::vector<Bytes> many;
                  for (std::size_t k = 0; k < n; ++k) {
                    Bytes frame = frames[k % frames.size()];
                    for (std::size_t at = 20; at + 4 <= frame.size(); at += 20)
                      std::copy(frame.begin(), frame.begin() + 4, frame.begin() + std::ptrdiff_t(at));
                    many.push_back(frame);
                  }
                  return Mp3With(many, 0, {}, {});
                }),
  };
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

}  // namespace
