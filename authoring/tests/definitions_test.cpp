// Image and text definitions: loading, compression settings, pixel buffers, stored forms, copies.
#include <gtest/gtest.h>

#include "authoring/image.h"
#include "authoring/movie.h"
#include "authoring/tests/archive_bytes.h"
#include "platform/gdiplus/tests/gif_bytes.h"
#include "platform/gdiplus/tests/photo_picture.h"
#include "platform/testing/test_output.h"
#include "shapes/model/shape.h"

namespace {
using namespace authoring_test;

// A small picture saved in a format, written to a file of the test's output folder.
std::string PictureFile(const Gdiplus::GUID& format, const char* name) {
  Gdiplus::Bitmap picture(4, 3, Gdiplus::PixelFormat24bppRGB);
  // Red steps with x (0, 60, 120, 180) while green and blue stay 90 and 30, so the encoded picture
  // is not one flat colour.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, Gdiplus::Color(static_cast<BYTE>(60 * x), 90, 30));
  Gdiplus::CLSID encoder{};
  // EXPECT rather than ASSERT, because a gtest ASSERT cannot stand in a function that returns a
  // value.
  EXPECT_EQ(GetEncoderClsid(format, &encoder), 1);
  Gdiplus::MemoryStream stream;
  EXPECT_EQ(picture.Save(&stream, &encoder), Gdiplus::Ok);
  // The file is named by the case, so this name is also what CreateFromFile gives the image, and
  // the test later compares it with image->name.
  auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, stream.Bytes());
  return path.string();
}

TEST(ImageDefinition, CompressionFollowsTheFileFormat) {
  struct Case {
    Gdiplus::GUID format;
    const char* name;
    int32_t compression;
    int32_t useDocumentQuality;
  };
  // PNG and GIF must load as lossless with the document quality off. JPEG and BMP must load as
  // lossy with the document quality on.
  const Case cases[] = {
      {Gdiplus::ImageFormatPNG, "a.png", kImageLossless, 0},
      {Gdiplus::ImageFormatGIF, "a.gif", kImageLossless, 0},
      {Gdiplus::ImageFormatJPEG, "a.jpg", kImageLossy, 1},
      {Gdiplus::ImageFormatBMP, "a.bmp", kImageLossy, 1},
  };
  for (const Case& c : cases) {
    const std::string path = PictureFile(c.format, c.name);
    std::unique_ptr<CGImage> image(CGImage::CreateFromFile(path.c_str()));
    // An unreadable file stops the whole test here, and c.name in the message tells which format
    // failed.
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->exportSetting.compression, c.compression) << c.name;
    EXPECT_EQ(image->exportSetting.useDocumentQuality, c.useDocumentQuality) << c.name;
    // A width of 4 shows the pixels were really decoded, not only that a compression setting was
    // chosen.
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->name, c.name);
    EXPECT_EQ(image->sourcePath, path.c_str());
  }
  // A path that was never written gives null, not an empty image.
  EXPECT_EQ(CGImage::CreateFromFile((zentrix::testing::OutputDir() / "none.png").string().c_str()), nullptr);
  // A default image has no bitmap, and its size reads as 0 by 0.
  CGImage empty;
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetHeight(), 0);
}

// The export setting's steps, each from the one before, read back through its getters and tests,
// and a clone that holds the same values and is a setting of its own.
TEST(ImageDefinition, ExportSettingStepsGettersAndClone) {
  struct Step {
    const char* what;
    void (*apply)(CImageExportSetting&);
    int32_t compression, useDocumentQuality, quality;
  };
  // Each step acts on the setting the step before left, so the order matters. The toggles flip
  // useDocumentQuality between 0 and 1 and set lossy. SetLossless keeps both that flag and the
  // quality of 55.
  const Step steps[] = {
      {"new", [](CImageExportSetting&) {}, 0, 0, 80},
      {"lossy at 55", [](CImageExportSetting& s) { s.SetLossy(55); }, kImageLossy, 0, 55},
      {"toggled", [](CImageExportSetting& s) { s.SetLossyToggle(); }, kImageLossy, 1, 55},
      {"lossless", [](CImageExportSetting& s) { s.SetLossless(); }, kImageLossless, 1, 55},
      {"toggled back", [](CImageExportSetting& s) { s.SetLossyToggle(); }, kImageLossy, 0, 55},
  };
  CImageExportSetting setting;
  for (const Step& step : steps) {
    step.apply(setting);
    EXPECT_EQ(setting.compression, step.compression) << step.what;
    EXPECT_EQ(setting.GetUseDocumentQuality(), step.useDocumentQuality) << step.what;
    EXPECT_EQ(setting.GetQuality(), step.quality) << step.what;
    // Both tests are checked against compression itself, so at every step they must agree with the
    // field.
    EXPECT_EQ(setting.IsLossy(), step.compression == kImageLossy) << step.what;
    EXPECT_EQ(setting.IsLossless(), step.compression == kImageLossless) << step.what;
  }
  setting.SetLossy(30);
  std::unique_ptr<CImageExportSetting> clone(setting.Clone());
  // Clone must hand back a separate object, not the setting itself.
  ASSERT_NE(clone.get(), &setting);
  EXPECT_TRUE(clone->IsLossy());
  EXPECT_EQ(clone->GetQuality(), 30);
  EXPECT_EQ(clone->GetUseDocumentQuality(), 0);
  // The original is changed twice after cloning, to lossless and then to lossy at 90. The clone
  // must keep the 30 it was made with.
  setting.SetLossless();
  setting.SetLossy(90);
  EXPECT_EQ(clone->GetQuality(), 30);  // its own values
}

// A shape made to show an image: a box centred on the origin whose sides are the image's halves
// (an odd side loses its middle pixel), one closed path round it clockwise from the top-left, and
// a bitmap fill of the image in the movie's list.
TEST(ImageDefinition, AShapeOfAnImageIsItsBoxAboutTheOrigin) {
  CMovie movie;
  // 101 by 51 pixels: the halves are 50.5 and 25.5, and the box is expected at -50..50 by -25..25,
  // so each odd side drops its middle pixel.
  Gdiplus::Bitmap picture(101, 51, Gdiplus::PixelFormat32bppARGB);
  CGImage* image = CGImage::CreateFromImage(picture, nullptr);
  ASSERT_NE(image, nullptr);
  // AddImage returns the id the movie gave the image. The bitmap fill is checked against that id,
  // not against the pointer.
  const int32_t imageId = movie.AddImage(image);
  // The shape must already be in the movie: FindShape finds it by its id right after it is made.
  CGShape* shape = CGShape::CreateFromImage(image, &movie);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(movie.FindShape(shape->id), shape);
  EXPECT_EQ(shape->minX, -50);
  EXPECT_EQ(shape->maxX, 50);
  EXPECT_EQ(shape->minY, -25);
  EXPECT_EQ(shape->maxY, 25);
  // The fill is looked up in the movie's own fill style list, through the shape's fillId.
  const CFillStyle* fill = movie.fillStyles.Find(shape->fillId);
  ASSERT_NE(fill, nullptr);
  EXPECT_TRUE(fill->IsBitmapOf(imageId));
  // A lineId of 0 means the outline is drawn with no line style.
  EXPECT_EQ(shape->lineId, 0);
  const CGShapeRecord* path = shape->records;
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->next, nullptr);
  EXPECT_EQ(path->closed, 1);
  EXPECT_EQ(path->startX, -50);
  EXPECT_EQ(path->startY, -25);
  // From the start (-50, -25), the anchors run to (50, -25), (50, 25) and (-50, 25), then back to
  // (-50, -25). The last edge therefore ends where the path began.
  const double corners[4][2] = {{50, -25}, {50, 25}, {-50, 25}, {-50, -25}};
  int n = 0;
  for (const CGEdgeRecord* e = path->edges; e; e = e->next, ++n) {
    // Stops the loop before corners is indexed past its four rows if the path has more edges.
    ASSERT_LT(n, 4);
    EXPECT_EQ(e->anchorX, corners[n][0]) << n;
    EXPECT_EQ(e->anchorY, corners[n][1]) << n;
  }
  EXPECT_EQ(n, 4);
  // A null image or a null movie makes CreateFromImage return null rather than a shape.
  EXPECT_EQ(CGShape::CreateFromImage(nullptr, &movie), nullptr);
  EXPECT_EQ(CGShape::CreateFromImage(image, nullptr), nullptr);
}

TEST(ImageDefinition, PixelBufferHoldsBgrAndAlphaInPercent) {
  Gdiplus::Bitmap picture(2, 1, Gdiplus::PixelFormat32bppARGB);
  // Opaque red and half-transparent blue (alpha 128), so both ends of the alpha scale are tested.
  picture.SetPixel(0, 0, Gdiplus::Color(255, 255, 0, 0));
  picture.SetPixel(1, 0, Gdiplus::Color(128, 0, 0, 255));
  std::unique_ptr<CGImage> image(CGImage::CreateFromImage(picture, nullptr));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->HasAlpha());
  ASSERT_TRUE(image->BuildPixelBuffer());
  // Each pixel becomes four bytes: blue, green, red, then alpha as a percent. Alpha 255 gives 100
  // and alpha 128 gives 50, which is why red lands third and blue first.
  EXPECT_EQ(image->pixelBuffer, (std::vector<BYTE>{0, 0, 255, 100, 255, 0, 0, 50}));
}

TEST(ImageDefinition, StoredFormAndOlderFiles) {
  Gdiplus::Bitmap picture(3, 2, Gdiplus::PixelFormat32bppARGB);
  // One pixel with partial alpha, so the stored bitmap has alpha to carry through the round trip.
  picture.SetPixel(1, 1, Gdiplus::Color(200, 10, 20, 30));
  std::unique_ptr<CGImage> image(CGImage::CreateFromImage(picture, nullptr));
  image->id = 6;
  image->SetNameAndPath("pic.png", "C:\\pics\\pic.png");
  image->spareInteger = 3;
  image->linkage.Set(1, "Pic", "", "", 0);
  const Bytes stored = Store(*image);
  // The stored form begins with the id, the name, the source path and the spare integer, in that
  // order. Only this prefix is compared byte for byte, because the encoded picture follows it.
  const Bytes head = ByteImage().i32(6).str("pic.png").str("C:\\pics\\pic.png").i32(3).get();
  ASSERT_GT(stored.size(), head.size());
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

  CGImage back;
  EXPECT_EQ(Load(back, stored), 0u);
  // The loaded image must match the original's pixels and keep the linkage identifier set before
  // storing.
  EXPECT_TRUE(back.IsSameBitmap(*image));
  EXPECT_EQ(back.linkage.identifier, "Pic");
  EXPECT_EQ(Store(back), stored);  // the encoder's bytes again

  // Files of version 0 carry one more DWORD after the source path.
  Bytes older = head;
  // The extra DWORD goes before the head's last four bytes, which are the spare integer 3. It
  // therefore sits right after the source path, and a version-0 load must skip it for spareInteger
  // to still read 3.
  const Bytes extra = ByteImage().u32(0xDEADBEEF).get();
  older.insert(older.end() - 4, extra.begin(), extra.end());
  // After the head comes the rest of the stored form, unchanged, so the older file differs only by
  // the inserted DWORD.
  older.insert(older.end(), stored.begin() + static_cast<std::ptrdiff_t>(head.size()), stored.end());
  CGImage old;
  EXPECT_EQ(Load(old, older, 0), 0u);
  EXPECT_EQ(old.spareInteger, 3);
  EXPECT_TRUE(old.IsSameBitmap(*image));
}

TEST(ImageDefinition, UndecodableBytesGiveAnEmptyBitmapAndClonesShareOnlyTheirPixels) {
  ByteImage b;
  // The fields ahead of the picture are written by hand, followed by a length of 4 and four bytes
  // that no decoder reads. Load still answers 0 and leaves an image of width 0.
  b.i32(1).str("x").str("").i32(0).i32(0).str("").str("").str("").i32(0).i32(1).i32(0).i32(80);
  b.u16(4).u8('j').u8('u').u8('n').u8('k');
  CGImage junk;
  EXPECT_EQ(Load(junk, b.get()), 0u);
  EXPECT_EQ(junk.GetWidth(), 0);

  Gdiplus::Bitmap picture(2, 2, Gdiplus::PixelFormat32bppARGB);
  std::unique_ptr<CGImage> image(CGImage::CreateFromImage(picture, nullptr));
  std::unique_ptr<CGImage> copy(image->Clone());
  // The clone shares the decoded bitmap object but gets a stream of its own.
  EXPECT_EQ(copy->bitmap.get(), image->bitmap.get());  // nobody changes them
  EXPECT_NE(copy->stream.get(), image->stream.get());
  EXPECT_TRUE(copy->IsSameBitmap(*image));
  // A clone is not linked into any list, whatever the original's next was.
  EXPECT_EQ(copy->next, nullptr);
  Gdiplus::Bitmap other(2, 2, Gdiplus::PixelFormat32bppARGB);
  other.SetPixel(0, 0, Gdiplus::Color(255, 1, 2, 3));
  std::unique_ptr<CGImage> different(CGImage::CreateFromImage(other, nullptr));
  // A single changed pixel is enough for IsDifferentBitmap to answer true.
  EXPECT_TRUE(different->IsDifferentBitmap(*image));

  const auto saved = (zentrix::testing::OutputDir() / "saved.png").string();
  // Saving and reading back must keep the pixels. The re-read image's encoded size must equal the
  // file's byte count.
  ASSERT_TRUE(image->SaveToFile(saved.c_str()));
  std::unique_ptr<CGImage> reread(CGImage::CreateFromFile(saved.c_str()));
  ASSERT_NE(reread, nullptr);
  EXPECT_TRUE(reread->IsSameBitmap(*image));
  EXPECT_EQ(reread->GetEncodedSize(), zentrix::testing::ReadFile(saved).size());
  // A folder that does not exist makes SaveToFile return false rather than create it.
  EXPECT_FALSE(image->SaveToFile((zentrix::testing::OutputDir() / "none" / "x.png").string().c_str()));
}

TEST(ImageDefinition, ClonesKeepTheLoadedPictureAsItIs) {
  // A photo-like picture, so a lossy JPEG encoding would show if a clone encoded the pixels again
  // instead of keeping the loaded bytes.
  const auto picture = gdiplus_test::PhotoLikePicture();
  const struct {
    Gdiplus::GUID format;
    const char* name;
  } cases[] = {{Gdiplus::ImageFormatJPEG, "photo.jpg"}, {Gdiplus::ImageFormatPNG, "photo.png"}};
  for (const auto& c : cases) {
    Gdiplus::CLSID encoder{};
    ASSERT_EQ(GetEncoderClsid(c.format, &encoder), 1);
    Gdiplus::MemoryStream encoded;
    ASSERT_EQ(picture->Save(&encoded, &encoder), Gdiplus::Ok);
    const auto path = zentrix::testing::OutputDir() / c.name;
    zentrix::testing::WriteFile(path, encoded.Bytes());
    std::unique_ptr<CGImage> image(CGImage::CreateFromFile(path.string().c_str()));
    ASSERT_NE(image, nullptr) << c.name;

    std::unique_ptr<CGImage> copy(image->Clone());
    ASSERT_TRUE(copy->stream) << c.name;
    // The clone's stream is compared with the very bytes written to disk, so a re-encoding of the
    // same pixels would fail here.
    EXPECT_TRUE(copy->stream->Bytes() == encoded.Bytes()) << c.name << ": the copy holds another encoding";
    EXPECT_TRUE(copy->IsSameBitmap(*image)) << c.name << ": the copy's pixels differ from the original's";
    // OwnFormat must report the format the file was written in, JPEG or PNG, for the copy too.
    EXPECT_EQ(copy->OwnFormat(), c.format) << c.name;
  }
}

// Two pictures, and whether IsSameBitmap takes them for one.
struct SameBitmapCase {
  const char* name;
  const CGImage* a;
  const CGImage* b;
  bool same;
};

TEST(ImageDefinition, DeferredPicturesCompareByTheirPictureOrTheirFileBytes) {
  // Two PNG files of 4 x 3 pixels that differ in one pixel.
  auto encode = [](BYTE red) {
    Gdiplus::Bitmap picture(4, 3, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        picture.SetPixel(x, y, Gdiplus::Color(255, static_cast<BYTE>(50 * x), 90, 30));
    picture.SetPixel(3, 2, Gdiplus::Color(255, red, 0, 0));
    Gdiplus::CLSID encoder{};
    EXPECT_EQ(GetEncoderClsid(Gdiplus::ImageFormatPNG, &encoder), 1);
    Gdiplus::MemoryStream stream;
    EXPECT_EQ(picture.Save(&stream, &encoder), Gdiplus::Ok);
    return std::vector<std::uint8_t>(stream.Bytes().begin(), stream.Bytes().end());
  };
  // Red 200 against 201 in the bottom-right pixel gives two files whose pixels differ by exactly
  // one.
  const std::vector<std::uint8_t> png = encode(200);
  const std::vector<std::uint8_t> otherPng = encode(201);
  auto deferredOf = [](const std::vector<std::uint8_t>& bytes) {
    auto picture = CDeferredPicture::FromBytes(bytes);
    EXPECT_NE(picture, nullptr);
    return std::unique_ptr<CGImage>(CGImage::CreateDeferred(picture));
  };
  auto ownOf = [](const std::vector<std::uint8_t>& bytes, const char* name) {
    const auto path = zentrix::testing::OutputDir() / name;
    zentrix::testing::WriteFile(path, bytes);
    return std::unique_ptr<CGImage>(CGImage::CreateFromFile(path.string().c_str()));
  };

  const auto background = deferredOf(png);
  const std::unique_ptr<CGImage> clone(background->Clone());
  const auto sameBytes = deferredOf(png);
  // Cloning a deferred image shares its deferred picture object rather than making a new one.
  ASSERT_EQ(clone->Deferred(), background->Deferred());
  // One shared picture, or the same file bytes, is the same picture: nothing is decoded for it.
  EXPECT_TRUE(background->IsSameBitmap(*background));
  EXPECT_TRUE(clone->IsSameBitmap(*background));
  EXPECT_TRUE(background->IsSameBitmap(*clone));
  EXPECT_TRUE(sameBytes->IsSameBitmap(*background));
  // Comparing a shared deferred picture, or two made from equal bytes, must leave both undecoded.
  EXPECT_FALSE(background->Deferred()->IsDecoded());
  EXPECT_FALSE(sameBytes->Deferred()->IsDecoded());

  // Otherwise the file bytes decide, both ways round: a deferred picture is never decoded to be
  // compared, so the same pixels in other bytes are another picture.
  const auto own = ownOf(png, "same.png");
  const auto otherOwn = ownOf(otherPng, "other.png");
  const auto otherDeferred = deferredOf(otherPng);
  // The same pixels, encoded again with a text chunk before the end.
  std::vector<std::uint8_t> pngWithText = png;
  const std::vector<std::uint8_t> textChunk = {0,   0, 0,   3,    't',  'E',  'X', 't',
                                               'a', 0, 'b', 0xdc, 0x49, 0xa2, 0x3b};
  // A PNG ends with its 12-byte IEND chunk, so the text chunk is inserted just before it. The
  // pixels stay the same while the file bytes differ.
  pngWithText.insert(pngWithText.end() - 12, textChunk.begin(), textChunk.end());
  const auto ownPixels = ownOf(pngWithText, "same_pixels.png");
  ASSERT_NE(ownPixels, nullptr);
  // A width of 4 shows the altered file still decodes as the same picture size.
  ASSERT_EQ(ownPixels->GetWidth(), 4);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(otherOwn, nullptr);
  // Deferred pictures are judged by their file bytes in both directions. Two own pictures with
  // equal pixels in different bytes still count as the same.
  const SameBitmapCase cases[] = {
      {"deferred and its own picture", background.get(), own.get(), true},
      {"own picture and the deferred one", own.get(), background.get(), true},
      {"deferred and a picture one pixel apart", background.get(), otherOwn.get(), false},
      {"two deferred pictures one pixel apart", otherDeferred.get(), background.get(), false},
      {"deferred and its pixels in other bytes", background.get(), ownPixels.get(), false},
      {"its pixels in other bytes and the deferred one", ownPixels.get(), background.get(), false},
      {"its own picture and its pixels in other bytes", own.get(), ownPixels.get(), true},
  };
  for (const SameBitmapCase& c : cases) EXPECT_EQ(c.a->IsSameBitmap(*c.b), c.same) << c.name;
  // None of these comparisons may decode either deferred picture.
  EXPECT_FALSE(background->Deferred()->IsDecoded());
  EXPECT_FALSE(otherDeferred->Deferred()->IsDecoded());

  // A picture of another size differs, and a definition without any picture equals none.
  Gdiplus::Bitmap wider(5, 3, Gdiplus::PixelFormat32bppARGB);
  const std::unique_ptr<CGImage> widerImage(CGImage::CreateFromImage(wider, nullptr));
  // A picture of another size is found different without decoding the deferred one.
  EXPECT_FALSE(sameBytes->IsSameBitmap(*widerImage));
  EXPECT_FALSE(sameBytes->Deferred()->IsDecoded());
  CGImage empty;
  // An image with no picture is not the same even as itself, nor as any picture.
  EXPECT_FALSE(empty.IsSameBitmap(empty));
  EXPECT_FALSE(empty.IsSameBitmap(*background));
  EXPECT_FALSE(background->IsSameBitmap(empty));
}

// An animation is more than its first frame: two pictures that show the same first frame are one
// only when their later frames and delays are too, so that a paste never takes one for the other
// and drops the frames of the one it leaves out. An animation decoded and encoded again keeps its
// first frame only (the imaging layer writes single-frame GIFs): another picture.
TEST(ImageDefinition, AnimationsAreTheSameOnlyFrameForFrame) {
  auto decoded = [](const std::vector<unsigned char>& bytes) {
    auto image = std::make_unique<CGImage>();
    // The stream and bitmap are set by hand, so the image holds a decoding of the GIF bytes with
    // all their frames.
    image->stream = std::make_unique<Gdiplus::MemoryStream>(std::vector<BYTE>(bytes.begin(), bytes.end()));
    image->bitmap = std::make_shared<Gdiplus::Bitmap>(image->stream.get());
    EXPECT_TRUE(image->HoldsDecodedBitmap());
    return image;
  };
  using gdiplus_test::MakeGif;
  // Each picture differs from redGreen in one respect only: redBlue in its second frame, slower in
  // its second delay, and red in having just one frame.
  const auto redGreen = decoded(MakeGif(2, 1, {{1, 1}, {2, 2}}, {10, 10}));
  const auto redGreenAgain = decoded(MakeGif(2, 1, {{1, 1}, {2, 2}}, {10, 10}));
  const auto redBlue = decoded(MakeGif(2, 1, {{1, 1}, {3, 3}}, {10, 10}));
  const auto slower = decoded(MakeGif(2, 1, {{1, 1}, {2, 2}}, {10, 20}));
  const auto red = decoded(MakeGif(2, 1, {{1, 1}}, {10}));
  CGImage pixelsOnly;  // the animation's bitmap without its file: a copy encodes it again
  pixelsOnly.bitmap = redGreen->bitmap;
  const std::unique_ptr<CGImage> encodedAgain(pixelsOnly.Clone());
  // The clone got its bitmap from the new encoding, so it is compared as a decoded picture like
  // the others.
  ASSERT_TRUE(encodedAgain->HoldsDecodedBitmap());
  const SameBitmapCase cases[] = {
      {"an animation and another decoding of its file", redGreen.get(), redGreenAgain.get(), true},
      {"animations alike but for a later frame", redGreen.get(), redBlue.get(), false},
      {"animations alike but for a delay", redGreen.get(), slower.get(), false},
      {"an animation and its first frame", redGreen.get(), red.get(), false},
      {"an animation and its pixels encoded again", redGreen.get(), encodedAgain.get(), false},
  };
  for (const SameBitmapCase& c : cases) {
    EXPECT_EQ(c.a->IsSameBitmap(*c.b), c.same) << c.name;
    // Each case is checked both ways round, so the answer must not depend on which picture
    // IsSameBitmap is called on.
    EXPECT_EQ(c.b->IsSameBitmap(*c.a), c.same) << c.name << ", the other way round";
  }
}

TEST(TextDefinition, StoredCharactersKeepTheirFontsAndCopiesKeepEverything) {
  CDText text;
  // Every field gets a value unlike its default, so a field dropped by the stored form or the copy
  // shows up.
  text.id = 3;
  text.textKind = 2;
  text.italic = 1;
  text.secondName = "second";
  text.thirdName = "third";
  text.lastInteger = 9;
  text.rangeFlags[24] = true;
  text.embeddedSets = {"Latin", "Digits"};
  for (const char* font : {"Verdana", "Tahoma"}) {
    auto* ch = new CCharacter(font, 18);
    ch->character[0] = 'x';
    ch->cubicPoints = {CFPoint(1, 2), CFPoint(3, 4)};
    ch->cubicFlags = {6, 3};
    ch->quadraticPoints = {CFPoint(1, 2)};
    ch->quadraticFlags = {7};
    ch->ascent = 18.75;
    // Each character is pushed onto the front, so the list reads Tahoma then Verdana, the reverse
    // of the loop.
    ch->next = text.characters;
    text.characters = ch;
  }
  CDText back;
  // The loaded list must keep the stored order and each character's font name.
  EXPECT_EQ(Load(back, Store(text)), 0u);
  ASSERT_EQ(back.CountCharacters(), 2);
  EXPECT_EQ(back.characters->GetFontName(), "Tahoma");
  EXPECT_EQ(back.characters->next->GetFontName(), "Verdana");
  EXPECT_EQ(back.embeddedSets.size(), 2u);
  EXPECT_TRUE(back.IsEqual(text));
  std::unique_ptr<CDText> copy(text.Clone());
  EXPECT_EQ(copy->textKind, 2);
  EXPECT_EQ(copy->italic, 1);
  EXPECT_EQ(copy->secondName, "second");
  EXPECT_EQ(copy->thirdName, "third");
  EXPECT_EQ(copy->lastInteger, 9);
  EXPECT_TRUE(copy->IsEqual(text));
  // The copy's characters are new nodes. Changing one copied outline point then makes IsEqual
  // false, which shows the comparison looks at outline points.
  EXPECT_NE(copy->characters, text.characters);
  copy->characters->cubicPoints[1].x = 3.5;
  EXPECT_FALSE(copy->IsEqual(text));
}

TEST(TextDefinition, CharacterAssignmentCopiesEveryFieldButNextAndTheTwoFlags) {
  CCharacter source("Verdana", 18);
  source.kind = kCharacterParagraphBreak;
  source.character = {'\xc3', '\xa9', 0};
  source.cubicPoints = {CFPoint(1, 2), CFPoint(3, 4)};
  source.cubicFlags = {6, 3};
  source.quadraticPoints = {CFPoint(1, 2)};
  source.quadraticFlags = {7};
  source.flagA = source.flagB = true;
  source.runSetting = 5;
  source.nameSpare = 2;
  source.fontWeight = 700;
  source.italic = 0;
  source.colour = 0x123456;
  source.opacity = 40;
  source.advance = 11;
  source.lineHeight = 21;
  source.ascent = 14.5;
  source.descent = 3.25;
  source.lineGap = 1;
  source.spare[3] = 8;
  source.letterSpacing = 2;
  source.x = 7.5;
  source.y = 9;
  source.paragraph[2] = 6;
  source.alignment = 4;
  source.boxFlag = 1;
  source.spareString = "spare";
  source.linkUrl = "https://example.org/";
  source.linkTarget = 3;
  CCharacter following;
  // A next pointer is set on the source so the test can check that assignment does not carry it
  // over.
  source.next = &following;

  CCharacter target("Tahoma", 31);
  CCharacter own;
  target.next = &own;
  target.flagA = true;
  // Assignment copies every field except next, which becomes null, and flagA and flagB, which end
  // false even though both sides had flagA set.
  target = source;
  EXPECT_EQ(target.next, nullptr);
  EXPECT_FALSE(target.flagA);
  EXPECT_FALSE(target.flagB);
  EXPECT_FALSE(target.IsEqual(source));  // the flags differ
  target.flagA = target.flagB = true;
  EXPECT_TRUE(target.IsEqual(source));  // and nothing else does
  EXPECT_EQ(target.GetFontName(), "Verdana");
  EXPECT_EQ(target.fontSize, 18);
  // Opacity is left out of IsEqual, so only this direct check proves the assignment copies it.
  EXPECT_EQ(target.opacity, 40);  // not compared, copied all the same
  EXPECT_EQ(target.linkUrl, "https://example.org/");
  // The outline vectors are copied, not shared: changing the target's point leaves the source's at
  // 1.
  target.cubicPoints[0].x = 5;  // the outlines are the target's own
  EXPECT_EQ(source.cubicPoints[0].x, 1);
  // The source's next is reset to null so it no longer points at the local that follows it.
  source.next = nullptr;
}

TEST(DefinitionKinds, EachAnswersExactlyOnePredicate) {
  CGShape shape;
  CDText text;
  CGImage image;
  CCyObject timeline;
  struct Kind {
    const CGDefObject* definition;
    int expected;  // index of the true predicate
  };
  // Each kind is paired with the index of the one predicate that must answer true. No instance
  // here is a sound, so index 1 is never expected.
  for (Kind k : {Kind{&shape, 0}, Kind{&text, 2}, Kind{&image, 3}, Kind{&timeline, 4}}) {
    const bool answers[] = {k.definition->IsShape(), k.definition->IsSound(), k.definition->IsText(),
                            k.definition->IsImage(), k.definition->IsTimeline()};
    // The message gives the expected index and the index checked, so a failure names the predicate
    // that answered wrongly.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(answers[i], i == k.expected) << k.expected << " " << i;
  }
}

}  // namespace
