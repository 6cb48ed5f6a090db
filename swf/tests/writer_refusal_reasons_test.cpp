// Movies a SWF file cannot hold, written through libravlin.so as a caller writes them: nothing is
// written, and the caller's work context tells the common refusal followed by the writer's reason,
// which names what the user can find (the timeline, the frame and layer, the symbol by its name or
// the name it is exported as) and the count or the limit of the format.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/testing/test_output.h"
#include "swf/model/sound.h"
#include "swf/model/sound_codecs.h"
#include "swf/tests/kept_records.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/told_reason.h"
#include "swf/util/work_context.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refused_text.h"

#ifdef RAVLIN_SO_PATH

namespace {

using namespace swf_test;

using BuildSWFFn = int (*)(CMovie*, const char*, CWorkContext*, int);
using BuildSceneFn = int (*)(CMovie*, CMovieClip*, const char*, CWorkContext*);

// Signed 31-bit fields hold -2^30 to 2^30 - 1, that is -1073741824 to 1073741823, so 1073741824 is
// one past the top and -kPastFields - 1 is one below the bottom.
constexpr int32_t kPastFields = 1 << 30;  // the first coordinate a 31-bit signed field cannot hold
// A text box's right edge past the fields, also once the static text's inset is taken off it.
constexpr int32_t kTextPastFields = INT32_MAX;

// A movie under construction and the bytes of the kept records it points into.
struct Built {
  // A deque, because emplace_back on a deque never moves the vectors already in it, so the
  // references handed out by Bytes() stay valid for kept records made earlier. Declared before
  // movie, it is destroyed after it, so the bytes outlive the records that point into them.
  std::deque<std::vector<uint8_t>> records;
  std::unique_ptr<CMovie> movie{NewMovie()};
  // Null until FirstFrame() makes it; a row may set it itself and lay out its own layers, and
  // FirstFrame() then only returns the first frame of the first layer.
  CMovieClip* scene = nullptr;

  // The first frame of layer "Layer 1" of "Scene 1" (one frame long), made on first use.
  Frame* FirstFrame() {
    // Only the first call builds the scene, the layer and its frame; later calls, and rows that
    // add more layers after it, get the same frame back because it stays at the front.
    if (!scene) {
      scene = AddScene(movie.get());
      Layer* layer = AddLayer(scene, 1);
      layer->name = "Layer 1";
      AddFrame(layer, 1);
    }
    // The front layer and its front frame, so a layer a row adds later does not change which frame
    // is returned.
    return scene->layers.front()->frames.front();
  }
  // The number the movie's properties give the symbol, which placements and fill styles use to
  // refer to it.
  uint32_t Add(CSymbol* symbol) { return movie->properties->AddSymbol(symbol); }
  // Adds the symbol and places one element of it on the first frame, making the scene on first
  // use.
  uint32_t Place(CSymbol* symbol) {
    const uint32_t number = Add(symbol);
    swf_test::Place(FirstFrame(), number);
    return number;
  }
  // Each call gives a fresh, empty buffer for one kept record.
  std::vector<uint8_t>& Bytes() { return records.emplace_back(); }
};

// A w by h rectangle filled in opaque red, with no line styles; its outline starts with a move at
// the origin and closes back there, giving four edges.
CShape* Rectangle(int32_t w, int32_t h) {
  auto* shape = new CShape();
  FillStyle fill;
  fill.color = RGBA(255, 0, 0, 255);
  shape->fillStyles.push_back(fill);
  shape->styleChanges.push_back(StyleChange{0, 0, 1});
  // Five points, the first a move, so one outline of four edges; the refusal that counts edges
  // relies on these counts.
  shape->outline = {EdgePoint{0, 0, 1, kEdgeMoveTo}, EdgePoint{w, 0, 0, 0}, EdgePoint{w, h, 0, 0},
                    EdgePoint{0, h, 0, 0}, EdgePoint{0, 0, 0, 0}};
  return shape;
}

// The shape with a line of the width given around its outline.
CShape* Lined(CShape* shape, uint16_t width) {
  // The width is left to the caller: rows pair a width of 4 with an outline near the top of the
  // fields so that only the line reaches past them.
  LineStyle line;
  line.width = width;
  shape->lineStyles.push_back(line);
  // Rectangle() gives the shape no line styles, so the style pushed above is its only one, and its
  // first style change is set to line style 1.
  shape->styleChanges[0].lineStyle = 1;
  return shape;
}

// A picture of 2 x 2 opaque pixels.
CPicture* SmallPicture() {
  // A 32-bit ARGB bitmap, so each pixel is one uint32_t.
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(2, 2, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::BitmapData data;
  // A null rectangle locks the whole bitmap in GDI+; the pixels are written between LockBits and
  // UnlockBits.
  bitmap->LockBits(nullptr, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data);
  // Stride is in bytes, so Stride / 4 is the pixels per row; every pixel gets the same opaque
  // colour.
  for (uint32_t y = 0; y < data.Height; ++y)
    for (uint32_t x = 0; x < data.Width; ++x)
      static_cast<uint32_t*>(data.Scan0)[y * (data.Stride / 4) + x] = 0xFF336699;
  bitmap->UnlockBits(&data);
  // The picture owns the bitmap only through the shared pointer; a CPicture left without one is
  // what the no-image rows place.
  auto* picture = new CPicture();
  picture->bitmap = bitmap;
  picture->format = 2;
  return picture;
}

// Either end may be null: the row for a morph without its end shape passes nullptr here.
CMorphShape* Morph(CShape* start, CShape* end) {
  auto* morph = new CMorphShape();
  morph->startShape = start;
  morph->endShape = end;
  return morph;
}

// A text box from the origin to xmax by 800; kTextPastFields as xmax puts its right edge past the
// fields.
CTextField* Text(uint8_t kind, int32_t xmax, const char* face, const char* characters) {
  auto* text = new CTextField();
  text->textKind = kind;
  text->xmax = xmax;
  text->ymax = 800;
  // An empty characters string leaves the text with no paragraph at all, so the box-size rows have
  // nothing but the box; an empty face with characters gives text in no font.
  if (*characters) {
    TextParagraph paragraph;
    TextRun run;
    run.face = face;
    run.size = 480;
    run.text = characters;
    paragraph.runs.push_back(run);
    text->paragraphs.push_back(paragraph);
  }
  return text;
}

// A static text read from a file whose font has no codes: both travel as their kept records, the
// text's naming its font by id 1. fontBody: the font record's body (at least its id to be whole).
void PlaceKeptText(Built& b, std::vector<uint8_t> fontBody, std::vector<uint8_t> textBody) {
  // The font comes first and takes id 1, the id the text record's body refers to; both keep the
  // record bytes from b.Bytes(), which Built keeps alive.
  auto* font = new FontRecord(KeptRecord(b.Bytes(), kTagDefineFont, std::move(fontBody)));
  font->faceName = "Kept Sans";
  font->SetCharacterId(1);
  b.Add(font);
  auto* text = new CTextField(KeptRecord(b.Bytes(), kTagDefineText2, std::move(textBody)));
  text->SetCharacterId(2);
  // Ties the text to character id 1, the font set just above.
  text->Dependencies().push_back(1);
  b.Place(text);
}

// An element of a rectangle on the first frame whose matrix or colour transform edit makes.
void PlaceTransformed(Built& b, const std::function<void(Matrix&, ColorTransform&)>& edit) {
  // The rectangle is added as its own symbol for each call, so every transformed element has a
  // shape of its own.
  Element* element = swf_test::Place(b.FirstFrame(), b.Add(Rectangle(100, 100)));
  // Both transforms are made fresh before edit, so each row changes one field and leaves the rest
  // at their defaults; the NaN and range rows depend on that single change.
  element->matrix = new Matrix();
  element->colorTransform = new ColorTransform();
  edit(*element->matrix, *element->colorTransform);
}

// A rectangle filled with a gradient whose matrix edit makes.
CShape* GradientRectangle(const std::function<void(Matrix&)>& edit) {
  // A linear gradient from red at ratio 0 to blue at ratio 255; edit then sets its matrix, or
  // leaves it as it is when the lambda is empty.
  CShape* shape = Rectangle(100, 100);
  FillStyle& fill = shape->fillStyles[0];
  fill.type = kFillLinearGradient;
  fill.gradient.records.push_back(GradientRecord{0, RGBA(255, 0, 0, 255)});
  fill.gradient.records.push_back(GradientRecord{255, RGBA(0, 0, 255, 255)});
  edit(fill.matrix);
  return shape;
}

// A rectangle filled with a radial gradient of the given number of colours.
CShape* GradientOf(int colours) {
  // GradientOf(16) is one past the 15 colours told for a shape, GradientOf(9) one past the 8 for a
  // morph shape.
  CShape* shape = Rectangle(100, 100);
  FillStyle& fill = shape->fillStyles[0];
  fill.type = kFillRadialGradient;
  // Ratios count 0, 1, 2 and so on; for 256 colours they run 0 to 255, so the uint8_t cast never
  // wraps.
  for (int i = 0; i < colours; ++i)
    fill.gradient.records.push_back(GradientRecord{static_cast<uint8_t>(i), RGBA(255, 0, 0, 255)});
  return shape;
}

// A movie of one rectangle on the given stage and frame rate.
void SetHeader(Built& b, int32_t width, int32_t height, float frameRate) {
  // Width and height are in twips, as the told stage sizes show; the rate is a float so NaN and
  // infinity can be set.
  b.movie->properties->width = width;
  b.movie->properties->height = height;
  b.movie->properties->frameRate = frameRate;
  // A rectangle is placed so that the movie has a scene and content besides the header under test.
  b.Place(Rectangle(100, 100));
}

std::string FrameRateTold(const char* rate) {
  // The rate is told as the rows spell it, for example "nan", "inf", "-5" and "0.001".
  return std::string("Its frame rate of ") + rate + " frames per second is not one a SWF file holds";
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A rectangle filled with a focal gradient whose focal point is focalPoint.
CShape* FocalRectangle(float focalPoint) {
  // The focal gradient keeps the linear gradient's two colours and matrix and changes only its
  // type and focal point.
  CShape* shape = GradientRectangle([](Matrix&) {});
  shape->fillStyles[0].type = kFillFocalRadialGradient;
  shape->fillStyles[0].gradient.focalPoint = focalPoint;
  return shape;
}

// An MP3 sound whose data claims `length` bytes over a buffer of a few: the writer measures the
// length before it reads the data. Its symbol number.
uint16_t SoundClaiming(Built& b, uint32_t length) {
  // A 16-byte zeroed buffer of capacity 16 under a length that claims far more.
  SWFMovieData::CSound* sound = MakeSoundObject();
  sound->format = kSoundMp3;
  sound->data = static_cast<uint8_t*>(std::calloc(16, 1));
  sound->capacity = 16;
  sound->length = length;
  // Narrowed to 16 bits; the number itself is assigned to the frame's SoundInfo.
  return static_cast<uint16_t>(b.Add(sound));
}
// Opening parts of the reasons that many rows share; ExpectToldReason looks for each part of a row
// in the order the row lists them.
const char* const kElementBeyondFields =
    "An element on frame 1 of layer \"Layer 1\" in \"Scene 1\" is scaled";
const char* const kMorphBeyondFields =
    "A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has a point, a style";
const char* const kShapeBeyondFields =
    "A shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has a point, a style";

struct Case {
  const char* name;
  std::function<void(Built&)> make;
  std::vector<std::string> told;  // parts of the reason, in the order told
  // Passed as BuildSWF's last argument; only the 4 GiB row sets it to 1.
  int keepIds = 0;
  // BuildScene writes movie->scenes.front(), so such a row has to make that scene first.
  bool sceneAlone = false;  // written through BuildScene, else BuildSWF
};

// Built once, on first call, and kept for the life of the test process.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"scenes that only together pass the frame count",
       [](Built& b) {
         // 40000 + 40000 = 80000 frames, more than 65535, though each scene alone fits.
         AddFrame(AddLayer(AddScene(b.movie.get()), 40000), 1);
         AddFrame(AddLayer(AddScene(b.movie.get()), 40000), 1);
       },
       {"Its scenes have 80000 frames together", "at most 65535 frames."}},
      {"scenes whose frames together pass what 32 bits count",
       [](Built& b) {
         // 3000000000 * 2 = 6000000000, past UINT32_MAX of 4294967295, so the told total shows the
         // frames are summed wider than 32 bits.
         AddFrame(AddLayer(AddScene(b.movie.get()), 3000000000u), 1);
         AddFrame(AddLayer(AddScene(b.movie.get()), 3000000000u), 1);
       },
       {"Its scenes have 6000000000 frames together", "at most 65535 frames."}},
      {"a clip past the frame count",
       [](Built& b) {
         uint32_t number = 0;
         CMovieClip* clip = AddClip(b.movie.get(), &number);
         clip->name = "Long clip";
         // 65536 frames, one past the 65535 a timeline holds; the clip is placed so that it is
         // needed.
         AddFrame(AddLayer(clip, 65536), 1);
         swf_test::Place(b.FirstFrame(), number);
       },
       {"The timeline \"Long clip\" has 65536 frames", "at most 65535 frames in a timeline."}},
      {"a scene written alone past the frame count",
       [](Built& b) { AddFrame(AddLayer(AddScene(b.movie.get(), "Intro"), 70000), 1); },
       {"The timeline \"Intro\" has 70000 frames", "at most 65535 frames in a timeline."},
       0,
       true},
      {"a frame rate of NaN", [](Built& b) { SetHeader(b, 4000, 3000, kNaN); }, {FrameRateTold("nan")}},
      {"an infinite frame rate",
       [](Built& b) { SetHeader(b, 4000, 3000, kInfinity); },
       {FrameRateTold("inf")}},
      {"a negative frame rate", [](Built& b) { SetHeader(b, 4000, 3000, -5); }, {FrameRateTold("-5")}},
      {"a frame rate of 256", [](Built& b) { SetHeader(b, 4000, 3000, 256); }, {FrameRateTold("256")}},
      {"a frame rate of 1000", [](Built& b) { SetHeader(b, 4000, 3000, 1000); }, {FrameRateTold("1000")}},
      {"a frame rate below a 256th",
       [](Built& b) { SetHeader(b, 4000, 3000, 0.001f); },
       {FrameRateTold("0.001")}},
      {"a scene written alone at 300 frames per second",
       [](Built& b) { SetHeader(b, 4000, 3000, 300); },
       {FrameRateTold("300")},
       0,
       true},
      {"a stage 2^30 twips wide",
       [](Built& b) { SetHeader(b, 1 << 30, 3000, 12); },
       {"Its stage of 1073741824 by 3000 twips is not one a SWF file holds", "from 0 to 1073741823 twips"}},
      {"a stage as wide as an int holds",
       [](Built& b) { SetHeader(b, INT32_MAX, 3000, 12); },
       {"Its stage of 2147483647 by 3000 twips"}},
      {"a stage of negative width",
       [](Built& b) { SetHeader(b, -5, 3000, 12); },
       {"Its stage of -5 by 3000 twips"}},
      {"a scene written alone on a stage of negative height",
       [](Built& b) { SetHeader(b, 4000, -1, 12); },
       {"Its stage of 4000 by -1 twips"},
       0,
       true},
      // A mask of several elements is written as one clip whose sprite holds them: what does not fit
      // there is told as where the user put it, the frame and the mask layer.
      {"a mask layer of two elements, the second moved past its fields on frame 2",
       [](Built& b) {
         // Two layers share one rectangle symbol: a mask layer with elements on frames 1 and 2,
         // and a masked layer over one frame.
         const uint32_t number = b.Add(Rectangle(200, 200));
         b.scene = AddScene(b.movie.get());
         Layer* mask = AddLayer(b.scene, 2, kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask);
         mask->name = "Mask";
         swf_test::Place(AddFrame(mask, 1), number);
         Frame* shapes = AddFrame(mask, 2);
         swf_test::Place(shapes, number);
         // The second element of frame 2 is moved to x = 2^30, one past the field; the reason
         // names frame 2 of layer "Mask", not the sprite the mask becomes.
         swf_test::Place(shapes, number, kPastFields, 0);
         swf_test::Place(AddFrame(AddLayer(b.scene, 2, kLayerFlagNormal | kLayerFlagMasked), 1), number);
       },
       {"An element on frame 2 of layer \"Mask\" in \"Scene 1\" is scaled, turned or moved further"}},
      {"a mask layer of two elements, one a shape with a point past its fields",
       [](Built& b) {
         const uint32_t number = b.Add(Rectangle(200, 200));
         // This rectangle's corner at x = 2^30 lies one past the field, so it is the shape, not
         // the element, that does not fit.
         const uint32_t far = b.Add(Rectangle(kPastFields, 200));
         b.scene = AddScene(b.movie.get());
         Layer* mask = AddLayer(b.scene, 1, kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask);
         mask->name = "Mask";
         Frame* shapes = AddFrame(mask, 1);
         swf_test::Place(shapes, number);
         swf_test::Place(shapes, far);
       },
       {"A shape needed on frame 1 of layer \"Mask\" in \"Scene 1\" has a point"}},
      {"a scene whose records pass 4 GiB",
       [](Built& b) {
         // Two huge kept shapes with ids 1 and 2 placed on the same frame; the row writes with
         // keepIds 1.
         swf_test::Place(b.FirstFrame(), AddHugeKeptShape(b.movie.get(), b.Bytes(), 1, ""));
         swf_test::Place(b.FirstFrame(), AddHugeKeptShape(b.movie.get(), b.Bytes(), 2, ""));
       },
       {"The timeline \"Scene 1\" makes 42949673", "bytes of records", "at most 4294967287 bytes"},
       1},
      {"a shape of more fill styles than its fields number, on frame 3 of a layer",
       [](Built& b) {
         CShape* shape = Rectangle(200, 200);
         // 32768 fill styles, one past the 32767 told, and the first style change uses the last of
         // them.
         shape->fillStyles.resize(32768, shape->fillStyles[0]);
         shape->styleChanges[0].fillStyle1 = 32768;
         const uint32_t number = b.Add(shape);
         // Made only for the scene; the shape goes on frame 3 of the five-frame layer "Top" added
         // above it, which the reason names.
         b.FirstFrame();
         Layer* top = AddLayer(b.scene, 5);
         top->name = "Top";
         swf_test::Place(AddFrame(top, 3), number);
       },
       {"A shape needed on frame 3 of layer \"Top\" in \"Scene 1\" has a point, a style or more styles",
        "at most 32767 fill"}},
      {"an exported shape with a point past its fields",
       [](Built& b) {
         CShape* shape = Rectangle(kPastFields, 200);
         // The reason names this shape as exported as "logo", without the first character of
         // linkageName; the shape is only added, never placed.
         shape->linkageName = "1logo";
         b.Add(shape);
         // A scene is needed for the movie to be written at all, though it places nothing.
         b.FirstFrame();
       },
       {"The shape exported as \"logo\" has a point", "within 2^30 twips"}},
      {"a morph shape without its end shape",
       [](Built& b) { b.Place(Morph(Rectangle(100, 100), nullptr)); },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" lacks its start or its end "
        "shape"}},
      {"a morph shape with a point past its fields",
       [](Built& b) { b.Place(Morph(Rectangle(100, 100), Rectangle(kPastFields, 100))); },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has a point"}},
      {"a morph shape with an end point a twip below its fields",
       [](Built& b) { b.Place(Morph(Rectangle(100, 100), Rectangle(-kPastFields - 1, 100))); },
       {kMorphBeyondFields, "within 2^30 twips"}},
      {"a morph shape with a start point a twip below its fields",
       [](Built& b) { b.Place(Morph(Rectangle(100, -kPastFields - 1), Rectangle(100, 100))); },
       {kMorphBeyondFields, "within 2^30 twips"}},
      {"a morph shape whose line draws past its fields",
       [](Built& b) { b.Place(Morph(Lined(Rectangle(100, kPastFields - 2), 4), Rectangle(100, 100))); },
       {kMorphBeyondFields, "the lines drawn around them"}},
      {"a shape whose line draws past its fields",
       [](Built& b) { b.Place(Lined(Rectangle(100, kPastFields - 2), 4)); },
       {kShapeBeyondFields, "the lines drawn around them"}},
      {"a morph shape from two outlines to one of as many edges",
       [](Built& b) {
         CShape* two = Rectangle(100, 100);
         // A move inserted before the corner (0, 100) splits the outline: edges to (100, 0) and
         // (100, 100), then from the origin to (0, 100) and back, 2 + 2 = 4 edges in 2 outlines
         // against 4 in 1.
         two->outline.insert(two->outline.begin() + 3, EdgePoint{0, 0, 0, kEdgeMoveTo});
         b.Place(Morph(two, Rectangle(100, 100)));
       },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has 4 edges in 2 outlines at "
        "its start and 4 edges in 1 outline at its end"}},
      {"a morph shape from a linear gradient to a focal one",
       [](Built& b) { b.Place(Morph(GradientRectangle([](Matrix&) {}), FocalRectangle(0.5f))); },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" fills with a linear gradient at "
        "its start and a focal radial gradient at its end",
        "a SWF morph shape's fill is of one kind at both ends"}},
      {"a morph shape from a solid colour to a linear gradient",
       [](Built& b) { b.Place(Morph(Rectangle(100, 100), GradientRectangle([](Matrix&) {}))); },
       {"fills with a solid colour at its start and a linear gradient at its end"}},
      {"a morph shape whose gradient spreads one way at its start and another at its end",
       [](Built& b) {
         CShape* end = GradientOf(2);
         // Only the spread of the end differs; colours, type and interpolation match the start, so
         // the spread alone is what the reason reports.
         end->fillStyles[0].gradient.spreadMode = 1;
         b.Place(Morph(GradientOf(2), end));
       },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" fills with a gradient that "
        "spreads or interpolates its colours one way at its start and another way at its end"}},
      {"a morph shape whose gradient interpolates one way at its start and another at its end",
       [](Built& b) {
         CShape* start = GradientOf(2);
         // Only the interpolation of the start differs, the mirror of the row above.
         start->fillStyles[0].gradient.interpolationMode = 1;
         b.Place(Morph(start, GradientOf(2)));
       },
       {"spreads or interpolates its colours one way at its start and another way at its end"}},
      {"a morph shape that shows one picture at its start and another at its end",
       [](Built& b) {
         CShape* start = Rectangle(100, 100);
         CShape* end = Rectangle(100, 100);
         // Both ends are clipped-bitmap fills of the same kind but different pictures, each added
         // as its own symbol.
         start->fillStyles[0].type = end->fillStyles[0].type = kFillClippedBitmap;
         start->fillStyles[0].bitmap = b.Add(SmallPicture());
         end->fillStyles[0].bitmap = b.Add(SmallPicture());
         b.Place(Morph(start, end));
       },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" fills with one picture at its "
        "start and another at its end"}},
      {"a shape of a gradient of 16 colours",
       [](Built& b) { b.Place(GradientOf(16)); },
       {"A shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has a gradient of 16 colours",
        "a SWF shape holds at most 15."}},
      {"an exported shape of a gradient of 256 colours",
       [](Built& b) {
         // 256 colours, ratios 0 to 255; exported and not placed, so the reason names it by its
         // exported name alone.
         CShape* shape = GradientOf(256);
         shape->linkageName = "1sky";
         b.Add(shape);
         b.FirstFrame();
       },
       {"The shape exported as \"sky\" has a gradient of 256 colours"}},
      {"a morph shape whose end gradient has 9 colours",
       [](Built& b) { b.Place(Morph(GradientOf(8), GradientOf(9))); },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has a gradient of 9 colours",
        "a SWF morph shape holds at most 8."}},
      {"a static text whose box passes its fields",
       [](Built& b) { b.Place(Text(0, kTextPastFields, "", "")); },
       {"A text needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has its box further out",
        "within 2^30 twips"}},
      {"an exported edit text whose box passes its fields",
       [](Built& b) {
         CTextField* text = Text(1, kTextPastFields, "", "");
         text->linkageName = "0field";
         b.Place(text);
       },
       {"The text exported as \"field\" needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has its box"}},
      {"a static text of characters in no font",
       [](Built& b) { b.Place(Text(0, 4000, "", "Hello")); },
       {"A text needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has characters in no font"}},
      {"a read static text whose record ends inside its bounds",
       [](Built& b) {
         // The text body holds its two-byte id 2 and nothing after it, so the record stops before
         // its bounds.
         PlaceKeptText(b, {1, 0, 0, 0}, {2, 0});
       },
       {"A text needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" comes from a SWF file whose record "
        "of it is damaged"}},
      {"a read font whose record ends inside its id",
       [](Built& b) {
         // A one-byte font body, shorter than a two-byte id.
         PlaceKeptText(b, {1}, {2, 0});
       },
       {"The font \"Kept Sans\" needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" comes from a SWF "
        "file whose record of it is damaged"}},
      {"an element scaled past its fields on an unnamed layer",
       [](Built& b) {
         const uint32_t number = b.Add(Rectangle(100, 100));
         // The layer and scene come straight from the fixtures; the layer is left without a name
         // and the reason calls it an unnamed layer.
         Element* element = swf_test::Place(AddFrame(AddLayer(AddScene(b.movie.get()), 1), 1), number);
         element->matrix = new Matrix();
         // A scale of 40000 is far past 16384, the first scale a 31-bit 16.16 field cannot hold.
         element->matrix->scaleX = 40000;
       },
       {"An element on frame 1 of an unnamed layer in \"Scene 1\" is scaled"}},
      {"a picture on an unnamed layer of an unnamed scene",
       [](Built& b) {
         // An empty scene name and a picture with no bitmap: the reason tells an unnamed layer in
         // an unnamed timeline.
         swf_test::Place(AddFrame(AddLayer(AddScene(b.movie.get(), ""), 1), 1), b.Add(new CPicture()));
       },
       {"A picture needed on frame 1 of an unnamed layer in an unnamed timeline has no image"}},
      {"an unnamed clip past the frame count",
       [](Built& b) {
         uint32_t number = 0;
         // The clip keeps its default name, so the reason opens with "An unnamed timeline".
         AddFrame(AddLayer(AddClip(b.movie.get(), &number), 65536), 1);
         swf_test::Place(b.FirstFrame(), number);
       },
       {"An unnamed timeline has 65536 frames"}},
      {"a picture without an image",
       [](Built& b) { b.Place(new CPicture()); },
       {"A picture needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has no image that can be encoded"}},
      // NaN is no number a field holds: written as 0, a scale would hide the element.
      {"an element scaled NaN times",
       [](Built& b) { PlaceTransformed(b, [](Matrix& m, ColorTransform&) { m.scaleX = m.scaleY = kNaN; }); },
       {kElementBeyondFields}},
      {"an element moved to NaN",
       [](Built& b) { PlaceTransformed(b, [](Matrix& m, ColorTransform&) { m.translateY = kNaN; }); },
       {kElementBeyondFields}},
      {"an element moved to 2^30 twips, one past its field",
       [](Built& b) { PlaceTransformed(b, [](Matrix& m, ColorTransform&) { m.translateX = kPastFields; }); },
       {kElementBeyondFields}},
      {"an element scaled 16384 times, one step past its field",
       [](Built& b) { PlaceTransformed(b, [](Matrix& m, ColorTransform&) { m.scaleY = 16384; }); },
       {kElementBeyondFields}},
      {"an element turned by NaN",
       [](Built& b) { PlaceTransformed(b, [](Matrix& m, ColorTransform&) { m.rotateSkew1 = kNaN; }); },
       {kElementBeyondFields}},
      {"an element whose alpha is multiplied by NaN",
       [](Built& b) { PlaceTransformed(b, [](Matrix&, ColorTransform& c) { c.alphaMult = kNaN; }); },
       {kElementBeyondFields}},
      {"an element whose red is offset by NaN",
       [](Built& b) { PlaceTransformed(b, [](Matrix&, ColorTransform& c) { c.redAdd = kNaN; }); },
       {kElementBeyondFields}},
      {"a shape whose gradient is scaled NaN times",
       [](Built& b) { b.Place(GradientRectangle([](Matrix& m) { m.scaleX = kNaN; })); },
       {kShapeBeyondFields}},
      {"a shape whose gradient is moved past its fields",
       [](Built& b) { b.Place(GradientRectangle([](Matrix& m) { m.translateX = kInfinity; })); },
       {kShapeBeyondFields}},
      {"a shape whose focal point is NaN",
       [](Built& b) { b.Place(FocalRectangle(kNaN)); },
       {kShapeBeyondFields}},
      {"a shape whose focal point is infinite",
       [](Built& b) { b.Place(FocalRectangle(-kInfinity)); },
       {kShapeBeyondFields}},
      {"a shape whose focal point is past its 8.8 field",
       [](Built& b) { b.Place(FocalRectangle(300)); },
       {kShapeBeyondFields}},
      {"a morph shape whose end gradient is turned by NaN",
       [](Built& b) {
         b.Place(Morph(GradientRectangle([](Matrix&) {}),
                       GradientRectangle([](Matrix& m) { m.rotateSkew0 = kNaN; })));
       },
       {kMorphBeyondFields}},
      {"a morph shape whose start focal point is NaN",
       [](Built& b) { b.Place(Morph(FocalRectangle(kNaN), FocalRectangle(0.5f))); },
       {kMorphBeyondFields}},
      {"a morph shape whose end focal point is infinite",
       [](Built& b) { b.Place(Morph(FocalRectangle(0.5f), FocalRectangle(kInfinity))); },
       {kMorphBeyondFields}},
      {"a morph shape whose end focal point is far past its 8.8 field",
       [](Built& b) { b.Place(Morph(FocalRectangle(0.5f), FocalRectangle(200))); },
       {kMorphBeyondFields}},
      {"a morph shape whose start focal point is just past the top of its 8.8 field",
       [](Built& b) { b.Place(Morph(FocalRectangle(127.997f), FocalRectangle(0))); },
       {kMorphBeyondFields}},
      {"a morph shape whose end focal point is just past the bottom of its 8.8 field",
       [](Built& b) { b.Place(Morph(GradientOf(2), FocalRectangle(-128.001f))); },  // radial to focal
       {kMorphBeyondFields}},
      {"a morph shape whose end gradient has more colours than its start",
       [](Built& b) { b.Place(Morph(GradientOf(2), GradientOf(3))); },
       {"A morph shape needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" fills with a gradient of 2 "
        "colours at its start and 3 at its end",
        "both need as many colours."}},
      {"a morph shape whose end gradient has fewer colours than its start",
       [](Built& b) { b.Place(Morph(GradientOf(5), GradientOf(1))); },
       {"a gradient of 5 colours at its start and 1 at its end"}},
      {"a button whose state is moved to NaN",
       [](Built& b) {
         // ButtonOf builds a button whose first record shows the rectangle; only that record's
         // matrix or depth is changed below.
         CBtn* button = ButtonOf(b.Add(Rectangle(100, 100)));
         button->records[0].matrix.translateX = kNaN;
         b.Place(button);
       },
       {"A button needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" shows a state scaled"}},
      {"a button whose state is scaled past its fields",
       [](Built& b) {
         CBtn* button = ButtonOf(b.Add(Rectangle(100, 100)));
         button->records[0].matrix.scaleX = 40000;
         b.Place(button);
       },
       {"A button needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" shows a state scaled"}},
      {"a button with a state one past the 16-bit depths",
       [](Built& b) {
         CBtn* button = ButtonOf(b.Add(Rectangle(100, 100)));
         // One past the 65535 depths told; the reason names depth 65536.
         button->records[0].depth = kMaxDepth + 1;
         b.Place(button);
       },
       {"A button needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" shows a state at depth 65536",
        "depths 1 to 65535."}},
      {"a sound one byte past what a record's 32-bit length carries",
       [](Built& b) {
         // FirstFrame() runs first, so the scene exists before the sound is attached to its frame.
         b.FirstFrame()->sound = new SoundInfo();
         // UINT32_MAX - 63 = 4294967232 bytes claimed over the 16 held, the figure the reason
         // tells.
         b.FirstFrame()->sound->sound = SoundClaiming(b, UINT32_MAX - 63);
       },
       {"A sound needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" has 4294967232 bytes of sound data",
        "less than 4 GiB"}},
  };
  // The same vector is returned on every call.
  return cases;
}

TEST(WriterRefusalReasons, EachRefusalTellsTheCallerWhatTheMovieHoldsBeyondTheFormat) {
  // RTLD_NOW resolves every symbol at load, so a missing one fails here; RTLD_LOCAL keeps the
  // library's symbols out of later lookups.
  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto buildSWF = Lookup<BuildSWFFn>(library, "BuildSWF");
  // Both entry points are looked up once and used for all rows.
  const auto buildScene = Lookup<BuildSceneFn>(library, "BuildScene");
  ASSERT_TRUE(buildSWF && buildScene);
  // What each refusal told, for a reader to look over.
  std::ofstream told(zentrix::testing::OutputDir() / "told.txt");
  // Each row gets a fresh Built, so no movie, symbol or kept byte carries into the next.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Built built;
    c.make(built);
    const auto path = zentrix::testing::OutputDir() / "refused.swf";
    // Removed first, so the existence check below can only see a file written by this row.
    std::filesystem::remove(path);
    // A fresh work context for each row, so the text read afterwards holds only this row's
    // refusal.
    CWorkContext work(nullptr, nullptr, 0, 100, 1);
    // sceneAlone rows go through BuildScene on the movie's first scene; all others through
    // BuildSWF with the row's keepIds.
    const int result = c.sceneAlone
                           ? buildScene(built.movie.get(), built.movie->scenes.front(), path.c_str(), &work)
                           : buildSWF(built.movie.get(), path.c_str(), &work, c.keepIds);
    // -1 is the refusal; with no file left at the path, nothing of the movie was written.
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Also writes what was told to told.txt for a reader to look over.
    ExpectToldReason(work.GetText().GetString(), c.told, c.name, told);
  }
  // Reached after every row, since the loop uses no ASSERT that would end the test early.
  dlclose(library);
}

}  // namespace

#endif
