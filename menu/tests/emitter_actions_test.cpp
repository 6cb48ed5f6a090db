// The compiler bridge: script locations and kinds, the look-ups, class files, compiled scripts
// in their blocks, failures reported to the job, and compiled classes as package clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/swf_compiler.h"
#include "menu/emitter/action_context.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/test_output.h"
#include "platform/win32/files.h"
#include "swf/util/work_context.h"

namespace {
using namespace emitter_test;
namespace fs = std::filesystem;

TEST(EmitterActionContext, KindSourceTextAndName) {
  auto movie = NewMovie();
  CCyObject* scene = movie->scenes;
  CLayer* layer = scene->layers;
  CFrame* frame = layer->frames;
  frame->actions = "trace(1);";
  scene->script = "var timeline;";
  CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "c");
  CCyObject* button = movie->AddSymbol(kTimelineButton, "b");
  CSymbol* clipElement = Place(*movie, frame, {MakeElement(kUnitMovieClip, clip->id)})[0];
  clipElement->clipActions = "onClipEvent(load){}";
  CSymbol* buttonElement = Place(*movie, frame, {MakeElement(kUnitButton, button->id)})[0];
  buttonElement->clipActions = "on(release){}";
  CSymbol* shapeElement = Place(*movie, frame, {MakeElement(kUnitShape, 1)})[0];

  struct Case {
    const char* name;
    const CFrame* frame;
    const CSymbol* element;
    int kind;
    bool timelineScript;
    const char* text;
  };
  const Case cases[] = {
      {"frame", frame, nullptr, 3, false, "trace(1);"},
      {"timeline", nullptr, nullptr, 3, true, "var timeline;"},
      {"clip element", frame, clipElement, 1, false, "onClipEvent(load){}"},
      {"button element", frame, buttonElement, 2, false, "on(release){}"},
      {"shape element", frame, shapeElement, 0, false, ""},
  };
  char folder[MAX_PATH] = {};
  // The temporary folder is where every script's path is expected to lie.
  ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CActionContext context;
    // The layer is passed only with a frame. With no frame, the context is the timeline's own
    // script.
    context.SetLocation(movie.get(), scene, c.frame ? layer : nullptr, c.frame, c.element);
    EXPECT_EQ(context.GetKind(), c.kind);
    EXPECT_EQ(context.IsTimelineScript(), c.timelineScript);
    EXPECT_EQ(context.GetSourceText().str(), c.text);
    // The script is named in the temporary folder, but no file is made for it.
    const fs::path path = context.GetSourcePath().str();
    EXPECT_EQ(path.filename(), "~as.tmp");
    EXPECT_TRUE(fs::equivalent(path.parent_path(), fs::path(folder)));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(context.GetTimeline(), scene);
  }
}

TEST(EmitterActionContext, NameAndSourceOfTheCallersOwn) {
  auto movie = NewMovie();
  CCyObject* scene = movie->scenes;
  scene->script = "var timeline;";
  CActionContext located;
  located.SetLocation(movie.get(), scene, nullptr, nullptr, nullptr);
  CActionContext context;
  context.SetLocation(movie.get(), scene, nullptr, nullptr, nullptr);
  // Name and text are replaced, while the location and the source path stay as the location gave
  // them.
  context.SetNameAndSource("menu", "trace(\"own\");");
  EXPECT_EQ(context.name, "menu");
  EXPECT_EQ(context.GetSourceText(), "trace(\"own\");");
  // The path is the same one a context placed at the same spot reports.
  EXPECT_EQ(context.GetSourcePath(), located.GetSourcePath());
  EXPECT_FALSE(std::filesystem::exists(context.GetSourcePath().str()));  // kept in memory
  // The location stays: the timeline's script is not taken back.
  EXPECT_EQ(context.GetKind(), 3);
  EXPECT_TRUE(context.IsTimelineScript());
  EXPECT_EQ(context.GetTimeline(), scene);
  EXPECT_EQ(scene->script, "var timeline;");
  // The compiler takes the context's text and name as the emitter hands them over.
  SWFCompiler compiler(8, 2, false, false, "");
  // The movie is the user pointer the look-ups below receive.
  compiler.initialize(SceneStartFrameByName, SceneStartFrameByNumber, FrameOfLabel, FindClassFile,
                      ResolveInclude, movie.get());
  BinCode code;
  InfsMgr infos;
  // The context's kind is cast straight to the compiler's code type. BuildText answers 0 when the
  // script compiles.
  ASSERT_EQ(compiler.BuildText(static_cast<_CODE_TYPE>(context.GetKind()), context.GetSourceText().str(),
                               context.GetSourcePath().str(), code, infos, 1),
            0);
  const std::string bytes(reinterpret_cast<const char*>(code.getBin()), code.binSize());
  // The compiled code carries the string literal from the context's own text.
  EXPECT_NE(bytes.find("own"), std::string::npos);

  CActionContext fresh;
  fresh.SetNameAndSource("", "");
  EXPECT_TRUE(fresh.GetSourceText().IsEmpty());
  EXPECT_EQ(fresh.GetSourcePath(), located.GetSourcePath());
  // A context never placed has kind 0 but still reports the temporary path.
  EXPECT_EQ(fresh.GetKind(), 0);
}

TEST(EmitterLookups, ScenesAndLabels) {
  auto movie = NewMovie();
  CLayer* first = movie->scenes->layers;
  // The first scene has frames 1 to 10, so the second scene begins at movie frame 11.
  for (int n = 2; n <= 10; ++n) AddFrame(first, n, false);
  CCyObject* second = movie->AddScene("Second");
  AddFrame(second->layers, 2)->label = "";
  CLayer* lower = AddLayer(second, "lower", kLayerNormal, 3);
  lower->GetFrame(3)->label = "deep";
  void* user = movie.get();
  // Scene names match regardless of case: "second" finds "Second". A null movie answers -1.
  EXPECT_EQ(SceneStartFrameByName(user, "second"), 11);
  EXPECT_EQ(SceneStartFrameByName(user, "missing"), -1);
  EXPECT_EQ(SceneStartFrameByName(nullptr, "second"), -1);
  // Scenes are numbered from 0 here.
  EXPECT_EQ(SceneStartFrameByNumber(user, 0), 1);
  EXPECT_EQ(SceneStartFrameByNumber(user, 1), 11);
  EXPECT_EQ(SceneStartFrameByNumber(user, 2), -1);
  // Here the scene number 2 is "Second". The label on its lower layer answers the frame within the
  // scene, 3, not the movie's frame 13.
  EXPECT_EQ(FrameOfLabel(user, 2, "deep"), 3);
  EXPECT_EQ(FrameOfLabel(user, 1, "deep"), -1);
  EXPECT_EQ(FrameOfLabel(nullptr, 2, "deep"), -1);
}

TEST(EmitterLookups, ClassFilesAndIncludes) {
  const fs::path root = zentrix::testing::OutputDir();
  fs::create_directories(root / "lib" / "a" / "b");
  fs::create_directories(root / "scripts");
  for (const char* name : {"lib/a/b/C.as", "lib/CON.as", "lib/nul.as", "scripts/D.as", "scripts/inc.as"})
    std::ofstream(root / name) << "// " << name << "\n";
  const std::string script = (root / "scripts" / "frame.as").string();
  const std::vector<std::string> classPath = {(root / "lib").string(), "."};
  char result[512] = {};
  // The dots of a class name become folders: a.b.C is looked up as a/b/C.as under each class path
  // entry.
  ASSERT_TRUE(FindClassFileIn(classPath, "a.b.C", result, script.c_str(), sizeof result));
  EXPECT_EQ(fs::path(result), root / "lib/a/b/C.as");
  // The relative entry "." is searched below the script's folder.
  ASSERT_TRUE(FindClassFileIn(classPath, "D", result, script.c_str(), sizeof result));
  EXPECT_EQ(fs::path(result), root / "scripts/D.as");
  // With no script path, "." has no folder to stand for, and D is not found.
  EXPECT_FALSE(FindClassFileIn(classPath, "D", result, "", sizeof result));
  // Device names are refused even where such a file exists.
  EXPECT_FALSE(FindClassFileIn(classPath, "CON", result, script.c_str(), sizeof result));
  EXPECT_FALSE(FindClassFileIn(classPath, "nul", result, script.c_str(), sizeof result));
  EXPECT_FALSE(FindClassFileIn(classPath, "Missing", result, script.c_str(), sizeof result));
  // The result is cut to the room given and always ends.
  char small[8];
  ASSERT_TRUE(FindClassFileIn(classPath, "a.b.C", small, script.c_str(), sizeof small));
  // Eight bytes hold seven characters and the end.
  EXPECT_EQ(std::string(small).size(), 7u);

  // A relative include is looked up in the folder of the script given second.
  ASSERT_TRUE(ResolveInclude("inc.as", script.c_str(), result, nullptr, sizeof result));
  EXPECT_EQ(fs::path(result), root / "scripts/inc.as");
  // With no script given second, the path given fourth supplies the folder.
  ASSERT_TRUE(ResolveInclude("../scripts/inc.as", "", result, script.c_str(), sizeof result));
  EXPECT_EQ(fs::path(result), root / "scripts/inc.as");
  EXPECT_FALSE(ResolveInclude("inc.as", "", result, "", sizeof result));
  const std::string absolute = (root / "scripts/inc.as").string();
  // An absolute path needs no script, but the file must exist.
  EXPECT_TRUE(ResolveInclude(absolute.c_str(), nullptr, result, nullptr, sizeof result));
  EXPECT_FALSE(ResolveInclude((root / "nothing.as").c_str(), nullptr, result, nullptr, sizeof result));
  // The base name before the extension is what is checked: "aux" is refused, "auxiliary" is not.
  EXPECT_TRUE(IsReservedDeviceName("x/aux.txt"));
  EXPECT_FALSE(IsReservedDeviceName("x/auxiliary.as"));
}

class RecordingJob : public CWorkContext {
 public:
  RecordingJob() : CWorkContext(nullptr, nullptr, 0, 200, 1) {}
  // Every event code the emitter reports is recorded in order.
  void OnEvent(int code, int) override { codes.push_back(code); }
  std::vector<int> codes;
};

TEST(EmitterCompile, ScriptsLandInTheirBlocksAndFailuresReachTheJob) {
  auto movie = NewMovie();
  CFrame* frame = FirstSceneFrame(*movie);
  frame->actions = "trace(\"frame one\");";
  CLayer* layer = movie->scenes->layers;
  CFrame* empty = AddFrame(layer, 2);
  CFrame* broken = AddFrame(layer, 3);
  broken->actions = "trace(;";
  CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "c");
  CSymbol* instance = Place(*movie, frame, {MakeElement(kUnitMovieClip, clip->id)})[0];
  instance->clipActions = "onClipEvent(load){ trace(\"loaded\"); }";
  RecordingJob job;
  CSWFEmitter emitter(movie.get(), &job);
  emitter.EmitMovie();
  const auto& frames = emitter.GetMovie()->scenes.at(0)->layers.at(0)->frames;
  ASSERT_EQ(frames.size(), 3u);
  // Frame 1's compiled actions hold its string literal.
  ASSERT_NE(frames[0]->actions.data, nullptr);
  const std::string bytes(reinterpret_cast<char*>(frames[0]->actions.data), frames[0]->actions.length);
  EXPECT_NE(bytes.find("frame one"), std::string::npos);
  // The empty frame has no action block, and the broken one has a block of length 0.
  EXPECT_EQ(frames[1]->actions.data, nullptr) << empty->number;
  EXPECT_EQ(frames[2]->actions.length, 0u);
  const SWFMovieData::Element& placed = *frames[0]->elements.at(0);
  // The clip event on the placed clip is compiled onto the placed element.
  EXPECT_GT(placed.clipActions.length, 0u);
  // The one failure reaches the job as a single event, -1.
  EXPECT_EQ(job.codes, (std::vector<int>{-1}));
  ASSERT_EQ(emitter.CompileFailures().size(), 1u);
  const CompileFailure& failure = emitter.CompileFailures()[0];
  // The failure keeps the script kind (3 for a frame) and a location that names frame 3.
  EXPECT_EQ(failure.kind, 3);
  EXPECT_NE(failure.location.Find("frame 3"), -1) << failure.location.GetString();
  EXPECT_FALSE(failure.messages.empty());
}

// A class next to the scripts: "." of the class path is the folder of each script's file.
void WriteClass(const std::string& name, const std::string& body) {
  char folder[MAX_PATH] = {};
  // In this void helper a failed ASSERT returns before the file is written.
  ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
  std::ofstream(fs::path(folder) / (name + ".as")) << body;
}

TEST(EmitterCompile, CompiledClassesBecomePackageClips) {
  WriteClass("EmitterGreeter", "class EmitterGreeter { function EmitterGreeter() { trace(\"hello\"); } }");
  WriteClass("EmitterBroken", "class EmitterBroken { function f( }");
  for (bool wholeMovie : {true, false}) {
    SCOPED_TRACE(wholeMovie ? "EmitMovie" : "EmitScene");
    auto movie = NewMovie();
    FirstSceneFrame(*movie)->actions = "var g = new EmitterGreeter(); var b = new EmitterBroken();";
    // An exported shape gives the library a second entry beside the class package.
    const int32_t shape = movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
    auto* item = new CSymbol;
    item->AddUnit(kUnitShape, shape);
    item->linkage.Set(kLinkageExport, "dot", "", "", 1);
    movie->AddLibraryItem(item);
    RecordingJob job;
    CSWFEmitter emitter(movie.get(), &job);
    if (wholeMovie)
      emitter.EmitMovie();
    else
      emitter.EmitScene(movie->scenes);
    const auto& library = emitter.GetMovie()->properties->library;
    // The broken class adds no package clip, so the library holds two entries.
    ASSERT_EQ(library.size(), 2u);
    // EmitMovie makes the linked definitions first, EmitScene the classes first.
    const size_t packageAt = wholeMovie ? 1 : 0;
    const auto* package = dynamic_cast<SWFMovieData::CMovieClip*>(library[packageAt]);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->classPackage, 1);
    // The package's linkage is "1__Packages." followed by the class name.
    EXPECT_EQ(package->linkageName, "1__Packages.EmitterGreeter");
    // Clip names are numbered in the order the library entries are made, which differs between the
    // two entry points.
    EXPECT_EQ(package->name, wholeMovie ? "Symbol 2 MovieClip" : "Symbol 1 MovieClip");
    EXPECT_GT(package->initActions.length, 0u);
    EXPECT_TRUE(package->layers.empty());
    // The exported shape's linkage "dot" appears with the same leading 1.
    EXPECT_EQ(library[1 - packageAt]->linkageName, "1dot");
    EXPECT_FALSE(job.codes.empty()) << "the broken class is reported";
  }
}

}  // namespace
