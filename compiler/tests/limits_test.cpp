// Every hard limit at the limit and one past.
#include <gtest/gtest.h>

#include "compiler/src/assembler.h"
#include "compiler/src/limits.h"
#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/script_corpus.h"
#include "platform/testing/test_output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace cobbald::testing {
namespace {

// A block: Jump over `bytes` bytes of Push records, then the label.
CodeBlock JumpOver(std::size_t bytes) {
  CodeBlock block;
  Label end = block.newLabel();
  // The jump is emitted before any filler, so its distance covers every byte of the Push records
  // that follow and ends at the label bound after them.
  block.jump(end, {});
  // Each record: 3 header + 1 type + text + 1 terminator; fill with records of 1000 bytes.
  while (bytes > 0) {
    // A Push record of one string is its text plus 5 bytes, so a record of `record` bytes carries
    // `record - 5` characters and can be no smaller than 5.
    std::size_t record = std::min<std::size_t>(bytes, 1000);
    // If the remainder would be 1 to 4 bytes, no record could hold it. For example, bytes = 1003
    // first gives record = 1000 and a rest of 3; the record shrinks to 995, leaving 8 bytes for
    // one more record with a 3-character string.
    if (bytes - record != 0 && bytes - record < 5) record -= 5;  // keep the rest big enough for a record
    Action push = Action::Simple(Op::Push);
    push.values.push_back(PushValue::Str(std::string(record - 5, 'x')));
    block.emit(push);
    bytes -= record;
  }
  block.bind(end);
  return block;
}

TEST(Limits, JumpDistance) {
  AssemblyError error;
  // The false third argument is the flag the NUL test calls usePool, so the strings stay inline
  // and the records keep the sizes JumpOver counted. The same error object is reused, so the
  // second call must write its own message for the find below to mean anything.
  EXPECT_TRUE(AssembleList(JumpOver(kMaxJumpForward), error, false).has_value()) << error.text;
  EXPECT_FALSE(AssembleList(JumpOver(kMaxJumpForward + 1), error, false).has_value());
  EXPECT_NE(error.text.find("Jump is too long"), std::string::npos);
}

// Six thousand trace lines make the loop's jump longer than a jump can reach. The compiler must
// report this and produce no bytes at all, rather than a wrapped offset.
TEST(Limits, LongLoopBodyIsACompileErrorNotBadBytes) {
  std::string body;
  for (int i = 0; i < 6000; ++i)
    body += "trace(\"line " + std::to_string(i) + " of a very long loop body\");\n";
  Compiled c = CompileText("while (a) {\n" + body + "}\n");
  EXPECT_EQ(c.result, -1);
  EXPECT_TRUE(c.bytes.empty());
  EXPECT_NE(c.infos.text().find("Jump is too long"), std::string::npos) << c.infos.text();
}

// A function whose body is exactly `bytes` long: Push records of strings and an End-free body.
CodeBlock FunctionOf(std::size_t bytes) {
  CodeBlock block;
  // function() returns the body block by reference; the records go into it, so the size limit
  // applies to the function body and not to the enclosing block.
  CodeBlock& body = block.function(Action::Simple(Op::DefineFunction), {});
  while (bytes > 0) {
    // Records of up to 60000 bytes fill a body of kMaxBlockBytes with fewer records; the tail is
    // adjusted as in JumpOver so that no record ends up below 5 bytes.
    std::size_t record = std::min<std::size_t>(bytes, 60000);
    if (bytes - record != 0 && bytes - record < 5) record -= 5;
    Action push = Action::Simple(Op::Push);
    push.values.push_back(PushValue::Str(std::string(record - 5, 'y')));
    body.emit(push);
    bytes -= record;
  }
  return block;
}

TEST(Limits, FunctionBodySize) {
  AssemblyError error;
  EXPECT_TRUE(AssembleList(FunctionOf(kMaxBlockBytes), error, false).has_value()) << error.text;
  EXPECT_FALSE(AssembleList(FunctionOf(kMaxBlockBytes + 1), error, false).has_value());
  EXPECT_NE(error.text.find("Function body is larger"), std::string::npos);
}

TEST(Limits, LongPushesAreSplitIntoRecordsThatFit) {
  CodeBlock block;
  // At 5 bytes each, the values need about 100000 bytes, more than one record's 65535-byte payload
  // can hold, so the assembler must spread them over several Push records.
  for (int i = 0; i < 20000; ++i) block.pushInt(i);  // 20000 * 5 bytes in one logical push
  AssemblyError error;
  std::optional<std::vector<std::uint8_t>> bytes = AssembleList(block, error, false);
  ASSERT_TRUE(bytes.has_value());
  std::optional<ReadError> readError;
  std::vector<Action> actions = ReadActions(*bytes, &readError);
  ASSERT_FALSE(readError.has_value());
  std::size_t values = 0;
  for (const Action& a : actions)
    if (a.op() == Op::Push) values += a.values.size();
  EXPECT_EQ(values, 20000u);
  EXPECT_GT(actions.size(), 2u);
}

// For example, count = 2 gives "function f() {\n  var v0 = 0;\n  var v1 = 1;\n}\n".
std::string FunctionWithLocals(int count) {
  std::string text = "function f() {\n";
  for (int i = 0; i < count; ++i) text += "  var v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  return text + "}\n";
}

TEST(Limits, RegistersPerFunction) {
  Compiled atLimit = CompileText(FunctionWithLocals(kMaxFunctionRegisters));
  ASSERT_EQ(atLimit.result, 0) << atLimit.infos.text();
  // Locals take registers from 1 upward, leaving register 0 unused, so N locals give a register
  // count of N + 1.
  EXPECT_EQ(ResolvedActions(atLimit.bytes)[0].registerCount, kMaxFunctionRegisters + 1);
  // One past: the extra local lives by name, the count stays within the limit.
  Compiled past = CompileText(FunctionWithLocals(kMaxFunctionRegisters + 1));
  ASSERT_EQ(past.result, 0) << past.infos.text();
  std::vector<Action> actions = ResolvedActions(past.bytes);
  EXPECT_EQ(actions[0].registerCount, kMaxFunctionRegisters + 1);
  std::string last = "v" + std::to_string(kMaxFunctionRegisters);
  bool named = false;
  for (const Action& a : actions)
    if (a.op() == Op::Push && !a.values.empty() && a.values[0] == PushValue::Str(last)) named = true;
  EXPECT_TRUE(named);
  // Temporaries past the limit are an error.
  std::string text = FunctionWithLocals(kMaxFunctionRegisters);
  // The switch is placed just before the function's closing brace. With every register already
  // taken by locals, the register it needs has nowhere to go, and the expected message shows this
  // must be an error.
  text.insert(text.rfind('}'), "  switch (v1) { case 1: break; }\n");
  Compiled temps = CompileText(text);
  EXPECT_EQ(temps.result, -1);
  EXPECT_NE(temps.infos.text().find("too many registers"), std::string::npos) << temps.infos.text();
}

// For example, pluses = 2 gives "1+1+1;\n".
std::string SumOf(int pluses) {
  std::string e = "1";
  for (int i = 0; i < pluses; ++i) e += "+1";
  return e + ";\n";
}

TEST(Limits, ExpressionNesting) {
  // A chain of n additions is a tree of height n + 1.
  Compiled atLimit = CompileText(SumOf(kMaxNestingDepth - 1));
  EXPECT_EQ(atLimit.result, 0) << atLimit.infos.text();
  Compiled past = CompileText(SumOf(kMaxNestingDepth));
  EXPECT_EQ(past.result, -1);
  // Five thousand parentheses and, below, five thousand braces go far past the nesting limit; both
  // must end in an error instead of recursing without bound.
  std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + ";\n";
  Compiled deep = CompileText(parens);
  EXPECT_EQ(deep.result, -1);
  EXPECT_NE(deep.infos.text().find("nested too deeply"), std::string::npos);
  std::string blocks = std::string(5000, '{') + std::string(5000, '}');
  EXPECT_EQ(CompileText(blocks).result, -1);
}

std::string FunctionWithParameters(int count) {
  std::string text = "function f(";
  // For example, count = 3 gives "function f(p0, p1, p2) {}\n".
  for (int i = 0; i < count; ++i) text += (i ? ", p" : "p") + std::to_string(i);
  return text + ") {}\n";
}

TEST(Limits, ParametersPerFunction) {
  EXPECT_EQ(CompileText(FunctionWithParameters(kMaxParameters)).result, 0);
  Compiled past = CompileText(FunctionWithParameters(kMaxParameters + 1));
  EXPECT_EQ(past.result, -1);
  EXPECT_NE(past.infos.text().find("Too many parameters"), std::string::npos);
}

TEST(Limits, SourceSize) {
  // Handlers are compiled whole; frame scripts in parts of this size, up to their own limit.
  EXPECT_EQ(CompileText(std::string(kMaxSourceBytes, ' '), BUTTON_ACTIONS).result, 0);
  Compiled past = CompileText(std::string(kMaxSourceBytes + 1, ' '), BUTTON_ACTIONS);
  EXPECT_EQ(past.result, -1);
  EXPECT_NE(past.infos.text().find("larger than"), std::string::npos);
}

TEST(Limits, FrameScriptSize) {
  // CompileText's default kind is a frame script, which has its own, separate size limit; the
  // message must name that limit's number.
  EXPECT_EQ(CompileText(std::string(kMaxFrameScriptBytes, ' ')).result, 0);
  Compiled past = CompileText(std::string(kMaxFrameScriptBytes + 1, ' '));
  EXPECT_EQ(past.result, -1);
  EXPECT_NE(past.infos.text().find("larger than " + std::to_string(kMaxFrameScriptBytes)), std::string::npos)
      << past.infos.text();
}

TEST(Limits, IncludeDepthStopsASelfInclude) {
  // The file includes itself, so nothing ends the recursion except the include depth limit.
  Compiled c = CompileText("#include \"includes/self_include.as\"\n");
  EXPECT_EQ(c.result, -1);
  EXPECT_NE(c.infos.text().find("#include is nested too deeply"), std::string::npos) << c.infos.text();
}

TEST(Limits, ErrorsPerFile) {
  std::string text;
  // Each "var = ;" line yields exactly one error, so this text carries one error fewer than the
  // limit.
  for (int i = 0; i < kMaxErrorsPerFile - 1; ++i) text += "var = ;\n";
  Compiled atLimit = CompileText(text);
  EXPECT_EQ(atLimit.infos.errorCount(), kMaxErrorsPerFile - 1);
  text += "var = ;\nvar = ;\n";
  Compiled past = CompileText(text);
  EXPECT_EQ(past.infos.errorCount(), kMaxErrorsPerFile + 1);  // the limit, then "Too many errors"
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

// FindChainClass receives no pointer to test state, so WriteChain sets this directory before any
// compiler looks a class up.
std::filesystem::path g_chainDir;

// This maps "chain.Cn" to <dir>/Cn.as; substr(6) drops the 6-character "chain." prefix. It returns
// false for other names or files that do not exist. snprintf truncates the path to fit `size`.
bool FindChainClass(const char* className, char* result, const char*, int size) {
  std::string name = className;
  if (name.rfind("chain.", 0) != 0) return false;
  std::filesystem::path path = g_chainDir / (name.substr(6) + ".as");
  if (!std::filesystem::exists(path)) return false;
  std::string text = path.string();
  std::snprintf(result, static_cast<std::size_t>(size), "%s", text.c_str());
  return true;
}

// Classes chain.C0 ... chain.C<top>, each extending the one before.
void WriteChain(int top) {
  g_chainDir = zentrix::testing::OutputDir() / "chain";
  std::filesystem::create_directories(g_chainDir);
  // The loop writes top + 1 files, C0 through C<top>, and each class after C0 extends the one
  // before it.
  for (int i = 0; i <= top; ++i) {
    std::ofstream out(g_chainDir / std::string("C").append(std::to_string(i)).append(".as"));
    out << "class chain.C" << i;
    if (i > 0) out << " extends chain.C" << i - 1;
    out << " {\n  public function m" << i << "():Number { return " << i << "; }\n}\n";
  }
}

// Loading the top class pulls in its whole superclass chain. The result is 0 only if LoadClass
// succeeded and every class handed back has status 0; otherwise it is -1.
int LoadTop(int top) {
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, FindChainClass, nullptr, nullptr);
  std::string name = "chain.C" + std::to_string(top);
  bool loaded = compiler.LoadClass(name.data());
  int failed = 0;
  // GetNextClass fills info and advances pos; the loop stops when pos comes back null.
  for (void* pos = compiler.GetFirstClassPosition(); pos;) {
    SWFClassInf info;
    compiler.GetNextClass(info, pos);
    failed += info.status != 0;
  }
  return loaded && failed == 0 ? 0 : -1;
}

TEST(Limits, InheritanceChainDepth) {
  // The chain is written once with kMaxClassLoadDepth + 1 classes. Loading C<limit - 1> loads a
  // chain of exactly the limit; loading C<limit> loads one class past it.
  WriteChain(kMaxClassLoadDepth);
  EXPECT_EQ(LoadTop(kMaxClassLoadDepth - 1), 0);
  EXPECT_EQ(LoadTop(kMaxClassLoadDepth), -1);
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

std::filesystem::path g_manyDir;

// substr(5) drops "many.". Unlike FindChainClass, this one writes the path first and then reports
// whether the file exists.
bool FindManyClass(const char* className, char* result, const char*, int size) {
  std::string name = className;
  if (name.rfind("many.", 0) != 0) return false;
  std::filesystem::path path = g_manyDir / (name.substr(5) + ".as");
  std::string text = path.string();
  std::snprintf(result, static_cast<std::size_t>(size), "%s", text.c_str());
  return std::filesystem::exists(path);
}

TEST(Limits, ClassesPerCompiler) {
  g_manyDir = zentrix::testing::OutputDir() / "many";
  std::filesystem::create_directories(g_manyDir);
  // kMaxClasses + 1 files are written, K0 through K<max>, so one class is left over for the load
  // that must be refused.
  for (int i = 0; i <= kMaxClasses; ++i)
    std::ofstream(g_manyDir / std::string("K").append(std::to_string(i)).append(".as"))
        << "class many.K" << i << " {\n}\n";
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, FindManyClass, nullptr, nullptr);
  for (int i = 0; i < kMaxClasses; ++i) {
    std::string name = "many.K" + std::to_string(i);
    ASSERT_TRUE(compiler.LoadClass(name.data())) << name;
  }
  std::string past = "many.K" + std::to_string(kMaxClasses);
  EXPECT_FALSE(compiler.LoadClass(past.data()));
  int handed = 0;
  // The count stops when pos comes back null; it must equal the limit, so the refused class was
  // never added to the list.
  for (void* pos = compiler.GetFirstClassPosition(); pos; ++handed) {
    SWFClassInf info;
    compiler.GetNextClass(info, pos);
  }
  EXPECT_EQ(handed, kMaxClasses);
}

TEST(Limits, IncludeDepth) {
  // include0.as includes include1.as ... up to include<n>.as.
  std::filesystem::path dir = zentrix::testing::OutputDir();
  // The lambda writes include0 through include<files - 1>, each including the next and the last
  // one tracing. The second call overwrites the files, adding one more.
  auto chain = [&](int files) {
    for (int i = 0; i < files; ++i) {
      std::ofstream out(dir / ("include" + std::to_string(i) + ".as"));
      if (i + 1 < files)
        out << "#include \"include" << i + 1 << ".as\"\n";
      else
        out << "trace(\"deepest\");\n";
    }
    SWFCompiler compiler(8, 2, false, false, "");
    compiler.initialize(nullptr, nullptr, nullptr, nullptr, ResolveTestInclude, nullptr);
    BinCode code;
    InfsMgr infos;
    // The main file's path lies in the same directory as the include files, so "include0.as" is
    // looked up beside it.
    return compiler.BuildText(FRAME_ACTIONS, "#include \"include0.as\"\n", (dir / "main.as").string(), code,
                              infos, 1);
  };
  // kMaxIncludeDepth files nest exactly to the limit; one more file is one level past it.
  EXPECT_EQ(chain(kMaxIncludeDepth), 0);
  EXPECT_EQ(chain(kMaxIncludeDepth + 1), -1);
}

}  // namespace
}  // namespace cobbald::testing

namespace cobbald::testing {
namespace {

std::filesystem::path g_bigClassFile;

// Only "big.Huge" is answered, and with no check that the file exists; CompileHugeClass writes it
// first.
bool FindBigClass(const char* className, char* result, const char*, int size) {
  if (std::string(className) != "big.Huge") return false;
  std::snprintf(result, static_cast<std::size_t>(size), "%s", g_bigClassFile.string().c_str());
  return true;
}

int CompileHugeClass(int methods, std::string* messages) {
  g_bigClassFile = zentrix::testing::OutputDir() / "Huge.as";
  std::ofstream out(g_bigClassFile);
  out << "class big.Huge {\n";
  for (int i = 0; i < methods; ++i)
    out << "  function m" << i << "() { trace(\"method number " << i << " with some text\"); }\n";
  out << "}\n";
  // The file is closed so its text is flushed before the compiler reads it.
  out.close();
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, FindBigClass, nullptr, nullptr);
  // LoadClass takes a non-const char*, hence the cast. Its result is ignored, and the outcome is
  // read from the class's status instead.
  compiler.LoadClass(const_cast<char*>("big.Huge"));
  void* pos = compiler.GetFirstClassPosition();
  SWFClassInf info;
  compiler.GetNextClass(info, pos);
  *messages = info.infos.text();
  return info.status;
}

TEST(Limits, ClassLargerThanTheGuardJumpIsAnError) {
  std::string messages;
  EXPECT_EQ(CompileHugeClass(100, &messages), 0) << messages;
  // Two thousand methods make the class body too large for its guard jump, so the class fails with
  // status -1 and a message naming it.
  EXPECT_EQ(CompileHugeClass(2000, &messages), -1);
  EXPECT_NE(messages.find("Class big.Huge is too large"), std::string::npos) << messages;
}

}  // namespace
}  // namespace cobbald::testing
