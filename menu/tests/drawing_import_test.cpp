// The image import context: loading a picture file with progress, and cancellation.
#include <gtest/gtest.h>

#include "authoring/image.h"
#include "menu/drawing/image_import_context.h"
#include "menu/tests/drawing_test_pictures.h"
#include "platform/ui/posted_messages.h"
#include "swf/tests/work_cancel_expect.h"

using swf_test::ThrowsWorkCancel;

namespace zentrix::drawing_test {
namespace {

CString PathText(const std::filesystem::path& path) {
  return CString(path.string().c_str());
}

TEST(DrawingImport, ContextWithoutWindowLoadsAndFinishes) {
  const auto path = WriteBytes("import.gif", MakeGif(2, 1, {{1, 2}, {3, 0}}, {10, 30}));
  PictureList pictures;
  FrameDelayTable delays;
  {
    CImageImportContext context(&pictures, &delays, PathText(path), nullptr, nullptr, 0, 10000);
    EXPECT_FALSE(context.IsCancelled());
    EXPECT_EQ(context.GetPos(), 0);
    EXPECT_EQ(context.GetPath(), PathText(path));
    EXPECT_EQ(context.GetPictures(), &pictures);
    EXPECT_EQ(context.GetDelays(), &delays);
    EXPECT_EQ(context.Run(), 2);
    EXPECT_EQ(context.GetPos(), 10000);
  }
  // The list and the delays stay with the caller after the context is gone.
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(delays, (FrameDelayTable{10, 30}));
  for (const auto& picture : pictures) EXPECT_EQ(picture->pixelBuffer.size(), 2u * 1u * 4u);
  // Red, then green, as blue, green, red and alpha out of 100.
  EXPECT_EQ(pictures[0]->pixelBuffer, (std::vector<BYTE>{0, 0, 255, 100, 0, 255, 0, 100}));
}

TEST(DrawingImport, AFileWithoutPictureLeavesThePositionAtTheStart) {
  const auto path = WriteBytes("nothing.png", Bytes{'x'});
  PictureList pictures;
  FrameDelayTable delays;
  CImageImportContext context(&pictures, &delays, PathText(path), nullptr, nullptr, 0, 10000);
  EXPECT_EQ(context.Run(), 0);
  EXPECT_EQ(context.GetPos(), 0);
  EXPECT_TRUE(pictures.empty());
}

TEST(DrawingImport, CancelledImportEndsWithTheCancelExceptionAndAddsNothing) {
  const auto path = WriteEncodedPicture("cancel.png", Gdiplus::ImageFormatPNG, 3, 3, 0xFF0000FF);
  PictureList pictures;
  pictures.push_back(std::make_unique<CGImage>());  // already there: kept
  FrameDelayTable delays;
  CImageImportContext context(&pictures, &delays, PathText(path), nullptr, nullptr, 0, 10000);
  context.NotifyCancel();
  EXPECT_TRUE(ThrowsWorkCancel([&] { context.Run(); }));
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(delays.empty());
}

// Cancels the context it watches at the first progress past the file's reading, that is after
// the first row of the first picture.
class CancelInRows : public zentrix::ui::MessageSink {
 public:
  explicit CancelInRows(CWorkContext& context) : context_(context) {
    previous_ = zentrix::ui::SetMessageSink(this);
  }
  ~CancelInRows() override { zentrix::ui::SetMessageSink(previous_); }
  CancelInRows(const CancelInRows&) = delete;
  CancelInRows& operator=(const CancelInRows&) = delete;
  void Post(const zentrix::ui::PostedMessage& message) override {
    if (message.message == kProgressMessage && static_cast<int>(message.wParam) > kImageLoadedPos) {
      positions.push_back(static_cast<int>(message.wParam));
      context_.Stop();
    }
  }
  static constexpr UINT kProgressMessage = 0x402;
  std::vector<int> positions;

 private:
  CWorkContext& context_;
  zentrix::ui::MessageSink* previous_ = nullptr;
};

TEST(DrawingImport, ACancelWhileAPictureIsConvertedEndsTheImportAtTheNextRow) {
  const auto path = WriteEncodedPicture("rows.png", Gdiplus::ImageFormatPNG, 4, 3, 0xFF00FF00);
  PictureList pictures;
  pictures.push_back(std::make_unique<CGImage>());  // already there: kept
  FrameDelayTable delays;
  CImageImportContext context(&pictures, &delays, PathText(path), nullptr, nullptr, 0, 10000);
  context.SetMessages(CancelInRows::kProgressMessage, 0x403, 0x404);
  CancelInRows sink(context);
  EXPECT_TRUE(ThrowsWorkCancel([&] { context.Run(); }));
  // One row of three was converted (9000 / 3 per row), then the cancel was seen.
  EXPECT_EQ(sink.positions, std::vector<int>{4000});
  EXPECT_EQ(context.GetPos(), 4000);
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(delays.empty());
}

TEST(DrawingImport, ContextWithoutListsDoesNothing) {
  CImageImportContext context(nullptr, nullptr, "x.png", nullptr, nullptr, 0, 100);
  EXPECT_EQ(context.Run(), 0);
}

}  // namespace
}  // namespace zentrix::drawing_test
