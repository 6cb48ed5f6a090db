// The window's command keys from a box that has a use of its own for them (offscreen): the
// command runs, the box keeps the keys that are no command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <vector>

#include "editor/ui/command_keys.h"

namespace zentrix::editor {
namespace {

TEST(CommandKeys, ACommandsKeyRunsItFromALineEditThatTakesTheKey) {
  QMainWindow window;
  auto* box = new QLineEdit("menu text");
  window.setCentralWidget(box);
  std::vector<const char*> ran;
  const auto command = [&](const char* name, const char* keys) {
    auto* action = new QAction(name, &window);
    action->setShortcut(QKeySequence(keys));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, [&ran, name] { ran.push_back(name); });
    window.addAction(action);
    return action;
  };
  // A line edit takes Ctrl+A (select all) for itself everywhere, and Ctrl+E (end of line) where
  // the keys follow the X11 scheme.
  command("export", "Ctrl+E");
  QAction* all = command("all items", "Ctrl+A");
  new CCommandKeys(&window, window.actions());
  window.show();
  box->setFocus();
  QApplication::processEvents();

  box->setCursorPosition(0);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(ran, (std::vector<const char*>{"all items", "export"}));
  EXPECT_FALSE(box->hasSelectedText());
  EXPECT_EQ(box->cursorPosition(), 0);

  // A key that is no command, and the key of a disabled command, stay with the box.
  all->setEnabled(false);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_EQ(box->selectedText(), "menu text");
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ran.size(), 2u);
  // Plain typing is untouched.
  box->setCursorPosition(box->text().size());
  QTest::keyClick(box, Qt::Key_X);
  EXPECT_EQ(box->text(), "menu textx");
}

}  // namespace
}  // namespace zentrix::editor
