// The main frame's splitters dragged with the mouse (offscreen): each bar stops at the end of its
// range, and dragging the outer bar leaves the property column's width alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QTest>
#include <memory>

#include "editor/ui/frame_layout.h"
#include "editor/ui/frame_splitters.h"

namespace zentrix::editor {
namespace {

// The four panes as plain widgets in a window of the given size, laid out as the frame's first
// layout: a 185 pixel left column and `property` pixels of property column.
class Splitters {
 public:
  Splitters(int width, int height, int property) {
    splitters = MakeFrameSplitters(new QWidget, new QWidget, new QWidget, new QWidget);
    window.reset(splitters.outer);
    window->resize(width, height);
    window->show();
    QApplication::processEvents();
    const int right = width - splitters.outer->handleWidth() - kInitialLeftWidth;
    splitters.outer->setSizes({kInitialLeftWidth, right});
    splitters.centre->setSizes({right - splitters.centre->handleWidth() - property, property});
    splitters.left->setSizes({height - kInitialLinkPanelHeight, kInitialLinkPanelHeight});
    QApplication::processEvents();
  }

  // Presses the bar of `splitter`, moves the pointer by `distance` along the splitter and lets go.
  static void Drag(QSplitter* splitter, int distance) {
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint start = handle->rect().center();
    const QPoint step =
        splitter->orientation() == Qt::Horizontal ? QPoint(distance / 2, 0) : QPoint(0, distance / 2);
    // The pointer's places on the screen: the bar moves under it.
    const QPoint origin = handle->mapToGlobal(start);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    for (const QPoint at : {origin + step, origin + step + step}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFromGlobal(at)), QPointF(at), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(handle, &move);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(origin + step + step));
    QApplication::processEvents();
  }

  int Left() const { return splitters.outer->sizes().value(0); }
  int Template() const { return splitters.centre->sizes().value(0); }
  int Property() const { return splitters.centre->sizes().value(1); }
  int Tree() const { return splitters.left->sizes().value(0); }
  int Link() const { return splitters.left->sizes().value(1); }

  FrameSplitters splitters;
  std::unique_ptr<QWidget> window;
};

TEST(FrameSplitters, TheOuterBarLeavesThePropertyColumnAlone) {
  struct Case {
    const char* what;
    int width;
    int property;
    int distance;
    int left;  // the left column's width after the drag
  };
  const Case cases[] = {
      // The template column is at its minimum already: the bar cannot move right at all.
      {"900 wide, far right", 900, 307, 600, 185},
      {"1280 wide, 100 right", 1280, 385, 100, 285},
      {"1280 wide, far right: the tree's widest", 1280, 385, 800, kTreeMaxWidth},
      {"1280 wide, far left: the tree's narrowest", 1280, 385, -800, kTreeMinWidth},
  };
  for (const Case& c : cases) {
    Splitters frame(c.width, 700, c.property);
    const int property = frame.Property();
    ASSERT_EQ(property, c.property) << c.what;
    ASSERT_EQ(frame.Left(), kInitialLeftWidth) << c.what;
    Splitters::Drag(frame.splitters.outer, c.distance);
    EXPECT_EQ(frame.Property(), property) << c.what;
    EXPECT_EQ(frame.Left(), c.left) << c.what;
    EXPECT_GE(frame.Template(), kTemplateViewMinWidth) << c.what;
  }
}

TEST(FrameSplitters, TheCentreAndLeftBarsStopAtThePanesLimits) {
  Splitters frame(1280, 700, 385);
  Splitters::Drag(frame.splitters.centre, -2000);
  EXPECT_EQ(frame.Property(), kPropertyMaxWidth);
  EXPECT_GE(frame.Template(), kTemplateViewMinWidth);
  Splitters::Drag(frame.splitters.centre, 2000);
  EXPECT_EQ(frame.Property(), kPropertyMinWidth);
  Splitters::Drag(frame.splitters.left, -2000);
  EXPECT_EQ(frame.Tree(), kTreeMinHeight);
  Splitters::Drag(frame.splitters.left, 2000);
  EXPECT_EQ(frame.Link(), kLinkPanelMinHeight);
}

}  // namespace
}  // namespace zentrix::editor
