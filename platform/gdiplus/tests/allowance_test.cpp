// Decoding within an allowance: every decoder asks for the bytes of its picture, frames and
// picture-sized working copies once it has read their sizes, before it makes them, and a refusal
// ends the decode with nothing of that size made.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/tests/test_pictures.h"
#include "platform/testing/heap_in_use.h"
#include "platform/testing/largest_allocation.h"

using namespace Gdiplus;
using namespace gdiplus_test;

namespace {

// Records what it is asked and the heap in use at each question; refuses when told to.
class RecordingAllowance : public PictureAllowance {
 public:
  explicit RecordingAllowance(bool refuse) : refuse_(refuse), heapAtStart_(zentrix::testing::HeapInUse()) {}
  bool Allow(std::uint64_t bytes) override {
    if (asked_ == 0) heapGrowthAtFirstAsk_ = zentrix::testing::HeapInUse() - heapAtStart_;
    asked_ += bytes;
    return !refuse_;
  }
  std::uint64_t asked() const { return asked_; }
  std::uint64_t heapGrowthAtFirstAsk() const { return heapGrowthAtFirstAsk_; }

 private:
  bool refuse_;
  std::size_t heapAtStart_;
  std::uint64_t asked_ = 0;
  std::uint64_t heapGrowthAtFirstAsk_ = 0;
};

// The bytes the frames of a decoded picture hold.
std::uint64_t FrameBytes(Bitmap& bitmap) {
  GUID dimension{};
  bitmap.GetFrameDimensionsList(&dimension, 1);
  const UINT frames = std::max<UINT>(1, bitmap.GetFrameCount(&dimension));
  const std::uint64_t stride =
      (std::uint64_t(bitmap.GetWidth()) * GetPixelFormatSize(bitmap.GetPixelFormat()) + 31) / 32 * 4;
  return stride * bitmap.GetHeight() * frames;
}

// A GIF of `count` frames of w x h, each restoring the canvas before it (disposal 3).
Bytes FramesRestoringThePrevious(int w, int h, int count) {
  std::vector<std::vector<std::uint8_t>> frames(std::size_t(count),
                                                std::vector<std::uint8_t>(std::size_t(w) * h, 1));
  return MakeAnimatedGif(w, h, frames, std::vector<int>(std::size_t(count), 5), false,
                         /*restore previous*/ 3);
}

TEST(Allowance, EveryDecoderAsksForItsPictureBeforeMakingIt) {
  Bitmap empty24(1024, 1024, PixelFormat24bppRGB), empty32(1024, 1024, PixelFormat32bppARGB);
  Bitmap indexed(1024, 1024, PixelFormat8bppIndexed);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"JPEG", Encode(empty24, u"image/jpeg", 50)},
      {"grey JPEG", MakeGreyJpeg(1024, 1024, [](int, int) { return std::uint8_t(0); })},
      {"PNG", Encode(empty32, u"image/png")},
      {"GIF still", Encode(indexed, u"image/gif")},
      {"GIF frames", FramesRestoringThePrevious(512, 512, 3)},
      {"BMP", Encode(indexed, u"image/bmp")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingAllowance allowing(false);
    Bitmap whole(c.bytes.data(), c.bytes.size(), allowing);
    ASSERT_EQ(whole.GetLastStatus(), Ok);
    const std::uint64_t made = FrameBytes(whole);
    EXPECT_GE(made, 1u << 20);
    EXPECT_GE(allowing.asked(), made);
    // Asked before the picture was there: the heap had not grown by anything of its size.
    EXPECT_LT(allowing.heapGrowthAtFirstAsk(), made / 2);

    RecordingAllowance refusing(true);
    std::unique_ptr<Bitmap> refused;
    const std::size_t largest = zentrix::testing::LargestAllocationDuring(
        [&] { refused = std::make_unique<Bitmap>(c.bytes.data(), c.bytes.size(), refusing); });
    EXPECT_EQ(refused->GetLastStatus(), OutOfMemory);
    EXPECT_EQ(refused->GetWidth(), 0u);
    EXPECT_GT(refusing.asked(), 0u);
    if (made > 4 * c.bytes.size()) {
      EXPECT_LT(largest, made / 2);
    }
  }
}

// Allows up to a room, refusing what would pass it.
class RoomAllowance : public PictureAllowance {
 public:
  explicit RoomAllowance(std::uint64_t room) : left_(room) {}
  bool Allow(std::uint64_t bytes) override {
    asked_ += bytes;
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }
  std::uint64_t asked() const { return asked_; }

 private:
  std::uint64_t left_;
  std::uint64_t asked_ = 0;
};

// A GIF refused for part of what it makes is refused before its codes are decoded, so that
// nothing of its size is made and it costs no decoding time: rooms for its index rows but not its
// canvas and frame, and for everything but the indexed still a lone screen-filling image becomes.
TEST(Allowance, AGifRefusedForItsFramesIsNotDecodedFirst) {
  if (!zentrix::testing::LargestAllocationWatched()) GTEST_SKIP() << "this build cannot watch allocations";
  constexpr int kSide = 2000;
  constexpr std::uint64_t kPixels = std::uint64_t(kSide) * kSide;
  const Bytes gif = MakeAnimatedGif(kSide, kSide, {std::vector<std::uint8_t>(kPixels, 1)}, {5}, false);
  const struct {
    const char* name;
    std::uint64_t room;
  } rooms[] = {
      {"index rows alone", 3 * kPixels},
      // index rows and their copy, canvas and frame (and the frame's record), not the still
      {"all but the still", 10 * kPixels + 4096},
  };
  for (const auto& r : rooms) {
    SCOPED_TRACE(r.name);
    RoomAllowance allowance(r.room);
    std::unique_ptr<Bitmap> refused;
    const std::size_t largest = zentrix::testing::LargestAllocationDuring(
        [&] { refused = std::make_unique<Bitmap>(gif.data(), gif.size(), allowance); });
    EXPECT_EQ(refused->GetLastStatus(), OutOfMemory);
    EXPECT_LT(largest, kPixels / 4);
  }
}

// A GIF of many one-pixel frames asks for what its frames hold, not four bytes a frame.
TEST(Allowance, AGifOfOnePixelFramesAsksForWhatItsFramesHold) {
  constexpr int kFrames = 20000;
  const Bytes gif = MakeAnimatedGif(1, 1, std::vector<std::vector<std::uint8_t>>(kFrames, {1}),
                                    std::vector<int>(kFrames, 5), false);
  RoomAllowance allowance(std::uint64_t(1) << 40);
  const std::size_t before = zentrix::testing::HeapInUse();
  Bitmap decoded(gif.data(), gif.size(), allowance);
  ASSERT_EQ(decoded.GetLastStatus(), Ok);
  const std::size_t held = zentrix::testing::HeapInUse() - before;
  EXPECT_GE(allowance.asked(), held / 2) << "held " << held << " bytes, asked for " << allowance.asked();
}

}  // namespace
