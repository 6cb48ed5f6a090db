// Frame scripts larger than one source file may be are compiled in parts (whole statements, one
// part's tree at a time) into one action list: what the list holds, where messages point, what
// cannot be cut, and that the movie does what the whole script says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler/src/limits.h"
#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/frame_playback.h"

namespace cobbald::testing {
namespace {

// `count` statements "add(1);", one a line, past kMaxSourceBytes for the default count, between a
// head of simple statements (typed variable, declaration) and a compound end with the function
// they call, hoisted from there.
constexpr int kCalls = 160000;  // 8 bytes each: about 1.3 MB

std::string LargeScript(int count = kCalls) {
  std::string text = "var total = 0;\nvar label:String = \"sum\";\n";
  for (int i = 0; i < count; ++i) text += "add(1);\n";
  text += "trace(label + \" \" + total);\n";
  text += "if (total == " + std::to_string(count) + ") {\n  trace(\"all\");\n}\n";
  text += "function add(n) {\n  total += n;\n}\n";
  return text;
}

TEST(FrameParts, ALargeScriptCompilesToOneListOfParts) {
  const std::string text = LargeScript();
  ASSERT_GT(text.size(), kMaxSourceBytes);
  Compiled c = CompileText(text);
  ASSERT_EQ(c.result, 0) << c.infos.text();
  ASSERT_FALSE(c.bytes.empty());
  const std::vector<Action> actions = c.actions();
  ASSERT_FALSE(actions.empty());
  // Every part after its own pool; the hoisted function first of all; one End, at the end.
  const auto pools = std::count_if(actions.begin(), actions.end(),
                                   [](const Action& a) { return a.op() == Op::ConstantPool; });
  EXPECT_GE(pools, 2);
  const auto firstFunction = std::find_if(actions.begin(), actions.end(),
                                          [](const Action& a) { return a.op() == Op::DefineFunction2; });
  ASSERT_NE(firstFunction, actions.end());
  EXPECT_LE(firstFunction - actions.begin(), 1);
  EXPECT_EQ(std::count_if(actions.begin(), actions.end(), [](const Action& a) { return a.op() == Op::End; }),
            1);
  EXPECT_EQ(actions.back().op(), Op::End);
}

TEST(FrameParts, MessagesPointIntoTheWholeScript) {
  // Errors in a late part and in the last part, at their lines of the whole text.
  std::string text;
  for (int i = 0; i < kCalls; ++i) text += "x = 1;\n";
  text += "y = ;\n";                 // line kCalls + 1
  text += "if (x) {\n  z = ;\n}\n";  // the error on line kCalls + 3
  ASSERT_GT(text.size(), kMaxSourceBytes);
  Compiled c = CompileText(text);
  EXPECT_EQ(c.result, -1);
  EXPECT_TRUE(c.bytes.empty());
  const std::vector<std::string> messages = c.messages();
  ASSERT_EQ(messages.size(), 2u) << c.infos.text();
  EXPECT_EQ(messages[0].rfind(std::to_string(kCalls + 1) + ":5:", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1].rfind(std::to_string(kCalls + 3) + ":7:", 0), 0u) << messages[1];
}

TEST(FrameParts, WhatCannotBeCutIsRefused) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"one statement larger than a part", "s = \"" + std::string(kMaxSourceBytes, 'x') + "\";\n"},
      {"the rest after the first compound statement",
       [] {
         std::string text = "if (a) {\n";
         for (std::size_t i = 0; i * 7 <= kMaxSourceBytes; ++i) text += "x = 1;\n";
         return text + "}\n";
       }()},
  };
  for (const auto& c : cases) {
    Compiled compiled = CompileText(c.text);
    EXPECT_EQ(compiled.result, -1) << c.what;
    EXPECT_NE(compiled.infos.text().find("larger than"), std::string::npos)
        << c.what << compiled.infos.text();
  }
}

TEST(FrameParts, ALargeScriptPlaysAsTheWholeScriptSays) {
  Compiled c = CompileText(LargeScript());
  ASSERT_EQ(c.result, 0) << c.infos.text();
#ifndef COBBALD_HAVE_PLAYBACK
  GTEST_FAIL() << "the playback harness (zentrix_playback) is not part of this build";
#else
  const zentrix::playback::PlaybackResult result = PlayFrameActions(c.bytes, "large_script.swf");
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"sum " + std::to_string(kCalls), "all"}))
      << result.Describe();
#endif
}

// A build of a large script that its caller gives up ends at the next statement: the stop check
// is asked before every statement, and the build that hears "stop" answers -1 with the stop as its
// only message and no code, whichever part it was in (the declarations, the last part read first,
// the simple parts, the last part's code). The same compiler builds the script whole afterwards.
TEST(FrameParts, AStopEndsTheBuildAtTheNextStatement) {
  const std::string text = LargeScript();
  struct Poll {
    int asked = 0;
    int stopAt = 0;  // the poll that says stop; 0: none
  };
  const auto check = [](void* user) {
    auto* poll = static_cast<Poll*>(user);
    return ++poll->asked == poll->stopAt;
  };
  SWFCompiler compiler(8, 2, false, false, "");
  Poll whole;
  compiler.SetStopCheck(check, &whole);
  Compiled all = CompileText(text, FRAME_ACTIONS, 8, &compiler);
  ASSERT_EQ(all.result, 0) << all.infos.text();
  EXPECT_GT(whole.asked, kCalls) << "asked before every statement";

  for (const int stopAt : {1, 2, 4, whole.asked / 2, whole.asked}) {
    SCOPED_TRACE(stopAt);
    Poll poll{0, stopAt};
    compiler.SetStopCheck(check, &poll);
    Compiled c = CompileText(text, FRAME_ACTIONS, 8, &compiler);
    EXPECT_EQ(c.result, -1);
    EXPECT_TRUE(c.bytes.empty());
    EXPECT_EQ(poll.asked, stopAt) << "nothing more was compiled once it said stop";
    ASSERT_EQ(c.infos.messages().size(), 1u) << c.infos.text();
    EXPECT_EQ(c.infos.messages()[0].text, kCobbaldStoppedText);
  }
  compiler.SetStopCheck(nullptr, nullptr);
  Compiled again = CompileText(text, FRAME_ACTIONS, 8, &compiler);
  ASSERT_EQ(again.result, 0) << again.infos.text();
  EXPECT_EQ(again.bytes, all.bytes);
}

}  // namespace
}  // namespace cobbald::testing
