// Waveform peaks: block reduction, the peak buffer, and the peak graph over WAV and MP3 data.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/graph/wave_peaks.h"
#include "sound/tests/graph_fixtures.h"
#include "swf/util/work_context.h"

using namespace graphtest;

namespace {

std::vector<uint8_t> Le16Bytes(std::initializer_list<int16_t> samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) PutLe16(out, uint16_t(s));
  return out;
}

struct PeakRun {
  int open = 0;
  bool ran = false;
  std::unique_ptr<CWavePeaks> peaks;
  UINT formatCode = 0, rate = 0, bits = 0, channels = 0;
  int64_t frames = 0, duration = 0;
};

PeakRun RunPeaks(const std::vector<uint8_t>& bytes, CWorkContext* context = nullptr) {
  PeakRun out;
  CAudioPeakGraph graph;
  EXPECT_TRUE(graph.CreateGraph());
  out.open = graph.Open(bytes.data(), int(bytes.size()));
  if (out.open != 0) return out;
  graph.SetWorkContext(context);
  CWavePeaks* made = nullptr;
  out.ran = graph.Run(&made);
  out.peaks.reset(made);
  out.formatCode = graph.GetFormatCode();
  out.rate = graph.GetSampleRate();
  out.bits = graph.GetBitsPerSample();
  out.channels = graph.GetChannels();
  out.frames = graph.GetFrames();
  out.duration = graph.GetDuration();
  return out;
}

}  // namespace

TEST(GraphPeaks, BlocksReduceToLargestExcursions) {
  CWavePeaks mono(4, 1, 44100, 4);
  std::vector<uint8_t> block = Le16Bytes({100, -300, 0, 250, -32768, 5});
  EXPECT_EQ(ReducePeaks(mono, 0, block.data(), UINT(block.size()), 1, 2), 2u);
  EXPECT_EQ(mono.m_above1[0], 250);
  EXPECT_EQ(mono.m_below1[0], 300);
  EXPECT_EQ(mono.m_above1[1], 5);
  EXPECT_EQ(mono.m_below1[1], 32767);  // the magnitude of -32768 is held as the largest entry

  CWavePeaks eight(2, 1, 11025, 4);
  std::vector<uint8_t> bytes = {128, 200, 20, 0};
  EXPECT_EQ(ReducePeaks(eight, 0, bytes.data(), 4, 1, 1), 1u);
  EXPECT_EQ(eight.m_above1[0], 108);  // depth below the middle, from 20
  EXPECT_EQ(eight.m_below1[0], 72);   // height above it, from 200

  CWavePeaks stereo(2, 2, 22050, 2);
  std::vector<uint8_t> interleaved = Le16Bytes({10, -20, -5, 40, 7, 0});
  EXPECT_EQ(ReducePeaks(stereo, 0, interleaved.data(), UINT(interleaved.size()), 2, 2), 2u);
  EXPECT_EQ(stereo.m_above1[0], 10);
  EXPECT_EQ(stereo.m_below1[0], 5);
  EXPECT_EQ(stereo.m_above2[0], 40);
  EXPECT_EQ(stereo.m_below2[0], 20);
  EXPECT_EQ(stereo.m_above1[1], 7);  // the last block holds the frame that remains

  // Blocks past the buffer's count are counted but not written.
  CWavePeaks small(1, 1, 44100, 1);
  std::vector<uint8_t> three = Le16Bytes({1, 2, 3});
  EXPECT_EQ(ReducePeaks(small, 0, three.data(), 6, 1, 2), 3u);
  EXPECT_EQ(small.m_above1[0], 1);
}

TEST(GraphPeaks, BufferShapeAndLimits) {
  CWavePeaks mono(10, 1, 11025, 4);
  EXPECT_TRUE(mono.IsAllocated());
  EXPECT_EQ(mono.m_above2, nullptr);
  CWavePeaks stereo(10, 2, 44100, 16);
  EXPECT_NE(stereo.m_below2, nullptr);
  CWavePeaks huge(0xFFFFFFFFu, 2, 44100, 16);  // 8 GB per array does not fit 32 bits
  EXPECT_FALSE(huge.IsAllocated());
  EXPECT_EQ(huge.m_count, 0u);
  stereo.m_above2[9] = 77;
  stereo.m_bytesPerSample = 2;
  std::unique_ptr<CWavePeaks> copy(stereo.Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->m_above2[9], 77);
  EXPECT_EQ(copy->m_bytesPerSample, 2u);
  EXPECT_EQ(PeakSamplesPerPoint(11025), 4u);
  EXPECT_EQ(PeakSamplesPerPoint(22050), 8u);
  EXPECT_EQ(PeakSamplesPerPoint(44100), 16u);
  EXPECT_EQ(PeakSamplesPerPoint(48000), 16u);
}

TEST(GraphPeaks, PcmWaveGivesPeaksOfTheSine) {
  struct Case {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
    UINT samplesPerPoint;
  } cases[] = {{44100, 2, 16, 16}, {11025, 1, 16, 4}, {22050, 1, 8, 8}, {48000, 2, 8, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " " << c.channels << " " << c.bits);
    const uint32_t frames = c.rate;  // one second
    PeakRun run = RunPeaks(SineWav(50, c.rate, frames, c.channels, c.bits, 10000));
    ASSERT_EQ(run.open, 0);
    ASSERT_TRUE(run.ran);
    ASSERT_TRUE(run.peaks);
    EXPECT_EQ(run.formatCode, 0u);
    EXPECT_EQ(run.rate, c.rate);
    EXPECT_EQ(run.channels, c.channels);
    EXPECT_EQ(run.bits, c.bits);
    EXPECT_EQ(run.frames, frames);
    EXPECT_EQ(run.peaks->m_samplesPerPoint, c.samplesPerPoint);
    EXPECT_EQ(run.peaks->m_bytesPerSample, c.bits / 8u);
    EXPECT_GE(run.peaks->m_count, frames / c.samplesPerPoint);
    int16_t top = 0, bottom = 0;
    for (UINT i = 0; i < run.peaks->m_count; ++i) {
      top = std::max(top, run.peaks->m_above1[i]);
      bottom = std::max(bottom, run.peaks->m_below1[i]);
    }
    if (c.bits == 16) {
      EXPECT_NEAR(top, 10000, 5);
      EXPECT_NEAR(bottom, 10000, 5);
    } else {  // 128 + 10000 / 256: 39 below and above the middle
      EXPECT_NEAR(top, 39, 1);
      EXPECT_NEAR(bottom, 39, 1);
    }
  }
}

TEST(GraphPeaks, TenSecondStereoWaveGetsOnePointPerBlock) {
  PeakRun run = RunPeaks(SineWav(100, 44100, 441000, 2, 16));
  ASSERT_EQ(run.open, 0);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.duration, 100000000);
  EXPECT_GE(run.peaks->m_count, 27563u);
  EXPECT_LE(run.peaks->m_count, 55124u);
  EXPECT_EQ(run.frames, 441000);
}

TEST(GraphPeaks, Mp3DataReportsFormatCodeAndTagDuration) {
  Mp3Options vbr;
  vbr.vbrHeader = true;
  Mp3Stream tagged = MakeMp3(440, 44100, vbr);
  PeakRun run = RunPeaks(tagged.bytes);
  ASSERT_EQ(run.open, 0);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.formatCode, 2u);
  EXPECT_EQ(run.rate, 44100u);
  EXPECT_EQ(run.bits, 16u);
  EXPECT_EQ(run.duration, int64_t(tagged.frames) * 1152 * 10000000 / 44100);
  EXPECT_GE(run.frames, 44100);
  int16_t top = 0;
  for (UINT i = 0; i < run.peaks->m_count; ++i) top = std::max(top, run.peaks->m_above1[i]);
  EXPECT_NEAR(top, 12000, 1500);

  Mp3Stream plain = MakeMp3(440, 22050, Mp3Options{});
  PeakRun wrapped = RunPeaks(MakeWav(plain.bytes, 2, 44100, 0, 0x55));
  ASSERT_EQ(wrapped.open, 0);
  EXPECT_TRUE(wrapped.ran);
  EXPECT_EQ(wrapped.formatCode, 2u);
}

TEST(GraphPeaks, DataThatIsNoSoundFailsInOpen) {
  std::vector<uint8_t> garbage(3000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 31 + 7);
  EXPECT_EQ(RunPeaks(garbage).open, -2);
  EXPECT_EQ(RunPeaks({}).open, -2);
  std::vector<uint8_t> adpcm = MakeWav(std::vector<uint8_t>(100, 0), 1, 11025, 4, 2);
  EXPECT_EQ(RunPeaks(adpcm).open, -2);  // no decoder turns this tag into PCM
  CAudioPeakGraph noGraph;
  EXPECT_EQ(noGraph.Open(garbage.data(), 10), -3);
  CAudioPeakGraph twice;
  EXPECT_TRUE(twice.CreateGraph());
  EXPECT_FALSE(twice.CreateGraph());
}

// A WAVE file without samples lasts 0: it opens (only a duration the graph cannot tell fails) and
// gives an empty peak buffer.
TEST(GraphPeaks, ASoundWithoutSamplesOpensAndGivesNoPoints) {
  PeakRun run = RunPeaks(MakeWav({}, 2, 22050, 16, 1));
  ASSERT_EQ(run.open, 0);
  EXPECT_EQ(run.duration, 0);
  EXPECT_TRUE(run.ran);
  ASSERT_TRUE(run.peaks);
  EXPECT_EQ(run.peaks->m_count, 0u);
  EXPECT_EQ(run.frames, 0);
}

// A 10-second sound at 44100 Hz over a context from 0 to 200: a quarter of the frames is position
// 50. A context already at 50 shares out the 150 left, from 0 up; UpdatePos takes what passes 50.
TEST(GraphPeaks, ProgressFollowsDecodedFrames) {
  constexpr int64_t kTenSeconds = 10 * 10000000LL;
  CWorkContext fresh(nullptr, nullptr, 0, 200, 1);
  const CPeakProgress fromStart(&fresh, kTenSeconds, 44100);
  EXPECT_EQ(fromStart.PositionAt(0), 0);
  EXPECT_EQ(fromStart.PositionAt(110250), 50);
  EXPECT_EQ(fromStart.PositionAt(441000), 200);
  CWorkContext halfway(nullptr, nullptr, 0, 200, 1);
  halfway.UpdatePos(50, false);
  const CPeakProgress fromFifty(&halfway, kTenSeconds, 44100);
  EXPECT_EQ(fromFifty.PositionAt(110250), 37);
  EXPECT_EQ(fromFifty.PositionAt(441000), 150);
  EXPECT_EQ(CPeakProgress(nullptr, kTenSeconds, 44100).PositionAt(441000), 0);
  EXPECT_EQ(CPeakProgress(&fresh, 0, 44100).PositionAt(441000), 0);
  // A file that states a duration of one frame of 1,152 samples (an information frame counting one)
  // and holds more: the frames past it hold at the end of the range, however many.
  const CPeakProgress understated(&fresh, 1152 * 10000000LL / 44100, 44100);
  EXPECT_EQ(understated.PositionAt(576), 100);
  for (int64_t frames : {int64_t{1} << 20, int64_t{1} << 32, int64_t{1} << 40})
    EXPECT_EQ(understated.PositionAt(frames), 200) << frames;

  // In a run: the delivery holds still once a quarter of the sound is decoded, until the polling
  // thread has moved the context to the position of the frames decoded by then.
  CWorkContext context(nullptr, nullptr, 0, 200, 1);
  CAudioPeakGraph graph;
  ASSERT_TRUE(graph.CreateGraph());
  const std::vector<uint8_t> wav = SineWav(100, 44100, 441000, 2, 16);
  ASSERT_EQ(graph.Open(wav.data(), int(wav.size())), 0);
  graph.SetWorkContext(&context);
  int64_t heldAt = -1;
  int positionThen = -1;
  graph.SetBufferObserver([&](int64_t frames) {
    if (heldAt >= 0 || frames < 110250) return;
    heldAt = frames;
    const int expected = int(frames * 200 / 441000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (context.GetPos() < expected && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    positionThen = context.GetPos();
  });
  CWavePeaks* made = nullptr;
  EXPECT_TRUE(graph.Run(&made));
  std::unique_ptr<CWavePeaks> peaks(made);
  ASSERT_GE(heldAt, 110250);
  EXPECT_EQ(positionThen, int(heldAt * 200 / 441000));
  EXPECT_GE(positionThen, 50);
  EXPECT_LE(context.GetPos(), 200);
}

// The cancel comes from the delivery path itself, at a known point of a long sound: the run throws,
// hands out the peaks of exactly the frames decoded until the cancel, and nothing after it.
TEST(GraphPeaks, CancellationStopsTheGraphAndHandsOutWhatItHas) {
  const std::vector<uint8_t> wav = SineWav(100, 44100, 44100 * 20, 2, 16);
  const Mp3Stream mp3 = MakeMp3(440, 44100 * 10, Mp3Options{});
  for (int source = 0; source < 2; ++source) {
    for (int64_t cancelAt : {int64_t(1), int64_t(44100), int64_t(44100 * 5)}) {
      SCOPED_TRACE(testing::Message() << "source " << source << ", cancel at " << cancelAt);
      const std::vector<uint8_t>& bytes = source == 0 ? wav : mp3.bytes;
      CWorkContext context(nullptr, nullptr, 0, 100, 1);
      CAudioPeakGraph graph;
      ASSERT_TRUE(graph.CreateGraph());
      ASSERT_EQ(graph.Open(bytes.data(), int(bytes.size())), 0);
      graph.SetWorkContext(&context);
      int64_t cancelledAfter = -1;
      graph.SetBufferObserver([&](int64_t frames) {
        if (cancelledAfter < 0 && frames >= cancelAt) {
          cancelledAfter = frames;
          context.Stop();
        }
      });
      CWavePeaks* made = nullptr;
      bool cancelled = false;
      try {
        graph.Run(&made);
      } catch (CWorkCancel* cancel) {
        cancel->Delete();
        cancelled = true;
      }
      std::unique_ptr<CWavePeaks> peaks(made);
      EXPECT_TRUE(cancelled);
      ASSERT_TRUE(peaks);
      ASSERT_GE(cancelledAfter, cancelAt);
      EXPECT_EQ(graph.GetFrames(), cancelledAfter);  // no buffer was taken after the cancel
      // Every buffer's last block may be short: at least one point per 16 frames, not many more.
      EXPECT_GE(int64_t(peaks->m_count) * 16, cancelledAfter);
      EXPECT_LT(int64_t(peaks->m_count) * 16, cancelledAfter * 2 + 16 * 64);
      EXPECT_LT(cancelledAfter, source == 0 ? 44100 * 20 : 44100 * 10);
    }
  }
}

TEST(GraphPeaks, TruncatedAndOverstatedDataEndCleanly) {
  Mp3Options options;
  options.id3 = true;
  options.vbrHeader = true;
  Mp3Stream mp3 = MakeMp3(440, 22050, options);
  std::vector<uint8_t> wav = SineWav(100, 22050, 22050, 2, 16);
  auto start = std::chrono::steady_clock::now();
  for (const std::vector<uint8_t>* whole : {&mp3.bytes, &wav}) {
    for (size_t cut = 0; cut < whole->size(); cut += 331) {
      std::vector<uint8_t> bytes(whole->begin(), whole->begin() + long(cut));
      PeakRun run = RunPeaks(bytes);
      if (run.open == 0) {
        ASSERT_TRUE(run.peaks);
        EXPECT_LE(run.frames, 22050 + 3 * 1152);
      } else {
        EXPECT_TRUE(run.open == -2 || run.open == -3 || run.open == -5) << run.open;
      }
    }
  }
  // A data chunk that claims far more than the file holds gives the peaks of what is there.
  std::vector<uint8_t> samples(8000, 200);
  PeakRun overstated = RunPeaks(MakeWav(samples, 1, 11025, 8, 1, false, 0xFFFFFFF0u));
  ASSERT_EQ(overstated.open, 0);
  EXPECT_TRUE(overstated.ran);
  EXPECT_EQ(overstated.frames, 8000);
  EXPECT_GE(overstated.peaks->m_count, 2000u);  // each delivered buffer may end in a short block
  EXPECT_LE(overstated.peaks->m_count, 2010u);
  EXPECT_EQ(overstated.peaks->m_below1[0], 72);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// Many short runs, each over a graph of its own, on a few threads at once: every run ends with its
// completion and hands out what a run alone hands out. A run still going after 60 s is cancelled
// by a watchdog, so a lost completion fails the test instead of hanging it. ZENTRIX_PEAK_RUNS sets
// the runs per thread for a longer soak (100 by default).
TEST(GraphPeaks, ManyShortRunsEachEndWithTheirCompletion) {
  const Mp3Stream mp3 = MakeMp3(440, 1152 * 3, Mp3Options{});
  const std::vector<uint8_t> wav = SineWav(100, 11025, 2000, 1, 16);
  constexpr int kThreads = 3;
  const int runs = std::getenv("ZENTRIX_PEAK_RUNS") ? std::atoi(std::getenv("ZENTRIX_PEAK_RUNS")) : 100;
  struct Slot {
    std::mutex mutex;
    CWorkContext* context = nullptr;
    std::chrono::steady_clock::time_point started;
  };
  Slot slots[kThreads];
  // What one run alone hands out, which every run must hand out again.
  const PeakRun mp3Alone = RunPeaks(mp3.bytes);
  const PeakRun wavAlone = RunPeaks(wav);
  ASSERT_TRUE(mp3Alone.ran && wavAlone.ran);
  ASSERT_GT(mp3Alone.frames, 0);
  ASSERT_EQ(wavAlone.frames, 2000);
  std::atomic<int> done{0}, failed{0}, stuck{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < runs; ++i) {
        const std::vector<uint8_t>& bytes = (i + t) % 4 == 3 ? wav : mp3.bytes;
        CWorkContext context(nullptr, nullptr, 0, 100, 1);
        {
          std::lock_guard<std::mutex> lock(slots[t].mutex);
          slots[t].context = &context;
          slots[t].started = std::chrono::steady_clock::now();
        }
        PeakRun run;
        try {
          run = RunPeaks(bytes, &context);
        } catch (CWorkCancel* cancel) {
          cancel->Delete();
          ++stuck;
        }
        {
          std::lock_guard<std::mutex> lock(slots[t].mutex);
          slots[t].context = nullptr;
        }
        const PeakRun& alone = &bytes == &wav ? wavAlone : mp3Alone;
        if (run.open != 0 || !run.ran || !run.peaks || run.frames != alone.frames ||
            run.peaks->m_count != alone.peaks->m_count)
          ++failed;
      }
      ++done;
    });
  }
  while (done.load() < kThreads) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (Slot& slot : slots) {
      std::lock_guard<std::mutex> lock(slot.mutex);
      if (slot.context && std::chrono::steady_clock::now() - slot.started > std::chrono::seconds(60))
        slot.context->Stop();
    }
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(stuck.load(), 0) << "runs that never completed";
  EXPECT_EQ(failed.load(), 0) << "runs that failed or lost frames";
}
