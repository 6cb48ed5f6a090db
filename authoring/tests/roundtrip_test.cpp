// A component with shapes, a bitmap fill, an image, a text, a sound and nested clips: written,
// read into movies, written again.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "authoring/component.h"
#include "authoring/movie.h"
#include "authoring/tests/archive_bytes.h"
#include "authoring/tests/rectangle_shape.h"
#include "platform/mfc/archive.h"
#include "platform/testing/test_output.h"
#include "shapes/draw/draw_record.h"
#include "shapes/model/shape.h"

namespace {
using namespace authoring_test;

// Sound definitions come with the sound module; this stand-in stores its fields and some bytes.
class TestSound : public CGSound {
 public:
  CGSound* Clone() const override {
    auto* copy = new TestSound;
    copy->id = id;
    copy->name = name;
    copy->data = data;
    return copy;
  }
  // Storing and loading walk the same six fields in the same order, so a written sound reads back
  // field by field; changing the order or the set on one side breaks every byte comparison below.
  void Serialize(CArchive& ar, int) override {
    if (ar.IsStoring())
      ar << id << name << sourcePath << spareInteger << formatMode << data;
    else
      ar >> id >> name >> sourcePath >> spareInteger >> formatMode >> data;
  }
  CString data;
};

// Installs a factory that makes a TestSound while the object lives and clears it on destruction,
// so a test that builds or reads sounds must hold one for its whole run, and the factory does not
// outlive the test.
class RoundtripSoundModule {
 public:
  RoundtripSoundModule() {
    SetSoundDefinitionFactory([]() -> CGSound* { return new TestSound; });
  }
  ~RoundtripSoundModule() { SetSoundDefinitionFactory(nullptr); }
};

// Builds w * h pixels row by row, each mixed from the seed and its index with the top byte set;
// different seeds give different pictures (Picture(3, 2, 1) has 6 pixels), so the images of a
// movie can be told apart.
std::shared_ptr<ImageBitmap> Picture(int w, int h, uint32_t seed) {
  auto picture = std::make_shared<ImageBitmap>();
  picture->width = w;
  picture->height = h;
  for (int i = 0; i < w * h; ++i) picture->pixels.push_back(0xFF000000u | (seed * 2654435761u + i * 40503u));
  return picture;
}

// A 10 x 10 square with its bounds set.
CGShape* Square(int32_t fillId, int32_t lineId) {
  CGShape* shape = Rectangle(10, 10, lineId);
  shape->fillId = fillId;
  shape->maxX = 10;
  shape->maxY = 10;
  return shape;
}

// Each character is put at the head of the list, so after the loop the text reads 'K' then 'O';
// both carry the same outlines, colour and link, and the text has a font, a variable name and an
// embedded set.
CDText* TwoCharacterText() {
  auto* text = new CDText;
  text->textKind = 1;
  text->right = 40;
  text->bottom = 20;
  text->fontName = "Arial";
  text->variableName = "label";
  text->embeddedSets.push_back("Basic Latin");
  for (char c : {'O', 'K'}) {
    auto* ch = new CCharacter("Liberation Sans", 14);
    ch->character[0] = c;
    ch->colour = 0x336699;
    ch->cubicPoints = {CFPoint(0, 0), CFPoint(5, 0), CFPoint(5, 5)};
    ch->cubicFlags = {6, 2, 3};
    ch->quadraticPoints = ch->cubicPoints;
    ch->quadraticFlags = ch->cubicFlags;
    ch->linkUrl = "http://example.com/";
    ch->next = text->characters;
    text->characters = ch;
  }
  return text;
}

// An element of one unit of the given kind and id, moved only along x, so elements of the same
// kind on a frame can be told apart.
CSymbol* Element(int32_t kind, int32_t id, double x = 0) {
  auto* e = new CSymbol;
  e->AddUnit(kind, id);
  e->positionX = x;
  return e;
}

// Movie clip "outer" (id 3) places the clip "inner" (2), the graphic (1) and the text; its layer
// has a sound on frame 3. The inner clip shows the bitmap-filled shape and the image; the graphic
// shows the plain shape. Ids are those a fresh import gives, so the first file compares too.
struct Source {
  CMovie movie;
  int32_t outer = 0;
  // The order of these calls fixes every id the source gets, which is why the first export can
  // match one written from a fresh import.
  Source() {
    CMovie& m = movie;
    const int32_t image = m.AddImage(new CGImage(Picture(3, 2, 1)));
    const int32_t fillImage = m.AddImage(new CGImage(Picture(4, 4, 2)));
    const int32_t solid = m.fillStyles.AddSolid(0xFF8800, 80);
    // The bitmap fill names its image by the negated image id; the remapping test later expects -3
    // once the image becomes image 3.
    const int32_t tiled = m.fillStyles.AddBitmap(-fillImage);
    const int32_t line = m.lineStyles.FindOrAdd(3.0f, 0x112233, 100);
    const int32_t plain = m.AddShape(Square(solid, line));
    const int32_t bitmapShape = m.AddShape(Square(tiled, 0));
    const int32_t text = m.AddText(TwoCharacterText());
    auto* sound = new TestSound;
    sound->name = "click.wav";
    sound->data = "RIFF....";
    const int32_t soundId = m.AddSound(sound);

    CCyObject* graphic = m.AddSymbol(kTimelineGraphic, "gfx");
    graphic->layers->frames->AddElement(Element(kUnitShape, plain), &m);
    CCyObject* inner = m.AddSymbol(kTimelineMovieClip, "inner");
    CFrame* innerFrame = inner->layers->frames;
    innerFrame->AddElement(Element(kUnitShape, bitmapShape, 5), &m);
    innerFrame->AddElement(Element(kUnitImage, image, 6), &m);
    CCyObject* outerClip = m.AddSymbol(kTimelineMovieClip, "outer");
    outer = outerClip->id;
    CLayer* layer = outerClip->layers;
    CFrame* first = layer->frames;
    first->label = "begin";
    first->actions = "stop();";
    CSymbol* instance = first->AddElement(Element(kUnitMovieClip, inner->id, 20), &m);
    instance->instanceName = "inner_mc";
    instance->clipActions = "onClipEvent(enterFrame){}";
    instance->colourOn = 1;
    instance->colourTransform.alphaMultiplier = 50;
    first->AddElement(Element(kUnitGraphic, graphic->id, 30), &m);
    first->AddElement(Element(kUnitText, text, 40), &m);
    // The layer is first given three frames, then a blank keyframe at frame 3 that carries the
    // sound reference; the remapping test reads 2 back as its loop count and one envelope point.
    layer->InsertFrames(3);
    layer->InsertBlankKeyframe(3, 1);
    layer->GetFrame(3)->soundRef.Set(soundId, 1, 2, 5);
    layer->GetFrame(3)->soundRef.envelope.push_back({0, 100, 200});
    // A library item for the outer clip under its own name, which an export carries and an import
    // gives back to the top clip.
    auto* item = new CSymbol;
    item->AddUnit(kUnitMovieClip, outer);
    item->libraryName = "Menu Item";
    m.AddLibraryItem(item);
  }
};

// Writes into the test output folder and checks the result is 1; the path is returned even on
// failure, so the later file reads still run and report the difference.
std::string Export(CMovie& movie, int32_t kind, int32_t id, const std::string& name) {
  auto path = (zentrix::testing::OutputDir() / name).string();
  EXPECT_EQ(movie.ExportComponent(path.c_str(), kind, id), 1);
  return path;
}

// Three generations: the source's export, a fresh movie's export of it, and a further movie's
// export of that. b == c shows a read and write change nothing; a == b holds only because the
// source's ids are those a fresh import gives.
TEST(ComponentRoundTrip, ExportImportExportGivesIdenticalBytes) {
  RoundtripSoundModule sounds;
  Source source;
  const std::string first = Export(source.movie, kUnitMovieClip, source.outer, "first.kqz");

  CMovie fresh;
  int32_t kind = 0;
  int32_t id = 0;
  // kind and id are written by the import and reused for the second export and import.
  ASSERT_EQ(fresh.ImportComponent(first.c_str(), &kind, &id), 1);
  EXPECT_EQ(kind, kUnitMovieClip);
  const std::string second = Export(fresh, kind, id, "second.kqz");

  CMovie again;
  ASSERT_EQ(again.ImportComponent(second.c_str(), &kind, &id), 1);
  const std::string third = Export(again, kind, id, "third.kqz");

  const Bytes a = zentrix::testing::ReadFile(first);
  const Bytes b = zentrix::testing::ReadFile(second);
  const Bytes c = zentrix::testing::ReadFile(third);
  EXPECT_EQ(b, c);
  EXPECT_EQ(a, b);
  // Everything the item depends on travelled, and nothing else.
  EXPECT_EQ(again.CountShapes(), 2);
  EXPECT_EQ(again.CountImages(), 2);
  EXPECT_EQ(again.CountTexts(), 1);
  EXPECT_EQ(again.CountSounds(), 1);
  EXPECT_EQ(again.CountGraphics(), 1);
  EXPECT_EQ(again.CountMovieClips(), 2);
  EXPECT_EQ(again.GetItemName(kUnitMovieClip, id), "Menu Item");
  // Looking up id 1 in both movies works because the import kept the source's ids.
  EXPECT_TRUE(again.FindText(1)->IsEqual(*source.movie.FindText(1)));
  EXPECT_TRUE(again.FindImage(2)->IsSameBitmap(*source.movie.FindImage(2)));
}

// The target already holds one of each kind, so imported ids move past them: timelines start at 3
// (scene 1, graphic 2), shapes, images, texts and sounds at 2, fills after fill 2.
TEST(ComponentRoundTrip, ImportIntoAFilledMovieRemapsEveryReference) {
  RoundtripSoundModule sounds;
  Source source;
  const std::string file = Export(source.movie, kUnitMovieClip, source.outer, "outer.kqz");

  CMovie movie;
  movie.AddScene("Menu");                         // timeline 1
  movie.AddSymbol(kTimelineGraphic, "");          // timeline 2
  movie.AddShape(new CGShape);                    // shape 1
  movie.AddImage(new CGImage(Picture(1, 1, 9)));  // image 1
  movie.AddText(new CDText);                      // text 1
  auto* sound = new TestSound;
  movie.AddSound(sound);                     // sound 1
  movie.fillStyles.AddSolid(0x0000FF, 100);  // fill 2
  auto* item = new CSymbol;
  item->AddUnit(kUnitText, 1);
  movie.AddLibraryItem(item);  // item 1

  int32_t kind = 0;
  int32_t id = 0;
  ASSERT_EQ(movie.ImportComponent(file.c_str(), &kind, &id), 1);
  // Timelines: graphics first, then movie clips in ascending old id.
  const CCyObject* graphic = movie.FindTimeline(kTimelineGraphic, 3);
  const CCyObject* inner = movie.FindTimeline(kTimelineMovieClip, 4);
  const CCyObject* outer = movie.FindTimeline(kTimelineMovieClip, 5);
  ASSERT_TRUE(graphic && inner && outer);
  EXPECT_EQ(id, 5);
  EXPECT_EQ(graphic->name, "gfx");

  // Shapes 2 and 3, images 2 and 3, text 2, sound 2; fills appended at 3 and 4.
  const CGShape* plain = movie.FindShape(2);
  const CGShape* bitmapShape = movie.FindShape(3);
  ASSERT_TRUE(plain && bitmapShape);
  EXPECT_EQ(plain->fillId, 3);
  EXPECT_EQ(movie.fillStyles.Find(3)->colour, source.movie.fillStyles.Find(2)->colour);
  EXPECT_EQ(movie.lineStyles.Find(plain->lineId)->width, 3.0f);
  EXPECT_EQ(bitmapShape->fillId, 4);
  // The bitmap fill's negated id follows its image from 2 to 3.
  EXPECT_EQ(movie.fillStyles.Find(4)->bitmapId, -3);  // tiled fill of the new image 3
  EXPECT_EQ(movie.FindImage(3)->GetWidth(), 4);

  // Frame lists read in reverse of the order Source added elements: the inner frame shows the
  // image before the shape, the outer the text, the graphic, then the clip.
  const CSymbol* onGraphic = graphic->layers->frames->elements;
  EXPECT_TRUE(onGraphic->RefersTo(kUnitShape, 2));
  const CFrame* innerFrame = inner->layers->frames;
  EXPECT_TRUE(innerFrame->elements->RefersTo(kUnitImage, 2));
  EXPECT_TRUE(innerFrame->elements->next->RefersTo(kUnitShape, 3));
  const CFrame* outerFrame = outer->layers->frames;
  EXPECT_TRUE(outerFrame->elements->RefersTo(kUnitText, 2));
  EXPECT_TRUE(outerFrame->elements->next->RefersTo(kUnitGraphic, 3));
  EXPECT_TRUE(outerFrame->elements->next->next->RefersTo(kUnitMovieClip, 4));
  EXPECT_EQ(outerFrame->elements->next->next->instanceName, "inner_mc");
  const CFrame* soundFrame = outer->layers->GetFrame(3);
  EXPECT_EQ(soundFrame->soundRef.soundId, 2);
  EXPECT_EQ(soundFrame->soundRef.loopCount, 2);
  ASSERT_EQ(soundFrame->soundRef.envelope.size(), 1u);
  EXPECT_EQ(movie.FindSound(2)->name, "click.wav");

  // Library items: the text, then the graphic, then the clips; the top one keeps its name.
  EXPECT_EQ(movie.CountLibraryItems(), 5);
  EXPECT_EQ(movie.GetItemName(kUnitText, 2), "Symbol 2");
  EXPECT_EQ(movie.GetItemName(kUnitGraphic, 3), "Symbol 3");
  EXPECT_EQ(movie.GetItemName(kUnitMovieClip, 4), "Symbol 4");
  EXPECT_EQ(movie.GetItemName(kUnitMovieClip, 5), "Menu Item");
}

// A clone shares the decoded pixels of each image with its source but has its own streams, shapes,
// shape records and fill styles; the counters are copied so new items in the copy get the ids they
// would get in the source.
TEST(ComponentRoundTrip, MovieClonesShareNothingButPicturesWithTheirSource) {
  RoundtripSoundModule sounds;
  Source source;
  std::unique_ptr<CMovie> copy(source.movie.Clone());
  EXPECT_EQ(copy->CountMovieClips(), 2);
  EXPECT_EQ(copy->timelineCounter, source.movie.timelineCounter);
  EXPECT_EQ(copy->elementCounter, source.movie.elementCounter);
  CGImage* image = copy->FindImage(1);
  ASSERT_NE(image, nullptr);
  // Only the decoded pixels, which nobody changes, are shared: they outlive the source (below).
  EXPECT_EQ(image->bitmap.get(), source.movie.FindImage(1)->bitmap.get());
  EXPECT_NE(image->stream.get(), source.movie.FindImage(1)->stream.get());
  EXPECT_TRUE(image->IsSameBitmap(*source.movie.FindImage(1)));
  EXPECT_NE(copy->FindShape(1), source.movie.FindShape(1));
  EXPECT_NE(copy->FindShape(1)->records, source.movie.FindShape(1)->records);
  EXPECT_NE(copy->fillStyles.Find(3), source.movie.fillStyles.Find(3));
  // The copy alone writes the same component as its source.
  const std::string fromSource = Export(source.movie, kUnitMovieClip, source.outer, "source.kqz");
  const std::string fromCopy = Export(*copy, kUnitMovieClip, source.outer, "copy.kqz");
  // The source is cleared only after both exports, so the comparison shows the copy wrote alone;
  // the export after the clear shows nothing the copy uses was freed with the source.
  source.movie.Clear();
  EXPECT_EQ(zentrix::testing::ReadFile(fromSource), zentrix::testing::ReadFile(fromCopy));
  const std::string afterClear = Export(*copy, kUnitMovieClip, source.outer, "copy_after.kqz");
  EXPECT_EQ(zentrix::testing::ReadFile(fromCopy), zentrix::testing::ReadFile(afterClear));
}

}  // namespace

namespace {

// Build jobs work on their own copies on their own threads, while the source goes on changing.
TEST(ComponentRoundTrip, ClonesAreUsedOnOtherThreads) {
  // A reference clone runs the job on this thread to give the expected file; three more clones run
  // it at once on their own threads while the source is changed and cleared, and each must write
  // the same bytes.
  RoundtripSoundModule sounds;
  Source source;
  // What a job does with its copy: draw the top clip, build pixel buffers, write the component
  // (which stores the drawn elements' bounds too).
  auto job = [&](CMovie& copy, const std::string& path) {
    CSymbol placed;
    placed.AddUnit(kUnitMovieClip, source.outer);
    CDDrawRecord* records = nullptr;
    // Drawing the top clip builds records through the copy only; the list is freed at once, as
    // only its side effects on bounds matter to the export.
    placed.BuildDrawRecords(&records, nullptr, &copy);
    DeleteDrawRecordList(records);
    // Pixel buffers are built on every image of the copy, whose decoded pixels the other copies
    // share.
    for (CGImage* image = copy.images; image; image = image->next) image->BuildPixelBuffer();
    CGComExporter exporter(&copy);
    exporter.ExportComponentFile(path.c_str(), kUnitMovieClip, source.outer);
  };
  const std::string expected = (zentrix::testing::OutputDir() / "expected.kqz").string();
  std::unique_ptr<CMovie> reference(source.movie.Clone());
  job(*reference, expected);

  std::vector<std::unique_ptr<CMovie>> copies;
  for (int i = 0; i < 3; ++i) copies.emplace_back(source.movie.Clone());
  // Both vectors are filled before any thread starts and never resized, so the references each
  // thread takes stay valid until the joins.
  std::vector<std::string> paths(copies.size());
  std::vector<std::thread> jobs;
  for (size_t i = 0; i < copies.size(); ++i) {
    paths[i] = (zentrix::testing::OutputDir() / ("job" + std::to_string(i) + ".kqz")).string();
    // i is captured by value so each thread keeps its own index after the loop moves on.
    jobs.emplace_back([&, i] { job(*copies[i], paths[i]); });
  }
  // Changing and clearing the source while the jobs run must not reach any copy's output.
  source.movie.FindShape(1)->maxX = 99;
  source.movie.Clear();
  for (std::thread& thread : jobs) thread.join();
  for (const std::string& path : paths)
    EXPECT_EQ(zentrix::testing::ReadFile(path), zentrix::testing::ReadFile(expected)) << path;
}

}  // namespace
