// The builder half of the edit host over a real menu builder (no template movie): the property
// setters reach the builder's settings, the script is generated from the menu data, and no
// preview build starts without a movie.
#include <gtest/gtest.h>

#include <memory>

#include "editor/logic/builder_edit_host.h"
#include "editor/tests/logic_fixture.h"
#include "menu/builder/menu_builder.h"

namespace zentrix::editor {
namespace {

class FrameOverBuilder : public CBuilderEditHost {
 public:
  using CBuilderEditHost::CBuilderEditHost;
  CMenuData& MenuData() override { return *data; }
  void ReplaceMenuData(std::unique_ptr<CMenuData> replacement) override { data = std::move(replacement); }
  void MarkModified() override {}
  void DeletePreviewFile() override {}  // this frame shows no preview
  std::unique_ptr<CMenuData> data = testing::MakeMenu({"Home"});
};

TEST(BuilderEditHost, SettersScriptAndPreviewReachTheBuilder) {
  CMenuBuilder builder;
  FrameOverBuilder frame(&builder);
  const struct {
    const char* key;
    const char* value;
  } settings[] = {{"stageWidth", "640"},  {"STAGEHEIGHT", "120"},  {"leftMargin", "2.5"},
                  {"imgAlignX", "right"}, {"imgStretchY", "true"}, {"transparent", "true"}};
  for (const auto& s : settings) frame.ApplyBuilderSetting(s.key, s.value);
  EXPECT_EQ(builder.Settings().stageWidth, 640);
  EXPECT_EQ(builder.Settings().stageHeight, 120);
  EXPECT_DOUBLE_EQ(builder.Settings().leftMargin, 2.5);
  EXPECT_EQ(builder.Settings().imageAlignX, 2);
  EXPECT_EQ(builder.Settings().imageStretchY, 1);

  EXPECT_TRUE(frame.SetScriptSource(CMenuSnapshot::Take(frame.MenuData())));
  EXPECT_NE(builder.GetScript().Find("Home"), -1);
  frame.CancelBuilds(kCancelPreviews);
  frame.RefreshPreview();  // no template movie: no build starts
  EXPECT_TRUE(builder.Jobs().empty());

  // Without a builder the calls go nowhere: a builder given afterwards has none of them, and the
  // menu data is not touched.
  FrameOverBuilder detached;
  EXPECT_EQ(detached.Builder(), nullptr);
  EXPECT_FALSE(detached.SetScriptSource(CMenuSnapshot::Take(detached.MenuData())));
  const CString widthBefore = detached.MenuData().general->GetValue("stageWidth");
  detached.ApplyBuilderSetting("stageWidth", "10");
  detached.RefreshPreview();
  EXPECT_EQ(detached.MenuData().general->GetValue("stageWidth"), widthBefore);
  CMenuBuilder later;
  detached.SetBuilder(&later);
  EXPECT_EQ(later.Settings().stageWidth, CMenuBuilder().Settings().stageWidth);
  EXPECT_TRUE(later.GetScript().IsEmpty());
  EXPECT_TRUE(later.Jobs().empty());
  detached.ApplyBuilderSetting("stageWidth", "10");
  EXPECT_EQ(later.Settings().stageWidth, 10);
}

}  // namespace
}  // namespace zentrix::editor
