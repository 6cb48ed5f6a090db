// Tests that create player controls (Qt WebEngine): the start-up check against a player that cannot
// load, the main frame with its panes and the start-up template, the preview page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "authoring/movie.h"
#include "editor/app/menu_app.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/property_view.h"
#include "editor/resources/editor_commands.h"
#include "editor/resources/editor_strings.h"
#include "editor/tests/frame_fixture.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/frame_layout.h"
#include "editor/ui/help_viewer.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/picker_layout.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/property_panel.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/splitter_bar.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/template_preview_view.h"
#include "editor/ui/thumbnail_list.h"
#include "editor/ui/value_boxes.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/player_properties.h"
#include "platform/flashplayer/testing/dragged_list.h"
#include "platform/flashplayer/testing/test_host.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor {
namespace {

// Runs the event loop and the message queue until `done` or the time is up.
template <typename Done>
bool Pump(ui::ManualMessageQueue& queue, int milliseconds, Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    queue.Drain();
  }
  return true;
}

TEST(PlayerStartup, APlayerThatCannotLoadAsksForTheDownloadPageAndEndsStartUp) {
  ui::ScriptedResponder responder;
  responder.Answer(IDYES);
  std::vector<std::string> opened;
  bool created = false;
  StartupServices services;
  services.player.readPlayerVersion = [] { return flashplayer::ReadPlayerVersion(20000); };
  services.player.openUrl = [&](const std::string& url) { opened.push_back(url); };
  services.createMainWindow = [&] { return created = true; };
  {
    const flashplayer::testing::ScopedUnloadablePlayer unloadable(zentrix::testing::OutputDir() /
                                                                  "no-player");
    EXPECT_FALSE(InitInstance({}, services));
  }
  EXPECT_FALSE(created);
  ASSERT_EQ(responder.Texts().size(), 1u);
  EXPECT_EQ(responder.Texts()[0], ui::LoadString(kIdsPlayerMissing));
  EXPECT_EQ(opened, std::vector<std::string>{flashplayer::kPlayerDownloadPage});
}

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
    testing::CopyComponentFiles(
        std::filesystem::path(ZENTRIX_PROGRAM_FOLDER) / "Templates" / "Standard" / "Ocean", program_);
  }
  // A main frame of the test's program folder, shown and active at 1200 x 800.
  std::unique_ptr<CMainFrame> ShownFrame() {
    auto frame = std::make_unique<CMainFrame>(CString(program_.string()));
    frame->resize(1200, 800);
    frame->show();
    frame->activateWindow();
    QApplication::processEvents();
    return frame;
  }
  // A shown frame with the picker's first template applied.
  std::unique_ptr<CMainFrame> FrameWithTemplate() {
    std::unique_ptr<CMainFrame> frame = ShownFrame();
    PostMessage(frame->MessageHandle(), kApplyTemplateMessage, 0, 0);
    queue_.Drain();
    return frame;
  }
  // Applies the picker's first template to `frame` and waits for the preview's movie to draw; the
  // preview's player, or null and a failure when the preview is not shown or never draws.
  flashplayer::FlashPlayerControl* DrawnPreviewPlayer(CMainFrame& frame) {
    PostMessage(frame.MessageHandle(), kApplyTemplateMessage, 0, 0);
    queue_.Drain();
    EXPECT_EQ(frame.CentreView()->ActivePage(), kPreviewPage);
    if (frame.CentreView()->ActivePage() != kPreviewPage) return nullptr;
    flashplayer::FlashPlayerControl* player = frame.CentreView()->Preview()->Player();
    // The movie has its input widget, and takes the focus, once it has drawn.
    const bool drawn = Pump(queue_, 60000, [&] { return player->InputWidget() != nullptr; });
    EXPECT_TRUE(drawn) << "the preview's movie draws";
    return drawn ? player : nullptr;
  }
  // Closes the frame, without the save question, once its builds have ended.
  void CloseAfterBuilds(CMainFrame& frame) {
    EXPECT_TRUE(Pump(queue_, 60000, [&] { return frame.Builder()->Jobs().empty(); }));
    frame.SetModified(false);
    frame.close();
  }
  std::filesystem::path program_;
  ui::ManualMessageQueue queue_;
};

TEST_F(MainFrameTest, OpensWithItsPanesAndAppliesThePickersTemplateAfterStartUp) {
  ui::ScriptedResponder responder;
  CMainFrame frame(CString(program_.string()));
  EXPECT_EQ(frame.minimumSize(), QSize(kFrameMinWidth, kFrameMinHeight));
  for (UINT id : {ID_EXPORT_SWF, ID_PUBLISH, ID_EDIT_UNDO, ID_EDIT_REDO})
    EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
  EXPECT_TRUE(frame.Action(ID_FILE_NEW)->isEnabled());
  EXPECT_EQ(frame.Action(ID_FILE_NEW)->shortcut(), QKeySequence("Ctrl+N"));

  // The picker has read the catalogue and selected its first category: three thumbnails.
  CSelTemplate* picker = frame.CentreView()->Picker();
  EXPECT_EQ(picker->Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(picker->List()->count(), 3);
  EXPECT_EQ(picker->CurrentEntry(), 0);
  picker->SetFilter(kShowHorizontal);
  EXPECT_EQ(picker->List()->count(), 1);
  picker->SetFilter(kShowAll);
  // Arrow keys move the current thumbnail and stop at the ends.
  picker->MoveCurrentEntry(Qt::Key_Left);
  EXPECT_EQ(picker->CurrentEntry(), 0);
  picker->MoveCurrentEntry(Qt::Key_Right);
  picker->MoveCurrentEntry(Qt::Key_Right);
  EXPECT_EQ(picker->CurrentEntry(), 2);
  picker->MoveCurrentEntry(Qt::Key_Right);
  EXPECT_EQ(picker->CurrentEntry(), 2);
  EXPECT_EQ(picker->List()->MarkedItem(), 2);
  picker->SetCurrentEntry(0);

  frame.resize(1200, 800);
  frame.show();
  QApplication::processEvents();

  // Dragging the picker's vertical bar moves its fraction; the bars keep their limits.
  frame.CentreView()->SetActivePage(kPickerPage);
  QApplication::processEvents();
  const double before = picker->VerticalFraction();
  const int edge = picker->VerticalBar()->geometry().left();
  picker->OnBarMoved(CSelTemplate::kVerticalBarId, 30);
  EXPECT_EQ(picker->VerticalBar()->geometry().left(), edge + 30);
  EXPECT_GT(picker->VerticalFraction(), before);
  picker->OnBarMoved(CSelTemplate::kVerticalBarId, -5000);
  EXPECT_EQ(picker->VerticalBar()->geometry().left(), kPickerMinLeft + CSelTemplate::kBarThickness / 2);
  picker->OnBarMoved(CSelTemplate::kVerticalBarId, 120);
  picker->grab().save(QString::fromStdString((zentrix::testing::OutputDir() / "picker.png").string()));

  // Start-up posts 0x402: the selected template loads with its own items, no question.
  PostMessage(frame.MessageHandle(), kApplyTemplateMessage, 0, 0);
  queue_.Drain();
  EXPECT_EQ(frame.Editor().History().Count(), 1);
  EXPECT_TRUE(frame.Action(ID_EXPORT_SWF)->isEnabled());
  EXPECT_FALSE(frame.Action(ID_EDIT_UNDO)->isEnabled());
  EXPECT_EQ(frame.CentreView()->ActivePage(), kPreviewPage);
  EXPECT_FALSE(picker->ApplyWithoutAsking());
  EXPECT_EQ(frame.TreePane()->Tree()->topLevelItemCount(), 1);  // "Root"
  EXPECT_EQ(frame.TreePane()->Tree()->topLevelItem(0)->childCount(), 2);
  // The property grid shows the three sets: General, Root Menu, Submenu.
  ASSERT_EQ(frame.PropertyPane()->Grid()->topLevelItemCount(), 3);
  EXPECT_EQ(frame.PropertyPane()->Grid()->topLevelItem(0)->text(0), "General");
  PropertyLine* width = frame.PropertyLogic().FindLine(1, "stageWidth");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->text, "300");
  for (const auto& request : responder.Requests())
    EXPECT_NE(request.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO)) << request.text;

  // Selecting an item fills the link panel; a changed text is one edit that renames the tree item.
  QTreeWidgetItem* home = frame.TreePane()->Tree()->topLevelItem(0)->child(0);
  frame.TreePane()->Tree()->setCurrentItem(home);
  QLineEdit* textBox = frame.InfoPane()->TextBox();
  EXPECT_EQ(textBox->text(), "Home");
  EXPECT_TRUE(textBox->isEnabled());
  EXPECT_EQ(frame.InfoPane()->LinkBox()->text(), "index.html");
  QFocusEvent focusIn(QEvent::FocusIn);
  QApplication::sendEvent(textBox, &focusIn);
  textBox->setText("Start");
  emit textBox->textEdited("Start");
  QFocusEvent focusOut(QEvent::FocusOut);
  QApplication::sendEvent(textBox, &focusOut);
  EXPECT_EQ(frame.Editor().History().Count(), 2);
  EXPECT_EQ(frame.TreePane()->Tree()->topLevelItem(0)->child(0)->text(0), "Start");
  EXPECT_TRUE(frame.RunCommand(ID_EDIT_UNDO));
  EXPECT_EQ(frame.TreePane()->Tree()->topLevelItem(0)->child(0)->text(0), "Home");
  EXPECT_TRUE(frame.RunCommand(ID_EDIT_REDO));
  EXPECT_EQ(frame.TreePane()->Tree()->topLevelItem(0)->child(0)->text(0), "Start");
  // Back to the loaded state for what follows.
  EXPECT_TRUE(frame.RunCommand(ID_EDIT_UNDO));
  frame.TreePane()->Tree()->setCurrentItem(frame.TreePane()->Tree()->topLevelItem(0));

  // An item edit through the frame's command: one undo entry, then undo and redo.
  ASSERT_TRUE(frame.Action(ID_ADD_SUBITEM)->isEnabled());
  EXPECT_TRUE(frame.RunCommand(ID_ADD_SUBITEM));
  EXPECT_EQ(frame.Editor().History().Count(), 2);
  EXPECT_TRUE(frame.Action(ID_EDIT_UNDO)->isEnabled());
  EXPECT_TRUE(frame.RunCommand(ID_EDIT_UNDO));
  EXPECT_TRUE(frame.Action(ID_EDIT_REDO)->isEnabled());
  EXPECT_FALSE(frame.RunCommand(ID_EDIT_UNDO));
  EXPECT_TRUE(frame.IsModified());
  // The status bar shows a command's prompt while the pointer is on it, and "Ready" once it left.
  frame.Action(ID_FILE_NEW)->showStatusText(&frame);
  EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), FindCommand(ID_FILE_NEW)->prompt);
  QStatusTipEvent left{QString()};
  QApplication::sendEvent(&frame, &left);
  EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");

  // Every build job comes back through 0x467 and is freed.
  EXPECT_TRUE(Pump(queue_, 60000, [&] { return frame.Builder()->Jobs().empty(); }));

  // The panes keep their limits.
  frame.resize(1000, 700);
  QApplication::processEvents();
  const PaneSizes sizes = frame.CurrentPaneSizes();
  EXPECT_GE(sizes.leftWidth, kTreeMinWidth);
  EXPECT_LE(sizes.leftWidth, kTreeMaxWidth);
  EXPECT_GE(sizes.templateWidth, kTemplateViewMinWidth);
  EXPECT_GE(sizes.propertyWidth, kPropertyMinWidth);
  EXPECT_LE(sizes.propertyWidth, kPropertyMaxWidth);
  frame.grab().save(QString::fromStdString((zentrix::testing::OutputDir() / "main_frame.png").string()));

  // Cancelling the export dialog starts nothing.
  frame.askSavePath = [](const QString&, const QString&, const QString&) { return QString(); };
  const std::size_t jobs = frame.Builder()->Jobs().size();
  EXPECT_TRUE(frame.RunCommand(ID_EXPORT_SWF));
  EXPECT_EQ(frame.Builder()->Jobs().size(), jobs);

  // Publish builds the movie and writes the page of the same name beside it, with the program's
  // web player files, then opens the page.
  const auto page = zentrix::testing::OutputDir() / "menu.htm";
  std::filesystem::remove(page);
  frame.askSavePath = [&](const QString&, const QString&, const QString&) {
    return QString::fromStdString(page.string());
  };
  std::vector<QString> shell;
  frame.openInShell = [&](const QString& path) { shell.push_back(path); };
  {
    // The published page takes the built player's files; the test program's own player folder
    // is named again after.
    zentrix::testing::ScopedEnv playerDir("ZENTRIX_PLAYER_DIR", ZENTRIX_PROGRAM_FOLDER "/player");
    EXPECT_TRUE(frame.RunCommand(ID_PUBLISH));
    EXPECT_TRUE(Pump(queue_, 60000, [&] { return frame.Builder()->Jobs().empty(); }));
  }
  EXPECT_TRUE(std::filesystem::exists(page));
  EXPECT_EQ(shell, std::vector<QString>{QString::fromStdString(page.string())});

  // Ctrl+Tab switches the sheet's pages.
  const int shownPage = frame.CentreView()->ActivePage();
  QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
  QApplication::sendEvent(frame.CentreView(), &ctrlTab);
  EXPECT_NE(frame.CentreView()->ActivePage(), shownPage);

  // Closing a modified menu asks the framework's question; Cancel keeps the window.
  ASSERT_TRUE(frame.IsModified());
  responder.Answer(IDCANCEL);
  EXPECT_FALSE(frame.close());
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(responder.Texts().back(), "Save changes to Untitled?");
  frame.SetModified(false);
  EXPECT_TRUE(frame.close());
}

TEST_F(MainFrameTest, HelpAndF1OpenTheHelpAtThePanesTopic) {
  ui::ScriptedResponder responder;
  const std::unique_ptr<CMainFrame> shown = ShownFrame();
  CMainFrame& frame = *shown;
  // A menu with its first item selected: the link panel's boxes take the focus.
  PostMessage(frame.MessageHandle(), kApplyTemplateMessage, 0, 0);
  queue_.Drain();
  frame.TreePane()->Tree()->setCurrentItem(frame.TreePane()->Tree()->topLevelItem(0)->child(0));
  ASSERT_TRUE(frame.InfoPane()->TextBox()->isEnabled());
  const auto viewerPage = [] {
    CHelpViewer* viewer = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<CHelpViewer*>(window)) viewer = found;
    return viewer;
  };
  struct Case {
    const char* what;
    QWidget* focus;
    const char* page;
  };
  const Case cases[] = {
      {"item tree", frame.TreePane()->Tree(), "qrc:/help/items.htm"},
      {"Text box", frame.InfoPane()->TextBox(), "qrc:/help/items.htm"},
      {"Link box", frame.InfoPane()->LinkBox(), "qrc:/help/items.htm"},
      {"Target box", frame.InfoPane()->TargetBox(), "qrc:/help/items.htm"},
      {"property grid", frame.PropertyPane()->Grid(), "qrc:/help/properties.htm"},
  };
  for (const Case& c : cases) {
    // The help window took the activation; the frame gets it back.
    frame.activateWindow();
    c.focus->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget() == c.focus || c.focus->isAncestorOf(QApplication::focusWidget()))
        << c.what << ": " << QApplication::focusWidget()->metaObject()->className() << " "
        << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    CHelpViewer* viewer = viewerPage();
    ASSERT_NE(viewer, nullptr) << c.what;
    EXPECT_TRUE(viewer->isVisible()) << c.what;
    EXPECT_EQ(viewer->CurrentPage(), QUrl(c.page)) << c.what;
    EXPECT_EQ(viewer->parentWidget(), &frame) << "the help closes with the window";
  }
  // The Help command of the menu, likewise.
  frame.activateWindow();
  frame.TreePane()->Tree()->setFocus();
  EXPECT_TRUE(frame.RunCommand(ID_HELP_TOPICS));
  EXPECT_EQ(viewerPage()->CurrentPage(), QUrl("qrc:/help/items.htm"));
  // No message box on the way.
  EXPECT_TRUE(responder.Texts().empty());
  EXPECT_TRUE(Pump(queue_, 60000, [&] { return frame.Builder()->Jobs().empty(); }));
  frame.SetModified(false);
  frame.close();
}

TEST_F(MainFrameTest, TabLeavesThePreviewForThePropertyGrid) {
  ui::ScriptedResponder responder;
  const std::unique_ptr<CMainFrame> shown = ShownFrame();
  CMainFrame& frame = *shown;
  flashplayer::FlashPlayerControl* player = DrawnPreviewPlayer(frame);
  ASSERT_NE(player, nullptr);
  QWidget* inside = player->InputWidget();
  const auto focusIsIn = [](const QWidget* pane) {
    return QApplication::focusWidget() != nullptr &&
           (QApplication::focusWidget() == pane || pane->isAncestorOf(QApplication::focusWidget()));
  };
  for (int round = 0; round < 2; ++round) {
    inside->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(focusIsIn(player));
    QTest::keyClick(inside, round == 0 ? Qt::Key_Tab : Qt::Key_Backtab,
                    round == 0 ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_FALSE(focusIsIn(player)) << "round " << round;
    if (round == 0) {
      EXPECT_TRUE(focusIsIn(frame.PropertyPane())) << "Tab reaches the property grid";
    }
  }
  EXPECT_TRUE(Pump(queue_, 60000, [&] { return frame.Builder()->Jobs().empty(); }));
  frame.SetModified(false);
  frame.close();
}

// An address dragged over the preview's movie and dropped there is the window's drop, as over any
// other pane: an invalid one is told once and nothing is opened. Before, the web engine took the
// drag and the program ended (signal 11) as the drag entered.
TEST_F(MainFrameTest, AnInvalidAddressDraggedOverThePreviewIsTheWindowsDrop) {
  ui::ScriptedResponder responder;
  const std::unique_ptr<CMainFrame> shown = ShownFrame();
  CMainFrame& frame = *shown;
  frame.setAcceptDrops(true);  // as the program's start-up does
  flashplayer::FlashPlayerControl* player = DrawnPreviewPlayer(frame);
  ASSERT_NE(player, nullptr);
  QWidget* inside = player->InputWidget();
  const CString document = frame.Logic().Document().GetPathName();
  flashplayer::testing::DraggedList carried("file://ho%00st/x.vqz\r\n");
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(inside, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
  move.setAccepted(true);
  QApplication::sendEvent(inside, &move);
  QDropEvent drop(at, Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(inside, &drop);
  ASSERT_EQ(responder.Texts().size(), 1u);
  EXPECT_NE(responder.Texts()[0].find("\"file://ho%00st/x.vqz\""), std::string::npos) << responder.Texts()[0];
  EXPECT_EQ(frame.Logic().Document().GetPathName(), document);
  CloseAfterBuilds(frame);
}

// A new user's edits: a value typed in the grid and a text typed in the link panel, each ended with
// Enter, enable Undo on the toolbar at once, and Ctrl+Z then takes the edit back.
TEST_F(MainFrameTest, AnEditInTheGridOrTheLinkPanelEnablesUndoAndCtrlZTakesItBack) {
  ui::ScriptedResponder responder;
  const std::unique_ptr<CMainFrame> shown = FrameWithTemplate();
  CMainFrame& frame = *shown;
  ASSERT_TRUE(frame.Editor().HasMenu());
  QAction* undo = frame.Action(ID_EDIT_UNDO);
  QAction* redo = frame.Action(ID_EDIT_REDO);
  const auto typeAndEnter = [](QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  };

  // Stage Width 300 -> 500, Enter, Ctrl+Z.
  const PropertyLine* width = frame.PropertyLogic().FindLine(1, "stageWidth");
  ASSERT_NE(width, nullptr);
  const CString before = width->text;
  auto* widthBox = qobject_cast<QLineEdit*>(frame.PropertyPane()->EditorOf(*width));
  ASSERT_NE(widthBox, nullptr);
  EXPECT_FALSE(undo->isEnabled());
  typeAndEnter(widthBox, "500");
  ASSERT_EQ(frame.MenuData().general->GetValue("stageWidth"), CString("500"));
  EXPECT_TRUE(undo->isEnabled()) << "Undo right after the grid's edit";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(frame.MenuData().general->GetValue("stageWidth"), before);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());

  // Rename the first item, Enter, click the tree, Ctrl+Z. The road starts with nothing to undo, and
  // the edit drops the Redo entry.
  while (frame.Editor().Undo()) {
  }
  frame.UpdateCommandStates();
  QTreeWidget* tree = frame.TreePane()->Tree();
  QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
  ASSERT_NE(first, nullptr);
  tree->setCurrentItem(first);
  const CString name = frame.MenuData().root->next->text;
  typeAndEnter(frame.InfoPane()->TextBox(), "Helpdesk");
  ASSERT_EQ(frame.MenuData().root->next->text, CString("Helpdesk"));
  EXPECT_TRUE(undo->isEnabled()) << "Undo right after the link panel's edit";
  EXPECT_FALSE(redo->isEnabled()) << "the edit dropped what Redo would bring back";
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(first).center());
  QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(frame.MenuData().root->next->text, name);
  EXPECT_TRUE(redo->isEnabled());

  EXPECT_TRUE(responder.Texts().empty());
  CloseAfterBuilds(frame);
}

// In each value box of the frame (the link panel's three, a grid line's), Ctrl+Z takes back what was
// typed since the last commit in the box alone; after Enter has committed the value, Ctrl+Z is the
// document's Undo and Ctrl+Y or Ctrl+Shift+Z its Redo, the box shows the document's value and the
// title is marked modified. Before, the link panel committed the typing and undid the document at
// once, the grid's box let the window undo the document under its typing, and Ctrl+Shift+Z redid
// nothing.
TEST_F(MainFrameTest, CtrlZInAValueBoxTakesBackItsTypingThenTheCommit) {
  ui::ScriptedResponder responder;
  const std::unique_ptr<CMainFrame> shown = FrameWithTemplate();
  CMainFrame& frame = *shown;
  ASSERT_TRUE(frame.Editor().HasMenu());
  QTreeWidget* tree = frame.TreePane()->Tree();
  tree->setCurrentItem(tree->topLevelItem(0)->child(0));
  CValueBox* widthBox = testing::StageWidthBox(frame);
  ASSERT_NE(widthBox, nullptr);
  std::vector<testing::FrameBox> cases = testing::LinkPanelBoxes(frame);
  cases.push_back({"grid line", widthBox, widthBox,
                   [&] { return frame.MenuData().general->GetValue("stageWidth"); }, "500"});
  const auto modified = [&frame] { return frame.windowTitle().endsWith('*'); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.SetModified(false);
    EXPECT_FALSE(modified());
    const CString before = c.value();
    c.keys->setFocus();
    c.box->selectAll();
    QTest::keyClicks(c.keys, c.typed);
    QTest::keyClick(c.keys, Qt::Key_Return);
    ASSERT_EQ(c.value(), CString(c.typed));
    EXPECT_TRUE(modified());
    // Typing after the commit is the box's own to take back.
    QTest::keyClicks(c.keys, "9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(C(c.box->Value()), CString(c.typed));
    EXPECT_EQ(c.value(), CString(c.typed));
    EXPECT_FALSE(frame.Editor().CanRedo()) << "the typing never reached the document";
    // Then the commit is the document's.
    frame.SetModified(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(c.value(), before);
    EXPECT_EQ(C(c.box->Value()), before);
    EXPECT_TRUE(modified()) << "Undo marks the document modified";
    for (const QKeyCombination again :
         {Qt::ControlModifier | Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z}) {
      QTest::keyClick(QApplication::focusWidget(), again.key(), again.keyboardModifiers());
      EXPECT_EQ(c.value(), CString(c.typed));
      EXPECT_EQ(C(c.box->Value()), CString(c.typed));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(c.value(), before);
    }
  }

  EXPECT_TRUE(responder.Texts().empty());
  CloseAfterBuilds(frame);
}

// 0x401 shows the builder's current preview again at its template movie's size and the menu's
// background colour, over whatever the page showed since.
TEST_F(MainFrameTest, TheReloadMessageShowsTheCurrentPreviewAgain) {
  ui::ScriptedResponder responder;
  const std::unique_ptr<CMainFrame> shown = ShownFrame();
  CMainFrame& frame = *shown;
  CPreview* preview = frame.CentreView()->Preview();
  // Before any template there is nothing to show again.
  EXPECT_EQ(SendMessage(preview->MessageHandle(), kReloadMovieMessage, 0, 0), 1);
  EXPECT_TRUE(preview->Player()->Movie().isEmpty());

  PostMessage(frame.MessageHandle(), kApplyTemplateMessage, 0, 0);
  queue_.Drain();
  ASSERT_TRUE(Pump(queue_, 60000, [&] { return frame.Builder()->Jobs().empty(); }));
  preview->ShowPreviewMovie("/elsewhere/other.swf", "0x000000", 50, 40);
  EXPECT_EQ(SendMessage(preview->MessageHandle(), kReloadMovieMessage, 0, 0), 1);
  EXPECT_EQ(preview->Player()->Movie(), QString::fromUtf8(frame.Builder()->GetPreviewPath().GetString()));
  EXPECT_EQ(preview->Player()->BGColor(), "336699");
  const CMovie* movie = frame.Builder()->GetMovie();
  const QRect page = preview->contentsRect();
  EXPECT_EQ(preview->Area(), LayoutMovieArea(movie->width, movie->height, page.width(), page.height()));
  EXPECT_TRUE(responder.Texts().empty());
  frame.SetModified(false);
  frame.close();
}

TEST(PreviewPage, MovieAreaAndScrollBarsFollowTheMovie) {
  CPreview preview;
  preview.resize(800, 600);
  preview.show();
  QApplication::processEvents();
  const QSize client = preview.viewport()->size();
  preview.ShowPreviewMovie("/no/such/movie.swf", "0x336699", 400, 300);
  EXPECT_FALSE(preview.Area().horizontalBar);
  EXPECT_FALSE(preview.Area().verticalBar);
  EXPECT_EQ(preview.Player()->geometry(), QRect(QPoint(0, 0), client));
  EXPECT_EQ(preview.Player()->BGColor(), "336699");
  EXPECT_EQ(preview.Player()->AlignMode(), flashplayer::kAlignTopLeft);
  // A menu sets its stage to no scale: a control fitting the stage to the pane would show the
  // menu at its own size but the stage scaled up, items beyond the stage's edge included.
  EXPECT_EQ(preview.Player()->ScaleMode(), flashplayer::kScaleNoScale);

  preview.ShowPreviewMovie("/no/such/movie.swf", "0x", 2000, 1500);
  EXPECT_TRUE(preview.Area().horizontalBar);
  EXPECT_TRUE(preview.Area().verticalBar);
  EXPECT_EQ(preview.Player()->BGColor(), "");
  preview.verticalScrollBar()->setValue(3);
  EXPECT_EQ(preview.VerticalOffset(), -30);
  preview.verticalScrollBar()->setValue(preview.verticalScrollBar()->maximum());
  EXPECT_EQ(preview.VerticalOffset(), -(preview.Area().extentHeight - preview.viewport()->height()));
  preview.verticalScrollBar()->setValue(0);
  EXPECT_EQ(preview.VerticalOffset(), 0);
}

}  // namespace
}  // namespace zentrix::editor

namespace zentrix::editor {
namespace {

// The bundled template set of the program folder, built and played for real: the start-up message
// leaves exactly one 0x402, the preview comes back through 0x467 and an export writes a movie.
TEST(BundledTemplates, StartUpPreviewAndExportBuildRealMovies) {
  const std::filesystem::path program = ZENTRIX_PROGRAM_FOLDER;
  if (!std::filesystem::exists(program / "Templates" / "Templates.xml") &&
      !std::filesystem::exists(program / "Templates.xml"))
    GTEST_SKIP() << "the template set has not been built into " << program;
  ui::ManualMessageQueue queue;
  ui::ScriptedResponder responder;
  std::unique_ptr<CMainFrame> frame;
  StartupServices services;
  services.player.readPlayerVersion = [] { return 32 << 16; };
  services.createMainWindow = [&] {
    frame = std::make_unique<CMainFrame>(CString(program.string()));
    return true;
  };
  services.showMainWindow = [&] { frame->show(); };
  services.postApplyTemplate = [&] { PostMessage(frame->MessageHandle(), kApplyTemplateMessage, 0, 0); };
  ASSERT_TRUE(InitInstance({}, services));
  ASSERT_EQ(queue.PendingCount(), 1u);
  EXPECT_EQ(queue.Pending()[0].message, kApplyTemplateMessage);
  EXPECT_EQ(frame->Editor().History().Count(), 0);

  queue.Drain();
  ASSERT_EQ(frame->Editor().History().Count(), 1);
  ASSERT_NE(frame->Builder()->GetMovie(), nullptr);
  const QString previewPath = QString::fromStdString(frame->Builder()->GetPreviewPath().str());
  ASSERT_FALSE(previewPath.isEmpty());
  EXPECT_TRUE(Pump(queue, 120000, [&] { return frame->Builder()->Jobs().empty(); }));
  EXPECT_EQ(frame->CentreView()->ActivePage(), kPreviewPage);
  EXPECT_EQ(frame->CentreView()->Preview()->Player()->Movie(), previewPath);

  const auto exported = zentrix::testing::OutputDir() / "menu.swf";
  std::filesystem::remove(exported);
  frame->askSavePath = [&](const QString&, const QString&, const QString&) {
    return QString::fromStdString(exported.string());
  };
  EXPECT_TRUE(frame->RunCommand(ID_EXPORT_SWF));
  EXPECT_TRUE(Pump(queue, 120000, [&] { return frame->Builder()->Jobs().empty(); }));
  ASSERT_TRUE(std::filesystem::exists(exported));
  std::ifstream file(exported, std::ios::binary);
  char signature[3] = {};
  file.read(signature, 3);
  EXPECT_TRUE(std::string(signature, 3) == "FWS" || std::string(signature, 3) == "CWS");
  frame->grab().save(QString::fromStdString((zentrix::testing::OutputDir() / "bundled.png").string()));

  // Saved and opened again (as the command line does): the same items, one undo entry, a preview.
  ASSERT_TRUE(frame->RunCommand(ID_ADD_SUBITEM));
  const auto project = zentrix::testing::OutputDir() / "menu.vqz";
  ASSERT_TRUE(frame->SaveProject(CString(project.string())));
  EXPECT_FALSE(frame->IsModified());
  const int items = frame->MenuData().CountItems();
  CMainFrame reopened{CString(program.string())};
  ASSERT_TRUE(reopened.OpenProject(CString(project.string())));
  EXPECT_EQ(reopened.MenuData().CountItems(), items);
  EXPECT_TRUE(reopened.MenuData().root->IsSameTree(*frame->MenuData().root));
  EXPECT_EQ(reopened.Editor().History().Count(), 1);
  EXPECT_FALSE(reopened.IsModified());
  EXPECT_TRUE(Pump(queue, 120000, [&] { return reopened.Builder()->Jobs().empty(); }));
  // A file that is no project: the framework's message, nothing changed.
  testing::WriteText(zentrix::testing::OutputDir() / "broken.vqz", "XYZ1234567890123456");
  responder.Answer(IDOK);
  const std::size_t before = responder.Requests().size();
  EXPECT_FALSE(reopened.OpenProject(CString((zentrix::testing::OutputDir() / "broken.vqz").string())));
  ASSERT_EQ(responder.Requests().size(), before + 1);
  EXPECT_EQ(responder.Texts().back(),
            "Unexpected file format.\n" + (zentrix::testing::OutputDir() / "broken.vqz").string());
  EXPECT_EQ(reopened.MenuData().CountItems(), items);
  reopened.close();

  frame->close();
  EXPECT_FALSE(std::filesystem::exists(previewPath.toStdString()));
}

}  // namespace
}  // namespace zentrix::editor
