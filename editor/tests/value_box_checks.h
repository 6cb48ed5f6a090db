#pragma once
// Checks shared by the tests of the value boxes (editor/ui/value_boxes.h), offscreen and on X11:
// long values to show, keys sent straight to a box, and long texts compared without printing them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <string>

namespace zentrix::editor::testing {

// Where two long texts part, for a failure's message (gtest would print their characters).
inline std::string Parting(const QString& got, const QString& wanted) {
  if (got == wanted) return "the same";
  qsizetype at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  return QString("%1 characters, %2 wanted; they part at %3: \"%4\" for \"%5\"")
      .arg(got.size())
      .arg(wanted.size())
      .arg(at)
      .arg(got.mid(at, 20), wanted.mid(at, 20))
      .toStdString();
}
#define EXPECT_SAME_TEXT(got, wanted) \
  EXPECT_EQ(::zentrix::editor::testing::Parting((got), (wanted)), "the same")

// Numbered words, "w0 w1 w2 ...", to at least `length` characters.
inline QString Words(qsizetype length) {
  QString words;
  for (int i = 0; words.size() < length; ++i) words += QString("w%1 ").arg(i);
  return words;
}

// Key presses sent straight to a box, as the window would deliver them.
inline void Send(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
  for (int i = 0; i < times; ++i) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(box, &press);
  }
}

}  // namespace zentrix::editor::testing
