// Pictures that decode far beyond their file: a component read and a movie archive's load charge
// what their pictures make when decoded and refuse, before decoding any, pictures past the room of
// one read; copies of a picture (a movie's clone, the clipboard, a paste, an export) share its
// decoded pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/component.h"
#include "authoring/movie.h"
#include "authoring/picture_room.h"
#include "authoring/project.h"
#include "authoring/tests/archive_bytes.h"
#include "authoring/tests/blank_png.h"
#include "authoring/tests/component_bytes.h"
#include "authoring/tests/current_movie.h"
#include "platform/testing/largest_allocation.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace {
using namespace authoring_test;

struct PictureSize {
  uint32_t width, height;
  // A GIF whose header alone is read here: its codes, as many as could stand for every pixel, are
  // never decoded. Else a blank PNG.
  bool gif = false;
};

// A GIF of w x h with one image filling it and the least code bytes that could fill that image.
std::vector<uint8_t> UndecodedGif(uint32_t width, uint32_t height) {
  ByteImage b;
  for (char c : std::string("GIF89a")) b.u8(static_cast<uint8_t>(c));
  b.u16(static_cast<uint16_t>(width)).u16(static_cast<uint16_t>(height)).u8(0x80).u8(0).u8(0);
  b.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255);  // two colours
  b.u8(0x2C).u16(0).u16(0).u16(static_cast<uint16_t>(width)).u16(static_cast<uint16_t>(height)).u8(0);
  b.u8(2);  // least code size
  // 12-bit codes of at most 4096 pixels each.
  const uint64_t codeBytes = uint64_t{width} * height * 12 / 8 / 4096 + 1;
  for (uint64_t left = codeBytes; left > 0;) {
    const uint8_t block = static_cast<uint8_t>(std::min<uint64_t>(left, 255));
    b.u8(block).zeros(block);
    left -= block;
  }
  b.u8(0).u8(0x3B);
  return b.get();
}

std::vector<uint8_t> PictureFile(const PictureSize& p) {
  return p.gif ? UndecodedGif(p.width, p.height) : BlankPng(p.width, p.height);
}

// An image record holding the file's bytes as they are.
ByteImage& ImageRecord(ByteImage& b, int32_t id, const std::string& name, const std::vector<uint8_t>& file) {
  b.i32(id).str(name).str("").i32(0);
  b.i32(0).str("").str("").str("").i32(0);  // linkage
  b.i32(kImageLossless).i32(0).i32(80);     // export setting
  if (file.size() < 0xFFFF) {
    b.u16(static_cast<uint16_t>(file.size()));
  } else {
    b.u16(0xFFFF).u32(static_cast<uint32_t>(file.size()));
  }
  return b.bytes(file);
}

std::string PictureName(std::size_t index) {
  return "picture " + std::to_string(index + 1);
}

// A component of pictures, the first its top item.
std::string PictureComponent(const std::string& name, const std::vector<PictureSize>& pictures) {
  ByteImage b;
  ComponentHeader(b);
  b.i32(kUnitImage).i32(1).str("Pictures");
  b.u32(0).u32(0).u32(0);  // line styles, fills, shapes
  b.u32(static_cast<uint32_t>(pictures.size()));
  for (std::size_t i = 0; i < pictures.size(); ++i)
    ImageRecord(b, static_cast<int32_t>(i + 1), PictureName(i), PictureFile(pictures[i]));
  b.u32(0).u32(0);                // sounds, texts
  b.u32(0).u32(0).u32(0).u32(0);  // kind 256, graphics, buttons, movie clips
  const auto path = zentrix::testing::OutputDir() / (name + ".kqz");
  zentrix::testing::WriteFile(path, b.get());
  return path.string();
}

// The archive of a movie holding those pictures and nothing else.
Bytes PictureMovie(const std::vector<PictureSize>& pictures) {
  ByteImage lists;
  lists.i32(0);                              // folders
  for (int i = 0; i < 8; ++i) lists.i32(0);  // timelines, library items, shapes, texts
  lists.u32(static_cast<uint32_t>(pictures.size()));
  for (std::size_t i = 0; i < pictures.size(); ++i)
    ImageRecord(lists, static_cast<int32_t>(i + 1), PictureName(i), PictureFile(pictures[i]));
  lists.i32(0);         // sounds
  lists.i32(0).i32(0);  // style lists
  lists.i32(0).i32(0);  // open chain, current timeline
  return EmptyMovieWith(lists);
}

// At least what decoding makes: 24-bit rows, each a multiple of four bytes, for a PNG; the 32-bit
// frame and the canvas it is drawn on for a GIF.
uint64_t DecodedBytes(const PictureSize& p) {
  if (p.gif) return uint64_t{p.width} * p.height * 4 * 2;
  return (uint64_t{p.width} * 3 + 3) / 4 * 4 * p.height;
}

struct PictureCase {
  const char* name;
  std::vector<PictureSize> pictures;
  // The picture the refusal names (1 for the first), 0 when the pictures fit.
  std::size_t refusedAt;
  // What the refusal says the pictures need beyond the room.
  const char* need = "";
};

// Pictures of a few kilobytes each that fill the room of one read's pictures, or go past it.
std::vector<PictureCase> PictureCases() {
  // 1024 x 87381 rows of 24-bit pixels fill the room to within a row; one row more is past it.
  return {
      {"fills_the_room", {{1024, 65535}, {1024, 21846}}, 0},
      {"one_row_past_the_room", {{1024, 65535}, {1024, 21847}}, 2},
      {"one_gif_of_8000_x_8000", {{16, 16}, {8000, 8000, true}}, 2, " MB or more, "},
      {"three_of_8000_x_8000", {{8000, 8000}, {8000, 8000}, {8000, 8000}}, 2, " 366 MB or more, "},
      // 23.5 MB each: the twelfth goes past the room.
      {"twelve_of_2800_x_2800", std::vector<PictureSize>(12, {2800, 2800}), 12, " 269 MB or more, "},
  };
}

// What a refusal says: the file (when it has a name), the picture it names, what the pictures
// need and the room.
void ExpectRefusalMessage(const std::string& told, const std::string& file, const PictureCase& c,
                          const char* ofOne) {
  EXPECT_NE(told.find(file), std::string::npos) << told;
  EXPECT_NE(told.find("\"" + PictureName(c.refusedAt - 1) + "\""), std::string::npos) << told;
  EXPECT_NE(told.find(std::string(c.need) + "more than the 256 MB the pictures of " + ofOne + " may take"),
            std::string::npos)
      << told;
}

TEST(PictureMemory, AComponentsPicturesAreChargedWhenReadAndRefusedBeforeDecoding) {
  for (const PictureCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    uint64_t decoded = 0;
    for (const PictureSize& p : c.pictures) decoded += DecodedBytes(p);
    ASSERT_EQ(decoded <= kMostComponentPictureBytes, c.refusedAt == 0);
    const std::string path = PictureComponent(c.name, c.pictures);
    ASSERT_LT(std::filesystem::file_size(path), 64u << 10);

    zentrix::ui::ScriptedResponder boxes;
    std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
    const int images = movie->CountImages();
    int imported = 0;
    const auto made = zentrix::testing::AllocationsDuring(
        [&] { imported = movie->ImportComponent(path.c_str(), nullptr, nullptr); });
    EXPECT_EQ(imported, c.refusedAt == 0 ? 1 : 0);
    if (c.refusedAt == 0) {
      EXPECT_EQ(movie->CountImages(), images + static_cast<int>(c.pictures.size()));
      EXPECT_TRUE(boxes.Texts().empty());
      continue;
    }
    EXPECT_EQ(movie->CountImages(), images);
    // Refused by the pictures' headers: not one of them was decoded (0 where the build cannot count).
    EXPECT_LT(made.largest, std::size_t{1} << 20);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    ExpectRefusalMessage(boxes.Texts()[0], c.name, c, "one component");
  }
}

TEST(PictureMemory, AMovieArchivesPicturesAreChargedWhenReadAndRefusedBeforeDecoding) {
  ASSERT_EQ(kMostMoviePictureBytes, kMostComponentPictureBytes);  // the cases are sized for it
  for (const PictureCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = PictureMovie(c.pictures);
    ASSERT_LT(bytes.size(), 64u << 10);
    zentrix::testing::WriteFile(zentrix::testing::OutputDir() / (std::string(c.name) + ".bin"), bytes);

    zentrix::ui::ScriptedResponder boxes;
    std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
    movie->name = "before";
    std::string told;
    bool refusedForPictures = false;
    const auto made = zentrix::testing::AllocationsDuring([&] {
      try {
        Load(*movie, bytes, 2);
      } catch (CArchiveException* e) {
        refusedForPictures = dynamic_cast<CPicturesTooLarge*>(e) != nullptr;
        CString message;
        e->GetErrorMessage(message);
        told = message.GetString();
        e->Delete();
      }
    });
    if (c.refusedAt == 0) {
      EXPECT_EQ(told, "");
      ASSERT_EQ(movie->CountImages(), static_cast<int>(c.pictures.size()));
      int i = 0;
      for (const CGImage* image = movie->images; image; image = image->next, ++i) {
        EXPECT_EQ(image->GetWidth(), static_cast<int>(c.pictures[i].width));
        EXPECT_EQ(image->GetHeight(), static_cast<int>(c.pictures[i].height));
      }
      continue;
    }
    EXPECT_TRUE(refusedForPictures);
    // The movie the load was called on is as it was.
    EXPECT_EQ(movie->name, "before");
    EXPECT_EQ(movie->CountScenes(), 1);
    EXPECT_EQ(movie->CountImages(), 0);
    // Refused by the pictures' headers: not one of them was decoded (0 where the build cannot count).
    EXPECT_LT(made.largest, std::size_t{1} << 20);
    ExpectRefusalMessage(told, "The movie file could not be read", c, "one movie");
  }
}

TEST(PictureMemory, CopiesOfAPictureShareItsDecodedPixels) {
  constexpr PictureSize kSize{2000, 2000};  // 12 MB decoded
  const std::string path = PictureComponent("one_picture", {kSize});
  zentrix::ui::ScriptedResponder boxes;
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  int32_t kind = 0, id = 0;
  ASSERT_EQ(movie->ImportComponent(path.c_str(), &kind, &id), 1);
  auto* element = new CSymbol;
  element->AddUnit(kUnitImage, id);
  movie->scenes->layers->frames->AddElement(element, movie.get());
  std::unique_ptr<CMovie> other(CMovie::CreateWithScene());
  const std::string exported = (zentrix::testing::OutputDir() / "one_picture_exported.kqz").string();

  CurrentMovie current(movie.get());
  struct Road {
    const char* name;
    std::function<void()> run;
  };
  std::unique_ptr<CMovie> clone;
  const Road roads[] = {
      {"clone the movie", [&] { clone.reset(movie->Clone()); }},
      {"copy the layer", [&] { movie->scenes->CopyLayerToClipboard(); }},
      {"paste into the same movie", [&] { ASSERT_NE(movie->scenes->PasteLayer(), nullptr); }},
      {"paste into another movie",
       [&] {
         TheProject().SetCurrentMovie(other.get());
         ASSERT_NE(other->scenes->PasteLayer(), nullptr);
         TheProject().SetCurrentMovie(movie.get());
       }},
      {"export the picture", [&] { ASSERT_EQ(movie->ExportComponent(exported.c_str(), kUnitImage, id), 1); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // 0 where the build cannot count.
    EXPECT_LT(zentrix::testing::LargestAllocationDuring(road.run), DecodedBytes(kSize) / 2);
  }
  EXPECT_EQ(movie->CountImages(), 1);
  EXPECT_EQ(other->CountImages(), 1);
  EXPECT_EQ(other->images->GetWidth(), static_cast<int>(kSize.width));
  EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
