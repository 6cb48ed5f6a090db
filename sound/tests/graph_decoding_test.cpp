// The decoding graph: WAV and MP3 sounds from files and from memory to 16-bit PCM, probes,
// progress, cancellation at every poll, and damaged input.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/testing/test_output.h"
#include "platform/ui/posted_messages.h"
#include "sound/graph/decoding_graph.h"
#include "sound/tests/graph_fixtures.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/work_context.h"

using swf_test::ThrowsWorkCancel;

using namespace graphtest;

namespace {

// Writes the bytes under the test output directory and returns the path, so a file decode reads
// exactly the bytes a memory decode is given.
std::string WriteFixture(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, bytes);
  return path.string();
}

// One decode's outcome: the probe and run return codes, the format the probe reported, and the
// interleaved 16-bit samples the sink collected.
struct Decoded {
  int probe = 0;
  int run = 0;
  bool hasAudio = false;
  UINT rate = 0;
  UINT channels = 0;
  int duration = 0;
  std::vector<int16_t> samples;
};

// Probes, keeps the format the probe found and, when it found audio, runs into a PCM sink.
template <class Probe, class Run>
Decoded Decode(CWorkContext* context, Probe probe, Run run) {
  Decoded out;
  // The decoder and the sink are built with the address of this same flag, so both stages share
  // one status for the whole decode.
  int ok = 1;
  CAudioGraphDecoder decoder(&ok);
  decoder.SetWorkContext(context);
  // The format getters are read even when the probe fails, so a failed probe still records
  // whatever the decoder reports.
  out.probe = probe(decoder);
  out.hasAudio = decoder.HasAudio();
  out.rate = decoder.GetSampleRate();
  out.channels = decoder.GetChannels();
  out.duration = decoder.GetDuration();
  // The run happens only after a successful probe that found audio; otherwise run stays 0 and
  // samples stays empty, which the damaged-input cases rely on.
  if (out.probe && out.hasAudio) {
    CPcmSink sink(&ok);
    out.run = run(decoder, &sink);
    out.samples = sink.Samples();
  }
  return out;
}

// Probes and runs over the same buffer. No window is passed, so 1174 is only the message id the
// run is told to use.
Decoded DecodeMemory(const std::vector<uint8_t>& bytes, CWorkContext* context = nullptr) {
  return Decode(
      context, [&](CAudioGraphDecoder& d) { return d.ProbeMemory(bytes.data(), long(bytes.size())); },
      [&](CAudioGraphDecoder& d, CPcmSink* sink) {
        return d.RunMemory(bytes.data(), long(bytes.size()), sink, nullptr, 1174);
      });
}

// The file counterpart of DecodeMemory: both the probe and the run open the path themselves.
Decoded DecodeFile(const std::string& path, CWorkContext* context = nullptr) {
  return Decode(
      context, [&](CAudioGraphDecoder& d) { return d.ProbeFile(path.c_str()); },
      [&](CAudioGraphDecoder& d, CPcmSink* sink) { return d.RunFile(path.c_str(), sink, nullptr, 1174); });
}

struct WavCase {
  uint32_t rate;
  uint16_t channels;
  uint16_t bits;
};

}  // namespace

// Each format is decoded from memory and from a written file, and both must give the same rate,
// channel count, length and pitch.
TEST(GraphDecoding, WavFromMemoryAndFileKeepsLengthAndFrequency) {
  const WavCase cases[] = {{11025, 1, 8},  {22050, 2, 8},  {44100, 1, 16},
                           {44100, 2, 16}, {22050, 1, 16}, {48000, 2, 16}};
  for (const WavCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bit");
    // Half a second, e.g. 44,100 Hz gives 22,050 frames and a duration near 500 ms.
    const uint32_t frames = c.rate / 2;  // half a second
    std::vector<uint8_t> wav = SineWav(441, c.rate, frames, c.channels, c.bits);
    std::string path = WriteFixture("sine_" + std::to_string(c.rate) + "_" + std::to_string(c.channels) +
                                        "_" + std::to_string(c.bits) + ".wav",
                                    wav);
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
      Decoded d = fromFile ? DecodeFile(path) : DecodeMemory(wav);
      ASSERT_EQ(d.probe, 1);
      ASSERT_TRUE(d.hasAudio);
      EXPECT_EQ(d.rate, c.rate);
      EXPECT_EQ(d.channels, c.channels);
      EXPECT_NEAR(d.duration, 500, 1);
      ASSERT_EQ(d.run, 1);
      // Samples are interleaved, e.g. 22,050 Hz stereo gives 11,025 frames x 2 = 22,050 samples.
      ASSERT_EQ(d.samples.size(), size_t(frames) * c.channels);
      // Each channel is checked on its own, so swapped or mixed channels would show as a wrong
      // frequency.
      for (int ch = 0; ch < c.channels; ++ch)
        EXPECT_NEAR(ZeroCrossingHz(Channel(d.samples, c.channels, ch), c.rate), 441, 2);
    }
  }
}

TEST(GraphDecoding, EightBitSamplesWidenToSixteen) {
  std::vector<uint8_t> data;
  // 64 repeats of four bytes give 256 one-byte samples, one 16-bit sample each.
  for (int i = 0; i < 64; ++i) data.insert(data.end(), {0, 127, 254, 255});
  Decoded d = DecodeMemory(MakeWav(data, 1, 11025, 8));
  ASSERT_EQ(d.run, 1);
  ASSERT_EQ(d.samples.size(), data.size());
  // The expected values centre on 127 with a factor of 258: 0 gives (0 - 127) x 258 = -32766 and
  // 127 gives 0.
  EXPECT_EQ(d.samples[0], -32766);
  EXPECT_EQ(d.samples[1], 0);
  EXPECT_EQ(d.samples[2], 32766);  // (254 - 127) x 258
  // 255 would give 128 x 258 = 33024, above the int16 range, so it is expected to clamp to 32767.
  EXPECT_EQ(d.samples[3], 32767);
}

TEST(GraphDecoding, Mp3FromMemoryAndFile) {
  struct Mp3Case {
    const char* name;
    Mp3Options options;
  };
  Mp3Options plain;
  Mp3Options tagged;
  tagged.id3 = true;
  Mp3Options vbr;
  vbr.vbrHeader = true;
  Mp3Options both;
  both.id3 = true;
  both.vbrHeader = true;
  Mp3Options mono22;
  mono22.rate = 22050;
  mono22.channels = 1;
  mono22.kbps = 64;
  const Mp3Case cases[] = {
      {"plain", plain}, {"id3", tagged}, {"vbr", vbr}, {"id3_vbr", both}, {"mono22", mono22}};
  for (const Mp3Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One second of frames at the case's rate, so the duration must be near 1000 ms.
    const uint32_t frames = c.options.rate;  // one second
    Mp3Stream mp3 = MakeMp3(440, frames, c.options);
    ASSERT_FALSE(mp3.bytes.empty());
    std::string path = WriteFixture(std::string(c.name) + ".mp3", mp3.bytes);
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
      SCOPED_TRACE(fromFile ? "file" : "memory");
      Decoded d = fromFile ? DecodeFile(path) : DecodeMemory(mp3.bytes);
      ASSERT_EQ(d.probe, 1);
      ASSERT_TRUE(d.hasAudio);
      EXPECT_EQ(d.rate, c.options.rate);
      EXPECT_EQ(d.channels, UINT(c.options.channels));
      EXPECT_NEAR(d.duration, 1000, 80);
      ASSERT_EQ(d.run, 1);
      // Every frame LAME wrote decodes: the encoder's delay and padding add under three frames.
      size_t decodedFrames = d.samples.size() / c.options.channels;
      // Layer III frames hold 1152 samples at MPEG-1 rates (32 kHz and up) and 576 at the lower
      // MPEG-2 rates, e.g. 22,050 Hz.
      size_t frameSamples = c.options.rate >= 32000 ? 1152 : 576;
      EXPECT_GE(decodedFrames, frames);
      // At 44,100 Hz this allows between 44,100 and 44,100 + 3,456 decoded frames.
      EXPECT_LE(decodedFrames, frames + 3 * frameSamples);
      // The encoder's delay and padding are near-silent: the frequency is measured in between.
      std::vector<int16_t> left = Channel(d.samples, c.options.channels, 0);
      // An eighth is dropped from each end, e.g. 5,512 samples of 44,100, to skip the encoder's
      // silent start and end.
      std::vector<int16_t> middle(left.begin() + long(left.size() / 8), left.end() - long(left.size() / 8));
      EXPECT_NEAR(ZeroCrossingHz(middle, c.options.rate), 440, 3);
    }
  }
}

TEST(GraphDecoding, Mp3InsideWaveFileDecodes) {
  Mp3Stream mp3 = MakeMp3(440, 22050, Mp3Options{});
  // Format tag 0x55 with 0 bits makes MakeWav write a block align of 1 and a fixed byte rate, so
  // only the data chunk holds the MP3 frames.
  std::vector<uint8_t> wav = MakeWav(mp3.bytes, 2, 44100, 0, 0x55);
  Decoded d = DecodeMemory(wav);
  ASSERT_EQ(d.probe, 1);
  ASSERT_TRUE(d.hasAudio);
  EXPECT_EQ(d.rate, 44100u);
  ASSERT_EQ(d.run, 1);
  // 22,050 stereo frames were encoded at 44,100 Hz, so at least that many frames must come back.
  EXPECT_GE(d.samples.size() / 2, 22050u);
  std::vector<int16_t> left = Channel(d.samples, 2, 0);
  std::vector<int16_t> middle(left.begin() + 4000, left.end() - 4000);
  EXPECT_NEAR(ZeroCrossingHz(middle, 44100), 440, 3);
}

TEST(GraphDecoding, FileRunReportsProgressMemoryRunDoesNot) {
  std::vector<uint8_t> wav = SineWav(441, 44100, 44100 * 2, 2, 16);
  std::string path = WriteFixture("two_seconds.wav", wav);
  // A context with a range of 0 to 200; a file run may advance it but never past 200.
  CWorkContext fileContext(nullptr, nullptr, 0, 200, 1);
  Decoded file = DecodeFile(path, &fileContext);
  ASSERT_EQ(file.run, 1);
  EXPECT_LE(fileContext.GetPos(), 200);
  CWorkContext memoryContext(nullptr, nullptr, 0, 200, 1);
  Decoded memory = DecodeMemory(wav, &memoryContext);
  ASSERT_EQ(memory.run, 1);
  // The memory run is given a context too, but its position must stay at 0.
  EXPECT_EQ(memoryContext.GetPos(), 0);
}

namespace {

// Slows delivery down so that the graph is polled while it runs.
class CPacedSink : public CPcmSink {
 public:
  using CPcmSink::CPcmSink;
  // Sleeping 3 ms per block keeps the run going long enough for the graph's polls to happen while
  // blocks are still arriving.
  int Process(SoundBufferRecord& record) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return CPcmSink::Process(record);
  }
};

}  // namespace

TEST(GraphDecoding, FileProgressIsTheDecodedShareOfTheRange) {
  // Ten seconds against a range of 0 to 200: 2.5 seconds decoded is position 50. Each poll sends
  // the window the decoded time after handing the position to the context.
  std::vector<uint8_t> wav = SineWav(441, 44100, 441000, 2, 16);
  std::string path = WriteFixture("ten_seconds.wav", wav);
  CWorkContext context(nullptr, nullptr, 0, 200, 1);
  struct Notice {
    WPARAM elapsed;
    LPARAM duration;
    int position;
  };
  std::vector<Notice> notices;
  // Records each 1174 message with the elapsed and total time it carries and the context's
  // position at the moment it arrives.
  zentrix::ui::MessageWindow window([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == 1174) notices.push_back({wParam, lParam, context.GetPos()});
    return 0;
  });
  int ok = 1;
  CAudioGraphDecoder decoder(&ok);
  decoder.SetWorkContext(&context);
  ASSERT_EQ(decoder.ProbeFile(path.c_str()), 1);
  CPacedSink sink(&ok);
  ASSERT_EQ(decoder.RunFile(path.c_str(), &sink, window.hwnd(), 1174), 1);
  ASSERT_FALSE(notices.empty());
  int highest = 0;
  for (const Notice& notice : notices) {
    // Ten seconds of audio, so every notice carries 10,000 as the duration.
    EXPECT_EQ(notice.duration, 10000);
    EXPECT_LE(notice.elapsed, 10000u);
    // The position is the decoded share of the range, e.g. 2,500 elapsed gives 2,500 x 200 /
    // 10,000 = 50; a running maximum is kept so the expected position never goes back.
    highest = std::max(highest, int(double(notice.elapsed) * (200.0 / 10000)));
    // Matching at each notice checks that the context already holds the position when the window
    // is told the time.
    EXPECT_EQ(notice.position, highest);
  }
  EXPECT_GT(highest, 0);
}

TEST(GraphDecoding, ACancelledContextStopsBeforeTheProbe) {
  std::vector<uint8_t> wav = SineWav(441, 11025, 1000, 1, 16);
  CWorkContext context(nullptr, nullptr, 0, 100, 1);
  // Stopping before any call makes the probe itself throw, before any decoding starts.
  context.Stop();
  int ok = 1;
  CAudioGraphDecoder decoder(&ok);
  decoder.SetWorkContext(&context);
  EXPECT_TRUE(ThrowsWorkCancel([&] { decoder.ProbeMemory(wav.data(), long(wav.size())); }));
}

namespace {

// Cancels the context after a given number of blocks; the graph notices at its next poll.
class CCancellingSink : public CPcmSink {
 public:
  CCancellingSink(int* ok, CWorkContext* context, int after)
      : CPcmSink(ok), m_context(context), m_after(after) {}
  int Process(SoundBufferRecord& record) override {
    // Stops the context just before storing block m_after + 1, so with 0 the first block already
    // triggers it; that block is still stored.
    if (calls == m_after) m_context->Stop();
    return CPcmSink::Process(record);
  }

 private:
  CWorkContext* m_context;
  int m_after;
};

}  // namespace

TEST(GraphDecoding, CancellationDuringARunEndsCleanly) {
  std::vector<uint8_t> wav = SineWav(441, 44100, 44100 * 4, 2, 16);
  Mp3Stream mp3 = MakeMp3(440, 44100 * 4, Mp3Options{});
  std::string wavPath = WriteFixture("cancel.wav", wav);
  // Source 0 is the WAV read from a file, 1 the same WAV from memory, and 2 the MP3 from memory.
  for (int source = 0; source < 3; ++source) {
    for (int after : {0, 1, 3, 10, 40}) {
      SCOPED_TRACE(testing::Message() << "source " << source << ", after " << after);
      CWorkContext context(nullptr, nullptr, 0, 100, 1);
      int ok = 1;
      CAudioGraphDecoder decoder(&ok);
      decoder.SetWorkContext(&context);
      const std::vector<uint8_t>& bytes = source == 2 ? mp3.bytes : wav;
      ASSERT_EQ(source == 0 ? decoder.ProbeFile(wavPath.c_str())
                            : decoder.ProbeMemory(bytes.data(), long(bytes.size())),
                1);
      CCancellingSink sink(&ok, &context, after);
      auto start = std::chrono::steady_clock::now();
      bool cancelled = false;
      try {
        if (source == 0) {
          decoder.RunFile(wavPath.c_str(), &sink, nullptr, 1174);
        } else {
          decoder.RunMemory(bytes.data(), long(bytes.size()), &sink, nullptr, 1174);
        }
      } catch (CWorkCancel* cancel) {
        cancel->Delete();
        cancelled = true;
      }
      // Once the context is cancelled the run ends in CWorkCancel, whether the graph was stopped at
      // a poll or had already completed.
      EXPECT_EQ(cancelled, sink.calls > after);
      // A cancelled run must not hang; the bound is generous.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    }
  }
}

TEST(GraphDecoding, AFailingStageEndsTheRun) {
  std::vector<uint8_t> wav = SineWav(441, 44100, 44100 * 3, 2, 16);
  int ok = 1;
  CAudioGraphDecoder decoder(&ok);
  ASSERT_EQ(decoder.ProbeMemory(wav.data(), long(wav.size())), 1);
  struct CFailingSink : CPcmSink {
    using CPcmSink::CPcmSink;
    int Process(SoundBufferRecord& record) override {
      // The third block fails the shared flag and returns 0 without being stored; the run must
      // then return 0.
      if (calls == 2) {
        Fail();
        return 0;
      }
      return CPcmSink::Process(record);
    }
  } sink(&ok);
  EXPECT_EQ(decoder.RunMemory(wav.data(), long(wav.size()), &sink, nullptr, 1174), 0);
}

TEST(GraphDecoding, DamagedInputFailsCleanly) {
  std::vector<uint8_t> good = SineWav(441, 22050, 22050, 1, 16);
  Mp3Stream mp3 = MakeMp3(440, 22050, Mp3Options{});
  std::vector<uint8_t> garbage(5000);
  // A fixed byte pattern, so the garbage case is the same on every run.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 7919 + 13);
  // Exactly the 44-byte header MakeWav writes without a LIST chunk: a valid WAV with no samples,
  // expected to give 0 samples.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 44);
  // 1000 bytes leave 956 bytes of data under a header that declares more: 478 16-bit samples.
  std::vector<uint8_t> cutWav(good.begin(), good.begin() + 1000);
  // Half of the stream plus 77 bytes; the decode must still succeed and give some samples.
  std::vector<uint8_t> cutMp3(mp3.bytes.begin(), mp3.bytes.begin() + long(mp3.bytes.size() / 2) + 77);
  std::vector<uint8_t> oddPcm(good.begin(), good.begin() + 44);
  oddPcm.resize(1044, 0);
  std::vector<uint8_t> hugeDeclared =
      MakeWav(std::vector<uint8_t>(4000, 128), 1, 11025, 8, 1, false, 0xFFFFFFF0u);
  std::vector<uint8_t> zeroChannels = MakeWav(std::vector<uint8_t>(400, 1), 0, 11025, 16);
  std::vector<uint8_t> empty;

  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    // -2 means the run must succeed and give at least one sample.
    long expectedSamples;  // -1: no audio is found or the run fails
  } cases[] = {
      {"garbage", &garbage, -1},       {"empty", &empty, -1},     {"zero channels", &zeroChannels, -1},
      {"header only", &headerOnly, 0}, {"cut wav", &cutWav, 478}, {"huge declared size", &hugeDeclared, 4000},
      {"cut mp3", &cutMp3, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = std::chrono::steady_clock::now();
    Decoded d = DecodeMemory(*c.bytes);
    if (c.expectedSamples == -1) {
      // Failure may come at any step: no probe, no audio, a failed run or no samples all pass.
      EXPECT_FALSE(d.probe == 1 && d.hasAudio && d.run == 1 && !d.samples.empty());
    } else if (c.expectedSamples >= 0) {
      EXPECT_EQ(d.samples.size(), size_t(c.expectedSamples));
    } else {
      EXPECT_EQ(d.run, 1);
      EXPECT_GT(d.samples.size(), 0u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
  int ok = 1;
  CAudioGraphDecoder decoder(&ok);
  // A path that was never written fails the probe with 0 instead of throwing.
  EXPECT_EQ(decoder.ProbeFile((zentrix::testing::OutputDir() / "missing.wav").c_str()), 0);
}

TEST(GraphDecoding, FormatDurationWritesHoursMinutesSeconds) {
  char text[32];
  // 3,723,456 ms is 1 h 2 min 3.456 s; the fraction is dropped.
  FormatDuration(3723456, text, sizeof text);
  EXPECT_STREQ(text, "1:02:03");
  // 999 ms is under a second, so it truncates to zero.
  FormatDuration(999, text, sizeof text);
  EXPECT_STREQ(text, "0:00:00");
}
