// The typed action records: one table of (record, bytes) feeds both the writer and the reader,
// and emitted code is checked as records.
#include <gtest/gtest.h>

#include "compiler/src/actions.h"
#include "compiler/src/handlers.h"
#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/script_corpus.h"

namespace cobbald::testing {
namespace {

using B = std::vector<std::uint8_t>;

Action Rec(Op op) {
  return Action::Simple(op);
}
// Wraps the given values into one Push record.
Action PushOf(std::vector<PushValue> values) {
  Action a = Rec(Op::Push);
  a.values = std::move(values);
  return a;
}

// Holds an action and the exact bytes WriteAction must produce for it, which ReadActions must turn
// back into that same action.
struct RecordCase {
  const char* name;
  Action action;
  B bytes;
};

std::vector<RecordCase> RecordCases() {
  std::vector<RecordCase> cases;
  // This code is below 0x80, so the record is the single opcode byte with no length field.
  cases.push_back({"simple", Rec(Op::Add2), {0x47}});
  // The length is 19, written low byte first. Then come: type 0 "a" with its NUL (3 bytes); type 7
  // int -2 (5); bool 1 (2); null (1); undefined (1); register 3 (2); constant 7 in one byte with
  // type 8 (2); and constant 300 = 0x012C in two bytes with type 9 (3). 3+5+2+1+1+2+2+3 = 19.
  cases.push_back(
      {"push values",
       PushOf({PushValue::Str("a"), PushValue::Int(-2), PushValue::Bool(true), PushValue::Null(),
               PushValue::Undef(), PushValue::Reg(3), PushValue::Const(7), PushValue::Const(300)}),
       {0x96, 19,   0,                    //
        0,    'a',  0,                    //
        7,    0xFE, 0xFF, 0xFF, 0xFF,     //
        5,    1,    2,    3,    4,    3,  //
        8,    7,                          //
        9,    0x2C, 0x01}});
  // 1.5 is 0x3FF8000000000000. Its high 32-bit half is written first and its low half second, each
  // half little-endian; the length is 1 type byte + 8.
  cases.push_back({"push double (halves swapped)",
                   PushOf({PushValue::Dbl(1.5)}),
                   {0x96, 9, 0, 6, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00}});
  {
    Action pool = Rec(Op::ConstantPool);
    pool.strings = {"x", "yz"};
    // A 16-bit count of 2 is followed by NUL-terminated strings, so the length is 2 + 2 + 3 = 7.
    cases.push_back({"constant pool", pool, {0x88, 7, 0, 2, 0, 'x', 0, 'y', 'z', 0}});
  }
  {
    Action jump = Rec(Op::Jump);
    jump.offset = -5;
    // The offset is a signed 16-bit value: -5 is 0xFFFB, written as FB FF.
    cases.push_back({"jump back", jump, {0x99, 2, 0, 0xFB, 0xFF}});
  }
  {
    Action store = Rec(Op::StoreRegister);
    store.byte = 2;
    cases.push_back({"store register", store, {0x87, 1, 0, 2}});
  }
  {
    Action url = Rec(Op::GetURL);
    url.strings = {"u", "_b"};
    cases.push_back({"get url", url, {0x83, 5, 0, 'u', 0, '_', 'b', 0}});
  }
  {
    Action go = Rec(Op::GotoFrame2);
    go.byte = 3;
    go.number = 10;
    // The flags byte 3 is followed by the 16-bit bias 10, so the length is 3.
    cases.push_back({"goto frame 2 with bias", go, {0x9F, 3, 0, 3, 10, 0}});
  }
  {
    Action f = Rec(Op::DefineFunction);
    f.name = "f";
    f.params = {{0, "a"}};
    f.codeSize = 4;
    // The payload is name "f\0", a 16-bit parameter count of 1, "a\0", and a 16-bit code size of
    // 4: 2 + 2 + 2 + 2 = 8.
    cases.push_back({"define function", f, {0x9B, 8, 0, 'f', 0, 1, 0, 'a', 0, 4, 0}});
  }
  {
    Action f = Rec(Op::DefineFunction2);
    f.params = {{2, "a"}};
    f.registerCount = 3;
    f.flags = kPreloadThis | kSuppressArguments | kSuppressSuper;
    f.codeSize = 0x0102;
    // The payload is an empty name (0), a 16-bit count of 1, register count 3, the three flags
    // written as 16-bit 0x0029, then register 2 with "a\0", and code size 0x0102 written as 02 01.
    // That totals 11.
    cases.push_back({"define function 2", f, {0x8E, 11, 0, 0, 1, 0, 3, 0x29, 0x00, 2, 'a', 0, 0x02, 0x01}});
  }
  {
    Action t = Rec(Op::Try);
    t.tryFlags = kTryHasCatch | kTryHasFinally;
    t.trySize = 1;
    t.catchSize = 2;
    t.finallySize = 3;
    t.catchName = "e";
    // The payload is flags 3, three 16-bit sizes, and the catch name "e\0": 1 + 6 + 2 = 9.
    cases.push_back({"try by name", t, {0x8F, 9, 0, 3, 1, 0, 2, 0, 3, 0, 'e', 0}});
    // Setting this flag turns 3 into 7, and the catch name is replaced by the single register byte
    // 4, so the length drops to 8.
    t.tryFlags |= kTryCatchInRegister;
    t.catchName.clear();
    t.catchRegister = 4;
    cases.push_back({"try in register", t, {0x8F, 8, 0, 7, 1, 0, 2, 0, 3, 0, 4}});
  }
  {
    Action call = Rec(Op::Call);
    // Its code is 0x80 or above, so the record carries a length field even though that length is
    // zero.
    cases.push_back({"call has an empty payload", call, {0x9E, 0, 0}});
  }
  return cases;
}

// The same table checks the writer and the reader, so the two cannot drift apart without a case
// failing.
TEST(Records, WriteAndReadTheSameTable) {
  for (const RecordCase& c : RecordCases()) {
    SCOPED_TRACE(c.name);
    B written;
    ASSERT_TRUE(WriteAction(c.action, written));
    EXPECT_EQ(written, c.bytes);
    std::optional<ReadError> error;
    std::vector<Action> read = ReadActions(c.bytes, &error);
    ASSERT_FALSE(error.has_value()) << error->reason;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], c.action) << Describe(read[0]);
  }
}

TEST(Records, EveryTruncationIsAnErrorNotAnOverread) {
  for (const RecordCase& c : RecordCases()) {
    // A one-byte record has no shorter prefix worth reading, so it is skipped.
    if (c.bytes.size() < 2) continue;
    // Every prefix from 1 byte up to one short of the whole record must produce a read error, not
    // a read past the end.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      B part(c.bytes.begin(), c.bytes.begin() + static_cast<long>(cut));
      std::optional<ReadError> error;
      ReadActions(part, &error);
      EXPECT_TRUE(error.has_value());
    }
  }
}

TEST(Records, PayloadPastTheLimitIsRefusedByTheWriter) {
  // The first write succeeds at 65534, below the limit, and the second at 65535, the largest value
  // a 16-bit length can hold.
  Action big = PushOf({PushValue::Str(std::string(65532, 'x'))});  // 1 + 65532 + 1 = 65534
  B out;
  EXPECT_TRUE(WriteAction(big, out));
  big.values[0].text += "y";
  EXPECT_TRUE(WriteAction(big, out));  // 65535: at the limit
  big.values[0].text += "z";
  const std::size_t before = out.size();
  EXPECT_FALSE(WriteAction(big, out));  // one past
  EXPECT_EQ(out.size(), before);        // and nothing of it written, not even its code
}

TEST(EmittedRecords, FrameStatements) {
  Compiled c = CompileText("var x = a.b;\ntrace(x);\n");
  ASSERT_EQ(c.result, 0) << c.infos.text();
  // These are the actions with pool references resolved to strings; ResolvedActions leaves out the
  // ConstantPool record itself, which c.actions() still shows first.
  std::vector<Action> expected = {PushOf({PushValue::Str("x"), PushValue::Str("a")}),
                                  Rec(Op::GetVariable),
                                  PushOf({PushValue::Str("b")}),
                                  Rec(Op::GetMember),
                                  Rec(Op::DefineLocal),
                                  PushOf({PushValue::Str("x")}),
                                  Rec(Op::GetVariable),
                                  Rec(Op::Trace)};
  EXPECT_EQ(ResolvedActions(c.bytes), expected) << Disassemble(c.actions());
  // Emitted code must end with the 0x00 end byte.
  EXPECT_EQ(c.bytes.back(), 0x00);
  EXPECT_EQ(c.actions().front().op(), Op::ConstantPool);
}

TEST(EmittedRecords, FunctionsUseRegistersFromVersion7) {
  Compiled c = CompileText("function f(a) { var b = a; return b; }\n");
  ASSERT_EQ(c.result, 0) << c.infos.text();
  std::vector<Action> actions = ResolvedActions(c.bytes);
  ASSERT_FALSE(actions.empty());
  const Action& f = actions[0];
  EXPECT_EQ(f.op(), Op::DefineFunction2);
  EXPECT_EQ(f.name, "f");
  // The parameter a takes register 1 and the local b register 2, so the register count is 3 and
  // register 0 stays unused.
  EXPECT_EQ(f.flags, kSuppressThis | kSuppressArguments | kSuppressSuper);
  ASSERT_EQ(f.params.size(), 1u);
  EXPECT_EQ(f.params[0].reg, 1);
  EXPECT_EQ(f.registerCount, 3);
  std::vector<Action> body(actions.begin() + 1, actions.end());
  Action store = Rec(Op::StoreRegister);
  store.byte = 2;
  // var b = a becomes push r1, StoreRegister 2, Pop; return b becomes push r2, Return.
  std::vector<Action> expected = {PushOf({PushValue::Reg(1)}), store, Rec(Op::Pop),
                                  PushOf({PushValue::Reg(2)}), Rec(Op::Return)};
  EXPECT_EQ(body, expected) << Disassemble(actions);

  // The third argument is the version; at 6 the compiler emits the older DefineFunction record.
  Compiled v6 = CompileText("function f(a) { var b = a; return b; }\n", FRAME_ACTIONS, 6);
  ASSERT_EQ(v6.result, 0) << v6.infos.text();
  EXPECT_EQ(ResolvedActions(v6.bytes)[0].op(), Op::DefineFunction);
}

// The inner function reads kept, so kept must be reached by name; p is not captured and keeps
// register 1.
TEST(EmittedRecords, CapturedLocalsStayNamed) {
  Compiled c =
      CompileText("function outer(p) { var kept = 1; var own = 2; return function() { return kept; }; }\n");
  ASSERT_EQ(c.result, 0) << c.infos.text();
  std::vector<Action> actions = ResolvedActions(c.bytes);
  const Action& outer = actions[0];
  EXPECT_EQ(outer.params[0].reg, 1);  // p is not captured
  bool keptByName = false;
  for (const Action& a : actions)
    if (a.op() == Op::Push && !a.values.empty() && a.values[0] == PushValue::Str("kept")) keptByName = true;
  EXPECT_TRUE(keptByName) << Disassemble(actions);
}

TEST(EmittedRecords, GotoForms) {
  Compiled c = CompileText("gotoAndPlay(5);\ngotoAndStop(\"end\");\ngotoAndStop(n);\n");
  ASSERT_EQ(c.result, 0) << c.infos.text();
  Action frame = Rec(Op::GotoFrame);
  frame.number = 4;
  Action label = Rec(Op::GotoLabel);
  label.strings = {"end"};
  Action computed = Rec(Op::GotoFrame2);
  std::vector<Action> expected = {
      frame, Rec(Op::Play), label, PushOf({PushValue::Str("n")}), Rec(Op::GetVariable), computed};
  EXPECT_EQ(ResolvedActions(c.bytes), expected) << Disassemble(c.actions());
}

TEST(HandlerBlocks, ButtonConditionList) {
  Compiled c = CompileText("on (release, rollOver) { stop(); }\non (keyPress \"<Enter>\") { play(); }\n",
                           BUTTON_ACTIONS);
  ASSERT_EQ(c.result, 0) << c.infos.text();
  B expected = {6, 0, 0x09, 0x00,    0x07, 0x00,   // size 6, release|rollOver, Stop, End
                0, 0, 0x00, 13 << 1, 0x06, 0x00};  // last: size 0, Enter << 9, Play, End
  EXPECT_EQ(c.bytes, expected);
}

TEST(HandlerBlocks, ClipActionsWithKeyPress) {
  Compiled c =
      CompileText("onClipEvent (load) { stop(); }\non (keyPress \"a\") { play(); }\n", CLIP_EVENT_ACTIONS);
  ASSERT_EQ(c.result, 0) << c.infos.text();
  B expected = {0,    0, 0x01, 0x00, 0x02, 0x00,                    // reserved, all flags load|keyPress
                0x01, 0, 0,    0,    2,    0,    0, 0, 0x07, 0x00,  // load: size 2
                0x00, 0, 0x02, 0,    3,    0,    0, 0, 'a',  0x06,
                0x00,  // keyPress: size 3 with the key code
                0,    0, 0,    0};
  EXPECT_EQ(c.bytes, expected);
}

TEST(HandlerBlocks, EventTables) {
  EXPECT_EQ(ButtonEventBits("dragOver"), 0x00A0);
  EXPECT_EQ(ButtonEventBits("dragOut"), 0x0110);
  EXPECT_EQ(ButtonEventBits("keyPress <Left>"), 1 << 9);
  EXPECT_FALSE(ButtonEventBits("load").has_value());
  EXPECT_EQ(ClipEventBits("construct", true), 0x40000u);
  EXPECT_EQ(ClipEventBits("releaseOutside", false), 0x1000u);
  EXPECT_FALSE(ClipEventBits("press", true).has_value());
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

// A movie of two scenes: "Intro" frames 1-10, "Main" frames 11-15 with the label "loop" on its frame 3.
int SceneByName(void* user, const char* name) {
  // This checks that the user pointer passed to initialize reaches the look-ups unchanged.
  EXPECT_EQ(user, reinterpret_cast<void*>(0x1234));
  std::string n = name;
  // These are the first frames of the two scenes: Intro 1, Main 11; any other name is unknown
  // (-1).
  return n == "Intro" ? 1 : n == "Main" ? 11 : -1;
}
int SceneByNumber(void*, int scenes) {
  return scenes == 0 ? 1 : scenes == 1 ? 11 : -1;
}
// The label "loop" exists only in scene 2, on that scene's frame 3.
int FrameLabel(void*, int scene, const char* label) {
  return scene == 2 && std::string(label) == "loop" ? 3 : -1;
}

TEST(SceneGotos, ResolveThroughTheLookups) {
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(SceneByName, SceneByNumber, FrameLabel, FindTestClass, ResolveTestInclude,
                      reinterpret_cast<void*>(0x1234));
  auto frames = [](const Compiled& c) {
    std::vector<int> out;
    for (const Action& a : ResolvedActions(c.bytes))
      if (a.op() == Op::GotoFrame) out.push_back(a.number);
    return out;
  };
  Compiled c = CompileText("gotoAndPlay(\"Main\", 2);\ngotoAndStop(\"Main\", \"loop\");\nnextScene();\n",
                           FRAME_ACTIONS, 8, &compiler);
  ASSERT_EQ(c.result, 0) << c.infos.text();
  // Main frame 2 is 11 + 2 - 1 = 12, written as 11. The label "loop" is 11 + 3 - 1 = 13, written
  // as 12. nextScene goes to scene number 1, which starts at 11 and is written as 10.
  EXPECT_EQ(frames(c), (std::vector<int>{11, 12, 10}));
  Compiled missing = CompileText("gotoAndPlay(\"Outro\", 1);\n", FRAME_ACTIONS, 8, &compiler);
  EXPECT_EQ(missing.result, -1);
  EXPECT_NE(missing.infos.text().find("Scene 'Outro' was not found"), std::string::npos);
  Compiled badLabel = CompileText("gotoAndPlay(\"Main\", \"nowhere\");\n", FRAME_ACTIONS, 8, &compiler);
  EXPECT_EQ(badLabel.result, -1);
  // Without look-ups a scene goto cannot be resolved: an error, not a wrong frame.
  EXPECT_EQ(CompileText("gotoAndPlay(\"Main\", 2);\n").result, -1);
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

TEST(EmittedRecords, EmptyStatementsLeaveNoCode) {
  Compiled empty = CompileText(";;;\n;\n");
  ASSERT_EQ(empty.result, 0) << empty.infos.text();
  // Empty statements produce no records, leaving only the end byte.
  EXPECT_EQ(empty.bytes, (std::vector<std::uint8_t>{0x00}));
  // Empty bodies in if, else and every loop form must still compile.
  Compiled bodies = CompileText("if (a);\nelse ;\nwhile (false);\nfor (;false;);\ndo ; while (false);\n");
  ASSERT_EQ(bodies.result, 0) << bodies.infos.text();
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

Action Url(const std::string& url, const std::string& target) {
  Action a = Action::Simple(Op::GetURL);
  a.strings = {url, target};
  return a;
}
Action Url2(std::uint8_t flags) {
  Action a = Action::Simple(Op::GetURL2);
  a.byte = flags;
  return a;
}

TEST(EmittedRecords, LoadingAndCommandForms) {
  struct Case {
    const char* text;
    // The GetURL2 flags byte tells the forms apart: POST gives 2, loadMovie 0x40, and
    // loadVariablesNum 0x81. Level numbers become "_levelN" strings, fscommand is written as a
    // "FSCommand:" URL, and the duplicateMovieClip depth has 16384 added to it.
    std::vector<Action> expected;
  } cases[] = {
      {"getURL(\"a.html\", \"_blank\");", {Url("a.html", "_blank")}},
      {"getURL(u, \"_self\", \"POST\");",
       {PushOf({PushValue::Str("u")}), Rec(Op::GetVariable), PushOf({PushValue::Str("_self")}), Url2(2)}},
      {"loadMovie(\"m.swf\", \"holder\");",
       {PushOf({PushValue::Str("m.swf"), PushValue::Str("holder")}), Url2(0x40)}},
      {"loadVariablesNum(\"v.txt\", 2, \"GET\");",
       {PushOf({PushValue::Str("v.txt"), PushValue::Str("_level2")}), Url2(0x81)}},
      {"unloadMovieNum(1);", {PushOf({PushValue::Str(""), PushValue::Str("_level1")}), Url2(0)}},
      {"fscommand(\"quit\", \"\");", {Url("FSCommand:quit", "")}},
      {"stopDrag();", {Rec(Op::EndDrag)}},
      {"startDrag(\"clip\", true);",
       {PushOf({PushValue::Int(0), PushValue::Bool(true), PushValue::Str("clip")}), Rec(Op::StartDrag)}},
      {"duplicateMovieClip(\"a\", \"b\", 3);",
       {PushOf({PushValue::Str("a"), PushValue::Str("b"), PushValue::Int(3), PushValue::Int(16384)}),
        Rec(Op::Add2), Rec(Op::CloneSprite)}},
      {"trace(getProperty(\"a\", _x));",
       {PushOf({PushValue::Str("a"), PushValue{PushValue::Type::Float, {}, 0, 0}}), Rec(Op::GetProperty),
        Rec(Op::Trace)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compiled compiled = CompileText(c.text);
    ASSERT_EQ(compiled.result, 0) << compiled.infos.text();
    EXPECT_EQ(ResolvedActions(compiled.bytes), c.expected) << Disassemble(ResolvedActions(compiled.bytes));
  }
}

}  // namespace
}  // namespace cobbald::testing
