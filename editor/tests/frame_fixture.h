#pragma once
// A main frame for the window tests (offscreen; the preview's control finds no player and starts
// none): made over the bundled template's parts with its template applied, closed once its builds
// are done (as a fixture too), and the value boxes the tests type into.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QtGlobal>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "editor/commands/main_frame_logic.h"
#include "editor/logic/property_view.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/property_panel.h"
#include "editor/ui/value_boxes.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_item.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor::testing {

// A window over the bundled template's parts, shown and active, with no menu yet.
inline std::unique_ptr<CMainFrame> FrameWithoutMenu() {
  const std::filesystem::path program = MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  CopyComponentFiles(std::filesystem::path(ZENTRIX_PROGRAM_FOLDER) / "Templates" / "Standard" / "Ocean",
                     program);
  auto frame = std::make_unique<CMainFrame>(CString(program.string()));
  frame->resize(1200, 800);
  frame->show();
  QApplication::setActiveWindow(frame.get());
  QApplication::processEvents();
  return frame;
}

// A window over the bundled template's parts, with its template applied.
inline std::unique_ptr<CMainFrame> FrameWithMenu(ui::ManualMessageQueue& queue) {
  auto frame = FrameWithoutMenu();
  PostMessage(frame->MessageHandle(), kApplySelectedTemplateMessage, 0, 0);
  queue.Drain();
  return frame;
}

// Lets the previews' builds end and closes the window unasked.
inline void CloseAfterBuilds(CMainFrame& frame, ui::ManualMessageQueue& queue) {
  EXPECT_TRUE(flashplayer::testing::RunUntil(60000, [&] {
    queue.Drain();
    return frame.Builder()->Jobs().empty();
  }));
  frame.SetModified(false);
  frame.close();
}

// A window made by FrameWithMenu with its first item selected, closed once its builds are done.
// Boxes nobody scripted are answered and recorded by `responder`.
class MenuWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_ = FrameWithMenu(queue);
    ASSERT_TRUE(shown_->Editor().HasMenu());
    QTreeWidget* tree = shown_->TreePane()->Tree();
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
  }
  void TearDown() override {
    if (shown_) CloseAfterBuilds(*shown_, queue);
  }
  CMainFrame& Frame() { return *shown_; }

  ui::ScriptedResponder responder;
  ui::ManualMessageQueue queue;

 private:
  std::unique_ptr<CMainFrame> shown_;
};

// A box of the window as the keys reach it, with the document's value it shows and a value to type.
struct FrameBox {
  const char* name;
  QWidget* keys;  // the box that takes the keys (the target box's combo box)
  CValueBox* box;
  std::function<CString()> value;  // the document's
  const char* typed;
};

// The link panel's three boxes, over the menu's first item.
inline std::vector<FrameBox> LinkPanelBoxes(CMainFrame& frame) {
  CInfoPanel& panel = *frame.InfoPane();
  const auto item = [&frame]() -> const CMenuItem& { return *frame.MenuData().root->next; };
  return {
      {"text", panel.TextBox(), panel.TextBox(), [item] { return item().text; }, "Helpdesk"},
      {"link", panel.LinkBox(), panel.LinkBox(), [item] { return item().link; }, "help.html"},
      {"target", panel.TargetBox(), panel.Box(InfoBox::Target), [item] { return item().target; }, "_top"},
  };
}

// The grid's box of the general set's stage width; null when the grid does not show it.
inline CValueBox* StageWidthBox(CMainFrame& frame) {
  const PropertyLine* width = frame.PropertyLogic().FindLine(1, "stageWidth");
  return width != nullptr ? qobject_cast<CValueBox*>(frame.PropertyPane()->EditorOf(*width)) : nullptr;
}

}  // namespace zentrix::editor::testing
