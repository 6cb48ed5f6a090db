// Videos written into movies: the DefineVideoStream in front of the body with its final frame
// count, placements that show the video's frames in turn, one VideoFrame per stored frame, and
// the movie read back.
#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/test_output.h"
#include "swf/model/video.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;
using VideoBytes = std::vector<uint8_t>;
using Codes = std::vector<uint32_t>;

// A video of `frames` frames of `size` bytes each, frame n filled with n + 1; answers its number.
uint32_t AddVideo(CMovie* movie, uint32_t frames, uint32_t size = 12, uint32_t width = 160) {
  auto* video = new CVideo();
  for (uint32_t n = 0; n < frames; ++n) {
    std::vector<uint8_t> data(size, static_cast<uint8_t>(n + 1));
    video->AddFrame(data.data(), size, n, n == 0);
  }
  video->videoData->header->width = width;
  video->videoData->header->height = 120;
  return movie->properties->AddSymbol(video);
}

SwfFile WriteVideoMovie(CMovie* movie, const std::string& name, int keepIds = 0) {
  const auto path = zentrix::testing::OutputDir() / name;
  CBuildContext context;
  EXPECT_EQ(WriteMovieFile(context, movie, path.c_str(), nullptr, keepIds), 1);
  return ReadSwf(path);
}

// One written record in the terms of these tests: a placement's depth, character (0 when none)
// and ratio (-1 when none); a VideoFrame's stream id and frame number; a stream's id and count.
struct Row {
  uint32_t code;
  int a = 0;  // depth / stream id / character id
  int b = 0;  // character / frame number / NumFrames
  int c = 0;  // ratio
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.code << ", " << r.a << ", " << r.b << ", " << r.c << "}";
}

// Placements carry no name, clip depth or clip actions here: the ratio is the last field.
Row Describe(const Tag& t) {
  switch (t.code) {
    case kTagPlaceObject2: {
      const uint8_t flags = t.body.at(0);
      const int character = (flags & 2) ? t.U16(3) : 0;
      const int ratio = (flags & 0x10) ? t.U16(t.body.size() - 2) : -1;
      return {t.code, t.U16(1), character, ratio};
    }
    case kTagVideoFrame:
      return {t.code, t.U16(0), t.U16(2)};
    case kTagDefineVideoStream:
      return {t.code, t.U16(0), t.U16(2)};
    default:
      return {t.code};
  }
}

std::vector<Row> Rows(const SwfFile& swf) {
  std::vector<Row> rows;
  for (const Tag& t : swf.tags) rows.push_back(Describe(t));
  return rows;
}

constexpr uint32_t kShow = kTagShowFrame, kPlace = kTagPlaceObject2, kFrame = kTagVideoFrame;

// A shape from frame 1 and a four-frame video from frame 2 over a scene of eight frames.
TEST(VideoWriter, StreamFirstThenOnePlacementAndFramePerFrame) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  const uint32_t video = AddVideo(movie.get(), 4);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 8), 1), rect);
  Place(AddFrame(AddLayer(scene, 8), 2), video);
  const SwfFile swf = WriteVideoMovie(movie.get(), "video_one.swf");

  // Videos get their ids before the timelines: the video 1, the shape 2.
  const std::vector<Row> expected = {
      {kTagBackGroundColor},
      {kTagDefineVideoStream, 1, 4},
      {kTagDefineShape3},
      {kPlace, 1, 2, -1},
      {kShow},
      {kPlace, 2, 1, 0},  // placed showing its first frame
      {kFrame, 1, 0},
      {kShow},
      {kPlace, 2, 0, 1},
      {kFrame, 1, 1},
      {kShow},
      {kPlace, 2, 0, 2},
      {kFrame, 1, 2},
      {kShow},
      {kPlace, 2, 0, 3},  // the last frame is shown too
      {kFrame, 1, 3},
      {kShow},
      {kPlace, 2, 0, 0},  // looping: each frame's data is in the file once
      {kShow},
      {kPlace, 2, 0, 1},
      {kShow},
      {kPlace, 2, 0, 2},
      {kShow},
      {kTagEnd},
  };
  EXPECT_EQ(Rows(swf), expected);
  EXPECT_EQ(swf.frameCount, 8);

  // The stream's fields; every VideoFrame carries its frame's bytes unchanged.
  const Tag& stream = swf.tags.at(1);
  EXPECT_EQ(stream.body, (VideoBytes{1, 0, 4, 0, 160, 0, 120, 0, 0, 2}));
  uint32_t n = 0;
  for (const Tag& t : swf.tags) {
    if (t.code != kTagVideoFrame) continue;
    EXPECT_EQ(VideoBytes(t.body.begin() + 4, t.body.end()), VideoBytes(12, static_cast<uint8_t>(n + 1))) << n;
    ++n;
  }

  // A second build sends the frames again and counts them anew.
  const SwfFile again = WriteVideoMovie(movie.get(), "video_one_again.swf");
  EXPECT_EQ(Rows(again), expected);
}

TEST(VideoWriter, StreamsOfPlacedVideosOnlyLastInLibraryOrderFirst) {
  struct Case {
    const char* name;
    bool placeFirst, placeSecond;
    std::vector<Row> streams;  // the records after SetBackgroundColor
  };
  const Case cases[] = {
      {"both", true, true, {{kTagDefineVideoStream, 2, 1}, {kTagDefineVideoStream, 1, 3}}},
      {"first only", true, false, {{kTagDefineVideoStream, 1, 3}}},
      {"second only", false, true, {{kTagDefineVideoStream, 2, 1}}},
      {"none", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMovie> movie(NewMovie());
    const uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF00FF00);
    const uint32_t first = AddVideo(movie.get(), 3);
    const uint32_t second = AddVideo(movie.get(), 2);
    CMovieClip* scene = AddScene(movie.get());
    Place(AddFrame(AddLayer(scene, 3), 1), rect);
    if (c.placeFirst) Place(AddFrame(AddLayer(scene, 3), 1), first);
    // Placed for one frame only: NumFrames counts the frames written, not the frames stored.
    if (c.placeSecond) Place(AddFrame(AddLayer(scene, 1), 1), second);
    const SwfFile swf = WriteVideoMovie(movie.get(), std::string("video_two_") + (c.placeFirst ? "a" : "") +
                                                         (c.placeSecond ? "b" : "") + ".swf");
    std::vector<Row> streams;
    for (size_t i = 1; i < swf.tags.size() && swf.tags[i].code == kTagDefineVideoStream; ++i)
      streams.push_back(Describe(swf.tags[i]));
    EXPECT_EQ(streams, c.streams);
    size_t defined = 0;
    for (const Tag& t : swf.tags) defined += t.code == kTagDefineVideoStream;
    EXPECT_EQ(defined, c.streams.size());
    // The streams take ids 1 and 2 before the timeline, placed or not; the shape gets 3.
    for (const Tag& t : swf.tags) {
      if (t.code == kTagDefineShape3) {
        EXPECT_EQ(t.U16(0), 3);
      }
    }
  }
}

TEST(VideoWriter, ChangeRecordsKeepTheVideoPlayingFromItsKeyFrame) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t video = AddVideo(movie.get(), 5);
  CMovieClip* scene = AddScene(movie.get());
  Layer* layer = AddLayer(scene, 6);
  Place(AddFrame(layer, 1), video);
  Place(AddFrame(layer, 3, kFrameChange), video, 40, 0);  // moved at frame 3
  Place(AddFrame(layer, 5, kFrameChange), video, 80, 0);  // and at frame 5
  const SwfFile swf = WriteVideoMovie(movie.get(), "video_change.swf");
  std::vector<Row> placed;
  for (const Tag& t : swf.tags)
    if (t.code == kPlace || t.code == kFrame) placed.push_back(Describe(t));
  const std::vector<Row> expected = {
      {kPlace, 1, 1, 0}, {kFrame, 1, 0}, {kPlace, 1, 0, 1}, {kFrame, 1, 1}, {kPlace, 1, 0, 2}, {kFrame, 1, 2},
      {kPlace, 1, 0, 3}, {kFrame, 1, 3}, {kPlace, 1, 0, 4}, {kFrame, 1, 4}, {kPlace, 1, 0, 0},
  };
  EXPECT_EQ(placed, expected);
  // Only the change records carry matrices.
  std::vector<bool> withMatrix;
  for (const Tag& t : swf.tags)
    if (t.code == kPlace) withMatrix.push_back((t.body[0] & 4) != 0);
  EXPECT_EQ(withMatrix, (std::vector<bool>{false, false, true, false, true, false}));
}

TEST(VideoWriter, VideoWithoutFramesIsNotPlacedAndOneFrameVideoIsPlacedOnce) {
  std::unique_ptr<CMovie> movie(NewMovie());
  auto* empty = new CVideo();
  const uint32_t none = movie->properties->AddSymbol(empty);
  const uint32_t still = AddVideo(movie.get(), 1);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 3), 1), none);
  Place(AddFrame(AddLayer(scene, 3), 1), still);
  const SwfFile swf = WriteVideoMovie(movie.get(), "video_still.swf");
  const std::vector<Row> expected = {
      {kTagBackGroundColor},
      {kTagDefineVideoStream, 2, 1},  // the frameless one shows nothing and is not defined
      {kPlace, 2, 2, 0},
      {kFrame, 2, 0},
      {kShow},
      {kShow},
      {kShow},
      {kTagEnd},
  };
  EXPECT_EQ(Rows(swf), expected);
}

// A scene written alone defines its video where it is first placed, naming all its frames.
TEST(VideoWriter, SceneFileDefinesTheVideoBeforeItsPlacement) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t video = AddVideo(movie.get(), 3);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 2), 1), video);
  const auto path = zentrix::testing::OutputDir() / "video_scene.swf";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);  // the second write sends the frames again
    CBuildContext context;
    ASSERT_EQ(WriteSceneFile(context, movie.get(), scene, path.c_str()), 1);
    // Ids are kept: the second write gives the video the id after the largest one it had.
    const int id = pass + 1;
    const std::vector<Row> expected = {
        {kTagBackGroundColor},
        {kTagDefineVideoStream, id, 3},
        {kPlace, 1, id, 0},
        {kFrame, id, 0},
        {kShow},
        {kPlace, 1, 0, 1},
        {kFrame, id, 1},
        {kShow},
        {kTagEnd},
    };
    EXPECT_EQ(Rows(ReadSwf(path)), expected);
  }
}

TEST(VideoWriter, ReadBackThroughTheReader) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t video = AddVideo(movie.get(), 3, 20, 176);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 4), 1), video);
  const std::string path = (zentrix::testing::OutputDir() / "video_read.swf").string();
  {
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  }
  auto read = std::make_unique<CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, read.get(), path.c_str(), nullptr, 0), 1);
  ASSERT_EQ(read->properties->library.size(), 1u);
  auto* back = dynamic_cast<CVideo*>(read->properties->library[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetCharacterId(), 1);
  ASSERT_NE(back->videoData, nullptr);
  EXPECT_EQ(back->videoData->header->width, 176u);
  EXPECT_EQ(back->videoData->header->height, 120u);
  EXPECT_EQ(back->videoData->header->frameCount, 3u);
  ASSERT_EQ(back->videoData->frames.size(), 3u);
  for (uint32_t n = 0; n < 3; ++n) {
    ASSERT_NE(back->videoData->frames[n], nullptr);
    EXPECT_EQ(back->videoData->frames[n]->data, VideoBytes(20, static_cast<uint8_t>(n + 1)));
  }
  ASSERT_EQ(read->scenes.size(), 1u);
  EXPECT_EQ(read->scenes[0]->FrameCount(), 4u);

  // Written again, ids kept or not, the read movie gives the same stream and frames.
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    const SwfFile again =
        WriteVideoMovie(read.get(), "video_read_again_" + std::to_string(keep) + ".swf", keep);
    std::vector<Row> video;
    for (const Tag& t : again.tags)
      if (t.code == kTagDefineVideoStream || t.code == kFrame) video.push_back(Describe(t));
    EXPECT_EQ(video, (std::vector<Row>{
                         {kTagDefineVideoStream, 1, 3}, {kFrame, 1, 0}, {kFrame, 1, 1}, {kFrame, 1, 2}}));
  }
}

}  // namespace
