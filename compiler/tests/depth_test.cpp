// Nesting a source defines (expressions, statements, functions, literals, class bodies) is bounded:
// the deepest source of each shape the compiler accepts compiles on a thread with a small stack,
// and one level more is refused with the nesting error, not a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "compiler/src/limits.h"
#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/script_corpus.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/repeat_text.h"
#include "platform/testing/test_output.h"

namespace cobbald::testing {
namespace {

using zentrix::testing::RepeatText;

// One construct nested to a chosen depth, with the code kind it must be compiled as; handlers need
// BUTTON_ACTIONS or CLIP_EVENT_ACTIONS.
struct NestedShape {
  const char* name;
  std::function<std::string(int)> make;  // a source nesting its shape `levels` deep
  _CODE_TYPE kind = FRAME_ACTIONS;
};

// Opening and closing parts around a core, each repeated `levels` times.
std::function<std::string(int)> Around(std::string open, std::string core, std::string close,
                                       std::string before = "", std::string after = ";\n") {
  // For example, Around("(", "1", ")", "x = ")(3) gives "x = (((1)));\n".
  return [=](int levels) {
    return before + RepeatText(open, levels) + core + RepeatText(close, levels) + after;
  };
}

// Each shape gets its own search, so a construct that costs more than one nesting level per
// repetition still passes if it reaches a quarter of the limit.
const NestedShape kShapes[] = {
    {"parentheses", Around("(", "1", ")", "x = ")},
    {"left-nested additions", [](int n) { return "x = 1" + RepeatText(" + 1", n) + ";\n"; }},
    {"right-nested by precedence",
     [](int n) { return "x = 1" + RepeatText(" | 1 ^ 1 & 1 == 1 < 1 << 1 + 1 * 1", n) + ";\n"; }},
    {"assignments", [](int n) { return RepeatText("a = ", n) + "1;\n"; }},
    {"compound assignments", [](int n) { return RepeatText("a += ", n) + "1;\n"; }},
    {"conditionals", [](int n) { return "x = " + RepeatText("a ? 1 : ", n) + "2;\n"; }},
    {"logical operators",
     [](int n) { return "x = a" + RepeatText(" && (b || c", n) + RepeatText(")", n) + ";\n"; }},
    {"unary operators", Around("!-~", "a", "", "x = ")},
    {"typeof, delete and void", Around("typeof void ", "a", "", "x = ")},
    {"increments in indexes", Around("a[i++ + ", "0", "]", "x = ")},
    {"calls in arguments", Around("f(", "1", ")")},
    {"method calls in arguments", Around("o.m(1, ", "2", ")")},
    {"member chains", [](int n) { return "x = a" + RepeatText(".b", n) + ";\n"; }},
    {"call chains", [](int n) { return "x = a" + RepeatText(".b()", n) + ";\n"; }},
    {"indexes", Around("a[", "0", "]", "x = ")},
    {"new", Around("new C(", "1", ")", "x = ")},
    {"array literals", Around("[", "1", "]", "x = ")},
    {"object literals", Around("{p: ", "1", "}", "x = ")},
    {"function expressions", Around("function () { return ", "1", "; }", "f = ")},
    {"function declarations", Around("function f() { ", "trace(1);", " }", "", "\n")},
    {"blocks", Around("{", "trace(1);", "}", "", "\n")},
    {"if", Around("if (a) ", "trace(1);", "", "", "\n")},
    {"if and else", Around("if (a) trace(0); else ", "trace(1);", "", "", "\n")},
    {"while", Around("while (a) { ", "trace(1);", " }", "", "\n")},
    {"do while", Around("do { ", "trace(1);", " } while (a);", "", "\n")},
    {"for", Around("for (i = 0; i < 1; i++) { ", "trace(1);", " }", "", "\n")},
    {"for in", Around("for (k in o) { ", "trace(k);", " }", "", "\n")},
    {"with", Around("with (o) { ", "trace(1);", " }", "", "\n")},
    {"switch", Around("switch (a) { case 1: ", "trace(1);", " }", "", "\n")},
    {"try", Around("try { ", "trace(1);", " } catch (e) { trace(e); } finally { trace(2); }", "", "\n")},
    {"tellTarget", Around("tellTarget (\"/a\") { ", "play();", " }", "", "\n")},
    {"ifFrameLoaded", Around("ifFrameLoaded (3) { ", "play();", " }", "", "\n")},
    {"button handler", Around("if (a) { ", "play();", " }", "on (release) { ", " }"), BUTTON_ACTIONS},
    {"clip handler", Around("if (a) { ", "play();", " }", "onClipEvent (load) { ", " }"), CLIP_EVENT_ACTIONS},
    {"mixed",
     [](int n) {
       // Openers cycle by i % 3 and closers walk i backwards, so each closes its own opener; n = 3
       // gives "if (a) { x = [f(function () { 1 })]; }\n".
       std::string text;
       for (int i = 0; i < n; ++i)
         text += i % 3 == 0 ? "if (a) { " : i % 3 == 1 ? "x = [f(" : "function () { ";
       text += "1";
       for (int i = n - 1; i >= 0; --i) text += i % 3 == 0 ? " }" : i % 3 == 1 ? ")];" : " }";
       return text + "\n";
     }},
};

bool Compiles(const NestedShape& shape, int levels) {
  return CompileText(shape.make(levels), shape.kind).result == 0;
}

// The deepest nesting of a shape the compiler accepts (on this thread's large stack).
int DeepestAccepted(const NestedShape& shape) {
  // Both ends are checked first so that the loop can keep its rule: low is accepted and high is
  // refused.
  int low = 1, high = kMaxNestingDepth + 1;  // accepted at low, refused at high
  EXPECT_TRUE(Compiles(shape, low)) << CompileText(shape.make(low), shape.kind).infos.text();
  EXPECT_FALSE(Compiles(shape, high));
  // Halving stops when the bounds are adjacent, leaving low as the deepest accepted, provided
  // acceptance does not come back at greater depths; for example, a limit of 100 starts at 1 and
  // 101 and tries 51 first.
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    (Compiles(shape, middle) ? low : high) = middle;
  }
  return low;
}

// The search runs on the normal stack; only the two final compiles run on the small stack, which
// shows that the limit stops the recursion before the stack runs out.
TEST(Depth, TheDeepestAcceptedSourceCompilesOnASmallStackAndOneMoreIsRefused) {
  for (const NestedShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const int deepest = DeepestAccepted(shape);
    // Every shape nests at least a quarter of the limit: a real script is far from it.
    EXPECT_GE(deepest, kMaxNestingDepth / 4);
    // Prints each shape's measured depth, so the margins are visible in the test log.
    std::printf("depth %-28s %d\n", shape.name, deepest);
    Compiled atLimit, past;
    ::testing::RunOnSmallStack([&] {
      atLimit = CompileText(shape.make(deepest), shape.kind);
      past = CompileText(shape.make(deepest + 1), shape.kind);
    });
    EXPECT_EQ(atLimit.result, 0) << atLimit.infos.text();
    EXPECT_FALSE(atLimit.bytes.empty());
    // A refusal must give -1, no bytes and the nesting message, not a partial build.
    EXPECT_EQ(past.result, -1);
    EXPECT_TRUE(past.bytes.empty());
    const std::string told = past.infos.text();
    EXPECT_TRUE(told.find("nested too deeply") != std::string::npos) << told.substr(0, 400);
  }
}

std::filesystem::path DepthFolder() {
  return zentrix::testing::OutputDir() / "depth";
}

// Answers only names in the "deep." package: the five-character prefix is dropped, so "deep.Nest3"
// maps to depth/deep/Nest3.as; any other name is not found.
bool FindDepthClass(const char* className, char* result, const char*, int size) {
  if (std::strncmp(className, "deep.", 5) != 0) return false;
  return AnswerPath(DepthFolder() / "deep" / (std::string(className + 5) + ".as"), result, size);
}

// A class whose method nests `levels` ifs, compiled through a script that uses it: its messages,
// and no messages when it compiled.
std::string CompileDeepClass(int levels) {
  // The counter lives for the whole process, so names run Nest1, Nest2 and so on across both tests
  // that call this.
  static int made = 0;
  const std::string name = "Nest" + std::to_string(++made);  // a new file each time
  WriteSourceFile(DepthFolder() / "deep" / (name + ".as"),
                  "class deep." + name + " {\n  function m() {\n    " + RepeatText("if (a) { ", levels) +
                      "trace(1);" + RepeatText(" }", levels) + "\n  }\n}\n");
  SWFCompiler compiler(8, 2, false, false, "");
  // Only the class look-up is given, since the script and the class include nothing.
  compiler.initialize(nullptr, nullptr, nullptr, FindDepthClass, nullptr, nullptr);
  BinCode code;
  InfsMgr infos;
  const std::string script = "var x = new deep." + name + "();\n";
  compiler.BuildText(FRAME_ACTIONS, script, (DepthFolder() / "main.as").string(), code, infos, 1);
  std::string told = infos.text();
  int classes = 0;
  // A class's own messages stay in its SWFClassInf, not in `infos`, so each class is walked; a
  // failed or codeless class adds a marker, which means an empty return proves the class compiled.
  for (void* position = compiler.GetFirstClassPosition(); position;) {
    SWFClassInf info;
    compiler.GetNextClass(info, position);
    ++classes;
    if (info.status != 0 || !info.hasCode) told += info.infos.text() + "(class not compiled)\n";
  }
  if (classes != 1) told += "(" + std::to_string(classes) + " classes)\n";
  return told;
}

// This is the same halving search as DeepestAccepted, but acceptance is an empty message text from
// CompileDeepClass.
TEST(Depth, AClassBodyNestedToTheLimitCompilesOnASmallStackAndOneMoreIsRefused) {
  int low = 1, high = kMaxNestingDepth + 1;
  ASSERT_EQ(CompileDeepClass(low), "");
  ASSERT_NE(CompileDeepClass(high), "");
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    (CompileDeepClass(middle).empty() ? low : high) = middle;
  }
  EXPECT_GE(low, kMaxNestingDepth / 4);
  std::string atLimit, past;
  ::testing::RunOnSmallStack([&] {
    atLimit = CompileDeepClass(low);
    past = CompileDeepClass(low + 1);
  });
  EXPECT_EQ(atLimit, "");
  EXPECT_NE(past.find("nested too deeply"), std::string::npos) << past.substr(0, 400);
}

// Included files nest inside the blocks they are included in: their nesting adds up.
TEST(Depth, NestingAddsUpAcrossIncludedFiles) {
  // Writes inc1.as to incN.as, each wrapping the include of the next in levelsEach braces; only
  // the innermost file traces.
  const auto compile = [](int files, int levelsEach) {
    for (int i = 1; i <= files; ++i) {
      const std::string inner =
          i < files ? "#include \"inc" + std::to_string(i + 1) + ".as\"\n" : "trace(1);\n";
      WriteSourceFile(DepthFolder() / ("inc" + std::to_string(i) + ".as"),
                      RepeatText("{\n", levelsEach) + inner + RepeatText("}\n", levelsEach));
    }
    SWFCompiler compiler(8, 2, false, false, "");
    compiler.initialize(nullptr, nullptr, nullptr, nullptr, ResolveTestInclude, nullptr);
    Compiled c;
    BinCode code;
    c.result = compiler.BuildText(FRAME_ACTIONS, "#include \"inc1.as\"\n",
                                  (DepthFolder() / "main.as").string(), code, c.infos, 1);
    return c;
  };
  Compiled within, past;
  ::testing::RunOnSmallStack([&] {
    // Four files of limit/4 - 10 levels sum to 40 below the limit, so they must compile.
    within = compile(4, kMaxNestingDepth / 4 - 10);
    // Here the nesting only passes the limit when the files' levels are added up, kMaxIncludeDepth
    // times half the limit.
    past = compile(kMaxIncludeDepth, kMaxNestingDepth / 2);  // each file alone within
  });
  EXPECT_EQ(within.result, 0) << within.infos.text();
  EXPECT_EQ(past.result, -1);
  // Refused while parsing, before the parser's recursion passes the limit.
  EXPECT_NE(past.infos.text().find("Statements or expressions are nested too deeply"), std::string::npos)
      << past.infos.text().substr(0, 400);
}

}  // namespace
}  // namespace cobbald::testing
