// The whole-movie archive form: the byte image of a small movie assembled by hand, round trips of
// a movie holding every kind of list, folder trees, the open chain by version, every truncation
// and damaged counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/archive_bytes.h"
#include "platform/mfc/archive.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace {
using namespace authoring_test;

class ArchiveSound : public CGSound {
 public:
  CGSound* Clone() const override {
    auto* copy = new ArchiveSound;
    copy->id = id;
    copy->name = name;
    return copy;
  }
  void Serialize(CArchive& ar, int) override {
    if (ar.IsStoring())
      ar << id << name << formatMode;
    else
      ar >> id >> name >> formatMode;
  }
};

class SoundModule {
 public:
  SoundModule() {
    SetSoundDefinitionFactory([]() -> CGSound* { return new ArchiveSound; });
  }
  ~SoundModule() { SetSoundDefinitionFactory(nullptr); }
};

CGFolder* AddFolder(CMovie& m, CGFolder& parent, const char* name) {
  auto* folder = new CGFolder(name, ++m.folderCounter);
  folder->parentId = parent.id;
  folder->parent = &parent;
  CGFolder** tail = &parent.firstChild;
  while (*tail) tail = &(*tail)->nextSibling;
  *tail = folder;
  return folder;
}

// Names of the folders in pre-order, each with its parent's id: "A<0 A1<1 B<0 B1<2".
std::string DescribeFolders(const CGFolder& folder) {
  std::string out;
  for (const CGFolder* child = folder.firstChild; child; child = child->nextSibling) {
    if (child->parent != &folder) out += "!";
    out += std::string(child->name.GetString()) + "<" + std::to_string(child->parentId) + " ";
    out += DescribeFolders(*child);
  }
  return out;
}

// Two scenes (the second open and current), a graphic and a clip with library items, a shape, a
// text, an image, a sound (unless told), a second fill and four folders.
std::unique_ptr<CMovie> RichMovie(bool withSound = true) {
  zentrix::ui::ScriptedResponder boxes;
  auto movie = std::make_unique<CMovie>();
  CMovie& m = *movie;
  m.name = "rich";
  m.width = 640;
  m.frameRate = 24.5f;
  m.backgroundColour = 0x336699;
  CCyObject* first = m.AddScene("");
  m.AddScene("");
  CCyObject* clip = m.AddSymbol(kTimelineMovieClip, "clip");
  CCyObject* graphic = m.AddSymbol(kTimelineGraphic, "");
  const int32_t fill = m.fillStyles.AddSolid(0xFF8800, 80);
  auto* shape = new CGShape;
  shape->fillId = fill;
  shape->maxX = 10;
  const int32_t shapeId = m.AddShape(shape);
  m.AddText(new CDText);
  m.AddImage(new CGImage);
  if (withSound) {
    auto* sound = new ArchiveSound;
    sound->name = "click.wav";
    m.AddSound(sound);
  }
  for (const CCyObject* t : {clip, graphic}) {
    auto* item = new CSymbol;
    item->AddUnit(t == clip ? kUnitMovieClip : kUnitGraphic, t->id);
    m.AddLibraryItem(item);
  }
  auto* element = new CSymbol;
  element->AddUnit(kUnitShape, shapeId);
  element->positionX = 12.5;
  first->layers->frames->AddElement(element, &m);
  CGFolder* a = AddFolder(m, m.rootFolder, "A");
  CGFolder* b = AddFolder(m, m.rootFolder, "B");
  AddFolder(m, *a, "A1");
  AddFolder(m, *b, "B1");
  return movie;
}

TEST(MovieArchive, SmallMovieBytesAssembledByHand) {
  CMovie movie;
  movie.name = "M";
  movie.currentTimelineId = 3;
  movie.folderCounter = 1;
  movie.elementCounter = 9;
  Load(movie.fillStyles, ByteImage().i32(0).get());
  auto* folder = new CGFolder("F", 1);
  folder->parent = &movie.rootFolder;
  movie.rootFolder.firstChild = folder;

  ByteImage expected;
  expected.str("M").i32(400).i32(300).f32(12.0f).u32(0xFFFFFF);
  for (int32_t v : {1, 0, 0, 1, 6, 5}) expected.i32(v);
  expected.u8(0).i32(2);                                  // editor flag, script version
  expected.i32(11025).i32(32).i32(0).i32(80);             // sound, JPEG quality
  expected.i32(7).i32(0).i32(3);                          // player, compressed, current timeline
  expected.i32(0).i32(0);                                 // timeline, scene counters
  expected.i32(0).i32(0).i32(0).i32(0).i32(0).i32(1);     // item ... folder counters
  expected.u32(9).u32(0);                                 // element counters
  expected.i32(0).i32(0).str("").i32(0).i32(0);           // root folder
  expected.i32(1).i32(1).i32(0).str("F").i32(0).i32(0);   // one folder below it
  for (int list = 0; list < 10; ++list) expected.i32(0);  // timelines, items, definitions
  expected.i32(0);                                        // fill styles
  expected.i32(1).i32(1).f32(1.0f).u32(movie.lineStyles.head->colour);
  expected.i32(0).i32(3);  // open chain, current timeline
  EXPECT_EQ(Store(movie, 2), expected.get());

  CMovie loaded;
  EXPECT_EQ(Load(loaded, expected.get(), 2), 0u);
  EXPECT_EQ(loaded.name, "M");
  EXPECT_EQ(loaded.elementCounter, 9u);
  EXPECT_EQ(loaded.folderCounter, 1);
  EXPECT_EQ(DescribeFolders(loaded.rootFolder), "F<0 ");
  EXPECT_EQ(loaded.fillStyles.Count(), 0);
  EXPECT_EQ(loaded.currentTimeline, nullptr);

  // Version 1 stops before the open chain.
  Bytes older = expected.get();
  older.resize(older.size() - 8);
  CMovie one;
  EXPECT_EQ(Load(one, older, 1), 0u);
  // No scene to make current; storing always writes the chain (here empty) and the current
  // timeline id.
  EXPECT_EQ(one.currentTimelineId, 0);
  EXPECT_EQ(Store(one, 1).size(), older.size() + 8);

  for (size_t cut = 0; cut < expected.size(); ++cut) {
    CMovie partial;
    partial.name = "before";
    Bytes part(expected.get().begin(), expected.get().begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(LoadFailure(partial, part, 2), CArchiveException::endOfFile) << "cut at " << cut;
    EXPECT_EQ(partial.name, "before") << "cut at " << cut;
  }
}

TEST(MovieArchive, RoundTripKeepsListsFoldersAndTheOpenChain) {
  SoundModule sounds;
  auto movie = RichMovie();
  const Bytes bytes = Store(*movie, 2);
  {
    std::ofstream out(zentrix::testing::OutputDir() / "rich_movie.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  CMovie loaded;
  ASSERT_EQ(Load(loaded, bytes, 2), 0u);
  EXPECT_EQ(Store(loaded, 2), bytes);
  EXPECT_EQ(loaded.name, "rich");
  EXPECT_EQ(loaded.width, 640);
  EXPECT_EQ(loaded.frameRate, 24.5f);
  EXPECT_EQ(loaded.CountScenes(), 2);
  EXPECT_EQ(loaded.CountMovieClips(), 1);
  EXPECT_EQ(loaded.CountGraphics(), 1);
  EXPECT_EQ(loaded.CountLibraryItems(), 2);
  EXPECT_EQ(loaded.CountShapes(), 1);
  EXPECT_EQ(loaded.CountTexts(), 1);
  EXPECT_EQ(loaded.CountImages(), 1);
  EXPECT_EQ(loaded.CountSounds(), 1);
  EXPECT_EQ(loaded.sounds->name, "click.wav");
  EXPECT_EQ(loaded.fillStyles.Count(), movie->fillStyles.Count());
  EXPECT_EQ(loaded.timelineCounter, movie->timelineCounter);
  EXPECT_EQ(loaded.elementCounter, movie->elementCounter);
  EXPECT_EQ(loaded.scenes->layers->frames->elements->positionX, 12.5);
  // Breadth first on file, the same tree after loading.
  EXPECT_EQ(DescribeFolders(loaded.rootFolder), "A<0 A1<1 B<0 B1<2 ");
  ASSERT_NE(loaded.currentTimeline, nullptr);
  EXPECT_EQ(loaded.currentTimeline, loaded.scenes->next);
  EXPECT_EQ(loaded.openFirst, loaded.scenes->next);
  EXPECT_EQ(loaded.openLast, loaded.openFirst);
}

// A w x h picture of every colour and alpha, in the format of `format`'s encoder.
CGImage* PictureIn(const Gdiplus::GUID& format, int w, int h, bool alpha) {
  Gdiplus::Bitmap picture(w, h, alpha ? Gdiplus::PixelFormat32bppARGB : Gdiplus::PixelFormat24bppRGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.SetPixel(x, y,
                       Gdiplus::Color(alpha ? static_cast<BYTE>(255 - 9 * x) : 255, static_cast<BYTE>(31 * x),
                                      static_cast<BYTE>(17 * y), static_cast<BYTE>(5 * (x + y))));
  Gdiplus::CLSID encoder{};
  EXPECT_TRUE(GetEncoderClsid(format, &encoder));
  CGImage* image = CGImage::CreateFromImage(picture, &encoder);
  EXPECT_NE(image, nullptr);
  return image;
}

// The load reads every picture before it decodes any; what it decodes must be what a picture
// record read alone decodes, for every format, and store as the same bytes.
TEST(MovieArchive, PicturesDecodeAsTheirRecordsReadAloneDo) {
  auto movie = RichMovie(false);
  const struct {
    Gdiplus::GUID format;
    bool alpha;
  } formats[] = {{Gdiplus::ImageFormatPNG, true},
                 {Gdiplus::ImageFormatPNG, false},
                 {Gdiplus::ImageFormatJPEG, false},
                 {Gdiplus::ImageFormatGIF, false},
                 {Gdiplus::ImageFormatBMP, false}};
  for (const auto& f : formats) movie->AddImage(PictureIn(f.format, 7, 5, f.alpha));
  const Bytes bytes = Store(*movie, 2);
  // A small saved movie with pictures: the fuzz target movie_archive's seed.
  {
    std::ofstream out(zentrix::testing::OutputDir() / "movie_with_pictures.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  CMovie loaded;
  ASSERT_EQ(Load(loaded, bytes, 2), 0u);
  ASSERT_EQ(loaded.CountImages(), movie->CountImages());
  CGImage* source = movie->images;
  for (CGImage* image = loaded.images; image; image = image->next, source = source->next) {
    SCOPED_TRACE(image->id);
    if (source->GetWidth() == 0) {  // the image without a picture
      EXPECT_EQ(image->GetWidth(), 0);
      continue;
    }
    CGImage alone;
    ASSERT_EQ(Load(alone, Store(*source, 2), 2), 0u);
    ASSERT_NE(alone.bitmap, nullptr);
    EXPECT_GT(alone.GetWidth(), 0);
    EXPECT_TRUE(image->IsSameBitmap(alone));
    EXPECT_EQ(image->OwnFormat(), alone.OwnFormat());
    EXPECT_EQ(Store(*image, 2), Store(alone, 2));
  }
  // The pictures the formats keep exactly store as the bytes they were read from.
  loaded.DeleteImage(loaded.GetImageIdAt(3));  // the JPEG
  movie->DeleteImage(movie->GetImageIdAt(3));
  EXPECT_EQ(Store(loaded, 2), Store(*movie, 2));
}

TEST(MovieArchive, FoldersAreWrittenBreadthFirst) {
  SoundModule sounds;
  auto movie = RichMovie();
  const Bytes bytes = Store(*movie, 2);
  // The folder records follow the root's record: A, B, A1, B1.
  ByteImage folders;
  folders.i32(4);
  folders.i32(1).i32(0).str("A").i32(0).i32(0);
  folders.i32(2).i32(0).str("B").i32(0).i32(0);
  folders.i32(3).i32(1).str("A1").i32(0).i32(0);
  folders.i32(4).i32(2).str("B1").i32(0).i32(0);
  const Bytes& f = folders.get();
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), f.begin(), f.end()), bytes.end());
}

TEST(MovieArchive, VersionOneMakesTheFirstSceneCurrent) {
  // Version 1 data: two scenes without the timelines' selection part and without the open chain.
  CMovie movie;
  {
    zentrix::ui::ScriptedResponder boxes;
    movie.AddScene("");
    movie.AddScene("");
  }
  ASSERT_EQ(movie.currentTimeline, movie.scenes->next);
  Bytes bytes = Store(movie, 2);
  const size_t styles = Store(movie.fillStyles).size() + Store(movie.lineStyles).size();
  const size_t chain = 4 + 4 + 4;  // count, the open scene, the current timeline
  bytes.resize(bytes.size() - chain);
  // Each scene ends with current layer, mark frame and an empty selection: 12 bytes.
  const size_t secondSceneEnd = bytes.size() - styles - 9 * 4;
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(secondSceneEnd - 12),
              bytes.begin() + static_cast<std::ptrdiff_t>(secondSceneEnd));
  const Bytes secondScene = Store(*movie.scenes->next, 2);
  const size_t firstSceneEnd = secondSceneEnd - 12 - (secondScene.size() - 12);
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(firstSceneEnd - 12),
              bytes.begin() + static_cast<std::ptrdiff_t>(firstSceneEnd));
  CMovie loaded;
  ASSERT_EQ(Load(loaded, bytes, 1), 0u);
  ASSERT_EQ(loaded.CountScenes(), 2);
  EXPECT_EQ(loaded.currentTimeline, loaded.scenes);
  EXPECT_EQ(loaded.currentTimelineId, loaded.scenes->id);
  EXPECT_EQ(loaded.openFirst, loaded.scenes);
  EXPECT_EQ(loaded.openLast, loaded.scenes);
}

TEST(MovieArchive, EveryTruncationThrowsAndLeavesTheMovie) {
  SoundModule sounds;
  auto movie = RichMovie();
  const Bytes bytes = Store(*movie, 2);
  CMovie target;
  target.name = "untouched";
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    ASSERT_NE(LoadFailure(target, part, 2), -1) << "cut at " << cut;
  }
  EXPECT_EQ(target.name, "untouched");
  EXPECT_EQ(target.CountScenes(), 0);
}

TEST(MovieArchive, DamagedCountsAndLinks) {
  struct Case {
    const char* name;
    ByteImage tail;
    int cause;
  };
  ByteImage noLists;
  for (int i = 0; i < 10; ++i) noLists.i32(0);
  noLists.i32(0).i32(0);  // style lists
  const Case cases[] = {
      {"huge folder count", ByteImage().i32(0x7FFFFFFF), CArchiveException::genericException},
      {"negative folder count", ByteImage().i32(-1), CArchiveException::genericException},
      {"huge scene count", ByteImage().i32(0).i32(0x40000000), CArchiveException::genericException},
      {"folder below an unknown parent",
       ByteImage().i32(2).i32(1).i32(0).str("A").i32(0).i32(0).i32(2).i32(9).str("B").i32(0).i32(0),
       CArchiveException::genericException},
      {"huge open chain", ByteImage().i32(0).bytes(noLists.get()).i32(0x7FFFFFFF),
       CArchiveException::genericException},
  };
  for (const Case& c : cases) {
    CMovie movie;
    EXPECT_EQ(LoadFailure(movie, EmptyMovieWith(c.tail), 2), c.cause) << c.name;
  }
}

TEST(MovieArchive, OpenChainNamingATimelineTwiceStaysFinite) {
  auto movie = std::make_unique<CMovie>();
  {
    zentrix::ui::ScriptedResponder boxes;
    movie->AddScene("");
  }
  Bytes bytes = Store(*movie, 2);
  // Replace the chain "1: scene" by "3: scene, scene, unknown".
  bytes.resize(bytes.size() - 12);
  ByteImage chain;
  chain.i32(3).i32(1).i32(1).i32(77).i32(1);
  bytes.insert(bytes.end(), chain.get().begin(), chain.get().end());
  CMovie loaded;
  ASSERT_EQ(Load(loaded, bytes, 2), 0u);
  EXPECT_EQ(loaded.openFirst, loaded.scenes);
  EXPECT_EQ(loaded.openLast, loaded.scenes);
  EXPECT_EQ(loaded.scenes->openNext, nullptr);
  EXPECT_EQ(loaded.currentTimeline, loaded.scenes);
}

TEST(MovieArchive, SoundsWithoutTheSoundModuleFailLoudly) {
  ByteImage lists;
  lists.i32(0);                              // no folders
  for (int i = 0; i < 9; ++i) lists.i32(0);  // timelines, items, shapes, texts, images
  lists.i32(1);                              // one sound
  CMovie movie;
  bool refused = false;
  try {
    Load(movie, EmptyMovieWith(lists), 2);
  } catch (CNotSupportedException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

}  // namespace

// A chain of folders, each below the one before, flat in the file: as deep as the archive lets a
// list be. Every walk of the folder tree (loading, counting, names, the copy an undo step keeps,
// deleting) runs on a small stack, so none of them may follow the chain by calling itself.
TEST(MovieArchiveDepth, TheLongestFolderChainIsLoadedWalkedCopiedAndDeletedOnASmallStack) {
  constexpr int32_t kChain = 200000;
  ByteImage folders;
  folders.i32(kChain);
  for (int32_t id = 1; id <= kChain; ++id) folders.i32(id).i32(id - 1).str("F").i32(0).i32(0);
  ByteImage tail;
  tail.bytes(folders.get());
  for (int i = 0; i < 10; ++i) tail.i32(0);
  tail.i32(0).i32(0);  // style lists
  const Bytes bytes = EmptyMovieWith(tail);
  testing::RunOnSmallStack([&] {
    CMovie movie;
    ASSERT_EQ(Load(movie, bytes, 1), 0u);
    EXPECT_EQ(movie.CountFolders(), kChain);
    EXPECT_TRUE(movie.FolderNameExists("f"));
    EXPECT_FALSE(movie.FolderNameExists("G"));
    std::unique_ptr<CMovie> copy(movie.Clone());
    EXPECT_EQ(copy->CountFolders(), kChain);
    const CGFolder* deepest = &copy->rootFolder;
    int32_t depth = 0;
    while (deepest->firstChild) {
      EXPECT_EQ(deepest->firstChild->parent, deepest);
      deepest = deepest->firstChild;
      ++depth;
    }
    EXPECT_EQ(depth, kChain);
    EXPECT_EQ(deepest->id, kChain);
    movie.DeleteFolder(movie.rootFolder.firstChild->firstChild);
    EXPECT_EQ(movie.CountFolders(), 1);
    movie.Clear();
    EXPECT_EQ(movie.CountFolders(), 0);
  });
}
