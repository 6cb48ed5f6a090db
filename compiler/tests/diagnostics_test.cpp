// Malformed sources: each gives a non-zero result, no bytes, and a message at the right place.
#include <gtest/gtest.h>

#include "compiler/tests/compile_helpers.h"

namespace cobbald::testing {
namespace {

// One malformed source and where its first message must point; a column of 0 leaves the column
// unchecked.
struct BadSource {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* message;  // a part of the first message
};

std::string HugeExpression() {
  std::string e = "var x = 1";
  for (int i = 0; i < 5000; ++i) e += " + 1";
  return "trace(1);\n\n" + e + ";\n";
}

TEST(Diagnostics, MalformedSourcesReportLineAndColumn) {
  const BadSource cases[] = {
      {"unterminated string", "var a = 1;\nvar s = \"abc;\ntrace(s);\n", 2, 9,
       "String literal was not properly terminated"},
      {"unterminated comment", "trace(1);\n/* never closed\ntrace(2);\n", 2, 1, "Unterminated comment"},
      {"unclosed brace", "function f() {\n  trace(1);\n", 1, 14, "'{' is not closed"},
      {"unclosed block in if", "if (a) {\n  if (b) {\n    trace(1);\n  }\n", 1, 8, "'{' is not closed"},
      {"extra closing brace", "trace(1);\n}\ntrace(2);\n", 2, 1, "Unexpected '}'"},
      {"unknown class", "var ok = 1;\nvar x:Missing = null;\n", 2, 5,
       "The class or interface 'Missing' could not be loaded."},
      {"unknown parameter type", "function f(a:Nowhere) {}\n", 1, 12, "'Nowhere' could not be loaded"},
      {"string into Number", "var n:Number = 1;\nvar m:Number = \"abc\";\n", 2, 5,
       "Type mismatch in assignment statement: found String where Number is required."},
      {"number into String by assignment", "var s:String;\ns = 5;\n", 2, 3,
       "found Number where String is required"},
      {"value from a Void function", "function f():Void {\n  return 3;\n}\n", 2, 3,
       "Void may not return a value"},
      {"wrong return type", "function g():Boolean {\n  return \"yes\";\n}\n", 2, 3,
       "found String where Boolean"},
      {"huge expression", HugeExpression(), 3, 0, "Expression is too complex"},
      {"missing operator", "trace(1 2);\n", 1, 9, "')' expected"},
      {"break outside a loop", "trace(1);\n  break;\n", 2, 3, "'break' must be inside a loop"},
      {"class in a frame script", "\nclass A {}\n", 2, 1, "Classes may only be defined in external"},
      {"goto without frame", "gotoAndPlay();\n", 1, 1, "Wrong number of parameters; gotoAndPlay"},
      {"assignment to a call", "f() = 3;\n", 1, 5, "Left side of assignment"},
      {"bad escape-free character", "var a = 1 # 2;\n", 1, 11, "Unknown directive"},
      {"missing include", "#include \"nowhere.as\"\n", 1, 1, "Error opening include file nowhere.as"},
  };
  // Each case uses CompileText's defaults, frame actions at version 8; only the first message is
  // checked, and only for a part of its text.
  for (const BadSource& c : cases) {
    SCOPED_TRACE(c.name);
    Compiled result = CompileText(c.text);
    EXPECT_EQ(result.result, -1);
    EXPECT_TRUE(result.bytes.empty());
    ASSERT_FALSE(result.infos.messages().empty());
    const InfMessage& first = result.infos.messages().front();
    EXPECT_TRUE(first.error);
    EXPECT_EQ(first.line, c.line) << first.Format();
    if (c.column) {
      EXPECT_EQ(first.column, c.column) << first.Format();
    }
    EXPECT_NE(first.text.find(c.message), std::string::npos) << first.Format();
    // The file must be the snippet's path given by CompileText, showing messages carry their
    // source file.
    EXPECT_NE(first.file.find("snippet.as"), std::string::npos);
  }
}

TEST(Diagnostics, ReportsEveryBrokenStatementNotOnlyTheFirst) {
  Compiled result = CompileText("var a = ;\ntrace(1);\nvar b = \"open;\nvar c = );\n");
  EXPECT_EQ(result.result, -1);
  std::vector<std::string> messages = result.messages();
  ASSERT_EQ(messages.size(), 3u) << result.infos.text();
  EXPECT_EQ(messages[0].substr(0, 4), "1:9:");
  EXPECT_EQ(messages[1].substr(0, 4), "3:9:");
  EXPECT_EQ(messages[2].substr(0, 4), "4:9:");
}

TEST(Diagnostics, StopsAfterTooManyErrors) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "var = ;\n";
  Compiled result = CompileText(text);
  EXPECT_EQ(result.result, -1);
  // 80 broken lines yield 51 counted errors and the "Too many errors" notice, so reporting stops
  // before the end of the source.
  EXPECT_EQ(result.infos.errorCount(), 51);
  EXPECT_NE(result.infos.text().find("Too many errors"), std::string::npos);
}

TEST(Diagnostics, HandlersOnlyWhereTheyBelong) {
  Compiled frame = CompileText("on (release) { trace(1); }\n");
  EXPECT_EQ(frame.result, -1);
  EXPECT_NE(frame.infos.text().find("Mouse events are permitted only for button instances"),
            std::string::npos);
  Compiled button = CompileText("on (release) { }\ntrace(1);\n", BUTTON_ACTIONS);
  EXPECT_EQ(button.result, -1);
  EXPECT_EQ(button.infos.messages().at(0).line, 2);
  Compiled clipEventOnButton = CompileText("onClipEvent (load) { }\n", BUTTON_ACTIONS);
  EXPECT_EQ(clipEventOnButton.result, -1);
  Compiled badEvent = CompileText("onClipEvent (explode) { }\n", CLIP_EVENT_ACTIONS);
  EXPECT_EQ(badEvent.result, -1);
  EXPECT_NE(badEvent.infos.text().find("Invalid clip event specified: explode"), std::string::npos);
  // A key name the compiler does not know is refused like an unknown clip event.
  Compiled badKey = CompileText("on (keyPress \"<Nope>\") { }\n", BUTTON_ACTIONS);
  EXPECT_EQ(badKey.result, -1);
}

TEST(Diagnostics, MissingScriptFileIsAnErrorNotACrash) {
  // The constructor is called without initialize, so no look-ups are set; Build reads the script
  // from a file path.
  SWFCompiler compiler(8, 2, false, false, "");
  BinCode code;
  InfsMgr infos;
  char path[] = "/nonexistent/folder/script.as";
  // The same code and infos are reused across the three calls, so the buffer and the error count
  // are checked after the first call only.
  EXPECT_EQ(compiler.Build(FRAME_ACTIONS, path, code, infos, 1, nullptr), -1);
  EXPECT_EQ(code.binSize(), 0u);
  EXPECT_EQ(code.getBin(), nullptr);
  EXPECT_EQ(infos.errorCount(), 1);
  // A null path and the NO_CODE kind each also give -1.
  EXPECT_EQ(compiler.Build(FRAME_ACTIONS, nullptr, code, infos, 1, nullptr), -1);
  EXPECT_EQ(compiler.Build(NO_CODE, path, code, infos, 1, nullptr), -1);
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

TEST(Diagnostics, OptionTextIsReportedOnceAsAWarning) {
  // The option text goes to the constructor; because the same compiler is passed to both builds,
  // the warning appearing only on the first shows it is reported once per compiler.
  SWFCompiler compiler(8, 2, false, false, "-strict");
  Compiled first = CompileText("trace(1);\n", FRAME_ACTIONS, 8, &compiler);
  EXPECT_EQ(first.result, 0);
  ASSERT_EQ(first.infos.messages().size(), 1u);
  EXPECT_FALSE(first.infos.messages()[0].error);
  EXPECT_NE(first.infos.messages()[0].text.find("-strict"), std::string::npos);
  EXPECT_TRUE(CompileText("trace(2);\n", FRAME_ACTIONS, 8, &compiler).infos.messages().empty());
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

TEST(Diagnostics, ErrorsInIncludedFilesNameThatFile) {
  // The included file is found by the corpus include look-up; the one message must name that file
  // and its own line and column, not the snippet's.
  Compiled c = CompileText("trace(1);\n#include \"includes/typed_helper.as\"\n");
  EXPECT_EQ(c.result, -1);
  ASSERT_EQ(c.infos.messages().size(), 1u) << c.infos.text();
  const InfMessage& m = c.infos.messages()[0];
  EXPECT_EQ(m.line, 4);
  EXPECT_EQ(m.column, 9);
  EXPECT_NE(m.file.find("typed_helper.as"), std::string::npos) << m.Format();
}

}  // namespace
}  // namespace cobbald::testing
