// A window that nobody sees: unmapped under the program (as a window manager does when the window
// goes to another workspace or is minimised), the player in it stops drawing and keeps its audio
// outputs suspended, as in a hidden control, and plays on as soon as the window is mapped again;
// a control the program hid stays hidden whatever its window does.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/testing/x11_window.h"
#include "platform/flashplayer/tests/control/looping_movie.h"
#include "platform/flashplayer/tests/control/page_answer.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer {
namespace {

using testing::PageAnswer;
using testing::RunFor;
using testing::RunUntil;

// Maps or unmaps the window on the X server behind Qt's back, as a window manager does.
void SetMapped(QWidget& window, bool mapped) {
  ASSERT_TRUE(testing::SetMappedOnX11(window, mapped)) << "not an X11 program";
}

bool Exposed(QWidget& window) {
  return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

QString RealmVisibilityOf(WebPlayerControl& control) {
  return PageAnswer(control, "zentrixHost.realmDocument().visibilityState").toString();
}

QString AudioOutputsOf(WebPlayerControl& control) {
  return PageAnswer(control, "zentrixHost.audioStates().open.join()").toString();
}

TEST(PlayerWindow, AnUnmappedWindowStopsThePlayerWhichPlaysOnOnceMappedUnlessTheProgramHidIt) {
  const auto movie = testing::WriteLoopingMovie("looping.swf");
  QWidget window;
  auto* control = new WebPlayerControl(&window);
  (new QVBoxLayout(&window))->addWidget(control);
  window.resize(240, 120);
  window.show();
  std::vector<QString> traces;
  QObject::connect(control, &WebPlayerControl::traceLine,
                   [&](const QString& text) { traces.push_back(text); });
  control->SetMovie(QString::fromStdString(movie.string()));
  ASSERT_TRUE(RunUntil(60000, [&] { return Exposed(window); })) << "the window was never exposed";
  ASSERT_TRUE(RunUntil(60000, [&] { return traces.size() >= 6; })) << traces.size() << " traces";
  ASSERT_TRUE(RunUntil(60000, [&] { return AudioOutputsOf(*control).split(',').contains("running"); }))
      << "no audio output runs while shown: " << AudioOutputsOf(*control).toStdString();

  SetMapped(window, false);
  ASSERT_TRUE(RunUntil(60000, [&] { return !Exposed(window); })) << "the window stayed exposed";
  EXPECT_TRUE(control->isVisible());  // nothing hid the control: only its window went
  ASSERT_TRUE(RunUntil(60000, [&] { return RealmVisibilityOf(*control) == "hidden"; }))
      << "the realm's document stayed visible in an unmapped window";
  // What the page had on its way by then comes in.
  RunFor(500);
  const size_t unmapped = traces.size();
  RunFor(2000);  // 60 frames' time
  EXPECT_LE(traces.size(), unmapped + 1) << "the movie played on in an unmapped window";
  EXPECT_TRUE(RunUntil(60000,
                       [&] {
                         const QStringList states = AudioOutputsOf(*control).split(',');
                         return std::all_of(states.begin(), states.end(),
                                            [](const QString& state) { return state == "suspended"; });
                       }))
      << "the audio outputs in an unmapped window: " << AudioOutputsOf(*control).toStdString();

  SetMapped(window, true);
  EXPECT_TRUE(RunUntil(60000, [&] { return RealmVisibilityOf(*control) == "visible"; }))
      << "the realm's document stayed hidden once the window was mapped";
  EXPECT_TRUE(RunUntil(60000, [&] { return traces.size() >= unmapped + 6; }))
      << "the movie did not play on once mapped: " << traces.size() - unmapped << " traces";
  EXPECT_TRUE(RunUntil(60000, [&] { return AudioOutputsOf(*control).split(',').contains("running"); }))
      << "no audio output runs once mapped: " << AudioOutputsOf(*control).toStdString();

  // A control the program hid stays hidden whatever its window does.
  control->hide();
  ASSERT_TRUE(RunUntil(60000, [&] { return RealmVisibilityOf(*control) == "hidden"; }));
  SetMapped(window, false);
  ASSERT_TRUE(RunUntil(60000, [&] { return !Exposed(window); }));
  SetMapped(window, true);
  ASSERT_TRUE(RunUntil(60000, [&] { return Exposed(window); })) << "the window was not exposed again";
  RunFor(500);
  EXPECT_EQ(RealmVisibilityOf(*control), "hidden") << "the window's exposure showed a hidden control";
  control->show();
  EXPECT_TRUE(RunUntil(60000, [&] { return RealmVisibilityOf(*control) == "visible"; }))
      << "the control did not show its page once shown";
}

}  // namespace
}  // namespace zentrix::flashplayer
