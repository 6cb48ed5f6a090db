// Compile time grows in a straight line with every pattern a source can repeat: each case compiles
// a source of n repetitions and one of 8n in this process, and the ratio of their CPU times must
// stay near 8 (see platform/testing/growth_check.h).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "compiler/src/classes.h"
#include "compiler/src/session.h"
#include "compiler/tests/compile_helpers.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"

namespace cobbald::testing {
namespace {

using ::testing::GrowthCase;

// The generated classes, included files and the main script's path all share this root, so the
// look-ups below resolve against it.
std::filesystem::path GrowthFolder() {
  return zentrix::testing::OutputDir() / "growth";
}

// Classes "g<n>.C<i>" live in growth/g<n>/C<i>.as.
bool FindGrowthClass(const char* className, char* result, const char*, int size) {
  // Maps "g12.C3" to growth/g12/C3.as, using the text before the first dot as the folder; a name
  // not starting with 'g', or without a dot, is not found.
  const char* dot = std::strchr(className, '.');
  if (className[0] != 'g' || !dot) return false;
  return AnswerPath(GrowthFolder() / std::string(className, dot) / (std::string(dot + 1) + ".as"), result,
                    size);
}

// Includes resolve against the growth folder whatever file includes them.
bool ResolveGrowthInclude(const char* path, const char*, char* result, const char*, int size) {
  return AnswerPath(GrowthFolder() / path, result, size);
}

// A compile as the editor makes one: a new compiler, the look-ups, the whole script, its classes
// compiled and ordered. Through the session, on this thread (the API compiles on a thread of its
// own, whose time this thread's clock would not count). Fails the case on any message.
void CompileWhole(const std::string& script) {
  Session session(8, 2, "");
  // startBuild sets up the look-ups and must come before build.
  session.startBuild({nullptr, nullptr, nullptr, FindGrowthClass, ResolveGrowthInclude, nullptr});
  BinCode code;
  InfsMgr infos;
  const int result =
      session.build(FRAME_ACTIONS, script, (GrowthFolder() / "main.as").string(), code, infos, 1);
  // Class errors are checked before the script's result, so a failing class is reported with its
  // own messages.
  for (const ClassInfo* c : session.orderedClasses()) ASSERT_EQ(c->infos.errorCount(), 0) << c->infos.text();
  ASSERT_EQ(result, 0) << infos.text().substr(0, 400);
  ASSERT_GT(code.binSize(), 0u);
}

// `unit` made for each i below n, joined.
std::string Lines(std::size_t n, const std::function<std::string(std::size_t)>& unit) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += unit(i);
  return text;
}

std::string Str(std::size_t i) {
  return std::to_string(i);
}

// largestN stays 0 unless a case gives one.
GrowthCase Case(std::string name, std::size_t n, std::function<std::string(std::size_t)> make,
                std::size_t largestN = 0) {
  GrowthCase c{std::move(name), n, std::move(make), CompileWhole};
  c.largestN = largestN;
  return c;
}

// Each n is the smaller size; the source for 8n must also compile with no message, which bounds n
// where the compiler has size limits.
std::vector<GrowthCase> Cases() {
  return {
      Case("statements", 800,
           [](std::size_t n) { return Lines(n, [](std::size_t i) { return "trace(" + Str(i) + ");\n"; }); }),
      Case("string constants (the constant pool)", 800,
           [](std::size_t n) {
             return Lines(n, [](std::size_t i) { return "trace(\"text " + Str(i) + "\");\n"; });
           }),
      Case("one string used many times", 800,
           [](std::size_t n) { return Lines(n, [](std::size_t) { return "trace(\"the same\");\n"; }); }),
      Case("long string", 60000, [](std::size_t n) { return "trace(\"" + std::string(n, 'x') + "\");\n"; }),
      Case("functions", 250,
           [](std::size_t n) {
             return Lines(n, [](std::size_t i) {
               return "function f" + Str(i) + "(a) { return a + " + Str(i) + "; }\n";
             });
           }),
      Case("functions in one function", 500,
           [](std::size_t n) {
             // Empty, so that 8n of them fit one function's 64 KB.
             return "function outer() {\n" +
                    Lines(n, [](std::size_t i) { return "  function f" + Str(i) + "() {}\n"; }) + "}\n";
           }),
      Case("top-level variables", 800,
           [](std::size_t n) {
             return Lines(n, [](std::size_t i) { return "var v" + Str(i) + " = " + Str(i) + ";\n"; });
           }),
      Case("locals of one function", 400,
           [](std::size_t n) {
             return "function f() {\n" +
                    Lines(n, [](std::size_t i) { return "  var v" + Str(i) + " = v" + Str(i / 2) + ";\n"; }) +
                    "}\n";
           }),
      Case("labels and jumps (ifs)", 400,
           [](std::size_t n) {
             return Lines(
                 n, [](std::size_t i) { return "if (a > " + Str(i) + ") { trace(a); } else { b++; }\n"; });
           }),
      Case("loops with break and continue", 250,
           [](std::size_t n) {
             return Lines(n, [](std::size_t i) {
               return "while (a < " + Str(i) + ") { if (b) break; if (c) continue; a++; }\n";
             });
           }),
      Case(
          "cases of one switch", 200,
          [](std::size_t n) {
            return "switch (a) {\n" +
                   Lines(
                       n,
                       [](std::size_t i) { return "  case " + Str(i) + ": b = " + Str(i) + "; break;\n"; }) +
                   "}\n";
          },
          // 3,200 cases make a dispatch longer than a jump can span.
          200),
      Case("elements of one array", 6000,
           [](std::size_t n) {
             // Only the first element has no comma; n = 3 gives "x = [0, 1, 2];\n".
             return "x = [" + Lines(n, [](std::size_t i) { return (i ? ", " : "") + Str(i); }) + "];\n";
           }),
      Case("members of one object", 2000,
           [](std::size_t n) {
             return "x = {" +
                    Lines(
                        n,
                        [](std::size_t i) { return (i ? ", p" : "p") + Str(i) + ": \"v" + Str(i) + "\""; }) +
                    "};\n";
           }),
      Case("arguments of one call", 3000,
           [](std::size_t n) {
             return "f(" + Lines(n, [](std::size_t i) { return (i ? ", " : "") + Str(i); }) + ");\n";
           }),
      Case("menu item statements", 120,
           [](std::size_t n) {
             return "var Id = 0;\nvar MainItem;\n" + Lines(n, [](std::size_t i) {
                      return "MainItem = new Object(++Id, 1, 0, \"Item " + Str(i) +
                             "\", \"page.html\", \"_self\", \"down\", 125, false, \"left\", 100, 120, 25, "
                             "\"Verdana\", "
                             "12, \"0x000000\");\nRootItem.push(MainItem);\n";
                    });
           }),
      Case("included files", 150,
           [](std::size_t n) {
             // The folder is named by n, so the two sizes write separate files, all written before
             // the script that includes them is returned.
             const std::string folder = "inc" + Str(n);
             for (std::size_t i = 0; i < n; ++i)
               WriteSourceFile(GrowthFolder() / folder / (Str(i) + ".as"),
                               "trace(\"included " + Str(i) + "\");\n");
             return Lines(n,
                          [&](std::size_t i) { return "#include \"" + folder + "/" + Str(i) + ".as\"\n"; });
           }),
      Case("classes", 30,
           [](std::size_t n) {
             const std::string package = "g" + Str(n);
             for (std::size_t i = 0; i < n; ++i) {
               // chains of ten, below the limit of superclasses loaded one inside another
               const std::string super = i % 10 ? " extends " + package + ".C" + Str(i - 1) : "";
               WriteSourceFile(GrowthFolder() / package / ("C" + Str(i) + ".as"),
                               "class " + package + ".C" + Str(i) + super + " {\n  var f" + Str(i) +
                                   ":Number = " + Str(i) + ";\n  function m" + Str(i) +
                                   "():Number { return f" + Str(i) + "; }\n}\n");
             }
             return Lines(n, [&](std::size_t i) {
               return "var x" + Str(i) + " = new " + package + ".C" + Str(i) + "();\n";
             });
           }),
      Case(
          "members of one class", 50,
          [](std::size_t n) {
            // The "m" suffix keeps this package's folder apart from the package folders of the
            // classes case.
            const std::string package = "g" + Str(n) + "m";
            WriteSourceFile(GrowthFolder() / package / "Big.as",
                            "class " + package + ".Big {\n" + Lines(n, [](std::size_t i) {
                              // Each method returns its field plus a call to the method at half
                              // its index; i = 0 calls itself.
                              return "  var f" + Str(i) + ":Number = " + Str(i) + ";\n  function m" + Str(i) +
                                     "():Number { return f" + Str(i) + " + m" + Str(i / 2) + "(); }\n";
                            }) + "}\n");
            return "var big = new " + package + ".Big();\n";
          },
          // 800 members make a class whose byte code passes what one class may hold.
          50),
  };
}

// Every case runs through ExpectLinearGrowth under its own name, so a failure names the pattern
// that grew too fast.
TEST(CompilerGrowth, CompileTimeGrowsInAStraightLineWithEveryRepeatedPattern) {
  for (const GrowthCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ::testing::ExpectLinearGrowth(c);
  }
}

}  // namespace
}  // namespace cobbald::testing
