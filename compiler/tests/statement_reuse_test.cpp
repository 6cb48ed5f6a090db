// Frame scripts compiled again after an edit take the code of their unchanged statements from the
// compiler's statement cache. Whatever the edit, the bytes, the result, the messages and the
// classes handed back must be those of a whole compile of the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/src/session.h"
#include "compiler/src/statement_scan.h"
#include "compiler/tests/script_corpus.h"
#include "platform/testing/test_output.h"

namespace cobbald::testing {
namespace {

// The first frame of the scene named "Intro", as the movie answers (changed by a test).
int gIntroFrame = 5;
int ReuseSceneByName(void*, const char* name) {
  return std::string(name) == "Intro" ? gIntroFrame : -1;
}

// Classes from a folder of the test's own, so that a test can add and change class files.
std::filesystem::path gClassFolder;
bool FindClassInFolder(const char* className, char* result, const char*, int size) {
  std::string relative = className;
  std::replace(relative.begin(), relative.end(), '.', '/');
  const std::filesystem::path path = gClassFolder / (relative + ".as");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const std::string text = path.string();
  if (static_cast<int>(text.size()) >= size) return false;
  std::copy(text.begin(), text.end(), result);
  result[text.size()] = '\0';
  return true;
}

struct Outcome {
  int result = 0;
  std::vector<std::uint8_t> bytes;
  std::string messages;
  std::vector<std::string> classes;
};

// One build of a script by a session, started as the editor starts each build.
Outcome Build(Session& session, const std::string& script, FindClassFileProc findClass = FindTestClass,
              _CODE_TYPE kind = FRAME_ACTIONS, const std::filesystem::path& file = ScriptsDir() / "menu.as") {
  session.startBuild({ReuseSceneByName, nullptr, nullptr, findClass, ResolveTestInclude, nullptr});
  Outcome out;
  BinCode code;
  InfsMgr infos;
  out.result = session.build(kind, script, file.string(), code, infos, 1);
  if (code.binSize()) out.bytes.assign(code.getBin(), code.getBin() + code.binSize());
  out.messages = infos.text();
  for (ClassInfo* cls : session.orderedClasses()) out.classes.push_back(cls->fullName);
  return out;
}

void ExpectSame(const Outcome& reused, const Outcome& whole, const std::string& step) {
  EXPECT_EQ(reused.result, whole.result) << step << "\n" << whole.messages;
  EXPECT_EQ(reused.bytes, whole.bytes) << step;
  EXPECT_EQ(reused.messages, whole.messages) << step;
  EXPECT_EQ(reused.classes, whole.classes) << step;
}

struct Item {
  std::string text;
  int subs = 0;
};

// A script shaped like the editor's generated menu script: declarations, then for each item one
// long constructor statement, a push and its sub items' statements, then a closing block.
struct Menu {
  std::vector<Item> items;
  std::string props = ",\"down\",12,\"Arial\",\"0xFFFFFF\",true,false,4,4";
  std::string head;  // statements after the declarations

  std::string Script() const {
    std::string s =
        "_global.stageWidth = 600;\n\t\t _global.stageHeight = 400;\n\tStage.align = \"TL\";\n"
        "\tvar RootItem = new Array();\n\tvar MainItem;\n\tvar Id = 0;\n\tvar XScale, YScale;\n\t";
    s += head;
    for (const Item& item : items) {
      s += "MainItem = new CCurItems(++Id, 1, 0,\"" + item.text + "\",\"http://example.com/" + item.text +
           "\",\"_self\"" + props + ");\n\tRootItem.push(MainItem);\n\t";
      for (int k = 0; k < item.subs; ++k)
        s += "SubItem1 = MainItem.MakingSub(\"" + item.text + " sub " + std::to_string(k) +
             "\",\"\",\"_self\"" + props + ");\n\t";
    }
    s += "if (RootItem.length > 0)\n\t{\n\t\tbase.MakingRootMenu(RootItem);\n\t}";
    return s;
  }
};

TEST(StatementReuse, EditsCompileToTheBytesOfAWholeCompile) {
  for (int version : {6, 8}) {
    Session reusing(version, 2, "");
    Session whole(version, 2, "");
    whole.setReuseStatements(false);
    Menu menu;
    for (int i = 0; i < 30; ++i) menu.items.push_back({"Item " + std::to_string(i), i % 3});

    struct Step {
      const char* name;
      void (*edit)(Menu&);
      bool reuses;  // some statements must come from the cache
    };
    const Step steps[] = {
        {"first build", [](Menu&) {}, false},
        {"unchanged", [](Menu&) {}, true},
        {"rename", [](Menu& m) { m.items[7].text = "Renamed"; }, true},
        {"insert",
         [](Menu& m) {
           m.items.insert(m.items.begin() + 3, {"Inserted", 2});
         },
         true},
        {"delete", [](Menu& m) { m.items.erase(m.items.begin() + 10); }, true},
        {"move",
         [](Menu& m) {
           Item first = m.items.front();
           m.items.erase(m.items.begin());
           m.items.push_back(first);
         },
         true},
        {"a property of every item",
         [](Menu& m) { m.props = ",\"up\",14,\"Verdana\",\"0x000000\",false,true,2,2"; }, true},
        {"two items the same", [](Menu& m) { m.items[4].text = m.items[5].text; }, true},
        {"a declaration added", [](Menu& m) { m.head = "var extra = 2;\n\t"; }, false},
        {"with the declaration", [](Menu& m) { m.items[2].text = "Again"; }, true},
        {"an untyped variable", [](Menu& m) { m.head = "var list = RootItem;\n\tlist = 5;\n\t"; }, false},
        // The same names, but the assignment no longer fits the variable's type.
        {"the variable typed", [](Menu& m) { m.head = "var list:Array = RootItem;\n\tlist = 5;\n\t"; },
         false},
        {"the typed variable gone", [](Menu& m) { m.head = ""; }, false},
        {"functions",
         [](Menu& m) {
           m.head =
               "function helper(n) { return n + Id; }\n\tbase.onRelease = function() { helper(1); };\n\t";
         },
         false},
        {"functions kept", [](Menu& m) { m.items[1].text = "Clicked"; }, true},
        {"a class by its short name",
         [](Menu& m) { m.head = "import shapes.Circle;\n\tshape = Circle;\n\t"; }, false},
        // Declared, the name is the variable: the same statement compiles to other code.
        {"the short name declared",
         [](Menu& m) { m.head = "import shapes.Circle;\n\tshape = Circle;\n\tvar Circle;\n\t"; }, false},
        {"an import", [](Menu& m) { m.head = "import shapes.*;\n\tvar c = new Circle(2);\n\t"; }, false},
        {"a scene goto", [](Menu& m) { m.head = "gotoAndPlay(\"Intro\", 1);\n\t"; }, false},
        {"the scene moved", [](Menu&) { gIntroFrame = 9; }, true},
        {"statements sharing a line and one without ';'",
         [](Menu& m) { m.head = "a = 1; b = [a, {k: a}];\n\tc = a\n\t+ b.length\n\td = 4;\n\t"; }, true},
        {"a comment inside a statement", [](Menu& m) { m.head = "e = /* one */ 1;\n\t"; }, true},
        {"a syntax error", [](Menu& m) { m.head = "x = ;\n\t"; }, false},
        {"a type error",
         [](Menu& m) { m.head = "MainItem = new CCurItems(\"one\", 1, 0, \"t\", \"l\", \"_self\");\n\t"; },
         false},
        {"the error mended", [](Menu& m) { m.head = ""; }, true},
    };
    gIntroFrame = 5;
    for (const Step& step : steps) {
      const std::string label = std::string(step.name) + ", version " + std::to_string(version);
      step.edit(menu);
      const std::string script = menu.Script();
      const Outcome reused = Build(reusing, script);
      const Outcome plain = Build(whole, script);
      ExpectSame(reused, plain, label);
      if (step.reuses) {
        EXPECT_GT(reusing.reusedStatements(), 0u) << label;
      }
    }
    EXPECT_EQ(whole.cachedStatements(), 0u);
  }
}

// The statement found on the text is the one found on the lexer's tokens, at every token of every
// corpus script and of a table of tricky texts.
TEST(StatementReuse, TextScanAgreesWithTheLexer) {
  std::vector<std::string> texts = {
      "a = \"x;y\"; b = 'it\\'s;'; c = \"q\\\"\";",
      "a = /* ; */ 1; b = 2 // ;\n;",
      "a = f(1,\n 2); b = [3,\n4];\nc = {k:\n 5};",
      "a = 1\n+ 2; b = /*\n*/ 3;",
      "a = \"line\\\ncontinued;\"; b = 1;",
      "a /= 2; b = a/2; c = a /* x */ / 3;",
      "var \xC3\xA9t\xC3\xA9 = 1; \xC3\xA9t\xC3\xA9 += 2;",
      "if (a) b(); c(); { d(); } e();",
      "function f() { return 1; } f(); while (a) { a--; }",
      "} a = 1; ) b = 2;",
      "a = (1; b = 2);",
      "#include \"x.as\"\na = 1;",
      "a = \"open;\nb = 1;",
      "a = 1; /* open",
      "ifx = 1; done = 2; format = 3; onion = 4;",
  };
  for (const std::string& name : CorpusNames()) texts.push_back(LoadCorpusScript(name).text);
  for (const std::string& text : texts) {
    InfsMgr ignored;
    Diagnostics d(ignored);
    const TokenList list = Tokenize(text, "scan.as", d);
    for (std::size_t i = 0; i + 1 < list.tokens.size(); ++i) {
      const std::size_t onTokens = SimpleStatementEnd(list.tokens, i);
      const std::size_t onText = SimpleStatementEndInText(text, list.tokens[i].offset);
      if (list.tokens[i].kind == Tok::Include) continue;  // the lexer's token starts after the '#'
      EXPECT_EQ(onText, onTokens == kNoEnd ? kNoEnd : list.tokens[onTokens].offset)
          << "token " << i << " '" << list.tokens[i].text << "' of:\n"
          << text.substr(0, 300);
    }
  }
}

// Every construct of the corpus: compiled first (nothing kept yet), then again (what could be kept
// is reused), the bytes are those of a whole compile.
TEST(StatementReuse, CorpusScriptsCompileAsWhole) {
  std::size_t reusedInAll = 0;
  for (const std::string& name : CorpusNames()) {
    const CorpusScript script = LoadCorpusScript(name);
    Session reusing(script.version, 2, "");
    Session whole(script.version, 2, "");
    whole.setReuseStatements(false);
    const Outcome plain = Build(whole, script.text, FindTestClass, script.kind, script.path);
    for (const char* pass : {"first", "again"}) {
      ExpectSame(Build(reusing, script.text, FindTestClass, script.kind, script.path), plain,
                 name + ", " + pass);
      reusedInAll += reusing.reusedStatements();
    }
  }
  EXPECT_GT(reusedInAll, 100u);
}

TEST(StatementReuse, UnchangedScriptIsTakenWholeFromTheCache) {
  Session session(8, 2, "");
  Menu menu;
  for (int i = 0; i < 20; ++i) menu.items.push_back({"Item " + std::to_string(i), 1});
  const Outcome first = Build(session, menu.Script());
  ASSERT_EQ(first.result, 0) << first.messages;
  EXPECT_EQ(session.reusedStatements(), 0u);
  const Outcome second = Build(session, menu.Script());
  EXPECT_EQ(second.bytes, first.bytes);
  EXPECT_EQ(second.classes, first.classes);
  EXPECT_EQ(second.classes, std::vector<std::string>{"CCurItems"});
  // Every statement but the closing block: 7 declarations and 3 per item.
  EXPECT_EQ(session.reusedStatements(), 7u + 3u * 20u);
  // Statements no build uses any more are dropped: one build later, only the new script's remain.
  menu.items.resize(5);
  Build(session, menu.Script());
  Build(session, menu.Script());
  EXPECT_EQ(session.cachedStatements(), 7u + 5u + 1u + 5u);  // one push for all items
}

TEST(StatementReuse, CacheKeepsUpToItsLimitsAndDropsWhatBuildsNoLongerUse) {
  StatementCache cache;
  const std::string half(kMaxCachedStatementBytes / 2, 'a');
  StatementCache::Script& script = cache.nextScript("a.as", 1);
  ASSERT_TRUE(cache.hasRoom(half.size()));
  cache.store(script, half, {});
  ASSERT_TRUE(cache.hasRoom(half.size()));
  cache.store(script, half + "b", {});
  EXPECT_FALSE(cache.hasRoom(0));  // one byte past the limit
  cache.forget(script);
  cache.store(script, half, {});
  cache.store(script, half.substr(1) + "b", {});
  EXPECT_TRUE(cache.hasRoom(0));  // at the limit
  EXPECT_FALSE(cache.hasRoom(1));
  // The next build uses one of the two; the one after drops the other.
  cache.startBuild();
  StatementCache::Script& again = cache.nextScript("a.as", 1);
  EXPECT_NE(cache.find(again, half), nullptr);
  EXPECT_EQ(cache.find(again, "other"), nullptr);
  cache.startBuild();
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache.hasRoom(kMaxCachedStatementBytes - half.size()));
  EXPECT_FALSE(cache.hasRoom(kMaxCachedStatementBytes - half.size() + 1));
  cache.startBuild();
  EXPECT_EQ(cache.size(), 0u);
  // As many scripts as can be kept, then one more.
  for (std::size_t n = 0; n < kMaxCachedScripts; ++n) cache.store(cache.nextScript("a.as", 1), "s;", {});
  EXPECT_EQ(cache.size(), kMaxCachedScripts);
  cache.store(cache.nextScript("a.as", 1), "s;", {});
  EXPECT_EQ(cache.size(), 1u);
}

TEST(StatementReuse, ClassChangesDropTheCache) {
  gClassFolder = zentrix::testing::OutputDir() / "classes";
  std::filesystem::remove_all(gClassFolder);
  std::filesystem::create_directories(gClassFolder / "kit");
  auto writeClass = [](const std::string& body) {
    std::ofstream(gClassFolder / "kit" / "Gadget.as") << "class kit.Gadget {\n" << body << "}\n";
  };
  const std::string script = "import kit.*;\nvar made = new Gadget(1);\nmade.run();\nRoot = made;\n";
  Session reusing(8, 2, "");
  Session whole(8, 2, "");
  whole.setReuseStatements(false);
  // No class file: Gadget is a global name. Then the class appears, then it changes.
  const Outcome global = Build(reusing, script, FindClassInFolder);
  ExpectSame(global, Build(whole, script, FindClassInFolder), "no class");
  ExpectSame(Build(reusing, script, FindClassInFolder), global, "no class, again");
  EXPECT_EQ(reusing.reusedStatements(), 3u);
  writeClass("  function Gadget(n:Number) {}\n  function run() {}\n");
  const Outcome loaded = Build(reusing, script, FindClassInFolder);
  ExpectSame(loaded, Build(whole, script, FindClassInFolder), "class added");
  EXPECT_NE(loaded.bytes, global.bytes);
  EXPECT_EQ(loaded.classes, std::vector<std::string>{"kit.Gadget"});
  // Same size, later time, another type: the constructor's argument no longer fits.
  const auto written = std::filesystem::last_write_time(gClassFolder / "kit" / "Gadget.as");
  writeClass("  function Gadget(n:String) {}\n  function run() {}\n");
  std::filesystem::last_write_time(gClassFolder / "kit" / "Gadget.as", written + std::chrono::seconds(5));
  const Outcome changed = Build(reusing, script, FindClassInFolder);
  ExpectSame(changed, Build(whole, script, FindClassInFolder), "class changed");
  EXPECT_EQ(changed.result, -1);
  // The class goes again: the name is global once more.
  std::filesystem::remove(gClassFolder / "kit" / "Gadget.as");
  ExpectSame(Build(reusing, script, FindClassInFolder), global, "class removed");
}

}  // namespace
}  // namespace cobbald::testing
