// A grabber put into a built graph in place of one of its filters, and the graph utilities that
// move a filter's upstream connections.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dshow/filter_graph.h"
#include "sound/graph/audio_mem_filter.h"
#include "sound/graph/decoding_graph.h"
#include "sound/graph/graph_utils.h"
#include "sound/graph/st_grabber.h"
#include "sound/tests/graph_fixtures.h"

using namespace graphtest;

namespace {

// GraphHolds searches the filter list linearly for that exact pointer.
bool GraphHolds(CFilterGraph* graph, CBaseFilter* filter) {
  std::vector<CBaseFilter*> filters = graph->EnumFilters();
  return std::find(filters.begin(), filters.end(), filter) != filters.end();
}

// GraphFilterOfClass returns the first filter whose class ID matches, or nullptr. The tests use it
// where at most one filter of that class is expected.
CBaseFilter* GraphFilterOfClass(CFilterGraph* graph, const CLSID& clsid) {
  for (CBaseFilter* filter : graph->EnumFilters()) {
    CLSID id;
    filter->GetClassID(&id);
    if (id == clsid) return filter;
  }
  return nullptr;
}

// A memory source serving a WAV image, the WAVE parser that intelligent connect put behind it on
// the way to a grabber, and a null renderer that took that grabber's place; a sink for the PCM.
struct ParsedWavGraph {
  // wav is declared first, so it is filled by the initializer list before the constructor body
  // passes its data to the source.
  std::vector<uint8_t> wav;
  CComPtr<CFilterGraph> graph{new CFilterGraph};
  CAudioMemFilter* source = nullptr;
  CBaseFilter* parser = nullptr;
  CBaseFilter* renderer = nullptr;
  // ok is the flag shared by the sink and the decoders. It is declared before sink, so &ok is
  // valid when sink is built, and tests expect it still to be 1 after a run.
  int ok = 1;
  CPcmSink sink{&ok};

  // Any failing step returns early and leaves renderer null. Every test asserts renderer is
  // non-null before going on.
  ParsedWavGraph(uint16_t channels, uint32_t rate, uint32_t frames, uint16_t bits)
      : wav(SineWav(441, rate, frames, channels, bits)) {
    source = new CAudioMemFilter(nullptr);
    graph->AddFilter(source, "AudioMemSource");
    source->SetData(wav.data(), int64_t(wav.size()), 2);
    CstGrabber* grabber = nullptr;
    if (FAILED(CreateStGrabber(&grabber))) return;
    graph->AddFilter(grabber, nullptr);
    grabber->Release();
    if (ConnectFilters(graph.get(), source, grabber) != S_OK) return;
    // The parser is read from the far end of the grabber's input pin before the grabber is
    // replaced and its pin disconnected.
    parser = grabber->GetPin(0)->ConnectedTo()->Filter();
    // Swapping the grabber for a null renderer leaves a complete graph ending in a renderer. That
    // is the state InsertGrabber is tested from.
    if (ReplaceWithNullRenderer(graph.get(), grabber) != S_OK) return;
    renderer = GraphFilterOfClass(graph.get(), CLSID_NullRender);
  }

  // RunToCompletion returns the completion code, or -1 if Run or the wait fails. It always stops
  // the graph afterwards so the graph can be checked or run again.
  long RunToCompletion() {
    long code = 0;
    if (graph->Run() != S_OK || graph->WaitForCompletion(60000, &code) != S_OK) code = -1;
    graph->Stop();
    return code;
  }
};

// FindOutputPin with false finds an output pin that is not connected. This returns true only when
// no filter in the graph has such a pin.
bool GraphOutputsAllConnected(CFilterGraph* graph) {
  for (CBaseFilter* filter : graph->EnumFilters()) {
    if (FindOutputPin(filter, false)) return false;
  }
  return true;
}

}  // namespace

TEST(GraphInsertGrabber, TakesTheFilterPlaceAndDeliversItsSamples) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    bool replaceParser;  // else the renderer at the end
  };
  // The third case replaces the parser rather than the renderer, so the grabber must be reached
  // from the source's output through a parser found again.
  for (const Case& c : {Case{2, 22050, 16, false}, Case{1, 11025, 8, false}, Case{2, 8000, 16, true}}) {
    SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate << "Hz " << c.bits << "bit"
                                    << (c.replaceParser ? " parser" : " renderer"));
    // rate / 2 frames is half a second of audio, for example 11025 frames at 22050 Hz.
    ParsedWavGraph built(c.channels, c.rate, c.rate / 2, c.bits);
    const std::vector<uint8_t>& wav = built.wav;
    ASSERT_NE(built.renderer, nullptr);
    // The null renderer took the first grabber's place behind the parser.
    ASSERT_TRUE(built.renderer->GetPin(0)->IsConnected());
    EXPECT_EQ(built.renderer->GetPin(0)->ConnectedTo()->Filter(), built.parser);
    EXPECT_EQ(GraphFilterOfClass(built.graph.get(), CLSID_stGrabber), nullptr);

    CBaseFilter* replaced = c.replaceParser ? built.parser : built.renderer;
    // upstream is the pin that fed the replaced filter: the source's output for the parser, or the
    // parser's connected output for the renderer.
    CBasePin* upstream = c.replaceParser ? built.source->GetPin(0) : FindOutputPin(built.parser, true);
    CAudioGraphDecoder decoder(&built.ok);
    ASSERT_EQ(decoder.InsertGrabber(built.graph.get(), replaced, &built.sink), S_OK);

    EXPECT_FALSE(GraphHolds(built.graph.get(), replaced));
    CBaseFilter* grabber = GraphFilterOfClass(built.graph.get(), CLSID_stGrabber);
    ASSERT_NE(grabber, nullptr);
    ASSERT_TRUE(upstream->IsConnected());
    if (c.replaceParser) {
      // The source's output reaches the grabber through a parser found anew.
      CBaseFilter* next = upstream->ConnectedTo()->Filter();
      // After the parser is replaced, the grabber sits either directly behind the source or behind
      // the one filter the source now feeds.
      EXPECT_TRUE(next == grabber || FindOutputPin(next, true)->ConnectedTo()->Filter() == grabber);
    } else {
      EXPECT_EQ(upstream->ConnectedTo(), grabber->GetPin(0));
    }
    EXPECT_TRUE(GraphOutputsAllConnected(built.graph.get()));
    EXPECT_TRUE(decoder.HasAudio());
    EXPECT_EQ(decoder.GetChannels(), c.channels);
    EXPECT_EQ(decoder.GetSampleRate(), c.rate);
    EXPECT_EQ(decoder.GetBitsPerSample(), c.bits);
    // The bit rate is counted in bits per second, for example 22050 × 2 × 16 = 705600.
    EXPECT_EQ(decoder.GetBitRate(), c.rate * c.channels * c.bits);

    EXPECT_EQ(built.RunToCompletion(), EC_COMPLETE);
    // Every sample of the data chunk arrives, 8-bit ones widened to 16 bits.
    std::vector<int16_t> expected;
    const uint8_t* data = wav.data() + 44;
    size_t dataBytes = wav.size() - 44;
    if (c.bits == 16) {
      expected.resize(dataBytes / 2);
      std::memcpy(expected.data(), data, dataBytes);
    } else {
      for (size_t i = 0; i < dataBytes; ++i)
        expected.push_back(int16_t(std::min((data[i] - 127) * 258, 32767)));
    }
    EXPECT_EQ(built.sink.Samples(), expected);
    EXPECT_EQ(built.ok, 1);
  }
}

TEST(GraphInsertGrabber, RefusesWithoutChangingTheGraph) {
  ParsedWavGraph built(1, 22050, 2205, 16);
  ASSERT_NE(built.renderer, nullptr);
  CPcmSink& sink = built.sink;
  CAudioGraphDecoder decoder(&built.ok);
  // The filter count is recorded so each refusal can be checked to leave the graph the same size.
  size_t filters = built.graph->EnumFilters().size();

  CBaseFilter* outsider = nullptr;
  // outsider is a null renderer that is never added to the graph, which is what VFW_E_NOT_FOUND is
  // expected for.
  ASSERT_EQ(CreateNullRender(&outsider), S_OK);
  struct Case {
    const char* what;
    CFilterGraph* graph;
    CBaseFilter* filter;
    HRESULT expected;
  };
  for (const Case& c : {Case{"no graph", nullptr, built.renderer, E_POINTER},
                        Case{"no filter", built.graph.get(), nullptr, E_POINTER},
                        Case{"not in the graph", built.graph.get(), outsider, VFW_E_NOT_FOUND},
                        Case{"no input connected", built.graph.get(), built.source, VFW_E_NOT_CONNECTED}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoder.InsertGrabber(c.graph, c.filter, &sink), c.expected);
    // ReplaceWithNullRenderer refuses the same inputs with the same codes.
    EXPECT_EQ(ReplaceWithNullRenderer(c.graph, c.filter), c.expected);
    EXPECT_EQ(built.graph->EnumFilters().size(), filters);
    EXPECT_TRUE(built.renderer->GetPin(0)->IsConnected());
    EXPECT_FALSE(decoder.HasAudio());
  }
  // outsider was never added to the graph, so the test releases its only reference here.
  outsider->Release();

  // A running graph is not rebuilt.
  ASSERT_EQ(built.graph->Run(), S_OK);
  // The graph is let run to its end and stopped afterwards; the renderer must still be in it.
  EXPECT_EQ(decoder.InsertGrabber(built.graph.get(), built.renderer, &sink), VFW_E_NOT_STOPPED);
  long code = 0;
  EXPECT_EQ(built.graph->WaitForCompletion(60000, &code), S_OK);
  built.graph->Stop();
  EXPECT_TRUE(GraphHolds(built.graph.get(), built.renderer));
}

TEST(GraphInsertGrabber, PutsTheGraphBackWhenNoAudioReachesTheGrabber) {
  // Bytes that are no sound: the source's stream goes straight into a null renderer, and no
  // parser turns it into PCM for a grabber.
  CComPtr<CFilterGraph> graph(new CFilterGraph);
  std::vector<uint8_t> bytes(100, 0);
  auto* source = new CAudioMemFilter(nullptr);
  graph->AddFilter(source, "AudioMemSource");
  source->SetData(bytes.data(), 100, 2);
  ASSERT_EQ(RenderUnconnectedOutputs(graph.get()), S_OK);
  CBaseFilter* renderer = GraphFilterOfClass(graph.get(), CLSID_NullRender);
  ASSERT_NE(renderer, nullptr);

  int ok = 1;
  CPcmSink sink(&ok);
  CAudioGraphDecoder decoder(&ok);
  // When no audio reaches the grabber, InsertGrabber fails with VFW_E_CANNOT_CONNECT. It restores
  // the graph: still two filters, no grabber, and the source connected back to the same renderer.
  EXPECT_EQ(decoder.InsertGrabber(graph.get(), renderer, &sink), VFW_E_CANNOT_CONNECT);
  EXPECT_EQ(graph->EnumFilters().size(), 2u);
  EXPECT_EQ(GraphFilterOfClass(graph.get(), CLSID_stGrabber), nullptr);
  ASSERT_TRUE(GraphHolds(graph.get(), renderer));
  EXPECT_EQ(source->GetPin(0)->ConnectedTo(), renderer->GetPin(0));
  EXPECT_FALSE(decoder.HasAudio());
}

TEST(GraphInsertGrabber, GrabberLetsGoOfAnEndedDecoder) {
  ParsedWavGraph built(2, 22050, 22050, 16);
  ASSERT_NE(built.renderer, nullptr);
  {
    // The decoder is destroyed at the end of this block, before the graph runs.
    CAudioGraphDecoder decoder(&built.ok);
    ASSERT_EQ(decoder.InsertGrabber(built.graph.get(), built.renderer, &built.sink), S_OK);
  }
  // The grabber stays in the graph and renders without a callback.
  EXPECT_EQ(built.RunToCompletion(), EC_COMPLETE);
  // The sink receives no bytes once its decoder has gone, even though the grabber still renders
  // every sample.
  EXPECT_TRUE(built.sink.bytes.empty());
}
