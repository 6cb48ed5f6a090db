#pragma once
// The event loop for tests of controls that answer later (the player): run it until a
// condition holds or the time is up.
#include <QApplication>
#include <QElapsedTimer>

namespace zentrix::flashplayer::testing {

// Runs the event loop until `done` (true) or for at most `milliseconds` (false).
template <typename Done>
bool RunUntil(int milliseconds, Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the event loop for the given time.
inline void RunFor(int milliseconds) {
  RunUntil(milliseconds, [] { return false; });
}

}  // namespace zentrix::flashplayer::testing
