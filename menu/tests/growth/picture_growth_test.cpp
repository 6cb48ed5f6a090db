// Growth of an animated picture added to a movie that already holds many definitions: the
// background picture's road (AddAnimatedPicture), where every frame adds an image, a shape and a
// bitmap fill at the end of lists as long as the movie's. The movie holds n shapes, n images and n
// fill styles; the picture has n / 64 frames, so that at 8n it still has no more frames than a
// picture file gives (kMaxPictureFrames). Each read adds a picture of its own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/image.h"
#include "authoring/movie.h"
#include "menu/drawing/animated_symbol.h"
#include "menu/drawing/picture_frames.h"
#include "platform/testing/growth_check.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/shape.h"

namespace {

using ::testing::ExpectLinearGrowth;
using ::testing::GrowthCase;

constexpr std::size_t kItemsPerFrame = 64;

std::unique_ptr<CGImage> OnePixelPicture() {
  auto bitmap = std::make_shared<ImageBitmap>();
  bitmap->width = bitmap->height = 1;
  bitmap->pixels = {0xFF00FF00u};
  return std::make_unique<CGImage>(bitmap);
}

// n shapes, n one-pixel images and n solid fills of colours of their own.
std::unique_ptr<CMovie> MovieOfManyDefinitions(std::size_t n) {
  auto movie = std::make_unique<CMovie>();
  std::vector<CGShape*> shapes;
  std::vector<CGImage*> images;
  std::vector<std::unique_ptr<CFillStyle>> fills;
  for (std::size_t i = 0; i < n; ++i) {
    shapes.push_back(new CGShape);
    images.push_back(OnePixelPicture().release());
    fills.push_back(std::make_unique<CFillStyle>());
    fills.back()->type = kFillSolid;
    fills.back()->colour = static_cast<uint32_t>(i + 2);
  }
  movie->AddShapes(shapes);
  movie->AddImages(images);
  movie->fillStyles.AddAll(std::move(fills));
  return movie;
}

TEST(PictureGrowth, AnimatedPictureAddedToABigMovie) {
  static std::map<std::string, std::unique_ptr<CMovie>> movies;
  const GrowthCase c{"animated picture into a movie of n definitions",
                     1024,
                     [](std::size_t n) {
                       const std::string token = std::to_string(n);
                       movies[token] = MovieOfManyDefinitions(n);
                       return token;
                     },
                     [](const std::string& token) {
                       CMovie& movie = *movies.at(token);
                       PictureList pictures;
                       const std::size_t frames = std::stoul(token) / kItemsPerFrame;
                       for (std::size_t i = 0; i < frames; ++i) pictures.push_back(OnePixelPicture());
                       const CCyObject* clip = AddAnimatedPicture(pictures, movie, nullptr);
                       ASSERT_NE(clip, nullptr);
                       ASSERT_EQ(clip->layers->CountFrames(), static_cast<int>(frames));
                     },
                     false,
                     kMaxPictureFrames * kItemsPerFrame / 8};
  ExpectLinearGrowth(c);
  movies.clear();
}

}  // namespace
