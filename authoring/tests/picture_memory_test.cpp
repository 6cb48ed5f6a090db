// Pictures that decode far beyond their file: a component read and a movie archive's load charge
// what their pictures make when decoded and refuse, before decoding any, pictures past the room of
// one read; copies of a picture (a movie's clone, the clipboard, a paste, an export) share its
// decoded pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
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

std::vector<std::vector<uint8_t>> PictureFiles(const std::vector<PictureSize>& pictures) {
  std::vector<std::vector<uint8_t>> files;
  for (const PictureSize& p : pictures) files.push_back(PictureFile(p));
  return files;
}

// A component of picture files, the first its top item.
std::string ComponentOfFiles(const std::string& name, const std::vector<std::vector<uint8_t>>& files) {
  ByteImage b;
  ComponentHeader(b);
  b.i32(kUnitImage).i32(1).str("Pictures");
  b.u32(0).u32(0).u32(0);  // line styles, fills, shapes
  b.u32(static_cast<uint32_t>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i)
    ImageRecord(b, static_cast<int32_t>(i + 1), PictureName(i), files[i]);
  b.u32(0).u32(0);                // sounds, texts
  b.u32(0).u32(0).u32(0).u32(0);  // kind 256, graphics, buttons, movie clips
  const auto path = zentrix::testing::OutputDir() / (name + ".kqz");
  zentrix::testing::WriteFile(path, b.get());
  return path.string();
}

std::string PictureComponent(const std::string& name, const std::vector<PictureSize>& pictures) {
  return ComponentOfFiles(name, PictureFiles(pictures));
}

// The archive of a movie holding those picture files and nothing else.
Bytes MovieOfFiles(const std::vector<std::vector<uint8_t>>& files) {
  ByteImage lists;
  lists.i32(0);                              // folders
  for (int i = 0; i < 8; ++i) lists.i32(0);  // timelines, library items, shapes, texts
  lists.u32(static_cast<uint32_t>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i)
    ImageRecord(lists, static_cast<int32_t>(i + 1), PictureName(i), files[i]);
  lists.i32(0);         // sounds
  lists.i32(0).i32(0);  // style lists
  lists.i32(0).i32(0);  // open chain, current timeline
  return EmptyMovieWith(lists);
}

Bytes PictureMovie(const std::vector<PictureSize>& pictures) {
  return MovieOfFiles(PictureFiles(pictures));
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

// Deferred pictures (laid out by their headers; only the build worker decodes them) of one size and
// format but other bytes, shown by a layer copied and pasted back: the paste tells them apart by
// their file bytes, decoding none. For instance, four of 8000 x 8000, a few kilobytes each
// and differing in a text chunk, took 3 seconds and 1.3 GB to paste back, each decoded to compare.
TEST(PictureMemory, APasteTellsDeferredPicturesApartByTheirBytesWithoutDecodingThem) {
  // 10: more of one size than are compared one by one.
  for (int count : {4, 10}) {
    SCOPED_TRACE(count);
    zentrix::ui::ScriptedResponder boxes;
    std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
    std::vector<CGImage*> images;
    for (int i = 0; i < count; ++i)
      images.push_back(CGImage::CreateDeferred(
          CDeferredPicture::FromBytes(BlankPng(8000, 8000, std::string(1, char('a' + i))))));
    // Last, a picture of its own holding the first one's bytes: the same picture.
    images.push_back(CGImage::CreateDeferred(CDeferredPicture::FromBytes(BlankPng(8000, 8000, "a"))));
    for (const CGImage* image : images) ASSERT_NE(image, nullptr);
    ASSERT_LT(images[0]->Deferred()->Bytes().size(), std::size_t{64} << 10);
    movie->AddImages(images);
    std::map<int32_t, int32_t> expected;
    for (const CGImage* image : images) {
      expected[image->id] = image == images.back() ? images[0]->id : image->id;
      auto* element = new CSymbol;
      element->AddUnit(kUnitImage, image->id);
      movie->scenes->layers->frames->AddElement(element, movie.get());
    }

    CurrentMovie current(movie.get());
    CLayer* pasted = nullptr;
    const auto made = zentrix::testing::AllocationsDuring([&] {
      movie->scenes->CopyLayerToClipboard();
      pasted = movie->scenes->PasteLayer();
    });
    ASSERT_NE(pasted, nullptr);
    // Each maps to the first picture of its bytes; none is added.
    std::size_t mapped = 0;
    for (const CSymbol *from = movie->scenes->layers->frames->elements, *to = pasted->frames->elements;
         from && to; from = from->next, to = to->next, ++mapped) {
      EXPECT_EQ(to->FirstDefinitionId(), expected[from->FirstDefinitionId()]) << from->FirstDefinitionId();
    }
    EXPECT_EQ(mapped, images.size());
    EXPECT_EQ(movie->CountImages(), count + 1);
    // Nothing decoded (a picture decoded is 64 MB; 0 where the build cannot count).
    for (const CGImage* image : images) EXPECT_FALSE(image->Deferred()->IsDecoded()) << image->id;
    EXPECT_LT(made.largest, std::size_t{1} << 20);
    EXPECT_TRUE(boxes.Texts().empty());
  }
}

// A GIF whose screen is side x side over `frames` images of one pixel each, made byte by byte.
std::vector<uint8_t> OnePixelFramesGif(uint16_t side, int frames) {
  ByteImage b;
  for (char c : std::string("GIF89a")) b.u8(static_cast<uint8_t>(c));
  b.u16(side).u16(side).u8(0x80).u8(0).u8(0);
  b.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255);  // two colours
  for (int f = 0; f < frames; ++f) {
    b.u8(0x21).u8(0xF9).u8(4).u8(0x04).u16(1).u8(0).u8(0);  // graphics control: kept, delay 1
    b.u8(0x2C).u16(0).u16(0).u16(1).u16(1).u8(0);           // one pixel at the corner
    b.u8(2).u8(2).u8(0x44).u8(0x01).u8(0);                  // its codes: clear, 0, end
  }
  b.u8(0x3B);
  return b.get();
}

struct ComponentPicture {
  const char* name;
  std::vector<uint8_t> file;
  // Its size decoded; 0 x 0 when it does not decode.
  int width, height;
};

// Pictures that do not decode, whatever the reason (not a picture; a file cut short; a screen past
// the work its images pay for), and pictures of many frames that do: every one read from a
// component is stored again as it was, through a movie's archive and a component export. One that
// does not decode is told, naming it, when a component or movie is read. For instance, a
// 183-byte GIF of 2000 x 2000 in two frames imported without a word as a 0 x 0 picture, and the
// movie written after it held nothing of it.
TEST(PictureMemory, APictureThatDoesNotDecodeIsToldByNameAndKeepsItsBytes) {
  std::vector<uint8_t> cut = BlankPng(64, 64);
  cut.resize(20);
  const ComponentPicture pictures[] = {
      {"not_a_picture", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}, 0, 0},
      {"png_cut_in_its_header", cut, 0, 0},
      {"gif_screen_its_images_do_not_pay_for", OnePixelFramesGif(4100, 1), 0, 0},
      {"gif_of_two_frames", OnePixelFramesGif(2000, 2), 2000, 2000},
      {"gif_of_eight_frames", OnePixelFramesGif(1000, 8), 1000, 1000},
  };
  for (const ComponentPicture& p : pictures) {
    SCOPED_TRACE(p.name);
    const bool decodes = p.width > 0;
    const std::string path = ComponentOfFiles(p.name, {p.file});
    zentrix::ui::ScriptedResponder boxes;
    std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
    int32_t kind = 0, id = 0;
    ASSERT_EQ(movie->ImportComponent(path.c_str(), &kind, &id), 1);
    const CGImage* image = movie->FindImage(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), p.width);
    EXPECT_EQ(image->GetHeight(), p.height);
    EXPECT_EQ(image->DidNotDecode(), !decodes);
    // Named as the file names it (the import names the picture after the component's item).
    auto expectTold = [&](std::size_t boxCount, const std::string& picture, const char* file) {
      if (decodes) {
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0];
        return;
      }
      const std::vector<std::string> texts = boxes.Texts();
      ASSERT_EQ(texts.size(), boxCount);
      const std::string& told = texts.back();
      EXPECT_NE(told.find("the picture \"" + picture + "\" could not be decoded"), std::string::npos) << told;
      EXPECT_NE(told.find(file), std::string::npos) << told;
    };
    expectTold(1, "picture 1", p.name);

    // The movie's archive holds the file's bytes, and so does the movie read from it.
    const Bytes archive = Store(*movie, 2);
    EXPECT_NE(std::search(archive.begin(), archive.end(), p.file.begin(), p.file.end()), archive.end());
    CMovie loaded;
    Load(loaded, archive, 2);
    ASSERT_EQ(loaded.CountImages(), 1);
    ASSERT_NE(loaded.images->FileBytes(), nullptr);
    EXPECT_EQ(*loaded.images->FileBytes(), p.file);
    EXPECT_EQ(loaded.images->GetWidth(), p.width);
    expectTold(2, image->name.GetString(), "movie file");

    // So does a component exported from the movie, and a copy of the movie.
    const std::string exported =
        (zentrix::testing::OutputDir() / (std::string(p.name) + "_again.kqz")).string();
    ASSERT_EQ(movie->ExportComponent(exported.c_str(), kUnitImage, id), 1);
    std::unique_ptr<CMovie> other(CMovie::CreateWithScene());
    ASSERT_EQ(other->ImportComponent(exported.c_str(), &kind, &id), 1);
    ASSERT_NE(other->FindImage(id), nullptr);
    EXPECT_EQ(*other->FindImage(id)->FileBytes(), p.file);
    expectTold(3, image->name.GetString(), "_again");
    std::unique_ptr<CMovie> clone(movie->Clone());
    ASSERT_NE(clone->images, nullptr);
    EXPECT_EQ(*clone->images->FileBytes(), p.file);
  }
}

// One warning for a read's pictures that do not decode, naming the first three.
TEST(PictureMemory, PicturesThatDoNotDecodeAreToldInOneWarning) {
  const std::vector<uint8_t> none = {'n', 'o', 'n', 'e'};
  struct Case {
    std::size_t undecoded;
    const char* names;
  };
  const Case cases[] = {
      {2, "2 pictures could not be decoded (the picture \"picture 2\" and the picture \"picture 3\")"},
      {5,
       "5 pictures could not be decoded (the picture \"picture 2\", the picture \"picture 3\", the picture "
       "\"picture 4\" and 2 more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undecoded);
    std::vector<std::vector<uint8_t>> files = {BlankPng(4, 4)};
    files.insert(files.end(), c.undecoded, none);
    const std::string path = ComponentOfFiles("undecoded_" + std::to_string(c.undecoded), files);
    zentrix::ui::ScriptedResponder boxes;
    std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
    ASSERT_EQ(movie->ImportComponent(path.c_str(), nullptr, nullptr), 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(c.names), std::string::npos) << boxes.Texts()[0];
  }
}

}  // namespace
