// A published menu in a browser engine with a browser's default settings, opened from disk and
// from a web server: it is on show at once, reacts to the mouse, opens its submenu, follows a link
// and draws its labels in the weight the preview shows.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/commands/frame_commands.h"
#include "editor/publish/player_folder.h"
#include "editor/tests/commands_fixture.h"
#include "editor/tests/page_play.h"

namespace zentrix::editor {
namespace {

using testing::PageWay;

using PublishedMenu = testing::PlayerFrameTest;

struct Box {
  int left, top, right, bottom;
};

// The ink of a colour in the box: for each pixel how far it lies from its row's background (the
// pixel of that row in a column without text: the cells' gradients run top to bottom) towards
// `ink`, from 0 to 1. Its sum, and the width from the first to the last column holding a pixel
// inked at least half: a heavier face of the same text sums more and runs wider.
struct Ink {
  double sum = 0;
  int width = 0;
};

Ink InkIn(const PageWay& way, std::size_t picture, Box box, int backgroundColumn, std::vector<int> ink) {
  Ink result;
  int first = -1, last = -1;
  for (int y = box.top; y < box.bottom; ++y) {
    const std::vector<int> background = way.At(picture, backgroundColumn, y);
    double span = 0;
    for (int c = 0; c < 3; ++c) span += double(ink[c] - background[c]) * (ink[c] - background[c]);
    if (span < 1) continue;
    for (int x = box.left; x < box.right; ++x) {
      const std::vector<int> p = way.At(picture, x, y);
      double along = 0;
      for (int c = 0; c < 3; ++c) along += double(p[c] - background[c]) * (ink[c] - background[c]);
      const double inked = std::clamp(along / span, 0.0, 1.0);
      result.sum += inked;
      if (inked >= 0.5) {
        first = first < 0 ? x : std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  result.width = first < 0 ? 0 : last - first + 1;
  return result;
}

// How many pixels of the box differ between two pictures by more than a trace.
int ChangedIn(const PageWay& way, std::size_t a, std::size_t b, Box box) {
  int changed = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const std::vector<int> p = way.At(a, x, y), q = way.At(b, x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - q[c]) > 8) {
          ++changed;
          break;
        }
    }
  return changed;
}

bool Differs(const std::vector<int>& a, const std::vector<int>& b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(a[c] - b[c]) > 24) return true;
  return false;
}

TEST_F(PublishedMenu, PlaysAtOnceFromDiskAndServerWithHoverSubmenuLinkAndBoldLabels) {
  // Ocean, vertical: root items 150 x 28 from (10, 10), two pixels apart, bold white labels;
  // submenus to the right, items 24 high. Under the mouse a root label is made regular here, so
  // that the same label shows in both weights, at the same size and colour.
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  ASSERT_TRUE(
      frame.Editor().Edit([](CMenuData& data) { return data.rootMenu->SetValue("fontBold_o", "false"); }));
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path page = Out() / "menu.html";
  window.savePaths.push_back(page.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.shellOpened, std::vector<std::string>{page.string()});
  ASSERT_TRUE(std::filesystem::is_regular_file(Out() / "menu.swf.js"));
  ASSERT_TRUE(std::filesystem::is_regular_file(Out() / kPagePlayerFolder / "ruffle.js"));

  // Picture 0: as it opens. Picture 1: the mouse on "Products", once its submenu has faded in
  // there (however long the frames of the fade take). Picture 2: on its first submenu item. Then a
  // click there.
  const testing::PageRun run = testing::PlayPage(
      page,
      "move 85 54; await 165 52 !F4F7FB 24; move 165 52; move 230 52; wait 800; click 230 52; wait 800");
  EXPECT_TRUE(run.done) << run.describe;
  ASSERT_EQ(run.ways.size(), 2u) << run.describe;
  for (const PageWay& way : run.ways) {
    SCOPED_TRACE(way.address);
    ASSERT_GE(way.left, 0) << run.describe;
    ASSERT_EQ(way.pictures.size(), 4u) << run.describe;
    for (const auto& picture : way.pictures) ASSERT_TRUE(picture.error.empty()) << picture.error;
    const std::vector<int> stage = way.At(0, 400, 200);
    EXPECT_EQ(stage, (std::vector<int>{0xF4, 0xF7, 0xFB}));
    // On show at once: the root items are drawn, with their labels.
    EXPECT_TRUE(Differs(way.At(0, 100, 24), stage));
    const std::vector<int> white{255, 255, 255};
    EXPECT_GT(InkIn(way, 0, {20, 12, 140, 36}, 150, white).sum, 20.0) << "no label on the first item";
    // No submenu yet; the mouse on "Products" opens it (its first cell at 162..312 x 40..64, a
    // dark bar at its left) and lights the root item.
    EXPECT_FALSE(Differs(way.At(0, 165, 52), stage));
    EXPECT_TRUE(Differs(way.At(1, 165, 52), stage)) << "no submenu after hovering";
    EXPECT_GT(ChangedIn(way, 0, 1, {18, 41, 158, 67}), 1000) << "the root item does not react";
    // "Products" bold, then regular under the mouse: the bold label holds clearly more ink and
    // runs wider.
    const Ink bold = InkIn(way, 0, {20, 42, 140, 66}, 150, white);
    const Ink regular = InkIn(way, 1, {20, 42, 140, 66}, 150, white);
    EXPECT_GT(regular.sum, 20.0);
    EXPECT_GT(bold.sum, regular.sum * 1.25) << "bold " << bold.sum << ", regular " << regular.sum;
    EXPECT_GT(bold.width, regular.width * 1.06) << "bold " << bold.width << ", regular " << regular.width;
    // The submenu item reacts to the mouse on it, and its link is followed on a click.
    EXPECT_GT(ChangedIn(way, 1, 2, {170, 41, 310, 63}), 1000) << "the submenu item does not react";
    ASSERT_EQ(way.links.size(), 1u) << run.describe;
    const std::string folder = way.address.substr(0, way.address.rfind('/') + 1);
    EXPECT_EQ(way.links[0], folder + "software.html");
  }
}

}  // namespace
}  // namespace zentrix::editor
