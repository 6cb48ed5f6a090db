// Two controls in one program, as the editor's preview and template picker: one that goes while
// its view holds the keyboard focus leaves the other's key filter nothing dead to look at.
#include <gtest/gtest.h>

#include <QWebEngineView>
#include <memory>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/flashplayer/web_player_control.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::RunFor;
using testing::RunUntil;

TEST(PlayerFocus, AControlThatGoesWithTheFocusLeavesTheOtherOneSound) {
  const auto path = zentrix::testing::OutputDir() / "tiny.swf";
  zentrix::testing::WriteFile(path, testing::WriteTinyMovie(testing::TinyMovie{}));
  WebPlayerControl other(nullptr, WebPlayerControl::PageStart::kLater);
  other.resize(200, 100);
  other.show();
  for (int round = 0; round < 2; ++round) {
    auto control = std::make_unique<WebPlayerControl>();
    control->resize(200, 100);
    control->show();
    bool shown = false;
    QObject::connect(control.get(), &WebPlayerControl::movieShown, [&](double) { shown = true; });
    control->SetMovie(QString::fromStdString(path.string()));
    ASSERT_TRUE(RunUntil(60000, [&] { return shown; })) << "round " << round;
    control->activateWindow();
    QWidget* input = control->InputWidget() != nullptr ? control->InputWidget() : control->View();
    input->setFocus(Qt::MouseFocusReason);
    RunFor(100);
    control.reset();
    RunFor(200);
  }
  // What this guards shows in the sanitizer build, which stops the program at a member call on a
  // dead object.
  EXPECT_FALSE(other.PageStarted());
}

}  // namespace
}  // namespace zentrix::flashplayer
