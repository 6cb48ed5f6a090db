// The menu's classes compile with the project's ActionScript compiler from the program folder's
// class path, as the SWF emitter compiles them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler/swf_compiler.h"
#include "menu/emitter/action_context.h"
#include "templates/tests/template_set_fixture.h"

namespace {

using namespace zentrix::templates::testing;

bool FindInProgramClasses(const char* className, char* result, const char* currentFile, int resultSize) {
  static const std::vector<std::string> classPath{(ProgramFolder() / "Classes" / "FP7").string()};
  return FindClassFileIn(classPath, className, result, currentFile, resultSize);
}

TEST(MenuClasses, CompileFromTheClassPath) {
  SWFCompiler compiler(10, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, &FindInProgramClasses, nullptr, nullptr);
  BinCode code;
  InfsMgr infos;
  // The shape of the generated menu script: items, a sub item, the base clip's call.
  const std::string script =
      "var RootItem = new Array();\n"
      "var MainItem = new CCurItems(1, 1, 0, \"Home\", \"index.html\", \"_self\", \"click\", 300);\n"
      "RootItem.push(MainItem);\n"
      "var SubItem1 = MainItem.MakingSub(\"Sub\", \"sub.html\", \"\");\n"
      "CMenuBase.Install();\n"
      "base.MakingRootMenu(RootItem);\n";
  ASSERT_EQ(compiler.BuildText(FRAME_ACTIONS, script, "menu.as", code, infos, 1), 0) << infos.text();
  EXPECT_GT(code.binSize(), 0u);
  EXPECT_EQ(infos.errorCount(), 0) << infos.text();

  std::set<std::string> compiled;
  void* position = compiler.GetFirstClassPosition();
  while (position) {
    SWFClassInf info;
    compiler.GetNextClass(info, position);
    EXPECT_EQ(info.status, 0) << info.className << "\n" << info.infos.text();
    EXPECT_EQ(info.hasCode, 1) << info.className;
    compiled.insert(info.className);
  }
  EXPECT_EQ(compiled, (std::set<std::string>{"CCurItems", "CMenuBase"}));
}

}  // namespace
