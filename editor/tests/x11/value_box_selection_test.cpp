// The value boxes and the X11 primary selection (what a middle click pastes): a selection that
// takes the hidden text of a long value along puts all of it there, and a middle click pastes all
// of what is there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <functional>

#include "editor/tests/value_box_checks.h"
#include "editor/ui/value_boxes.h"
#include "platform/testing/largest_allocation.h"

namespace zentrix::editor {
namespace {

using testing::Send;
using testing::Words;

QString Primary() {
  return QApplication::clipboard()->text(QClipboard::Selection);
}

// Runs the box's own context menu action `name`.
void RunMenuAction(CValueBox& box, const char* name) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&box, &event);
  auto* popup = box.findChild<QMenu*>();
  ASSERT_NE(popup, nullptr);
  for (QAction* action : popup->actions())
    if (action->objectName() == name) action->trigger();
  popup->close();
  delete popup;
}

TEST(ValueBoxPrimarySelection, TheServerHasOne) {
  ASSERT_TRUE(QApplication::clipboard()->supportsSelection()) << "run on X11";
}

// Ctrl+A on a long value put the piece shown (about 4,096 characters) in the primary selection: a
// middle click elsewhere pasted that and the rest was lost. The primary selection holds what the
// box's own Copy takes: all of the value while all is selected, to its start or end after
// Shift+Home or Shift+End, and the piece's part of a selection within the piece.
TEST(ValueBoxPrimarySelection, HoldsTheWholeSelectionTheHiddenTextWithIt) {
  const QString value = Words(300'000);
  constexpr qsizetype kPiece = CValueBox::kShownCharacters;
  const qsizetype end = value.size();
  const struct {
    const char* what;
    std::function<void(CValueBox&)> select;
    qsizetype from;  // the selection, in the value
    qsizetype to;
  } cases[] = {
      {"Ctrl+A", [](CValueBox& b) { Send(&b, Qt::Key_A, Qt::ControlModifier); }, 0, end},
      {"Select All (context menu)", [](CValueBox& b) { RunMenuAction(b, "select-all"); }, 0, end},
      {"Ctrl+A, Shift+Left",
       [](CValueBox& b) {
         Send(&b, Qt::Key_A, Qt::ControlModifier);
         Send(&b, Qt::Key_Left, Qt::ShiftModifier, 3);
       },
       0, end - 3},
      {"Shift+Home",
       [](CValueBox& b) {
         Send(&b, Qt::Key_Left, Qt::NoModifier, 100);
         Send(&b, Qt::Key_Home, Qt::ShiftModifier);
       },
       0, end - 100},
      {"Shift+End",
       [](CValueBox& b) {
         Send(&b, Qt::Key_Home);
         Send(&b, Qt::Key_Right, Qt::NoModifier, 100);
         Send(&b, Qt::Key_End, Qt::ShiftModifier);
       },
       100, end},
      {"Shift+Left within the piece",
       [](CValueBox& b) {
         Send(&b, Qt::Key_Left, Qt::NoModifier, 100);
         Send(&b, Qt::Key_Left, Qt::ShiftModifier, 50);
       },
       end - 150, end - 100},
      {"a whole selection narrowed into the piece",
       [](CValueBox& b) {
         Send(&b, Qt::Key_A, Qt::ControlModifier);
         Send(&b, Qt::Key_Right);
         Send(&b, Qt::Key_Left, Qt::ShiftModifier, 7);
       },
       end - 7, end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CValueBox box;
    box.show();
    box.SetValue(value);
    ASSERT_LT(box.text().size(), 3 * kPiece) << "the value is shown a piece at a time";
    QApplication::clipboard()->setText("before", QClipboard::Selection);
    c.select(box);
    EXPECT_SAME_TEXT(box.SelectedValue(), value.mid(c.from, c.to - c.from));
    EXPECT_SAME_TEXT(Primary(), value.mid(c.from, c.to - c.from));
  }
}

// A middle click pastes all of the primary selection where it is clicked, as one edit to undo; a
// box's whole value selected there and pasted into another arrives whole.
TEST(ValueBoxPrimarySelection, AMiddleClickPastesAllOfIt) {
  const QString value = Words(300'000);
  CValueBox from;
  CValueBox into;
  from.show();
  into.resize(400, into.sizeHint().height());
  into.move(0, 100);
  into.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&into));
  from.SetValue(value);
  into.SetValue("kept ");
  Send(&from, Qt::Key_A, Qt::ControlModifier);
  QTest::mouseClick(&into, Qt::MiddleButton, Qt::NoModifier, QPoint(390, into.height() / 2));
  QApplication::processEvents();  // a long paste gives its ends back to the hidden text
  EXPECT_SAME_TEXT(into.Value(), "kept " + value);
  EXPECT_LT(into.text().size(), 3 * CValueBox::kShownCharacters);
  Send(&into, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_SAME_TEXT(into.Value(), "kept ");
}

// Keys that change a selection taking hidden text along (Ctrl+A, each Shift+Left after it,
// Shift+Home) cost the piece: the hidden text is shared with the primary selection, not copied
// into it at each key. Copying it at each key made what these keys allocate grow with the value.
TEST(ValueBoxPrimarySelection, AKeyChangingTheSelectionCopiesNoHiddenText) {
  if (!zentrix::testing::LargestAllocationWatched()) GTEST_SKIP() << "this build cannot count allocations";
  const QString value = Words(4'000'000);
  CValueBox box;
  box.show();
  box.SetValue(value);
  Send(&box, Qt::Key_Left, Qt::NoModifier, 10);
  const auto keys = zentrix::testing::AllocationsDuring([&] {
    Send(&box, Qt::Key_A, Qt::ControlModifier);
    Send(&box, Qt::Key_Left, Qt::ShiftModifier, 8);
    Send(&box, Qt::Key_Right);
    Send(&box, Qt::Key_Home, Qt::ShiftModifier);
  });
  const std::size_t valueBytes = value.size() * sizeof(QChar);
  EXPECT_LT(keys.total, valueBytes) << "11 keys allocated " << keys.total << " bytes";
  EXPECT_SAME_TEXT(Primary(), box.SelectedValue());
  EXPECT_EQ(Primary().size(), value.size() - 8);
}

}  // namespace
}  // namespace zentrix::editor
