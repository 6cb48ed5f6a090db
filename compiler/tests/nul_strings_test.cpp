// The player ends a string at its first NUL byte, so no string holding one can reach it whole: a
// source string with a NUL is a compile error that says where, and the assembler writes no record
// holding such a string whatever asks it to.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "compiler/src/assembler.h"
#include "compiler/tests/compile_helpers.h"

namespace cobbald::testing {
namespace {

using namespace std::string_literals;

TEST(NulStrings, ASourceStringHoldingNulIsACompileErrorThatQuotesWhatCameBefore) {
  const struct {
    const char* name;
    // Cases that hold a raw NUL byte use the s suffix, because a plain literal turned into
    // std::string would stop at that byte.
    std::string text;
    _CODE_TYPE kind;
    // The column is 1-based and points at the opening quote: "trace(" fills columns 1 to 6, so the
    // quote is at 7.
    int column;          // of the string
    // Text longer than 40 bytes is cut and followed by "...", and never inside a UTF-8 sequence.
    // For example, 39 'z' followed by the two-byte é would need 41 bytes, so only the 39 are
    // quoted.
    std::string quoted;  // the text the message quotes
  } cases[] = {
      {"\\x00 escape", "trace(\"a\\x00b\");\n", FRAME_ACTIONS, 7, "\"a\""},
      {"\\u0000 escape", "trace('a\\u0000b');\n", FRAME_ACTIONS, 7, "\"a\""},
      {"the byte itself", "trace(\"a\0b\");\n"s, FRAME_ACTIONS, 7, "\"a\""},
      {"the byte after an escape", "trace(\"\\t\0\");\n"s, FRAME_ACTIONS, 7, "\"\t\""},
      {"first in the string", "var s = \"\\x00\";\n", FRAME_ACTIONS, 9, "\"\""},
      {"an object key", "o = {\"k\\x00\": 1};\n", FRAME_ACTIONS, 6, "\"k\""},
      {"a member name", "o[\"m\\x00\"] = 1;\n", FRAME_ACTIONS, 3, "\"m\""},
      {"a frame label", "gotoAndPlay(\"start\\x00\");\n", FRAME_ACTIONS, 13, "\"start\""},
      {"a url", "getURL(\"page.html\\x00\", \"_self\");\n", FRAME_ACTIONS, 8, "\"page.html\""},
      {"a tellTarget path", "tellTarget(\"/a\\x00\") { play(); }\n", FRAME_ACTIONS, 12, "\"/a\""},
      {"an include path", "#include \"a\\x00.as\"\n", FRAME_ACTIONS, 10, "\"a\""},
      {"a button handler", "on (release) { trace(\"x\\x00\"); }\n", BUTTON_ACTIONS, 22, "\"x\""},
      {"a clip handler", "onClipEvent (load) { trace(\"y\\x00\"); }\n", CLIP_EVENT_ACTIONS, 28, "\"y\""},
      {"a long text is cut", "trace(\"" + std::string(100, 'z') + "\\x00\");\n", FRAME_ACTIONS, 7,
       "\"" + std::string(40, 'z') + "...\""},
      {"a cut between UTF-8 sequences", "trace(\"" + std::string(39, 'z') + "\xC3\xA9\\x00\");\n",
       FRAME_ACTIONS, 7, "\"" + std::string(39, 'z') + "...\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Compiled result = CompileText(c.text, c.kind);
    EXPECT_EQ(result.result, -1);
    EXPECT_TRUE(result.bytes.empty());
    // Only the first message is checked, so the NUL error must be reported before any later one.
    ASSERT_FALSE(result.infos.messages().empty());
    const InfMessage& first = result.infos.messages().front();
    EXPECT_TRUE(first.error);
    EXPECT_EQ(first.line, 1) << first.Format();
    EXPECT_EQ(first.column, c.column) << first.Format();
    EXPECT_NE(first.text.find("cannot hold the character \\x00"), std::string::npos) << first.Format();
    EXPECT_NE(first.text.find("found after " + c.quoted), std::string::npos) << first.Format();
  }
}

TEST(NulStrings, AnEscapedBackslashBeforeZerosIsNoNul) {
  // The C++ source holds a\\x00b, that is, an escaped backslash followed by plain "x00", so the
  // compiled string keeps a backslash and has no NUL.
  const Compiled result = CompileText("trace(\"a\\\\x00b\");\n");
  ASSERT_EQ(result.result, 0) << result.infos.text();
  bool found = false;
  for (const Action& a : ResolvedActions(result.bytes))
    for (const PushValue& v : a.values)
      if (v == PushValue::Str("a\\x00b")) found = true;
  EXPECT_TRUE(found);
}

TEST(NulStrings, TheAssemblerWritesNoRecordHoldingNul) {
  // Without the s suffix the string would end at the NUL and be just "a".
  const std::string nul = "a\0b"s;
  // Each block must be refused as a whole, with a message that names \x00.
  const auto refused = [](const CodeBlock& block, bool usePool) {
    AssemblyError error;
    const std::optional<std::vector<std::uint8_t>> bytes = AssembleList(block, error, usePool);
    EXPECT_FALSE(bytes.has_value());
    EXPECT_NE(error.text.find("\\x00"), std::string::npos) << error.text;
  };
  // Both settings of the pool flag are tried, so that a NUL is caught whether a string goes into a
  // pool or inline into its record.
  for (bool usePool : {true, false}) {
    SCOPED_TRACE(usePool ? "pooled" : "inline");
    CodeBlock push;
    push.pushString("fine");
    push.pushString(nul);
    push.emit(Op::Trace);
    refused(push, usePool);

    CodeBlock longPush;  // one that would be split into pieces
    longPush.pushString(std::string(70000, 'x') + nul);
    refused(longPush, usePool);

    CodeBlock label;
    Action gotoLabel = Action::Simple(Op::GotoLabel);
    gotoLabel.strings.push_back(nul);
    label.emit(gotoLabel);
    refused(label, usePool);

    CodeBlock url;
    Action getUrl = Action::Simple(Op::GetURL);
    getUrl.strings = {"page.html", nul};
    url.emit(getUrl);
    refused(url, usePool);

    CodeBlock function;
    Action header = Action::Simple(Op::DefineFunction2);
    // Each parameter is a register and a name pair; here the name holds the NUL, and the body is
    // not empty.
    header.params.push_back({0, nul});
    function.function(header, {}).pushString("body");
    refused(function, usePool);

    CodeBlock inner;  // a string inside a function body
    inner.function(Action::Simple(Op::DefineFunction), {}).pushString(nul);
    refused(inner, usePool);
  }
}

}  // namespace
}  // namespace cobbald::testing
