// The main window's Undo and Redo over typing left in a value box (offscreen; the preview's control
// finds no player and starts none): on every road to them the typing is committed first, as leaving
// the box would commit it, so that Undo takes back exactly that typing and nothing typed is lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "editor/commands/frame_commands.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/property_view.h"
#include "editor/resources/editor_commands.h"
#include "editor/tests/frame_fixture.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/property_panel.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/template_preview_view.h"
#include "editor/ui/thumbnail_list.h"
#include "editor/ui/value_boxes.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor {
namespace {

class FrameTyping : public testing::MenuWindowTest {};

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
TEST_F(FrameTyping, TheWindowsUndoAndRedoCommitTypingLeftInABoxOnEveryRoad) {
  CMainFrame& frame = Frame();
  QTreeWidget* tree = frame.TreePane()->Tree();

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
  CValueBox* widthBox = testing::StageWidthBox(frame);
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
}

// A value the window's Undo refuses as it commits the typing left in a box of the link panel (a
// zero character pasted) is told once and put back: the box shows the item's value again, the Undo
// goes no further (the commit before it stays), and the next Ctrl+Z in the box is the document's
// Undo. Before, the box went on showing the refused value, as its own typing, until the focus left it.
TEST_F(FrameTyping, TypingTheWindowsUndoRefusesIsPutBackInTheBox) {
  CMainFrame& frame = Frame();
  auto* toolbar = frame.findChild<QToolBar*>("toolbar");
  ASSERT_NE(toolbar, nullptr);
  for (const testing::FrameBox& b : testing::LinkPanelBoxes(frame)) {
    SCOPED_TRACE(b.name);
    b.keys->setFocus();
    ASSERT_TRUE(b.keys->hasFocus());
    const CString before = b.value();
    b.box->selectAll();
    QTest::keyClicks(b.keys, b.typed);
    QTest::keyClick(b.keys, Qt::Key_Return);
    ASSERT_EQ(b.value(), CString(b.typed));
    const int entries = frame.Editor().History().Count();

    ui::ScriptedResponder told;
    told.Answer(IDOK);
    QApplication::clipboard()->setText(QString("Ho") + QChar(u'\0') + QString("me"));
    QTest::keyClick(b.keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(b.keys, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(toolbar->widgetForAction(frame.Action(ID_EDIT_UNDO)), Qt::LeftButton);
    EXPECT_EQ(told.Texts().size(), 1u);
    EXPECT_EQ(b.value(), CString(b.typed)) << "the commit before stays";
    EXPECT_EQ(frame.Editor().History().Count(), entries);
    EXPECT_EQ(C(b.box->Value()), CString(b.typed)) << "the box shows the item's value again";

    ASSERT_TRUE(b.keys->hasFocus());
    QTest::keyClick(b.keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(b.value(), before) << "the document's Undo";
    EXPECT_EQ(C(b.box->Value()), before);
    EXPECT_EQ(told.Texts().size(), 1u);
  }
}

// Typing left in a box without Enter, on a document with nothing else unsaved, then Ctrl+S, the
// toolbar's Save or the window's close: the typing is taken first, as leaving the box would take it.
// The saves write it and leave the title unmarked; the close asks the save question (Cancel keeps
// the window, the typing the document's). Before, the saves wrote the file without it, and the close
// ended the program without a word: the typing was lost.
TEST_F(FrameTyping, SavingOrClosingTakesTypingLeftInABox) {
  CMainFrame& frame = Frame();
  const std::filesystem::path project = zentrix::testing::OutputDir() / "typed.vqz";
  ASSERT_TRUE(frame.Logic().Document().OnSaveDocument(CString(project.string())));
  auto* toolbar = frame.findChild<QToolBar*>("toolbar");
  ASSERT_NE(toolbar, nullptr);
  CValueBox* widthBox = testing::StageWidthBox(frame);
  ASSERT_NE(widthBox, nullptr);
  std::vector<testing::FrameBox> boxes = testing::LinkPanelBoxes(frame);
  boxes.push_back({"grid line", widthBox, widthBox,
                   [&frame] { return frame.MenuData().general->GetValue("stageWidth"); }, "437"});
  const struct {
    const char* name;
    std::function<void(QWidget* keys)> run;
    bool saves;
  } roads[] = {
      {"Ctrl+S", [](QWidget* keys) { QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier); }, true},
      {"toolbar Save",
       [&](QWidget*) {
         QTest::mouseClick(toolbar->widgetForAction(frame.Action(kIdCmdFileSave)), Qt::LeftButton);
       },
       true},
      {"close", [&](QWidget*) { frame.close(); }, false},
  };
  int round = 0;
  for (const testing::FrameBox& b : boxes) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(b.name) + ", " + road.name);
      const std::string typed = std::string(b.typed) + (b.box == widthBox ? "" : std::to_string(round));
      ++round;
      frame.SetModified(false);
      frame.UpdateCommandStates();
      ASSERT_FALSE(frame.windowTitle().endsWith('*'));
      b.keys->setFocus();
      ASSERT_TRUE(b.keys->hasFocus());
      b.box->selectAll();
      QTest::keyClicks(b.keys, QString::fromStdString(typed));
      ui::ScriptedResponder told;
      if (!road.saves) told.Answer(IDCANCEL);
      road.run(b.keys);
      EXPECT_EQ(b.value(), CString(typed));
      if (road.saves) {
        EXPECT_TRUE(told.Texts().empty());
        EXPECT_FALSE(frame.IsModified());
        EXPECT_FALSE(frame.windowTitle().endsWith('*'));
        QFile file(QString::fromStdString(project.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(QByteArray::fromStdString(typed))) << "the file holds the typing";
      } else {
        ASSERT_EQ(told.Texts().size(), 1u) << "the save question";
        EXPECT_TRUE(frame.isVisible());
        EXPECT_TRUE(frame.IsModified());
      }
      if (b.box == widthBox) {
        // The next round types the same value: it must differ from the document's.
        widthBox->setFocus();
        widthBox->selectAll();
        QTest::keyClicks(widthBox, "410");
        QTest::keyClick(widthBox, Qt::Key_Return);
      }
    }
  }
  frame.SetModified(false);
}

// Typing left in the Link box, then a click on a thumbnail of the picker on show: the typing is
// committed, the thumbnail hit becomes the current one and the picker stays on show once the edit's
// preview is built, so that OK applies what was clicked. A commit made in the box itself (Enter)
// still turns the centre to its preview. Before, the preview took the centre from the picker: the
// click selected nothing and the next OK did nothing.
TEST_F(FrameTyping, AClickOnAThumbnailCommitsTypingAndKeepsThePickerOnShow) {
  CMainFrame& frame = Frame();
  const auto buildsEnd = [&] {
    return flashplayer::testing::RunUntil(60000, [&] {
      queue.Drain();
      return frame.Builder()->Jobs().empty();
    });
  };
  ASSERT_TRUE(buildsEnd());
  CSelTemplateAndPreviewView* centre = frame.CentreView();
  CSelTemplate* picker = centre->Picker();
  CImageListCtr* list = picker->List();
  frame.ShowPickerPage();
  QApplication::processEvents();
  ASSERT_GE(list->count(), 2);
  const int clicked = picker->CurrentEntry() == 1 ? 0 : 1;
  CValueBox* link = frame.InfoPane()->LinkBox();
  link->setFocus();
  link->selectAll();
  QTest::keyClicks(link, "chosen.html");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(clicked)).center());
  EXPECT_EQ(frame.MenuData().root->next->link, CString("chosen.html"));
  EXPECT_FALSE(frame.Builder()->Jobs().empty()) << "the edit's preview is under way";
  ASSERT_TRUE(buildsEnd());
  QApplication::processEvents();
  EXPECT_EQ(centre->ActivePage(), kPickerPage);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->CurrentEntry(), clicked);
  EXPECT_EQ(list->MarkedItem(), clicked);

  link->setFocus();
  link->selectAll();
  QTest::keyClicks(link, "entered.html");
  QTest::keyClick(link, Qt::Key_Return);
  EXPECT_EQ(frame.MenuData().root->next->link, CString("entered.html"));
  ASSERT_TRUE(buildsEnd());
  QApplication::processEvents();
  EXPECT_EQ(centre->ActivePage(), kPreviewPage);
}

}  // namespace
}  // namespace zentrix::editor
