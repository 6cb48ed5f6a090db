// Movies emitted from authoring movies, written by the movie library and played in the player:
// the shapes are where they were drawn, scripts trace, the button answers a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/flashplayer/playback/playback.h"
#include "platform/testing/test_output.h"
#include "platform/win32/files.h"

namespace {
using namespace emitter_test;
using zentrix::playback::Rgba;

// Each glyph is a new CCharacter in a fixed face at size 20 with a 24 line height; StaticText
// links these into its text's character list.
CCharacter* Glyph(const char* text, uint32_t colour) {
  auto* c = new CCharacter("Arial", 20);
  c->SetCharacter(text);
  c->italic = 0;
  c->colour = colour;
  c->alignment = 1;
  c->lineHeight = 24;
  return c;
}

CDText* StaticText(const char* text, double x, double y) {
  auto* t = new CDText;
  t->textKind = 0;
  // The box starts at the given point, cut to whole units, and is 60 wide and 24 high.
  t->left = static_cast<int32_t>(x);
  t->top = static_cast<int32_t>(y);
  t->right = t->left + 60;
  t->bottom = t->top + 24;
  // tail always points at the link to fill next, so characters are appended in order without
  // walking the list again: "Hi" gives a glyph for 'H', then one for 'i'.
  CCharacter** tail = &t->characters;
  for (const char* p = text; *p; ++p) {
    const char one[2] = {*p, 0};
    *tail = Glyph(one, 0x000000);
    tail = &(*tail)->next;
  }
  return t;
}

CDText* EditText(const char* text) {
  CDText* t = StaticText(text, 0, 0);
  // Kind 1 with the edit fields set; with left at 0, the box widens to 80.
  t->textKind = 1;
  t->right = 80;
  t->fontName = "Arial";
  t->fontSize = 12;
  t->colour = 0x000000;
  t->alignment = 1;
  t->lineMode = 0;
  return t;
}

// Stage 200 x 100: red square (0..40, 0..40), gradient square (50..90), bitmap-filled square
// (100..140, green picture), nested clip with a blue square (150..190) and a trace in its frame,
// a static and an edit text, a yellow button (0..40, 60..100) that traces on release.
std::unique_ptr<CMovie> BuildMenuMovie() {
  auto movie = NewMovie();
  CMovie& m = *movie;
  // Colours are given with blue in the high byte: 0x0000FF is the fill that plays as red at (20,
  // 20), 0xFF0000 as blue and 0x00FFFF as yellow in the pixel checks.
  const int32_t red = m.fillStyles.AddSolid(0x0000FF, 100);
  const int32_t blue = m.fillStyles.AddSolid(0xFF0000, 100);
  const int32_t yellow = m.fillStyles.AddSolid(0x00FFFF, 100);
  const TGradientRecord stops[] = {{0, 0x640000FF}, {255, 0x64FF0000}};
  const int32_t gradient = m.fillStyles.AddLinear(2, stops);
  // The 8 by 8 picture backs a bitmap fill; the square using it is checked for green at (120, 20).
  const int32_t picture = m.AddImage(new CGImage(SolidPicture(8, 8, 0xFF00FF00)));
  const int32_t bitmap = m.fillStyles.AddBitmap(picture);

  const int32_t redSquare = m.AddShape(Rectangle(0, 0, 40, 40, red, 0));
  CGShape* gradientShape = Rectangle(50, 0, 40, 40, gradient, 0);
  // point1 is set to the square's right edge at mid-height (90, 20); the left and right gradient
  // pixel checks of the first test depend on it.
  gradientShape->point1X = 90;
  gradientShape->point1Y = 20;
  const int32_t gradientSquare = m.AddShape(gradientShape);
  const int32_t bitmapSquare = m.AddShape(Rectangle(100, 0, 40, 40, bitmap, 0));
  const int32_t blueSquare = m.AddShape(Rectangle(0, 0, 40, 40, blue, 0));
  const int32_t yellowSquare = m.AddShape(Rectangle(0, 0, 40, 40, yellow, 0));

  CCyObject* clip = m.AddSymbol(kTimelineMovieClip, "inner");
  // Runs in the clip's own frame, so "inner frame" reaches the traces once the clip is placed on
  // the scene.
  clip->layers->frames->actions = "trace(\"inner frame\");";
  Place(m, clip->layers->frames, {MakeElement(kUnitShape, blueSquare, 2000, 2000)});

  CCyObject* button = m.AddSymbol(kTimelineButton, "button");
  Place(m, button->layers->frames, {MakeElement(kUnitShape, yellowSquare, 2000, 2000)});

  const int32_t staticText = m.AddText(StaticText("Hi", 0, 0));
  const int32_t editText = m.AddText(EditText("OK"));

  CFrame* frame = FirstSceneFrame(m);
  // Traces the edit text's content "OK" through the instance name given below, and stop() holds
  // the scene on its first frame.
  frame->actions = "trace(\"scene frame\"); trace(field_txt.text); stop();";
  // At x 150, the clip's blue square covers 150..190 and is checked for blue at (170, 20).
  CSymbol* clipInstance = MakeElement(kUnitMovieClip, clip->id, 150, 0);
  clipInstance->instanceName = "inner_mc";
  // At (0, 60), the yellow square covers 0..40 by 60..100, where the mouse script clicks at (20,
  // 80).
  CSymbol* buttonInstance = MakeElement(kUnitButton, button->id, 0, 60);
  buttonInstance->clipActions = "on(release) { trace(\"released\"); }";
  CSymbol* field = MakeElement(kUnitText, editText, 110, 60);
  field->instanceName = "field_txt";
  // The static text at (60, 60) lands right of the button, where the glyph scan looks for dark
  // pixels.
  Place(m, frame,
        {MakeElement(kUnitShape, redSquare), MakeElement(kUnitShape, gradientSquare),
         MakeElement(kUnitShape, bitmapSquare), clipInstance, buttonInstance,
         MakeElement(kUnitText, staticText, 60, 60), field});
  return movie;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(EmitterPlayback, ShapesTextsScriptsAndButtonPlay) {
  auto movie = BuildMenuMovie();
  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  // The streamed message is evaluated only when the check fails, so the first failure is read only
  // when one exists.
  EXPECT_TRUE(emitter.CompileFailures().empty()) << emitter.CompileFailures()[0].messages;
  const auto dir = zentrix::testing::OutputDir();
  const auto path = dir / "menu.swf";
  ASSERT_EQ(emitter.WriteSwf(path.c_str()), 1);

  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  // Three frames, with a move and then a click inside the button at (20, 80), so its release
  // handler runs.
  options.frames = 3;
  options.png = dir / "menu.png";
  options.mouse = "move 20 80; wait 100; click 20 80; wait 200";
  const zentrix::playback::PlaybackResult result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.stage_width, 200);
  EXPECT_EQ(result.stage_height, 100);
  EXPECT_TRUE(Contains(result.traces, "inner frame")) << result.Describe();
  EXPECT_TRUE(Contains(result.traces, "scene frame")) << result.Describe();
  EXPECT_TRUE(Contains(result.traces, "OK")) << result.Describe();
  EXPECT_TRUE(Contains(result.traces, "released")) << result.Describe();
  EXPECT_EQ(result.PixelAt(20, 20), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(result.PixelAt(120, 20), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(result.PixelAt(170, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(result.PixelAt(20, 80), (Rgba{255, 255, 0, 255}));
  // (195, 50) lies outside every placed shape and clip, so the stage shows white there.
  EXPECT_EQ(result.PixelAt(195, 50), (Rgba{255, 255, 255, 255}));
  // The static text draws dark glyphs right of the button.
  bool glyphPixel = false;
  // Scans x 55..99 and y 60..94 for a pixel whose red falls under 100, which neither the white
  // stage nor the yellow button gives.
  for (int y = 60; y < 95 && !glyphPixel; ++y)
    for (int x = 55; x < 100 && !glyphPixel; ++x) glyphPixel = result.PixelAt(x, y).r < 100;
  EXPECT_TRUE(glyphPixel);
  // The gradient runs from red at its centre's far side to blue: left half reddish, right bluish.
  const Rgba left = result.PixelAt(52, 20);
  const Rgba right = result.PixelAt(88, 20);
  EXPECT_GT(left.r, left.b) << zentrix::playback::ToString(left);
  EXPECT_GT(right.b, right.r) << zentrix::playback::ToString(right);
}

TEST(EmitterPlayback, CompileErrorsLeaveThePlayableRest) {
  auto movie = BuildMenuMovie();
  // The missing closing parenthesis makes this frame's script fail to compile, and it is the only
  // failure.
  FirstSceneFrame(*movie)->actions = "trace(\"scene frame\"; stop();";
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  ASSERT_EQ(emitter.CompileFailures().size(), 1u);
  const auto path = zentrix::testing::OutputDir() / "broken_frame.swf";
  // The movie is still written: the clip's frame script plays, and the broken scene frame traces
  // nothing.
  ASSERT_EQ(emitter.WriteSwf(path.c_str()), 1);
  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  options.frames = 2;
  const zentrix::playback::PlaybackResult result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(Contains(result.traces, "inner frame")) << result.Describe();
  EXPECT_FALSE(Contains(result.traces, "scene frame")) << result.Describe();
}

// A class file beside the scripts: "." of the class path is the folder of each script's file.
void WriteClass(const std::string& name, const std::string& body) {
  char folder[MAX_PATH] = {};
  // GetTempPathA answers 0 on failure; the class file goes into the temp folder, named after the
  // class with ".as".
  ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
  std::ofstream(std::filesystem::path(folder) / (name + ".as")) << body;
}

TEST(EmitterPlayback, LinkedClipWithItsClassAndAHitAreaClip) {
  // The constructor traces "item " and the instance name, so attaching the clip as item1 traces
  // "item item1".
  WriteClass("EmitterItem",
             "class EmitterItem extends MovieClip {\n"
             "  function EmitterItem() { trace(\"item \" + this._name); }\n"
             "}\n");
  auto movie = NewMovie();
  CMovie& m = *movie;
  const int32_t green = m.fillStyles.AddSolid(0x00FF00, 100);
  const int32_t square = m.AddShape(Rectangle(0, 0, 40, 40, green, 0));

  // An exported clip whose class traces its instance name.
  CCyObject* item = m.AddSymbol(kTimelineMovieClip, "item");
  Place(m, item->layers->frames, {MakeElement(kUnitShape, square, 2000, 2000)});
  auto* libraryItem = new CSymbol;
  libraryItem->AddUnit(kUnitMovieClip, item->id);
  // The export identifier matches the attachMovie call on the scene frame, and the class name
  // matches the file WriteClass wrote.
  libraryItem->linkage.Set(kLinkageExport, "ItemId", "", "EmitterItem", 1);
  m.AddLibraryItem(libraryItem);

  // A button drawn by its Up frame, hit through a clip on its Hit frame (right half only).
  CCyObject* hitClip = m.AddSymbol(kTimelineMovieClip, "hit");
  // A shape half as wide as the square, placed to the right of where the square starts, so the hit
  // clip covers only the square's right half.
  const int32_t hitShape = m.AddShape(Rectangle(0, 0, 20, 40, green, 0));
  Place(m, hitClip->layers->frames, {MakeElement(kUnitShape, hitShape, 2020, 2000)});
  CCyObject* button = m.AddSymbol(kTimelineButton, "hit button");
  CLayer* layer = button->layers;
  // Frames 2 to 4 give the button four frames: the first three show the square, and the fourth
  // holds the hit clip.
  for (int n = 2; n <= 4; ++n) AddFrame(layer, n);
  for (int n = 1; n <= 3; ++n) Place(m, layer->GetFrame(n), {MakeElement(kUnitShape, square, 2000, 2000)});
  Place(m, layer->GetFrame(4), {MakeElement(kUnitMovieClip, hitClip->id, 2000, 2000)});
  // At x 100 the button spans 100..140, so the click at 105 falls on the half without hit area and
  // the click at 135 on the half with it.
  CSymbol* buttonInstance = MakeElement(kUnitButton, button->id, 100, 0);
  buttonInstance->clipActions = "on(release) { trace(\"hit\"); }";
  Place(m, FirstSceneFrame(m), {buttonInstance});
  FirstSceneFrame(m)->actions = "attachMovie(\"ItemId\", \"item1\", 10); stop();";

  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  ASSERT_TRUE(emitter.CompileFailures().empty()) << emitter.CompileFailures()[0].messages;
  const auto dir = zentrix::testing::OutputDir();
  const auto path = dir / "linked.swf";
  ASSERT_EQ(emitter.WriteSwf(path.c_str()), 1);
  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  options.frames = 2;
  options.png = dir / "linked.png";
  // The left half of the button shows but does not take the click; the right half does.
  options.mouse = "click 105 20; wait 100; click 135 20; wait 200";
  const zentrix::playback::PlaybackResult result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  // Exactly these two traces in this order: the attached clip's constructor, then a single release
  // from the right-half click.
  EXPECT_EQ(result.traces, (std::vector<std::string>{"item item1", "hit"})) << result.Describe();
  // The attached clip's square shows at the origin, and the button's left half is drawn even
  // though it takes no click.
  EXPECT_EQ(result.PixelAt(20, 20), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(result.PixelAt(105, 20), (Rgba{0, 255, 0, 255}));
}

}  // namespace
