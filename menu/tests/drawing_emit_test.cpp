// An animated picture read through the import context, made into a clip and emitted: the SWF
// emitter meets three pictures, three shapes filled with them and a clip holding each frame.
#include <gtest/gtest.h>

#include "authoring/movie.h"
#include "menu/drawing/animated_symbol.h"
#include "menu/drawing/image_import_context.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/drawing_test_pictures.h"
#include "swf/model/records.h"

namespace zentrix::drawing_test {
namespace {

TEST(DrawingEmit, AnimatedPictureReachesTheMovieDescription) {
  // Each of the three 4x2 frames is a list of palette indices, and each frame has its own delay:
  // 10, 20 and 30.
  const auto path =
      WriteBytes("emitted.gif",
                 MakeGif(4, 2, {{1, 1, 1, 1, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3}, {3, 3, 3, 3, 1, 1, 1, 1}},
                         {10, 20, 30}));
  PictureList pictures;
  FrameDelayTable delays;
  CImageImportContext context(&pictures, &delays, CString(path.string().c_str()), nullptr, nullptr, 0, 10000);
  // Run returns the number of pictures it read, one per frame.
  ASSERT_EQ(context.Run(), 3);

  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  std::vector<CGImage*> added;
  // The movie takes ownership of each picture. The raw pointers are kept so the clip can be built
  // from them in frame order.
  for (auto& picture : pictures) {
    added.push_back(picture.get());
    movie->AddImage(picture.release());
  }
  CCyObject* clip = CreateAnimatedSymbol(added, *movie, &delays);
  ASSERT_NE(clip, nullptr);
  auto* element = new CSymbol;
  element->AddUnit(kUnitMovieClip, clip->id);
  element->positionX = 2;
  element->positionY = 1;
  movie->scenes->layers->frames->AddElement(element);

  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  const auto& placed = emitter.GetMovie()->scenes.at(0)->layers.at(0)->frames.at(0)->elements;
  ASSERT_EQ(placed.size(), 1u);
  const auto& library = emitter.GetMovie()->properties->library;
  // Element symbol ids are 1-based positions in the library, so 1 is subtracted to index it.
  const auto* clipSymbol = dynamic_cast<SWFMovieData::CMovieClip*>(library.at(placed[0]->symbol - 1));
  ASSERT_NE(clipSymbol, nullptr);
  ASSERT_EQ(clipSymbol->layers.size(), 1u);
  const SWFMovieData::Layer& layer = *clipSymbol->layers[0];
  std::vector<uint32_t> keyStarts;
  for (const SWFMovieData::Frame* frame : layer.frames)
    if (frame->type == SWFMovieData::kFrameKey) keyStarts.push_back(frame->start);
  // The starts 1, 2 and 4 give the first two pictures lengths of 1 and 2 frames, matching their
  // delays of 10 and 20.
  EXPECT_EQ(keyStarts, (std::vector<uint32_t>{1, 2, 4}));

  int pictureCount = 0;
  int shapeCount = 0;
  for (const SWFMovieData::CSymbol* symbol : library) {
    if (symbol->GetKind() == SWFMovieData::kKindPicture) ++pictureCount;
    // Each picture sits in its own shape. That shape has one clipped bitmap fill, whose 1-based
    // bitmap id points at a picture, and no outline.
    if (const auto* shape = dynamic_cast<const SWFMovieData::CShape*>(symbol)) {
      ++shapeCount;
      ASSERT_EQ(shape->fillStyles.size(), 1u);
      EXPECT_EQ(shape->fillStyles[0].type, SWFMovieData::kFillClippedBitmap);
      ASSERT_GE(shape->fillStyles[0].bitmap, 1u);
      EXPECT_EQ(library.at(shape->fillStyles[0].bitmap - 1u)->GetKind(), SWFMovieData::kKindPicture);
      EXPECT_TRUE(shape->lineStyles.empty());
    }
  }
  EXPECT_EQ(pictureCount, 3);
  EXPECT_EQ(shapeCount, 3);
  const auto file = testing::OutputDir() / "animated.swf";
  // WriteSwf returns 1 when the file has been written.
  EXPECT_EQ(emitter.WriteSwf(file.string().c_str()), 1);
}

}  // namespace
}  // namespace zentrix::drawing_test
