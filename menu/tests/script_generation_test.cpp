/*
 * Checks the ActionScript text that CMenuBuilder generates from menu data. The script starts with
 * stage and variable declarations, then has one line per item in depth-first order, then a fixed
 * closing block. In style 1, each item line also passes the property values by position after the
 * item's texts, and any value longer than 64 characters is set once in a LongValueN variable. The
 * escaping helpers are checked to keep every text inside its literal. The last tests write the
 * script and a stub CCurItems class to the test output folder and compile them with SWFCompiler,
 * using callbacks that can resolve only that class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/swf_compiler.h"
#include "menu/builder/menu_builder.h"
#include "menu/builder/menu_script.h"
#include "menu/data/menu_data.h"
#include "menu/properties/property_table.h"
#include "menu/tests/menu_test_support.h"
#include "platform/testing/test_output.h"

namespace zentrix::menu {
namespace {

using testing::AddChild;
using testing::AppendItem;

// The exact prefix for a 550 x 400 stage, tabs included, as MakeData sets it up.
const std::string kStageAndDeclarations =
    "_global.stageWidth = 550;\n\t\t\t\t\t\t _global.stageHeight = 400;\n\t"
    "Stage.align = \"TL\";\n\t\t\t\t\t\t   Stage.scaleMode = \"noScale\";\n"
    "\t\t\t\t\t\t   var RootItem = new Array();\n\t\t\t\t\t\t   var MainItem;\n"
    "\t\t\t\t\t\t   var Id = 0;\n\t\t\t\t\t\t   var levelid = 1;\n\t\t\t\t\t\t   var XScale, YScale;\n\t";

// The exact closing block: with root items it builds the menu, and with none it hides the menu.
const std::string kClosing =
    "if (RootItem.length > 0)\n\t\t\t\t  {\n\t\t\t\t\t  base.MakingRootMenu(RootItem);\n"
    "\t\t\t\t\t  base.item._visible = false;\n\t\t\t\t  }\n\t\t\t\t  if (RootItem.length == 0)\n"
    "\t\t\t\t  {\n\t\t\t\t\t  base.menu._visible = false;\n\t\t\t\t  }";

// Menu data of a style without descriptor lists, stage 550 x 400, a root and no items.
std::unique_ptr<CMenuData> MakeData(int style) {
  // Style 2 builds no descriptor lists, so items carry only their texts.
  auto data = testing::EmptyMenuData();
  data->style = style;
  data->general->SetValue("stageWidth", "550");
  data->general->SetValue("stageHeight", "400");
  return data;
}

int CountArguments(const std::string& line) {
  // Arguments of the one call on the line; the tests use texts without commas.
  const auto open = line.find('(');
  int commas = 0;
  for (auto i = open; i < line.size() && line[i] != ')'; ++i) commas += line[i] == ',';
  return commas + 1;
}

// Splits on '\n' and always keeps the last piece, so "a\n" gives {"a", ""} and text without
// newlines gives one line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(ScriptGeneration, NoItemsGiveStageDeclarationsAndClosingBlock) {
  auto data = MakeData(2);
  CMenuBuilder builder;
  // A style-2 menu with no items still yields a script, and GenerateMenuScript returns 1.
  EXPECT_EQ(builder.GenerateMenuScript(*data), 1);
  EXPECT_EQ(builder.GetScript().str(), kStageAndDeclarations + kClosing);
}

// Root items reuse MainItem, and each depth reuses one SubItemN. The A2 line overwrites SubItem2
// after A1, so A2x attaches to A2, and B goes back to SubItem1 under MainItem. AppendItem on home
// adds a sibling, so Contact becomes a second root item.
TEST(ScriptGeneration, TreeLinesComeDepthFirstWithOneVariablePerDepth) {
  auto data = MakeData(2);
  CMenuItem* home = AppendItem(data->root.get(), "Home", "index.html", "_self");
  CMenuItem* a = AddChild(home, "A", "a.html");
  AddChild(a, "A1");
  CMenuItem* a2 = AddChild(a, "A2");
  AddChild(a2, "A2x");
  AddChild(home, "B");
  AppendItem(home, "Contact", "mailto:me@example.com", "_top");

  CMenuBuilder builder;
  builder.GenerateMenuScript(*data);
  const std::string expected =
      kStageAndDeclarations +
      "MainItem = new CCurItems(++Id, 1, 0,\"Home\",\"index.html\",\"_self\");\n\t"
      "RootItem.push(MainItem);\n\t"
      "SubItem1 = MainItem.MakingSub(\"A\",\"a.html\",\"\");\n\t"
      "SubItem2 = SubItem1.MakingSub(\"A1\",\"\",\"\");\n\t"
      "SubItem2 = SubItem1.MakingSub(\"A2\",\"\",\"\");\n\t"
      "SubItem3 = SubItem2.MakingSub(\"A2x\",\"\",\"\");\n\t"
      "SubItem1 = MainItem.MakingSub(\"B\",\"\",\"\");\n\t"
      "MainItem = new CCurItems(++Id, 1, 0,\"Contact\",\"mailto:me@example.com\",\"_top\");\n\t"
      "RootItem.push(MainItem);\n\t" +
      kClosing;
  EXPECT_EQ(builder.GetScript().str(), expected);
  // A second generation replaces the text.
  builder.GenerateMenuScript(*data);
  EXPECT_EQ(builder.GetScript().str(), expected);
}

TEST(ScriptGeneration, StyleOnePassesPropertiesInTableOrder) {
  auto data = MakeData(1);
  data->general->SetValue("showType", "rollover");
  data->general->SetValue("fadeSpeed", "250");
  data->rootMenu->SetValue("font", "Verdana");
  data->rootMenu->SetValue("alpha", "80");
  data->subMenu->SetValue("offsetRoot_y", "-4.5");
  // Values stored before the lists are built must appear in the script.
  data->CreateDescriptors();
  CMenuItem* home = AppendItem(data->root.get(), "Home");
  AddChild(home, "Sub");

  CMenuBuilder builder;
  builder.GenerateMenuScript(*data);
  const std::vector<std::string> lines = Lines(builder.GetScript().str());
  // Returns the first line that contains the text, or an empty string if none does.
  const auto find = [&](const char* start) {
    for (const auto& line : lines) {
      if (line.find(start) != std::string::npos) return line;
    }
    return std::string();
  };
  const std::string root = find("new CCurItems(");
  const std::string sub = find("MakingSub(");
  // Every item property of the set is passed: the item class reads them by position.
  EXPECT_EQ(CountArguments(root), 6 + 2 + static_cast<int>(RootPropertyRows().size()));
  EXPECT_EQ(CountArguments(sub), 3 + 2 + static_cast<int>(SubPropertyRows().size()));
  // General arguments first, then horizontal, subshowPos, alpha, width, height, font ...
  EXPECT_NE(root.find("\"\",\"\",\"rollover\",250,false,\"down\",80,0,0,\"Verdana\",15,\"0xFFFFFF\""),
            std::string::npos)
      << root;
  // ... and the submenu's four offsets last.
  EXPECT_NE(sub.find(",0,0,0,0,0,-4.5);"), std::string::npos) << sub;
}

// Values written after CreateDescriptors still reach the script, because the builder reads the
// shared store.
TEST(ScriptGeneration, ValuesStoredAfterTheDescriptorsWereMadeReachTheScript) {
  auto data = MakeData(1);
  data->CreateDescriptors();
  data->rootMenu->SetValue("font", "Verdana");
  data->general->SetValue("fadeSpeed", "125");
  AppendItem(data->root.get(), "Home");
  const std::string script = GenerateMenuScriptText(*data).str();
  EXPECT_NE(script.find(",125,false,\"down\",100,0,0,\"Verdana\","), std::string::npos) << script;
}

// Quotes, backslashes, CR and LF are escaped, and a control byte becomes a \x escape. Tabs, '%'
// and bytes above 0x7F pass unchanged, and an empty text stays empty.
TEST(ScriptGeneration, EscapeScriptTextKeepsEveryTextInsideItsLiteral) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain", "plain"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\menu\\", "C:\\\\menu\\\\"},
      {"50%", "50%"},
      {"two\nlines", "two\\nlines"},
      {"cr\rlf", "cr\\rlf"},
      {"tab\there", "tab\there"},
      {"bell\x07", "bell\\x07"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeScriptText(c.text).str(), c.escaped) << c.text;
}

// Only a value that trims to a single number or boolean token passes bare (" 7 " becomes 7).
// Anything else, including the empty string, "12px", "1e", "new" and a LongValue name, becomes an
// escaped quoted string, so it cannot end the argument list.
TEST(ScriptGeneration, UnquotedValuesPassOnlyAsSingleTokens) {
  const struct {
    const char* value;
    const char* rendered;
  } cases[] = {
      {"12", "12"},
      {"-4.5", "-4.5"},
      {" 7 ", "7"},
      {".5", ".5"},
      {"1e3", "1e3"},
      {"0xFF", "0xFF"},
      {"true", "true"},
      {"FALSE", "FALSE"},
      {"", "\"\""},
      {"12px", "\"12px\""},
      {"1); evil(", "\"1); evil(\""},
      {"new", "\"new\""},
      {"1e", "\"1e\""},
      {"say \"x\"", "\"say \\\"x\\\"\""},
      {"LongValue0", "\"LongValue0\""},  // a name the script gives a value it sets once
  };
  for (const auto& c : cases) EXPECT_EQ(UnquotedScriptValue(c.value).str(), c.rendered) << c.value;
}

// A value whose script text passes 64 characters is set once before the items and each item passes
// its variable; one of 64 stands in every item line. Equal texts share a variable.
TEST(ScriptGeneration, LongValuesAreSetOnceAndEveryItemPassesTheirVariable) {
  auto data = MakeData(1);
  data->CreateDescriptors();
  // 63 characters plus two quotes make 65, one over the limit, so this value is set once; the
  // 62-character value makes exactly 64 and stays inline.
  const std::string longFont(63, 'f');       // 65 with its quotes
  const std::string longestInline(62, 'g');  // 64 with its quotes
  data->rootMenu->SetValue("font", longFont.c_str());
  data->subMenu->SetValue("font", longFont.c_str());
  data->rootMenu->SetValue("alignX", longestInline.c_str());
  // General values come first, so this 100-character showType takes LongValue0. The equal root and
  // submenu fonts share LongValue1, and no LongValue2 is made.
  data->general->SetValue("showType", std::string(100, 's').c_str());
  // Each new item is appended after the previous one at root level, giving three root items with
  // one child each.
  CMenuItem* last = data->root.get();
  for (const char* text : {"One", "Two", "Three"}) {
    last = AppendItem(last, text);
    AddChild(last, "Sub");
  }
  const std::string script = GenerateMenuScriptText(*data).str();
  const auto count = [&script](const std::string& part) {
    std::size_t found = 0;
    // Counts occurrences, overlapping ones included, by resuming one character past each match.
    for (std::size_t at = script.find(part); at != std::string::npos; at = script.find(part, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("var LongValue0 = \"" + std::string(100, 's') + "\";\n\t"), 1u) << script;
  EXPECT_EQ(count("var LongValue1 = \"" + longFont + "\";\n\t"), 1u) << script;
  EXPECT_EQ(count("LongValue2"), 0u) << script;
  // The long font text appears only once, in its declaration.
  EXPECT_EQ(count(longFont), 1u) << script;
  // Every item line names the variables where the values stood; the 64-character one stands as it is.
  EXPECT_EQ(count("(++Id, 1, 0,\"One\",\"\",\"\",LongValue0,300,"), 1u) << script;
  // Three root lines and three submenu lines each pass the shared font variable: 6 in all.
  EXPECT_EQ(count(",LongValue1,"), 6u) << script;
  // alignX is set only on the root set, so it appears once on each of the 3 root lines.
  EXPECT_EQ(count("\"" + longestInline + "\""), 3u) << script;
  // The variables are set before the first item is made.
  EXPECT_LT(script.find("var LongValue1"), script.find("MainItem = new CCurItems"));
}

// A chain of 100000 nested children: each child's variable number equals its depth, and at this
// depth a recursive walk could exhaust the stack.
TEST(ScriptGeneration, DeepSubmenusAreGeneratedWithoutRecursion) {
  auto data = MakeData(2);
  CMenuItem* item = AppendItem(data->root.get(), "top");
  constexpr int kDepth = 100000;
  for (int i = 0; i < kDepth; ++i) item = AddChild(item, "x");
  CMenuBuilder builder;
  builder.GenerateMenuScript(*data);
  const std::string script = builder.GetScript().str();
  EXPECT_NE(script.find("SubItem100000 = SubItem99999.MakingSub(\"x\",\"\",\"\");"), std::string::npos);
  EXPECT_EQ(script.find("SubItem100001"), std::string::npos);
}

// ---- the generated scripts compile ----

std::string g_classFolder;

// Resolves a class only when the file exists in g_classFolder and the path plus its terminating
// NUL fits in resultSize; the copy includes that NUL.
bool FindTestClass(const char* className, char* result, const char*, int resultSize) {
  const std::string path = g_classFolder + "/" + className + ".as";
  if (!std::filesystem::exists(path) || static_cast<int>(path.size()) >= resultSize) return false;
  std::memcpy(result, path.c_str(), path.size() + 1);
  return true;
}

// The other callbacks resolve nothing: scenes and labels give -1, and includes give false.
int NoScene(void*, const char*) {
  return -1;
}
int NoSceneNumber(void*, int) {
  return -1;
}
int NoLabel(void*, int, const char*) {
  return -1;
}
bool NoInclude(const char*, const char*, char*, const char*, int) {
  return false;
}

// Compiles the text as frame actions; answers the compiler's messages ("" when it compiled).
std::string CompileErrors(const std::string& script) {
  // Writes a stub CCurItems with a constructor and MakingSub so that the generated calls resolve
  // through FindTestClass.
  g_classFolder = zentrix::testing::OutputDir().string();
  std::ofstream(g_classFolder + "/CCurItems.as")
      << "class CCurItems {\n"
         "  function CCurItems() {}\n"
         "  function MakingSub():CCurItems { return new CCurItems(); }\n"
         "}\n";
  std::ofstream(zentrix::testing::OutputDir() / "menu.as") << script;
  SWFCompiler compiler(10, 2, false, false, "");
  compiler.initialize(NoScene, NoSceneNumber, NoLabel, FindTestClass, NoInclude, nullptr);
  BinCode code;
  InfsMgr infos;
  const int result = compiler.BuildText(FRAME_ACTIONS, script, "menu.as", code, infos, 1);
  // Returns the compiler's message text, or "failed" if it gave none; a build that succeeds but
  // emits no bytes gives "no code".
  if (result != 0) return infos.text().empty() ? "failed" : infos.text();
  return code.binSize() > 0 ? "" : "no code";
}

// Both a menu with nested items and a menu with no items must compile cleanly.
TEST(ScriptCompile, GeneratedScriptsCompile) {
  auto data = MakeData(1);
  data->CreateDescriptors();
  CMenuItem* home = AppendItem(data->root.get(), "Home", "index.html", "_self");
  CMenuItem* sub = AddChild(home, "Sub", "sub.html");
  AddChild(sub, "Deeper");
  AppendItem(home, "Contact");
  CMenuBuilder builder;
  builder.GenerateMenuScript(*data);
  EXPECT_EQ(CompileErrors(builder.GetScript().str()), "");

  auto empty = MakeData(1);
  empty->CreateDescriptors();
  builder.GenerateMenuScript(*empty);
  EXPECT_EQ(CompileErrors(builder.GetScript().str()), "");
}

// Gives every value, item text, link and target content that would end a string literal or an
// argument, and checks that the result compiles with no injected statement of its own.
TEST(ScriptCompile, HostileTextsAndValuesStillCompile) {
  auto data = MakeData(1);
  data->CreateDescriptors();
  // Every quoted and unquoted property gets a value that would end its literal or its argument.
  for (CPropertySet* set :
       {static_cast<CPropertySet*>(data->general.get()), static_cast<CPropertySet*>(data->rootMenu.get()),
        static_cast<CPropertySet*>(data->subMenu.get())}) {
    // Writes by position across every stored value, quoted and unquoted alike.
    for (std::size_t i = 0; i < set->ValueCount(); ++i)
      set->SetValueAt(i, "x\"); trace(\"injected\"); (\"\n");
  }
  // Index 0 of the submenu list is "horizontal"; an empty value checks the quoted "" rendering.
  data->subMenu->SetDescriptorValue(0, "");
  CMenuItem* home = AppendItem(data->root.get(), "\"); trace(\"injected\"); //", "C:\\path\\", "two\nlines");
  AddChild(home, "\\\"", "50%", "\r\x01");
  CMenuBuilder builder;
  builder.GenerateMenuScript(*data);
  const std::string script = builder.GetScript().str();
  EXPECT_EQ(CompileErrors(script), "");
  // The texts stay inside their literals: no statement of their own appears.
  EXPECT_EQ(script.find("; trace(\"injected\")"), std::string::npos);
}

}  // namespace
}  // namespace zentrix::menu
