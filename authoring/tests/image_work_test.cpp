// Image definitions at work: the pixel buffer built under a work context (a cancel seen after
// every row, progress per row), the assignment from another definition, and loading a file under
// a given name.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "authoring/image.h"
#include "platform/testing/test_output.h"
#include "platform/ui/posted_messages.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/work_context.h"

namespace {
using swf_test::ThrowsWorkCancel;
using zentrix::ui::MessageSink;
using zentrix::ui::PostedMessage;

constexpr UINT kProgress = 0x402;
constexpr UINT kCancel = 0x403;
constexpr UINT kFinish = 0x404;

// Takes the messages a context posts while installed: the progress positions in order, and the
// other messages. After the given number of progress messages (0: never) it cancels the context,
// as the user's cancel would arrive while the work runs.
class ProgressSink : public MessageSink {
 public:
  ProgressSink(CWorkContext& context, std::size_t cancelAfter)
      : context_(context), cancelAfter_(cancelAfter) {
    previous_ = zentrix::ui::SetMessageSink(this);
  }
  ~ProgressSink() override { zentrix::ui::SetMessageSink(previous_); }
  ProgressSink(const ProgressSink&) = delete;
  ProgressSink& operator=(const ProgressSink&) = delete;

  void Post(const PostedMessage& message) override {
    if (message.message != kProgress) {
      others.push_back(message.message);
      return;
    }
    positions.push_back(static_cast<int>(message.wParam));
    if (positions.size() == cancelAfter_) context_.Stop();
  }

  std::vector<int> positions;
  std::vector<UINT> others;

 private:
  CWorkContext& context_;
  std::size_t cancelAfter_;
  MessageSink* previous_ = nullptr;
};

// A definition holding a picture of the size, every pixel opaque green.
std::unique_ptr<CGImage> GreenPicture(int width, int height) {
  Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, Gdiplus::Color(255, 0, 255, 0));
  return std::unique_ptr<CGImage>(CGImage::CreateFromImage(picture, nullptr));
}

TEST(ImagePixelBuffer, ProgressMovesPerRowAndACancelIsSeenAfterAnyRow) {
  struct Case {
    int rows;
    int start;
    double range;
    std::size_t cancelAfter;  // progress messages before the cancel; 0: never
    std::vector<int> positions;
    bool cancelled;
  } const cases[] = {
      {5, 0, 50, 0, {10, 20, 30, 40, 50}, false},
      {4, 100, 10, 0, {102, 105, 107, 110}, false},  // fractions add up: 2.5 per row
      {5, 0, 50, 1, {10}, true},
      {5, 0, 50, 2, {10, 20}, true},
      {5, 0, 50, 4, {10, 20, 30, 40}, true},
      {5, 0, 50, 5, {10, 20, 30, 40, 50}, false},  // cancelled after the last row: the buffer is whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, cancel after " << c.cancelAfter);
    std::unique_ptr<CGImage> image = GreenPicture(3, c.rows);
    ASSERT_NE(image, nullptr);
    CWorkContext context(nullptr, nullptr, 0, 1000, 1);
    context.SetMessages(kProgress, kCancel, kFinish);
    context.UpdatePos(c.start, false);
    ProgressSink sink(context, c.cancelAfter);
    bool built = false;
    const bool threw = ThrowsWorkCancel([&] { built = image->BuildPixelBuffer(&context, c.range); });
    EXPECT_EQ(threw, c.cancelled);
    EXPECT_EQ(sink.positions, c.positions);
    if (c.cancelled) {
      EXPECT_EQ(sink.others, std::vector<UINT>{kCancel});
      EXPECT_TRUE(image->pixelBuffer.empty());  // no half-built buffer is left
    } else {
      EXPECT_TRUE(built);
      EXPECT_TRUE(sink.others.empty());
      ASSERT_EQ(image->pixelBuffer.size(), 3u * c.rows * 4u);
      EXPECT_EQ(std::vector<BYTE>(image->pixelBuffer.end() - 4, image->pixelBuffer.end()),
                (std::vector<BYTE>{0, 255, 0, 100}));
    }
  }
}

TEST(ImagePixelBuffer, AContextCancelledBeforehandConvertsNoRow) {
  std::unique_ptr<CGImage> image = GreenPicture(2, 2);
  CWorkContext context(nullptr, nullptr, 0, 100, 1);
  context.SetMessages(kProgress, kCancel, kFinish);
  ProgressSink sink(context, 0);
  context.Stop();
  EXPECT_TRUE(ThrowsWorkCancel([&] { image->BuildPixelBuffer(&context, 100); }));
  EXPECT_TRUE(sink.positions.empty());
  EXPECT_EQ(context.GetPos(), 0);
  // Without a context nothing is asked or reported.
  EXPECT_TRUE(image->BuildPixelBuffer());
  EXPECT_EQ(image->pixelBuffer.size(), 16u);
  CGImage empty;
  EXPECT_FALSE(empty.BuildPixelBuffer(&context, 100));
}

TEST(ImageDefinition, AssignmentCopiesLikeACloneAndKeepsItsList) {
  Gdiplus::Bitmap picture(3, 2, Gdiplus::PixelFormat32bppARGB);
  picture.SetPixel(2, 1, Gdiplus::Color(200, 10, 20, 30));
  std::unique_ptr<CGImage> source(CGImage::CreateFromImage(picture, nullptr));
  source->id = 9;
  source->SetNameAndPath("source.png", "pics/source.png");
  source->spareInteger = 4;
  source->linkage.Set(1, "Source", "", "", 1);
  source->exportSetting.SetLossy(55);

  std::unique_ptr<CGImage> target = GreenPicture(5, 5);
  target->BuildPixelBuffer();
  CGImage following;
  target->next = &following;
  *target = *source;
  EXPECT_EQ(target->id, 9);
  EXPECT_EQ(target->name, "source.png");
  EXPECT_EQ(target->sourcePath, "pics/source.png");
  EXPECT_EQ(target->spareInteger, 4);
  EXPECT_EQ(target->linkage.identifier, "Source");
  EXPECT_EQ(target->linkage.firstFrame, 1);
  EXPECT_EQ(target->exportSetting.quality, 55);
  EXPECT_TRUE(target->pixelBuffer.empty());  // its own buffer is dropped
  EXPECT_TRUE(target->IsSameBitmap(*source));
  // The decoded pixels, which nobody changes, are shared; the encoded bytes are the copy's own.
  EXPECT_EQ(target->bitmap.get(), source->bitmap.get());
  EXPECT_NE(target->stream.get(), source->stream.get());
  EXPECT_EQ(target->next, &following);
  target->next = nullptr;

  // A definition without a picture makes the target lose its own.
  CGImage blank;
  *target = blank;
  EXPECT_EQ(target->bitmap, nullptr);
  EXPECT_EQ(target->GetWidth(), 0);
  // Assigning a definition to itself changes nothing.
  CGImage& same = *source;
  *source = same;
  EXPECT_EQ(source->GetWidth(), 3);
  EXPECT_EQ(source->name, "source.png");
}

TEST(ImageDefinition, LoadingAFileUnderAGivenName) {
  Gdiplus::Bitmap picture(4, 2, Gdiplus::PixelFormat24bppRGB);
  Gdiplus::CLSID encoder{};
  ASSERT_EQ(GetEncoderClsid(Gdiplus::ImageFormatPNG, &encoder), 1);
  Gdiplus::MemoryStream encoded;
  ASSERT_EQ(picture.Save(&encoded, &encoder), Gdiplus::Ok);
  const auto path = (zentrix::testing::OutputDir() / "named.png").string();
  zentrix::testing::WriteFile(path, encoded.Bytes());

  struct Case {
    const char* name;
    const char* expected;
  } const cases[] = {{"Background", "Background"}, {nullptr, "named.png"}, {"", "named.png"}};
  for (const Case& c : cases) {
    CGImage image;
    ASSERT_TRUE(image.SetNameAndPathAndLoad(c.name, path.c_str()));
    EXPECT_EQ(image.name, c.expected);
    EXPECT_EQ(image.sourcePath, path.c_str());
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.exportSetting.compression, kImageLossless);
  }
  // A file that cannot be read: false, and the definition holds nothing.
  std::unique_ptr<CGImage> image = GreenPicture(2, 2);
  EXPECT_FALSE(
      image->SetNameAndPathAndLoad("Gone", (zentrix::testing::OutputDir() / "none.png").string().c_str()));
  EXPECT_EQ(image->GetWidth(), 0);
  EXPECT_TRUE(image->name.IsEmpty());
}

}  // namespace
