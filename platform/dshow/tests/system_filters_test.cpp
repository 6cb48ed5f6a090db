// The filter graph manager with the system filters: file source, WAVE parser, MP3 decoder,
// sample grabber and null renderer, connected by intelligent connect.
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/dshow/async_reader.h"
#include "platform/dshow/filter_graph.h"
#include "platform/dshow/system_filters.h"
#include "platform/testing/test_output.h"

namespace {

// Appends a value in little-endian byte order, as RIFF stores it.
void Le16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Builds a minimal WAVE file: a 16-byte fmt chunk with no cbSize, then one data chunk whose size
// field is declared when nonzero, else the real size. The RIFF size stays 0; the parser reads only
// the two tags around it.
std::vector<uint8_t> Wav(const std::vector<uint8_t>& data, uint16_t tag, uint16_t channels, uint32_t rate,
                         uint16_t bits, uint32_t declared = 0) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Le32(out, 16);
  Le16(out, tag);
  Le16(out, channels);
  Le32(out, rate);
  // PCM gets block align channels times bits / 8 and byte rate rate times align (mono 16-bit at
  // 44100 Hz: 2 and 88200); other tags get align 1 and a fixed byte rate.
  uint16_t align = tag == 1 ? uint16_t(channels * bits / 8) : 1;
  Le32(out, tag == 1 ? rate * align : 16000);
  Le16(out, align);
  Le16(out, bits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Le32(out, declared ? declared : uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A mono 16-bit 440 Hz tone at amplitude 8000, two bytes per frame.
std::vector<uint8_t> SinePcm(uint32_t frames, uint32_t rate) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < frames; ++i)
    Le16(out, uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
  return out;
}

// Encodes frames of the same tone as mono 44100 Hz MP3 at 64 kbit/s with no VBR tag; the flush
// appends the last frames after the n bytes already written, and the buffer is cut to what was
// written.
std::vector<uint8_t> Mp3(uint32_t frames) {
  lame_global_flags* lame = lame_init();
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, 44100);
  lame_set_brate(lame, 64);
  lame_set_mode(lame, MONO);
  lame_set_bWriteVbrTag(lame, 0);
  lame_init_params(lame);
  std::vector<int16_t> pcm(frames);
  for (uint32_t i = 0; i < frames; ++i) pcm[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * i / 44100));
  std::vector<uint8_t> out(frames + 20000);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(frames), out.data(), int(out.size()));
  int m = lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  out.resize(size_t(n + m));
  lame_close(lame);
  return out;
}

// Counts what the grabber shows it; AddRef and Release count nothing, as each counter lives on the
// test's stack. slowMs holds up the delivering thread in every BufferCB.
class CCounter : public ISampleGrabberCB {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  HRESULT SampleCB(double, CMediaSample*) override {
    ++samples;
    return S_OK;
  }
  HRESULT BufferCB(double, uint8_t*, long length) override {
    bytes += length;
    ++buffers;
    if (slowMs) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
    return S_OK;
  }
  std::atomic<long> bytes{0};
  std::atomic<int> buffers{0};
  std::atomic<int> samples{0};
  int slowMs = 0;
};

// file source -> (intelligent connect) -> sample grabber for PCM -> null renderer.
struct PcmGraph {
  // The grabber accepts only Audio PCM, so connecting the source to it makes the graph insert
  // whatever parser and decoder reach PCM. A failed step skips the later ones, and connectResult
  // stays E_FAIL when the source failed.
  explicit PcmGraph(const std::vector<uint8_t>& file, const char* name) {
    path = (zentrix::testing::OutputDir() / name).string();
    zentrix::testing::WriteFile(path, file);
    graph = new CFilterGraph;
    sourceResult = graph->AddSourceFilter(path, nullptr, &source);
    SampleGrabberHandle handle = CreateSampleGrabber();
    grabber = handle.filter;
    control = handle.control;
    graph->AddFilter(grabber, "Grabber");
    CMediaType pcm;
    pcm.majortype = MEDIATYPE_Audio;
    pcm.subtype = MEDIASUBTYPE_PCM;
    control->SetMediaType(&pcm);
    renderer = CreateNullRenderer();
    graph->AddFilter(renderer, "NullRender");
    if (SUCCEEDED(sourceResult)) connectResult = graph->Connect(source->GetPin(0), grabber->GetPin(0));
    if (SUCCEEDED(connectResult)) graph->Connect(grabber->GetPin(1), renderer->GetPin(0));
  }
  ~PcmGraph() {
    if (source) source->Release();
  }
  std::string path;
  CComPtr<CFilterGraph> graph;
  CBaseFilter* source = nullptr;
  CBaseFilter* grabber = nullptr;
  ISampleGrabber* control = nullptr;
  CBaseFilter* renderer = nullptr;
  HRESULT sourceResult = E_FAIL;
  HRESULT connectResult = E_FAIL;
};

}  // namespace

TEST(DShowGraph, WaveFileReachesTheGrabberThroughTheWaveParser) {
  std::vector<uint8_t> pcm = SinePcm(44100, 44100);
  PcmGraph g(Wav(pcm, 1, 1, 44100, 16), "mono.wav");
  ASSERT_EQ(g.connectResult, S_OK);
  // Source, WAVE parser, grabber and null renderer.
  EXPECT_EQ(g.graph->EnumFilters().size(), 4u);  // the WAVE parser was inserted
  int64_t duration = 0;
  ASSERT_EQ(g.graph->GetDuration(&duration), S_OK);
  // 88200 bytes at 88200 bytes per second: one second in 100 ns units.
  EXPECT_EQ(duration, 10000000);
  CMediaType type;
  ASSERT_EQ(g.control->GetConnectedMediaType(&type), S_OK);
  EXPECT_TRUE(IsPcmAudioType(type));
  EXPECT_EQ(type.WaveFormat()->nSamplesPerSec, 44100u);
  CCounter counter;
  g.control->SetCallback(&counter, 1);
  ASSERT_EQ(g.graph->Run(), S_OK);
  long code = 0;
  ASSERT_EQ(g.graph->WaitForCompletion(60000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(counter.bytes.load(), long(pcm.size()));
  EXPECT_EQ(counter.samples.load(), 0);  // kind 1 calls BufferCB only
  EXPECT_EQ(g.graph->Stop(), S_OK);
}

TEST(DShowGraph, Mp3InWaveGetsTheDecoder) {
  std::vector<uint8_t> mp3 = Mp3(44100);
  PcmGraph g(Wav(mp3, 0x55, 1, 44100, 0), "mp3.wav");
  ASSERT_EQ(g.connectResult, S_OK);
  EXPECT_EQ(g.graph->EnumFilters().size(), 5u);  // WAVE parser and MP3 decoder
  CCounter counter;
  g.control->SetCallback(&counter, 1);
  ASSERT_EQ(g.graph->Run(), S_OK);
  long code = 0;
  ASSERT_EQ(g.graph->WaitForCompletion(60000, &code), S_OK);
  // At least the 44100 encoded frames as 16-bit mono bytes, and at most three extra MP3 frames of
  // 1152 samples each.
  EXPECT_GE(counter.bytes.load(), 44100 * 2);
  EXPECT_LE(counter.bytes.load(), (44100 + 3 * 1152) * 2);
}

TEST(DShowGraph, UnparsableSourcesDoNotConnect) {
  std::vector<uint8_t> pcm = SinePcm(1000, 8000);
  // Rate 0 and 12 bits fail the parser's checks; cutting noData to 36 bytes keeps the RIFF header
  // and fmt chunk (12 + 8 + 16) but drops the data chunk; a bare MP3 has no RIFF header.
  std::vector<uint8_t> badRate = Wav(pcm, 1, 1, 0, 16);
  std::vector<uint8_t> badBits = Wav(pcm, 1, 1, 8000, 12);
  std::vector<uint8_t> noData = Wav({}, 1, 1, 8000, 16);
  noData.resize(36);
  std::vector<uint8_t> bareMp3 = Mp3(4410);  // the system has no parser for a bare stream
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
  } cases[] = {{"bad_rate.wav", &badRate},
               {"bad_bits.wav", &badBits},
               {"no_data.wav", &noData},
               {"bare.mp3", &bareMp3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcmGraph g(*c.bytes, c.name);
    ASSERT_EQ(g.sourceResult, S_OK);
    EXPECT_TRUE(FAILED(g.connectResult));
    EXPECT_EQ(g.graph->EnumFilters().size(), 3u);  // nothing inserted stays behind
  }
  CComPtr<CFilterGraph> graph(new CFilterGraph);
  CBaseFilter* none = nullptr;
  // A missing file and a directory both fail to open as a source.
  EXPECT_EQ(graph->AddSourceFilter((zentrix::testing::OutputDir() / "missing.wav").string(), nullptr, &none),
            VFW_E_NOT_FOUND);
  EXPECT_EQ(graph->AddSourceFilter(zentrix::testing::OutputDir().string(), nullptr, &none), VFW_E_NOT_FOUND);
}

TEST(DShowGraph, DeclaredLengthBeyondTheFileEndsAtTheFile) {
  std::vector<uint8_t> pcm = SinePcm(4000, 8000);
  // The data size is declared far beyond the file, but the parser stops at the file's end, so just
  // the 8000 real bytes arrive.
  PcmGraph g(Wav(pcm, 1, 1, 8000, 16, 0x7FFFFFF0), "huge.wav");
  ASSERT_EQ(g.connectResult, S_OK);
  CCounter counter;
  g.control->SetCallback(&counter, 1);
  ASSERT_EQ(g.graph->Run(), S_OK);
  long code = 0;
  ASSERT_EQ(g.graph->WaitForCompletion(60000, &code), S_OK);
  EXPECT_EQ(counter.bytes.load(), long(pcm.size()));
}

TEST(DShowGraph, StopEndsARunningGraphAndItCanRunAgain) {
  // 480000 bytes, delivered in 1600-byte samples, a tenth of a second each at 16000 bytes per
  // second.
  std::vector<uint8_t> pcm = SinePcm(8000 * 30, 8000);
  PcmGraph g(Wav(pcm, 1, 1, 8000, 16), "long.wav");
  ASSERT_EQ(g.connectResult, S_OK);
  CCounter counter;
  counter.slowMs = 20;  // the whole sound takes at least 6 s (300 buffers)
  g.control->SetCallback(&counter, 1);
  ASSERT_EQ(g.graph->Run(), S_OK);
  long code = 0;
  // Twenty ms is far short of the run, so the wait gives up with E_ABORT.
  EXPECT_EQ(g.graph->WaitForCompletion(20, &code), E_ABORT);
  // The stop comes once the run has delivered something, however late a busy machine starts it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (counter.buffers.load() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(g.graph->Stop(), S_OK);
  // The stop ended the run where it was, instead of waiting for the end of the sound.
  EXPECT_LT(counter.bytes.load(), long(pcm.size()));
  int seen = counter.buffers.load();
  EXPECT_GT(seen, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(counter.buffers.load(), seen);  // nothing is delivered once stopped
  // With no delay the second run delivers the whole file again, so Stop left the graph able to run
  // from the start.
  counter.slowMs = 0;
  counter.bytes = 0;
  ASSERT_EQ(g.graph->Run(), S_OK);
  ASSERT_EQ(g.graph->WaitForCompletion(60000, &code), S_OK);
  EXPECT_EQ(counter.bytes.load(), long(pcm.size()));
}

TEST(DShowGraph, AGraphWithoutRenderersCompletesAtOnce) {
  CComPtr<CFilterGraph> graph(new CFilterGraph);
  long code = 0;
  // Before Run there is nothing to wait for; with no renderer to report end of stream, a run
  // completes at once.
  EXPECT_EQ(graph->WaitForCompletion(0, &code), VFW_E_WRONG_STATE);
  ASSERT_EQ(graph->Run(), S_OK);
  EXPECT_EQ(graph->WaitForCompletion(0, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(graph->SetSyncSource(nullptr), S_OK);
  int64_t duration = 0;
  EXPECT_EQ(graph->GetDuration(&duration), E_NOTIMPL);
}
