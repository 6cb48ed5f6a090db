// The audio splitter and its output pin in a graph: frames, timestamps, buffers, end of stream,
// seeking, stopping, and its seeking interface.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/dshow/filter_graph.h"
#include "platform/dshow/renderer.h"
#include "sound/graph/audio_mem_filter.h"
#include "sound/graph/audio_splitter.h"
#include "sound/tests/graph_fixtures.h"

using namespace graphtest;

namespace {

// One row per sample the capture renderer is handed; timed is false when the sample carries no
// times, and start and stop mean nothing then.
struct Captured {
  long size;
  bool timed;
  REFERENCE_TIME start, stop;
  bool preroll;
};

// Declared ahead because the pin's overrides cast their renderer to this type; their bodies follow
// the class.
class CCaptureRenderer;

// Input pin whose end-of-stream and new-segment calls are tallied on the owning capture renderer,
// where the tests poll them.
class CCapturePin : public CRendererInputPin {
 public:
  CCapturePin(CBaseRenderer* renderer, HRESULT* result);
  HRESULT EndOfStream() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
};

// Records every compressed frame the splitter delivers.
class CCaptureRenderer : public CBaseRenderer {
 public:
  CCaptureRenderer() : CBaseRenderer(GUID{}, nullptr, nullptr) {}
  // The single input pin is made on first request and reused afterwards; any index other than 0
  // has no pin.
  CBasePin* GetPin(int n) override {
    if (n != 0) return nullptr;
    if (!m_inputPin) m_inputPin = std::make_unique<CCapturePin>(this, nullptr);
    return m_inputPin.get();
  }
  // Accepts only MP3 audio, so the splitter's output connects only when it offers that type.
  HRESULT CheckMediaType(const CMediaType& type) override {
    return type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_MP3 ? S_OK : S_FALSE;
  }
  // Runs on the delivery thread, so the vector is guarded while the test thread calls Take or
  // Count.
  HRESULT DoRenderSample(CMediaSample* sample) override {
    Captured c{sample->GetActualDataLength(), false, 0, 0, sample->IsPreroll()};
    c.timed = SUCCEEDED(sample->GetTime(&c.start, &c.stop));
    std::lock_guard<std::mutex> lock(mutex);
    samples.push_back(c);
    return S_OK;
  }
  // Moves out everything recorded so far and leaves the list empty, so each later Take sees only
  // the samples that arrived since.
  std::vector<Captured> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(samples, {});
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return samples.size();
  }
  std::mutex mutex;
  std::vector<Captured> samples;
  // Atomic so that the test thread can poll these counters through WaitFor without taking the
  // mutex.
  std::atomic<int> endOfStreams{0};
  std::atomic<int> segments{0};
  std::atomic<REFERENCE_TIME> segmentStart{0};
};

CCapturePin::CCapturePin(CBaseRenderer* renderer, HRESULT* result)
    : CRendererInputPin(renderer, result, "In") {}

// Counts only an end of stream that the base class accepts with S_OK, after the base call has run.
HRESULT CCapturePin::EndOfStream() {
  HRESULT hr = CRendererInputPin::EndOfStream();
  if (hr == S_OK) ++static_cast<CCaptureRenderer*>(m_renderer)->endOfStreams;
  return hr;
}

// Does not call the base class: it keeps only the segment start, ignores stop and rate, and always
// reports success.
HRESULT CCapturePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME, double) {
  auto* capture = static_cast<CCaptureRenderer*>(m_renderer);
  capture->segmentStart = start;
  ++capture->segments;
  return S_OK;
}

// Polls every 2 ms and returns false once the deadline has passed, so a stalled graph fails an
// assertion instead of hanging the test.
bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// memory source -> splitter -> capture, connected directly.
struct SplitterGraph {
  // The bytes are copied into the member first because the source is given a pointer into them.
  // The output link is tried only if the input link succeeded; otherwise outputResult keeps
  // E_FAIL.
  explicit SplitterGraph(const std::vector<uint8_t>& data) : bytes(data) {
    graph = new CFilterGraph;
    source = new CAudioMemFilter(nullptr);
    graph->AddFilter(source, "AudioMemSource");
    source->SetData(bytes.data(), int64_t(bytes.size()), 2);
    HRESULT hr = S_OK;
    splitter = new CAudioSplitter(CLSID_AudioSplitter, &hr);
    graph->AddFilter(splitter, "AudioSplitter");
    capture = new CCaptureRenderer;
    graph->AddFilter(capture, "Capture");
    inputResult = graph->ConnectDirect(source->GetPin(0), splitter->GetPin(0), nullptr);
    if (SUCCEEDED(inputResult))
      outputResult = graph->ConnectDirect(splitter->GetPin(1), capture->GetPin(0), nullptr);
  }
  std::vector<uint8_t> bytes;
  CComPtr<CFilterGraph> graph;
  CAudioMemFilter* source;
  CAudioSplitter* splitter;
  CCaptureRenderer* capture;
  HRESULT inputResult = E_FAIL;
  HRESULT outputResult = E_FAIL;
};

}  // namespace

// With 1152 samples a frame at 44100 Hz, each frame lasts 261224 units of 100 ns. The stamps are
// multiples of that figure, so i = 3 starts at 783672. Sizes of 417 and 418 are a 128 kbps frame
// without and with its padding byte.
TEST(GraphSplitter, DeliversTimestampedFramesThenEndOfStream) {
  Mp3Options options;
  options.id3 = true;
  options.vbrHeader = true;
  Mp3Stream mp3 = MakeMp3(440, 44100, options);
  SplitterGraph g(mp3.bytes);
  ASSERT_EQ(g.inputResult, S_OK);
  ASSERT_EQ(g.outputResult, S_OK);
  EXPECT_EQ(g.splitter->GetPinCount(), 2);
  EXPECT_EQ(g.splitter->StreamInfo().hasTagDuration, 1u);
  EXPECT_EQ(g.splitter->StreamInfo().sampleRate, 44100u);
  EXPECT_EQ(g.splitter->StreamInfo().channels, 2u);
  ASSERT_EQ(g.graph->Run(), S_OK);
  long code = 0;
  ASSERT_EQ(g.graph->WaitForCompletion(60000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 1; }));  // counted after the notice
  EXPECT_EQ(g.capture->segmentStart.load(), 0);
  std::vector<Captured> frames = g.capture->Take();
  ASSERT_EQ(int(frames.size()), mp3.frames);  // the information frame is not delivered
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_TRUE(frames[i].timed);
    EXPECT_EQ(frames[i].start, REFERENCE_TIME(i) * 261224);
    EXPECT_EQ(frames[i].stop, REFERENCE_TIME(i + 1) * 261224);
    EXPECT_FALSE(frames[i].preroll);
    EXPECT_TRUE(frames[i].size == 417 || frames[i].size == 418);
  }
  // The 1-byte buffers grew once, to half again the first frame.
  ALLOCATOR_PROPERTIES props;
  ASSERT_EQ(g.splitter->OutputPin()->Allocator()->GetProperties(&props), S_OK);
  // Integer arithmetic: a 417-byte first frame gives 625 bytes, and a 418-byte one gives 627.
  EXPECT_EQ(props.cbBuffer, frames[0].size * 3 / 2);
  EXPECT_EQ(props.cBuffers, 1);
  EXPECT_EQ(g.graph->Stop(), S_OK);
  // Stopping the graph must leave neither the splitter's worker nor the output pin's delivery
  // thread running.
  EXPECT_FALSE(g.splitter->ThreadExists());
  EXPECT_FALSE(g.splitter->OutputPin()->ThreadExists());
}

// Two seconds of audio are decoded in full while paused, then sought to one second by each route.
TEST(GraphSplitter, SeeksRestartSegmentsAtZero) {
  Mp3Stream mp3 = MakeMp3(440, 44100 * 2, Mp3Options{});
  SplitterGraph g(mp3.bytes);
  ASSERT_EQ(g.outputResult, S_OK);
  ASSERT_EQ(g.graph->Pause(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 1; }));
  size_t all = g.capture->Take().size();
  EXPECT_EQ(int(all), mp3.frames);

  IMediaSeeking* pinSeeking = g.splitter->GetPin(1)->GetMediaSeeking();
  ASSERT_NE(pinSeeking, nullptr);
  int64_t target = 10000000;  // one second
  ASSERT_EQ(pinSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
  ASSERT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 2; }));
  std::vector<Captured> after = g.capture->Take();
  // The new segment carries the seek target as its start, while the sample stamps restart at zero
  // within it.
  EXPECT_EQ(g.capture->segmentStart.load(), target);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0].start, 0);
  int64_t duration = 0;
  g.splitter->GetDuration(&duration);
  // Frames left after the target scale with the remaining fraction. Here 1 − 1 s / about 2 s
  // leaves about half of all, within three frames either way.
  double expected = all * (1.0 - double(target) / double(duration));
  EXPECT_NEAR(double(after.size()), expected, 3);

  // The same seek through the filter is the one already carried out.
  ASSERT_EQ(g.splitter->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
  // The pause leaves time for a delivery to show up; the count staying at zero shows that none was
  // made.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(g.capture->Count(), 0u);
  EXPECT_EQ(g.capture->endOfStreams.load(), 2);
  // Asked again through the pin, it is carried out again.
  ASSERT_EQ(pinSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
  ASSERT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 3; }));
  EXPECT_NEAR(double(g.capture->Take().size()), expected, 3);

  // Stopping ends the worker; pausing again restarts from the pending start.
  ASSERT_EQ(g.graph->Stop(), S_OK);
  EXPECT_FALSE(g.splitter->ThreadExists());
  // Stopping leaves no failure recorded on the output pin, so the next Pause can deliver again.
  EXPECT_EQ(g.splitter->OutputPin()->DeliveryResult(), S_OK);
  ASSERT_EQ(g.graph->Pause(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 4; }));
  std::vector<Captured> restarted = g.capture->Take();
  ASSERT_FALSE(restarted.empty());
  // Restarting from the kept position repeats the earlier seek: stamps from zero, and the segment
  // starting at the target.
  EXPECT_EQ(restarted[0].start, 0);
  EXPECT_EQ(g.capture->segmentStart.load(), target);
  EXPECT_NEAR(double(restarted.size()), expected, 3);
  g.graph->Stop();
}

// Packets are queued straight onto the output pin to exercise its queue outside a normal parse.
TEST(GraphSplitter, OutputPinDeliversPrerollAndUntimedPackets) {
  Mp3Stream mp3 = MakeMp3(440, 11025, Mp3Options{});
  SplitterGraph g(mp3.bytes);
  ASSERT_EQ(g.outputResult, S_OK);
  ASSERT_EQ(g.graph->Pause(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 1; }));
  g.capture->Take();
  CAudioSplitterOutputPin* pin = g.splitter->OutputPin();
  // A flush clears the renderer's end of stream; the worker is idle, waiting for a command.
  pin->DeliverBeginFlush();
  auto packet = std::make_unique<AudioPacket>();
  packet->bytes.assign(10, 0);
  EXPECT_EQ(pin->QueuePacket(std::move(packet)), S_FALSE);  // dropped while flushing
  pin->DeliverEndFlush();
  packet = std::make_unique<AudioPacket>();
  packet->bytes.assign(600, 1);
  // A start before zero makes the delivered sample a preroll sample, and its negative start is
  // passed through unchanged.
  packet->start = -100000;
  packet->stop = 0;
  EXPECT_EQ(pin->QueuePacket(std::move(packet)), S_OK);
  // This packet's times are left as the packet is constructed, and it arrives as a sample with no
  // times.
  packet = std::make_unique<AudioPacket>();
  packet->bytes.assign(20, 2);
  EXPECT_EQ(pin->QueuePacket(std::move(packet)), S_OK);
  EXPECT_EQ(pin->QueueEndOfStream(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 2; }));
  std::vector<Captured> got = g.capture->Take();
  // Only two samples arrive, because the 10-byte packet queued during the flush was never
  // delivered.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].size, 600);
  EXPECT_TRUE(got[0].preroll);
  EXPECT_EQ(got[0].start, -100000);
  EXPECT_FALSE(got[1].timed);
  EXPECT_FALSE(got[1].preroll);
  g.graph->Stop();
  packet = std::make_unique<AudioPacket>();
  packet->bytes.assign(20, 2);
  EXPECT_EQ(pin->QueuePacket(std::move(packet)), S_FALSE);  // no delivery thread
}

// Seeking queries on the filter itself, on a graph that is connected but not running.
TEST(GraphSplitter, SeekingInterfaceAnswers) {
  Mp3Stream mp3 = MakeMp3(440, 44100, Mp3Options{});
  SplitterGraph g(mp3.bytes);
  ASSERT_EQ(g.outputResult, S_OK);
  CAudioSplitter& s = *g.splitter;
  uint32_t caps = 0;
  EXPECT_EQ(s.GetCapabilities(&caps), S_OK);
  EXPECT_EQ(caps, 0x37u);
  uint32_t ask = 0;
  // An empty request succeeds. All asked flags supported gives S_OK, some of them gives S_FALSE,
  // and none of them gives E_FAIL.
  EXPECT_EQ(s.CheckCapabilities(&ask), S_OK);
  ask = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
  EXPECT_EQ(s.CheckCapabilities(&ask), S_OK);
  ask = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetCurrentPos;
  EXPECT_EQ(s.CheckCapabilities(&ask), S_FALSE);
  ask = AM_SEEKING_CanGetCurrentPos;
  EXPECT_EQ(s.CheckCapabilities(&ask), E_FAIL);
  EXPECT_EQ(s.CheckCapabilities(nullptr), E_POINTER);
  EXPECT_EQ(s.IsFormatSupported(&TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(s.IsFormatSupported(&MEDIATYPE_Audio), S_FALSE);
  EXPECT_EQ(s.SetTimeFormat(&MEDIATYPE_Audio), E_INVALIDARG);
  int64_t value = 0;
  EXPECT_EQ(s.GetCurrentPosition(&value), E_NOTIMPL);
  int64_t duration = 0;
  EXPECT_EQ(s.GetDuration(&duration), S_OK);
  // The duration follows the byte count at 128 kbps: 16000 bytes would give 10,000,000. A 30 ms
  // tolerance covers the frame headers and any partial frame.
  EXPECT_NEAR(double(duration), 10000000.0 * mp3.bytes.size() * 8 / 128000, 300000);
  EXPECT_EQ(s.GetStopPosition(&value), S_OK);
  EXPECT_EQ(value, duration);
  EXPECT_EQ(s.SetRate(0), E_INVALIDARG);
  EXPECT_EQ(s.SetRate(-1), E_INVALIDARG);
  EXPECT_EQ(s.SetRate(std::nan("")), E_INVALIDARG);
  EXPECT_EQ(s.SetRate(2.0), S_OK);
  double rate = 0;
  EXPECT_EQ(s.GetRate(&rate), S_OK);
  EXPECT_EQ(rate, 2.0);
  // Stopped: the positions wait for the next start. An incremental stop counts from the new
  // current position.
  int64_t current = 3000000, stop = 1000000;
  EXPECT_EQ(
      s.SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_IncrementalPositioning),
      S_OK);
  int64_t gotCurrent = 0, gotStop = 0;
  EXPECT_EQ(s.GetPositions(&gotCurrent, nullptr), S_OK);
  EXPECT_EQ(gotCurrent, 3000000);
  ASSERT_EQ(g.graph->Pause(), S_OK);  // the segment takes the pending stop
  ASSERT_TRUE(WaitFor([&] { return g.capture->endOfStreams.load() == 1; }));
  EXPECT_EQ(s.GetPositions(nullptr, &gotStop), S_OK);
  EXPECT_EQ(gotStop, 4000000);
  EXPECT_EQ(g.capture->segmentStart.load(), 3000000);
  g.graph->Stop();

  CBasePin* out = s.GetPin(1);
  CMediaType type;
  EXPECT_EQ(out->GetMediaType(1, &type), VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(out->GetMediaType(-1, &type), E_INVALIDARG);
  // Index 0 is the only media type the pin offers; a negative index is rejected and index 1
  // reports no more items.
  ASSERT_EQ(out->GetMediaType(0, &type), S_OK);
  EXPECT_EQ(out->CheckMediaType(type), S_OK);
  // Altering one bit of the offered format block makes the pin refuse the type.
  type.format[4] ^= 1;
  EXPECT_EQ(out->CheckMediaType(type), E_INVALIDARG);
  EXPECT_EQ(s.GetPin(2), nullptr);
}

// Bytes that parse as no stream: the input connection fails, so the splitter never gains its
// output pin and stays at one pin.
TEST(GraphSplitter, RefusedStreamsAndUnconnectedSplitters) {
  std::vector<uint8_t> garbage(4000, 0x33);
  SplitterGraph g(garbage);
  EXPECT_TRUE(FAILED(g.inputResult));
  EXPECT_EQ(g.splitter->GetPinCount(), 1);
  EXPECT_EQ(g.splitter->Stop(), S_OK);
  int64_t duration = 0;
  EXPECT_EQ(g.splitter->GetDuration(&duration), VFW_E_NOT_CONNECTED);
  IAsyncReader* reader = nullptr;
  auto* input = static_cast<CAudioSplitterInputPin*>(g.splitter->GetPin(0));
  EXPECT_EQ(input->GetReader(&reader), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(input->GetReader(nullptr), E_POINTER);
  EXPECT_EQ(input->EndOfStream(), E_NOTIMPL);
  // With nothing connected, a flush on the input pin is refused as unexpected.
  EXPECT_EQ(input->BeginFlush(), E_UNEXPECTED);
  // A source without IAsyncReader cannot feed the splitter.
  CCaptureRenderer* other = new CCaptureRenderer;
  g.graph->AddFilter(other, "Other");
  // The renderer's pin is an input like the splitter's, so the refusal names the direction.
  EXPECT_EQ(input->CheckConnect(other->GetPin(0)), VFW_E_INVALID_DIRECTION);
}
