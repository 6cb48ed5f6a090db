// Drags over a control's page: the widgets around the control take them, the web engine never sees
// them (an invalid address in a drag ended the program inside the engine).
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <memory>

#include "platform/flashplayer/testing/dragged_list.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/flashplayer/web_player_control.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::RunUntil;

// A window that takes drops, as the editor's does: it notes what reached it.
class DropTaker : public QWidget {
 public:
  DropTaker() { setAcceptDrops(true); }
  int entered = 0;
  int moved = 0;
  int dropped = 0;
  QPointF droppedAt;
  QByteArray droppedList;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    ++entered;
    event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    ++moved;
    event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    ++dropped;
    droppedAt = event->position();
    droppedList = event->mimeData()->data("text/uri-list");
    event->acceptProposedAction();
  }
};

// The control's view and the widgets the engine made in it once its page shows a movie.
QList<QWidget*> PageWidgets(WebPlayerControl& control) {
  QList<QWidget*> widgets = control.View()->findChildren<QWidget*>();
  widgets.prepend(control.View());
  return widgets;
}

TEST(PlayerDrag, DragsOverThePageGoToTheWindowAroundItWhateverTheyCarry) {
  const auto path = zentrix::testing::OutputDir() / "tiny.swf";
  zentrix::testing::WriteFile(path, testing::WriteTinyMovie(testing::TinyMovie{}));
  DropTaker window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(10, 20, 0, 0);
  auto* control = new WebPlayerControl(&window);
  layout->addWidget(control);
  window.resize(300, 200);
  window.show();
  bool shown = false;
  QObject::connect(control, &WebPlayerControl::movieShown, [&](double) { shown = true; });
  control->SetMovie(QString::fromStdString(path.string()));
  ASSERT_TRUE(RunUntil(60000, [&] { return shown; }));
  ASSERT_GT(PageWidgets(*control).size(), 1) << "the engine made no widget in the view";

  // As a drag from another program brings them: the list's lines as written.
  const QByteArray lists[] = {"file://ho%00st/x.vqz\r\n", "file://ho st/x.vqz\r\n", "http://[::1/x.vqz\r\n",
                              "file:///tmp/a.vqz\r\nfile://ho%00st/x.vqz\r\n"};
  for (const QByteArray& list : lists) {
    for (QWidget* over : PageWidgets(*control)) {
      SCOPED_TRACE(list.toStdString() + " over " + over->metaObject()->className());
      testing::DraggedList carried(list);
      window.entered = window.moved = window.dropped = 0;
      const QPointF at(5, 7);
      QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(over, &enter);
      EXPECT_TRUE(enter.isAccepted());
      QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
      move.setAccepted(true);
      QCoreApplication::sendEvent(over, &move);
      EXPECT_TRUE(move.isAccepted());
      QDropEvent drop(at, Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(over, &drop);
      EXPECT_TRUE(drop.isAccepted());
      EXPECT_EQ(window.entered, 1);
      EXPECT_EQ(window.moved, 1);
      ASSERT_EQ(window.dropped, 1);
      EXPECT_EQ(window.droppedList, list);
      EXPECT_EQ(window.droppedAt, QPointF(over->mapTo(&window, QPoint(0, 0))) + at);
    }
  }
}

}  // namespace
}  // namespace zentrix::flashplayer
