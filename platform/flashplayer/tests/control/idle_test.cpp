// The player control at rest: a movie shown in a hidden control (a hidden or minimised window)
// stops playing, so it keeps no core busy, and plays on once the control is shown again; an
// audio output of a hidden control stays suspended.
#include <gtest/gtest.h>

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <vector>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/control/looping_movie.h"
#include "platform/flashplayer/tests/control/page_answer.h"
#include "platform/flashplayer/web_player_control.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::PageAnswer;
using testing::RunFor;
using testing::RunUntil;

// The visibility state of the realm's document, as the page answers it.
QString RealmVisibility(WebPlayerControl& control) {
  QString state;
  bool answered = false;
  control.View()->page()->runJavaScript("zentrixHost.realmDocument().visibilityState",
                                        [&](const QVariant& result) {
                                          state = result.toString();
                                          answered = true;
                                        });
  RunUntil(60000, [&] { return answered; });
  return state;
}

TEST(PlayerIdle, AHiddenControlStopsPlayingAndPlaysOnOnceShown) {
  const auto movie = testing::WriteLoopingMovie("looping.swf");

  WebPlayerControl control;
  control.resize(200, 100);
  control.show();
  std::vector<QString> traces;
  QObject::connect(&control, &WebPlayerControl::traceLine,
                   [&](const QString& text) { traces.push_back(text); });
  control.SetMovie(QString::fromStdString(movie.string()));
  ASSERT_TRUE(RunUntil(60000, [&] { return traces.size() >= 6; })) << traces.size() << " traces";

  control.hide();
  // The player pauses once its realm's document is hidden; what the page had on its way by then
  // comes in.
  ASSERT_TRUE(RunUntil(60000, [&] { return RealmVisibility(control) == "hidden"; }))
      << "the realm's document was not hidden";
  RunFor(500);
  const size_t hidden = traces.size();
  RunFor(2000);  // 60 frames' time
  EXPECT_LE(traces.size(), hidden + 1) << "the movie played on while hidden";

  control.show();
  EXPECT_TRUE(RunUntil(60000, [&] { return traces.size() >= hidden + 6; }))
      << "the movie did not play on once shown: " << traces.size() - hidden << " traces";
}

TEST(PlayerIdle, AMovieLoadedInAHiddenControlKeepsItsAudioOutputSuspendedUntilShown) {
  const auto movie = testing::WriteLoopingMovie("looping while hidden.swf");

  WebPlayerControl control;
  control.resize(200, 100);
  control.show();
  ASSERT_TRUE(RunUntil(60000, [&] { return RealmVisibility(control) == "visible"; }));
  control.hide();
  ASSERT_TRUE(RunUntil(60000, [&] { return RealmVisibility(control) == "hidden"; }))
      << "the realm's document was not hidden";
  std::vector<QString> traces;
  QObject::connect(&control, &WebPlayerControl::traceLine,
                   [&](const QString& text) { traces.push_back(text); });
  control.SetMovie(QString::fromStdString(movie.string()));
  // Its instance's output renders silence all along unless suspended.
  const auto outputs = [&] {
    return PageAnswer(control, "zentrixHost.audioStates().open.join()").toString();
  };
  EXPECT_TRUE(RunUntil(60000, [&] { return outputs() == "suspended"; }))
      << "the audio outputs of the hidden control: " << outputs().toStdString();

  control.show();
  EXPECT_TRUE(RunUntil(60000, [&] { return outputs().split(',').contains("running"); }))
      << "no audio output runs once shown: " << outputs().toStdString();
  EXPECT_TRUE(RunUntil(60000, [&] { return traces.size() >= 6; }))
      << "the movie did not play once shown: " << traces.size() << " traces";
}

}  // namespace
}  // namespace zentrix::flashplayer
