// The harness's own parts that need no player: the mouse script and the line protocol.
#include <gtest/gtest.h>

#include "platform/flashplayer/harness/mouse_script.h"
#include "platform/flashplayer/harness/protocol.h"

namespace zentrix::playback {
namespace {

using Kind = MouseStep::Kind;

TEST(MouseScript, ParsesSteps) {
  // Semicolons and newlines both end a step and empty steps such as ";;" are skipped; "click 30
  // 40" expands to a move, a down and an up at that point, and only a wait carries a duration.
  const MouseScript script = ParseMouseScript("move 1 2; click 30 40\nwait 250;; down 5 6 ;up 7 8");
  ASSERT_EQ(script.error, "");
  const std::vector<MouseStep> expected{
      {Kind::Move, 1, 2, 0},   {Kind::Move, 30, 40, 0}, {Kind::Down, 30, 40, 0}, {Kind::Up, 30, 40, 0},
      {Kind::Wait, 0, 0, 250}, {Kind::Down, 5, 6, 0},   {Kind::Up, 7, 8, 0},
  };
  EXPECT_EQ(script.steps, expected);
  EXPECT_TRUE(ParseMouseScript("").steps.empty());
}

// An await step waits for a colour, or with "!" for any colour unlike it, each channel within the
// tolerance.
TEST(MouseScript, AwaitStepsWaitForAColourOrAColourUnlikeIt) {
  // Hex digits are read in either letter case, a leading "!" marks an unlike step, and a trailing
  // number sets the tolerance.
  const MouseScript script = ParseMouseScript("await 3 4 00fF80; await 5 6 !A0B0C0 24");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.steps.size(), 2u);
  MouseStep like{Kind::Await, 3, 4};
  like.rgb = 0x00FF80;
  MouseStep unlike{Kind::Await, 5, 6};
  unlike.rgb = 0xA0B0C0;
  unlike.tolerance = 24;
  unlike.unlike = true;
  EXPECT_EQ(script.steps[0], like);
  EXPECT_EQ(script.steps[1], unlike);
  EXPECT_EQ(DescribeAwait(unlike), "(5, 6) showing a colour unlike #A0B0C0 within 24");

  struct Case {
    int r, g, b;
    bool like_sees, unlike_sees;
  };
  // Traced: the like step has no tolerance, so red 0x01 already misses it; the third colour is off
  // by exactly 24 on two channels, which the unlike step still counts as like, while 25 on blue is
  // seen.
  for (const Case& c : {Case{0x00, 0xFF, 0x80, true, true}, Case{0x01, 0xFF, 0x80, false, true},
                        Case{0xA0 + 24, 0xB0 - 24, 0xC0, false, false},
                        Case{0xA0, 0xB0, 0xC0 + 25, false, true}, Case{0, 0, 0, false, true}}) {
    SCOPED_TRACE(::testing::Message() << c.r << " " << c.g << " " << c.b);
    EXPECT_EQ(AwaitSees(like, c.r, c.g, c.b), c.like_sees);
    EXPECT_EQ(AwaitSees(unlike, c.r, c.g, c.b), c.unlike_sees);
  }
}

TEST(MouseScript, RejectsBadSteps) {
  // Each of these fails on one rule, including a count of fields, a sign, a non-hex digit, and the
  // values 100001, 600001 and tolerance 256, which lie past what is accepted.
  const char* bad[] = {"jump 1 2",
                       "move 1",
                       "move 1 2 3",
                       "move -1 2",
                       "move x 2",
                       "wait",
                       "wait 10 20",
                       "click 1 100001",
                       "wait 600001",
                       "move 1 2; wait -5",
                       "await 1 2",
                       "await 1 2 FFFFF",
                       "await 1 2 GGGGGG",
                       "await 1 2 !",
                       "await 1 2 FFFFFF 256",
                       "await 1 2 +FFFFF",
                       "await 1 2 FFFFFF 3 4"};
  for (const char* text : bad) {
    const MouseScript script = ParseMouseScript(text);
    EXPECT_NE(script.error, "") << text;
    // One bad step empties the whole script, even steps before it that parsed.
    EXPECT_TRUE(script.steps.empty()) << text;
  }
  // The error counts steps from 1.
  EXPECT_NE(ParseMouseScript("move 1 2; jump 3 4").error.find("step 2"), std::string::npos);
}

TEST(LineProtocol, FieldsSurviveEscaping) {
  const std::vector<std::string> fields{"trace", "tab\there, line\nfeed\r, back\\slash \\n", "", "end"};
  // The encoded record must be a single line ending in a newline, with tabs, newlines, carriage
  // returns, backslashes and an empty field all restored by DecodeRecord.
  std::string line = EncodeRecord(fields);
  ASSERT_EQ(line.back(), '\n');
  line.pop_back();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(DecodeRecord(line), fields);
}

}  // namespace
}  // namespace zentrix::playback
