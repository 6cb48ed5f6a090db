/*
 * Tests how CMenuBuilder assembles a menu movie from a template folder of component files. They
 * cover the default settings, the scene's layers holding the base clip and the script, the
 * exported library clips, and what is left out and announced when a component or a picture cannot
 * be read. Other tests follow a background picture through loading (LoadImageFrames), clip
 * building (CreateAnimatedSymbol) and placement by stretch and alignment. Some check that general
 * settings reach the builder by both roads. Message boxes are caught by a ScriptedResponder, whose
 * recorded requests and texts the tests compare; files are written under the test output directory
 * by the builder_test_support helpers.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/drawing/animated_symbol.h"
#include "menu/properties/property_table.h"
#include "menu/tests/builder_test_support.h"
#include "platform/ui/message_box.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"

namespace zentrix::menu {
namespace {

using testing::WritePicture;
using testing::WriteTemplateFolder;
using zentrix::ui::ScriptedResponder;

// Walks the library's linked list and returns the first item whose linkage identifier matches
// exactly, or null.
const CSymbol* LibraryItemLinked(const CMovie& movie, const char* identifier) {
  for (const CSymbol* item = movie.libraryItems; item; item = item->next) {
    if (item->linkage.GetIdentifier() == identifier) return item;
  }
  return nullptr;
}

// Collects the first scene's layers in list order; the movie must have a scene.
std::vector<const CLayer*> SceneLayers(const CMovie& movie) {
  std::vector<const CLayer*> layers;
  for (const CLayer* layer = movie.scenes->layers; layer; layer = layer->next) layers.push_back(layer);
  return layers;
}

// Before BuildMenuMovie the builder holds only its default settings: a 300 x 400 white stage, no
// picture, script, movie or jobs.
TEST(BuilderAssembly, NewBuilderHasDefaultStageAndNothingElse) {
  CMenuBuilder builder;
  EXPECT_EQ(builder.Settings().stageWidth, 300);
  EXPECT_EQ(builder.Settings().stageHeight, 400);
  EXPECT_EQ(builder.Settings().backgroundColor, 0xFFFFFFu);
  EXPECT_TRUE(builder.Settings().imagePath.IsEmpty());
  EXPECT_TRUE(builder.GetScript().IsEmpty());
  EXPECT_EQ(builder.GetMovie(), nullptr);
  EXPECT_TRUE(builder.Jobs().empty());
}

// The folder is given with a trailing slash here and without one elsewhere; both must work. The
// margins set before assembly become the base element's position.
TEST(BuilderAssembly, TemplateFolderBecomesTheTemplateMovie) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string() + "/"));
  builder.Settings().stageWidth = 550;
  builder.Settings().stageHeight = 120;
  builder.Settings().backgroundColor = 0x123456;
  builder.Settings().leftMargin = 4.5;
  builder.Settings().topMargin = 7;
  ASSERT_EQ(builder.BuildMenuMovie(), 1);  // no script yet: the base clip takes the first layer

  const CMovie* movie = builder.GetMovie();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->name, "Menu");
  EXPECT_EQ(movie->width, 550);
  EXPECT_EQ(movie->height, 120);
  EXPECT_EQ(movie->backgroundColour, 0x123456u);
  EXPECT_EQ(movie->playerVersion, 10);
  EXPECT_EQ(movie->frameRate, 12.0f);
  ASSERT_EQ(movie->CountScenes(), 1);
  EXPECT_EQ(movie->scenes->name, "Menu");
  EXPECT_EQ(movie->openFirst, movie->scenes);
  EXPECT_EQ(movie->openLast, movie->scenes);

  const auto layers = SceneLayers(*movie);
  ASSERT_EQ(layers.size(), 1u);
  const CSymbol* base = layers[0]->GetFrame(1)->GetFirstElement();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base, builder.GetBaseElement());
  EXPECT_EQ(base->instanceName, "base");
  EXPECT_EQ(base->positionX, 4.5);
  EXPECT_EQ(base->positionY, 7.0);
  ASSERT_EQ(base->FirstKind(), kUnitMovieClip);
  // The base clip's first-frame script is the one the template helper writes into the base
  // component file.
  const CCyObject* baseClip = movie->FindTimeline(kTimelineMovieClip, base->FirstDefinitionId());
  ASSERT_NE(baseClip, nullptr);
  EXPECT_EQ(baseClip->layers->GetFrame(1)->actions, "var baseReady = true;");

  // Both component clips are exported for the script on the first frame and have no class name.
  for (const char* identifier : {"Menus", "ChildMenus"}) {
    const CSymbol* item = LibraryItemLinked(*movie, identifier);
    ASSERT_NE(item, nullptr) << identifier;
    EXPECT_EQ(item->linkage.GetType(), kLinkageExport);
    EXPECT_EQ(item->linkage.GetFirstFrameFlag(), 1);
    EXPECT_TRUE(item->linkage.GetClassName().IsEmpty());
    EXPECT_NE(movie->FindTimeline(kTimelineMovieClip, item->FirstDefinitionId()), nullptr);
  }
  EXPECT_EQ(LibraryItemLinked(*movie, "Menus")->libraryName, "main item");
}

// Assembling with no script puts the base clip alone on the only layer. ApplyScriptToMovie then
// writes the script into that layer's frame 1, beside the base element.
TEST(BuilderAssembly, ScriptGoesToItsOwnLayerOrIntoTheFirstLayer) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  // Empty script at assembly: written later into the base layer's frame 1.
  builder.BuildMenuMovie();
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  builder.GenerateMenuScript(data);
  builder.ApplyScriptToMovie();
  auto layers = SceneLayers(*builder.GetMovie());
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0]->GetFrame(1)->actions, builder.GetScript());
  EXPECT_EQ(layers[0]->GetFrame(1)->GetFirstElement(), builder.GetBaseElement());

  // A script at assembly gets the first layer; the base clip follows on a new one. Assembling
  // again gives the same movie, with the script once.
  for (int round = 0; round < 2; ++round) {
    builder.BuildMenuMovie();
    layers = SceneLayers(*builder.GetMovie());
    ASSERT_EQ(layers.size(), 2u) << round;
    EXPECT_EQ(layers[0]->GetFrame(1)->actions, builder.GetScript());
    EXPECT_TRUE(layers[0]->GetFrame(1)->IsEmpty());
    EXPECT_TRUE(layers[1]->GetFrame(1)->actions.IsEmpty());
    EXPECT_EQ(layers[1]->GetFrame(1)->GetFirstElement(), builder.GetBaseElement());
    // The base clip's layer is the scene's second layer and belongs to the scene's timeline.
    EXPECT_EQ(layers[1]->id, 2);
    EXPECT_EQ(layers[1]->timelineId, builder.GetMovie()->scenes->id);
  }
}

// In the first block the main component file is missing: BuildMenuMovie still reports 1 and keeps
// the base clip. In the second block the base file is missing: CreateBaseMovie gives 0, while
// AddMenuSymbols still adds the child clip.
TEST(BuilderAssembly, MissingComponentFilesLeaveTheirPartsOut) {
  {
    ScriptedResponder boxes;  // the import failure is announced
    CMenuBuilder builder;
    builder.SetTemplateFolder(CString(WriteTemplateFolder(/*withMain=*/false).string()));
    EXPECT_EQ(builder.BuildMenuMovie(), 1);
    EXPECT_NE(builder.GetBaseElement(), nullptr);
    EXPECT_EQ(LibraryItemLinked(*builder.GetMovie(), "Menus"), nullptr);
    // The file after the missing one is read too (so that every broken file is told at once); the
    // movie still lacks its menu parts.
    EXPECT_NE(LibraryItemLinked(*builder.GetMovie(), "ChildMenus"), nullptr);
    EXPECT_FALSE(builder.HasMenuParts());
    // One box for the one broken file.
    EXPECT_EQ(boxes.Requests().size(), 1u);
  }
  {
    ScriptedResponder boxes;
    CMenuBuilder builder;
    builder.SetTemplateFolder(CString(WriteTemplateFolder(true, true, /*withBase=*/false).string()));
    EXPECT_EQ(builder.CreateBaseMovie(), 0);
    EXPECT_EQ(builder.AddMenuSymbols(), 1);
    EXPECT_EQ(builder.GetBaseElement(), nullptr);
    EXPECT_NE(LibraryItemLinked(*builder.GetMovie(), "ChildMenus"), nullptr);
    EXPECT_EQ(boxes.Requests().size(), 1u);  // the missing base, told by the step that met it
  }
}

// The setters take text. A leading number counts ("640px" gives 640) and an empty text gives 0. A
// changed stage keeps the single layer because no picture is laid out.
TEST(BuilderAssembly, SettersChangeTheBuilderAndTheMovie) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  builder.BuildMenuMovie();
  CMovie* movie = builder.GetMovie();

  builder.SetStageWidth("640px");
  builder.SetStageHeight("");
  EXPECT_EQ(builder.Settings().stageWidth, 640);
  EXPECT_EQ(movie->width, 640);
  EXPECT_EQ(movie->height, 0);
  EXPECT_EQ(SceneLayers(*movie).size(), 1u);  // no picture: nothing else changes

  builder.SetTopMargin("3");
  builder.SetLeftMargin("12.5");
  EXPECT_EQ(builder.GetBaseElement()->positionX, 12.5);
  EXPECT_EQ(builder.GetBaseElement()->positionY, 3.0);

  // The test expects the movie's colour with its bytes reversed: 0xFF0000 is stored as 0x0000FF,
  // and 0x123456 as 0x563412.
  builder.SetBackgroundColor("0xFF0000");
  EXPECT_EQ(movie->backgroundColour, 0x0000FFu);
  builder.SetBackgroundColor("0x123456");
  EXPECT_EQ(movie->backgroundColour, 0x563412u);

  // Alignment names are matched whatever their case: after "right" then "Middle" the value is 2.
  builder.SetImageAlignX("right");
  builder.SetImageAlignX("Middle");
  EXPECT_EQ(builder.Settings().imageAlignX, 2);
  builder.SetImageStretchY("TRUE");
  builder.SetImageStretchY("yes");
  EXPECT_EQ(builder.Settings().imageStretchY, 1);
  // ParseColour reads plain hexadecimal without a prefix and keeps the value as written; an empty
  // text gives 0.
  EXPECT_EQ(CMenuBuilder::ParseColour("00FF00"), 0x00FF00u);
  EXPECT_EQ(CMenuBuilder::ParseColour(""), 0u);
}

// ---- background picture ----

const CSymbol* PictureElement(const CMenuBuilder& builder) {
  // The picture has its own layer after the base clip's, so fewer than two layers means no
  // picture. A last-layer element that is not a movie clip is not taken for it.
  const auto layers = SceneLayers(*builder.GetMovie());
  if (layers.size() < 2) return nullptr;
  const CSymbol* element = layers.back()->GetFrame(1)->GetFirstElement();
  return element && element->FirstKind() == kUnitMovieClip ? element : nullptr;
}

// Stage 400 x 300, picture 100 x 50. Because the picture's shape is centred on the origin,
// left/top puts the clip at half the picture size, (50, 25). Stretching X scales by 400 / 100 = 4
// and puts the centre at 200. Bottom without stretch gives 300 - 25 = 275; center gives 150.
TEST(BuilderPicture, PictureIsPlacedByStretchAndAlignment) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  builder.Settings().stageWidth = 400;
  builder.Settings().stageHeight = 300;
  builder.Settings().imagePath = WritePicture("wide.png", 100, 50).c_str();
  builder.BuildMenuMovie();
  EXPECT_EQ(builder.GetImageWidth(), 100);
  EXPECT_EQ(builder.GetImageHeight(), 50);
  const CSymbol* element = PictureElement(builder);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->positionX, 50.0);  // left, top
  EXPECT_EQ(element->positionY, 25.0);

  builder.SetImageStretchX("true");
  builder.SetImageAlignX("right");
  EXPECT_EQ(element->scaleX, 4.0);
  EXPECT_EQ(element->positionX, 200.0);
  builder.SetImageAlignY("bottom");
  EXPECT_EQ(element->scaleY, 1.0);
  EXPECT_EQ(element->positionY, 275.0);
  builder.SetImageAlignY("center");
  EXPECT_EQ(element->positionY, 150.0);

  // The clip shows the picture in a rectangle of its size, centred on the origin.
  const CMovie& movie = *builder.GetMovie();
  const CCyObject* clip = movie.FindTimeline(kTimelineMovieClip, element->FirstDefinitionId());
  ASSERT_NE(clip, nullptr);
  const CSymbol* shapeElement = clip->layers->GetFrame(1)->GetFirstElement();
  ASSERT_NE(shapeElement, nullptr);
  const CGShape* shape = movie.FindShape(shapeElement->FirstDefinitionId());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->minX, -50);
  EXPECT_EQ(shape->maxY, 25);
  EXPECT_EQ(movie.FindImage(movie.fillStyles.Find(shape->fillId)->bitmapId)->name, "wide.png");
}

// Half of 101 is 50.5, so left alignment puts the clip's centre on a half pixel.
TEST(BuilderPicture, OddWidthIsCentredOnHalfPixels) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  builder.Settings().imagePath = WritePicture("odd.png", 101, 10).c_str();
  builder.BuildMenuMovie();
  ASSERT_NE(PictureElement(builder), nullptr);
  EXPECT_EQ(PictureElement(builder)->positionX, 50.5);
}

// Setting the same picture twice must not pile up copies: each round leaves exactly one extra
// library item, clip, image and shape. Removing it brings every count back.
TEST(BuilderPicture, ReplacingAndRemovingThePictureLeavesNothingBehind) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  builder.BuildMenuMovie();
  const CMovie& movie = *builder.GetMovie();
  const int items = movie.CountLibraryItems();
  const int clips = movie.CountMovieClips();
  const CString picture = WritePicture("again.png", 20, 20).c_str();

  for (int round = 0; round < 2; ++round) {
    builder.SetBackgroundImage(picture);
    EXPECT_EQ(SceneLayers(movie).size(), 2u);
    EXPECT_EQ(movie.CountLibraryItems(), items + 1);
    EXPECT_EQ(movie.CountMovieClips(), clips + 1);
    EXPECT_EQ(movie.CountImages(), 1);
    EXPECT_EQ(movie.CountShapes(), 1);
  }
  builder.SetBackgroundImage("");
  EXPECT_EQ(SceneLayers(movie).size(), 1u);
  EXPECT_EQ(movie.CountLibraryItems(), items);
  EXPECT_EQ(movie.CountMovieClips(), clips);
  EXPECT_EQ(movie.CountImages(), 0);
  EXPECT_EQ(movie.CountShapes(), 0);
  // No picture and an empty path again: the base clip's layer stays.
  builder.SetBackgroundImage("");
  // RemoveBackgroundImage gives 0 when there is no picture to remove.
  EXPECT_EQ(builder.RemoveBackgroundImage(), 0);
  ASSERT_EQ(SceneLayers(movie).size(), 1u);
  EXPECT_EQ(SceneLayers(movie)[0]->GetFrame(1)->GetFirstElement(), builder.GetBaseElement());
}

// A picture that cannot be read does not fail the assembly. The box text is the import failure
// line, a blank line, then the reason.
TEST(BuilderPicture, UnreadablePictureIsAnnouncedAndLeftOut) {
  ScriptedResponder boxes;
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  const std::string missing = (zentrix::testing::OutputDir() / "missing.png").string();
  builder.Settings().imagePath = missing.c_str();
  EXPECT_EQ(builder.BuildMenuMovie(), 1);
  // The picture is named.
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Failed to import this file: \"" + missing + "\".\n\n" +
                                                    missing + " was not found."});
  EXPECT_EQ(SceneLayers(*builder.GetMovie()).size(), 1u);
  EXPECT_EQ(builder.GetMovie()->CountImages(), 0);
}

// A picture that gives nothing is told with why, in the same box: what opening the file found, as
// a project or a component file is told, or, for a file that opens, that it is no picture this
// program reads. Before, every one of them got only "Failed to import this file".
TEST(BuilderPicture, APictureThatGivesNothingIsToldWithWhy) {
  // Each file below stands for one reason a picture can give nothing.
  const auto folder = WriteTemplateFolder();
  const std::filesystem::path pictures = zentrix::testing::OutputDir() / "refused";
  std::filesystem::remove_all(pictures);
  std::filesystem::create_directories(pictures / "folder.png");
  // A pipe named like a picture; the box must say it is not a regular file instead of trying to
  // read it.
  ASSERT_EQ(::mkfifo((pictures / "pipe.png").c_str(), 0600), 0);
  std::ofstream(pictures / "text.png") << "not a picture at all";
  {
    // Larger than any picture file that is read; sparse, so nothing is written.
    std::ofstream(pictures / "huge.png") << "x";
    // 256 << 20 is 268435456 bytes, so the file is one byte over the 256 MB limit in the box text.
    std::filesystem::resize_file(pictures / "huge.png", (std::uintmax_t{256} << 20) + 1);
  }
  const std::string locked = WritePicture("refused/locked.png", 4, 4);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // Headers that declare more pixels than a picture may have: a PNG's IHDR (20000 x 20000, its
  // pixel data left out), a GIF's logical screen (65535 x 65535), a BMP's info header (70000 x 1).
  std::ofstream(pictures / "large.png", std::ios::binary)
      << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0\0\0\0\0", 33);
  std::ofstream(pictures / "wide.gif", std::ios::binary) << std::string("GIF89a\xff\xff\xff\xff\0\0\0;", 14);
  std::ofstream(pictures / "long.bmp", std::ios::binary)
      << std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x70\x11\x01\0\x01\0\0\0\x01\0\x20\0", 30);
  // The limits in the text settle each case. 20000 x 20000 is 400000000 pixels, above 67108864 in
  // all. 65535 x 65535 keeps each side within 65535 but is far above the total. 70000 x 1 is above
  // the side limit.
  const auto tooLarge = [](const char* size) {
    return std::string("It is ") + size +
           " pixels, larger than this program reads (at most 65535 pixels a side and 67108864 pixels in all, "
           "such as 8192 x 8192).";
  };
  // A template's own picture name, found in its folder.
  ASSERT_EQ(::mkfifo((folder / "own.png").c_str(), 0600), 0);
  // A name without a folder is looked up in the template folder, and the box shows the full path
  // found there.
  const std::string own = (folder / "own.png").string();
  // Root reads a file whatever its permissions say.
  const bool root = ::geteuid() == 0;
  const auto path = [&pictures](const char* name) { return (pictures / name).string(); };
  const std::string notRegular =
      " is not a regular file (it is a pipe, a device or a socket) and cannot be opened.";
  struct Case {
    std::string named;  // the picture as the settings name it
    std::string shown;  // the file the box names
    std::string reason;
    bool onlyWithoutRoot = false;
  };
  // The first field is the name as set in the settings, the second the path the box names, and the
  // third the reason text after the blank line.
  const Case cases[] = {
      {path("missing.png"), path("missing.png"), path("missing.png") + " was not found."},
      {path("pipe.png"), path("pipe.png"), path("pipe.png") + notRegular},
      {"own.png", own, own + notRegular},
      {path("folder.png"), path("folder.png"), path("folder.png") + " is a folder, not a file."},
      {"/dev/zero", "/dev/zero", "/dev/zero" + notRegular},
      {locked, locked, "Access to " + locked + " was denied.", true},
      {path("text.png"), path("text.png"),
       "It is not a picture this program reads (a PNG, JPEG, GIF or BMP file), or it is damaged."},
      {path("huge.png"), path("huge.png"), "It is larger than the 256 MB a picture file may have."},
      {path("large.png"), path("large.png"), tooLarge("20000 x 20000")},
      {path("wide.gif"), path("wide.gif"), tooLarge("65535 x 65535")},
      {path("long.bmp"), path("long.bmp"), tooLarge("70000 x 1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    if (c.onlyWithoutRoot && root) continue;
    ScriptedResponder boxes;
    CMenuBuilder builder;
    builder.SetTemplateFolder(CString(folder.string()));
    builder.Settings().imagePath = c.named.c_str();
    // Every case still assembles (1) but places no picture, and shows exactly one box.
    EXPECT_EQ(builder.BuildMenuMovie(), 1);
    EXPECT_EQ(builder.GetPictureElement(), nullptr);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Failed to import this file: \"" + c.shown + "\".\n\n" + c.reason});
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// The moved picture leaves imagePath set but makes no picture element. The placement setters then
// have nothing to move, and the base clip keeps its margins and scale.
TEST(BuilderPicture, APictureThatDidNotLoadLeavesTheBaseClipInPlace) {
  ScriptedResponder boxes;
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(WriteTemplateFolder().string()));
  builder.Settings().leftMargin = 10;
  builder.Settings().topMargin = 20;
  // The project's picture was moved: the path stays set, no picture is made.
  const std::string moved = (zentrix::testing::OutputDir() / "moved.png").string();
  builder.Settings().imagePath = moved.c_str();
  builder.BuildMenuMovie();
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Failed to import this file: \"" + moved + "\".\n\n" +
                                                    moved + " was not found."});
  const CSymbol* base = builder.GetBaseElement();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(builder.GetPictureElement(), nullptr);
  builder.SetStageWidth("300");
  builder.SetStageHeight("40");
  builder.SetImageAlignX("center");
  builder.SetImageAlignY("bottom");
  builder.SetImageStretchX("true");
  builder.SetImageStretchY("true");
  EXPECT_EQ(base->positionX, 10.0);
  EXPECT_EQ(base->positionY, 20.0);
  EXPECT_EQ(base->scaleX, 1.0);
  EXPECT_EQ(base->scaleY, 1.0);
}

// Names are looked up in the template folder whatever their case. Names that climb out with "..",
// in either slash style, are refused with one box.
TEST(BuilderPicture, ATemplatesPictureNameIsFoundInItsFolder) {
  const auto folder = WriteTemplateFolder();
  WritePicture("Template/sky.png", 30, 10);
  WritePicture("outside.png", 30, 10);
  struct Case {
    const char* name;
    bool placed;
  };
  for (const Case c : {Case{"sky.png", true}, Case{"SKY.PNG", true}, Case{"../outside.png", false},
                       Case{"..\\outside.png", false}}) {
    SCOPED_TRACE(c.name);
    ScriptedResponder boxes;
    CMenuBuilder builder;
    builder.SetTemplateFolder(CString(folder.string()));
    builder.Settings().imagePath = c.name;
    builder.BuildMenuMovie();
    EXPECT_EQ(builder.GetPictureElement() != nullptr, c.placed);
    EXPECT_EQ(boxes.Requests().size(), c.placed ? 0u : 1u);
    // The name stays as it was given; only the picture's source is the file in the folder.
    EXPECT_EQ(builder.Settings().imagePath, c.name);
    if (c.placed) {
      EXPECT_EQ(builder.GetImageWidth(), 30);
      EXPECT_EQ(builder.GetMovie()->images->sourcePath, CString((folder / "sky.png").string()));
    }
  }
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// Picture 40 x 20 on a 200 x 100 stage. Right alignment without X stretch gives 200 - 20 = 180.
// The Y stretch is 100 / 20 = 5, so the centre is at 50. The stage values are applied after the
// picture name, and the layout uses them.
TEST(BuilderAssembly, GeneralSettingsAreAppliedAgainFromTheMenuData) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(testing::WriteTemplateFolder().string()));
  builder.BuildMenuMovie();
  CMenuData data;
  data.general = std::make_unique<CGeneralProperties>();
  CGeneralProperties& general = *data.general;
  general.SetValue("stageWidth", "200");
  general.SetValue("stageHeight", "100");
  general.SetValue("leftMargin", "2.5");
  general.SetValue("topMargin", "4");
  general.SetValue("bkColor", "0x00FF00");
  general.SetValue("imgAlignX", "right");
  general.SetValue("imgAlignY", "bottom");
  general.SetValue("imgStretchX", "false");
  general.SetValue("imgStretchY", "true");
  general.SetValue("imgName", testing::WritePicture("general.png", 40, 20).c_str());
  builder.ApplyGeneralSettings(data);

  const CMovie& movie = *builder.GetMovie();
  EXPECT_EQ(movie.width, 200);
  EXPECT_EQ(movie.height, 100);
  EXPECT_EQ(movie.backgroundColour, 0x00FF00u);
  EXPECT_EQ(builder.GetBaseElement()->positionX, 2.5);
  EXPECT_EQ(builder.GetBaseElement()->positionY, 4.0);
  // The picture was laid out with the stage size that came after it.
  const CSymbol* picture = PictureElement(builder);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->positionX, 180.0);
  EXPECT_EQ(picture->scaleY, 5.0);
  EXPECT_EQ(picture->positionY, 50.0);
  // The recorded path is what lets the second ApplyGeneralSettings recognise the same picture and
  // skip rebuilding it.
  EXPECT_EQ(builder.GetPreviousImagePath(), general.GetValue("imgName"));

  // The same picture again is not rebuilt; an empty name removes it.
  const int shapes = movie.CountShapes();
  builder.ApplyGeneralSettings(data);
  EXPECT_EQ(movie.CountShapes(), shapes);
  EXPECT_EQ(PictureElement(builder), picture);
  general.SetValue("imgName", "");
  builder.ApplyGeneralSettings(data);
  EXPECT_EQ(PictureElement(builder), nullptr);
  EXPECT_EQ(movie.CountImages(), 0);
}

// Every general property row must have a test value. A row that feeds the builder must change the
// settings, and a row marked kNone must leave them equal to defaults. Reaching the builder through
// SetGeneralValue with the key upper-cased must give the same settings as ApplyGeneralValue.
TEST(BuilderAssembly, EachGeneralValueReachesTheBuilderAsTheConfigurationReaderTakesIt) {
  // A value for every general property that differs from the builder's initial fields.
  const std::map<std::string, const char*> texts = {
      {"stageWidth", "640"},   {"stageHeight", "90"},   {"leftMargin", "12.5"},  {"topMargin", "-3"},
      {"bkColor", "0x123456"}, {"transparent", "true"}, {"imgName", "pic.png"},  {"imgStretchX", "true"},
      {"imgStretchY", "true"}, {"imgAlignX", "right"},  {"imgAlignY", "bottom"}, {"showType", "roll over"},
      {"fadeSpeed", "100"}};
  for (const PropertyRow& row : GeneralPropertyRows()) {
    SCOPED_TRACE(row.key);
    ASSERT_EQ(texts.count(row.key), 1u);
    const CString text = texts.at(row.key);
    const bool feeds = row.builder != BuilderSetting::kNone;
    CMenuBuilderSettings read;
    EXPECT_EQ(read.ApplyGeneralValue(row.key, text), feeds);
    EXPECT_EQ(read == CMenuBuilderSettings(), !feeds);
    // The panel's road names the key in any case.
    CString upper(row.key);
    upper.MakeUpper();
    CMenuBuilder builder;
    EXPECT_EQ(builder.SetGeneralValue(upper, text), feeds);
    EXPECT_TRUE(builder.Settings() == read);
  }
}

// At 12 frames per second, 10, 20 and 30 hundredths give 1.2, 2.4 and 3.6 frames, held 1, 2 and 4.
// Keyframes fall on 1, 2 and 4, and the last picture ends on frame 7.
TEST(BuilderPicture, FramesAreHeldByTheirDelays) {
  CMovie movie;
  movie.AddScene(CString());
  std::vector<CGImage*> pictures;
  for (int i = 0; i < 3; ++i) {
    auto* image =
        new CGImage(std::make_shared<ImageBitmap>(ImageBitmap{5, 3, std::vector<uint32_t>(15, 0xFF00FF00)}));
    movie.AddImage(image);
    pictures.push_back(image);
  }
  // 10, 20 and 30 hundredths at 12 frames per second: held 1, 2 and 4 frames.
  const FrameDelayTable delays{10, 20, 30};
  CCyObject* clip = CreateAnimatedSymbol(pictures, movie, &delays);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->kind, kTimelineMovieClip);
  const CLayer& layer = *clip->layers;
  EXPECT_EQ(layer.CountFrames(), 7);
  std::vector<int> keyframes;
  for (const CFrame* frame = layer.frames; frame; frame = frame->next) {
    if (frame->IsKeyframe()) keyframes.push_back(frame->number);
  }
  EXPECT_EQ(keyframes, (std::vector<int>{1, 2, 4}));
  const CSymbol* element = layer.GetFrame(4)->GetFirstElement();
  ASSERT_NE(element, nullptr);
  const CGShape* shape = movie.FindShape(element->FirstDefinitionId());
  ASSERT_NE(shape, nullptr);
  // A 5 x 3 picture gives a shape from -2 to 2 and from -1 to 1.
  EXPECT_EQ(shape->minX, -2);  // 5 x 3 pixels: one pixel smaller, centred
  EXPECT_EQ(shape->maxY, 1);
  EXPECT_EQ(element->positionX, 2000.0);

  // Without delays every picture gets one frame.
  CCyObject* still = CreateAnimatedSymbol({pictures[0]}, movie, nullptr);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->layers->CountFrames(), 1);
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// GDI+ writes a one-frame GIF; GetEncoderClsid gives 1 when it finds the GIF encoder. A picture is
// named by its file title and its frame number, and a single frame adds no delay.
TEST(BuilderPicture, PictureFilesBecomeImageDefinitions) {
  // A GIF with one frame: one picture named by its title and a number, no delays.
  Gdiplus::Bitmap still(6, 4, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::CLSID gifEncoder{};
  ASSERT_EQ(GetEncoderClsid(Gdiplus::ImageFormatGIF, &gifEncoder), 1);
  const std::string gif = (zentrix::testing::OutputDir() / "one.gif").string();
  ASSERT_EQ(still.Save(CString(gif).ToUtf16().c_str(), &gifEncoder), Gdiplus::Ok);
  PictureList pictures;
  FrameDelayTable delays;
  EXPECT_EQ(LoadImageFrames(gif.c_str(), pictures, delays), 1);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->name, "one 1");
  EXPECT_EQ(pictures[0]->GetWidth(), 6);
  EXPECT_TRUE(delays.empty());

  // A PNG: one picture more; a file that is no picture adds nothing.
  EXPECT_EQ(LoadImageFrames(testing::WritePicture("two.png", 3, 2).c_str(), pictures, delays), 1);
  EXPECT_EQ(pictures.size(), 2u);
  const auto text = zentrix::testing::OutputDir() / "not-a-picture.png";
  std::ofstream(text) << "plain text";
  // A file that is no picture, and an empty path, each give 0 and leave the list untouched.
  EXPECT_EQ(LoadImageFrames(text.string().c_str(), pictures, delays), 0);
  EXPECT_EQ(LoadImageFrames("", pictures, delays), 0);
  EXPECT_EQ(pictures.size(), 2u);
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// For each size the test expects a shape edge count: 8 for the 4000 x 100 and 100 x 3300 pictures
// and 4 for the 3276 square. Following the edge list to its last record checks that the outline
// ends on its start point.
TEST(BuilderPicture, LongSidesAreSplitIntoTwoEdges) {
  const struct {
    int width;
    int height;
    int edges;
  } cases[] = {{4000, 100, 8}, {100, 3300, 8}, {3276, 3276, 4}};
  for (const auto& c : cases) {
    CMovie movie;
    movie.AddScene(CString());
    auto* image = new CGImage(std::make_shared<ImageBitmap>(
        ImageBitmap{c.width, c.height, std::vector<uint32_t>(std::size_t(c.width) * c.height, 0xFF0000FF)}));
    movie.AddImage(image);
    CCyObject* clip = CreateAnimatedSymbol({image}, movie, nullptr);
    ASSERT_NE(clip, nullptr);
    const CGShape* shape = movie.FindShape(clip->layers->GetFrame(1)->GetFirstElement()->FirstDefinitionId());
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->records, nullptr);
    EXPECT_EQ(shape->records->EdgeCount(), c.edges) << c.width << " x " << c.height;
    // The outline still runs round the whole picture and closes where it began.
    const CGEdgeRecord* last = shape->records->edges;
    while (last->next) last = last->next;
    EXPECT_EQ(last->anchorX, shape->records->startX);
    EXPECT_EQ(last->anchorY, shape->records->startY);
  }
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// The component files are renamed to other letter cases; the builder must still find both the base
// and the child file.
TEST(BuilderAssembly, ComponentFileNamesAreFoundIgnoringCase) {
  const auto folder = testing::WriteTemplateFolder();
  std::filesystem::rename(folder / "base.kqz", folder / "Base.KQZ");
  std::filesystem::rename(folder / "child.kqz", folder / "CHILD.kqz");
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(folder.string()));
  EXPECT_EQ(builder.CreateBaseMovie(), 1);
  EXPECT_EQ(builder.AddMenuSymbols(), 1);
  EXPECT_NE(builder.GetBaseElement(), nullptr);
  EXPECT_NE(LibraryItemLinked(*builder.GetMovie(), "ChildMenus"), nullptr);
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// An animated GIF of 2 x 2 frames over a 4-colour palette (black, red, green, blue), each frame
// one colour, with per-frame delays in hundredths. The LZW stream sends a clear code before
// every pixel, so every code keeps 3 bits.
std::string AnimatedGif(const std::vector<int>& colours, const std::vector<int>& delays) {
  std::string gif = "GIF89a";
  // Appends a number as two bytes, low byte first.
  const auto u16 = [&](int v) {
    gif += static_cast<char>(v & 0xFF);
    gif += static_cast<char>((v >> 8) & 0xFF);
  };
  u16(2);
  u16(2);
  gif += {'\x91', '\0', '\0'};
  gif += std::string("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12);
  for (std::size_t f = 0; f < colours.size(); ++f) {
    gif += {'\x21', '\xF9', '\x04', '\x04'};
    // Each frame's delay, in hundredths, goes into its own header bytes in front of the frame's
    // image data.
    u16(delays[f]);
    gif += {'\0', '\0'};
    gif += '\x2C';
    u16(0);
    u16(0);
    u16(2);
    u16(2);
    gif += {'\0', '\x02'};
    std::string data;
    unsigned bits = 0, count = 0;
    // Each code takes 3 bits, placed above the bits already waiting. Every complete low byte is
    // moved to the data, and the rest waits for the next code.
    const auto put = [&](unsigned code) {
      bits |= code << count;
      count += 3;
      while (count >= 8) {
        data += static_cast<char>(bits & 0xFF);
        bits >>= 8;
        count -= 8;
      }
    };
    for (int p = 0; p < 4; ++p) {
      put(4);
      put(static_cast<unsigned>(colours[f]));
    }
    put(5);
    // The last bits that fill no whole byte are padded into one more byte.
    if (count) data += static_cast<char>(bits & 0xFF);
    // The data is written as one block whose first byte is its length. Each frame's data stays
    // small: 9 codes of 3 bits make 27 bits, so 4 bytes.
    gif += static_cast<char>(data.size());
    gif += data;
    gif += '\0';
  }
  gif += '\x3B';
  return gif;
}

// Assembles a template movie with that background picture; the picture's clip, null when none.
const CCyObject* BuildWithPicture(CMenuBuilder& builder, const std::filesystem::path& picture) {
  builder.SetTemplateFolder(CString(testing::WriteTemplateFolder().string()));
  builder.Settings().imagePath = picture.string().c_str();
  builder.BuildMenuMovie();
  const CSymbol* element = PictureElement(builder);
  return element ? builder.GetMovie()->FindTimeline(kTimelineMovieClip, element->FirstDefinitionId())
                 : nullptr;
}

// Three frames with the same delays as the earlier test make 7 clip frames. All three images
// belong to the movie, and removing the picture must take every one of them with their shapes.
TEST(BuilderPicture, AnimatedGifBecomesAClipHeldByItsDelays) {
  const auto path = zentrix::testing::OutputDir() / "three.gif";
  std::ofstream(path, std::ios::binary) << AnimatedGif({1, 2, 3}, {10, 20, 30});
  PictureList pictures;
  FrameDelayTable delays;
  ASSERT_EQ(LoadImageFrames(path.string().c_str(), pictures, delays), 3);
  EXPECT_EQ(pictures[0]->name, "three 1");
  EXPECT_EQ(pictures[2]->name, "three 3");
  EXPECT_EQ(delays, (FrameDelayTable{10, 20, 30}));

  CMenuBuilder builder;
  const CCyObject* clip = BuildWithPicture(builder, path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->layers->CountFrames(), 7);
  EXPECT_EQ(builder.GetMovie()->CountImages(), 3);
  EXPECT_EQ(builder.GetImageWidth(), 2);
  // Removing the picture removes every frame's shape and image.
  builder.SetBackgroundImage("");
  EXPECT_EQ(builder.GetMovie()->CountImages(), 0);
  EXPECT_EQ(builder.GetMovie()->CountShapes(), 0);
}

// The box is answered with OK. Only kMaxPictureFrames pictures are made, and the clip stays within
// twice that many frames. The box names both the file's frame count and the number kept.
TEST(BuilderPicture, APictureOfTooManyFramesGivesItsFirstFramesAndSaysSo) {
  // 20,000 frames would each become a picture, a shape and a clip frame while the user waits.
  constexpr int kFileFrames = 20000;
  const auto path = zentrix::testing::OutputDir() / "many.gif";
  std::ofstream(path, std::ios::binary)
      << AnimatedGif(std::vector<int>(kFileFrames, 1), std::vector<int>(kFileFrames, 10));
  ScriptedResponder boxes;
  boxes.Answer(IDOK);
  CMenuBuilder builder;
  const CCyObject* clip = BuildWithPicture(builder, path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(builder.GetMovie()->CountImages(), kMaxPictureFrames);
  EXPECT_LE(clip->layers->CountFrames(), 2 * kMaxPictureFrames);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].text.find("has 20000 frames"), std::string::npos) << requests[0].text;
  EXPECT_NE(requests[0].text.find("first " + std::to_string(kMaxPictureFrames)), std::string::npos)
      << requests[0].text;
}

}  // namespace
}  // namespace zentrix::menu
