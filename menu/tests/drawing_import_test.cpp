// The image import context: loading a picture file with progress, and cancellation.
#include <gtest/gtest.h>

#include "authoring/image.h"
#include "menu/drawing/image_import_context.h"
#include "menu/tests/drawing_test_pictures.h"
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

TEST(DrawingImport, ContextWithoutListsDoesNothing) {
  CImageImportContext context(nullptr, nullptr, "x.png", nullptr, nullptr, 0, 100);
  EXPECT_EQ(context.Run(), 0);
}

}  // namespace
}  // namespace zentrix::drawing_test
