// Pictures that decode far beyond their file: a component read charges what its pictures make
// when decoded and refuses, before decoding any, pictures past the room of one component; copies
// of a picture (a movie's clone, the clipboard, a paste, an export) share its decoded pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/component.h"
#include "authoring/movie.h"
#include "authoring/project.h"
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
};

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

// A component of blank 1-bit PNG pictures, the first its top item.
std::string PictureComponent(const std::string& name, const std::vector<PictureSize>& pictures) {
  ByteImage b;
  ComponentHeader(b);
  b.i32(kUnitImage).i32(1).str("Pictures");
  b.u32(0).u32(0).u32(0);  // line styles, fills, shapes
  b.u32(static_cast<uint32_t>(pictures.size()));
  for (std::size_t i = 0; i < pictures.size(); ++i)
    ImageRecord(b, static_cast<int32_t>(i + 1), "picture " + std::to_string(i + 1),
                BlankPng(pictures[i].width, pictures[i].height));
  b.u32(0).u32(0);                // sounds, texts
  b.u32(0).u32(0).u32(0).u32(0);  // kind 256, graphics, buttons, movie clips
  const auto path = zentrix::testing::OutputDir() / (name + ".kqz");
  zentrix::testing::WriteFile(path, b.get());
  return path.string();
}

// Decoded 24-bit rows, each a multiple of four bytes.
uint64_t DecodedBytes(const PictureSize& p) {
  return (uint64_t{p.width} * 3 + 3) / 4 * 4 * p.height;
}

TEST(PictureMemory, AComponentsPicturesAreChargedWhenReadAndRefusedBeforeDecoding) {
  struct Case {
    const char* name;
    std::vector<PictureSize> pictures;
    bool accepted;
  };
  // 1024 x 87381 rows of 24-bit pixels fill the room to within a row; one row more is past it.
  const Case cases[] = {
      {"fills_the_room", {{1024, 65535}, {1024, 21846}}, true},
      {"one_row_past_the_room", {{1024, 65535}, {1024, 21847}}, false},
      {"three_of_8000_x_8000", {{8000, 8000}, {8000, 8000}, {8000, 8000}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t decoded = 0;
    for (const PictureSize& p : c.pictures) decoded += DecodedBytes(p);
    ASSERT_EQ(decoded <= kMostComponentPictureBytes, c.accepted);
    const std::string path = PictureComponent(c.name, c.pictures);
    ASSERT_LT(std::filesystem::file_size(path), 64u << 10);

    zentrix::ui::ScriptedResponder boxes;
    std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
    const int images = movie->CountImages();
    int imported = 0;
    const auto made = zentrix::testing::AllocationsDuring(
        [&] { imported = movie->ImportComponent(path.c_str(), nullptr, nullptr); });
    EXPECT_EQ(imported, c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_EQ(movie->CountImages(), images + static_cast<int>(c.pictures.size()));
      EXPECT_TRUE(boxes.Texts().empty());
      continue;
    }
    EXPECT_EQ(movie->CountImages(), images);
    // Refused by the pictures' headers: not one of them was decoded (0 where the build cannot count).
    EXPECT_LT(made.largest, std::size_t{1} << 20);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    const std::string told = boxes.Texts()[0];
    EXPECT_NE(told.find(c.name), std::string::npos) << told;
    EXPECT_NE(told.find("pictures"), std::string::npos) << told;
    EXPECT_NE(told.find("256 MB"), std::string::npos) << told;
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
