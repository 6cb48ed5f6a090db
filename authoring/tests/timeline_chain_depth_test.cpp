// Timelines that show each other in a chain as long as a movie holds: the searches for a
// definition's uses and the export of a component follow the chain without a call per link, so
// they run on a small stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "authoring/component.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace {

// Clip i shows clip i - 1 (clip 0 shows nothing): the deepest clip is the last.
std::vector<CCyObject*> AddClipChain(CMovie& m, int length) {
  std::vector<CCyObject*> clips;
  for (int i = 0; i < length; ++i) clips.push_back(m.AddSymbol(kTimelineMovieClip, ""));
  for (int i = 1; i < length; ++i) {
    auto* e = new CSymbol;
    e->AddUnit(kUnitMovieClip, clips[i - 1]->id);
    clips[i]->layers->frames->AddElement(e, &m);
  }
  return clips;
}

TEST(TimelineChainDepth, UsesAndExportFollowALongChainOnASmallStack) {
  zentrix::ui::ScriptedResponder boxes;
  CMovie m;
  const std::vector<CCyObject*> clips = AddClipChain(m, 5000);
  const CCyObject& top = *clips.back();
  const auto path = (zentrix::testing::OutputDir() / "chain.kqz").string();
  testing::RunOnSmallStack([&] {
    EXPECT_TRUE(top.UsesDefinition(kUnitMovieClip, clips.front()->id, &m));
    EXPECT_FALSE(top.UsesDefinition(kUnitText, 1, &m));
    EXPECT_TRUE(top.layers->NestsDefinition(kUnitMovieClip, clips.front()->id, &m));
    EXPECT_TRUE(top.layers->frames->NestsDefinition(kUnitMovieClip, clips[1]->id, &m));
    CGComExporter exporter(&m);
    EXPECT_EQ(exporter.ExportComponentFile(path.c_str(), kUnitMovieClip, top.id), 1);
  });
  // The component holds the whole chain: far deeper than an import takes, which refuses it with
  // a message instead of drawing a part of it.
  EXPECT_GT(std::filesystem::file_size(path), 5000u * 20u);
  const std::size_t told = boxes.Requests().size();
  CMovie other;
  int32_t kind = 0;
  int32_t id = 0;
  EXPECT_EQ(other.ImportComponent(path.c_str(), &kind, &id), 0);
  EXPECT_EQ(boxes.Requests().size(), told + 1);
  EXPECT_EQ(other.CountMovieClips(), 0);
}

}  // namespace
