// Strings longer than one Push value may hold reach the movie whole, pushed in pieces joined with
// StringAdd; a record that cannot hold its payload is a compile error, never bytes a player misreads.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "compiler/src/limits.h"
#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/frame_playback.h"

namespace cobbald::testing {
namespace {

// What the records leave on the stack up to the first record that is neither a Push of strings nor
// StringAdd, as the player would compute it; the pieces pushed on the way.
struct StringStack {
  std::vector<std::string> values;
  std::vector<std::string> pieces;
  int stringAdds = 0;
};

StringStack RunStringPushes(const std::vector<Action>& actions) {
  StringStack stack;
  for (const Action& a : actions) {
    if (a.op() == Op::Push) {
      for (const PushValue& v : a.values) {
        if (v.type != PushValue::Type::String) return stack;
        stack.values.push_back(v.text);
        stack.pieces.push_back(v.text);
      }
    } else if (a.op() == Op::StringAdd && stack.values.size() >= 2) {
      const std::string top = std::move(stack.values.back());
      stack.values.pop_back();
      stack.values.back() += top;
      ++stack.stringAdds;
    } else {
      break;
    }
  }
  return stack;
}

bool StartsInsideASequence(const std::string& piece) {
  return !piece.empty() && (static_cast<unsigned char>(piece[0]) & 0xC0) == 0x80;
}

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string text;
  while (text.size() + unit.size() <= bytes) text += unit;
  return text;
}

TEST(LongStrings, ALiteralOfAnyLengthIsPushedWholeInPiecesThatFit) {
  const struct {
    const char* what;
    std::string text;
    int stringAdds;
  } cases[] = {
      {"at the limit of one value", std::string(kMaxPushStringBytes, 'x'), 0},
      {"one past", std::string(kMaxPushStringBytes + 1, 'x'), 1},
      {"70,000 bytes", std::string(70000, 'x'), 1},
      {"three pieces and a bit", std::string(3 * kMaxPushStringBytes + 5, 'x'), 3},
      // Two-byte sequences: the limit falls inside one, so the piece ends a byte earlier.
      {"UTF-8 cut between sequences", Repeat("\xC3\xA9", 70000), 1},
      {"four-byte sequences", Repeat("\xF0\x9F\x8E\xB5", 140000), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Compiled compiled = CompileText("var a = \"" + c.text + "\";\ntrace(a);\n");
    ASSERT_EQ(compiled.result, 0) << compiled.infos.text();
    std::optional<ReadError> error;
    ReadActions(compiled.bytes, &error);
    ASSERT_FALSE(error.has_value()) << error->reason << " at " << error->offset;
    const StringStack stack = RunStringPushes(ResolvedActions(compiled.bytes));
    ASSERT_EQ(stack.values.size(), 2u);
    EXPECT_EQ(stack.values[0], "a");
    EXPECT_TRUE(stack.values[1] == c.text)
        << "the string on the stack has " << stack.values[1].size() << " bytes";
    EXPECT_EQ(stack.stringAdds, c.stringAdds);
    for (const std::string& piece : stack.pieces) {
      EXPECT_LE(piece.size(), kMaxPushStringBytes);
      EXPECT_FALSE(StartsInsideASequence(piece));
    }
  }
}

TEST(LongStrings, ALongStringAmongOtherValuesKeepsItsPlace) {
  // The pieces stand where the value stood: between the values pushed before and after it.
  const std::string text(kMaxPushStringBytes + 100, 'q');
  Compiled compiled = CompileText("g(1, \"" + text + "\", \"end\");\n");
  ASSERT_EQ(compiled.result, 0) << compiled.infos.text();
  std::optional<ReadError> error;
  std::vector<Action> actions = ResolvedActions(compiled.bytes);
  ReadActions(compiled.bytes, &error);
  ASSERT_FALSE(error.has_value()) << error->reason;
  // The call's arguments are pushed last first: "end", the long string, 1.
  std::vector<std::string> pushed;
  std::vector<Op> ops;
  for (const Action& a : actions) {
    ops.push_back(a.op());
    for (const PushValue& v : a.values) pushed.push_back(v.type == PushValue::Type::String ? v.text : "#");
  }
  const auto stringAdd = std::find(ops.begin(), ops.end(), Op::StringAdd);
  ASSERT_NE(stringAdd, ops.end());
  ASSERT_GE(pushed.size(), 4u);
  EXPECT_EQ(pushed[0], "end");
  EXPECT_EQ(pushed[1] + pushed[2], text);
  EXPECT_EQ(pushed[3], "#");  // the 1, after the joined string
}

TEST(LongStrings, ARecordPastItsLengthFieldIsACompileError) {
  // A frame label is written whole in its GotoLabel record (text and terminator): a label of
  // kMaxRecordPayload - 1 bytes fills the record, one more does not fit.
  const std::string atLimit(kMaxRecordPayload - 1, 'l');
  Compiled fits = CompileText("gotoAndStop(\"" + atLimit + "\");\n");
  ASSERT_EQ(fits.result, 0) << fits.infos.text();
  std::optional<ReadError> error;
  std::vector<Action> actions = ReadActions(fits.bytes, &error);
  ASSERT_FALSE(error.has_value()) << error->reason;
  const auto label =
      std::find_if(actions.begin(), actions.end(), [](const Action& a) { return a.op() == Op::GotoLabel; });
  ASSERT_NE(label, actions.end());
  EXPECT_EQ(label->strings.at(0), atLimit);

  Compiled past = CompileText("gotoAndStop(\"" + atLimit + "l\");\n");
  EXPECT_EQ(past.result, -1);
  EXPECT_TRUE(past.bytes.empty());
  EXPECT_NE(past.infos.text().find("GotoLabel record is larger than 65535 bytes"), std::string::npos)
      << past.infos.text();
}

TEST(LongStrings, TheMoviePrintsTheWholeString) {
  // 70,000 ASCII characters and 40,000 two-byte characters (80,000 bytes).
  const std::string ascii(70000, 'x');
  const std::string accented = Repeat("\xC3\xA9", 80000);
  Compiled c =
      CompileText("var a = \"" + ascii + "z\";\ntrace(a.length);\ntrace(a.substr(69998));\nvar b = \"" +
                  accented + "\";\ntrace(b.length);\ntrace(b.charCodeAt(39999));\n");
  ASSERT_EQ(c.result, 0) << c.infos.text();
#ifndef COBBALD_HAVE_PLAYBACK
  GTEST_FAIL() << "the playback harness (zentrix_playback) is not part of this build";
#else
  const zentrix::playback::PlaybackResult result = PlayFrameActions(c.bytes, "long_strings.swf");
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"70001", "xxz", "40000", "233"})) << result.Describe();
#endif
}

}  // namespace
}  // namespace cobbald::testing
