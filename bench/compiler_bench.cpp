// ActionScript compile throughput: source lines per second for a large generated frame script
// and for a generated class tree, each beside a baseline on the same input in the same run (the
// lexer alone), so the figures compare across machines as ratios; and a generated menu script
// compiled again after an edit, beside a whole compile of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/src/diagnostics.h"
#include "compiler/src/lexer.h"
#include "compiler/src/session.h"
#include "compiler/swf_compiler.h"

namespace {

int CountLines(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

// A frame script of about `functions` * 12 lines (2000 functions stay below the 1 MB source limit): functions
// with locals, loops, conditions, object and array literals, string building and calls.
std::string GenerateScript(int functions) {
  std::mt19937 random(12345);
  std::string s = "var results = [];\n";
  for (int f = 0; f < functions; ++f) {
    std::string n = std::to_string(f);
    int limit = 3 + static_cast<int>(random() % 7);
    s += "function work" + n + "(a, b) {\n";
    s += "  var total = 0, text = \"w" + n + "\";\n";
    s += "  for (var i = 0; i < " + std::to_string(limit) + "; i++) {\n";
    s += "    if (i % 2 == 0 && a > i) total += a * i; else total -= b;\n";
    s += "    text += \"-\" + i;\n";
    s += "  }\n";
    s += "  var o = {name: text, value: total, list: [a, b, " + std::to_string(random() % 100) + "]};\n";
    s += "  switch (o.list.length) { case 3: o.value++; break; default: o.value--; }\n";
    s += "  return o.name.length > 3 ? o.value : -o.value;\n";
    s += "}\n";
    s += "results.push(work" + n + "(" + std::to_string(random() % 50) + ", " +
         std::to_string(random() % 50) + "));\n";
    s += "trace(\"step " + n + " \" + results[results.length - 1]);\n";
  }
  return s;
}

// A script shaped like the editor's generated menu script: declarations, then per item one long
// constructor call with the item's texts and 33 property values, its push, and one sub item.
// `fontSize` is one of the values every item's statements carry.
std::string GenerateMenuScript(int items, int renamed = -1, int serial = 0, int fontSize = 12) {
  const std::string props =
      ",\"down\",\"slide\",5,0,120,24," + std::to_string(fontSize) +
      ",\"Arial\",\"0xFFFFFF\",\"0xFFCC00\",\"0x999999\",false,true,"
      "false,false,false,false,false,true,false,\"left\",\"middle\",4,3,0,2,0,0,0,0,100,\"top\"";
  std::string s =
      "_global.stageWidth = 600;\n\t _global.stageHeight = 400;\n\tStage.align = \"TL\";\n"
      "\tvar RootItem = new Array();\n\tvar MainItem;\n\tvar Id = 0;\n\t";
  for (int i = 0; i < items; ++i) {
    const std::string text = i == renamed ? "Edit " + std::to_string(serial) : "Item " + std::to_string(i);
    s += "MainItem = new CCurItems(++Id, 1, 0,\"" + text + "\",\"http://example.com/" + std::to_string(i) +
         "\",\"_self\"" + props + ");\n\tRootItem.push(MainItem);\n\t";
    s += "SubItem1 = MainItem.MakingSub(\"" + text + " sub\",\"\",\"_self\"" + props + ");\n\t";
  }
  return s + "if (RootItem.length > 0)\n\t{\n\t\tbase.MakingRootMenu(RootItem);\n\t}";
}

int CompileMenu(cobbald::Session& session, const std::string& text, benchmark::State& state) {
  session.startBuild({});
  BinCode code;
  InfsMgr infos;
  if (session.build(FRAME_ACTIONS, text, "menu.as", code, infos, 1) != 0 || code.binSize() == 0) {
    state.SkipWithError(("compile failed: " + infos.text()).c_str());
    return 0;
  }
  return static_cast<int>(code.binSize());
}

// The menu script compiled again after one item's text changed, by the compiler that compiled it
// before (as the editor's preview builds do), beside two baselines in the same run: the same
// compile with the statement cache off (a whole compile), and a new compiler each time (the
// cache empty: every statement compiled and kept). And the edit that changes every item's
// statements (a property of all items): nothing kept is used, all is compiled and kept anew.
enum MenuMode { kWhole = 0, kFirst = 1, kEdit = 2, kEveryItem = 3 };

void BM_CompileMenuScript(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const auto mode = static_cast<MenuMode>(state.range(1));
  const int lines = CountLines(GenerateMenuScript(items));
  std::optional<cobbald::Session> session;
  session.emplace(8, 2, "");
  session->setReuseStatements(mode != kWhole);
  if (mode == kEdit || mode == kEveryItem) CompileMenu(*session, GenerateMenuScript(items), state);
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++serial;
    const std::string text = mode == kEveryItem ? GenerateMenuScript(items, -1, 0, 10 + serial % 20)
                                                : GenerateMenuScript(items, serial % items, serial);
    if (mode == kFirst) {
      session.reset();  // as the editor's compilers go, outside the build
      session.emplace(8, 2, "");
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(CompileMenu(*session, text, state));
  }
  static const char* const kLabels[] = {"whole", "first (cache empty)", "edit (cache kept)",
                                        "every item changed (cache kept)"};
  state.SetLabel(kLabels[mode]);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// A package tree of classes: each level extends the previous one, with fields, accessors,
// static members and methods that call up the chain.
struct ClassTree {
  std::filesystem::path root;
  std::vector<std::string> leaves;
  int lines = 0;
};

std::filesystem::path g_classRoot;

bool FindBenchClass(const char* className, char* result, const char*, int size) {
  std::string relative = className;
  for (char& c : relative)
    if (c == '.') c = '/';
  std::filesystem::path path = g_classRoot / (relative + ".as");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::string text = path.string();
  if (static_cast<int>(text.size()) >= size) return false;
  std::memcpy(result, text.c_str(), text.size() + 1);
  return true;
}

ClassTree GenerateClassTree(int chains, int depth) {
  ClassTree tree;
  std::ostringstream folder;
  folder << "cobbald_bench_" << ::getpid();
  tree.root = std::filesystem::temp_directory_path() / folder.str();
  std::filesystem::create_directories(tree.root / "app" / "model");
  for (int c = 0; c < chains; ++c) {
    for (int d = 0; d < depth; ++d) {
      std::ostringstream nameText;
      nameText << 'C' << c << '_' << d;
      std::string name = nameText.str();
      std::ostringstream t;
      t << "class app.model." << name;
      if (d > 0) t << " extends app.model.C" << c << '_' << d - 1;
      t << " {\n"
        << "  public static var made:Number = 0;\n"
        << "  private var _v" << d << ":Number = " << d << ";\n"
        << "  public function " << name << "(x:Number) {\n";
      if (d > 0) t << "    super(x + 1);\n";
      t << "    _v" << d << " = x;\n    made++;\n  }\n"
        << "  public function get v" << d << "():Number { return _v" << d << "; }\n"
        << "  public function set v" << d << "(n:Number):Void { _v" << d << " = n; }\n"
        << "  public function sum():Number {\n"
        << "    var s:Number = _v" << d << ";\n";
      if (d > 0) t << "    s += super.sum();\n";
      t << "    for (var i:Number = 0; i < 3; i++) s += i;\n    return s;\n  }\n"
        << "  public static function count():Number { return made; }\n}\n";
      std::string text = t.str();
      std::ofstream(tree.root / "app" / "model" / (name + ".as")) << text;
      tree.lines += CountLines(text);
    }
    std::ostringstream leaf;
    leaf << "app.model.C" << c << '_' << depth - 1;
    tree.leaves.push_back(leaf.str());
  }
  return tree;
}

void BM_LexScript(benchmark::State& state) {
  std::string text = GenerateScript(static_cast<int>(state.range(0)));
  int lines = CountLines(text);
  for (auto _ : state) {
    InfsMgr infos;
    cobbald::Diagnostics diagnostics(infos);
    benchmark::DoNotOptimize(cobbald::Tokenize(text, "bench.as", diagnostics));
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CompileScript(benchmark::State& state) {
  std::string text = GenerateScript(static_cast<int>(state.range(0)));
  int lines = CountLines(text);
  for (auto _ : state) {
    SWFCompiler compiler(8, 2, false, false, "");
    BinCode code;
    InfsMgr infos;
    if (compiler.BuildText(FRAME_ACTIONS, text, "bench.as", code, infos, 1) != 0 || code.binSize() == 0) {
      state.SkipWithError(("compile failed: " + infos.text()).c_str());
      return;
    }
    benchmark::DoNotOptimize(code.getBin());
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LexClassTree(benchmark::State& state) {
  ClassTree tree = GenerateClassTree(static_cast<int>(state.range(0)), 6);
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(tree.root / "app" / "model")) {
    std::ifstream in(entry.path());
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (auto _ : state) {
    for (const std::string& text : texts) {
      InfsMgr infos;
      cobbald::Diagnostics diagnostics(infos);
      benchmark::DoNotOptimize(cobbald::Tokenize(text, "class.as", diagnostics));
    }
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(tree.lines), benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(tree.root);
}

void BM_CompileClassTree(benchmark::State& state) {
  ClassTree tree = GenerateClassTree(static_cast<int>(state.range(0)), 6);
  g_classRoot = tree.root;
  for (auto _ : state) {
    SWFCompiler compiler(8, 2, false, false, "");
    compiler.initialize(nullptr, nullptr, nullptr, FindBenchClass, nullptr, nullptr);
    for (const std::string& leaf : tree.leaves) compiler.LoadClass(const_cast<char*>(leaf.c_str()));
    int classes = 0;
    for (void* pos = compiler.GetFirstClassPosition(); pos; ++classes) {
      SWFClassInf info;
      compiler.GetNextClass(info, pos);
      if (info.status != 0 || !info.hasCode) {
        state.SkipWithError(("class failed: " + info.className + "\n" + info.infos.text()).c_str());
        return;
      }
    }
    benchmark::DoNotOptimize(classes);
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(tree.lines), benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(tree.root);
}

BENCHMARK(BM_LexScript)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileScript)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileMenuScript)
    ->ArgsProduct({{100, 1000}, {kWhole, kFirst, kEdit, kEveryItem}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexClassTree)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileClassTree)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
