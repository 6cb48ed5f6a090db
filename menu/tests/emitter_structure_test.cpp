// The emitter's walk: movie properties, scenes, layers, frames, elements, symbols once per
// definition, placement matrices and colour transforms, linkage and the written file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "authoring/definition_index.h"
#include "menu/emitter/emit_units.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/test_output.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/work_context.h"

using swf_test::ThrowsWorkCancel;

namespace {
using namespace emitter_test;

// This returns scene i of the emitted description; at() throws if that scene was not emitted.
SWFMovieData::CMovieClip* Scene(CSWFEmitter& emitter, size_t i = 0) {
  return emitter.GetMovie()->scenes.at(i);
}

// Symbol ids count from 1 into this list, so symbol n is library[n - 1].
const std::vector<SWFMovieData::CSymbol*>& Library(CSWFEmitter& emitter) {
  return emitter.GetMovie()->properties->library;
}

// Null data counts as not found. The length-taking string constructor keeps any zero bytes inside
// the block, so text after them is still searched.
bool BytesContain(const DataBlock& block, const std::string& text) {
  if (!block.data) return false;
  const std::string bytes(reinterpret_cast<const char*>(block.data), block.length);
  return bytes.find(text) != std::string::npos;
}

// Pixels become twips at 20 per pixel: 321 gives 6420 and 123 gives 2460. The version is expected
// to be 8 and the ActionScript version 2 without being set on the movie.
TEST(EmitterMovie, PropertiesComeFromTheAuthoringMovie) {
  auto movie = NewMovie();
  movie->frameRate = 24.0f;
  movie->backgroundColour = 0x336699;
  movie->compressed = 1;
  movie->width = 321;
  movie->height = 123;
  CSWFEmitter emitter(movie.get(), nullptr);
  SWFMovieData::CMovie* description = emitter.EmitMovie();
  ASSERT_NE(description, nullptr);
  const SWFMovieData::CMovieProperty& p = *description->properties;
  EXPECT_EQ(p.backgroundColor, 0x336699u);
  EXPECT_EQ(p.frameRate, 24.0f);
  EXPECT_EQ(p.width, 6420);
  EXPECT_EQ(p.height, 2460);
  EXPECT_EQ(p.version, 8);
  EXPECT_EQ(p.actionScriptVersion, 2);
  EXPECT_EQ(p.compressed, 1);
  ASSERT_EQ(description->scenes.size(), 1u);
  EXPECT_TRUE(description->scenes[0]->IsScene());
  EXPECT_EQ(description->scenes[0]->name, movie->scenes->name);
}

// Ids are given in the order definitions are first met. Frame 1 meets the second shape before the
// first, so the second shape is symbol 1 and the first is symbol 2. Two placements of each still
// make only two symbols.
TEST(EmitterMovie, OneSymbolPerDefinitionInOrderOfFirstUse) {
  auto movie = NewMovie();
  const int32_t fill = movie->fillStyles.AddSolid(0x0000FF, 100);
  const int32_t first = movie->AddShape(Rectangle(0, 0, 10, 10, fill, 0));
  const int32_t second = movie->AddShape(Rectangle(0, 0, 20, 20, fill, 0));
  CLayer* layer = movie->scenes->layers;
  AddFrame(layer, 2);
  Place(*movie, layer->GetFrame(1), {MakeElement(kUnitShape, second), MakeElement(kUnitShape, first)});
  Place(*movie, layer->GetFrame(2), {MakeElement(kUnitShape, first), MakeElement(kUnitShape, second, 5, 5)});
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  ASSERT_EQ(Library(emitter).size(), 2u);
  const SWFMovieData::Layer* out = Scene(emitter)->layers.at(0);
  ASSERT_EQ(out->frames.size(), 2u);
  // Frame records list their elements in reverse: the second shape was met first.
  EXPECT_EQ(out->frames[0]->elements[0]->symbol, 2u);
  EXPECT_EQ(out->frames[0]->elements[1]->symbol, 1u);
  // Frame 2 places the first shape and then the second; reversed, that lists symbol 2's partner
  // first: second (1), then first (2).
  EXPECT_EQ(out->frames[1]->elements[0]->symbol, 1u);
  EXPECT_EQ(out->frames[1]->elements[1]->symbol, 2u);
  // Asked again for shapes the emission already made, EmitShape returns their existing ids.
  EXPECT_EQ(emitter.EmitShape(second, 0), 1u);
  EXPECT_EQ(emitter.EmitShape(first, 0), 2u);
}

TEST(EmitterMovie, FrameRecordListsElementsInReverse) {
  auto movie = NewMovie();
  const int32_t a = movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
  const int32_t b = movie->AddShape(Rectangle(0, 0, 2, 2, 0, 0));
  const int32_t c = movie->AddShape(Rectangle(0, 0, 3, 3, 0, 0));
  Place(*movie, FirstSceneFrame(*movie),
        {MakeElement(kUnitShape, a), MakeElement(kUnitShape, b), MakeElement(kUnitShape, c)});
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  const auto& elements = Scene(emitter)->layers.at(0)->frames.at(0)->elements;
  ASSERT_EQ(elements.size(), 3u);
  // Symbols are made in element order A, B, C (1, 2, 3); the record lists C, B, A.
  EXPECT_EQ(elements[0]->symbol, 3u);
  EXPECT_EQ(elements[1]->symbol, 2u);
  EXPECT_EQ(elements[2]->symbol, 1u);
}

// InsertElement puts each new object at the front: inserting 1, 2 and 3 leaves 3, 2, 1. This is
// how frame records come out in reverse.
TEST(EmitterMovie, InsertElementPutsThePlacedObjectFirst) {
  SWFMovieData::Frame record;
  for (uint32_t symbol : {1u, 2u, 3u}) {
    auto placed = std::make_unique<SWFMovieData::PlacedObject>();
    placed->symbol = symbol;
    CSWFEmitter::InsertElement(record, std::move(placed));
  }
  ASSERT_EQ(record.elements.size(), 3u);
  EXPECT_EQ(record.elements[0]->symbol, 3u);
  EXPECT_EQ(record.elements[1]->symbol, 2u);
  EXPECT_EQ(record.elements[2]->symbol, 1u);
}

// A default-made colour is opaque black. From a packed value, alpha comes from the top byte, red
// from the lowest, green from the next byte up and blue from bits 16 to 23: 0x80112233 gives alpha
// 0x80, red 0x33, green 0x22 and blue 0x11.
TEST(EmitterMovie, ArgbColourRecords) {
  const emitter::ArgbColor made;
  EXPECT_EQ(made.alpha, 255);
  EXPECT_EQ(made.red + made.green + made.blue, 0);
  struct Case {
    uint32_t packed;
    uint8_t alpha, red, green, blue;
  };
  const Case cases[] = {
      {0x80112233, 0x80, 0x33, 0x22, 0x11},
      {0x000000FF, 0x00, 0xFF, 0x00, 0x00},  // red from the lowest byte; alpha 0 is taken too
      {0xFF00FF00, 0xFF, 0x00, 0xFF, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    const emitter::ArgbColor colour = emitter::MakeArgbColor(c.packed);
    EXPECT_EQ(colour.alpha, c.alpha);
    EXPECT_EQ(colour.red, c.red);
    EXPECT_EQ(colour.green, c.green);
    EXPECT_EQ(colour.blue, c.blue);
    // Set fills an existing colour the same way MakeArgbColor makes one, and a copy of it compares
    // equal.
    emitter::ArgbColor set;
    set.Set(c.packed);
    const emitter::ArgbColor copy = set;
    EXPECT_EQ(copy, colour);
  }
  // The record's bytes run alpha, red, green, blue.
  const emitter::ArgbColor colour = emitter::MakeArgbColor(0x80112233);
  uint8_t bytes[4];
  // The assertion guarantees the struct has no padding, so the memcpy sees exactly the four bytes
  // in field order.
  static_assert(sizeof colour == 4);
  std::memcpy(bytes, &colour, 4);
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_EQ(bytes[1], 0x33);
  EXPECT_EQ(bytes[2], 0x22);
  EXPECT_EQ(bytes[3], 0x11);
}

// The emitted layer list runs from the bottom up. The mask, folder and excluded layers leave no
// record, and the masked layer is kept with the same flags (1) as a normal one. The guide layer
// gets 25 and each guided layer 9.
TEST(EmitterMovie, LayerOrderFlagsAndSkippedLayers) {
  auto movie = NewMovie();
  CCyObject* scene = movie->scenes;
  // The scene's own first layer stays at the top; below it, top-down: guide, guided, guided,
  // normal, then a mask, a folder, an excluded layer and a masked layer.
  scene->layers->name = "Top";
  AddLayer(scene, "G", kLayerGuide);
  AddLayer(scene, "L1", kLayerGuided);
  AddLayer(scene, "L2", kLayerGuided);
  AddLayer(scene, "N", kLayerNormal);
  AddLayer(scene, "Mask", kLayerMask);
  AddLayer(scene, "Folder", kLayerFolder);
  AddLayer(scene, "Excluded", kLayerNormal)->excluded = 1;
  AddLayer(scene, "Masked", kLayerMasked);
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  std::vector<std::string> names;
  std::vector<uint32_t> flags;
  for (const SWFMovieData::Layer* layer : Scene(emitter)->layers) {
    names.push_back(layer->name.str());
    flags.push_back(layer->flags);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Masked", "N", "G", "L2", "L1", "Top"}));
  EXPECT_EQ(flags, (std::vector<uint32_t>{1, 1, 25, 9, 9, 1}));
}

// Frame 2 is a plain frame outside any tween, so it gets no record. Frame 4 is plain but inside
// frame 3's tween, so it gets a change record, and its own label is dropped. lastFrame still
// counts all four frames.
TEST(EmitterMovie, PlainFramesOnlyInsideTweens) {
  auto movie = NewMovie();
  CLayer* layer = movie->scenes->layers;
  layer->frames->label = "start";
  AddFrame(layer, 2, false);  // plain frame of a span without tween
  CFrame* key = AddFrame(layer, 3);
  key->tween = 1;
  key->label = "tweened";
  CFrame* inside = AddFrame(layer, 4, false);
  inside->tween = 1;
  inside->label = "ignored";
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  const SWFMovieData::Layer* out = Scene(emitter)->layers.at(0);
  EXPECT_EQ(out->lastFrame, 4u);
  ASSERT_EQ(out->frames.size(), 3u);
  EXPECT_EQ(out->frames[0]->start, 1u);
  EXPECT_EQ(out->frames[0]->type, SWFMovieData::kFrameKey);
  EXPECT_EQ(out->frames[0]->label, "start");
  EXPECT_EQ(out->frames[1]->start, 3u);
  EXPECT_EQ(out->frames[2]->start, 4u);
  EXPECT_EQ(out->frames[2]->type, SWFMovieData::kFrameChange);
  EXPECT_TRUE(out->frames[2]->label.IsEmpty());
}

// The scene's offset (100, 50) is taken off before pixels become twips. Shape placements lose
// their instance names, and an element without colourOn gets no colour transform.
TEST(EmitterMovie, PlacementMatrixNamesAndColourTransform) {
  auto movie = NewMovie();
  movie->scenes->offsetX = 100;
  movie->scenes->offsetY = 50;
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 0, 0));
  CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "clip");
  CSymbol* inner = Place(*movie, clip->layers->frames, {MakeElement(kUnitShape, shape, 2003.5, 2001)})[0];
  inner->instanceName = "never";
  CSymbol* plain = MakeElement(kUnitShape, shape, 110.04, 70);
  plain->instanceName = "shape_names_are_dropped";
  CSymbol* instance = MakeElement(kUnitMovieClip, clip->id, 130, 60);
  instance->instanceName = "clip_mc";
  instance->scaleX = 2;
  instance->colourOn = 1;
  instance->colourTransform.redMultiplier = 50;
  instance->colourTransform.greenMultiplier = 50;
  instance->colourTransform.blueMultiplier = 50;
  instance->colourTransform.alphaMultiplier = 50;
  instance->colourTransform.redOffset = 10;
  instance->colourTransform.alphaOffset = 10;
  Place(*movie, FirstSceneFrame(*movie), {plain, instance});
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  const auto& elements = Scene(emitter)->layers.at(0)->frames.at(0)->elements;
  ASSERT_EQ(elements.size(), 2u);
  // The clip was placed after the shape, so the reversed record lists it first.
  const SWFMovieData::Element& clipRecord = *elements[0];
  const SWFMovieData::Element& shapeRecord = *elements[1];
  EXPECT_TRUE(shapeRecord.instanceName.IsEmpty());
  EXPECT_EQ(shapeRecord.colorTransform, nullptr);
  ASSERT_NE(shapeRecord.matrix, nullptr);
  EXPECT_EQ(shapeRecord.matrix->translateX, 200.0f);  // (110.04 - 100) * 20, truncated
  // (70 - 50) * 20 = 400.
  EXPECT_EQ(shapeRecord.matrix->translateY, 400.0f);
  EXPECT_EQ(clipRecord.instanceName, "clip_mc");
  ASSERT_NE(clipRecord.matrix, nullptr);
  EXPECT_EQ(clipRecord.matrix->scaleX, 2.0f);
  // (130 - 100) * 20 = 600; the scale of 2 passes through unchanged.
  EXPECT_EQ(clipRecord.matrix->translateX, 600.0f);
  ASSERT_NE(clipRecord.colorTransform, nullptr);
  // Percent multipliers become factors (50 becomes 0.5), while the offsets 10 and 0 are kept as
  // they are.
  EXPECT_EQ(clipRecord.colorTransform->redMult, 0.5f);
  EXPECT_EQ(clipRecord.colorTransform->alphaMult, 0.5f);
  EXPECT_EQ(clipRecord.colorTransform->redAdd, 10.0f);
  EXPECT_EQ(clipRecord.colorTransform->greenAdd, 0.0f);
  EXPECT_EQ(clipRecord.clipActions.data, nullptr);
  // Inside the clip the placement is relative to its registration point (2000, 2000).
  const auto* clipSymbol =
      dynamic_cast<SWFMovieData::CMovieClip*>(Library(emitter).at(clipRecord.symbol - 1));
  ASSERT_NE(clipSymbol, nullptr);
  EXPECT_FALSE(clipSymbol->IsScene());
  const SWFMovieData::Element& nested = *clipSymbol->layers.at(0)->frames.at(0)->elements.at(0);
  // (2003.5 - 2000) * 20 = 70 and (2001 - 2000) * 20 = 20.
  EXPECT_EQ(nested.matrix->translateX, 70.0f);
  EXPECT_EQ(nested.matrix->translateY, 20.0f);
}

// Only the existing shape yields a placement, as symbol 1. The directly placed image, shape 99 and
// clip 77 give no record, and the image makes no library symbol either.
TEST(EmitterMovie, ElementsWithoutSymbolAreLeftOut) {
  auto movie = NewMovie();
  const int32_t image = movie->AddImage(new CGImage(SolidPicture(2, 2, 0xFF00FF00)));
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
  // An image placed directly, a missing shape and a missing clip: no placement refers to nothing.
  Place(*movie, FirstSceneFrame(*movie),
        {MakeElement(kUnitImage, image), MakeElement(kUnitShape, 99), MakeElement(kUnitMovieClip, 77),
         MakeElement(kUnitShape, shape)});
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  const auto& elements = Scene(emitter)->layers.at(0)->frames.at(0)->elements;
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0]->symbol, 1u);
  EXPECT_EQ(Library(emitter).size(), 1u);
}

// The clip places itself. The expected result is a single symbol whose frame has no elements: the
// self-placement is dropped instead of being followed.
TEST(EmitterMovie, ClipThatShowsItselfEndsWithoutRecursion) {
  auto movie = NewMovie();
  CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "loop");
  Place(*movie, clip->layers->frames, {MakeElement(kUnitMovieClip, clip->id, 2000, 2000)});
  Place(*movie, FirstSceneFrame(*movie), {MakeElement(kUnitMovieClip, clip->id)});
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  ASSERT_EQ(Library(emitter).size(), 1u);
  const auto* symbol = dynamic_cast<SWFMovieData::CMovieClip*>(Library(emitter)[0]);
  ASSERT_NE(symbol, nullptr);
  EXPECT_TRUE(symbol->layers.at(0)->frames.at(0)->elements.empty());
}

// Emission must leave the clip's authoring script as it was. Both linked symbols take the
// first-frame digit in their linkage names. Only the clip's init actions register the class
// "Item"; the graphic keeps its own script but gets no registerClass.
TEST(EmitterLinkage, ExportedClipRegistersItsClassAndKeepsItsScript) {
  auto movie = NewMovie();
  CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "item");
  clip->script = "var own = 1;";
  CCyObject* graphic = movie->AddSymbol(kTimelineGraphic, "art");
  graphic->script = "var g = 2;";
  for (auto [kind, id, name] :
       {std::tuple{kUnitMovieClip, clip->id, "ItemId"}, {kUnitGraphic, graphic->id, "ArtId"}}) {
    auto* item = new CSymbol;
    item->AddUnit(kind, id);
    item->linkage.Set(kLinkageExport, name, "", "Item", 1);
    movie->AddLibraryItem(item);
  }
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  EXPECT_EQ(clip->script, "var own = 1;");
  // Both are linked: made after the scenes, in library order; the class "Item" has no file.
  const auto* clipSymbol = dynamic_cast<SWFMovieData::CMovieClip*>(Library(emitter).at(0));
  const auto* graphicSymbol = dynamic_cast<SWFMovieData::CMovieClip*>(Library(emitter).at(1));
  ASSERT_NE(clipSymbol, nullptr);
  ASSERT_NE(graphicSymbol, nullptr);
  EXPECT_EQ(clipSymbol->linkageName, "1ItemId");
  EXPECT_EQ(graphicSymbol->linkageName, "1ArtId");
  EXPECT_TRUE(BytesContain(clipSymbol->initActions, "registerClass"));
  EXPECT_TRUE(BytesContain(clipSymbol->initActions, "own"));
  EXPECT_FALSE(BytesContain(graphicSymbol->initActions, "registerClass"));
  EXPECT_TRUE(BytesContain(graphicSymbol->initActions, "g"));
}

// The linkage id is written as a quoted string and the class name as bare code. An empty id still
// gives a quoted empty string.
TEST(EmitterLinkage, RegisterClassStatement) {
  EXPECT_EQ(CSWFEmitter::MakeRegisterClass("ItemId", "menu.Item"),
            "Object.registerClass(\"ItemId\", menu.Item);");
  EXPECT_EQ(CSWFEmitter::MakeRegisterClass("", "A"), "Object.registerClass(\"\", A);");
}

// The first-frame flag becomes the name's leading digit: "1Shown" and "0Hidden". The image's
// export linkage adds a picture symbol, "1pic". The shape with neither linkage nor placement gets
// no symbol, and EmitShape with 0 reports 0 for it.
TEST(EmitterLinkage, FirstFrameFlagAndUnlinkedDefinitions) {
  auto movie = NewMovie();
  const int32_t shown = movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
  const int32_t hidden = movie->AddShape(Rectangle(0, 0, 2, 2, 0, 0));
  const int32_t unlinked = movie->AddShape(Rectangle(0, 0, 3, 3, 0, 0));
  const int32_t image = movie->AddImage(new CGImage(SolidPicture(2, 2, 0xFF0000FF)));
  movie->FindImage(image)->linkage.Set(kLinkageExport, "pic", "", "", 1);
  for (auto [id, flag, name] : {std::tuple{shown, 1, "Shown"}, {hidden, 0, "Hidden"}, {unlinked, 0, ""}}) {
    auto* item = new CSymbol;
    item->AddUnit(kUnitShape, id);
    if (*name) item->linkage.Set(kLinkageExport, name, "", "", flag);
    movie->AddLibraryItem(item);
  }
  Place(*movie, FirstSceneFrame(*movie), {MakeElement(kUnitShape, shown)});
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  ASSERT_EQ(Library(emitter).size(), 3u);
  EXPECT_EQ(Library(emitter)[0]->linkageName, "1Shown");
  EXPECT_EQ(Library(emitter)[1]->linkageName, "0Hidden");
  EXPECT_EQ(Library(emitter)[2]->GetKind(), SWFMovieData::kKindPicture);
  EXPECT_EQ(Library(emitter)[2]->linkageName, "1pic");
  EXPECT_EQ(emitter.EmitShape(unlinked, 0), 0u);
}

// A work context that records the compile notices it receives.
class StructureRecordingJob : public CWorkContext {
 public:
  // Emission is expected to move this job to position 100, which the test below takes as half its
  // range of 200.
  StructureRecordingJob() : CWorkContext(nullptr, nullptr, 0, 200, 1) {}
  void OnEvent(int code, int) override { codes.push_back(code); }
  std::vector<int> codes;
};

// The test expects emission alone to bring the job to position 100, and no further.
TEST(EmitterMovie, ProgressCoversHalfTheJobRange) {
  auto movie = NewMovie();
  CLayer* layer = movie->scenes->layers;
  AddFrame(layer, 2, false);
  AddFrame(layer, 3);
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
  Place(*movie, layer->GetFrame(3), {MakeElement(kUnitShape, shape), MakeElement(kUnitShape, shape)});
  StructureRecordingJob job;
  CSWFEmitter emitter(movie.get(), &job);
  emitter.EmitMovie();
  EXPECT_EQ(job.GetPos(), 100);
}

// The job is stopped before emission starts. The emitter is expected to end with a work-cancel
// exception when it reaches the one element.
TEST(EmitterMovie, CancelledJobStopsAtTheNextElement) {
  auto movie = NewMovie();
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
  Place(*movie, FirstSceneFrame(*movie), {MakeElement(kUnitShape, shape)});
  StructureRecordingJob job;
  job.Stop();
  CSWFEmitter emitter(movie.get(), &job);
  EXPECT_TRUE(ThrowsWorkCancel([&] { emitter.EmitMovie(); }));
}

// WriteSwf returns -1 before any emission and for a folder that does not exist, and 1 for a
// written file. A successful write leaves a system font list on the job.
TEST(EmitterWrite, WritesTheFileThroughTheLibrary) {
  auto movie = NewMovie();
  const int32_t fill = movie->fillStyles.AddSolid(0x0000FF, 100);
  Place(*movie, FirstSceneFrame(*movie),
        {MakeElement(kUnitShape, movie->AddShape(Rectangle(0, 0, 10, 10, fill, 0)))});
  StructureRecordingJob job;
  CSWFEmitter emitter(movie.get(), &job);
  EXPECT_EQ(emitter.WriteSwf((zentrix::testing::OutputDir() / "nothing.swf").c_str()), -1);
  emitter.EmitMovie();
  const auto path = zentrix::testing::OutputDir() / "square.swf";
  EXPECT_EQ(emitter.WriteSwf(path.c_str()), 1);
  EXPECT_NE(job.m_pSystemFontList, nullptr);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 20u);
  EXPECT_EQ(emitter.WriteSwf((zentrix::testing::OutputDir() / "no-such-folder" / "x.swf").c_str()), -1);
}

}  // namespace

namespace {

// The element gets a stage of its own, 30 x 40 px (600 x 800 twips), on a white background
// whatever the movie's colour. The scene is named after the element's libraryName, and the element
// is placed at 200 twips on both axes. The second element on the frame is left out.
TEST(EmitterElementMovie, OneElementOnItsOwnStage) {
  auto movie = NewMovie();
  movie->backgroundColour = 0x000000;
  const int32_t fill = movie->fillStyles.AddSolid(0x0000FF, 100);
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, fill, 0));
  CFrame* frame = FirstSceneFrame(*movie);
  std::vector<CSymbol*> placed =
      Place(*movie, frame, {MakeElement(kUnitShape, shape, 1810, 1860), MakeElement(kUnitShape, shape)});
  placed[0]->libraryName = "Square";
  CSWFEmitter emitter(movie.get(), nullptr);
  SWFMovieData::CMovie* description = emitter.EmitElementMovie(placed[0], 30, 40);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->properties->backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(description->properties->width, 600);
  EXPECT_EQ(description->properties->height, 800);
  ASSERT_EQ(description->scenes.size(), 1u);
  EXPECT_EQ(description->scenes[0]->name, "Square");
  const auto& elements = description->scenes[0]->layers.at(0)->frames.at(0)->elements;
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0]->matrix->translateX, 200.0f);
  EXPECT_EQ(elements[0]->matrix->translateY, 200.0f);
  // The element is back in its own frame, followed by what followed it.
  EXPECT_EQ(frame->elements, placed[0]);
  EXPECT_EQ(placed[0]->next, placed[1]);
  EXPECT_EQ(emitter.WriteSwf((zentrix::testing::OutputDir() / "element.swf").c_str()), 1);
}

// CollectTimelineElements returns new records for the first-frame placements of each layer in the
// clip, the lower layer's first; frame 2 of the lower layer is not collected. The caller deletes
// the records.
TEST(EmitterElementMovie, TimelineFirstFramePlacements) {
  auto movie = NewMovie();
  const int32_t a = movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
  const int32_t b = movie->AddShape(Rectangle(0, 0, 2, 2, 0, 0));
  CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "c");
  CLayer* lower = AddLayer(clip, "lower", kLayerNormal, 2);
  Place(*movie, clip->layers->frames, {MakeElement(kUnitShape, a, 2001, 2000)});
  Place(*movie, lower->frames, {MakeElement(kUnitShape, b, 2002, 2000)});
  Place(*movie, lower->GetFrame(2), {MakeElement(kUnitShape, b, 2003, 2000)});
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  std::vector<SWFMovieData::Element*> records = emitter.CollectTimelineElements(clip);
  ASSERT_EQ(records.size(), 2u);
  // (2002 - 2000) * 20 = 40; the top layer's placement gives (2001 - 2000) * 20 = 20.
  EXPECT_EQ(records[0]->matrix->translateX, 40.0f);  // the lower layer's, met last, is first
  EXPECT_EQ(records[1]->matrix->translateX, 20.0f);
  for (SWFMovieData::Element* record : records) delete record;
}

// The placements are collected from the movie as it stands: none before an emission (there is no
// description to hold their symbols), and after one a definition added since is found, though the
// emission looked up enough shapes to index them.
TEST(EmitterElementMovie, TimelinePlacementsOfTheMovieAsItStands) {
  // The same steps are run once without an emission and once after one.
  for (const bool emitFirst : {false, true}) {
    SCOPED_TRACE(emitFirst ? "after an emission" : "before any");
    auto movie = NewMovie();
    std::vector<CSymbol*> shapes;
    for (int i = 0; i < 2 * DefinitionIndex::kLinearLookups; ++i)
      shapes.push_back(MakeElement(kUnitShape, movie->AddShape(Rectangle(0, 0, i + 1, 1, 0, 0))));
    // Each of these shapes is placed, so an emission makes symbols 1 to shapes.size() for them.
    for (CSymbol* shape : shapes) Place(*movie, FirstSceneFrame(*movie), {shape});
    CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "c");
    CSWFEmitter emitter(movie.get(), nullptr);
    if (emitFirst) {
      ASSERT_NE(emitter.EmitMovie(), nullptr);
    }
    const int32_t added = movie->AddShape(Rectangle(0, 0, 5, 5, 0, 0));
    Place(*movie, clip->layers->frames, {MakeElement(kUnitShape, added, 2003, 2000)});
    std::vector<SWFMovieData::Element*> records = emitter.CollectTimelineElements(clip);
    ASSERT_EQ(records.size(), emitFirst ? 1u : 0u);
    for (SWFMovieData::Element* record : records) {
      EXPECT_EQ(record->symbol, emitter.EmitShape(added, 0));
      // The shape added after the emission takes the next id after those symbols.
      EXPECT_EQ(record->symbol, shapes.size() + 1);
      delete record;
    }
  }
}

}  // namespace

namespace {

// Four threads each build, emit and write a movie of their own, with frame actions and a text
// field with embedded characters. Each thread writes only its own slot in results and its own
// file.
TEST(EmitterWrite, JobsEmitAndWriteSideBySide) {
  std::vector<int> results(4, 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([i, &results] {
      auto movie = NewMovie();
      const int32_t fill = movie->fillStyles.AddSolid(0x0000FF, 100);
      CFrame* frame = FirstSceneFrame(*movie);
      frame->actions = "var n = 1; trace(n);";
      Place(*movie, frame, {MakeElement(kUnitShape, movie->AddShape(Rectangle(0, 0, 10, 10, fill, 0)))});
      // AddText is handed the released pointer, so the unique_ptr no longer frees the text.
      auto text = std::make_unique<CDText>();
      text->textKind = 1;
      text->right = 50;
      text->bottom = 20;
      text->fontName = "Arial";
      text->fontSize = 12;
      text->embeddedCharacters = "abc";
      Place(*movie, frame, {MakeElement(kUnitText, movie->AddText(text.release()))});
      StructureRecordingJob job;
      CSWFEmitter emitter(movie.get(), &job);
      emitter.EmitMovie();
      const auto path = zentrix::testing::OutputDir() / ("job" + std::to_string(i) + ".swf");
      results[i] = emitter.WriteSwf(path.c_str());
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1}));
}

}  // namespace
