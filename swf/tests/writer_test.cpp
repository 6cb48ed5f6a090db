// The movie writer over small descriptions: file header, tag order, ids, depths, ratios, masks,
// scene hand-over, exports, progress, cancellation and failures.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include <memory>
#include <thread>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/testing/test_output.h"
#include "platform/ui/posted_messages.h"
#include "platform/win32/replace_file.h"
#include "swf/reader/movie_reader.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/tag_test_util.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;
using Codes = std::vector<uint32_t>;

// Result of one build: the writer's return code and, only when that code is 1, the file parsed
// back. Otherwise swf stays default-constructed, so tests assert on result before looking at swf.
struct WriterOutput {
  int result = 0;
  SwfFile swf;
};

// Builds movie into a file named name under the test output folder, with a fresh CBuildContext on
// each call, and passes work and keepIds straight to WriteMovieFile. Reusing a name overwrites the
// earlier file, so tests that compare two builds give them different names.
WriterOutput Write(CMovie* movie, const std::string& name = "movie.swf", CWorkContext* work = nullptr,
                   int keepIds = 0) {
  const auto path = zentrix::testing::OutputDir() / name;
  CBuildContext context;
  WriterOutput w;
  w.result = WriteMovieFile(context, movie, path.c_str(), work, keepIds);
  if (w.result == 1) w.swf = ReadSwf(path);
  return w;
}

// Tags with the given code, in order.
std::vector<const Tag*> WrittenTagsOf(const SwfFile& swf, uint32_t code) {
  // The pointers lead into swf.tags, so they stay valid only while that SwfFile lives and its tag
  // vector is unchanged.
  std::vector<const Tag*> out;
  for (const auto& t : swf.tags)
    if (t.code == code) out.push_back(&t);
  return out;
}

// The whole file is spelled out and compared byte for byte. The fileLength read from the header
// must match the number of bytes the reader saw.
TEST(MovieWriter, EmptyMovieIsHeaderAndBackgroundOnly) {
  std::unique_ptr<CMovie> movie(NewMovie(8000, 6000, 0x00336699));
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  const Bytes expected = Cat({{'F', 'W', 'S', 10, 25, 0, 0, 0},
                              Bits("01110 00000000000000 01111101000000 00000000000000 01011101110000"),
                              {0x00, 0x0C, 0x00, 0x00},
                              {0x43, 0x02, 0x99, 0x66, 0x33}});
  EXPECT_EQ(w.swf.bytes, expected);
  EXPECT_EQ(w.swf.fileLength, expected.size());
}

TEST(MovieWriter, CompressedFileInflatesToTheUncompressedBytes) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t rect = AddRect(movie.get(), 0, 0, 200, 200, 0xFF0000FF);
  Frame* frame = AddFrame(AddLayer(AddScene(movie.get()), 2), 1);
  Place(frame, rect, 100, 100);
  WriterOutput plain = Write(movie.get(), "plain.swf");
  movie->properties->compressed = 1;
  // Ids are given again on every build; the shape keeps its fills.
  WriterOutput packed = Write(movie.get(), "packed.swf");
  ASSERT_EQ(plain.result, 1);
  ASSERT_EQ(packed.result, 1);
  EXPECT_EQ(packed.swf.signature, "CWS");
  // The compressed header still records the uncompressed length, so both headers carry the same
  // fileLength.
  EXPECT_EQ(packed.swf.fileLength, plain.swf.fileLength);
  // Past the 8-byte header, the inflated body of the packed file equals the plain file's body byte
  // for byte.
  EXPECT_EQ(Bytes(packed.swf.bytes.begin() + 8, packed.swf.bytes.end()),
            Bytes(plain.swf.bytes.begin() + 8, plain.swf.bytes.end()));
  // The raw file's first 8 bytes equal what the reader reports as header, so only what follows
  // them is compressed.
  auto raw = ReadAll(zentrix::testing::OutputDir() / "packed.swf");
  EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 8),
            Bytes(packed.swf.bytes.begin(), packed.swf.bytes.begin() + 8));
}

TEST(MovieWriter, OneShapeOverThreeFrames) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF00FF00);
  // The layer spans 3 frames but has a single keyframe at frame 1.
  Place(AddFrame(AddLayer(AddScene(movie.get()), 3), 1), rect);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  EXPECT_EQ(w.swf.frameCount, 3);
  // One placement carries the shape through all three frames: frames 2 and 3 add only a ShowFrame
  // each.
  EXPECT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagDefineShape3, kTagPlaceObject2, kTagShowFrame,
                                  kTagShowFrame, kTagShowFrame, kTagEnd}));
  const Tag& place = w.swf.tags[2];
  EXPECT_EQ(place.body, (Bytes{0x02, 0x01, 0x00, 0x01, 0x00}));  // character 1 at depth 1
  // The first character written gets id 1.
  EXPECT_EQ(w.swf.tags[1].U16(0), 1);
}

TEST(MovieWriter, TwoScenesHandOverTheStage) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t a = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  uint32_t b = AddRect(movie.get(), 0, 0, 50, 50, 0xFFFF0000);
  Place(AddFrame(AddLayer(AddScene(movie.get(), "one"), 10), 1), a);
  Place(AddFrame(AddLayer(AddScene(movie.get(), "two"), 5), 1), b);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  EXPECT_EQ(w.swf.frameCount, 15);
  const Codes codes = w.swf.Codes();
  // Scene one: 10 ShowFrames, then the removal of depth 1, no End; scene two ends with End.
  size_t shows = 0, i = 0;
  // Stops with i just past the tenth ShowFrame, so codes[i] is the first tag after scene one's
  // last frame.
  for (; i < codes.size() && shows < 10; ++i) shows += codes[i] == kTagShowFrame;
  ASSERT_LT(i, codes.size());
  EXPECT_EQ(codes[i], kTagRemoveObject2);
  EXPECT_EQ(w.swf.tags[i].U16(0), 1);
  // Shape b is defined only where scene two first needs it, after scene one's removal.
  EXPECT_EQ(codes[i + 1], kTagDefineShape3);
  EXPECT_EQ(codes.back(), kTagEnd);
  // Exactly one End: scene one hands the stage over without ending the file.
  EXPECT_EQ(WrittenTagsOf(w.swf, kTagEnd).size(), 1u);
}

TEST(MovieWriter, LayersOwnDepthBlocks) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t r = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  CMovieClip* scene = AddScene(movie.get());
  // This layer shows at most 2 elements in a frame, so it owns the depth block 1..2 and the next
  // layer's block starts at 3.
  Layer* first = AddLayer(scene, 2);
  Frame* f1 = AddFrame(first, 1);
  Place(f1, r);
  Frame* f2 = AddFrame(first, 2);
  Place(f2, r);
  Place(f2, r, 20, 0);
  Frame* g = AddFrame(AddLayer(scene, 1), 1);
  for (int i = 0; i < 3; ++i) Place(g, r, 0, 40.0f * i);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  std::vector<uint16_t> depths;
  // U16(1) reads the two bytes after the flag byte, which hold the depth.
  for (const Tag* t : WrittenTagsOf(w.swf, kTagPlaceObject2)) depths.push_back(t->U16(1));
  // Frame 1: layer 1 element 0 (depth 1), layer 2 elements at 3, 4, 5; frame 2: the new element 1
  // (element 0 is kept unchanged and gets no record).
  EXPECT_EQ(depths, (std::vector<uint16_t>{1, 3, 4, 5, 2}));
  // Layer 2 ends after frame 1: its three elements are removed in frame 2.
  std::vector<uint16_t> removed;
  for (const Tag* t : WrittenTagsOf(w.swf, kTagRemoveObject2)) removed.push_back(t->U16(0));
  EXPECT_EQ(removed, (std::vector<uint16_t>{3, 4, 5}));
}

TEST(MovieWriter, KeptClipsMoveOrAreReplacedByName) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber);
  Place(AddFrame(AddLayer(clip, 1), 1), AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000));
  Layer* layer = AddLayer(AddScene(movie.get()), 3);
  Place(AddFrame(layer, 1), clipNumber, 0, 0, "mc");
  Place(AddFrame(layer, 2), clipNumber, 0, 0, "mc");     // same name, same matrix: kept
  Place(AddFrame(layer, 3), clipNumber, 0, 0, "other");  // new name: replaced
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  // Frame 2 keeps the clip as it is: no record (one with neither move nor character would be
  // invalid). Frame 3 removes it and places it again under the new name.
  auto places = WrittenTagsOf(w.swf, kTagPlaceObject2);
  // Only frame 1's placement and frame 3's re-placement are written.
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[1]->body[0], 0x22);  // name and character, no move
  auto removes = WrittenTagsOf(w.swf, kTagRemoveObject2);
  ASSERT_EQ(removes.size(), 1u);
  // The removal precedes the last placement.
  const Codes codes = w.swf.Codes();
  size_t lastPlace = 0, remove = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == kTagPlaceObject2) lastPlace = i;
    if (codes[i] == kTagRemoveObject2) remove = i;
  }
  // The removal and the new placement sit side by side, so no shown frame lacks the clip.
  EXPECT_EQ(remove + 1, lastPlace);
}

TEST(MovieWriter, ClipRatioCountsTheFramesOfEarlierScenes) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber);
  Place(AddFrame(AddLayer(clip, 1), 1), AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000));
  // Scene one has 10 frames and no placement.
  AddFrame(AddLayer(AddScene(movie.get()), 10), 1);
  Layer* layer = AddLayer(AddScene(movie.get()), 6);
  AddFrame(layer, 1);
  Place(AddFrame(layer, 5), clipNumber);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  auto places = WrittenTagsOf(w.swf, kTagPlaceObject2);
  ASSERT_EQ(places.size(), 1u);
  ASSERT_EQ(places[0]->body[0], 0x12);  // HasRatio, HasCharacter
  // 14 = 10 frames of scene one + frame 5 of scene two − 1: the ratio counts frames from zero
  // across the whole movie, not within its scene.
  EXPECT_EQ(places[0]->U16(5), 14);
}

TEST(MovieWriter, ShapeTweenRatios) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t r = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  Layer* layer = AddLayer(AddScene(movie.get()), 5);
  // The tween starts at frame 1 and runs to the keyframe at 5, so frames 2 to 4 lie in between.
  Place(AddFrame(layer, 1, kFrameShapeTween), r);
  Place(AddFrame(layer, 5), r);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  auto places = WrittenTagsOf(w.swf, kTagPlaceObject2);
  // places[0] is frame 1's placement; places 1 to 3 move the element in frames 2 to 4.
  ASSERT_GE(places.size(), 4u);
  std::vector<uint16_t> ratios;
  for (size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(places[i]->body[0], 0x11);  // HasRatio, Move
    ratios.push_back(places[i]->U16(3));
  }
  // In-between frame k of 4 steps gets 65536 * k / 4, which gives 16384, 32768 and 49152.
  EXPECT_EQ(ratios, (std::vector<uint16_t>{16384, 32768, 49152}));
}

TEST(MovieWriter, MaskCoversTheMaskedLayersThatFollowIt) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t r = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  CMovieClip* scene = AddScene(movie.get());
  // The third argument of AddLayer sets the layer's kind: this layer is the mask, the next two are
  // the layers it covers, and the last is an ordinary layer.
  Frame* mask = AddFrame(AddLayer(scene, 1, 25), 1);
  Place(mask, r);
  Place(mask, 0);  // names no symbol: a mask of one element in a record two wide
  Place(AddFrame(AddLayer(scene, 1, 9), 1), r);
  Frame* masked2 = AddFrame(AddLayer(scene, 1, 9), 1);
  Place(masked2, r);
  Place(masked2, r);
  Place(AddFrame(AddLayer(scene, 1, 1), 1), r);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  auto places = WrittenTagsOf(w.swf, kTagPlaceObject2);
  // The symbol-less element writes nothing. That leaves the mask's one placement, the masked
  // layers' one and two, and the ordinary layer's one.
  ASSERT_EQ(places.size(), 1u + 1 + 2 + 1);
  // Depth bases 1, 3, 4, 6: the mask at depth 1 clips up to depth 5.
  EXPECT_EQ(places[0]->body[0], 0x42);
  EXPECT_EQ(places[0]->U16(1), 1);
  // Clip depth 5 = base 4 of the second masked layer + its 2 elements − 1, read at byte 5 after
  // the flag byte, the depth and the two-byte character id.
  EXPECT_EQ(places[0]->U16(5), 5);
  // The ordinary layer after the masked ones starts at depth 6, beyond the mask's reach.
  EXPECT_EQ(places[4]->U16(1), 6);
}

TEST(MovieWriter, LabelsAndFrameActionsInFrameOrder) {
  std::unique_ptr<CMovie> movie(NewMovie());
  Frame* f = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  f->label = "start";
  // The action block is a trace action followed by a zero byte.
  SetActions(f, Cat({TraceAction("hi"), {0x00}}));
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  // Within the frame, the label comes before its actions, and both come before ShowFrame.
  EXPECT_EQ(w.swf.Codes(),
            (Codes{kTagBackGroundColor, kTagFrameLabel, kTagDoAction, kTagShowFrame, kTagEnd}));
  // The label body is the text with a closing zero byte.
  EXPECT_EQ(w.swf.tags[1].body, (Bytes{'s', 't', 'a', 'r', 't', 0}));
}

TEST(MovieWriter, FirstFrameExportsPutClassPackagesFirst) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t shape = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  // library is indexed from zero while symbol numbers start at 1, hence shape - 1.
  movie->properties->library[shape - 1]->linkageName = "1Foo";
  uint32_t packageNumber = 0;
  CMovieClip* package = AddClip(movie.get(), &packageNumber, "1__Packages.A");
  package->classPackage = 1;  // no layers: no frames
  static uint8_t init[] = {0x00};
  package->initActions = DataBlock{init, 1};
  // Never placed nor exported, so nothing refers to it.
  uint32_t unused = AddRect(movie.get(), 0, 0, 5, 5, 0xFF000000);
  (void)unused;
  // The scene has no layers, so the movie has no frame and no ShowFrame; definitions and exports
  // still come before End.
  AddScene(movie.get());
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  // The class package's sprite and its init actions come first, then the exported shape, then one
  // ExportAssets naming both.
  EXPECT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagDefineSprite, kTagDoInitAction, kTagDefineShape3,
                                  kTagExportAssets, kTagEnd}));
  EXPECT_EQ(w.swf.tags[1].body, (Bytes{1, 0, 0, 0, 0, 0}));  // id 1, no frames, End
  // The init-action body is the sprite id 1 followed by the action bytes as given.
  EXPECT_EQ(w.swf.tags[2].body, (Bytes{1, 0, 0x00}));
  // Two exports, each an id followed by the linkage name without its leading character and a
  // closing zero.
  EXPECT_EQ(w.swf.tags[4].body, Cat({{2, 0, 1, 0},
                                     {'_', '_', 'P', 'a', 'c', 'k', 'a', 'g', 'e', 's', '.', 'A', 0},
                                     {2, 0, 'F', 'o', 'o', 0}}));
  // The symbol nothing uses is not written and gets no id.
  EXPECT_EQ(movie->properties->library[2]->GetCharacterId(), 0);
}

TEST(MovieWriter, SpriteDependenciesPrecedeItAndLinkageZeroExportsAfter) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t inner = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber, "0Clip");
  Place(AddFrame(AddLayer(clip, 2), 1), inner);
  static uint8_t init[] = {0x07, 0x00};
  clip->initActions = DataBlock{init, 2};
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), clipNumber);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  // The shape the sprite places is defined before the sprite. The clip's init actions and export
  // follow the sprite, ahead of the scene's first placement.
  EXPECT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagDefineShape3, kTagDefineSprite, kTagDoInitAction,
                                  kTagExportAssets, kTagPlaceObject2, kTagShowFrame, kTagEnd}));
  const Tag& sprite = w.swf.tags[2];
  EXPECT_EQ(sprite.U16(0), 2);
  EXPECT_EQ(sprite.U16(2), 2);                                                      // frame count
  // Past the sprite's id and frame count, its own tag list holds one placement, two ShowFrames and
  // End.
  EXPECT_EQ(ParseTags(sprite.body.data() + 4, sprite.body.size() - 4).size(), 4u);  // place, 2 shows, End
  // One export: count 1, id 2, and the name without its leading character.
  EXPECT_EQ(w.swf.tags[4].body, (Bytes{1, 0, 2, 0, 'C', 'l', 'i', 'p', 0}));
  EXPECT_EQ(clip->role, 1);  // restored after writing
}

TEST(MovieWriter, ReferencesToNoSymbolAreSkipped) {
  std::unique_ptr<CMovie> movie(NewMovie());
  Frame* f = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  // 0 names no symbol and 99 lies past the library's end. Neither gets a definition or a
  // placement, but the frame is still shown.
  Place(f, 0);
  Place(f, 99);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  EXPECT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagShowFrame, kTagEnd}));
}

TEST(MovieWriter, ClipsWithoutLayersWriteWithProgress) {
  // A class-package clip has no layers and so no frames; progress must not divide by its count.
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t number = 0;
  AddClip(movie.get(), &number, "1__Packages.B")->classPackage = 1;
  AddScene(movie.get());  // a scene without layers too
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  WriterOutput w = Write(movie.get(), "movie.swf", &work);
  ASSERT_EQ(w.result, 1);
  // Neither the class package nor the empty scene adds frames to the header count.
  EXPECT_EQ(w.swf.frameCount, 0);
}

// The positions a build posts with its progress message.
std::vector<WPARAM> PostedPositions(CMovie* movie, int rangeMax) {
  // The queue collects messages posted while it lives, so it must exist before the build runs.
  zentrix::ui::ManualMessageQueue queue;
  CWorkContext work(nullptr, nullptr, 0, rangeMax, 1);
  work.SetMessages(0x500, 0x501, 0x502);
  EXPECT_EQ(Write(movie, "progress.swf", &work).result, 1);
  std::vector<WPARAM> positions;
  // 0x500 is the first id handed to SetMessages; only that message's wParam positions are kept.
  for (const auto& m : queue.Take())
    if (m.message == 0x500) positions.push_back(m.wParam);
  return positions;
}

TEST(MovieWriter, ProgressSharesOverScenesAndFrames) {
  // One scene of 4 frames with a share of 10: steps 3, 3, 2, 2.
  std::unique_ptr<CMovie> one(NewMovie());
  AddFrame(AddLayer(AddScene(one.get()), 4), 1);
  // 10 = 4 * 2 + 2, and the remainder goes one each to the first steps.
  EXPECT_EQ(PostedPositions(one.get(), 10), (std::vector<WPARAM>{3, 6, 8, 10}));

  // Range 0..200 over three scenes of 4, 3 and 2 frames: shares 67, 67, 66, each spread over
  // its frames.
  std::unique_ptr<CMovie> three(NewMovie());
  AddFrame(AddLayer(AddScene(three.get()), 4), 1);
  AddFrame(AddLayer(AddScene(three.get()), 3), 1);
  AddFrame(AddLayer(AddScene(three.get()), 2), 1);
  // 200 / 3 = 66 remainder 2, so the shares are 67, 67 and 66. Scene one's 67 over 4 frames is 17,
  // 17, 17, 16 (up to 67); scene two's 67 over 3 is 23, 22, 22 (90, 112, 134); scene three's 66
  // over 2 is 33, 33 (167, 200).
  EXPECT_EQ(PostedPositions(three.get(), 200), (std::vector<WPARAM>{17, 34, 51, 67, 90, 112, 134, 167, 200}));

  CWorkContext work(nullptr, nullptr, 0, 200, 1);
  ASSERT_EQ(Write(three.get(), "movie.swf", &work).result, 1);
  // Log entries follow one another with no separator. So a scene's start is directly followed by
  // its first frame's start, and its last frame's end by the scene's end.
  const std::string log = work.GetLog().GetString();
  EXPECT_NE(log.find("Start to create scene iStart to create a swf frame"), std::string::npos);
  EXPECT_NE(log.find("Create a swf frame completelyCreate scene i completely"), std::string::npos);
}

TEST(MovieWriter, CancelledBuildThrowsAndLeavesNoFile) {
  std::unique_ptr<CMovie> movie(NewMovie());
  AddFrame(AddLayer(AddScene(movie.get()), 3), 1);
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  // Stopped before the build starts, so the writer's first look at the context cancels it.
  work.Stop();
  const auto path = zentrix::testing::OutputDir() / "cancelled.swf";
  CBuildContext context;
  EXPECT_TRUE(ThrowsWorkCancel([&] { WriteMovieFile(context, movie.get(), path.c_str(), &work, 0); }));
  // A cancelled build must leave nothing at the output path.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(MovieWriter, FailuresAnswerMinusOne) {
  std::unique_ptr<CMovie> movie(NewMovie());
  AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  CBuildContext a;
  // The folder does not exist, so opening fails and the writer answers -1 without throwing.
  EXPECT_EQ(WriteMovieFile(a, movie.get(), "/nonexistent-folder/x.swf", nullptr, 0), -1);
  // A device is refused, never written to (a full disk: AFailedOrCancelledWriteKeepsTheExistingFile).
  for (uint8_t compressed : {0, 1}) {
    movie->properties->compressed = compressed;
    CBuildContext b;
    // /dev/full is a device, refused in both the plain and the compressed form.
    EXPECT_EQ(WriteMovieFile(b, movie.get(), "/dev/full", nullptr, 0), -1) << int(compressed);
  }
  struct stat st {};
  // stat succeeding shows the device node was neither removed nor replaced.
  EXPECT_EQ(stat("/dev/full", &st), 0);  // never removed
}

// A movie of about 260 KB: a lossless picture of noise, which no compression makes smaller.
CMovie* LargeMovie() {
  CMovie* movie = NewMovie();
  // 256 × 256 ARGB pixels make 262,144 bytes of raw picture.
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(256, 256, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::BitmapData data;
  bitmap->LockBits(nullptr, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data);
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < data.Height; ++y) {
    auto* row = static_cast<uint32_t*>(data.Scan0) + y * (data.Stride / 4);
    // A linear congruential generator with a fixed seed gives the same noise on every run. Stride
    // / 4 turns the row pitch from bytes into pixels.
    for (uint32_t x = 0; x < data.Width; ++x) row[x] = (seed = seed * 1664525u + 1013904223u);
  }
  bitmap->UnlockBits(&data);
  auto* picture = new CPicture();
  picture->bitmap = bitmap;
  // Format 2 with alpha is written as DefBitsLossLess2, as BitmapFillsWriteTheirPicturesFirst
  // shows.
  picture->format = 2;
  picture->alpha = 1;
  const uint32_t number = movie->properties->AddSymbol(picture);
  const uint32_t shapeNumber = AddRect(movie, 0, 0, 5120, 5120, 0xFF000000);
  auto* shape = static_cast<CShape*>(movie->properties->library[shapeNumber - 1]);
  // The rectangle's only fill becomes a clipped bitmap fill naming the picture, so the picture is
  // written along with the shape.
  shape->fillStyles[0].type = kFillClippedBitmap;
  shape->fillStyles[0].bitmap = static_cast<uint16_t>(number);
  Place(AddFrame(AddLayer(AddScene(movie), 1), 1), shapeNumber);
  return movie;
}

// While it lives, files of this process cannot grow past `bytes`: a write past it fails as on a
// full disk (EFBIG in place of ENOSPC), on any file system and for any user.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // With SIGXFSZ at its default, a write past the limit would end the process. Ignored, the
    // write fails with EFBIG instead.
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    // Only the soft limit changes, so restoring the old value later stays within the hard limit.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Restores the limit before the signal disposition, the reverse of the constructor's order.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

size_t EntriesIn(const std::filesystem::path& folder) {
  // Counts the folder's direct entries, which shows whether a build left temporary files beside
  // the target.
  return size_t(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// A 260 KB movie onto a disk with 100 KB left, and a cancelled build: the movie already there is
// kept whole, and nothing is left beside it.
TEST(MovieWriter, AFailedOrCancelledWriteKeepsTheExistingFile) {
  const auto folder = zentrix::testing::OutputDir() / "folder";
  // Clears entries from earlier runs so the counts below start from this test's own files.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "kept.swf").string();
  std::unique_ptr<CMovie> small(NewMovie());
  AddFrame(AddLayer(AddScene(small.get()), 1), 1);
  {
    CBuildContext context;
    // The small movie is written first so there is an existing file to keep.
    ASSERT_EQ(WriteMovieFile(context, small.get(), path.c_str(), nullptr, 0), 1);
  }
  const std::vector<uint8_t> old = ReadAll(path);
  std::unique_ptr<CMovie> large(LargeMovie());
  for (uint8_t compressed : {0, 1}) {
    large->properties->compressed = compressed;
    CBuildContext context;
    // A 100 KB limit during each build: the large movie needs about 260 KB, so both the plain and
    // the compressed write run out of room part way.
    FileSizeLimit full(100 * 1024);
    EXPECT_EQ(WriteMovieFile(context, large.get(), path.c_str(), nullptr, 0), -1) << int(compressed);
  }
  // After both failures the old file is unchanged byte for byte, and it is still the folder's only
  // entry.
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(EntriesIn(folder), 1u);

  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  work.Stop();
  CBuildContext cancelled;
  // A stopped build of the large movie must also leave the old file whole and nothing beside it.
  EXPECT_TRUE(ThrowsWorkCancel([&] { WriteMovieFile(cancelled, large.get(), path.c_str(), &work, 0); }));
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(EntriesIn(folder), 1u);

  CBuildContext done;
  ASSERT_EQ(WriteMovieFile(done, large.get(), path.c_str(), nullptr, 0), 1);
  // Without a limit the same movie replaces the file, now over 200 KB and still the only entry.
  EXPECT_GT(std::filesystem::file_size(path), 200u * 1024);
  EXPECT_EQ(EntriesIn(folder), 1u);
}

// A pipe nobody reads, a device and a socket are not files: the writer refuses them at once and
// leaves them where they are. Before, a pipe without a reader held the build thread for ever.
TEST(MovieWriter, APipeOrADeviceIsRefusedAtOnce) {
  const auto folder = zentrix::testing::OutputDir() / "shapes";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto pipe = folder / "pipe.swf";
  // A FIFO at the target path: opening it for writing blocks until a reader appears.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto device = folder / "device.swf";
  // A symbolic link leading to a device.
  std::filesystem::create_symlink("/dev/null", device);
  std::unique_ptr<CMovie> movie(NewMovie());
  AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  for (const auto& path : {pipe, device}) {
    SCOPED_TRACE(path.filename().string());
    // The build runs on its own thread so a blocked open cannot hang the test.
    std::packaged_task<int()> task([&] {
      CBuildContext context;
      return WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0);
    });
    std::future<int> result = task.get_future();
    std::thread writer(std::move(task));
    // 20 seconds bounds the wait; a refusal returns long before that.
    const bool inTime = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(inTime) << "the writer waited on the pipe";
    if (!inTime) {
      // A reader comes and takes the movie, so that the test ends.
      std::ifstream reader(path, std::ios::binary);
      std::string rest((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    }
    writer.join();
    // -1 for both: neither path leads to a regular file.
    EXPECT_EQ(result.get(), -1);
  }
  // Both paths are left as they were, and no other entry appears in the folder.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(std::filesystem::read_symlink(device), "/dev/null");
  EXPECT_EQ(EntriesIn(folder), 2u);
}

// A symbolic link keeps leading to the file, which takes the movie; a private file that a live
// writer holds (the editor writes through one) is written in place, with no second one beside it.
TEST(MovieWriter, LinksAndHeldPrivateFilesAreWrittenWhereTheyLead) {
  const auto folder = zentrix::testing::OutputDir() / "folder";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::unique_ptr<CMovie> movie(NewMovie());
  AddFrame(AddLayer(AddScene(movie.get()), 1), 1);

  const auto file = folder / "file.swf";
  // The target first holds three bytes, so a changed second byte shows the movie went in.
  zentrix::testing::WriteFile(file, {'o', 'l', 'd'});
  std::filesystem::create_symlink(file, folder / "link.swf");
  CBuildContext viaLink;
  ASSERT_EQ(WriteMovieFile(viaLink, movie.get(), (folder / "link.swf").c_str(), nullptr, 0), 1);
  // The link itself is kept, not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.swf"));
  // Byte 1 is 'W' in both FWS and CWS, so the file now starts with a movie header.
  EXPECT_EQ(ReadAll(file)[1], 'W');

  // held owns a private file beside held.swf; its Path() is what the writer is given.
  zentrix::win32::SiblingTempFile held((folder / "held.swf").string());
  CBuildContext inPlace;
  ASSERT_EQ(WriteMovieFile(inPlace, movie.get(), held.Path().c_str(), nullptr, 0), 1);
  // The three entries are file.swf, link.swf and held's private file: the writer made no second
  // file next to the one it wrote.
  EXPECT_EQ(EntriesIn(folder), 3u);
  EXPECT_EQ(ReadAll(held.Path())[1], 'W');
  // After Commit, held.swf holds the movie that was written into the private file.
  ASSERT_TRUE(held.Commit());
  EXPECT_EQ(ReadAll(folder / "held.swf")[1], 'W');
}

TEST(MovieWriter, UnsupportedSymbolKindsFailLoudly) {
  std::unique_ptr<CMovie> movie(NewMovie());
  // A picture with no bitmap set, placed directly on the stage.
  uint32_t picture = movie->properties->AddSymbol(new CPicture());
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), picture);
  const auto path = zentrix::testing::OutputDir() / "picture.swf";
  CBuildContext context;
  bool caught = false;
  try {
    // The writer throws a CException* rather than answering -1. The catcher owns it and must call
    // Delete.
    WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0);
  } catch (CException* e) {
    caught = true;
    e->Delete();
  }
  EXPECT_TRUE(caught);
  // No partial file is left behind.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SceneWriter, SceneWithoutKeptTagCountsItsOwnFramesAndEnds) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t r = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  CMovieClip* first = AddScene(movie.get(), "one");
  Place(AddFrame(AddLayer(first, 4), 1), r);
  AddFrame(AddLayer(AddScene(movie.get(), "two"), 2), 1);
  const auto path = zentrix::testing::OutputDir() / "scene.swf";
  CBuildContext context;
  // WriteSceneFile writes only the scene it is given; scene two contributes nothing.
  ASSERT_EQ(WriteSceneFile(context, movie.get(), first, path.c_str()), 1);
  SwfFile swf = ReadSwf(path);
  // The frame count is the scene's own 4 frames, not the movie's 6.
  EXPECT_EQ(swf.frameCount, 4);
  EXPECT_EQ(swf.Codes().back(), kTagEnd);
  // No removal: nothing follows the scene to take over the stage.
  EXPECT_TRUE(WrittenTagsOf(swf, kTagRemoveObject2).empty());
}

}  // namespace

namespace {

using namespace swf_test;

std::shared_ptr<Gdiplus::Bitmap> SolidBitmap(uint8_t r, uint8_t g, uint8_t b) {
  // Every pixel is opaque and of the same colour.
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(4, 4, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(255, r, g, b));
  return bitmap;
}

TEST(MovieWriter, BitmapFillsWriteTheirPicturesFirst) {
  std::unique_ptr<CMovie> movie(NewMovie());
  auto* a = new CPicture();
  a->bitmap = SolidBitmap(255, 0, 0);
  a->format = 2;  // lossless
  auto* b = new CPicture();
  b->bitmap = SolidBitmap(0, 0, 255);
  b->format = 2;
  b->alpha = 1;
  const uint32_t na = movie->properties->AddSymbol(a);
  const uint32_t nb = movie->properties->AddSymbol(b);
  uint32_t shapeNumber = AddRect(movie.get(), 0, 0, 80, 80, 0xFF000000);
  auto* shape = static_cast<CShape*>(movie->properties->library[shapeNumber - 1]);
  shape->fillStyles[0].type = kFillClippedBitmap;
  // The first fill names b and the second names a, so b must be written before a although it was
  // added later.
  shape->fillStyles[0].bitmap = static_cast<uint16_t>(nb);
  FillStyle second;
  second.type = kFillRepeatingBitmap;
  second.bitmap = static_cast<uint16_t>(na);
  shape->fillStyles.push_back(second);
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), shapeNumber);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  // Pictures are written in the order the fills name them, ahead of the shape: b, which has alpha,
  // as DefBitsLossLess2, then a as DefBitsLossless.
  EXPECT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagDefBitsLossLess2, kTagDefBitsLossless,
                                  kTagDefineShape3, kTagPlaceObject2, kTagShowFrame, kTagEnd}));
  EXPECT_EQ(w.swf.tags[1].U16(0), 1);
  EXPECT_EQ(w.swf.tags[2].U16(0), 2);
  // Ids follow the writing order: b gets 1, a gets 2, the shape gets 3.
  EXPECT_EQ(w.swf.tags[3].U16(0), 3);
  // The fills now name character ids.
  EXPECT_EQ(shape->fillStyles[0].bitmap, 1);
  EXPECT_EQ(shape->fillStyles[1].bitmap, 2);
}

// A bitmap fill keeps its picture's symbol number whole, and "no picture" is none of them: in a
// library of more symbols than 16-bit ids number, a fill shows a picture numbered around 65535
// under the character id the writer gives it, a fill without a picture names 65535 (which a file
// reads as none), and both read back as they were meant.
TEST(MovieWriter, BitmapFillsNamePicturesNumberedAroundSixteenBits) {
  struct Case {
    const char* what;
    uint32_t picture;  // the picture's symbol number; kNoBitmap: the fill names none
  };
  // Numbers just below, at and just above the 16-bit boundary, plus a fill with no picture.
  const Case cases[] = {{"picture 65534", 0xFFFE},
                        {"picture 65535", 0xFFFF},
                        {"picture 65536", 0x10000},
                        {"picture 65537", 0x10001},
                        {"no picture", kNoBitmap}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CMovie> movie(NewMovie());
    AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);  // what a number cut to 16 bits names
    if (c.picture != kNoBitmap) {
      while (movie->properties->library.size() + 1 < c.picture) movie->properties->AddSymbol(new CShape());
      auto* picture = new CPicture();
      picture->bitmap = SolidBitmap(0, 0, 255);
      picture->format = 2;  // lossless
      ASSERT_EQ(movie->properties->AddSymbol(picture), c.picture);
    }
    const uint32_t shapeNumber = AddRect(movie.get(), 0, 0, 80, 80, 0xFF000000);
    auto* shape = static_cast<CShape*>(movie->properties->SymbolAt(shapeNumber));
    shape->fillStyles[0].type = kFillClippedBitmap;
    // The full number goes into the fill; cut to 16 bits, 65536 would give 0 and 65537 would give
    // 1, the first rectangle.
    shape->fillStyles[0].bitmap = c.picture;
    Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), shapeNumber);
    WriterOutput w = Write(movie.get(), "fill_numbers.swf");
    ASSERT_EQ(w.result, 1);
    // Only the used picture and shape are written; the padding shapes and the first rectangle are
    // never placed.
    const Codes shown =
        c.picture == kNoBitmap
            ? Codes{kTagBackGroundColor, kTagDefineShape3, kTagPlaceObject2, kTagShowFrame, kTagEnd}
            : Codes{kTagBackGroundColor, kTagDefBitsLossless, kTagDefineShape3,
                    kTagPlaceObject2,    kTagShowFrame,       kTagEnd};
    ASSERT_EQ(w.swf.Codes(), shown);
    // The shape's first fill: after its id and bounds, the count of fills, the type, the picture.
    std::vector<uint8_t> body = w.swf.tags[shown.size() - 4].body;
    CBitStream s;
    // Skips the shape's two-byte id.
    BitStreamOpen(s, body.data() + 2, static_cast<uint32_t>(body.size() - 2));
    Rect bounds;
    ASSERT_EQ(ReadRect(s, bounds), 1);
    // The rect can end part way through a byte; the fill list starts on the next byte boundary.
    BitStreamAlignRead(s);
    EXPECT_EQ(BitStreamReadU8(s), 1);
    EXPECT_EQ(BitStreamReadU8(s), kFillClippedBitmap);
    const uint16_t named = BitStreamReadU16(s);
    // With a picture, the fill names the id written for it (the first two bytes of the
    // DefBitsLossless body), not its library number. Without one, it names 65535.
    EXPECT_EQ(named, c.picture == kNoBitmap ? 0xFFFF : w.swf.tags[1].U16(0));

    auto back = std::make_unique<CMovie>();
    CBuildContext reading;
    const auto path = zentrix::testing::OutputDir() / "fill_numbers.swf";
    ASSERT_EQ(ReadMovieFile(reading, back.get(), path.c_str(), nullptr, 0), 1);
    // Read symbols are numbered in file order: with a picture, the picture is 1 and the shape 2;
    // without one, the shape is 1.
    const auto* read = dynamic_cast<const CShape*>(back->properties->SymbolAt(named == 0xFFFF ? 1 : 2));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->fillStyles.size(), 1u);
    if (c.picture == kNoBitmap) {
      EXPECT_EQ(read->fillStyles[0].bitmap, kNoBitmap);
    } else {
      // The fill's number, read back, must lead to a picture symbol.
      const CSymbol* filled = back->properties->SymbolAt(read->fillStyles[0].bitmap);
      ASSERT_NE(filled, nullptr);
      EXPECT_EQ(filled->GetKind(), kKindPicture);
    }
  }
}

TEST(MovieWriter, ButtonRecordsPrecedeTheButtonAndZeroLinkageExportsTwice) {
  std::unique_ptr<CMovie> movie(NewMovie());
  uint32_t up = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  CBtn* button = ButtonOf(up);
  button->linkageName = "0Go";
  uint32_t buttonNumber = movie->properties->AddSymbol(button);
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), buttonNumber);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  // The rectangle precedes the button that shows it. The zero-prefixed linkage yields two
  // identical ExportAssets tags before the first placement.
  EXPECT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagDefineShape3, kTagDefineButton2, kTagExportAssets,
                                  kTagExportAssets, kTagPlaceObject2, kTagShowFrame, kTagEnd}));
  // The button gets id 2, after the rectangle's 1.
  EXPECT_EQ(w.swf.tags[2].U16(0), 2);
  EXPECT_EQ(w.swf.tags[3].body, w.swf.tags[4].body);
}

// A button's record names its symbol by number, as a placement does: in a library of more symbols
// than 16-bit ids number, a button shows a symbol past them, written under the id it is given.
TEST(MovieWriter, AButtonShowsASymbolNumberedPastSixteenBits) {
  std::unique_ptr<CMovie> movie(NewMovie());
  AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);  // 65537 cut to 16 bits: never shown
  while (movie->properties->library.size() < 0x10000) movie->properties->AddSymbol(new CShape());
  const uint32_t shown = AddRect(movie.get(), 0, 0, 300, 200, 0x00FF00FF);
  ASSERT_EQ(shown, 0x10001u);
  const uint32_t buttonNumber = movie->properties->AddSymbol(ButtonOf(shown));
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), buttonNumber);
  WriterOutput w = Write(movie.get());
  ASSERT_EQ(w.result, 1);
  // The padding and the first rectangle are never used, so only the shown shape and the button are
  // written.
  ASSERT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagDefineShape3, kTagDefineButton2, kTagPlaceObject2,
                                  kTagShowFrame, kTagEnd}));
  std::vector<uint8_t> shape = w.swf.tags[1].body;
  CBitStream s;
  BitStreamOpen(s, shape.data() + 2, static_cast<uint32_t>(shape.size() - 2));
  Rect bounds;
  ASSERT_EQ(ReadRect(s, bounds), 1);
  // A size of 300 by 200 identifies the shape numbered 65537, not the 100 by 100 rectangle
  // numbered 1.
  EXPECT_EQ(bounds.xmax - bounds.xmin, 300);
  EXPECT_EQ(bounds.ymax - bounds.ymin, 200);
  // The button's first record: id, menu flag, action offset, state flags, then the shape's id.
  EXPECT_EQ(w.swf.tags[2].U16(6), w.swf.tags[1].U16(0));
}

}  // namespace

namespace {

using namespace swf_test;

size_t OpenDescriptors() {
  size_t n = 0;
  // The directory iterator holds a descriptor of its own while counting. It does so equally in
  // both counts, so the comparison still holds.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(MovieWriter, CancelledBuildsCloseTheirFile) {
  std::unique_ptr<CMovie> movie(NewMovie());
  AddFrame(AddLayer(AddScene(movie.get()), 2), 1);
  // Counted before the loop; five cancelled builds must leave the count unchanged.
  const size_t before = OpenDescriptors();
  for (int i = 0; i < 5; ++i) {
    CWorkContext work(nullptr, nullptr, 0, 10, 1);
    work.Stop();
    CBuildContext context;
    const auto path = zentrix::testing::OutputDir() / "cancelled.swf";
    EXPECT_TRUE(ThrowsWorkCancel([&] { WriteMovieFile(context, movie.get(), path.c_str(), &work, 0); }));
  }
  // Equal counts mean each cancelled build closed the file it opened.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(MovieWriter, KeptIdsContinueAfterTheLargestAndKeptRecordsTravelAsTheyAre) {
  std::unique_ptr<CMovie> movie(NewMovie());
  // A shape as read from a file: id 40 and its DefineShape3 record kept.
  static uint8_t kept[] = {0x0A, 0x08, 40, 0, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAB, 0xCD};
  // The shape wraps a kept DefineShape3 record built over the bytes above.
  auto* parsed = new CShape(new TagDefineShape3(TagRecord{kTagDefineShape3, 10, kept, 2}));
  parsed->SetCharacterId(40);
  uint32_t parsedNumber = movie->properties->AddSymbol(parsed);
  uint32_t fresh = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  Frame* f = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  Place(f, parsedNumber);
  Place(f, fresh);
  // keepIds set to 1: kept ids stay, and new ones are given after the largest.
  WriterOutput w = Write(movie.get(), "kept.swf", nullptr, 1);
  ASSERT_EQ(w.result, 1);
  // Each shape is defined just before its own placement.
  ASSERT_EQ(w.swf.Codes(), (Codes{kTagBackGroundColor, kTagDefineShape3, kTagPlaceObject2, kTagDefineShape3,
                                  kTagPlaceObject2, kTagShowFrame, kTagEnd}));
  // The written body is the kept bytes past the first two, unchanged.
  EXPECT_EQ(w.swf.tags[1].body, Bytes(kept + 2, kept + sizeof kept));
  // The placement names character 40 at byte 3, after the flag byte and the depth.
  EXPECT_EQ(w.swf.tags[2].U16(3), 40);
  // The fresh shape gets 41, one past the largest kept id.
  EXPECT_EQ(w.swf.tags[3].U16(0), 41);
}

}  // namespace

namespace {

using namespace swf_test;

CMovie* BusyMovie(bool compressed) {
  // The content is fixed, so two builds yield the same movie and their output can be compared byte
  // for byte.
  CMovie* movie = NewMovie(4000, 3000, 0xFFFFFF, compressed);
  std::vector<uint32_t> shapes;
  for (int i = 0; i < 30; ++i) shapes.push_back(AddRect(movie, i, i, 100 + i, 50, 0xFF000000u | (i * 8)));
  CMovieClip* scene = AddScene(movie);
  for (int l = 0; l < 4; ++l) {
    Layer* layer = AddLayer(scene, 20);
    // Keyframes at 1, 6, 11 and 16 in each 20-frame layer.
    for (uint32_t f = 1; f <= 20; f += 5) {
      Frame* frame = AddFrame(layer, f);
      // The shape index mixes layer, frame and element, for example layer 1, frame 6, element 2
      // picks (7 + 6 + 2) % 30 = 15.
      for (int e = 0; e < 3; ++e) Place(frame, shapes[(l * 7 + f + e) % shapes.size()], 10.0f * f, 20.0f * e);
    }
  }
  return movie;
}

TEST(MovieWriter, ConcurrentBuildsWriteWhatOneBuildWrites) {
  std::unique_ptr<CMovie> reference(BusyMovie(true));
  WriterOutput expected = Write(reference.get(), "reference.swf");
  ASSERT_EQ(expected.result, 1);
  std::vector<std::thread> threads;
  std::vector<Bytes> results(4);
  const auto dir = zentrix::testing::OutputDir();
  for (int t = 0; t < 4; ++t) {
    // Each thread builds its own copy of the movie into its own file five times, keeping the last
    // successful result.
    threads.emplace_back([t, &results, dir] {
      for (int round = 0; round < 5; ++round) {
        std::unique_ptr<CMovie> movie(BusyMovie(true));
        const auto path = dir / ("thread" + std::to_string(t) + ".swf");
        CBuildContext context;
        // A failed write leaves results[t] empty, which then fails the comparison below.
        if (WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0) == 1) results[t] = ReadAll(path);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Read again from disk once all threads have finished.
  const Bytes want = ReadAll(dir / "reference.swf");
  for (const Bytes& got : results) EXPECT_EQ(got, want);
}

}  // namespace

namespace {

using namespace swf_test;

TEST(MovieWriter, TimelinesBeyondSixteenBitFrameCountsAreRefused) {
  // 65536 is one past what a 16-bit frame count holds; 0xFFFFFFFF is the largest 32-bit value.
  for (uint32_t lastFrame : {65536u, 0xFFFFFFFFu}) {
    std::unique_ptr<CMovie> movie(NewMovie());
    AddFrame(AddLayer(AddScene(movie.get()), lastFrame), 1);
    const auto path = zentrix::testing::OutputDir() / "long.swf";
    CBuildContext context;
    bool refused = false;
    try {
      // A refused timeline throws CNotSupportedException*, which the test must Delete, and leaves
      // no file.
      WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0);
    } catch (CNotSupportedException* e) {
      refused = true;
      e->Delete();
    }
    EXPECT_TRUE(refused) << lastFrame;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Two scenes that only together pass the limit.
  std::unique_ptr<CMovie> movie(NewMovie());
  // 40000 + 40000 = 80000 frames, past 65535 although each scene alone fits.
  AddFrame(AddLayer(AddScene(movie.get()), 40000), 1);
  AddFrame(AddLayer(AddScene(movie.get()), 40000), 1);
  CBuildContext context;
  bool refused = false;
  try {
    WriteMovieFile(context, movie.get(), (zentrix::testing::OutputDir() / "two.swf").c_str(), nullptr, 0);
  } catch (CNotSupportedException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

}  // namespace

namespace {

using namespace swf_test;

// A shape's style indices are 15-bit fields at most: a shape of 32,767 fill styles is written and
// read back whole; one of more is refused (the build fails and leaves no file) rather than written
// as a movie whose placement names a shape it never defines.
TEST(MovieWriter, AShapeOfMoreStylesThanItsFieldsHoldIsRefused) {
  // 32767 is the largest 15-bit value; 32768 and 65535 lie past it.
  for (size_t fills : {size_t{32767}, size_t{32768}, size_t{65535}}) {
    SCOPED_TRACE(fills);
    std::unique_ptr<CMovie> movie(NewMovie());
    const uint32_t number = AddRect(movie.get(), 0, 0, 200, 200, 0xFF0000FF);
    auto* shape = static_cast<CShape*>(movie->properties->library[number - 1]);
    // Copies the rectangle's first fill until the shape has fills styles.
    shape->fillStyles.resize(fills, shape->fillStyles[0]);
    // Only the last style is green, so reading it back shows the last style survived.
    shape->fillStyles.back().color = RGBA(0, 255, 0, 255);
    // fillStyle1 is set to the count, so it names the last style, and the index itself must fit
    // the field.
    shape->styleChanges[0].fillStyle1 = static_cast<uint16_t>(fills);  // the last style fills it
    Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), number);
    const auto path = zentrix::testing::OutputDir() / ("styles_" + std::to_string(fills) + ".swf");
    CBuildContext context;
    bool refused = false;
    try {
      // Expects kWriteDone when the build returns instead of throwing.
      EXPECT_EQ(WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0), kWriteDone);
    } catch (CNotSupportedException* e) {
      refused = true;
      e->Delete();
    }
    // Refused exactly when fills exceed 32767; a refused build leaves no file, an accepted one
    // does.
    EXPECT_EQ(refused, fills > 32767);
    EXPECT_EQ(std::filesystem::exists(path), !refused);
    if (refused) continue;
    std::unique_ptr<CMovie> back(new CMovie());
    CBuildContext reading;
    ASSERT_EQ(ReadMovieFile(reading, back.get(), path.c_str(), nullptr, 0), kReadDone);
    const CShape* read = nullptr;
    // Takes the shape found in the read library; the movie defines only one.
    for (CSymbol* symbol : back->properties->library)
      if (symbol && symbol->GetKind() == kKindShape) read = static_cast<const CShape*>(symbol);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->fillStyles.size(), fills);
    ASSERT_FALSE(read->styleChanges.empty());
    // The style change still names the last style after the round trip.
    EXPECT_EQ(read->styleChanges[0].fillStyle1, fills);
    EXPECT_EQ(read->fillStyles.back().color, RGBA(0, 255, 0, 255));
  }
}

}  // namespace
