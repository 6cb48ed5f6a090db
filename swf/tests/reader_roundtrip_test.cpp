// Movies written by our writer and read back: properties, library, scenes, layers, frames,
// elements, sprites, exports and folded tweens, plain, compressed and inside a projector.
#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/reader/projector.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/work_context.h"

namespace {

using namespace swf_test;

// Writes the movie into the test output directory and returns the path whether or not the write
// succeeded; EXPECT_EQ rather than ASSERT_EQ, so a failed write is reported and the caller's read
// then fails on its own.
std::string WriteMovie(CMovie* movie, const std::string& name) {
  const std::string path = (zentrix::testing::OutputDir() / name).string();
  CBuildContext context;
  EXPECT_EQ(WriteMovieFile(context, movie, path.c_str(), nullptr, 0), 1);
  return path;
}

// Holds the read's result code together with the movie it filled. Callers can then check the code
// and still reach the movie, which the comments below say keeps the file data its kept tags and
// action blocks point into.
struct RoundtripReadBack {
  int result = 0;
  std::unique_ptr<CMovie> movie;
};

// Each read gets a fresh CMovie and its own CBuildContext. keepRaw and the optional work context
// go straight to ReadMovieFile, and the result is not checked here, so each test decides what code
// it expects.
RoundtripReadBack ReadMovieBack(const std::string& path, int keepRaw = 0, CWorkContext* work = nullptr) {
  RoundtripReadBack r;
  r.movie = std::make_unique<CMovie>();
  CBuildContext context;
  r.result = ReadMovieFile(context, r.movie.get(), path.c_str(), work, keepRaw);
  return r;
}

// One rectangle moved by 100 twips in each of frames 2 to 10, a second on a layer of its own
// for the first five frames, a label and frame actions.
CMovie* TweenMovie(bool compressed) {
  // Returns an owning raw pointer, which every caller wraps in a unique_ptr. The two rectangles
  // become symbols 1 (red) and 2 (green) in that order, which is why the still layer's element
  // reads back as symbol 2.
  CMovie* movie = NewMovie(5500, 4000, 0x00336699, compressed);
  const uint32_t red = AddRect(movie, 0, 0, 200, 100, 0xFF0000FF);
  const uint32_t green = AddRect(movie, 0, 0, 50, 50, 0xFF00FF00);
  CMovieClip* scene = AddScene(movie);
  // The second argument is the layer's last frame: 10 here, 5 for the still layer.
  Layer* moving = AddLayer(scene, 10);
  Place(AddFrame(moving, 1), red, 0, 0);
  // Frame f places red at x = 100 * (f - 1), so frame 2 is at 100 and frame 10 at 900, the
  // translateX checked after the read.
  for (uint32_t f = 2; f <= 10; ++f) Place(AddFrame(moving, f, kFrameChange), red, 100.0f * (f - 1), 0);
  Layer* still = AddLayer(scene, 5);
  Place(AddFrame(still, 1), green, 300, 300, "box");
  // A third layer of its own for the label and frame actions on keyframe 3; the read splits them
  // into a label layer and an action layer.
  Layer* labels = AddLayer(scene, 10);
  Frame* labelled = AddFrame(labels, 3);
  labelled->label = "middle";
  SetActions(labelled, {0x07, 0x00});
  return movie;
}

// Parameterized on the compressed flag passed to NewMovie, so each test runs once on an
// uncompressed file and once on a compressed one.
class ReaderRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(ReaderRoundTrip, TweenedMovieComesBackAsWritten) {
  std::unique_ptr<CMovie> written(TweenMovie(GetParam()));
  // A separate file name for each parameter keeps the two instances from reading each other's
  // output.
  const std::string path = WriteMovie(written.get(), GetParam() ? "tween_cws.swf" : "tween_fws.swf");
  // The responder records any question the reader puts up; it must stay empty for this file.
  zentrix::ui::ScriptedResponder responder;
  RoundtripReadBack r = ReadMovieBack(path);
  ASSERT_EQ(r.result, 1);
  EXPECT_TRUE(responder.Requests().empty());

  const CMovieProperty& p = *r.movie->properties;
  EXPECT_EQ(p.width, 5500);
  EXPECT_EQ(p.height, 4000);
  EXPECT_EQ(p.backgroundColor, 0x00336699u);
  EXPECT_EQ(p.compressed, GetParam() ? 1 : 0);
  // The read reports version 10 for a movie from our writer, whichever the compression.
  EXPECT_EQ(p.version, 10);
  ASSERT_EQ(p.library.size(), 2u);
  for (const CSymbol* s : p.library) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetKind(), kKindShape);
  }
  // A plain rectangle's outline reads back as five entries.
  EXPECT_EQ(static_cast<const CShape*>(p.library[0])->outline.size(), 5u);

  ASSERT_EQ(r.movie->scenes.size(), 1u);
  const CMovieClip* scene = r.movie->scenes[0];
  EXPECT_EQ(scene->FrameCount(), 10u);
  ASSERT_EQ(scene->layers.size(), 4u);  // two display layers, a label layer, the action layer
  const Layer* moving = scene->layers[0];
  // Without keepRaw the nine single-frame moves fold into one change keyframe from frame 1 to a
  // keyframe at 10 carrying the final position, 900. The raw read in the next test keeps all ten
  // keyframes instead.
  ASSERT_EQ(moving->frames.size(), 2u);
  EXPECT_EQ(moving->frames[0]->type, kFrameChange);
  EXPECT_EQ(moving->frames[0]->start, 1u);
  EXPECT_EQ(moving->frames[1]->start, 10u);
  ASSERT_NE(moving->frames[1]->elements[0]->matrix, nullptr);
  EXPECT_FLOAT_EQ(moving->frames[1]->elements[0]->matrix->translateX, 900.0f);
  EXPECT_EQ(moving->lastFrame, 10u);

  const Layer* still = scene->layers[1];
  ASSERT_FALSE(still->frames.empty());
  EXPECT_EQ(still->frames[0]->elements[0]->symbol, 2u);
  EXPECT_STREQ(still->frames[0]->elements[0]->instanceName.GetString(), "box");
  // Removed in frame 6: an empty keyframe there, and the layer runs on to the end.
  ASSERT_EQ(still->frames.size(), 2u);
  EXPECT_EQ(still->frames[1]->start, 6u);
  EXPECT_TRUE(still->frames[1]->elements.empty());
  EXPECT_EQ(still->lastFrame, 10u);

  EXPECT_STREQ(scene->layers[2]->name.GetString(), "Label Layer");
  EXPECT_STREQ(scene->layers[2]->frames[0]->label.GetString(), "middle");
  EXPECT_EQ(scene->layers[2]->frames[0]->start, 3u);
  const Layer* actions = scene->layers[3];
  EXPECT_STREQ(actions->name.GetString(), "Action Layer");
  ASSERT_EQ(actions->frames.size(), 1u);
  EXPECT_EQ(actions->frames[0]->start, 3u);
  EXPECT_EQ(actions->frames[0]->actions.length, 2u);
  // The check holds even though keepRaw is 0 here.
  EXPECT_NE(r.movie->rawData, nullptr);  // kept tags and action blocks point into it
}

// The same movie read with keepRaw set to 1.
TEST_P(ReaderRoundTrip, KeptRawDataStaysWithTheMovie) {
  std::unique_ptr<CMovie> written(TweenMovie(GetParam()));
  const std::string path = WriteMovie(written.get(), GetParam() ? "raw_cws.swf" : "raw_fws.swf");
  RoundtripReadBack r = ReadMovieBack(path, 1);
  ASSERT_EQ(r.result, 1);
  ASSERT_NE(r.movie->rawData, nullptr);
  const auto bytes = ReadAll(path);
  // The comparison covers the first header byte only, which is the same for compressed and plain
  // files.
  EXPECT_EQ(r.movie->rawData[0], bytes[0]);  // the header as written, the body inflated
  // Bytes 4 to 7 of an SWF header hold the uncompressed file length, little-endian. For the
  // compressed file this shows the kept buffer is the inflated length, not the size on disk.
  EXPECT_EQ(r.movie->rawDataLength, uint32_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24));
  // Every frame move stays a keyframe of its own.
  EXPECT_EQ(r.movie->scenes.at(0)->layers.at(0)->frames.size(), 10u);
}

// Names the instances FWS and CWS after the uncompressed and compressed signatures.
INSTANTIATE_TEST_SUITE_P(Compression, ReaderRoundTrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CWS" : "FWS"; });

// The rectangle is symbol 1 and the clip symbol 2. The clip's layer runs to frame 3 and the
// scene's to frame 2, which gives the two FrameCount values checked below.
TEST(ReaderRoundTripSymbols, SpriteExportsAndInitActions) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t inner = AddRect(movie.get(), 0, 0, 10, 10, 0xFF000000);
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber, "1Clip");
  Layer* clipLayer = AddLayer(clip, 3);
  Place(AddFrame(clipLayer, 1), inner, 20, 20);
  static uint8_t init[] = {0x07, 0x00};
  clip->initActions = DataBlock{init, 2};
  Place(AddFrame(AddLayer(AddScene(movie.get()), 2), 1), clipNumber, 100, 100, "clip_mc");
  const std::string path = WriteMovie(movie.get(), "sprite.swf");

  // Both read modes must give the same sprite, export name and init actions.
  for (int keepRaw : {0, 1}) {
    RoundtripReadBack r = ReadMovieBack(path, keepRaw);
    ASSERT_EQ(r.result, 1);
    const auto& library = r.movie->properties->library;
    ASSERT_EQ(library.size(), 2u);
    ASSERT_EQ(library[1]->GetKind(), kKindMovieClip);
    const auto* sprite = static_cast<const CMovieClip*>(library[1]);
    EXPECT_FALSE(sprite->IsScene());
    EXPECT_STREQ(sprite->linkageName.GetString(), "1Clip");
    EXPECT_EQ(sprite->FrameCount(), 3u);
    ASSERT_EQ(sprite->layers.size(), 1u);
    EXPECT_EQ(sprite->layers[0]->frames[0]->elements[0]->symbol, 1u);
    // The sprite depends only on the rectangle it places.
    EXPECT_EQ(sprite->Dependencies(), (std::vector<uint32_t>{1}));
    EXPECT_NE(sprite->initActionTag, nullptr);
    // The init actions point into the file data, which the movie keeps.
    ASSERT_EQ(sprite->initActions.length, 2u);
    // The first init-action byte read back equals the first byte written.
    EXPECT_EQ(sprite->initActions.data[0], 0x07);
    ASSERT_EQ(r.movie->scenes.size(), 1u);
    EXPECT_EQ(r.movie->scenes[0]->FrameCount(), 2u);
  }
}

// Packs a compressed movie behind a fake 5000-byte player and checks that the result reads like
// the plain file.
TEST(ReaderProjector, ProjectorReadsLikeTheMovieItCarries) {
  std::unique_ptr<CMovie> written(TweenMovie(true));
  const std::string swf = WriteMovie(written.get(), "carried.swf");
  const std::string player = reader_test::WriteTestFile("FlashPlayer.exe", reader_test::Bytes(5000, 0x90));
  const std::string projector = (zentrix::testing::OutputDir() / "menu.exe").string();
  ASSERT_EQ(PackProjector(player.c_str(), swf.c_str(), projector.c_str()), 1);

  const auto swfBytes = ReadAll(swf);
  const auto packed = ReadAll(projector);
  // The layout is the player's bytes, the SWF's bytes, then an 8-byte trailer.
  ASSERT_EQ(packed.size(), 5000 + swfBytes.size() + 8);
  const size_t n = packed.size();
  // The trailer starts with four fixed marker bytes.
  EXPECT_EQ((std::vector<uint8_t>(packed.end() - 8, packed.end() - 4)),
            (std::vector<uint8_t>{0x56, 0x34, 0x12, 0xFA}));
  // It ends with the SWF's size as a little-endian 32-bit value.
  EXPECT_EQ(packed[n - 4] | packed[n - 3] << 8 | packed[n - 2] << 16 | packed[n - 1] << 24,
            static_cast<int>(swfBytes.size()));

  RoundtripReadBack plain = ReadMovieBack(swf);
  // ReadMovieFile finds the carried movie inside the projector without being told it is one.
  RoundtripReadBack fromProjector = ReadMovieBack(projector);
  ASSERT_EQ(fromProjector.result, 1);
  EXPECT_EQ(fromProjector.movie->properties->library.size(), plain.movie->properties->library.size());
  ASSERT_EQ(fromProjector.movie->scenes.size(), 1u);
  EXPECT_EQ(fromProjector.movie->scenes[0]->layers.size(), plain.movie->scenes[0]->layers.size());
  EXPECT_EQ(fromProjector.movie->scenes[0]->FrameCount(), 10u);

  CMovieProperty header;
  CBuildContext context;
  // ReadMovieHeader also reads through the projector to the carried movie's header.
  ASSERT_EQ(ReadMovieHeader(context, &header, projector.c_str()), 1);
  EXPECT_EQ(header.frameCount, 10u);
  EXPECT_EQ(header.backgroundColor, 0x00336699u);
}

TEST(ReaderProjector, PackingLayoutAndFailures) {
  // The SWF content is irrelevant here; only the packing layout and its failure paths are checked.
  const std::string swf = reader_test::WriteTestFile("thousand.swf", reader_test::Bytes(1000, 0x41));
  const std::string player = reader_test::WriteTestFile("player500k.exe", reader_test::Bytes(500000, 0x4D));
  const std::string projector = (zentrix::testing::OutputDir() / "packed.exe").string();
  // An existing projector of the same name is replaced.
  reader_test::WriteTestFile("packed.exe", reader_test::Bytes(700000, 1));
  ASSERT_EQ(PackProjector(player.c_str(), swf.c_str(), projector.c_str()), 1);
  const auto packed = ReadAll(projector);
  // 500000 player bytes + 1000 SWF bytes + 8 trailer bytes = 501008. Since that is less than the
  // 700000-byte file already there, the old file was replaced, not appended to.
  ASSERT_EQ(packed.size(), 501008u);
  // The last four bytes are E8 03 00 00, that is 0x03E8 = 1000, the SWF's size.
  EXPECT_EQ((std::vector<uint8_t>(packed.end() - 8, packed.end())),
            (std::vector<uint8_t>{0x56, 0x34, 0x12, 0xFA, 0xE8, 0x03, 0x00, 0x00}));

  // A read-only player: its copy is made writable before the movie is appended.
  const std::string readOnly = reader_test::WriteTestFile("player_ro.exe", reader_test::Bytes(10, 0x4D));
  // Leaves only read permission on the player, so a plain copy would keep the output read-only.
  std::filesystem::permissions(readOnly,
                               std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const std::string fromReadOnly = (zentrix::testing::OutputDir() / "from_ro.exe").string();
  // Removed first, so the size checked below comes only from this call.
  std::filesystem::remove(fromReadOnly);
  EXPECT_EQ(PackProjector(readOnly.c_str(), swf.c_str(), fromReadOnly.c_str()), 1);
  // 10 + 1000 + 8: the movie and trailer were appended despite the source's permissions.
  EXPECT_EQ(ReadAll(fromReadOnly).size(), 10u + 1000 + 8);

  // A missing SWF: 0, and the projector holds the player's bytes.
  const std::string lost = (zentrix::testing::OutputDir() / "lost.exe").string();
  // The failure is reported after the player was copied, so the output exists and holds exactly
  // the player's 500000 bytes.
  EXPECT_EQ(PackProjector(player.c_str(), "/nonexistent/movie.swf", lost.c_str()), 0);
  EXPECT_EQ(ReadAll(lost).size(), 500000u);
  // A missing player: 0 and nothing created.
  const std::string none = (zentrix::testing::OutputDir() / "none.exe").string();
  EXPECT_EQ(PackProjector("/nonexistent/FlashPlayer.exe", swf.c_str(), none.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(none));
}

// The work position is set to 200 before the read. With 1000 as the end, half of what is left is
// (1000 - 200) / 2 = 400, so parsing must end past 200 and at most at 600.
TEST(ReaderProgress, ParsingMovesHalfOfWhatIsLeft) {
  std::unique_ptr<CMovie> written(TweenMovie(false));
  const std::string path = WriteMovie(written.get(), "progress.swf");
  CWorkContext work(nullptr, nullptr, 0, 1000, 1);
  work.UpdatePos(200, false);
  RoundtripReadBack r = ReadMovieBack(path, 0, &work);
  ASSERT_EQ(r.result, 1);
  EXPECT_GT(work.GetPos(), 200);
  EXPECT_LE(work.GetPos(), 600);

  CWorkContext cancelled(nullptr, nullptr, 0, 1000, 1);
  // Stopped before the read begins, so the read must throw the work-cancel exception rather than
  // return a code.
  cancelled.Stop();
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  EXPECT_TRUE(ThrowsWorkCancel([&] { ReadMovieFile(context, movie.get(), path.c_str(), &cancelled, 0); }));
}

}  // namespace

namespace {

using namespace swf_test;

// The shape is symbol 1 and the clip symbol 2. The scene layer places the clip as "mc" in frame 1
// and the shape at x 200 in frame 4; a second layer holds label "two" and a trace action in frame
// 2.
TEST(ReaderRewrite, AReadMovieWritesAgainAsItWasRead) {
  std::unique_ptr<CMovie> original(NewMovie());
  const uint32_t shape = AddRect(original.get(), 0, 0, 100, 100, 0xFF0000FF);
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(original.get(), &clipNumber, "1Clip");
  Place(AddFrame(AddLayer(clip, 2), 1), shape, 5, 5);
  static uint8_t init[] = {0x07, 0x00};
  clip->initActions = DataBlock{init, 2};
  CMovieClip* scene = AddScene(original.get());
  Layer* moving = AddLayer(scene, 6);
  Place(AddFrame(moving, 1), clipNumber, 0, 0, "mc");
  Place(AddFrame(moving, 4), shape, 200, 0);
  Frame* labelled = AddFrame(AddLayer(scene, 6), 2);
  labelled->label = "two";
  SetActions(labelled, TraceAction("hi"));
  const std::string first = WriteMovie(original.get(), "rewrite_first.swf");

  // The first read runs with and without kept raw data. The write after it and the second read
  // always use 0, so both must give the same model.
  for (int keep : {0, 1}) {
    RoundtripReadBack once = ReadMovieBack(first, keep);
    ASSERT_EQ(once.result, 1);
    const std::string second =
        (zentrix::testing::OutputDir() / (keep ? "rewrite_kept.swf" : "rewrite_second.swf")).string();
    {
      CBuildContext context;
      // The << keep tags each failure with the read mode that produced it.
      ASSERT_EQ(WriteMovieFile(context, once.movie.get(), second.c_str(), nullptr, 0), 1) << keep;
    }
    RoundtripReadBack twice = ReadMovieBack(second, 0);
    ASSERT_EQ(twice.result, 1) << keep;
    // Both the shape and the clip survive two writes and a read, still in that order.
    ASSERT_EQ(twice.movie->properties->library.size(), 2u) << keep;
    const auto* sprite = static_cast<const CMovieClip*>(twice.movie->properties->library[1]);
    ASSERT_EQ(sprite->GetKind(), kKindMovieClip);
    EXPECT_STREQ(sprite->linkageName.GetString(), "1Clip");
    EXPECT_EQ(sprite->initActions.length, 2u) << keep;
    const CMovieClip* readScene = twice.movie->scenes.at(0);
    EXPECT_EQ(readScene->FrameCount(), 6u) << keep;
    std::vector<std::string> names;
    for (const Layer* l : readScene->layers) names.emplace_back(l->name.GetString());
    // A raw read keeps frame actions as DoAction tags only, which a model write does not use.
    const std::vector<std::string> expected =
        keep ? std::vector<std::string>{"Layer 1", "Label Layer"}
             : std::vector<std::string>{"Layer 1", "Label Layer", "Action Layer"};
    EXPECT_EQ(names, expected) << keep;
    const Layer* layer = readScene->layers[0];
    // Two keyframes: the clip at 1 and the shape at 4.
    ASSERT_EQ(layer->frames.size(), 2u) << keep;
    EXPECT_STREQ(layer->frames[0]->elements[0]->instanceName.GetString(), "mc");
    EXPECT_EQ(layer->frames[1]->start, 4u);
    EXPECT_EQ(layer->frames[1]->elements[0]->symbol, 1u);
    EXPECT_FLOAT_EQ(layer->frames[1]->elements[0]->matrix->translateX, 200.0f);
    if (!keep) {
      // The action layer exists only for keep 0, and its frame must carry exactly the trace
      // action's bytes.
      EXPECT_EQ(readScene->layers[2]->frames.at(0)->actions.length, TraceAction("hi").size());
    }
  }
}

}  // namespace
