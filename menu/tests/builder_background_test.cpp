// A large still background picture costs the UI thread neither its decoding nor its pixels: the
// template is assembled and copied for each build by the picture's header alone, and the builds
// decode it once and share it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/builder_test_support.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/ui/message_box.h"
#include "swf/model/records.h"

namespace zentrix::menu {
namespace {

using testing::WriteTemplateFolder;

Gdiplus::ARGB BackgroundTestColour(int x, int y) {
  return 0xFF000000u | Gdiplus::ARGB(x & 0xFF) << 16 | Gdiplus::ARGB(y & 0xFF) << 8 | 0x40;
}

// A picture of w x h in a gradient, encoded in that format.
std::filesystem::path WriteBackground(const char* name, const Gdiplus::GUID& format, int w, int h) {
  Gdiplus::Bitmap picture(w, h, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.SetPixel(x, y, Gdiplus::Color(BackgroundTestColour(x, y)));
  Gdiplus::CLSID encoder{};
  EXPECT_EQ(GetEncoderClsid(format, &encoder), 1);
  const auto path = zentrix::testing::OutputDir() / name;
  EXPECT_EQ(picture.Save(CString(path.string()).ToUtf16().c_str(), &encoder), Gdiplus::Ok);
  return path;
}

// The pictures of the movie description an emitter made of the movie.
std::vector<const SWFMovieData::CPicture*> EmittedPictures(CSWFEmitter& emitter) {
  std::vector<const SWFMovieData::CPicture*> pictures;
  for (const SWFMovieData::CSymbol* symbol : emitter.GetMovie()->properties->library)
    if (const auto* picture = dynamic_cast<const SWFMovieData::CPicture*>(symbol))
      pictures.push_back(picture);
  return pictures;
}

TEST(BuilderBackground, AStillPictureIsDecodedOnceByTheBuildsNeverWhileTheTemplateIsAssembledOrCopied) {
  struct Case {
    const char* name;
    Gdiplus::GUID format;
  };
  for (const Case& c :
       {Case{"large.png", Gdiplus::ImageFormatPNG}, Case{"large.jpg", Gdiplus::ImageFormatJPEG}}) {
    SCOPED_TRACE(c.name);
    CMenuBuilder builder;
    builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
    builder.Settings().imagePath = WriteBackground(c.name, c.format, 300, 200).string().c_str();
    builder.BuildMenuMovie();
    EXPECT_EQ(builder.GetImageWidth(), 300);
    EXPECT_EQ(builder.GetImageHeight(), 200);
    const CGImage* image = builder.GetMovie()->images;
    ASSERT_NE(image, nullptr);
    // The template holds the file's bytes: no decoded picture, no pixel buffer.
    EXPECT_EQ(image->bitmap, nullptr) << "the picture was decoded while the template was assembled";
    EXPECT_TRUE(image->pixelBuffer.empty()) << image->pixelBuffer.size() << " bytes of pixels";
    ASSERT_NE(image->Deferred(), nullptr);
    EXPECT_EQ(image->GetWidth(), 300);
    EXPECT_EQ(image->GetHeight(), 200);

    // The copies two build jobs get share the picture with the template.
    std::unique_ptr<CMovie> first(builder.GetMovie()->Clone());
    std::unique_ptr<CMovie> second(builder.GetMovie()->Clone());
    for (const CMovie* copy : {first.get(), second.get()}) {
      ASSERT_NE(copy->images, nullptr);
      EXPECT_EQ(copy->images->bitmap, nullptr);
      EXPECT_EQ(copy->images->Deferred(), image->Deferred());
    }
    EXPECT_FALSE(image->Deferred()->IsDecoded()) << "decoded before any build";

    // The builds decode it once and both hand the same pixels to the writer.
    CSWFEmitter firstEmitter(first.get(), nullptr);
    ASSERT_NE(firstEmitter.EmitMovie(), nullptr);
    CSWFEmitter secondEmitter(second.get(), nullptr);
    ASSERT_NE(secondEmitter.EmitMovie(), nullptr);
    const auto firstPictures = EmittedPictures(firstEmitter);
    const auto secondPictures = EmittedPictures(secondEmitter);
    ASSERT_EQ(firstPictures.size(), 1u);
    ASSERT_EQ(secondPictures.size(), 1u);
    Gdiplus::Bitmap* pixels = firstPictures[0]->bitmap.get();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(secondPictures[0]->bitmap.get(), pixels) << "each build holds a copy of its own";
    EXPECT_EQ(pixels->GetWidth(), 300u);
    EXPECT_EQ(pixels->GetHeight(), 200u);
    Gdiplus::Color colour;
    ASSERT_EQ(pixels->GetPixel(120, 70, &colour), Gdiplus::Ok);
    const Gdiplus::Color wanted(BackgroundTestColour(120, 70));
    EXPECT_NEAR(colour.GetR(), wanted.GetR(), 8);
    EXPECT_NEAR(colour.GetG(), wanted.GetG(), 8);
    EXPECT_NEAR(colour.GetB(), wanted.GetB(), 8);
  }
}

TEST(BuilderBackground, APictureCutShortAfterItsHeaderIsToldByNameAndItsBuildStillWrites) {
  // The whole header is there, the pixel data is cut short: the picture is not laid out by its
  // header alone, the user is told which file could not be read, and the menu builds without it.
  const auto whole = WriteBackground("whole.png", Gdiplus::ImageFormatPNG, 64, 64);
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto cut = zentrix::testing::OutputDir() / "cut.png";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, 40);
  zentrix::ui::ScriptedResponder boxes;
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  builder.Settings().imagePath = cut.string().c_str();
  builder.BuildMenuMovie();
  const std::vector<std::string> texts = boxes.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(cut.string()), std::string::npos) << texts[0];

  std::unique_ptr<CMovie> copy(builder.GetMovie()->Clone());
  CSWFEmitter emitter(copy.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  EXPECT_TRUE(EmittedPictures(emitter).empty());
}

}  // namespace
}  // namespace zentrix::menu
