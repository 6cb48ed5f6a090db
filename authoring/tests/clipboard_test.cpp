// The internal clipboard: a layer copied with the definitions it uses and pasted as a copy with a
// new name, reusing equal definitions and adding copies of the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "authoring/clipboard.h"
#include "authoring/movie.h"
#include "authoring/paste_matches.h"
#include "authoring/project.h"
#include "authoring/tests/component_makers.h"
#include "authoring/tests/current_movie.h"
#include "platform/gdiplus/tests/gif_bytes.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace {

class NamedSound : public CGSound {
 public:
  CGSound* Clone() const override {
    auto* copy = new NamedSound;
    copy->id = id;
    copy->name = name;
    return copy;
  }
  bool IsEqual(const CGSound& other) const override { return name == other.name; }
};

std::shared_ptr<ImageBitmap> Picture(uint32_t seed) {
  auto picture = std::make_shared<ImageBitmap>();
  picture->width = 2;
  picture->height = 2;
  for (uint32_t i = 0; i < 4; ++i) picture->pixels.push_back(0xFF000000u | (seed * 7919u + i));
  return picture;
}

using authoring_test::CurrentMovie;

CSymbol* Place(CMovie& m, CFrame* frame, int32_t kind, int32_t id) {
  auto* e = new CSymbol;
  e->AddUnit(kind, id);
  return frame->AddElement(e, &m);
}

// A scene whose first layer places a shape with a tiled bitmap fill, an image, a text and a clip
// (which places a second shape), with a sound on its first frame.
struct SourceMovie {
  std::unique_ptr<CMovie> movie;
  int32_t image = 0, shape = 0, text = 0, clip = 0, sound = 0;
  CSymbol* clipElement = nullptr;
  SourceMovie() {
    zentrix::ui::ScriptedResponder boxes;
    movie.reset(CMovie::CreateWithScene());
    CMovie& m = *movie;
    image = m.AddImage(new CGImage(Picture(1)));
    auto* s = new CGShape;
    s->fillId = m.fillStyles.AddBitmap(-image);
    s->lineId = m.lineStyles.FindOrAdd(2.0f, 0x112233, 100);
    shape = m.AddShape(s);
    text = m.AddText(new CDText);
    auto* textItem = new CSymbol;
    textItem->AddUnit(kUnitText, text);
    m.AddLibraryItem(textItem);
    CCyObject* clipTimeline = m.AddSymbol(kTimelineMovieClip, "clip");
    clip = clipTimeline->id;
    auto* clipItem = new CSymbol;
    clipItem->AddUnit(kUnitMovieClip, clip);
    m.AddLibraryItem(clipItem);
    clipElement = Place(m, clipTimeline->layers->frames, kUnitShape, m.AddShape(new CGShape));
    auto* snd = new NamedSound;
    snd->name = "beep";
    sound = m.AddSound(snd);
    CFrame* frame = m.scenes->layers->frames;
    frame->soundRef.SetSoundId(sound);
    for (auto [kind, id] :
         {std::pair{kUnitShape, shape}, {kUnitImage, image}, {kUnitText, text}, {kUnitMovieClip, clip}})
      Place(m, frame, kind, id);
  }
};

struct Counts {
  int shapes, images, texts, clips, items, sounds;
  bool operator==(const Counts&) const = default;
};

Counts CountsOf(const CMovie& m) {
  return {m.CountShapes(),     m.CountImages(),       m.CountTexts(),
          m.CountMovieClips(), m.CountLibraryItems(), m.CountSounds()};
}

TEST(Clipboard, PasteIntoTheSourceMovieReusesAllButShapes) {
  SourceMovie source;
  CMovie& m = *source.movie;
  CurrentMovie current(&m);
  CCyObject* scene = m.scenes;
  scene->CopyLayerToClipboard();
  const CLayerBuffer* buffer = TheProject().GetLayerBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(TheProject().clipboardSource, &m);
  EXPECT_EQ(buffer->library->shapes.size(), 2u);  // the layer's and the clip's
  EXPECT_EQ(buffer->library->timelines.size(), 1u);
  EXPECT_EQ(buffer->library->items.size(), 2u);

  const Counts before = CountsOf(m);
  CLayer* pasted = scene->PasteLayer();
  ASSERT_NE(pasted, nullptr);
  Counts expected = before;
  expected.shapes += 1;
  EXPECT_EQ(CountsOf(m), expected);
  EXPECT_EQ(pasted->name, "Layer 1 copy");
  EXPECT_EQ(scene->layers, pasted);  // before the current layer, at the top
  EXPECT_EQ(pasted->position, 1);
  EXPECT_EQ(pasted->kind, kLayerNormal);
  EXPECT_EQ(pasted->parentFolder, -1);
  EXPECT_EQ(pasted->frames->soundRef.GetSoundId(), source.sound);
  for (const CSymbol* e = pasted->frames->elements; e; e = e->next) {
    EXPECT_EQ(e->layerId, pasted->id);
    EXPECT_EQ(e->guideLayerId, -1);
    const int32_t kind = e->FirstKind();
    const int32_t expectedId = kind == kUnitShape       ? m.shapeCounter
                               : kind == kUnitMovieClip ? source.clip
                               : kind == kUnitImage     ? source.image
                                                        : source.text;
    EXPECT_EQ(e->FirstDefinitionId(), expectedId) << "kind " << kind;
  }
  EXPECT_EQ(scene->PasteLayer()->name, "Layer 1 copy 1");
}

TEST(Clipboard, PasteIntoAnotherMovieAddsCopiesAndKeepsTiledFillsTiled) {
  SourceMovie source;
  std::unique_ptr<CMovie> other;
  {
    zentrix::ui::ScriptedResponder boxes;
    other.reset(CMovie::CreateWithScene());
  }
  // The other movie already has the picture of the element of kind 6, and another one first.
  other->AddImage(new CGImage(Picture(9)));
  const int32_t same = other->AddImage(new CGImage(Picture(1)));
  {
    CurrentMovie current(source.movie.get());
    source.movie->scenes->CopyLayerToClipboard();
    TheProject().SetCurrentMovie(other.get());
    CLayer* pasted = other->scenes->PasteLayer();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->name, "Layer 1 copy");
    EXPECT_EQ(other->CountImages(), 2);
    EXPECT_EQ(other->CountMovieClips(), 1);
    EXPECT_EQ(other->CountTexts(), 1);
    EXPECT_EQ(other->CountLibraryItems(), 2);
    EXPECT_EQ(other->CountShapes(), 2);
    EXPECT_EQ(other->CountSounds(), 1);
    for (const CSymbol* e = pasted->frames->elements; e; e = e->next) {
      if (e->FirstKind() == kUnitImage) {
        EXPECT_EQ(e->FirstDefinitionId(), same);
      }
      if (e->FirstKind() != kUnitShape) continue;
      const CGShape* shape = other->FindShape(e->FirstDefinitionId());
      ASSERT_NE(shape, nullptr);
      const CFillStyle* fill = other->fillStyles.Find(shape->fillId);
      ASSERT_NE(fill, nullptr);
      EXPECT_EQ(fill->bitmapId, -same);
      ASSERT_NE(other->lineStyles.Find(shape->lineId), nullptr);
      EXPECT_EQ(other->lineStyles.Find(shape->lineId)->width, 2.0f);
    }
  }
}

TEST(Clipboard, ATimelineThatDiffersInAColourTransformIsAddedAnew) {
  SourceMovie source;
  CMovie& m = *source.movie;
  CurrentMovie current(&m);
  m.scenes->CopyLayerToClipboard();
  source.clipElement->colourOn = 1;
  source.clipElement->colourTransform.redMultiplier = 50;
  const int items = m.CountLibraryItems();
  CLayer* pasted = m.scenes->PasteLayer();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(m.CountMovieClips(), 2);
  EXPECT_EQ(m.CountLibraryItems(), items + 1);
  const CSymbol* placed = nullptr;
  for (const CSymbol* e = pasted->frames->elements; e; e = e->next) {
    if (e->FirstKind() == kUnitMovieClip) placed = e;
  }
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->FirstDefinitionId(), m.movieClips->next->id);
  EXPECT_NE(m.FindLibraryItemByRef(kUnitMovieClip, placed->FirstDefinitionId()), nullptr);
}

TEST(Clipboard, ATimelineWhoseLayerDiffersIsAddedAnew) {
  struct Case {
    const char* change;
    void (*apply)(CLayer&);
    bool reused;
  } const cases[] = {
      {"nothing", [](CLayer&) {}, true},
      {"its name", [](CLayer& l) { l.name = "renamed"; }, true},
      {"its type", [](CLayer& l) { l.kind = kLayerGuide; }, false},
      {"its position", [](CLayer& l) { l.position = 7; }, false},
      {"its excluded flag", [](CLayer& l) { l.excluded = 1; }, false},
      {"its guide id", [](CLayer& l) { l.guideId = 4; }, false},
      {"its mask id", [](CLayer& l) { l.maskId = 4; }, false},
      {"its next frame id", [](CLayer& l) { l.nextFrameId += 3; }, false},
  };
  for (const Case& c : cases) {
    SourceMovie source;
    CMovie& m = *source.movie;
    CurrentMovie current(&m);
    m.scenes->CopyLayerToClipboard();
    c.apply(*m.movieClips->layers);
    ASSERT_NE(m.scenes->PasteLayer(), nullptr) << c.change;
    EXPECT_EQ(m.CountMovieClips(), c.reused ? 1 : 2) << c.change;
  }
}

TEST(Clipboard, AClipPlacingItselfPastesIntoAFiniteCopy) {
  SourceMovie source;
  CMovie& m = *source.movie;
  CCyObject* clip = m.FindTimeline(kTimelineMovieClip, source.clip);
  Place(m, clip->layers->frames, kUnitMovieClip, source.clip);
  std::unique_ptr<CMovie> other;
  {
    zentrix::ui::ScriptedResponder boxes;
    other.reset(CMovie::CreateWithScene());
  }
  CurrentMovie current(&m);
  m.scenes->CopyLayerToClipboard();
  // Pasting back compares the clip with its own copy through its own placement.
  ASSERT_NE(m.scenes->PasteLayer(), nullptr);
  EXPECT_EQ(m.CountMovieClips(), 1);
  TheProject().SetCurrentMovie(other.get());
  ASSERT_NE(other->scenes->PasteLayer(), nullptr);
  ASSERT_EQ(other->CountMovieClips(), 1);
  const CCyObject* copy = other->movieClips;
  bool placesItself = false;
  for (const CSymbol* e = copy->layers->frames->elements; e; e = e->next)
    placesItself |= e->RefersTo(kUnitMovieClip, copy->id);
  EXPECT_TRUE(placesItself);
}

TEST(Clipboard, PastedLayerTakesItsRelationFromTheLayerAbove) {
  struct Case {
    const char* name;
    int32_t aboveKind;
    int32_t kind, guideId, maskId;
  };
  const Case cases[] = {
      {"below a mask", kLayerMask, kLayerMasked, -1, 100},
      {"below a guide", kLayerGuide, kLayerGuided, 100, -1},
      {"below a folder", kLayerFolder, kLayerNormal, 5, 6},
      {"below a normal layer", kLayerNormal, kLayerNormal, 0, 0},
  };
  for (const Case& c : cases) {
    SourceMovie source;
    CMovie& m = *source.movie;
    CurrentMovie current(&m);
    CCyObject* scene = m.scenes;
    scene->CopyLayerToClipboard();
    auto* above = new CLayer;
    above->id = 100;
    above->kind = c.aboveKind;
    above->guideId = 5;
    above->maskId = 6;
    above->parentFolder = 3;
    above->depth = 2;
    above->next = scene->layers;
    scene->layers = above;
    scene->SetCurrentLayer(above->next->id);
    CLayer* pasted = scene->PasteLayer();
    ASSERT_NE(pasted, nullptr) << c.name;
    EXPECT_EQ(above->next, pasted) << c.name;
    EXPECT_EQ(pasted->kind, c.kind) << c.name;
    EXPECT_EQ(pasted->guideId, c.guideId) << c.name;
    EXPECT_EQ(pasted->maskId, c.maskId) << c.name;
    EXPECT_EQ(pasted->parentFolder, c.aboveKind == kLayerNormal ? 0 : 3) << c.name;
    EXPECT_EQ(pasted->position, 2) << c.name;
  }
}

TEST(Clipboard, NothingWithoutACurrentMovieOrBuffer) {
  SourceMovie source;
  CMovie& m = *source.movie;
  m.scenes->CopyLayerToClipboard();
  EXPECT_EQ(TheProject().GetLayerBuffer(), nullptr);
  CurrentMovie current(&m);
  EXPECT_EQ(m.scenes->PasteLayer(), nullptr);
  m.scenes->CutLayer();  // the only layer: copied, then refused by the deletion
  EXPECT_NE(TheProject().GetLayerBuffer(), nullptr);
}

TEST(Clipboard, BuffersAppendInOrderAndFindTheNewestCopy) {
  CLibraryBuffer library;
  CGShape first;
  first.id = 4;
  first.maxX = 1;
  CGShape second;
  second.id = 4;
  second.maxX = 2;
  library.AddShape(first);
  library.AddShape(second);
  ASSERT_NE(library.FindShape(4), nullptr);
  EXPECT_EQ(library.FindShape(4)->maxX, 2);
  EXPECT_EQ(library.FindShape(5), nullptr);
  CSymbol item;
  item.AddUnit(kUnitText, 9);
  library.AddItem(item);
  EXPECT_NE(library.FindItemByRef(kUnitText, 9), nullptr);
  EXPECT_EQ(library.FindItemByRef(kUnitText, 8), nullptr);

  CGraphicsBuffer graphics;
  for (int32_t id : {1, 2, 3}) {
    auto* e = new CSymbol;
    e->id = id;
    graphics.Append(e);
  }
  EXPECT_EQ(graphics.first->id, 1);
  EXPECT_EQ(graphics.last->id, 3);
  EXPECT_EQ(graphics.first->CountList(), 3);
  auto frames = std::make_unique<CFrameBuffer>();
  frames->Append(new CFrame);
  frames->Append(new CFrame);
  EXPECT_EQ(frames->first->CountList(), 2);
  EXPECT_EQ(frames->value, 0);
  CFramesBuffer runs;
  runs.Append(std::move(frames));
  EXPECT_EQ(runs.entries.size(), 1u);
}

}  // namespace

namespace paste_order {
namespace at = authoring_test;

// Pastes a layer of one element per reference, with the buffer's definitions: each reference as
// the paste maps it.
std::vector<int32_t> PasteReferences(CMovie& movie, const CLibraryBuffer& buffer,
                                     const std::vector<std::pair<int32_t, int32_t>>& references) {
  std::vector<CSymbol*> elements;
  for (std::size_t i = 0; i < references.size(); ++i)
    elements.push_back(at::MakeElement(static_cast<int32_t>(i + 1), {references[i]}));
  std::unique_ptr<CLayer> layer(at::MakeLayer(1, 1, {at::MakeKeyframe(1, 1, elements)}));
  CPasteGComImporter importer(&movie, &buffer);
  importer.RemapLayer(*layer);
  std::vector<int32_t> mapped;
  for (const CSymbol* e = layer->frames->elements; e; e = e->next) mapped.push_back(e->FirstDefinitionId());
  return mapped;
}

CGImage* Deferred(uint32_t seed) {
  const std::vector<BYTE> bytes = CGImage(Picture(seed)).Encode();
  return CGImage::CreateDeferred(CDeferredPicture::FromBytes({bytes.begin(), bytes.end()}));
}

TEST(Clipboard, APictureMapsToTheFirstOfTheMovieShowingTheSamePixelsOrBytes) {
  // More pictures of one size than are compared one by one, equal ones among them.
  CMovie movie;
  std::vector<CGImage*> images{new CGImage(Picture(1)), new CGImage(Picture(2)), Deferred(5)};
  for (int i = 0; i < 12; ++i) images.push_back(new CGImage(Picture(4)));
  images.push_back(Deferred(5));
  images.push_back(new CGImage(Picture(2)));
  movie.AddImages(images);  // numbered 1..17 in this order
  CLibraryBuffer buffer;
  const std::unique_ptr<CGImage> pasted[] = {
      std::make_unique<CGImage>(Picture(4)), std::unique_ptr<CGImage>(Deferred(5)),
      std::unique_ptr<CGImage>(Deferred(4)), std::make_unique<CGImage>(Picture(2)),
      std::make_unique<CGImage>(Picture(6))};
  for (std::size_t i = 0; i < std::size(pasted); ++i) {
    pasted[i]->id = static_cast<int32_t>(i + 1);
    buffer.AddImage(*pasted[i]);
  }
  const std::vector<int32_t> mapped = PasteReferences(
      movie, buffer, {{kUnitImage, 1}, {kUnitImage, 2}, {kUnitImage, 3}, {kUnitImage, 4}, {kUnitImage, 5}});
  // Same pixels; same file bytes; same pixels decoded from a file; same pixels; none, so added.
  EXPECT_EQ(mapped, (std::vector<int32_t>{4, 3, 4, 2, 18}));
  EXPECT_EQ(movie.CountImages(), 18);
}

// A definition holding picture file bytes that did not decode.
CGImage* Undecoded(const std::vector<BYTE>& bytes) {
  auto* image = new CGImage;
  image->stream = std::make_unique<Gdiplus::MemoryStream>(bytes);
  image->bitmap = std::make_shared<Gdiplus::Bitmap>(image->stream.get());
  return image;
}

TEST(Clipboard, APictureThatDidNotDecodeMapsOnlyToOneOfItsBytes) {
  // Without pixels to compare, pictures that did not decode are told apart by their bytes: one is
  // never taken for another (its bytes would be lost to the paste), nor for a decoded picture.
  for (int decoded : {1, 12}) {  // 12: more of one size than are compared one by one
    SCOPED_TRACE(decoded);
    CMovie movie;
    std::vector<CGImage*> images{Undecoded({'a', 'a'})};
    for (int i = 0; i < decoded; ++i) images.push_back(new CGImage(Picture(1)));
    images.push_back(Undecoded({'b', 'b'}));
    movie.AddImages(images);
    const int32_t aa = images.front()->id, bb = images.back()->id;
    CLibraryBuffer buffer;
    const std::unique_ptr<CGImage> pasted[] = {std::unique_ptr<CGImage>(Undecoded({'b', 'b'})),
                                               std::unique_ptr<CGImage>(Undecoded({'c', 'c'})),
                                               std::unique_ptr<CGImage>(Undecoded({'a', 'a'}))};
    for (std::size_t i = 0; i < std::size(pasted); ++i) {
      pasted[i]->id = static_cast<int32_t>(i + 1);
      buffer.AddImage(*pasted[i]);
    }
    const std::vector<int32_t> mapped =
        PasteReferences(movie, buffer, {{kUnitImage, 1}, {kUnitImage, 2}, {kUnitImage, 3}});
    const int32_t added = bb + 1;
    EXPECT_EQ(mapped, (std::vector<int32_t>{bb, added, aa}));
    ASSERT_NE(movie.FindImage(added), nullptr);
    EXPECT_EQ(*movie.FindImage(added)->FileBytes(), (std::vector<BYTE>{'c', 'c'}));
  }
}

TEST(Clipboard, AnAnimationMapsOnlyToOneOfItsFrames) {
  // Animations that show the same first frame: a paste that took one for the other would drop the
  // later frames of the one it pasted.
  using gdiplus_test::MakeGif;
  const std::vector<BYTE> redGreen = MakeGif(2, 1, {{1, 1}, {2, 2}}, {10, 10});
  const std::vector<BYTE> redBlue = MakeGif(2, 1, {{1, 1}, {3, 3}}, {10, 10});
  for (int stills : {0, 12}) {  // 12: more of one size than are compared one by one
    SCOPED_TRACE(stills);
    CMovie movie;
    std::vector<CGImage*> images;
    for (int i = 0; i < stills; ++i) images.push_back(Undecoded(MakeGif(2, 1, {{1, 1}}, {})));
    images.push_back(Undecoded(redGreen));
    movie.AddImages(images);
    const int32_t animation = images.back()->id;
    CLibraryBuffer buffer;
    const std::unique_ptr<CGImage> pasted[] = {std::unique_ptr<CGImage>(Undecoded(redBlue)),
                                               std::unique_ptr<CGImage>(Undecoded(redGreen))};
    for (std::size_t i = 0; i < std::size(pasted); ++i) {
      pasted[i]->id = static_cast<int32_t>(i + 1);
      buffer.AddImage(*pasted[i]);
    }
    EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitImage, 1}, {kUnitImage, 2}}),
              (std::vector<int32_t>{animation + 1, animation}));
    ASSERT_NE(movie.FindImage(animation + 1), nullptr);
    EXPECT_EQ(*movie.FindImage(animation + 1)->FileBytes(), redBlue);
  }
}

TEST(Clipboard, ASoundMapsToTheFirstOfTheMovieWithItsContent) {
  class KeyedSound : public NamedSound {
   public:
    CGSound* Clone() const override {
      auto* copy = new KeyedSound;
      copy->id = id;
      copy->name = name;
      return copy;
    }
    std::optional<CSoundContent> Content() const override {
      CSoundContent content;
      content.values = {static_cast<int64_t>(name.str().size())};
      content.bytes = reinterpret_cast<const unsigned char*>(name.GetString());
      content.length = name.str().size();
      return content;
    }
  };
  auto sound = [](const char* name, bool keyed) {
    CGSound* s = keyed ? new KeyedSound : new NamedSound;
    s->name = name;
    return s;
  };
  CMovie movie;
  // A sound laid out by no key is compared with every one.
  movie.AddSounds(
      {sound("a", true), sound("b", true), sound("c", false), sound("b", true), sound("c", true)});
  CLibraryBuffer buffer;
  const char* names[] = {"b", "c", "d"};
  for (int32_t i = 0; i < 3; ++i) {
    std::unique_ptr<CGSound> s(sound(names[i], true));
    s->id = i + 1;
    buffer.AddSound(*s);
  }
  EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitSound, 1}, {kUnitSound, 2}, {kUnitSound, 3}}),
            (std::vector<int32_t>{2, 3, 6}));
}

// Graphics, each with its library item, graphic i showing what shows[i] names.
void AddGraphics(CMovie& movie, const std::vector<std::pair<int32_t, int32_t>>& shows,
                 const std::vector<int32_t>& itemOrder) {
  std::vector<CCyObject*> graphics;
  for (std::size_t i = 0; i < shows.size(); ++i)
    graphics.push_back(
        at::MakeGraphic(static_cast<int32_t>(i + 1), {at::MakeElement(1, {shows[i]})}).release());
  movie.AddTimelines(graphics);
  std::vector<CSymbol*> items;
  for (int32_t id : itemOrder) items.push_back(at::MakeElement(0, {{kUnitGraphic, id}}));
  movie.AddLibraryItems(items);
}

// The shapes, and graphics with their library items, graphic i showing shape i, listed in order.
void AddGraphicsOfShapes(CMovie& movie, const std::vector<CGShape*>& shapes) {
  movie.AddShapes(shapes);
  std::vector<std::pair<int32_t, int32_t>> shows;
  std::vector<int32_t> order;
  for (const CGShape* shape : shapes) {
    shows.emplace_back(kUnitShape, shape->id);
    order.push_back(static_cast<int32_t>(order.size() + 1));
  }
  AddGraphics(movie, shows, order);
}

// Pastes graphic 1 of the buffer, placing its shape 7 by `element` and listed by `item` (plain
// ones for null), into the movie of `count` graphics: it maps to graphic `expected`, or to a new
// copy for 0.
void ExpectGraphicMapsTo(CMovie& movie, CLibraryBuffer& buffer, int32_t count, int32_t expected,
                         CSymbol* element = nullptr, const CSymbol* item = nullptr) {
  buffer.AddTimeline(*at::MakeGraphic(1, {element ? element : at::MakeElement(1, {{kUnitShape, 7}})}));
  std::unique_ptr<CSymbol> plain(at::MakeElement(0, {{kUnitGraphic, 1}}));
  buffer.AddItem(item ? *item : *plain);
  EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitGraphic, 1}}),
            (std::vector<int32_t>{expected ? expected : count + 1}));
  EXPECT_EQ(movie.CountGraphics(), expected ? count : count + 1);
}

TEST(Clipboard, ATimelineMapsToTheFirstEqualOneInTheOrderOfTheLibrary) {
  CMovie movie;
  movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
  // Graphics 1 and 2 show the shape, graphic 3 shows graphic 1; the items list 3, 2, then 1.
  AddGraphics(movie, {{kUnitShape, 1}, {kUnitShape, 1}, {kUnitGraphic, 1}}, {3, 2, 1});
  CLibraryBuffer buffer;
  buffer.AddShape(*at::MakeShape(7, 0, 0, 0, {}));
  const std::pair<int32_t, int32_t> shows[] = {{kUnitShape, 7}, {kUnitGraphic, 1}};
  for (int32_t i = 0; i < 2; ++i) {
    buffer.AddTimeline(*at::MakeGraphic(i + 1, {at::MakeElement(1, {shows[i]})}));
    buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitGraphic, i + 1}})));
  }
  EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitGraphic, 1}, {kUnitGraphic, 2}}),
            (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(movie.CountGraphics(), 3);
}

// A graphic no library item lists, shown by a clip and placed by the layer, pastes as the
// movie's first equal graphic whatever lists it, or else as a copy (listed by no item either)
// showing a copy of its shape: never as a reference to no graphic.
TEST(Clipboard, AGraphicWithoutALibraryItemMapsToAnEqualOneOrItsCopy) {
  struct Case {
    const char* movie;
    bool equalGraphic;  // the movie's graphic 2 shows an equal shape (graphic 1 shows none)
    bool listed;        // a library item lists it
  } const cases[] = {
      {"empty", false, false}, {"unlisted equal graphic", true, false}, {"listed equal graphic", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    CMovie movie;
    if (c.equalGraphic) {
      movie.AddShapes({at::MakeShape(0, 0, 0, 2, {}).release()});
      movie.AddTimelines({at::MakeGraphic(1, {}).release(),
                          at::MakeGraphic(2, {at::MakeElement(1, {{kUnitShape, 1}})}).release()});
      if (c.listed) movie.AddLibraryItems({at::MakeElement(0, {{kUnitGraphic, 2}})});
    }
    const int graphics = movie.CountGraphics();
    const int items = movie.CountLibraryItems();
    CLibraryBuffer buffer;
    buffer.AddShape(*at::MakeShape(7, 0, 0, 2, {}));
    buffer.AddTimeline(*at::MakeGraphic(1, {at::MakeElement(1, {{kUnitShape, 7}})}));
    buffer.AddTimeline(*at::MakeTimeline(
        2, kTimelineMovieClip,
        {at::MakeLayer(1, 2, {at::MakeKeyframe(1, 1, {at::MakeElement(1, {{kUnitGraphic, 1}})})})}));
    buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitMovieClip, 2}})));

    const std::vector<int32_t> mapped =
        PasteReferences(movie, buffer, {{kUnitMovieClip, 2}, {kUnitGraphic, 1}});
    ASSERT_EQ(mapped.size(), 2u);
    const CCyObject* clip = movie.FindTimeline(kTimelineMovieClip, mapped[0]);
    ASSERT_NE(clip, nullptr);
    const CCyObject* graphic = movie.FindTimeline(kTimelineGraphic, mapped[1]);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(clip->layers->frames->elements->FirstDefinitionId(), graphic->id);
    if (c.equalGraphic) {
      EXPECT_EQ(graphic->id, 2);
      EXPECT_EQ(movie.CountGraphics(), graphics);
    } else {
      EXPECT_EQ(movie.CountGraphics(), graphics + 1);
      EXPECT_EQ(movie.FindLibraryItemByRef(kUnitGraphic, graphic->id), nullptr);
    }
    // What the graphic shows is the movie's, equal to what was copied.
    const CGShape* shown = movie.FindShape(graphic->layers->frames->elements->FirstDefinitionId());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsEqual(*buffer.FindShape(7)));
    EXPECT_EQ(movie.CountLibraryItems(), items + 1);  // the clip's
  }
  {
    // One that places itself: its copy places the copy, and pasted again it is that copy.
    CLibraryBuffer buffer;
    buffer.AddTimeline(*at::MakeGraphic(1, {at::MakeElement(1, {{kUnitGraphic, 1}})}));
    CMovie movie;
    EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitGraphic, 1}}), (std::vector<int32_t>{1}));
    EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitGraphic, 1}}), (std::vector<int32_t>{1}));
    ASSERT_EQ(movie.CountGraphics(), 1);
    EXPECT_EQ(movie.graphics->layers->frames->elements->FirstDefinitionId(), 1);
  }
}

// Graphics 1 and 2 show each other; graphic 3 shows graphic 2, so it shows what graphic 1 shows.
void AddCycle(CLibraryBuffer& buffer) {
  const int32_t shows[] = {2, 1, 2};
  for (int32_t i = 0; i < 3; ++i) {
    buffer.AddTimeline(*at::MakeGraphic(i + 1, {at::MakeElement(1, {{kUnitGraphic, shows[i]}})}));
    buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitGraphic, i + 1}})));
  }
}

TEST(Clipboard, ACopyOfACycleFilledByThePasteAnswersALaterEqualTimeline) {
  CLibraryBuffer buffer;
  AddCycle(buffer);
  CMovie movie;
  const std::vector<int32_t> mapped = PasteReferences(movie, buffer, {{kUnitGraphic, 1}, {kUnitGraphic, 3}});
  // The copies of 1 and 2; graphic 3 equals the copy of 2, whose item is listed first.
  ASSERT_EQ(movie.CountGraphics(), 2);
  const CCyObject* first = movie.FindTimeline(kTimelineGraphic, mapped[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(mapped[1], first->layers->frames->elements->FirstDefinitionId());
  EXPECT_NE(mapped[1], mapped[0]);
}

// Values an element compares within 0.00001 (its scales, turn terms, transformation point and
// bounds): a timeline maps to the first of the library within that margin of each, on either side
// of a step of the look-up's filing, and to a new copy when the nearest is just outside it. The
// same of its library item's values, and of what the item compares exactly.
TEST(Clipboard, ATimelineMapsToTheFirstWithinTheMarginOfItsElementsValues) {
  using Set = void (*)(CSymbol&, double);
  const Set scale = [](CSymbol& e, double v) { e.scaleX = v; };
  const Set pivot = [](CSymbol& e, double v) { e.pivotY = v; };
  const Set bound = [](CSymbol& e, double v) { e.boundsMax.y = v; };
  const Set edge = [](CSymbol& e, double v) { e.edgeWidth = static_cast<int32_t>(v); };
  const Set colour = [](CSymbol& e, double v) { e.colourTransform.redOffset = static_cast<int32_t>(v); };
  struct Case {
    const char* what;
    Set set;
    std::vector<double> movie;  // the value of graphics 1, 2, ... in the library's order
    double pasted;
    int32_t expected;   // 0: a new copy
    bool item = false;  // the value is the library item's
  } const cases[] = {
      {"three within the margin across a step", scale, {1.00009996, 1.00010004, 1.0001}, 1.0001, 1},
      {"the first listed in the higher step", scale, {1.00010004, 1.00009996}, 1.00009996, 1},
      {"the first just outside the margin", scale, {1.0001 + 1.5e-5, 1.0001 - 0.5e-5}, 1.0001, 2},
      {"the first far away", scale, {3.0, 1.0001}, 1.0001, 2},
      {"none within the margin", scale, {1.0001 + 1.5e-5, 1.0001 - 1.5e-5}, 1.0001, 0},
      {"a negative point", pivot, {-250.00000501, -249.99999}, -250.000004, 1},
      {"a bound near a million", bound, {1e6 + 2e-5, 1e6 + 6e-6}, 1e6, 2},
      {"a bound past what the steps tell apart", bound, {1e300, 1e300 * (1 + 1e-15)}, 1e300 * (1 + 1e-15), 2},
      {"items' scales within the margin across a step", scale, {1.00009996, 1.00010004}, 1.0001, 1, true},
      {"the first item's scale just outside the margin",
       scale,
       {1.0001 + 1.5e-5, 1.0001 - 0.5e-5},
       1.0001,
       2,
       true},
      {"an item's edge width apart", edge, {1, 2, 2}, 2, 2, true},
      {"an item's colour offset apart", colour, {1, 2}, 2, 2, true},
      {"no item of that edge width", edge, {1, 2}, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMovie movie;
    movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
    std::vector<CCyObject*> graphics;
    std::vector<CSymbol*> items;
    for (std::size_t i = 0; i < c.movie.size(); ++i) {
      CSymbol* element = at::MakeElement(1, {{kUnitShape, 1}});
      graphics.push_back(at::MakeGraphic(static_cast<int32_t>(i + 1), {element}).release());
      items.push_back(at::MakeElement(0, {{kUnitGraphic, static_cast<int32_t>(i + 1)}}));
      c.set(c.item ? *items.back() : *element, c.movie[i]);
    }
    movie.AddTimelines(graphics);
    movie.AddLibraryItems(items);
    CLibraryBuffer buffer;
    buffer.AddShape(*at::MakeShape(7, 0, 0, 0, {}));
    CSymbol* element = at::MakeElement(1, {{kUnitShape, 7}});
    std::unique_ptr<CSymbol> item(at::MakeElement(0, {{kUnitGraphic, 1}}));
    c.set(c.item ? *item : *element, c.pasted);
    ExpectGraphicMapsTo(movie, buffer, static_cast<int32_t>(c.movie.size()), c.expected, element, item.get());
  }
}

// A library item naming a definition the movie lacks, under an id the paste files, is met in its
// place in the library once the paste has filed the id.
TEST(Clipboard, AnItemNamingAnIdThePasteFilesIsMetInItsPlace) {
  {
    // Two equal texts whose items differ; the movie lists first an item like the second's,
    // naming the id the first pasted text takes.
    CLibraryBuffer buffer;
    for (int32_t i = 1; i <= 2; ++i) {
      CDText text;
      text.id = i;
      text.right = 40;
      buffer.AddText(text);
      std::unique_ptr<CSymbol> item(at::MakeElement(0, {{kUnitText, i}}));
      item->scaleX = i;
      buffer.AddItem(*item);
    }
    CMovie movie;
    std::unique_ptr<CSymbol> waiting(at::MakeElement(0, {{kUnitText, movie.textCounter + 1}}));
    waiting->scaleX = 2;
    movie.AddLibraryItems({waiting.release()});
    EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitText, 1}, {kUnitText, 2}}), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(movie.CountTexts(), 1);
  }
  {
    // The cycle of the test above: graphic 3 equals both copies; the copy of graphic 1 takes the id
    // an item listed before the paste's own items names.
    CLibraryBuffer buffer;
    AddCycle(buffer);
    CMovie movie;
    movie.AddLibraryItems({at::MakeElement(0, {{kUnitGraphic, movie.timelineCounter + 1}})});
    const std::vector<int32_t> mapped =
        PasteReferences(movie, buffer, {{kUnitGraphic, 1}, {kUnitGraphic, 3}});
    EXPECT_EQ(mapped, (std::vector<int32_t>{1, 1}));
  }
}

// Texts alike but for an outline point, or with items alike but for a scale: equal within the
// distance these are compared within, told apart beyond it, wherever the values lie (a grid's border
// between them, or far past where doubles are closer than the distance).
TEST(Clipboard, TextsAndItemsDifferingByADistanceMapByIt) {
  struct Case {
    double mine;
    double theirs;
    bool equal;
  };
  const Case cases[] = {
      {0.0, 0.000009, true},
      {0.0, -0.000009, true},
      {0.000015, 0.000024, true},
      {-0.0, 0.0, true},
      {0.0, 0.000011, false},
      {0.000001, -0.000011, false},
      {1e6, 1e6 + 0.000009, true},
      {1e6, 1e6 + 0.00002, false},
      {68719476736.0 - 0.0000076, 68719476736.0, true},
      {68719476736.0, 68719476736.0 + 0.0000153, false},
      {-68719476736.0 + 0.0000076, -68719476736.0, true},
      {1e15, 1e15, true},
      {1e15, 1e15 + 0.125, false},
      {-1e300, -1e300, true},
  };
  auto text = [](int32_t id, double x) {
    CDText t;
    t.id = id;
    t.characters = new CCharacter;
    t.characters->cubicPoints = {CFPoint(5, 5), CFPoint(x, 7)};
    t.characters->cubicFlags = {kOutlineStart, kOutlineLine};
    return t.Clone();
  };
  auto item = [](double scale) {
    CSymbol* made = at::MakeElement(0, {{kUnitText, 1}});
    made->scaleY = scale;
    return made;
  };
  for (const bool inItem : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.mine << " against " << c.theirs << (inItem ? " (item)" : ""));
      CMovie movie;
      movie.AddTexts({text(0, inItem ? 0 : c.theirs)});
      movie.AddLibraryItems({item(inItem ? c.theirs : 1)});
      CLibraryBuffer buffer;
      buffer.AddText(*std::unique_ptr<CDText>(text(1, inItem ? 0 : c.mine)));
      buffer.AddItem(*std::unique_ptr<CSymbol>(item(inItem ? c.mine : 1)));
      EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitText, 1}}), (std::vector<int32_t>{c.equal ? 1 : 2}));
    }
  }
}

// A graphic shows a shape by its content: it maps to the first graphic of the library showing a
// shape equal to its own (zeros of either sign alike), and to a new copy when none does or when
// its shape holds a value that is no number.
TEST(Clipboard, ATimelineMapsToTheFirstShowingAnEqualShape) {
  struct Shape {
    double minX;
    int paths;
    std::vector<at::EdgeSpec> edges;
  };
  const auto make = [](const Shape& s) {
    std::unique_ptr<CGShape> shape = at::MakeShape(0, 0, 0, s.paths, s.edges);
    shape->minX = s.minX;
    return shape;
  };
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::vector<Shape> movie;  // the shapes of graphics 1, 2, ... in the library's order
    Shape pasted;
    int32_t expected;  // 0: a new copy
  } const cases[] = {
      {"the first of two equal", {{1, 1, {{4, 4, 4, 4}}}, {1, 1, {{4, 4, 4, 4}}}}, {1, 1, {{4, 4, 4, 4}}}, 1},
      {"a zero of the other sign", {{1, 0, {}}, {-0.0, 0, {}}}, {0.0, 0, {}}, 2},
      {"one edge's anchor apart",
       {{0, 1, {{5, 4, 5, 4}}}, {0, 1, {{4, 4, 4, 4}}}},
       {0, 1, {{4, 4, 4, 4}}},
       2},
      {"a path fewer or more", {{0, 1, {}}, {0, 3, {}}, {0, 2, {}}}, {0, 2, {}}, 3},
      {"an edge fewer",
       {{0, 1, {{1, 1, 1, 1}}}, {0, 1, {{1, 1, 1, 1}, {2, 2, 2, 2}}}},
       {0, 1, {{1, 1, 1, 1}}},
       1},
      {"no number", {{nan, 0, {}}, {nan, 0, {}}}, {nan, 0, {}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMovie movie;
    std::vector<CGShape*> shapes;
    for (const Shape& shape : c.movie) shapes.push_back(make(shape).release());
    AddGraphicsOfShapes(movie, shapes);
    CLibraryBuffer buffer;
    std::unique_ptr<CGShape> pasted = make(c.pasted);
    pasted->id = 7;
    buffer.AddShape(*pasted);
    ExpectGraphicMapsTo(movie, buffer, static_cast<int32_t>(c.movie.size()), c.expected);
  }
}

// A graphic of the library showing a shape the movie lacks under an id the paste files later is
// found once the paste has filed an equal shape under that id.
TEST(Clipboard, AShapeFiledByThePasteAnswersAGraphicThatAwaitedIt) {
  CMovie movie;
  movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});  // shape 1; shape 2 is not yet
  AddGraphics(movie, {{kUnitShape, 2}}, {1});
  CLibraryBuffer buffer;
  // Graphic 2 shows shape 8, whose copy the paste files as shape 2; graphic 1 shows shape 7, equal
  // to shape 8.
  for (int32_t id : {7, 8}) {
    std::unique_ptr<CGShape> shape = at::MakeShape(id, 0, 0, 1, {{3, 3, 3, 3}});
    buffer.AddShape(*shape);
    const int32_t graphic = id - 6;
    buffer.AddTimeline(*at::MakeGraphic(graphic, {at::MakeElement(1, {{kUnitShape, id}})}));
    buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitGraphic, graphic}})));
  }
  // Graphic 2 is compared while shape 2 is lacking: a copy. Graphic 1 then finds the movie's
  // graphic 1 ahead of that copy.
  EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitGraphic, 2}, {kUnitGraphic, 1}}),
            (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(movie.CountShapes(), 2);
}

// How a picture is held: decoded from its file bytes, as the bytes alone (deferred), or as pixels
// without bytes.
enum class Held { kDecoded, kBytes, kPixels };

// A shape's line and fill styles.
struct Styles {
  float lineWidth;             // 0: no line style
  int32_t fillType;            // kFillNone: no fill style
  uint32_t value;              // a solid fill's colour, a gradient's one stop's colour, a bitmap's picture
  Held held = Held::kDecoded;  // a bitmap's picture
  int32_t sign = 1;            // of a bitmap fill's picture id
};

struct StyleParts {
  std::unique_ptr<CLineStyle> line;
  std::unique_ptr<CFillStyle> fill;
  std::unique_ptr<CGImage> picture;  // a bitmap fill's
};

StyleParts PartsOf(const Styles& styles) {
  StyleParts parts;
  if (styles.lineWidth != 0) {
    parts.line = std::make_unique<CLineStyle>();
    parts.line->width = styles.lineWidth;
  }
  if (styles.fillType == kFillNone) return parts;
  parts.fill = std::make_unique<CFillStyle>();
  parts.fill->type = styles.fillType;
  if (styles.fillType == kFillSolid) parts.fill->colour = styles.value;
  if (styles.fillType == kFillLinear) {
    parts.fill->gradient.count = 1;
    parts.fill->gradient.stops[0] = TGradientRecord(0, styles.value);
  }
  if (styles.fillType == kFillBitmap) {
    parts.picture.reset(styles.held == Held::kBytes ? Deferred(styles.value)
                                                    : new CGImage(Picture(styles.value)));
    if (styles.held == Held::kPixels) parts.picture->stream.reset();
  }
  return parts;
}

// A graphic shows a shape by its outline and its styles: it maps to the first graphic of the
// library showing a shape of the same outline whose styles are equal (a bitmap's picture the same
// bitmap, by pixels or by file bytes), and to a new copy when none does or when a style holds a
// value that is no number.
TEST(Clipboard, ATimelineMapsToTheFirstShowingAShapeOfEqualStyles) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    std::vector<Styles> movie;  // the styles of the shapes of graphics 1, 2, ... in the library's order
    Styles pasted;
    int32_t expected;  // 0: a new copy
  } const cases[] = {
      {"the first of two of one colour", {{0, kFillSolid, 5}, {0, kFillSolid, 5}}, {0, kFillSolid, 5}, 1},
      {"a fill colour apart", {{0, kFillSolid, 4}, {0, kFillSolid, 5}}, {0, kFillSolid, 5}, 2},
      {"a line width apart", {{2, kFillNone, 0}, {3, kFillNone, 0}}, {3, kFillNone, 0}, 2},
      {"a line or none", {{0, kFillSolid, 5}, {1, kFillSolid, 5}}, {1, kFillSolid, 5}, 2},
      {"a fill or none", {{1, kFillSolid, 5}, {1, kFillNone, 0}}, {1, kFillNone, 0}, 2},
      {"a gradient's stop apart", {{0, kFillLinear, 4}, {0, kFillLinear, 5}}, {0, kFillLinear, 5}, 2},
      {"a bitmap's picture apart", {{0, kFillBitmap, 4}, {0, kFillBitmap, 5}}, {0, kFillBitmap, 5}, 2},
      {"the same picture, deferred in the movie",
       {{0, kFillBitmap, 4}, {0, kFillBitmap, 5, Held::kBytes}, {0, kFillBitmap, 5}},
       {0, kFillBitmap, 5},
       2},
      {"a clipped bitmap and a tiled one",
       {{0, kFillBitmap, 5, Held::kDecoded, -1}, {0, kFillBitmap, 5}},
       {0, kFillBitmap, 5},
       2},
      // The pasted bytes are the second's; the first has the second's pixels without bytes.
      {"a picture held as bytes, the same as a picture the same as one held as pixels",
       {{0, kFillBitmap, 5, Held::kPixels}, {0, kFillBitmap, 5}},
       {0, kFillBitmap, 5, Held::kBytes},
       2},
      {"no equal picture", {{0, kFillBitmap, 4}, {0, kFillBitmap, 5}}, {0, kFillBitmap, 6}, 0},
      {"a width that is no number", {{nan, kFillNone, 0}, {nan, kFillNone, 0}}, {nan, kFillNone, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMovie movie;
    std::vector<CGShape*> shapes;
    for (std::size_t i = 0; i < c.movie.size(); ++i) {
      StyleParts parts = PartsOf(c.movie[i]);
      const int32_t line = parts.line ? movie.lineStyles.FindOrAddCopies({parts.line.get()})[0] : 0;
      if (parts.picture) {
        CGImage* picture = parts.picture.release();
        movie.AddImages({picture});
        parts.fill->bitmapId = c.movie[i].sign * picture->id;
      }
      std::vector<std::unique_ptr<CFillStyle>> fills;
      if (parts.fill) fills.push_back(std::move(parts.fill));
      const int32_t fill = fills.empty() ? 0 : movie.fillStyles.AddAll(std::move(fills))[0];
      shapes.push_back(at::MakeShape(0, fill, line, 1, {{4, 4, 4, 4}}).release());
    }
    AddGraphicsOfShapes(movie, shapes);
    CLibraryBuffer buffer;
    StyleParts parts = PartsOf(c.pasted);
    if (parts.line) {
      parts.line->id = 7;
      buffer.AddLineStyle(*parts.line);
    }
    if (parts.picture) {
      parts.picture->id = 7;
      buffer.AddImage(*parts.picture);
      parts.fill->bitmapId = c.pasted.sign * 7;
    }
    if (parts.fill) {
      parts.fill->id = 7;
      buffer.AddFillStyle(*parts.fill);
    }
    buffer.AddShape(*at::MakeShape(7, parts.fill ? 7 : 0, parts.line ? 7 : 0, 1, {{4, 4, 4, 4}}));
    ExpectGraphicMapsTo(movie, buffer, static_cast<int32_t>(c.movie.size()), c.expected);
  }
}

// A button shows a text or a graphic by its content: it maps to the first button of the library
// showing an equal one (a text's outline points and a graphic's elements' scales equal within
// their margin; graphics that show themselves alike), and to a new copy when none does.
TEST(Clipboard, ATimelineMapsToTheFirstShowingAnEqualTextOrTimeline) {
  // What a button shows, told by a value: a text of that outline point, a graphic of that
  // element's scale; a graphic that shows itself for no value.
  const auto text = [](double x) {
    auto* t = new CDText;
    t->characters = new CCharacter;
    t->characters->cubicPoints = {CFPoint(5, 5), CFPoint(x, 7)};
    t->characters->cubicFlags = {kOutlineStart, kOutlineLine};
    return t;
  };
  const auto graphic = [](std::optional<double> scale) {
    CSymbol* element = at::MakeElement(1, {{kUnitShape, 1}});
    if (scale)
      element->scaleX = *scale;
    else
      element->units->kind = kUnitGraphic;  // its id is set once the graphic has one
    return at::MakeGraphic(0, {element}).release();
  };
  struct Case {
    const char* what;
    int32_t kind;
    std::vector<std::optional<double>> movie;  // what buttons 1, 2, ... show, in the library's order
    std::optional<double> pasted;
    int32_t expected;  // 0: a new copy
  } const cases[] = {
      {"a text apart", kUnitText, {3.0, 5.0, 5.0}, 5.0, 2},
      {"a text's point within the margin", kUnitText, {1.0 + 2e-5, 1.0 + 5e-6}, 1.0, 2},
      {"no equal text", kUnitText, {3.0, 4.0}, 5.0, 0},
      {"a graphic apart", kUnitGraphic, {3.0, 5.0, 5.0}, 5.0, 2},
      {"a graphic's scale within the margin", kUnitGraphic, {1.0001 + 1.5e-5, 1.0001 + 5e-6}, 1.0001, 2},
      {"graphics showing themselves", kUnitGraphic, {3.0, std::nullopt, std::nullopt}, std::nullopt, 2},
      {"no equal graphic", kUnitGraphic, {3.0, 4.0}, 5.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMovie movie;
    movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
    std::vector<int32_t> shown;
    if (c.kind == kUnitText) {
      std::vector<CDText*> texts;
      for (const auto& value : c.movie) texts.push_back(text(*value));
      movie.AddTexts(texts);
      for (const CDText* t : texts) shown.push_back(t->id);
    } else {
      std::vector<CCyObject*> graphics;
      for (const auto& value : c.movie) graphics.push_back(graphic(value));
      movie.AddTimelines(graphics);
      for (CCyObject* g : graphics) {
        CSymUnit* unit = g->layers->frames->elements->units;
        if (unit->kind == kUnitGraphic) unit->definitionId = g->id;
        shown.push_back(g->id);
      }
    }
    std::vector<CCyObject*> buttons;
    for (int32_t id : shown)
      buttons.push_back(
          at::MakeTimeline(
              0, kTimelineButton,
              {at::MakeLayer(1, 0, {at::MakeKeyframe(1, 1, {at::MakeElement(1, {{c.kind, id}})})})})
              .release());
    movie.AddTimelines(buttons);
    std::vector<CSymbol*> items;
    for (const CCyObject* b : buttons) items.push_back(at::MakeElement(0, {{kUnitButton, b->id}}));
    movie.AddLibraryItems(items);
    const int32_t counter = movie.timelineCounter;

    CLibraryBuffer buffer;
    buffer.AddShape(*at::MakeShape(7, 0, 0, 0, {}));
    if (c.kind == kUnitText) {
      std::unique_ptr<CDText> t(text(*c.pasted));
      t->id = 20;
      buffer.AddText(*t);
      buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitText, 20}})));
    } else {
      std::unique_ptr<CCyObject> g(graphic(c.pasted));
      g->id = 20;
      CSymUnit* unit = g->layers->frames->elements->units;
      unit->definitionId = unit->kind == kUnitGraphic ? 20 : 7;
      buffer.AddTimeline(*g);
      buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitGraphic, 20}})));
    }
    buffer.AddTimeline(*at::MakeTimeline(
        1, kTimelineButton,
        {at::MakeLayer(1, 1, {at::MakeKeyframe(1, 1, {at::MakeElement(1, {{c.kind, 20}})})})}));
    buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitButton, 1}})));
    EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitButton, 1}}),
              (std::vector<int32_t>{c.expected ? buttons[c.expected - 1]->id : counter + 1}));
  }
}

// The values of graphics placing shape 1 by one element, set by `set`, each with its library item
// in the order of the graphics.
using SetValues = void (*)(CSymbol& element, const std::vector<double>& values);
void AddGraphicsOfValues(CMovie& movie, const std::vector<std::vector<double>>& values, SetValues set) {
  movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
  std::vector<CCyObject*> graphics;
  std::vector<CSymbol*> items;
  for (std::size_t i = 0; i < values.size(); ++i) {
    CSymbol* element = at::MakeElement(1, {{kUnitShape, 1}});
    set(*element, values[i]);
    graphics.push_back(at::MakeGraphic(static_cast<int32_t>(i + 1), {element}).release());
    items.push_back(at::MakeElement(0, {{kUnitGraphic, static_cast<int32_t>(i + 1)}}));
  }
  movie.AddTimelines(graphics);
  movie.AddLibraryItems(items);
}

// Pastes a graphic of the values into the movie: the graphic it maps to.
int32_t PasteGraphicOfValues(CMovie& movie, const std::vector<double>& values, SetValues set) {
  CLibraryBuffer buffer;
  buffer.AddShape(*at::MakeShape(7, 0, 0, 0, {}));
  CSymbol* element = at::MakeElement(1, {{kUnitShape, 7}});
  set(*element, values);
  buffer.AddTimeline(*at::MakeGraphic(1, {element}));
  buffer.AddItem(*std::unique_ptr<CSymbol>(at::MakeElement(0, {{kUnitGraphic, 1}})));
  return PasteReferences(movie, buffer, {{kUnitGraphic, 1}})[0];
}

// Values of an element the equality compares within 0.00001, in order.
void SetMarginValues(CSymbol& e, const std::vector<double>& values) {
  double* const fields[] = {&e.scaleX,      &e.scaleY,      &e.a,           &e.c,
                            &e.b,           &e.d,           &e.pivotX,      &e.pivotY,
                            &e.boundsMin.x, &e.boundsMin.y, &e.boundsMax.x, &e.boundsMax.y};
  for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
}

// `count` value lists, list i holding the lowest `places` digits of i in the base of as many
// digits as `values`, digit d standing for values[d].
std::vector<std::vector<double>> Numbered(std::size_t count, const std::vector<double>& values,
                                          std::size_t places) {
  std::vector<std::vector<double>> lists;
  for (std::size_t i = 0; i < count; ++i) {
    lists.emplace_back();
    for (std::size_t p = 0, rest = i; p < places; ++p, rest /= values.size())
      lists.back().push_back(values[rest % values.size()]);
  }
  return lists;
}

// A look-up of a library item gives up past a bounded work, and the paste adds a copy: graphics
// unequal to the pasted one but within the cells its look-up visits, listed before the equal one
// (in one cell: every one a candidate that fails the confirmation), or after it (each in cells of
// its own, a tree of them walked whole). At the limit the equal one is found; one past it, a copy.
TEST(Clipboard, ALookUpGivesUpPastItsMostMissesOrVisits) {
  // A scale 1.1e-5 off the pasted graphic's, in the cell next to its own; the equal one 1e-6 off.
  auto candidates = [](std::size_t unequal) {
    std::vector<std::vector<double>> values(unequal, {0.5e-5});
    values.push_back({-0.5e-5});
    return values;
  };
  // Each on either side of a cell's border at one of nine places, by the bits of its number: a
  // tree of n of them, branching in two, walked whole, is 2n - 1 nodes.
  auto groups = [](std::size_t count) { return Numbered(count, {9.2e-5, 10.7e-5}, 9); };
  const std::size_t mostGroups = (PasteMatches::kMostVisits + 1) / 2;
  struct Case {
    const char* what;
    std::vector<std::vector<double>> movie;
    std::vector<double> pasted;
    int32_t equal;  // 0: a new copy
  } const cases[] = {
      {"failing the confirmation at the limit",
       candidates(PasteMatches::kMostMisses),
       {-0.6e-5},
       static_cast<int32_t>(PasteMatches::kMostMisses + 1)},
      {"failing the confirmation past the limit", candidates(PasteMatches::kMostMisses + 1), {-0.6e-5}, 0},
      {"cells visited at the limit", groups(mostGroups), groups(1)[0], 1},
      {"cells visited past the limit", groups(mostGroups + 1), groups(1)[0], 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMovie movie;
    AddGraphicsOfValues(movie, c.movie, &SetMarginValues);
    const auto count = static_cast<int32_t>(c.movie.size());
    EXPECT_EQ(PasteGraphicOfValues(movie, c.pasted, &SetMarginValues), c.equal ? c.equal : count + 1);
    EXPECT_EQ(movie.CountGraphics(), c.equal ? count : count + 1);
  }
}

// Texts of one character whose outline points stand at the heights, each with its library item.
void AddTextsOfHeights(CMovie& movie, CLibraryBuffer* buffer,
                       const std::vector<std::vector<double>>& heights) {
  std::vector<CDText*> texts;
  std::vector<CSymbol*> items;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    auto* text = new CDText;
    text->id = static_cast<int32_t>(i + 1);
    text->characters = new CCharacter;
    for (std::size_t p = 0; p < heights[i].size(); ++p) {
      text->characters->cubicPoints.emplace_back(static_cast<double>(p), heights[i][p]);
      text->characters->cubicFlags.push_back(p ? kOutlineLine : kOutlineStart);
    }
    texts.push_back(text);
    items.push_back(at::MakeElement(0, {{kUnitText, static_cast<int32_t>(i + 1)}}));
  }
  if (buffer) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      buffer->AddText(*std::unique_ptr<CDText>(texts[i]));
      buffer->AddItem(*std::unique_ptr<CSymbol>(items[i]));
    }
    return;
  }
  movie.AddTexts(texts);
  movie.AddLibraryItems(items);
}

// Texts packed as the graphics above, each pair two steps apart at some point: below the limit
// the one equal to the pasted text is found, far past it (a walk of every group) a copy is added.
TEST(Clipboard, ATextLookUpGivesUpPastItsMostVisits) {
  for (const auto& [count, found] :
       {std::pair<std::size_t, bool>{16, true}, {PasteMatches::kMostVisits * 2, false}}) {
    SCOPED_TRACE(count);
    const std::vector<std::vector<double>> heights = Numbered(count, {0, 1.5e-5}, 10);
    CMovie movie;
    AddTextsOfHeights(movie, nullptr, heights);
    CLibraryBuffer buffer;
    AddTextsOfHeights(movie, &buffer, {heights[count / 2]});
    const auto added = static_cast<int32_t>(count + 1);
    EXPECT_EQ(PasteReferences(movie, buffer, {{kUnitText, 1}}),
              (std::vector<int32_t>{found ? static_cast<int32_t>(count / 2 + 1) : added}));
  }
}

// Below the limits a look-up answers what a walk of the library in its order answers: the first
// item whose definition is equal, within 0.00001 of each value, or a copy when none is. Values
// taken at random, a few apart by less than the margin, a few by more, some across a border of
// the cells the look-ups file by.
TEST(Clipboard, BelowItsLimitsALookUpAnswersTheWalks) {
  const double values[] = {0, 0.4e-5, 0.8e-5, 1.5e-5, 9.7e-5, 10.3e-5, 2e-4};
  std::mt19937 random(7);
  auto some = [&](std::size_t places) {
    std::vector<double> list;
    for (std::size_t p = 0; p < places; ++p) list.push_back(values[random() % std::size(values)]);
    return list;
  };
  auto walk = [](const std::vector<std::vector<double>>& movie, const std::vector<double>& pasted) {
    for (std::size_t i = 0; i < movie.size(); ++i) {
      bool equal = true;
      for (std::size_t p = 0; p < pasted.size(); ++p)
        equal = equal && std::fabs(movie[i][p] - pasted[p]) < 1e-5;
      if (equal) return static_cast<int32_t>(i + 1);
    }
    return static_cast<int32_t>(movie.size() + 1);
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<std::vector<double>> movieValues;
    for (int i = 0; i < 40; ++i) movieValues.push_back(some(3));
    const std::vector<double> pasted = some(3);
    SCOPED_TRACE(round);
    CMovie graphics;
    AddGraphicsOfValues(graphics, movieValues, &SetMarginValues);
    EXPECT_EQ(PasteGraphicOfValues(graphics, pasted, &SetMarginValues), walk(movieValues, pasted));
    CMovie texts;
    AddTextsOfHeights(texts, nullptr, movieValues);
    CLibraryBuffer buffer;
    AddTextsOfHeights(texts, &buffer, {pasted});
    EXPECT_EQ(PasteReferences(texts, buffer, {{kUnitText, 1}}),
              (std::vector<int32_t>{walk(movieValues, pasted)}));
  }
}

}  // namespace paste_order
