// Picture files into image definitions, image rectangles and animated clips.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/image.h"
#include "authoring/movie.h"
#include "menu/drawing/animated_symbol.h"
#include "menu/drawing/image_shape.h"
#include "menu/drawing/picture_frames.h"
#include "menu/drawing/transition_state.h"
#include "menu/tests/drawing_test_pictures.h"
#include "platform/gdiplus/tests/photo_picture.h"
#include "platform/ui/message_box.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"

namespace zentrix::drawing_test {
namespace {

// Turns a filesystem path into the CString that the loading functions take, using the path's
// narrow string form.
CString PicturePathText(const std::filesystem::path& path) {
  return CString(path.string().c_str());
}

// Gives each loaded picture to the movie, which takes ownership through release(), and keeps the
// raw pointers in the same order for CreateAnimatedSymbol. The list is cleared afterwards because
// every entry in it is then an empty pointer.
std::vector<CGImage*> AddToMovie(PictureList& pictures, CMovie& movie) {
  std::vector<CGImage*> added;
  for (auto& picture : pictures) {
    added.push_back(picture.get());
    movie.AddImage(picture.release());
  }
  pictures.clear();
  return added;
}

// Walks the layer's linked list of frames, counting from 1, and returns the numbers of the
// keyframes. For pictures held 1, 2 and 4 frames this gives {1, 2, 4}.
std::vector<int> KeyframeNumbers(const CLayer& layer) {
  std::vector<int> numbers;
  int n = 1;
  for (const CFrame* frame = layer.frames; frame; frame = frame->next, ++n)
    if (frame->IsKeyframe()) numbers.push_back(n);
  return numbers;
}

// A shape with no record list counts as having no edges, so the checks below never follow a null
// list.
int EdgeCount(const CGShape& shape) {
  return shape.records ? shape.records->EdgeCount() : 0;
}

TEST(DrawingPictures, StillPicturesGiveOnePictureAndNoDelays) {
  struct Case {
    const char* name;
    Gdiplus::GUID format;
    int32_t compression;
  };
  // A PNG is expected to be marked lossless and a JPEG lossy, and each keeps the raw format of the
  // file it came from.
  const Case cases[] = {{"still.png", Gdiplus::ImageFormatPNG, kImageLossless},
                        {"still.jpg", Gdiplus::ImageFormatJPEG, kImageLossy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = WriteEncodedPicture(c.name, c.format, 5, 3, 0xFF2040C0);
    PictureList pictures;
    FrameDelayTable delays;
    ASSERT_EQ(LoadImageFrames(PicturePathText(path), pictures, delays), 1);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(delays.empty());
    EXPECT_EQ(pictures[0]->GetWidth(), 5);
    EXPECT_EQ(pictures[0]->GetHeight(), 3);
    EXPECT_EQ(pictures[0]->exportSetting.compression, c.compression);
    Gdiplus::GUID raw{};
    pictures[0]->bitmap->GetRawFormat(&raw);
    EXPECT_EQ(raw, c.format);

    CMovie movie;
    const std::vector<CGImage*> added = AddToMovie(pictures, movie);
    // An empty delay table is passed as null, so the clip gets a single frame holding the one
    // picture.
    CCyObject* clip = CreateAnimatedSymbol(added, movie, delays.empty() ? nullptr : &delays);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->kind, kTimelineMovieClip);
    ASSERT_NE(clip->layers, nullptr);
    EXPECT_EQ(clip->layers->CountFrames(), 1);
    const CSymbol* element = clip->layers->GetFrame(1)->GetFirstElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->FirstKind(), kUnitShape);
    const CGShape* shape = movie.FindShape(element->FirstDefinitionId());
    ASSERT_NE(shape, nullptr);
    // The rectangle is centred on the origin with half the pixel size, truncated: a 5 x 3 picture
    // gives -2..2 by -1..1.
    EXPECT_EQ(shape->minX, -2);
    EXPECT_EQ(shape->minY, -1);
    EXPECT_EQ(shape->maxX, 2);
    EXPECT_EQ(shape->maxY, 1);
    // The shape's fill must be a bitmap fill that names the image just added.
    const CFillStyle* fill = movie.fillStyles.Find(shape->fillId);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->type, kFillBitmap);
    EXPECT_EQ(fill->bitmapId, added[0]->id);
  }
}

TEST(DrawingPictures, StillPicturesKeepTheFilesOwnBytesAndPixels) {
  const auto photo = gdiplus_test::PhotoLikePicture();
  const struct {
    const char* name;
    Gdiplus::GUID format;
  } cases[] = {{"photo.jpg", Gdiplus::ImageFormatJPEG}, {"photo.png", Gdiplus::ImageFormatPNG}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gdiplus::CLSID encoder{};
    ASSERT_EQ(GetEncoderClsid(c.format, &encoder), 1);
    // The picture is encoded into memory first, so the exact bytes written to the file can be
    // compared with the bytes the loaded picture keeps.
    Gdiplus::MemoryStream encoded;
    ASSERT_EQ(photo->Save(&encoded, &encoder), Gdiplus::Ok);
    const auto path = WriteBytes(c.name, encoded.Bytes());
    PictureList pictures;
    FrameDelayTable delays;
    ASSERT_EQ(LoadImageFrames(PicturePathText(path), pictures, delays), 1);
    ASSERT_TRUE(pictures[0]->stream);
    EXPECT_TRUE(pictures[0]->stream->Bytes() == encoded.Bytes()) << "the picture was encoded again";
    // A second, separate load of the same file gives the pixels to compare against.
    const std::unique_ptr<CGImage> asInTheFile(CGImage::CreateFromFile(PicturePathText(path)));
    ASSERT_NE(asInTheFile, nullptr);
    EXPECT_TRUE(pictures[0]->IsSameBitmap(*asInTheFile)) << "the pixels differ from the file's";
    // Still pictures get neither a name nor a source path, unlike the frames of an animated GIF
    // below.
    EXPECT_TRUE(pictures[0]->name.IsEmpty());
    EXPECT_TRUE(pictures[0]->sourcePath.IsEmpty());
  }
}

TEST(DrawingPictures, AnimatedGifBecomesAClipHeldByItsDelays) {
  // Three frames with delays 10, 20, 30 at 12 frames per second: held 1, 2 and 4 frames.
  const Bytes gif = MakeGif(2, 2, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}, {10, 20, 30});
  const auto path = WriteBytes("anim.gif", gif);
  PictureList pictures;
  FrameDelayTable delays;
  ASSERT_EQ(LoadImageFrames(PicturePathText(path), pictures, delays), 3);
  EXPECT_EQ(delays, (FrameDelayTable{10, 20, 30}));
  // Frames are named after the file's stem plus a 1-based index.
  const char* names[] = {"anim 1", "anim 2", "anim 3"};
  const Gdiplus::ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pictures[i]->name, names[i]);
    EXPECT_TRUE(pictures[i]->sourcePath.IsEmpty());
    // Each GIF frame is stored as a lossless PNG, whatever the file's own format.
    EXPECT_EQ(pictures[i]->exportSetting.compression, kImageLossless);
    Gdiplus::GUID raw{};
    pictures[i]->bitmap->GetRawFormat(&raw);
    EXPECT_EQ(raw, Gdiplus::ImageFormatPNG);
    Gdiplus::Color pixel;
    ASSERT_EQ(pictures[i]->bitmap->GetPixel(1, 1, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), colours[i]);
  }

  CMovie movie;
  // The hold counts depend on this default of 12 frames per second. The delays are in hundredths
  // of a second, so 30 becomes 3.6 frames, rounded to 4, and 10 becomes 1.2, rounded to 1.
  ASSERT_EQ(movie.frameRate, 12.0f);
  const std::vector<CGImage*> added = AddToMovie(pictures, movie);
  CCyObject* clip = CreateAnimatedSymbol(added, movie, &delays);
  ASSERT_NE(clip, nullptr);
  // The frames add up to 1 + 2 + 4 = 7.
  EXPECT_EQ(clip->layers->CountFrames(), 7);
  EXPECT_EQ(KeyframeNumbers(*clip->layers), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(movie.CountShapes(), 3);
  // Each keyframe shows its own picture's rectangle at the clip's registration point.
  const int keyframes[] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    const CSymbol* element = clip->layers->GetFrame(keyframes[i])->GetFirstElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->positionX, 2000);
    EXPECT_EQ(element->contentOriginY, 2000);
    const CGShape* shape = movie.FindShape(element->FirstDefinitionId());
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->UsesImage(added[i]->id, &movie));
  }
  // The plain frames of a span show the keyframe's picture too.
  EXPECT_EQ(clip->layers->GetFrame(3)->CountElements(), 1);
}

// Bare 2 x 2 images are built straight from pixel buffers, so only the conversion from delays to
// frames is tested. For example, 100 at 24 frames per second holds each picture 24 frames, 48 in
// all, with the second keyframe at 25. A delay of 0 still holds its picture for one frame.
TEST(DrawingPictures, HoldTable) {
  struct Case {
    std::vector<unsigned> delays;
    float rate;
    int frames;
    std::vector<int> keyframes;
  };
  const Case cases[] = {
      {{10, 50}, 12.0f, 7, {1, 2}},      // 1.7 -> 1, 6.5 -> 6
      {{0, 0, 0}, 12.0f, 3, {1, 2, 3}},  // no delay: one frame each
      {{100, 100}, 24.0f, 48, {1, 25}},  // one second at 24
      {{4, 4}, 12.0f, 2, {1, 2}},        // 0.98 rounds to 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    CMovie movie;
    // Each case sets its rate on a new movie, so the frame counts depend only on that case.
    movie.frameRate = c.rate;
    std::vector<CGImage*> pictures;
    for (std::size_t i = 0; i < c.delays.size(); ++i) {
      auto bitmap = std::make_shared<ImageBitmap>();
      bitmap->width = 2;
      bitmap->height = 2;
      bitmap->pixels.assign(4, 0xFF000000u);
      auto* image = new CGImage(bitmap);
      movie.AddImage(image);
      pictures.push_back(image);
    }
    const FrameDelayTable delays(c.delays.begin(), c.delays.end());
    CCyObject* clip = CreateAnimatedSymbol(pictures, movie, &delays);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->layers->CountFrames(), c.frames);
    EXPECT_EQ(KeyframeNumbers(*clip->layers), c.keyframes);
  }
}

TEST(DrawingPictures, DelayTablesThatDoNotFitArePlayedSafely) {
  auto makeImages = [](CMovie& movie, int count) {
    std::vector<CGImage*> pictures;
    for (int i = 0; i < count; ++i) {
      auto bitmap = std::make_shared<ImageBitmap>();
      bitmap->width = bitmap->height = 1;
      bitmap->pixels = {0xFF00FF00u};
      auto* image = new CGImage(bitmap);
      movie.AddImage(image);
      pictures.push_back(image);
    }
    return pictures;
  };
  {
    // A table shorter than the list: the pictures past its end are held one frame.
    CMovie movie;
    const std::vector<CGImage*> pictures = makeImages(movie, 3);
    // The single delay of 20 holds the first picture 2 frames (1 and 2), so the other two pictures
    // start at frames 3 and 4.
    const FrameDelayTable delays = {20};
    CCyObject* clip = CreateAnimatedSymbol(pictures, movie, &delays);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(KeyframeNumbers(*clip->layers), (std::vector<int>{1, 3, 4}));
  }
  {
    // The longest delays at a high frame rate (or a rate that is no number) make no endless clip.
    for (float rate : {120.0f, std::nanf(""), -12.0f, 1e30f}) {
      // The rates cover too fast, not a number, negative and huge. With the largest delays the
      // frame count must still stay between 1 and kMaxAnimatedFrames.
      SCOPED_TRACE(rate);
      CMovie movie;
      movie.frameRate = rate;
      const std::vector<CGImage*> pictures = makeImages(movie, 3);
      const FrameDelayTable delays = {0xFFFFFFFFu, 65535, 65535};
      CCyObject* clip = CreateAnimatedSymbol(pictures, movie, &delays);
      ASSERT_NE(clip, nullptr);
      EXPECT_LE(clip->layers->CountFrames(), kMaxAnimatedFrames);
      EXPECT_GE(clip->layers->CountFrames(), 1);
    }
  }
}

TEST(DrawingPictures, OneFrameGifHasNoDelayTable) {
  const auto path = WriteBytes("single.gif", MakeGif(3, 2, {{1, 2, 3, 0, 1, 2}}, {40}));
  PictureList pictures;
  // The table starts as {7} to show that a one-frame file leaves it as it was, neither cleared nor
  // filled.
  FrameDelayTable delays = {7};
  ASSERT_EQ(LoadImageFrames(PicturePathText(path), pictures, delays), 1);
  EXPECT_EQ(pictures[0]->name, "single 1");
  EXPECT_EQ(delays, (FrameDelayTable{7}));  // untouched
}

// The edge counts fit every side being cut into the same number of pieces, set by the longer side,
// with 3276 the longest side still drawn as 4 edges. So 4000 wide gives 2 pieces a side and 8
// edges, 6553 gives 3 and 12, and 65535 tall gives 21 and 84. The bounds are half the size,
// truncated.
TEST(DrawingPictures, ImageRectangles) {
  struct Case {
    int w, h;
    int edges;
    double minX, minY, maxX, maxY;
  };
  const Case cases[] = {
      {5, 3, 4, -2, -1, 2, 1},
      {4, 4, 4, -2, -2, 2, 2},
      {3276, 3276, 4, -1638, -1638, 1638, 1638},
      {4000, 100, 8, -2000, -50, 2000, 50},
      {100, 3277, 8, -50, -1638, 50, 1638},
      {6552, 10, 8, -3276, -5, 3276, 5},
      {6553, 10, 12, -3276, -5, 3276, 5},
      {8000, 8000, 12, -4000, -4000, 4000, 4000},
      {40, 65535, 84, -20, -32767, 20, 32767},
      {1, 1, 4, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    CMovie movie;
    auto* image = new CGImage;
    // Only the bitmap's size is set; its pixels are left as created.
    image->bitmap = std::make_unique<Gdiplus::Bitmap>(c.w, c.h, Gdiplus::PixelFormat8bppIndexed);
    movie.AddImage(image);
    const int shapesBefore = movie.CountShapes();
    CGShape* shape = BuildImageShape(image, movie);
    ASSERT_NE(shape, nullptr);
    // Building the shape adds exactly one shape to the movie, found again under its own id.
    EXPECT_EQ(movie.CountShapes(), shapesBefore + 1);
    EXPECT_EQ(movie.FindShape(shape->id), shape);
    EXPECT_EQ(shape->lineId, 0);
    EXPECT_EQ(shape->minX, c.minX);
    EXPECT_EQ(shape->minY, c.minY);
    EXPECT_EQ(shape->maxX, c.maxX);
    EXPECT_EQ(shape->maxY, c.maxY);
    // Corners top-left, top-right, bottom-right, bottom-left.
    const double xs[4] = {c.minX, c.maxX, c.maxX, c.minX};
    const double ys[4] = {c.minY, c.minY, c.maxY, c.maxY};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(shape->handles.CornerX(i), xs[i]);
      EXPECT_EQ(shape->handles.CornerY(i), ys[i]);
    }
    // The outline is one closed record that starts at the top-left corner.
    EXPECT_EQ(shape->flattened, 1);
    ASSERT_EQ(shape->RecordCount(), 1);
    const CGShapeRecord& record = *shape->records;
    EXPECT_EQ(record.closed, 1);
    EXPECT_EQ(record.startX, c.minX);
    EXPECT_EQ(record.startY, c.minY);
    ASSERT_EQ(EdgeCount(*shape), c.edges);
    // Clockwise on screen, back to the start; vertical sides flagged, straight edges only.
    double x = record.startX;
    double y = record.startY;
    for (const CGEdgeRecord* edge = record.edges; edge; edge = edge->next) {
      EXPECT_EQ(edge->straight, 1);
      EXPECT_EQ(edge->controlX, edge->anchorX);
      EXPECT_EQ(edge->controlY, edge->anchorY);
      // (A 1 x 1 picture has sides of length 0 only.)
      if (edge->anchorX != x || edge->anchorY != y) {
        EXPECT_EQ(edge->flagC, edge->anchorX == x ? 1 : 0);
      }
      EXPECT_NE(edge->pointCount, 0);
      // Neither coordinate of an edge may span more than kLongestImageSide.
      EXPECT_LE(std::max(std::abs(edge->anchorX - x), std::abs(edge->anchorY - y)), kLongestImageSide)
          << "an edge longer than a movie's straight edge can be";
      x = edge->anchorX;
      y = edge->anchorY;
    }
    // After the last edge the walk must be back at the start point, which closes the outline.
    EXPECT_EQ(x, record.startX);
    EXPECT_EQ(y, record.startY);
  }
  CMovie movie;
  // A null image gives no shape and adds nothing to the movie.
  EXPECT_EQ(BuildImageShape(nullptr, movie), nullptr);
  EXPECT_EQ(movie.CountShapes(), 0);
}

// The pictures of an animated picture join the movie in one run: the images, shapes and fills
// numbered and listed as adding them one by one does (AddImage, AddShape, fillStyles.Add), also
// when the fill list runs out of ids part way.
TEST(DrawingPictures, AnimatedPictureAddsAsOneByOne) {
  // Takes the message boxes that a fill list short of ids shows; the test further below counts one
  // of them.
  zentrix::ui::ScriptedResponder boxes;
  // Each picture is a 3 x 1 image with all pixels set to 0xFF000000.
  auto onePixel = [] {
    auto bitmap = std::make_shared<ImageBitmap>();
    bitmap->width = 3;
    bitmap->height = 1;
    bitmap->pixels.assign(3, 0xFF000000u);
    return std::make_unique<CGImage>(bitmap);
  };
  // Three shapes, images and fills before; the fill id limit (0: none).
  auto movieBefore = [&](int32_t limit) {
    auto movie = std::make_unique<CMovie>();
    for (int i = 0; i < 3; ++i) {
      movie->AddShape(new CGShape);
      movie->AddImage(onePixel().release());
      movie->fillStyles.AddSolid(static_cast<uint32_t>(i + 7), 100);
    }
    if (limit) movie->fillStyles.SetIdLimitForTesting(limit);
    return movie;
  };
  // (id, bitmap id or colour) of every fill; (id, fill id) of every shape; image ids.
  auto listed = [](const CMovie& movie) {
    std::vector<std::pair<int32_t, int64_t>> rows;
    for (const CFillStyle* f = movie.fillStyles.head; f; f = f->next)
      rows.emplace_back(f->id, f->type == kFillBitmap ? f->bitmapId : -static_cast<int64_t>(f->colour));
    rows.emplace_back(0, 0);
    for (const CGShape* s = movie.shapes; s; s = s->next) rows.emplace_back(s->id, s->fillId);
    rows.emplace_back(0, 0);
    for (const CGImage* i = movie.images; i; i = i->next) rows.emplace_back(i->id, 0);
    return rows;
  };
  for (const int32_t limit : {0, 6, 4}) {
    SCOPED_TRACE(limit);
    const std::unique_ptr<CMovie> run = movieBefore(limit);
    PictureList pictures;
    for (int i = 0; i < 5; ++i) pictures.push_back(onePixel());
    // AddAnimatedPicture takes all five pictures, leaving the list empty.
    ASSERT_NE(AddAnimatedPicture(pictures, *run, nullptr), nullptr);
    EXPECT_TRUE(pictures.empty());

    // The reference movie starts from the same state and adds the five pictures one call at a
    // time.
    const std::unique_ptr<CMovie> oneByOne = movieBefore(limit);
    for (int i = 0; i < 5; ++i) {
      CGImage* image = onePixel().release();
      oneByOne->AddImage(image);
      auto* shape = new CGShape;
      oneByOne->AddShape(shape);
      auto* fill = new CFillStyle;
      fill->type = kFillBitmap;
      fill->bitmapId = image->id;
      const int32_t fillId = oneByOne->fillStyles.Add(fill);
      const CFillStyle* added = oneByOne->fillStyles.Find(fillId);
      // The shape keeps the answered id only if the style found under it is this image's bitmap
      // fill; otherwise its fill id is 0.
      shape->fillId = added && added->type == kFillBitmap && added->bitmapId == image->id ? fillId : 0;
    }
    EXPECT_EQ(listed(*run), listed(*oneByOne));
  }
}

TEST(DrawingPictures, ImageShapeWithAFullFillListHasNoFill) {
  // The list discards a style it has no id for; the shape must not take the id it answers.
  zentrix::ui::ScriptedResponder boxes;
  CMovie movie;
  // With a limit of 1 the bitmap fill gets no id: the count stays at 1 and exactly one message box
  // is shown.
  movie.fillStyles.SetIdLimitForTesting(1);
  auto* image = new CGImage;
  image->bitmap = std::make_unique<Gdiplus::Bitmap>(4, 2, Gdiplus::PixelFormat24bppRGB);
  movie.AddImage(image);
  CGShape* shape = BuildImageShape(image, movie);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->fillId, 0);
  EXPECT_EQ(movie.fillStyles.Count(), 1);
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST(DrawingPictures, ShapeElementWithoutACurrentMovieHasNoBounds) {
  // The arguments are the definition id, then positionX, positionY, contentOriginX and
  // contentOriginY, as the checks below show.
  std::unique_ptr<CSymbol> element(CreateShapeElement(7, 10.5, 20, 30, 40.25));
  EXPECT_EQ(element->FirstKind(), kUnitShape);
  EXPECT_EQ(element->FirstDefinitionId(), 7);
  EXPECT_EQ(element->positionX, 10.5);
  EXPECT_EQ(element->positionY, 20);
  EXPECT_EQ(element->contentOriginX, 30);
  EXPECT_EQ(element->contentOriginY, 40.25);
  // With no current movie the definition is not looked up, so the bounds stay at 0.
  EXPECT_EQ(element->boundsMin.x, 0);
  EXPECT_EQ(element->boundsMax.y, 0);
}

TEST(DrawingPictures, DamagedAndMissingPicturesAddNothing) {
  const auto png = WriteEncodedPicture("good.png", Gdiplus::ImageFormatPNG, 4, 4, 0xFF112233);
  // The header-only cases below are the first 16 bytes of a real PNG and the first 13 bytes of a
  // real two-frame GIF.
  const Bytes pngBytes = testing::ReadFile(png);
  const Bytes gifBytes = MakeGif(2, 2, {{1, 1, 1, 1}, {2, 2, 2, 2}}, {10, 20});
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"empty.png", {}},
      {"text.png", Bytes{'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
      {"header-only.png", Bytes(pngBytes.begin(), pngBytes.begin() + 16)},
      {"header-only.gif", Bytes(gifBytes.begin(), gifBytes.begin() + 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = WriteBytes(c.name, c.bytes);
    PictureList pictures;
    // The table starts as {99} so the test can see that a failed load leaves the delays alone.
    FrameDelayTable delays = {99};
    EXPECT_EQ(LoadImageFrames(PicturePathText(path), pictures, delays), 0);
    EXPECT_TRUE(pictures.empty());
    EXPECT_EQ(delays, (FrameDelayTable{99}));
  }
  PictureList pictures;
  FrameDelayTable delays;
  // A path that does not exist and an empty path both load nothing.
  EXPECT_EQ(LoadImageFrames(PicturePathText(testing::OutputDir() / "missing.png"), pictures, delays), 0);
  EXPECT_EQ(LoadImageFrames(CString(), pictures, delays), 0);
  EXPECT_TRUE(pictures.empty());

  // Every cut of an animated GIF and of a PNG: whatever comes is counted, nothing crashes.
  for (const Bytes* whole : {&gifBytes, &pngBytes}) {
    // Every length from 0 up to one byte short of the whole file is written and loaded. The count
    // returned must match the pictures added, and each picture must have a positive width.
    for (std::size_t length = 0; length < whole->size(); ++length) {
      const auto path =
          WriteBytes("cut.bin", Bytes(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(length)));
      PictureList cut;
      FrameDelayTable cutDelays;
      const int added = LoadImageFrames(PicturePathText(path), cut, cutDelays);
      EXPECT_EQ(added, static_cast<int>(cut.size()));
      for (const auto& picture : cut) EXPECT_GT(picture->GetWidth(), 0);
    }
  }
}

// A picture refused for its size is told its size, whatever its format, and the bound it passes:
// a PNG's or a JPEG's declared size, a GIF's frames (each a whole screen) together, and a GIF's large
// screen over a first image that covers next to nothing of it. A damaged file is still told as one.
// Before, both GIFs were told as no picture, or a damaged one.
TEST(DrawingPictures, PicturesRefusedForTheirSizeAreToldTheirSize) {
  // A PNG's signature and IHDR (20000 x 20000), and a JPEG's start and frame header (10000 x 10000,
  // three components), their pixel data left out.
  const std::string_view png(
      "\x89PNG\r\n\x1a\n"
      "\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0"
      "\0\0\0\0",
      33);
  const std::string_view jpeg(
      "\xff\xd8"
      "\xff\xc0\0\x11\x08\x27\x10\x27\x10\x03\x01\x22\0\x02\x11\x01\x03\x11\x01",
      21);
  // One-pixel images at the corner of a larger screen (the screen's size set after).
  const auto overScreen = [](int side, std::size_t images) {
    // A 1 x 1 GIF with the given number of one-pixel frames and no delays. Bytes 6 to 9 hold the
    // logical screen width and height, low byte first, and both are set to side.
    Bytes gif = MakeGif(1, 1, std::vector<std::vector<uint8_t>>(images, {1}), {});
    gif[6] = static_cast<unsigned char>(side & 0xFF), gif[7] = static_cast<unsigned char>(side >> 8);
    gif[8] = gif[6], gif[9] = gif[7];
    return gif;
  };
  // Dropping the last four bytes leaves a GIF that ends early. It is reported as damaged, not
  // refused for its size.
  Bytes cutShort = overScreen(4096, 1);
  cutShort.resize(cutShort.size() - 4);
  const std::string damaged =
      "It is not a picture this program reads (a PNG, JPEG, GIF or BMP file), or it is damaged.";
  // Worked numbers: 17 frames of 2048 x 2048 are 17 x 4194304 = 71303168 pixels, over 67108864,
  // which is 16 such frames. The screens of 4096 x 4096 = 16777216 and 2049 x 2049 = 4198401
  // pixels both pass 4194304, while the 1-pixel first image covers far less than one pixel in 64.
  const struct {
    const char* name;
    Bytes bytes;
    std::string reason;
  } cases[] = {
      {"large.png", Bytes(png.begin(), png.end()),
       "It is 20000 x 20000 pixels, larger than this program reads (at most 65535 pixels a side and 67108864 "
       "pixels in all, such as 8192 x 8192)."},
      {"large.jpg", Bytes(jpeg.begin(), jpeg.end()),
       "It is 10000 x 10000 pixels, larger than this program reads (at most 65535 pixels a side and 67108864 "
       "pixels in all, such as 8192 x 8192)."},
      {"frames.gif", overScreen(2048, 17),
       "It has 17 frames of 2048 x 2048 pixels, 71303168 pixels in all: more than this program reads (at "
       "most "
       "67108864 pixels in all, such as 16 frames of this size)."},
      {"screen.gif", overScreen(4096, 1),
       "Its frames are 4096 x 4096 pixels, but its first image is only 1 x 1: this program reads frames of "
       "more "
       "than 4194304 pixels only when the first image covers at least one pixel in 64 of them."},
      {"screen past the free work.gif", overScreen(2049, 2),
       "Its frames are 2049 x 2049 pixels, but its first image is only 1 x 1: this program reads frames of "
       "more "
       "than 4194304 pixels only when the first image covers at least one pixel in 64 of them."},
      {"cut short.gif", cutShort, damaged},
      {"no images.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 16, 0, 16, 'n', 'o', 't'}, damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case's bytes are written to a file and only the reason text is compared.
    EXPECT_EQ(PictureFailureReason(PicturePathText(WriteBytes(c.name, c.bytes))), c.reason);
  }
}

TEST(DrawingPictures, PathsThatAreNoPictureFileAreNeverRead) {
  // A document may name any path: a pipe would block, a device would never end.
  const auto folder = testing::OutputDir();
  // mkfifo fails if the name already exists, so a pipe left from a previous run is removed first.
  const auto pipe = folder / "picture.pipe";
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The file is one byte over kMaxPictureFileBytes, so its size alone must get it refused.
  const auto big = folder / "big.png";
  { std::ofstream(big).put('x'); }
  std::filesystem::resize_file(big, kMaxPictureFileBytes + 1);  // sparse: nothing is written
  // A pipe, an endless device, a folder and an oversized file must each load no picture.
  for (const std::filesystem::path& path : {pipe, std::filesystem::path("/dev/zero"), folder, big}) {
    SCOPED_TRACE(path.string());
    PictureList pictures;
    FrameDelayTable delays;
    EXPECT_EQ(LoadImageFrames(PicturePathText(path), pictures, delays), 0);
    EXPECT_TRUE(pictures.empty());
  }
}

TEST(DrawingPictures, TransitionStateClearsAndCopies) {
  TransitionState state;
  // A new state reads as zero before anything is set.
  EXPECT_TRUE(state.IsValueZero());
  state.Set(3, 0.5, -2.25);
  EXPECT_EQ(state.GetValue(), 3);
  EXPECT_EQ(state.GetFirst(), 0.5);
  EXPECT_EQ(state.GetSecond(), -2.25);
  // The copy taken before Clear keeps its values, so it holds state of its own rather than sharing
  // the original's.
  const TransitionState copy = state;
  state.Clear();
  EXPECT_TRUE(state.IsValueZero());
  EXPECT_EQ(state.GetFirst(), 0.0);
  EXPECT_EQ(state.GetSecond(), 0.0);
  EXPECT_EQ(copy.GetSecond(), -2.25);
}

}  // namespace
}  // namespace zentrix::drawing_test
