// A movie with an embedded video, written by BuildSWF from libravlin.so, played in the player:
// it loads and runs to its last frame without errors while the video's frames stream in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/flashplayer/playback/playback.h"
#include "swf/model/video.h"
#include "swf/tests/avm1_fixture.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/playback/build_and_play.h"

namespace {

using namespace swf_test;
using zentrix::playback::Rgba;

// A Sorenson H.263 intra picture of 128 x 96 pixels: every macroblock intra coded with only its
// DC values (a flat grey picture).
std::vector<uint8_t> GreyPicture(uint8_t temporalReference) {
  std::vector<uint8_t> out;
  uint32_t bits = 0, count = 0;
  auto put = [&](uint32_t value, uint32_t width) {
    for (uint32_t i = width; i-- > 0;) {
      bits = (bits << 1) | ((value >> i) & 1);
      if (++count == 8) {
        out.push_back(static_cast<uint8_t>(bits));
        bits = count = 0;
      }
    }
  };
  put(1, 17);                 // picture start code
  put(0, 5);                  // version
  put(temporalReference, 8);  //
  put(4, 3);                  // 128 x 96
  put(0, 2);                  // intra
  put(0, 1);                  // no deblocking
  put(8, 5);                  // quantiser
  put(0, 1);                  // no extra information
  for (int mb = 0; mb < 8 * 6; ++mb) {
    put(1, 1);                                             // MCBPC: intra, no chroma coefficients
    put(3, 4);                                             // CBPY: no luma coefficients
    for (int block = 0; block < 6; ++block) put(0x7F, 8);  // DC only
  }
  if (count) put(0, 8 - count);
  return out;
}

TEST(VideoPlayback, MovieWithAVideoPlaysToItsLastFrame) {
  std::unique_ptr<CMovie> movie(NewMovie(Px(200), Px(150), 0xFFFFFF, false));
  const uint32_t red = AddRect(movie.get(), 0, 0, Px(40), Px(40), 0xFF0000FF);
  auto* video = new CVideo();
  for (uint32_t n = 0; n < 4; ++n) {
    const std::vector<uint8_t> data = GreyPicture(static_cast<uint8_t>(n));
    video->AddFrame(data.data(), static_cast<uint32_t>(data.size()), n, true);
  }
  video->videoData->header->width = 128;
  video->videoData->header->height = 96;
  const uint32_t videoNumber = movie->properties->AddSymbol(video);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 6), 1), red, Px(10), Px(10));
  Place(AddFrame(AddLayer(scene, 6), 2), videoNumber, Px(100), Px(50));
  Frame* last = AddFrame(AddLayer(scene, 6), 6);
  SetActions(last, Avm1().Trace("end").Stop().Bytes());

  auto result = BuildAndPlay(movie.get(), "video.swf", 8, LastFramePicture::kKept, 1);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(result.errors.empty()) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"end"})) << result.Describe();
  EXPECT_EQ(result.PixelAt(30, 30), (Rgba{255, 0, 0, 255})) << result.Describe();
}

}  // namespace
