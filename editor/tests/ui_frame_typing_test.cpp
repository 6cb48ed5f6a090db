// The main window's Undo and Redo over typing left in a value box (offscreen; the preview's control
// finds no player and starts none): on every road to them the typing is committed first, as leaving
// the box would commit it, so that Undo takes back exactly that typing and nothing typed is lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/commands/main_frame_logic.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/property_view.h"
#include "editor/resources/editor_commands.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/property_panel.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/value_boxes.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor {
namespace {

// The Edit menu of the window's menu bar.
QMenu* EditMenu(CMainFrame& frame) {
  for (QAction* title : frame.menuBar()->actions())
    if (title->text() == "Edit") return title->menu();
  return nullptr;
}

// Typing in a box of the link panel or a text line of the property grid, left there without Enter,
// then the window's Undo from the toolbar, from the Edit menu or by its key with the focus in the item
// tree: the typing is committed and taken back, the box shows the value before it as the document
// holds it, the title is marked modified as after any Undo, and Redo brings the typing back. Redo
// over typing commits it and has nothing left to make again. Before, the toolbar's Undo and Redo took
// the link panel's typing only: a grid line's was lost, and Undo took back the commit before it.
TEST(FrameTyping, TheWindowsUndoAndRedoCommitTypingLeftInABoxOnEveryRoad) {
  ui::ScriptedResponder responder;
  ui::ManualMessageQueue queue;
  const std::filesystem::path program = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  testing::CopyComponentFiles(
      std::filesystem::path(ZENTRIX_PROGRAM_FOLDER) / "Templates" / "Standard" / "Ocean", program);
  CMainFrame frame(CString(program.string()));
  frame.resize(1200, 800);
  frame.show();
  QApplication::setActiveWindow(&frame);
  QApplication::processEvents();
  PostMessage(frame.MessageHandle(), kApplySelectedTemplateMessage, 0, 0);
  queue.Drain();
  ASSERT_TRUE(frame.Editor().HasMenu());
  QTreeWidget* tree = frame.TreePane()->Tree();
  tree->setCurrentItem(tree->topLevelItem(0)->child(0));

  auto* toolbar = frame.findChild<QToolBar*>("toolbar");
  ASSERT_NE(toolbar, nullptr);
  QMenu* editMenu = EditMenu(frame);
  ASSERT_NE(editMenu, nullptr);
  const struct {
    const char* name;
    std::function<void(UINT command)> run;
  } roads[] = {
      {"toolbar",
       [&](UINT command) {
         QTest::mouseClick(toolbar->widgetForAction(frame.Action(command)), Qt::LeftButton);
       }},
      {"Edit menu",
       [&](UINT command) {
         QMenuBar* bar = frame.menuBar();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editMenu->menuAction()).center());
         ASSERT_TRUE(editMenu->isVisible());
         QTest::mouseClick(editMenu, Qt::LeftButton, {},
                           editMenu->actionGeometry(frame.Action(command)).center());
         // A command that the menu's opening disabled (the typing it committed dropped what Redo
         // would make again) leaves the menu open.
         if (editMenu->isVisible()) editMenu->close();
         QApplication::processEvents();
         // The offscreen platform leaves the window inactive once the menu has gone.
         QApplication::setActiveWindow(&frame);
         QApplication::processEvents();
       }},
      {"keys in the item tree",
       [&](UINT command) {
         tree->setFocus();
         ASSERT_TRUE(tree->hasFocus());
         QTest::keyClick(tree, command == ID_EDIT_UNDO ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
       }},
  };

  const auto item = [&frame]() -> const CMenuItem& { return *frame.MenuData().root->next; };
  const PropertyLine* width = frame.PropertyLogic().FindLine(1, "stageWidth");
  ASSERT_NE(width, nullptr);
  auto* widthBox = qobject_cast<CValueBox*>(frame.PropertyPane()->EditorOf(*width));
  ASSERT_NE(widthBox, nullptr);
  const struct {
    const char* name;
    CValueBox* box;
    std::function<CString()> value;  // the document's
    const char* committed;           // typed and ended with Enter
    const char* typed;               // typed and left in the box
    const char* typedAgain;
  } boxes[] = {
      {"link panel", frame.InfoPane()->TextBox(), [&] { return item().text; }, "Helpdesk", "Service",
       "Support"},
      {"grid line", widthBox, [&] { return frame.MenuData().general->GetValue("stageWidth"); }, "410", "420",
       "430"},
  };
  const auto type = [](CValueBox* box, const char* text) {
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, text);
  };
  const auto modified = [&frame] { return frame.IsModified() && frame.windowTitle().endsWith('*'); };
  for (const auto& b : boxes) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(b.name) + ", " + road.name);
      type(b.box, b.committed);
      QTest::keyClick(b.box, Qt::Key_Return);
      ASSERT_EQ(b.value(), CString(b.committed));
      frame.SetModified(false);
      frame.UpdateCommandStates();

      type(b.box, b.typed);
      ASSERT_EQ(b.value(), CString(b.committed)) << "typing alone is no edit";
      EXPECT_FALSE(modified());
      road.run(ID_EDIT_UNDO);
      EXPECT_EQ(b.value(), CString(b.committed));
      EXPECT_EQ(C(b.box->Value()), CString(b.committed));
      EXPECT_TRUE(modified());
      EXPECT_TRUE(frame.Action(ID_EDIT_REDO)->isEnabled());
      road.run(ID_EDIT_REDO);
      EXPECT_EQ(b.value(), CString(b.typed)) << "Redo brings the typing back";
      EXPECT_EQ(C(b.box->Value()), CString(b.typed));

      // Redo over typing: the typing is the latest edit, and nothing is left to make again.
      road.run(ID_EDIT_UNDO);
      type(b.box, b.typedAgain);
      road.run(ID_EDIT_REDO);
      EXPECT_EQ(b.value(), CString(b.typedAgain));
      EXPECT_EQ(C(b.box->Value()), CString(b.typedAgain));
      EXPECT_FALSE(frame.Action(ID_EDIT_REDO)->isEnabled());
      road.run(ID_EDIT_UNDO);
      EXPECT_EQ(b.value(), CString(b.committed));
      EXPECT_EQ(C(b.box->Value()), CString(b.committed));
    }
  }

  EXPECT_TRUE(responder.Texts().empty());
  EXPECT_TRUE(flashplayer::testing::RunUntil(60000, [&] {
    queue.Drain();
    return frame.Builder()->Jobs().empty();
  }));
  frame.SetModified(false);
  frame.close();
}

}  // namespace
}  // namespace zentrix::editor
