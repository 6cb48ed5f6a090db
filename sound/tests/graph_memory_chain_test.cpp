// The memory source chain that the decoding and peak graphs start from: which filters it makes for
// a WAVE file, an MPEG audio stream and bytes that are neither, and what it connects.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dshow/filter_graph.h"
#include "sound/graph/audio_mem_filter.h"
#include "sound/graph/audio_splitter.h"
#include "sound/graph/graph_utils.h"
#include "sound/graph/memory_source_chain.h"
#include "sound/graph/sound_filters.h"
#include "sound/tests/graph_fixtures.h"

using namespace graphtest;

namespace {

bool InGraph(const CFilterGraph* graph, CBaseFilter* filter) {
  std::vector<CBaseFilter*> filters = graph->EnumFilters();
  return std::find(filters.begin(), filters.end(), filter) != filters.end();
}

}  // namespace

TEST(GraphMemoryChain, AWaveFileIsServedByTheSourceAlone) {
  RegisterSoundFilters();
  std::vector<uint8_t> wav = SineWav(440, 22050, 2205, 1, 16);
  CComPtr<CFilterGraph> graph = new CFilterGraph;
  MemorySourceChain chain;
  ASSERT_TRUE(BuildMemorySourceChain(graph.get(), wav.data(), int64_t(wav.size()), &chain));
  ASSERT_NE(chain.source, nullptr);
  EXPECT_EQ(chain.splitter, nullptr);
  EXPECT_EQ(chain.Output(), chain.source);
  EXPECT_TRUE(InGraph(graph.get(), chain.source));
  EXPECT_EQ(graph->EnumFilters().size(), 1u);
  EXPECT_EQ(chain.source->m_info.isWave, 1u);
  EXPECT_EQ(chain.source->m_info.sampleRate, 22050u);
  chain.Release();
  EXPECT_EQ(chain.source, nullptr);
  EXPECT_EQ(chain.Output(), nullptr);
}

TEST(GraphMemoryChain, AnMpegStreamGetsASplitterConnectedBehindTheSource) {
  RegisterSoundFilters();
  Mp3Options options;
  options.rate = 22050;
  options.channels = 1;
  options.kbps = 32;
  Mp3Stream mp3 = MakeMp3(440, 22050, options);
  ASSERT_FALSE(mp3.bytes.empty());
  CComPtr<CFilterGraph> graph = new CFilterGraph;
  MemorySourceChain chain;
  ASSERT_TRUE(BuildMemorySourceChain(graph.get(), mp3.bytes.data(), int64_t(mp3.bytes.size()), &chain));
  ASSERT_NE(chain.source, nullptr);
  ASSERT_NE(chain.splitter, nullptr);
  EXPECT_EQ(chain.Output(), chain.splitter);
  EXPECT_TRUE(InGraph(graph.get(), chain.source));
  EXPECT_TRUE(InGraph(graph.get(), chain.splitter));
  EXPECT_TRUE(chain.splitter->GetPin(0)->IsConnected());
  EXPECT_EQ(chain.splitter->StreamInfo().sampleRate, 22050u);
  EXPECT_EQ(chain.splitter->StreamInfo().channels, 1u);
  // The source's one output pin is connected; the splitter's input is, but its output is not.
  EXPECT_EQ(FindOutputPin(chain.source, true), chain.source->GetPin(0));
  EXPECT_EQ(FindOutputPin(chain.source, false), nullptr);
  ASSERT_EQ(chain.splitter->GetPinCount(), 2);
  EXPECT_EQ(FindOutputPin(chain.splitter, false), chain.splitter->GetPin(1));
  EXPECT_EQ(FindOutputPin(chain.splitter, true), nullptr);
  EXPECT_EQ(FindOutputPin(nullptr, false), nullptr);
  graph->Stop();
  graph.Reset();
  chain.Release();
  EXPECT_EQ(chain.splitter, nullptr);
}

// Bytes that are no sound still make a chain; its splitter stays unconnected, so what follows
// cannot connect and the graph that builds on it fails there.
TEST(GraphMemoryChain, BytesThatAreNoSoundLeaveTheSplitterUnconnected) {
  RegisterSoundFilters();
  std::vector<uint8_t> garbage(200, 0x5A);
  CComPtr<CFilterGraph> graph = new CFilterGraph;
  MemorySourceChain chain;
  ASSERT_TRUE(BuildMemorySourceChain(graph.get(), garbage.data(), int64_t(garbage.size()), &chain));
  ASSERT_NE(chain.splitter, nullptr);
  EXPECT_FALSE(chain.splitter->GetPin(0)->IsConnected());
  EXPECT_EQ(chain.splitter->GetPinCount(), 1);
  graph.Reset();
  chain.Release();
}
