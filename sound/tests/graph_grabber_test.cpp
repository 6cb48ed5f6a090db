// The library's grabber and null renderer.
#include <gtest/gtest.h>

#include <mutex>

#include "platform/dshow/filter_graph.h"
#include "sound/graph/audio_mem_filter.h"
#include "sound/graph/graph_utils.h"
#include "sound/graph/st_grabber.h"
#include "sound/tests/graph_fixtures.h"

using namespace graphtest;

namespace {

class CCountingCB : public IstGrabberCB {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // AddRef and Release only return fixed numbers, so the graph never frees this object; it lives
  // on the test's stack, and the grabber's pointer to it must be cleared before it goes out of
  // scope.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  // SampleCB and BufferCB both record the time and add up the byte counts under one mutex. The
  // test then checks that both callbacks saw the same samples at the same times.
  HRESULT SampleCB(double time, CMediaSample* sample) override {
    std::lock_guard<std::mutex> lock(mutex);
    sampleTimes.push_back(time);
    sampleBytes += sample->GetActualDataLength();
    return S_OK;
  }
  HRESULT BufferCB(double time, uint8_t*, long length) override {
    std::lock_guard<std::mutex> lock(mutex);
    bufferTimes.push_back(time);
    bufferBytes += length;
    return S_OK;
  }
  std::mutex mutex;
  std::vector<double> sampleTimes, bufferTimes;
  long sampleBytes = 0, bufferBytes = 0;
};

}  // namespace

// The grabber accepts PCM of any shape, here 2ch 44100 Hz 16-bit and 1ch 11025 Hz 8-bit. It
// refuses MP3 with S_FALSE rather than an error code. It has exactly one pin, at index 0, and
// returns the same pointer each time it is asked.
TEST(GraphGrabber, AcceptsPcmOnlyAndKeepsOnePin) {
  CstGrabber* grabber = nullptr;
  ASSERT_EQ(CreateStGrabber(&grabber), S_OK);
  EXPECT_EQ(grabber->CheckMediaType(MakePcmType(2, 44100, 16)), S_OK);
  EXPECT_EQ(grabber->CheckMediaType(MakePcmType(1, 11025, 8)), S_OK);
  CMediaType mp3;
  mp3.majortype = MEDIATYPE_Audio;
  mp3.subtype = MEDIASUBTYPE_MP3;
  EXPECT_EQ(grabber->CheckMediaType(mp3), S_FALSE);
  EXPECT_EQ(grabber->GetPin(1), nullptr);
  CBasePin* pin = grabber->GetPin(0);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(grabber->GetPin(0), pin);
  EXPECT_EQ(pin->Name(), "In");
  CMediaType type;
  EXPECT_EQ(grabber->GetConnectedMediaType(&type), VFW_E_NOT_CONNECTED);
  CLSID clsid;
  grabber->GetClassID(&clsid);
  EXPECT_TRUE(clsid == CLSID_stGrabber);

  CMemAllocator* first = nullptr;
  CMemAllocator* second = nullptr;
  // Both calls return the same allocator, and each successful call is matched by one Release at
  // the end.
  ASSERT_EQ(pin->GetAllocator(&first), S_OK);
  ASSERT_EQ(pin->GetAllocator(&second), S_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(pin->GetAllocator(nullptr), E_POINTER);
  CMediaSample* sample = nullptr;
  // An allocator that has not been committed hands out no buffers.
  EXPECT_EQ(first->GetBuffer(&sample, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
  // A pending type travels with exactly one sample.
  ALLOCATOR_PROPERTIES request{2, 64, 1, 0}, actual;
  ASSERT_EQ(first->SetProperties(request, &actual), S_OK);
  ASSERT_EQ(first->Commit(), S_OK);
  // The cast reaches SetPendingType; a takes the pending type and b gets none.
  static_cast<CBaseVideoInputAllocator*>(first)->SetPendingType(MakePcmType(1, 8000, 16));
  CMediaSample* a = nullptr;
  CMediaSample* b = nullptr;
  ASSERT_EQ(first->GetBuffer(&a, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(first->GetBuffer(&b, nullptr, nullptr, 0), S_OK);
  EXPECT_NE(a->GetMediaType(), nullptr);
  EXPECT_EQ(b->GetMediaType(), nullptr);
  // Both samples go back to the allocator before it is decommitted and released.
  a->Release();
  b->Release();
  first->Decommit();
  first->Release();
  second->Release();
  grabber->Release();
}

TEST(GraphGrabber, RendersWithAndWithoutCallback) {
  // This is one second of stereo 16-bit audio: 22050 frames × 2 channels × 2 bytes = 88200 data
  // bytes behind a 44-byte header.
  std::vector<uint8_t> wav = SineWav(441, 22050, 22050, 2, 16);
  // The same graph is built twice, once without a callback and once with one. Both runs must reach
  // EC_COMPLETE.
  for (int withCallback = 0; withCallback < 2; ++withCallback) {
    SCOPED_TRACE(withCallback);
    CComPtr<CFilterGraph> graph(new CFilterGraph);
    auto* source = new CAudioMemFilter(nullptr);
    graph->AddFilter(source, "AudioMemSource");
    source->SetData(wav.data(), int64_t(wav.size()), 2);
    CstGrabber* grabber = nullptr;
    ASSERT_EQ(CreateStGrabber(&grabber), S_OK);
    graph->AddFilter(grabber, nullptr);
    ASSERT_EQ(ConnectFilters(graph.get(), source, grabber), S_OK);  // through the WAVE parser
    CMediaType type;
    ASSERT_EQ(grabber->GetConnectedMediaType(&type), S_OK);
    EXPECT_TRUE(IsPcmAudioType(type));
    CCountingCB callback;
    // The callback is set after the connection is made and before Run, so it sees every delivered
    // sample.
    if (withCallback) grabber->SetCallback(&callback);
    ASSERT_EQ(graph->Run(), S_OK);
    long code = 0;
    ASSERT_EQ(graph->WaitForCompletion(60000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    graph->Stop();
    if (withCallback) {
      // Every byte of the data chunk reaches BufferCB; the 44 bytes subtracted are the WAV header.
      EXPECT_EQ(callback.bufferBytes, long(wav.size() - 44));
      EXPECT_EQ(callback.sampleBytes, callback.bufferBytes);
      EXPECT_EQ(callback.sampleTimes, callback.bufferTimes);
      ASSERT_FALSE(callback.sampleTimes.empty());
      // The first sample starts at time 0. The last one starts past 0.8 s within the one-second
      // sound.
      EXPECT_EQ(callback.sampleTimes[0], 0.0);
      EXPECT_GT(callback.sampleTimes.back(), 0.8);
    }
    // The callback is cleared before the stack object is destroyed at the end of the loop
    // iteration.
    grabber->SetCallback(nullptr);
    grabber->Release();
  }
}

// The null renderer accepts any major type. DoRenderSample returns S_OK even for a null sample, so
// it discards what it is given without reading it.
TEST(GraphGrabber, NullRendererTakesEverything) {
  CBaseFilter* renderer = nullptr;
  ASSERT_EQ(CreateNullRender(&renderer), S_OK);
  auto* null = static_cast<CNullRender*>(renderer);
  CMediaType anything;
  anything.majortype = MEDIATYPE_Stream;
  EXPECT_EQ(null->CheckMediaType(anything), S_OK);
  EXPECT_EQ(null->DoRenderSample(nullptr), S_OK);
  EXPECT_TRUE(renderer->IsRenderer());
  renderer->Release();

  // Every output left over ends in a null renderer; a graph of only the source then has one.
  CComPtr<CFilterGraph> graph(new CFilterGraph);
  std::vector<uint8_t> bytes(100, 0);
  auto* source = new CAudioMemFilter(nullptr);
  graph->AddFilter(source, "AudioMemSource");
  source->SetData(bytes.data(), 100, 2);
  EXPECT_EQ(RenderUnconnectedOutputs(graph.get()), S_OK);
  EXPECT_EQ(graph->EnumFilters().size(), 2u);
  EXPECT_TRUE(source->GetPin(0)->IsConnected());
  // Null filter arguments are refused with E_POINTER before the graph is touched.
  EXPECT_EQ(ConnectToFilter(graph.get(), nullptr), E_POINTER);
  EXPECT_EQ(ConnectFilters(graph.get(), source, nullptr), E_POINTER);
}
