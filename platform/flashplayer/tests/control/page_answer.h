#pragma once
// The answer of a control's page to a script, for the control's tests.
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer::testing {

// The page's answer to script, once it has come (a failure of the test when it never does).
inline QVariant PageAnswer(WebPlayerControl& control, const QString& script) {
  QVariant answer;
  bool answered = false;
  control.View()->page()->runJavaScript(script, [&](const QVariant& result) {
    answer = result;
    answered = true;
  });
  EXPECT_TRUE(RunUntil(60000, [&] { return answered; })) << script.toStdString();
  return answer;
}

}  // namespace zentrix::flashplayer::testing
