// The main frame as a new user meets it at the common screen sizes (it creates the preview's player,
// hence label "player"): the property grid at the first layout, its names and values whole, the font
// line's button leaving the grid where it was; the status bar while an export runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/menu_app.h"
#include "editor/logic/property_view.h"
#include "editor/resources/editor_commands.h"
#include "editor/tests/stepped_build.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/elided_text.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/property_panel.h"
#include "menu/builder/menu_builder.h"
#include "menu/jobs/build_jobs.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor {
namespace {

// Runs the event loop and the message queue until `done` or a minute has passed.
template <typename Done>
bool Pump(ui::ManualMessageQueue& queue, Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 60000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    queue.Drain();
  }
  return true;
}

class FramePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
    testing::CopyComponentFiles(
        std::filesystem::path(ZENTRIX_PROGRAM_FOLDER) / "Templates" / "Standard" / "Ocean", program_);
  }
  // A frame of the given size with the picker's first template applied, its preview built.
  std::unique_ptr<CMainFrame> FrameWithMenu(QSize size) {
    auto frame = std::make_unique<CMainFrame>(CString(program_.string()));
    frame->resize(size);
    frame->show();
    frame->activateWindow();
    QApplication::processEvents();
    PostMessage(frame->MessageHandle(), kApplyTemplateMessage, 0, 0);
    queue_.Drain();
    EXPECT_TRUE(Pump(queue_, [&] { return frame->Builder()->Jobs().empty(); }));
    return frame;
  }
  void Close(CMainFrame& frame) {
    frame.SetModified(false);
    frame.close();
  }

  std::filesystem::path program_;
  ui::ManualMessageQueue queue_;
};

TEST_F(FramePanels, EveryPropertyNameAndFontReadsWholeAtTheFirstLayout) {
  for (const QSize size : {QSize(1280, 800), QSize(1024, 768)}) {
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    ui::ScriptedResponder responder;
    const std::unique_ptr<CMainFrame> frame = FrameWithMenu(size);
    CPropertyPanel* panel = frame->PropertyPane();
    QTreeWidget* grid = panel->Grid();
    grid->expandAll();
    QApplication::processEvents();
    panel->grab().save(
        QString::fromStdString((zentrix::testing::OutputDir() / ("grid-" + at + ".png")).string()));

    // Each value line's name, from its indentation on, with the item's margins on both sides.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int columnRight = grid->columnWidth(0) - grid->header()->offset();
    int names = 0;
    std::string cut;
    int cutCount = 0;
    for (QTreeWidgetItemIterator it(grid); *it; ++it) {
      QTreeWidgetItem* item = *it;
      if (grid->itemWidget(item, 1) == nullptr) continue;  // a group
      ++names;
      const QFontMetrics metrics(item->font(0));
      const int right =
          grid->visualItemRect(item).left() + margin + metrics.horizontalAdvance(item->text(0)) + margin;
      if (right > columnRight) {
        ++cutCount;
        cut += " \"" + item->text(0).toStdString() + "\"";
      }
    }
    EXPECT_EQ(names, 67) << at;
    EXPECT_EQ(cutCount, 0) << at << ": names cut (column " << columnRight << " pixels):" << cut;
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << at << ": the columns fit the grid";

    // The font lines show their face whole; their button opens the dialog and scrolls nothing.
    for (int set : {2, 3}) {
      const PropertyLine* line = frame->PropertyLogic().FindLine(set, "font");
      ASSERT_NE(line, nullptr) << at;
      QWidget* row = panel->EditorOf(*line);
      ASSERT_NE(row, nullptr) << at;
      auto* face = row->findChild<CElidedText*>();
      ASSERT_NE(face, nullptr) << at;
      EXPECT_EQ(face->Text().toStdString(), line->text.str()) << at;
      EXPECT_EQ(face->ShownText(), face->Text()) << at << ": the face is shown whole";
      auto* browse = row->findChild<QPushButton*>();
      ASSERT_NE(browse, nullptr) << at;
      grid->scrollToItem(panel->ItemOf(*line));
      QApplication::processEvents();
      ASSERT_TRUE(browse->isVisible()) << at;
      bool dialogShown = false;
      QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
          dialogShown = true;
          dialog->close();
        }
      });
      QTest::mouseClick(browse, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_TRUE(dialogShown) << at;
      EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << at << ": set " << set;
      EXPECT_EQ(grid->header()->offset(), 0) << at << ": set " << set;
    }
    Close(*frame);
  }
}

TEST_F(FramePanels, TheStatusBarShowsAnExportWhileItRunsThenItsResult) {
  ui::ScriptedResponder responder;
  const std::unique_ptr<CMainFrame> frame = FrameWithMenu(QSize(1280, 800));
  QStatusBar* status = frame->statusBar();
  const std::filesystem::path target = zentrix::testing::OutputDir() / "status.swf";
  std::filesystem::remove(target);
  frame->askSavePath = [&](const QString&, const QString&, const QString&) {
    return QString::fromStdString(target.string());
  };
  testing::SteppedBuild::Reset();
  const testing::SteppedBuild::PassAllAtEnd passAllAtEnd;
  const menu::JobEmitterFactory previous = menu::SetJobEmitterFactory(&testing::SteppedBuild::Factory);
  const auto shows = [&](const char* text) { return status->currentMessage().contains(text); };

  ASSERT_TRUE(frame->RunCommand(ID_EXPORT_SWF));
  EXPECT_TRUE(shows("Exporting status.swf: "));
  ASSERT_TRUE(testing::SteppedBuild::WaitUntilAt(1));
  EXPECT_TRUE(Pump(queue_, [&] { return shows("Exporting status.swf: building the movie ("); }))
      << status->currentMessage().toStdString();
  // A command's prompt comes and goes: the export's progress stands again, not "Ready".
  frame->Action(ID_FILE_NEW)->showStatusText(frame.get());
  QStatusTipEvent left{QString()};
  QApplication::sendEvent(frame.get(), &left);
  EXPECT_TRUE(shows("Exporting status.swf: building the movie (")) << status->currentMessage().toStdString();

  testing::SteppedBuild::Pass(1);
  ASSERT_TRUE(testing::SteppedBuild::WaitUntilAt(2));
  EXPECT_TRUE(Pump(queue_, [&] { return shows("Exporting status.swf: writing the file..."); }))
      << status->currentMessage().toStdString();
  testing::SteppedBuild::Pass(2);
  EXPECT_TRUE(Pump(queue_, [&] { return frame->Builder()->Jobs().empty(); }));
  menu::SetJobEmitterFactory(previous);
  EXPECT_EQ(status->currentMessage().toStdString(), "Exported to " + target.string());
  // Once it has ended, a prompt that comes and goes leaves "Ready".
  frame->Action(ID_FILE_NEW)->showStatusText(frame.get());
  QApplication::sendEvent(frame.get(), &left);
  EXPECT_EQ(status->currentMessage(), "Ready");
  Close(*frame);
}

}  // namespace
}  // namespace zentrix::editor
