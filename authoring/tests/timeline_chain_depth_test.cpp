// Timelines that show each other in a chain as long as a movie holds: the searches for a
// definition's uses, the export of a component and the copy and paste of a layer follow the chain
// without a call per link, so they run on a small stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "authoring/clipboard.h"
#include "authoring/component.h"
#include "authoring/movie.h"
#include "authoring/project.h"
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
    // The whole chain is collected and measured, then refused: far deeper than an import takes,
    // the file would be refused when read back. None is written; the user is told why.
    std::filesystem::remove(path);
    EXPECT_EQ(exporter.ExportComponentFile(path.c_str(), kUnitMovieClip, top.id), 0);
    EXPECT_EQ(exporter.movieClips.size(), clips.size());
  });
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("nested more than"), std::string::npos) << boxes.Texts()[0];
}

// A movie archive holds up to a million timelines in a list, so a chain is as long as a movie's
// counters go; 5000 links are already far past what a small stack holds one call per link.
TEST(TimelineChainDepth, PasteOfALayerShowingALongChainRunsOnASmallStack) {
  constexpr int kLength = 5000;
  std::unique_ptr<CMovie> source;
  std::unique_ptr<CMovie> other;
  {
    zentrix::ui::ScriptedResponder boxes;
    source.reset(CMovie::CreateWithScene());
    other.reset(CMovie::CreateWithScene());
  }
  CMovie& m = *source;
  const std::vector<CCyObject*> clips = AddClipChain(m, kLength);
  // The items of the deepest clips last: the paste back meets the top clip's first, which compares
  // equal through the whole chain.
  std::vector<CSymbol*> items;
  for (auto clip = clips.rbegin(); clip != clips.rend(); ++clip) {
    items.push_back(new CSymbol);
    items.back()->AddUnit(kUnitMovieClip, (*clip)->id);
  }
  m.AddLibraryItems(items);
  auto* placed = new CSymbol;
  placed->AddUnit(kUnitMovieClip, clips.back()->id);
  m.scenes->layers->frames->AddElement(placed, &m);

  CProject& project = TheProject();
  testing::RunOnSmallStack([&] {
    project.SetCurrentMovie(&m);
    m.scenes->CopyLayerToClipboard();
    ASSERT_NE(project.GetLayerBuffer(), nullptr);
    EXPECT_EQ(project.GetLayerBuffer()->library->timelines.size(), static_cast<std::size_t>(kLength));
    // Into the source: the chain compares equal link by link and is reused.
    CLayer* back = m.scenes->PasteLayer();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frames->elements->FirstDefinitionId(), clips.back()->id);
    EXPECT_EQ(m.CountMovieClips(), kLength);
    // Into another movie: the whole chain is copied, each copy showing the copy of the next link.
    project.SetCurrentMovie(other.get());
    CLayer* pasted = other->scenes->PasteLayer();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(other->CountMovieClips(), kLength);
    EXPECT_EQ(other->CountLibraryItems(), kLength);
    int links = 0;
    for (const CCyObject* t =
             other->FindTimeline(kTimelineMovieClip, pasted->frames->elements->FirstDefinitionId());
         t && t->layers->frames->elements; ++links)
      t = other->FindTimeline(kTimelineMovieClip, t->layers->frames->elements->FirstDefinitionId());
    EXPECT_EQ(links, kLength - 1);
    project.SetCurrentMovie(nullptr);
    project.ClearLayerBuffer();
  });
}

}  // namespace
