// Classes through the API: found by the class-file call-back, compiled once, handed back in
// dependency order with their status, messages and code.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/script_corpus.h"
#include "platform/testing/test_output.h"

namespace cobbald::testing {
namespace {

// One class as handed back. Its code is copied out of the BinCode so it outlives the SWFClassInf
// that held it.
struct Handed {
  std::string name;
  int status;
  int hasCode;
  std::vector<std::uint8_t> code;
  InfsMgr infos;
};

// Walks the API iteration to its end. Each GetNextClass call moves pos forward until it becomes
// nullptr.
std::vector<Handed> Classes(SWFCompiler& compiler) {
  std::vector<Handed> out;
  for (void* pos = compiler.GetFirstClassPosition(); pos;) {
    SWFClassInf info;
    compiler.GetNextClass(info, pos);
    Handed h{info.className, info.status, info.hasCode, {}, info.infos};
    // getBin is nullptr for empty code, so the bytes are copied only when binSize is non-zero.
    if (info.code.binSize()) h.code.assign(info.code.getBin(), info.code.getBin() + info.code.binSize());
    out.push_back(std::move(h));
  }
  return out;
}

std::vector<std::string> Names(const std::vector<Handed>& classes) {
  std::vector<std::string> names;
  for (const Handed& h : classes) names.push_back(h.name);
  return names;
}

// Returns names.size() for an absent name, so an EXPECT_LT comparing it with another index or with
// the size fails when the class is missing.
std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// No scene or label look-ups are given: these tests find classes and includes only through the
// corpus helpers.
std::unique_ptr<SWFCompiler> MakeCompiler(int version = 8) {
  auto compiler = std::make_unique<SWFCompiler>(version, 2, false, false, "");
  compiler->initialize(nullptr, nullptr, nullptr, FindTestClass, ResolveTestInclude, nullptr);
  return compiler;
}

TEST(Classes, HandedBackOnceInDependencyOrder) {
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, FindTestClass, ResolveTestInclude, nullptr);
  // Before any build has used a class, there is nothing to iterate.
  EXPECT_EQ(compiler.GetFirstClassPosition(), nullptr);
  ASSERT_EQ(CompileText("var c = new shapes.Circle(1);\n", FRAME_ACTIONS, 8, &compiler).result, 0);
  // The second script reaches the same shapes.Circle through an import. The count of four checked
  // below shows that a class used by two scripts is listed once.
  ASSERT_EQ(CompileText("import shapes.Circle;\nvar d:Circle = new Circle(2);\n", FRAME_ACTIONS, 8, &compiler)
                .result,
            0);
  std::vector<Handed> classes = Classes(compiler);
  std::vector<std::string> names = Names(classes);
  ASSERT_EQ(names.size(), 4u) << ::testing::PrintToString(names);
  // The interface and the superclass must come before the class that depends on them.
  for (const char* n : {"shapes.IArea", "shapes.Shape"})
    EXPECT_LT(IndexOf(names, n), IndexOf(names, "shapes.Circle")) << n;
  for (const Handed& h : classes) {
    EXPECT_EQ(h.status, 0) << h.name << "\n" << h.infos.text();
    EXPECT_EQ(h.hasCode, 1) << h.name;
    // The init-action code of every class is expected to end with a 0x00 byte.
    EXPECT_EQ(h.code.back(), 0x00);
  }
  // LoadClass adds one class to the list of the same compiler. An unknown name and a null name
  // both answer false.
  EXPECT_TRUE(compiler.LoadClass(const_cast<char*>("shapes.Square")));
  EXPECT_EQ(Classes(compiler).size(), 5u);
  EXPECT_FALSE(compiler.LoadClass(const_cast<char*>("no.such.Thing")));
  EXPECT_FALSE(compiler.LoadClass(nullptr));
}

TEST(Classes, InitActionsBuildPrototypeChainAndFlags) {
  std::unique_ptr<SWFCompiler> owned = MakeCompiler();
  SWFCompiler& compiler = *owned;
  ASSERT_TRUE(compiler.LoadClass(const_cast<char*>("shapes.Circle")));
  for (const Handed& h : Classes(compiler)) {
    if (h.name != "shapes.Circle") continue;
    // The init-action bytes are turned into actions so their ops can be searched.
    std::vector<Action> actions = ResolvedActions(h.code);
    auto has = [&](Op op) {
      return std::any_of(actions.begin(), actions.end(), [&](const Action& a) { return a.op() == op; });
    };
    EXPECT_TRUE(has(Op::Extends));
    EXPECT_TRUE(has(Op::ImplementsOp));
    EXPECT_TRUE(has(Op::DefineFunction2));
    // Looks for a Push whose last value is the string "ASSetPropFlags".
    bool flags = std::any_of(actions.begin(), actions.end(), [](const Action& a) {
      return a.op() == Op::Push && !a.values.empty() && a.values.back() == PushValue::Str("ASSetPropFlags");
    });
    EXPECT_TRUE(flags) << Disassemble(actions);
  }
  // At player version 6 no class may contain Extends or DefineFunction2, so the output depends on
  // the version given to the constructor.
  std::unique_ptr<SWFCompiler> ownedV6 = MakeCompiler(6);
  SWFCompiler& v6 = *ownedV6;
  ASSERT_TRUE(v6.LoadClass(const_cast<char*>("shapes.Circle")));
  for (const Handed& h : Classes(v6)) {
    std::vector<Action> actions = ResolvedActions(h.code);
    for (const Action& a : actions) {
      EXPECT_NE(a.op(), Op::Extends) << h.name;
      EXPECT_NE(a.op(), Op::DefineFunction2) << h.name;
    }
  }
}

// Each case loads a broken class into a fresh compiler. It then checks the first message of the
// first failed class: its line, part of its text and the end of its file path.
TEST(Classes, FailuresCarryStatusAndMessages) {
  struct Case {
    const char* name;
    const char* fileEnd;
    int line;
    const char* message;
  } cases[] = {
      {"broken.Syntax", "Syntax.as", 3, "Unexpected ';'"},
      {"cycle.A", "A.as", 1, "circular inheritance"},
      {"misnamed.Wrong", "Wrong.as", 1,
       "needs to be defined in a file whose relative path is 'misnamed/Other.as'"},
      {"bad.NoArea", "NoArea.as", 1, "The class must implement method 'area' from interface 'shapes.IArea'."},
      {"bad.Sealed", "Sealed.as", 10, "There is no property with the name 'missing'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SWFCompiler> owned = MakeCompiler();
    SWFCompiler& compiler = *owned;
    EXPECT_FALSE(compiler.LoadClass(const_cast<char*>(c.name)));
    std::vector<Handed> classes = Classes(compiler);
    // The first class with a non-zero status is examined, rather than the one named c.name.
    auto it = std::find_if(classes.begin(), classes.end(), [&](const Handed& h) { return h.status != 0; });
    ASSERT_NE(it, classes.end());
    EXPECT_EQ(it->status, -1);
    EXPECT_EQ(it->hasCode, 0);
    ASSERT_FALSE(it->infos.messages().empty());
    const InfMessage& m = it->infos.messages().front();
    EXPECT_EQ(m.line, c.line) << m.Format();
    EXPECT_NE(m.text.find(c.message), std::string::npos) << m.Format();
    // Checking the size first keeps the substr below from being given a start past the end of the
    // string.
    EXPECT_GE(m.file.size(), std::string(c.fileEnd).size());
    EXPECT_EQ(m.file.substr(m.file.size() - std::string(c.fileEnd).size()), c.fileEnd);
  }
}

TEST(Classes, MembersOfTypedValuesAreChecked) {
  // All cases share one compiler, so classes compiled for an earlier case stay in its table for
  // later ones.
  std::unique_ptr<SWFCompiler> owned = MakeCompiler();
  struct Case {
    const char* text;
    const char* message;  // nullptr: compiles
  } cases[] = {
      {"var c:shapes.Circle = new shapes.Circle(1);\ntrace(c.area());\n", nullptr},
      {"var c:shapes.Circle = new shapes.Circle(1);\nc.volume();\n",
       "There is no method with the name 'volume'."},
      {"var c:shapes.Circle = new shapes.Circle(1);\ntrace(c.height);\n",
       "There is no property with the name 'height'."},
      {"var c:shapes.Circle = new shapes.Circle(1);\ntrace(c.radius);\n",
       "The member is private and cannot be accessed."},
      {"var c:shapes.Circle = new shapes.Circle(1);\nc.tags = [];\ntrace(c.name + c.toString());\n", nullptr},
      {"var a:shapes.IArea = new shapes.Square();\ntrace(a.area());\n", nullptr},
      {"var a:shapes.IArea;\na.describe();\n", "There is no method with the name 'describe'."},
      {"var d:errors.Level1 = new errors.Level1();\nd.anything = 1;\n", nullptr},
      {"var w:ui.Widget;\nw._alpha = 5;\nw.gotoAndStop(1);\n", nullptr},
      {"var u = new shapes.Circle(1);\nu.whatever();\n", nullptr},
      {"var c:shapes.Circle;\nc = new shapes.Circle(\"wide\");\n", "found String where Number is required"},
      {"var r:ui.Registry = new ui.Registry(\"me\");\nr.summary = 1;\nui.Registry.add(\"x\");\n", nullptr},
      {"var w:ui.Widget;\nw.moveTo2(1, \"2\");\n",
       "Type mismatch in argument: found String where Number is required."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compiled result = CompileText(c.text, FRAME_ACTIONS, 8, owned.get());
    if (!c.message) {
      EXPECT_EQ(result.result, 0) << result.infos.text();
      continue;
    }
    EXPECT_EQ(result.result, -1);
    ASSERT_FALSE(result.infos.messages().empty());
    EXPECT_EQ(result.infos.messages()[0].line, 2);
    EXPECT_NE(result.infos.text().find(c.message), std::string::npos) << result.infos.text();
  }
}

TEST(Classes, IntrinsicDeclarationsHaveNoCode) {
  std::unique_ptr<SWFCompiler> owned = MakeCompiler();
  SWFCompiler& compiler = *owned;
  // lib.Native is used only as a variable type and through a method call.
  Compiled c = CompileText("var n:lib.Native;\nn.go();\n", FRAME_ACTIONS, 8, &compiler);
  ASSERT_EQ(c.result, 0) << c.infos.text();
  std::vector<Handed> classes = Classes(compiler);
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].name, "lib.Native");
  EXPECT_EQ(classes[0].status, 0);
  // The intrinsic class is handed back as a success, but without code.
  EXPECT_EQ(classes[0].hasCode, 0);
}

TEST(Classes, TypesAreCheckedAgainstTheHierarchy) {
  std::unique_ptr<SWFCompiler> owned = MakeCompiler();
  SWFCompiler& compiler = *owned;
  EXPECT_EQ(CompileText("var s:shapes.Shape = new shapes.Circle(1);\n", FRAME_ACTIONS, 8, &compiler).result,
            0);
  EXPECT_EQ(CompileText("var a:shapes.IArea = new shapes.Square();\n", FRAME_ACTIONS, 8, &compiler).result,
            0);
  // Square and Circle are both shapes, yet neither is a subtype of the other, so the assignment is
  // a type error.
  Compiled wrong = CompileText("var c:shapes.Circle = new shapes.Square();\n", FRAME_ACTIONS, 8, &compiler);
  EXPECT_EQ(wrong.result, -1);
  EXPECT_NE(wrong.infos.text().find("found shapes.Square where shapes.Circle is required"), std::string::npos)
      << wrong.infos.text();
  // With short names from an import, the message gives the found type in full but the required
  // type as written, "Circle".
  Compiled viaShortNames = CompileText("import shapes.*;\nvar s:Square = new Square();\nvar c:Circle = s;\n",
                                       FRAME_ACTIONS, 8, &compiler);
  EXPECT_EQ(viaShortNames.result, -1);
  EXPECT_NE(viaShortNames.infos.text().find("found shapes.Square where Circle is required"),
            std::string::npos)
      << viaShortNames.infos.text();
  // A number cannot be assigned to a variable of class type.
  Compiled number = CompileText("var c:shapes.Circle = 3;\n", FRAME_ACTIONS, 8, &compiler);
  EXPECT_EQ(number.result, -1);
}

// A static list shared by every test in this binary; the test that reads it clears it first.
std::vector<std::string>& AskedClasses() {
  static std::vector<std::string> asked;
  return asked;
}

// Records every class name the compiler asks for, then answers as FindTestClass does.
bool FindTestClassNoting(const char* className, char* result, const char* currentFile, int size) {
  AskedClasses().push_back(className);
  return FindTestClass(className, result, currentFile, size);
}

// A dotted path whose head is a local, a parameter or a member of the class is that value: the
// package of the same name is neither looked up nor handed back. Outside the class it is the package.
TEST(Classes, MembersAndLocalsNamedLikePackagesAreNotLookedUp) {
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, FindTestClassNoting, ResolveTestInclude, nullptr);
  AskedClasses().clear();
  // Inside f, tally is a parameter and stally is a local. Neither tally.Board nor stally.Board may
  // cause a look-up, and searching for "tally" catches both names, since "stally" contains it.
  Compiled inside = CompileText(
      "var h = new shadow.Holder();\n"
      "function f(tally) { var stally = 1; return tally.Board + stally.Board; }\n",
      FRAME_ACTIONS, 8, &compiler);
  ASSERT_EQ(inside.result, 0) << inside.infos.text();
  EXPECT_EQ(Names(Classes(compiler)), std::vector<std::string>{"shadow.Holder"});
  for (const std::string& name : AskedClasses()) EXPECT_EQ(name.find("tally"), std::string::npos) << name;

  // At top level tally names no value, so tally.Board is a class path, and it is looked up and
  // handed back.
  Compiled outside = CompileText("var label = tally.Board.label;\n", FRAME_ACTIONS, 8, &compiler);
  ASSERT_EQ(outside.result, 0) << outside.infos.text();
  const std::vector<std::string> names = Names(Classes(compiler));
  EXPECT_LT(IndexOf(names, "tally.Board"), names.size()) << ::testing::PrintToString(names);
}

// Four compilers on four threads compile the same script. The frame bytes followed by the code of
// every class must be equal byte for byte.
TEST(Classes, SeparateCompilersOnThreadsGiveTheSameBytes) {
  std::vector<std::vector<std::uint8_t>> results(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t)
    threads.emplace_back([&results, t] {
      std::unique_ptr<SWFCompiler> owned = MakeCompiler();
      SWFCompiler& compiler = *owned;
      Compiled c = CompileText("import shapes.*;\nvar c:Circle = new Circle(3);\ntrace(c.area());\n",
                               FRAME_ACTIONS, 8, &compiler);
      results[t] = c.bytes;
      for (const Handed& h : Classes(compiler))
        results[t].insert(results[t].end(), h.code.begin(), h.code.end());
    });
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(results[0].empty());
  for (std::size_t t = 1; t < results.size(); ++t) EXPECT_EQ(results[t], results[0]);
}

// Class files of the reuse test, in a folder of their own.
std::filesystem::path& ReuseFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Maps a.b.C to ReuseFolder()/a/b/C.as and answers false when that file is absent. snprintf cuts
// the path to fit size bytes.
bool FindReuseClass(const char* className, char* result, const char*, int size) {
  std::string relative = className;
  std::replace(relative.begin(), relative.end(), '.', '/');
  const std::filesystem::path path = ReuseFolder() / (relative + ".as");
  if (!std::filesystem::exists(path)) return false;
  std::snprintf(result, static_cast<std::size_t>(size), "%s", path.string().c_str());
  return true;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // trunc replaces the whole file, so a shorter new text leaves none of the old bytes behind.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(Classes, KeptForTheNextBuildWhileTheirFilesAndLookupsAreUnchanged) {
  // Removing the folder first keeps files left by an earlier run, such as Late.as, from changing
  // the results.
  ReuseFolder() = zentrix::testing::OutputDir() / "reuse";
  std::filesystem::remove_all(ReuseFolder());
  const std::filesystem::path base = ReuseFolder() / "reuse" / "Base.as";
  WriteText(base, "class reuse.Base { function hello():String { return \"one\"; } }\n");
  WriteText(ReuseFolder() / "reuse" / "Child.as",
            "class reuse.Child extends reuse.Base { function Child() { trace(hello()); } }\n");
  SWFCompiler compiler(8, 2, false, false, "");
  // One build: initialize, a script, the classes handed back.
  auto build = [&compiler](const std::string& script) {
    // initialize runs before each script, since a compiler keeps its classes only across builds
    // started this way.
    compiler.initialize(nullptr, nullptr, nullptr, FindReuseClass, nullptr, nullptr);
    Compiled c = CompileText(script, FRAME_ACTIONS, 8, &compiler);
    EXPECT_EQ(c.result, 0) << c.infos.text();
    return Classes(compiler);
  };
  auto codeOf = [](const std::vector<Handed>& classes, const std::string& name) {
    for (const Handed& h : classes)
      if (h.name == name) return std::string(h.code.begin(), h.code.end());
    return std::string("<not handed back>");
  };
  // reuse.Late is referred to but has no file yet, so the first builds hand back only Base and
  // Child.
  const std::string useChild = "var c = new reuse.Child(); var late = reuse.Late;\n";
  const std::vector<Handed> first = build(useChild);
  EXPECT_EQ(Names(first), (std::vector<std::string>{"reuse.Base", "reuse.Child"}));
  // The literal "one" inside Base's code bytes shows which text of hello was compiled.
  EXPECT_NE(codeOf(first, "reuse.Base").find("one"), std::string::npos);
  // A build that uses no class hands none back; the next one that uses the child gets both again.
  EXPECT_TRUE(build("trace(1);\n").empty());
  EXPECT_EQ(Names(build(useChild)), Names(first));

  // Kept, not compiled again: a change that leaves the file's size and time as they were is not
  // seen (the file is not read again).
  const auto time = std::filesystem::last_write_time(base);
  WriteText(base, "class reuse.Base { function hello():String { return \"two\"; } }\n");
  // The old time is put back, and "two" has the same length as "one", so both size and time match
  // and the old code is expected.
  std::filesystem::last_write_time(base, time);
  EXPECT_EQ(codeOf(build(useChild), "reuse.Base"), codeOf(first, "reuse.Base"));
  // A new time: compiled again.
  std::filesystem::last_write_time(base, time + std::chrono::seconds(2));
  EXPECT_NE(codeOf(build(useChild), "reuse.Base").find("two"), std::string::npos);

  // A class that was missing is looked up again once its file exists.
  WriteText(ReuseFolder() / "reuse" / "Late.as", "class reuse.Late { static var n:Number = 1; }\n");
  // The look-up that failed before now succeeds, and Late follows Base and Child in the order.
  const std::vector<Handed> withLate = build(useChild);
  EXPECT_EQ(Names(withLate), (std::vector<std::string>{"reuse.Base", "reuse.Child", "reuse.Late"}));
  // A class file that goes away is not handed back from before.
  std::filesystem::remove(ReuseFolder() / "reuse" / "Late.as");
  // With Late.as removed, the list is back to the first build's two classes.
  EXPECT_EQ(Names(build(useChild)), Names(first));
}

TEST(SharedLibrary, ExportsOnlyTheApi) {
  // The shared library is opened by path so that its exported symbols can be checked.
  void* library = dlopen(COBBALD_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The mangled names of the constructor, Build, class iteration and the handed-back types must
  // all resolve.
  for (const char* symbol :
       {"_ZN11SWFCompilerC1EiibbPKc", "_ZN11SWFCompiler5BuildE10_CODE_TYPEPcR7BinCodeR7InfsMgriPv",
        "_ZN11SWFCompiler9LoadClassEPc", "_ZN11SWFCompiler21GetFirstClassPositionEv",
        "_ZN11SWFCompiler12GetNextClassER11SWFClassInfRPv", "_ZN7BinCode6getBinEv", "_ZN7BinCode7binSizeEv",
        "_ZN7InfsMgrC1ERKS_", "_ZN11SWFClassInfC1Ev"})
    EXPECT_NE(dlsym(library, symbol), nullptr) << symbol;
  // A function inside the cobbald namespace must not resolve from the library.
  EXPECT_EQ(
      dlsym(
          library,
          "_ZN7cobbald8TokenizeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_RNS_11DiagnosticsE"),
      nullptr);
  // The handle is closed only after every dlsym check above has run.
  dlclose(library);
}

}  // namespace
}  // namespace cobbald::testing
