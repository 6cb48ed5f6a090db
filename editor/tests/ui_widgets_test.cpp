#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/resources/editor_strings.h"
#include "editor/tests/inflating_movie.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/list_moves.h"
#include "editor/ui/qt_platform.h"
#include "editor/ui/splitter_bar.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/thumbnail_list.h"
#include "editor/ui/thumbnail_store.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

TEST(ThumbnailList, PicturesAreScaledIntoTheSquare) {
  EXPECT_EQ(PlaceThumbnail(200, 100), (ThumbnailPlacement{0, 24, 96, 48}));
  EXPECT_EQ(PlaceThumbnail(100, 200), (ThumbnailPlacement{24, 0, 48, 96}));
  EXPECT_EQ(PlaceThumbnail(96, 96), (ThumbnailPlacement{0, 0, 96, 96}));
  EXPECT_EQ(PlaceThumbnail(10, 3), (ThumbnailPlacement{0, 34, 96, 28}));
  EXPECT_EQ(PlaceThumbnail(0, 50), ThumbnailPlacement{});

  QImage wide(200, 100, QImage::Format_RGB32);
  wide.fill(QColor(200, 0, 0));
  const QImage thumbnail = MakeThumbnail(wide);
  ASSERT_EQ(thumbnail.size(), QSize(96, 96));
  EXPECT_EQ(thumbnail.pixelColor(48, 10), QColor(Qt::white));
  EXPECT_EQ(thumbnail.pixelColor(48, 48), QColor(200, 0, 0));
  EXPECT_EQ(thumbnail.pixelColor(48, 85), QColor(Qt::white));
  QImage square(96, 96, QImage::Format_RGB32);
  square.fill(QColor(1, 2, 3));
  EXPECT_EQ(MakeThumbnail(square), square);
}

TEST(ThumbnailList, LabelIsTheFileNameWithoutItsLastExtension) {
  EXPECT_EQ(ThumbnailLabel("C:\\Templates\\menu.blue.jpg"), "menu.blue");
  EXPECT_EQ(ThumbnailLabel("/x/y/menu.blue.jpg"), "menu.blue");
  EXPECT_EQ(ThumbnailLabel("/x/y/README"), "");
  EXPECT_EQ(ThumbnailLabel("plain.png"), "plain");
}

TEST(ThumbnailList, AFileThatIsNoPictureIsReportedAndLeftOut) {
  const auto dir = zentrix::testing::OutputDir();
  testing::WritePicture(dir / "good.png", 40, 20, QColor(0, 0, 255));
  testing::WriteText(dir / "bad.png", "not a picture");
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  responder.Answer(IDOK);
  CImageListCtr list;
  EXPECT_EQ(list.AddThumbnail(QString::fromStdString((dir / "good.png").string())), 0);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), "good");
  EXPECT_EQ(list.InsertThumbnail(QString::fromStdString((dir / "bad.png").string()), 0), 0);
  EXPECT_EQ(list.InsertThumbnail(QString::fromStdString((dir / "missing.png").string()), -1), -1);
  EXPECT_EQ(list.count(), 1);
  RegisterEditorShellStrings();
  ASSERT_EQ(responder.Texts().size(), 2u);
  // Each box names its picture.
  EXPECT_EQ(responder.Texts()[0],
            "Failed to open this file as a picture!\n" + (dir / "bad.png").string() +
                "\nIt is not a picture this program reads (a PNG, JPEG, GIF or BMP file), or "
                "it is damaged.");
  EXPECT_EQ(responder.Texts()[1],
            "Failed to open this file as a picture!\n" + (dir / "missing.png").string());
  EXPECT_EQ(responder.Requests()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

// The picker's thumbnails that cannot be read are told in one message, each once: a catalogue of
// many templates whose pictures are damaged gives one box, not one per picture at every refill.
TEST(ThumbnailList, ThePickersUnreadablePicturesAreToldTogetherOnce) {
  const auto dir = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  for (const char* picture : {"Glass/v.png", "Glass/h.png", "Flat/v.png"})
    testing::WriteText(dir / "Templates" / "Blue" / picture, "not a picture");
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  CSelTemplate picker(CString(dir.string()), nullptr);
  picker.resize(640, 480);
  ASSERT_TRUE(picker.LoadTemplateCatalogue());
  QApplication::processEvents();
  ASSERT_EQ(responder.Texts().size(), 1u);
  const std::string text = responder.Texts()[0];
  for (const char* picture : {"Glass/v.png", "Glass/h.png", "Flat/v.png"})
    EXPECT_NE(text.find((dir / "Templates" / "Blue" / picture).string()), std::string::npos) << text;
  // Another refill tells them no more.
  picker.SetFilter(kShowVertical);
  picker.SetFilter(kShowAll);
  EXPECT_EQ(responder.Texts().size(), 1u);
}

// The picker's thumbnails that are no regular file (a pipe) are told each with why, as a picture
// that is no picture is, at once and without reading them; a missing one is told by its path alone;
// a link to a device, which leaves the Templates folder, is refused before, in the same message.
// Before, the pipe and the device were listed by path only.
TEST(ThumbnailList, ThePickersThumbnailsThatAreNoFileAreToldWhy) {
  const auto dir = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  const auto blue = dir / "Templates" / "Blue";
  std::filesystem::remove(blue / "Glass" / "v.png");
  ASSERT_EQ(::mkfifo((blue / "Glass" / "v.png").c_str(), 0600), 0);
  std::filesystem::remove(blue / "Glass" / "h.png");
  std::filesystem::create_symlink("/dev/zero", blue / "Glass" / "h.png");
  std::filesystem::remove(blue / "Flat" / "v.png");
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  const auto started = std::chrono::steady_clock::now();
  CSelTemplate picker(CString(dir.string()), nullptr);
  picker.resize(640, 480);
  ASSERT_TRUE(picker.LoadTemplateCatalogue());
  QApplication::processEvents();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // One message for the catalogue: the template refused, then the pictures.
  ASSERT_EQ(responder.Texts().size(), 1u);
  EXPECT_NE(responder.Texts()[0].find("its picture \"\\h.png\" leaves the Templates folder"),
            std::string::npos)
      << responder.Texts()[0];
  const std::size_t pictures = responder.Texts()[0].find("\n\nFailed to open this file as a picture!\n");
  ASSERT_NE(pictures, std::string::npos) << responder.Texts()[0];
  const std::string text = responder.Texts()[0].substr(pictures);
  const std::string notAFile =
      " is not a regular file (it is a pipe, a device or a socket) and cannot be opened.";
  const std::string path = (blue / "Glass/v.png").string();
  EXPECT_NE(text.find(path + "\n" + path + notAFile), std::string::npos) << text;
  EXPECT_EQ(text.find("h.png"), std::string::npos) << text;
  // The missing picture, listed last, has no line of its own after it.
  EXPECT_TRUE(text.ends_with("\n" + (blue / "Flat/v.png").string())) << text;
}

// The picker of the program folder `dir`, shown at 640 x 480 with its catalogue read; null, and a
// failure, when the catalogue cannot be read.
std::unique_ptr<CSelTemplate> ShownPicker(const std::filesystem::path& dir) {
  auto picker = std::make_unique<CSelTemplate>(CString(dir.string()), nullptr);
  picker->resize(640, 480);
  picker->show();
  const bool loaded = picker->LoadTemplateCatalogue();
  EXPECT_TRUE(loaded) << "the catalogue of " << dir.string();
  if (!loaded) return nullptr;
  QApplication::processEvents();
  return picker;
}

// Makes the picker's entries current in turn until the one whose movie is `movie` is played.
void PlayEntryOf(CSelTemplate& picker, const std::filesystem::path& movie) {
  for (int i = 0; i < static_cast<int>(picker.Entries().size()); ++i) {
    picker.SetCurrentEntry(i);
    if (picker.PlayedMovie().toStdString() == movie.string()) break;
  }
  QApplication::processEvents();
}

// The picker's notice over its player is shown and tells `movie` by its path and `reason`.
void ExpectMovieNotice(const CSelTemplate& picker, const std::filesystem::path& movie, const char* reason) {
  const QLabel* notice = picker.MovieNotice();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains(QString::fromStdString(movie.string())))
      << notice->text().toStdString();
  EXPECT_TRUE(notice->text().contains(reason)) << notice->text().toStdString();
}

// A template's preview movie that cannot be played (a pipe, a sparse file of 20 GB, a file that is
// not there) is told over the picker's player, by its path and why, at once; a movie that plays
// takes the sign away. Before, the picker showed an empty frame and nothing named the file.
TEST(TemplatePicker, AMovieThatCannotBePlayedIsToldInThePreviewFrame) {
  const auto dir = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  const auto glass = dir / "Templates" / "Blue" / "Glass";
  const auto flat = dir / "Templates" / "Blue" / "Flat";
  ASSERT_EQ(::mkfifo((glass / "v.swf").c_str(), 0600), 0);
  {
    const int fd = ::open((glass / "h.swf").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(20) << 30), 0);
    ::close(fd);
  }
  // A whole movie: its header (an empty stage, 12 frames a second, one frame) and an end tag.
  const char bytes[] = {'F', 'W', 'S', 6, 15, 0, 0, 0, 0, 0, 12, 1, 0, 0, 0};
  const std::string movie(bytes, sizeof bytes);
  testing::WriteText(flat / "v.swf", movie);
  const std::unique_ptr<CSelTemplate> shown = ShownPicker(dir);
  ASSERT_NE(shown, nullptr);
  CSelTemplate& picker = *shown;
  const struct {
    std::filesystem::path movie;
    const char* reason;  // empty: plays
  } cases[] = {
      {glass / "v.swf", "not a regular file"},
      {flat / "v.swf", ""},
      {glass / "h.swf", "not a SWF movie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.movie.string());
    const auto started = std::chrono::steady_clock::now();
    PlayEntryOf(picker, c.movie);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_EQ(picker.PlayedMovie().toStdString(), c.movie.string());
    const QLabel* notice = picker.MovieNotice();
    if (*c.reason == '\0') {
      EXPECT_FALSE(notice->isVisible()) << notice->text().toStdString();
      continue;
    }
    ExpectMovieNotice(picker, c.movie, c.reason);
    EXPECT_EQ(notice->geometry(), picker.Player()->geometry());
  }
}

// A file of a template that a link made after the catalogue was read takes out of the Templates
// folder, also one whose target does not exist yet, is told over the picker's player when the
// template is selected, and its movie is not played. Before, the picker played what the link led to.
TEST(TemplatePicker, AFileLinkedOutAfterTheCatalogueWasReadIsToldOnSelection) {
  namespace fs = std::filesystem;
  const auto dir = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  const auto glass = dir / "Templates" / "Blue" / "Glass";
  const auto outside = zentrix::testing::OutputDir() / "outside";
  const char bytes[] = {'F', 'W', 'S', 6, 15, 0, 0, 0, 0, 0, 12, 1, 0, 0, 0};
  for (const char* movie : {"v.swf", "h.swf"})
    testing::WriteText(glass / movie, std::string(bytes, sizeof bytes));
  const std::unique_ptr<CSelTemplate> shown = ShownPicker(dir);
  ASSERT_NE(shown, nullptr);
  CSelTemplate& picker = *shown;
  const struct {
    const char* name;
    const char* file;
    bool targetExists;
    const char* told;
  } cases[] = {
      {"a dangling component link", "main.kqz", false,
       "its component file \"main.kqz\" leaves the Templates folder"},
      {"the movie linked out", "v.swf", true, "its movie \"\\v.swf\" leaves the Templates folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(outside);
    fs::create_directories(outside);
    if (c.targetExists) testing::WriteText(outside / c.file, std::string(bytes, sizeof bytes));
    fs::remove(glass / c.file);
    fs::create_symlink(outside / c.file, glass / c.file);
    PlayEntryOf(picker, glass / "h.swf");
    const auto& entries = picker.Entries();
    const auto vertical = std::find_if(entries.begin(), entries.end(), [](const TemplateEntry& entry) {
      return entry.folder == "Blue\\Glass" && entry.type == 1;
    });
    ASSERT_NE(vertical, entries.end());
    picker.SetCurrentEntry(static_cast<int>(vertical - entries.begin()));
    const QLabel* notice = picker.MovieNotice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(),
              "The template \"Blue\\Glass\" cannot be used: " + std::string(c.told) + ".");
    EXPECT_NE(picker.PlayedMovie().toStdString(), (glass / "v.swf").string());
    fs::remove(glass / c.file);
    testing::WriteText(glass / c.file, std::string(bytes, sizeof bytes));
  }
}

// A template's preview movie that would make more than a preview may is refused over the picker's
// player, by its path and why: on its header's length, or as soon as its body inflates past the
// bound. Before, each click inflated the whole body on the UI thread and the player was given
// whatever it made (a grey frame and nothing said).
TEST(TemplatePicker, APreviewMovieThatWouldMakeTooMuchIsRefusedByWhatItMakes) {
  const auto dir = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  const auto glass = dir / "Templates" / "Blue" / "Glass";
  const auto flat = dir / "Templates" / "Blue" / "Flat";
  const std::uint64_t over = kMaxPreviewMovieBytes + (1 << 20);
  // Whole as its header says, and larger than the bound.
  testing::WriteInflatingMovie(glass / "v.swf", static_cast<std::uint32_t>(over), over - 8);
  // A small header over a body that inflates past the bound.
  testing::WriteInflatingMovie(flat / "v.swf", 1000, over);
  {
    // The largest length a header can say, on a sparse file as long.
    std::ofstream(glass / "h.swf", std::ios::binary) << std::string("FWS\x0a\xff\xff\xff\xff", 8);
    std::filesystem::resize_file(glass / "h.swf", 0xFFFFFFFFull);
  }
  const std::unique_ptr<CSelTemplate> shown = ShownPicker(dir);
  ASSERT_NE(shown, nullptr);
  CSelTemplate& picker = *shown;
  const struct {
    std::filesystem::path movie;
    const char* reason;
  } cases[] = {
      {glass / "v.swf", "movie too large: the header says"},
      {glass / "h.swf", "movie too large: the header says 4294967295 bytes, more than the 64 MB"},
      {flat / "v.swf", "its compressed body inflates to more than the 64 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.movie.string());
    PlayEntryOf(picker, c.movie);
    ASSERT_EQ(picker.PlayedMovie().toStdString(), c.movie.string());
    ExpectMovieNotice(picker, c.movie, c.reason);
  }
}

// A catalogue of many categories, each naming a template whose folder is missing, is told in one
// message when it is read: the first templates by name and the rest counted, with a picture that is
// missing. Selecting each category then brings no box; a picture found unreadable only when its
// category is shown is told by the notice at the foot of the list. Before, the first box named one
// template, and each category selected brought a box of its own.
TEST(TemplatePicker, ACatalogueOfManyCategoriesIsToldInOneMessage) {
  constexpr int kCategories = 40;
  const auto dir = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  std::string xml = "<?xml version=\"1.0\"?>\n<Category>";
  for (int i = 0; i < kCategories; ++i) {
    const std::string n = std::to_string(1000 + i);
    xml += "<Templates><Name>C" + n + "</Name><template><Name>M" + n +
           "</Name><item><Type>1</Type><PicPath>\\v.png</PicPath></item></template></Templates>\n";
  }
  xml +=
      "<Templates><Name>Blue</Name><template><Name>Glass</Name>"
      "<item><Type>1</Type><PicPath>\\v.png</PicPath></item>"
      "<item><Type>2</Type><PicPath>\\h.png</PicPath></item></template>"
      "<template><Name>Flat</Name><item><Type>1</Type><PicPath>\\v.png</PicPath></item></template>"
      "</Templates></Category>\n";
  testing::WriteText(dir / "Templates.xml", xml);
  const auto blue = dir / "Templates" / "Blue";
  std::filesystem::remove(blue / "Glass" / "h.png");
  testing::WriteText(blue / "Flat" / "v.png", "not a picture");
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  const std::unique_ptr<CSelTemplate> shown = ShownPicker(dir);
  ASSERT_NE(shown, nullptr);
  CSelTemplate& picker = *shown;
  ASSERT_EQ(responder.Texts().size(), 1u);
  const std::string text = responder.Texts()[0];
  EXPECT_EQ(text.rfind(std::to_string(kCategories) + " templates of the catalogue are not installed", 0), 0u)
      << text;
  EXPECT_NE(text.find("C1009\\M1009"), std::string::npos) << text;
  EXPECT_NE(text.find("... and " + std::to_string(kCategories - 10) + " more."), std::string::npos) << text;
  EXPECT_NE(text.find((blue / "Glass" / "h.png").string()), std::string::npos) << text;
  EXPECT_EQ(text.find((blue / "Flat" / "v.png").string()), std::string::npos) << "found when shown: " << text;

  QTreeWidget* tree = picker.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), kCategories + 1);
  for (int i = 1; i < tree->topLevelItemCount(); ++i) {
    tree->setCurrentItem(tree->topLevelItem(i));
    QApplication::processEvents();
  }
  EXPECT_EQ(responder.Texts().size(), 1u);
  EXPECT_EQ(picker.Entries().size(), 1u);  // Glass's vertical picture
  const QLabel* notice = picker.PictureNotice();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->toolTip().contains(QString::fromStdString((blue / "Flat" / "v.png").string())))
      << notice->toolTip().toStdString();
  // A selection that leaves nothing out takes the notice away.
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_FALSE(notice->isVisible());
  EXPECT_EQ(responder.Texts().size(), 1u);
}

// The picker's thumbnails are decoded once each, off the UI thread: a filter click shows what was
// decoded, and only a picture changed on disk is decoded again. A picture within the program's pixel
// limit is shown, and one over it is told with its size. Before, every refill decoded every picture
// whole on the UI thread, Qt's own allocation limit refused a 6000 x 6000 picture, and a picture too
// large was told as no picture.
TEST(ThumbnailList, ThePickersThumbnailsAreDecodedOnceEach) {
  const auto dir = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  const auto glass = dir / "Templates" / "Blue" / "Glass";
  const auto flat = dir / "Templates" / "Blue" / "Flat";
  testing::WritePicture(glass / "v.png", 6000, 6000, QColor(Qt::red));
  // A header that declares 20000 x 20000 pixels.
  std::ofstream(flat / "v.png", std::ios::binary)
      << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0\0\0\0\0", 33);
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  CSelTemplate picker(CString(dir.string()), nullptr);
  picker.resize(640, 480);
  ASSERT_TRUE(picker.LoadTemplateCatalogue());
  ThumbnailStore& thumbnails = picker.List()->Thumbnails();
  thumbnails.WaitForDecodes();
  ASSERT_EQ(responder.Texts().size(), 1u);
  EXPECT_NE(
      responder.Texts()[0].find((flat / "v.png").string() + "\nIt is 20000 x 20000 pixels, larger than"),
      std::string::npos)
      << responder.Texts()[0];
  const auto centre = [&picker](int index) {
    return picker.List()->item(index)->icon().pixmap(kThumbnailSize).toImage().pixelColor(48, 48);
  };
  ASSERT_EQ(picker.List()->count(), 2);
  EXPECT_EQ(centre(0), QColor(Qt::red));
  EXPECT_EQ(centre(1), QColor(0, 150, 0));
  EXPECT_EQ(thumbnails.Decodes(), 2);

  // Refills show the thumbnails kept, at once.
  picker.SetFilter(kShowVertical);
  picker.SetFilter(kShowAll);
  ASSERT_EQ(picker.List()->count(), 2);
  EXPECT_EQ(centre(0), QColor(Qt::red));
  EXPECT_EQ(thumbnails.Decodes(), 2);

  // A picture rewritten is decoded again.
  testing::WritePicture(glass / "h.png", 300, 100, QColor(Qt::blue));
  picker.SetFilter(kShowHorizontal);
  thumbnails.WaitForDecodes();
  EXPECT_EQ(thumbnails.Decodes(), 3);
  ASSERT_EQ(picker.List()->count(), 1);
  EXPECT_EQ(centre(0), QColor(Qt::blue));
  EXPECT_EQ(responder.Texts().size(), 1u);
}

TEST(ThumbnailList, ItemsMoveOnlyInsideTheList) {
  const auto dir = zentrix::testing::OutputDir();
  CImageListCtr list;
  for (const char* name : {"a", "b", "c"}) {
    testing::WritePicture(dir / (std::string(name) + ".png"), 10, 10, QColor(Qt::gray));
    list.AddThumbnail(QString::fromStdString((dir / (std::string(name) + ".png")).string()));
  }
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.MoveItem(0, 2), 1);
  EXPECT_EQ(list.item(2)->text(), "a");
  EXPECT_EQ(list.item(0)->text(), "b");
  EXPECT_EQ(list.MoveItem(2, 1), 0);
  EXPECT_EQ(list.MoveItem(0, -1), 0);
  EXPECT_EQ(list.MoveItem(7, 0), 1);
  EXPECT_EQ(list.MoveItem(-1, 1), 0);
  list.MarkItem(1);
  EXPECT_EQ(list.MarkedItem(), 1);
  list.ClearItemStates();
  EXPECT_EQ(list.MarkedItem(), -1);
}

// The list as letters, one per item: each case's moves applied to "ABCDEF".
std::string Moved(const std::vector<ListMove>& moves) {
  std::string items = "ABCDEF";
  ApplyMoves(items, moves);
  return items;
}

TEST(ListMoves, ASetMovesOnePlaceAndKeepsItsOrderAtTheEnds) {
  const struct {
    std::vector<int> indices;
    bool down;
    const char* result;
  } cases[] = {
      {{1, 3}, false, "BADCEF"},
      {{1, 3}, true, "ACBEDF"},
      {{0}, false, "ABCDEF"},               // the first item cannot go up
      {{5}, true, "ABCDEF"},                // nor the last down
      {{0, 1, 3}, false, "ABDCEF"},         // a run held at the top stays whole
      {{3, 4, 5}, true, "ABCDEF"},          // likewise at the bottom
      {{0, 2}, false, "ACBDEF"},            // the held item does not block one further on
      {{4, 5, 2}, true, "ABDCEF"},          // given in any order
      {{1, 1, -1, 6, 9}, false, "BACDEF"},  // repeated and outside ones are left out
      {{}, true, "ABCDEF"},
  };
  for (const auto& c : cases) {
    const std::vector<ListMove> moves = StepMoves(6, c.indices, c.down);
    EXPECT_EQ(Moved(moves), c.result) << ::testing::PrintToString(c.indices) << (c.down ? " down" : " up");
    // Each is a single step, in the order the list takes them.
    for (std::size_t i = 0; i < moves.size(); ++i) {
      EXPECT_EQ(moves[i].distance, c.down ? 1 : -1);
      if (i > 0) {
        EXPECT_EQ(moves[i].index < moves[i - 1].index, c.down);
      }
    }
  }
}

TEST(ListMoves, AGatheredSetFormsOneRunAtTheTarget) {
  const struct {
    std::vector<int> indices;
    int target;
    const char* result;
  } cases[] = {
      {{1, 4}, 2, "ACBEDF"}, {{4, 1}, 0, "BEACDF"}, {{0, 5}, 5, "BCDEAF"}, {{0, 1}, 3, "CDEABF"},
      {{2}, 2, "ABCDEF"},    {{3, 5}, 0, "DFABCE"}, {{1}, 6, "ABCDEF"},    {{}, 1, "ABCDEF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Moved(GatherMoves(6, c.indices, c.target)), c.result)
        << ::testing::PrintToString(c.indices) << " at " << c.target;
}

TEST(ListMoves, DeletingSelectsTheItemThatTookTheLastPlace) {
  const struct {
    int count;
    std::vector<int> deleted;
    int selected;
  } cases[] = {
      {6, {1, 3}, 2}, {6, {5}, 4}, {6, {4, 5}, 3}, {6, {0}, 0}, {1, {0}, -1}, {6, {}, -1}, {6, {2, 2, 9}, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SelectionAfterDelete(c.count, c.deleted), c.selected) << ::testing::PrintToString(c.deleted);
}

// The list itself: items keep their selection as they move, a deletion selects the next, and
// a mouse drag moves nothing (no drag is ever started).
TEST(ThumbnailList, SelectedItemsMoveAndAreDeletedTogether) {
  CImageListCtr list;
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.resize(600, 300);
  const auto letters = [&list] {
    QString text;
    for (int i = 0; i < list.count(); ++i) text += list.item(i)->text();
    return text;
  };
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) list.addItem(name);
  EXPECT_EQ(list.MoveItemDown(0), 1);
  EXPECT_EQ(list.MoveItemUp(0), 0);
  EXPECT_EQ(letters(), "BACDEF");
  list.MarkItem(1);
  EXPECT_EQ(list.MoveItem(4, -3), 1);  // passes the marked item: it loses its mark
  EXPECT_EQ(list.MarkedItem(), -1);
  list.MarkItem(1);
  EXPECT_EQ(list.MoveItemDown(1), 1);  // the moved item keeps its mark
  EXPECT_EQ(list.MarkedItem(), 2);
  EXPECT_EQ(letters(), "BAECDF");

  for (int i : {0, 2, 5}) list.item(i)->setSelected(true);
  EXPECT_EQ(list.MoveSelectedItems(false), 2);
  EXPECT_EQ(letters(), "BEACFD");
  EXPECT_EQ(list.SelectedIndices(), (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(list.MoveSelectedItems(true), 3);
  EXPECT_EQ(letters(), "ABECDF");
  list.RememberSelection();
  EXPECT_EQ(list.RememberedItems(), (std::vector<int>{1, 2, 5}));

  // A press, a move onto another item and a release: the list's own handling, nothing moves.
  const QPoint from = list.visualItemRect(list.item(1)).center();
  const QPoint to = list.visualItemRect(list.item(4)).center();
  QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::ControlModifier, from);
  QTest::mouseMove(list.viewport(), to);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::ControlModifier, to);
  EXPECT_FALSE(list.IsDragging());
  EXPECT_EQ(letters(), "ABECDF");

  for (int i = 0; i < list.count(); ++i) list.item(i)->setSelected(i == 1 || i == 2 || i == 5);
  EXPECT_EQ(list.DeleteSelectedItems(), 3);
  EXPECT_EQ(letters(), "ACD");
  EXPECT_EQ(list.SelectedIndices(), (std::vector<int>{2}));
  list.selectAll();
  EXPECT_EQ(list.DeleteSelectedItems(), 3);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.DeleteSelectedItems(), 0);
}

TEST(ThumbnailList, EveryPathOfAListGetsItsThumbnail) {
  const auto dir = zentrix::testing::OutputDir();
  testing::WritePicture(dir / "one.png", 30, 10, QColor(Qt::red));
  testing::WritePicture(dir / "two.png", 10, 30, QColor(Qt::blue));
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  CImageListCtr list;
  const auto path = [&dir](const char* name) { return QString::fromStdString((dir / name).string()); };
  EXPECT_EQ(list.AddThumbnails({path("one.png"), path("missing.png"), path("two.png")}), 0);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), "one");
  EXPECT_EQ(list.item(1)->text(), "two");
  EXPECT_EQ(list.item(1)->icon().pixmap(kThumbnailSize).toImage().pixelColor(48, 48), QColor(Qt::blue));
  EXPECT_EQ(responder.Texts().size(), 1u);
}

TEST(SplitterBar, DragIsClampedAndReportsTheDistance) {
  SplitterDrag drag;
  drag.SetRange(30, 50, 100);
  drag.Start(100);
  EXPECT_EQ(drag.Move(10), 70);
  EXPECT_EQ(drag.Move(400), 150);
  EXPECT_EQ(drag.Move(120), 120);
  EXPECT_EQ(drag.Finish(), 20);
  EXPECT_FALSE(drag.IsDragging());
  EXPECT_EQ(drag.Finish(), 0);
  drag.Start(100);
  EXPECT_EQ(drag.Move(0), 70);
  EXPECT_EQ(drag.Finish(), -30);
  // A click without movement reports 0.
  drag.Start(100);
  EXPECT_EQ(drag.Finish(), 0);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint parentPoint) {
  const QPoint local = widget->mapFromParent(parentPoint);
  QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST(SplitterBar, BarsMoveInsideTheirRangeAndNotifyTheOwner) {
  QWidget owner;
  owner.resize(600, 400);
  auto* bar = new CSplitterCtrlEx(1, QRect(200, 0, 4, 400), &owner, 32801);
  EXPECT_EQ(bar->Orientation(), 1);
  EXPECT_EQ(bar->cursor().shape(), Qt::SizeHorCursor);
  std::vector<int> distances;
  QObject::connect(bar, &CSplitterCtrlEx::barMoved, [&](int id, int distance) {
    EXPECT_EQ(id, 32801);
    distances.push_back(distance);
  });
  // Never given a range: it cannot move.
  SendMouse(bar, QEvent::MouseButtonPress, {202, 10});
  SendMouse(bar, QEvent::MouseMove, {300, 10});
  SendMouse(bar, QEvent::MouseButtonRelease, {300, 10});
  EXPECT_EQ(bar->geometry().left(), 200);
  bar->SetRange(100, 50);
  SendMouse(bar, QEvent::MouseButtonPress, {202, 10});
  SendMouse(bar, QEvent::MouseMove, {400, 10});
  SendMouse(bar, QEvent::MouseButtonRelease, {400, 10});
  EXPECT_EQ(bar->geometry().left() + 2, 252);
  EXPECT_EQ(distances, (std::vector<int>{0, 50}));
  // Any orientation other than 1 is a horizontal bar.
  CSplitterCtrlEx other(7, QRect(0, 100, 600, 4), &owner, 32802);
  EXPECT_EQ(other.Orientation(), 2);
  EXPECT_EQ(other.cursor().shape(), Qt::SizeVerCursor);
}

}  // namespace
}  // namespace zentrix::editor

namespace zentrix::editor {
namespace {

TEST(QtMessageSink, MessagesPostedOnAnyThreadAreDeliveredOnTheUiThread) {
  QtMessageSink sink;
  std::vector<std::pair<UINT, std::thread::id>> received;
  ui::MessageWindow window([&](UINT message, WPARAM, LPARAM) {
    received.emplace_back(message, std::this_thread::get_id());
    return 0;
  });
  std::thread worker([&] { EXPECT_TRUE(PostMessage(window.hwnd(), 0x467, 0, 7)); });
  worker.join();
  EXPECT_TRUE(PostMessage(window.hwnd(), 0x402, 0, 0));
  EXPECT_TRUE(received.empty());  // posted, not sent
  QApplication::processEvents();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, 0x467u);
  EXPECT_EQ(received[1].first, 0x402u);
  EXPECT_EQ(received[0].second, std::this_thread::get_id());
  // A message for a window that has gone is dropped.
  HWND gone = nullptr;
  {
    ui::MessageWindow shortLived([&](UINT, WPARAM, LPARAM) {
      ADD_FAILURE() << "delivered to a closed window";
      return 0;
    });
    gone = shortLived.hwnd();
    PostMessage(gone, 0x402, 0, 0);
  }
  QApplication::processEvents();
  EXPECT_EQ(received.size(), 2u);
}

}  // namespace
}  // namespace zentrix::editor
