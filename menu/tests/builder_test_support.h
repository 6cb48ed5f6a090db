#pragma once
// Template folders for the builder and job tests: component files written through the authoring
// model's exporter, and a picture written through the image layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "authoring/image.h"
#include "authoring/movie.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/testing/test_output.h"

namespace zentrix::menu::testing {

// Writes a component file whose top item is a movie clip with a library item; its frame 1 carries
// `actions`.
inline void WriteClipComponent(const std::filesystem::path& path, const char* clipName, const char* actions) {
  CMovie movie;
  movie.AddScene(CString());
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, clipName);
  ASSERT_NE(clip, nullptr);
  clip->layers->GetFrame(1)->actions = actions;
  auto* item = new CSymbol;
  item->AddUnit(kUnitMovieClip, clip->id);
  item->libraryName = clipName;
  movie.AddLibraryItem(item);
  ASSERT_EQ(movie.ExportComponent(path.string().c_str(), kUnitMovieClip, clip->id), 1);
}

// A template folder under the test's output folder with base.kqz (frame 1 of the base clip
// carrying `baseActions`) and, when asked, main.kqz and child.kqz.
inline std::filesystem::path WriteTemplateFolder(bool withMain = true, bool withChild = true,
                                                 bool withBase = true,
                                                 const char* baseActions = "var baseReady = true;") {
  const auto folder = zentrix::testing::OutputDir() / "Template";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  if (withBase) WriteClipComponent(folder / "base.kqz", "base clip", baseActions);
  if (withMain) WriteClipComponent(folder / "main.kqz", "main item", "");
  if (withChild) WriteClipComponent(folder / "child.kqz", "child item", "");
  return folder;
}

// A PNG picture of the size and one colour (ARGB; transparent by default) under the test's output
// folder.
inline std::string WritePicture(const char* name, int width, int height, Gdiplus::ARGB colour = 0) {
  Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < height && colour; ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, Gdiplus::Color(colour));
  }
  Gdiplus::CLSID encoder{};
  EXPECT_EQ(GetEncoderClsid(Gdiplus::ImageFormatPNG, &encoder), 1);
  const std::string path = (zentrix::testing::OutputDir() / name).string();
  EXPECT_EQ(picture.Save(CString(path).ToUtf16().c_str(), &encoder), Gdiplus::Ok);
  return path;
}

}  // namespace zentrix::menu::testing
