// The harness's own parts that need no player: the mouse script and the line protocol.
#include <gtest/gtest.h>

#include "platform/flashplayer/harness/mouse_script.h"
#include "platform/flashplayer/harness/protocol.h"

namespace zentrix::playback {
namespace {

using Kind = MouseStep::Kind;

TEST(MouseScript, ParsesSteps) {
  const MouseScript script = ParseMouseScript("move 1 2; click 30 40\nwait 250;; down 5 6 ;up 7 8");
  ASSERT_EQ(script.error, "");
  const std::vector<MouseStep> expected{
      {Kind::Move, 1, 2, 0},   {Kind::Move, 30, 40, 0}, {Kind::Down, 30, 40, 0}, {Kind::Up, 30, 40, 0},
      {Kind::Wait, 0, 0, 250}, {Kind::Down, 5, 6, 0},   {Kind::Up, 7, 8, 0},
  };
  EXPECT_EQ(script.steps, expected);
  EXPECT_TRUE(ParseMouseScript("").steps.empty());
}

TEST(MouseScript, RejectsBadSteps) {
  const char* bad[] = {"jump 1 2", "move 1",     "move 1 2 3",     "move -1 2",   "move x 2",
                       "wait",     "wait 10 20", "click 1 100001", "wait 600001", "move 1 2; wait -5"};
  for (const char* text : bad) {
    const MouseScript script = ParseMouseScript(text);
    EXPECT_NE(script.error, "") << text;
    EXPECT_TRUE(script.steps.empty()) << text;
  }
  EXPECT_NE(ParseMouseScript("move 1 2; jump 3 4").error.find("step 2"), std::string::npos);
}

TEST(LineProtocol, FieldsSurviveEscaping) {
  const std::vector<std::string> fields{"trace", "tab\there, line\nfeed\r, back\\slash \\n", "", "end"};
  std::string line = EncodeRecord(fields);
  ASSERT_EQ(line.back(), '\n');
  line.pop_back();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(DecodeRecord(line), fields);
}

}  // namespace
}  // namespace zentrix::playback
