// Symbols of every kind the writer produces, read back through the sprite parser: pictures with
// bitmap fills, buttons with their records, static and edit texts with their fonts.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/gdiplus/bitmap.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/movie_fixtures.h"

namespace {

using namespace swf_test;

// A 4 x 4, fully opaque bitmap of one colour, so any pixel read back shows whether the colour
// survived.
std::shared_ptr<Gdiplus::Bitmap> PlainBitmap(uint8_t r, uint8_t g, uint8_t b) {
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(4, 4, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(255, r, g, b));
  return bitmap;
}

// A static text of one Arial run in a 4000 x 800 twip field; answers its symbol number.
uint32_t AddArialText(CMovie* movie, const char* text, uint16_t size) {
  // One paragraph with one Arial run. The field goes to the library through AddSymbol, whose
  // number is returned.
  auto* field = new CTextField();
  field->xmax = 4000;
  field->ymax = 800;
  TextParagraph paragraph;
  TextRun run;
  run.face = "Arial";
  run.size = size;
  run.text = text;
  paragraph.runs.push_back(run);
  field->paragraphs.push_back(paragraph);
  return movie->properties->AddSymbol(field);
}

TEST(ReaderSymbols, PicturesButtonsAndTextsComeBack) {
  std::unique_ptr<CMovie> movie(NewMovie());
  auto* picture = new CPicture();
  picture->bitmap = PlainBitmap(0, 128, 255);
  picture->format = 2;
  const uint32_t pictureNumber = movie->properties->AddSymbol(picture);
  // The rectangle's first fill is turned into a clipped bitmap fill naming the picture. Symbol
  // numbers start at 1, hence library[filled - 1].
  const uint32_t filled = AddRect(movie.get(), 0, 0, 80, 80, 0xFF000000);
  auto* shape = static_cast<CShape*>(movie->properties->library[filled - 1]);
  shape->fillStyles[0].type = kFillClippedBitmap;
  shape->fillStyles[0].bitmap = static_cast<uint16_t>(pictureNumber);

  // A button whose record names the bitmap-filled shape.
  CBtn* button = ButtonOf(filled);
  const uint32_t buttonNumber = movie->properties->AddSymbol(button);

  const uint32_t textNumber = AddArialText(movie.get(), "Home", 480);

  Frame* frame = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  Place(frame, buttonNumber, 10, 10, "go_btn");
  Place(frame, textNumber, 100, 100);

  const std::string path = (zentrix::testing::OutputDir() / "symbols.swf").string();
  {
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  }
  // Created after the write, so only questions raised by the read are recorded.
  zentrix::ui::ScriptedResponder responder;
  auto read = std::make_unique<CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, read.get(), path.c_str(), nullptr, 0), 1);
  EXPECT_TRUE(responder.Requests().empty());

  const auto& library = read->properties->library;
  std::vector<int32_t> kinds;
  // An empty library slot becomes -1, so a gap shows in the comparison instead of being
  // dereferenced.
  for (const CSymbol* s : library) kinds.push_back(s ? s->GetKind() : -1);
  // Written in first-use order: the picture, the shape, the button, the font, the text.
  ASSERT_EQ(kinds, (std::vector<int32_t>{kKindPicture, kKindShape, kKindButton, kKindFont, kKindTextField}));

  const auto* readPicture = static_cast<const CPicture*>(library[0]);
  ASSERT_TRUE(readPicture->bitmap);
  EXPECT_EQ(readPicture->bitmap->GetWidth(), 4u);
  Gdiplus::Color pixel;
  readPicture->bitmap->GetPixel(1, 1, &pixel);
  // The source colour is (0, 128, 255); its blue channel must come back as 255.
  EXPECT_EQ(pixel.GetB(), 255);
  const auto* readShape = static_cast<const CShape*>(library[1]);
  // The fill now names 1, the picture's number in the read library.
  EXPECT_EQ(readShape->fillStyles.at(0).bitmap, 1);
  EXPECT_EQ(readShape->Dependencies(), (std::vector<uint32_t>{1}));
  const auto* readButton = static_cast<const CBtn*>(library[2]);
  ASSERT_EQ(readButton->records.size(), 1u);
  // The button's record names 2, the shape's number after the read.
  EXPECT_EQ(readButton->records[0].symbol, 2);
  EXPECT_EQ(readButton->records[0].stateFlags, 0x0F);
  const auto* font = static_cast<const FontRecord*>(library[3]);
  // "Home" has four distinct characters, so the font must carry at least four codes.
  EXPECT_GE(font->CodeCount(), 4);
  const auto* readText = static_cast<const CTextField*>(library[4]);
  ASSERT_EQ(readText->paragraphs.size(), 1u);
  ASSERT_FALSE(readText->paragraphs[0].runs.empty());
  EXPECT_STREQ(readText->paragraphs[0].runs[0].text.GetString(), "Home");

  ASSERT_EQ(read->scenes.size(), 1u);
  const CMovieClip* scene = read->scenes[0];
  ASSERT_EQ(scene->layers.size(), 2u);  // one display layer per depth
  // The button reads back as symbol 3 and the text as symbol 5, because the font the writer added
  // takes slot 4.
  EXPECT_EQ(scene->layers[0]->frames[0]->elements[0]->symbol, 3u);
  EXPECT_STREQ(scene->layers[0]->frames[0]->elements[0]->instanceName.GetString(), "go_btn");
  EXPECT_EQ(scene->layers[1]->frames[0]->elements[0]->symbol, 5u);
  EXPECT_EQ(scene->Dependencies(), (std::vector<uint32_t>{3, 5}));
}

}  // namespace

namespace {

using namespace swf_test;

// The source movie adds an alpha picture, a repeating bitmap fill, button actions and an edit
// text, so mutations land in more tag kinds.
TEST(ReaderSymbols, MutatedSymbolTagsNeverCrash) {
  // The symbols movie of the test above, its bytes mutated with a fixed seed.
  std::unique_ptr<CMovie> movie(NewMovie());
  auto* picture = new CPicture();
  picture->bitmap = PlainBitmap(10, 20, 30);
  picture->format = 2;
  picture->alpha = 1;
  const uint32_t pictureNumber = movie->properties->AddSymbol(picture);
  const uint32_t filled = AddRect(movie.get(), 0, 0, 80, 80, 0xFF000000);
  static_cast<CShape*>(movie->properties->library[filled - 1])->fillStyles[0].type = kFillRepeatingBitmap;
  static_cast<CShape*>(movie->properties->library[filled - 1])->fillStyles[0].bitmap =
      static_cast<uint16_t>(pictureNumber);
  CBtn* button = ButtonOf(filled);
  static uint8_t press[] = {0x07, 0x00};
  button->actions = DataBlock{press, 2};
  const uint32_t buttonNumber = movie->properties->AddSymbol(button);
  const uint32_t textNumber = AddArialText(movie.get(), "Menu", 400);
  auto* edit = new CTextField();
  edit->textKind = 1;
  edit->xmax = 3000;
  edit->ymax = 500;
  edit->fontFace = "Arial";
  edit->initialText = "edit";
  edit->embedCharacters = "edit";
  const uint32_t editNumber = movie->properties->AddSymbol(edit);
  Frame* frame = AddFrame(AddLayer(AddScene(movie.get()), 2), 1);
  Place(frame, buttonNumber, 10, 10, "b");
  Place(frame, textNumber, 100, 100);
  Place(frame, editNumber, 200, 200, "e");
  const std::string path = (zentrix::testing::OutputDir() / "symbols_source.swf").string();
  {
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  }
  const std::vector<uint8_t> whole = ReadAll(path);
  zentrix::ui::ScriptedResponder responder;
  // A fixed seed makes every round repeat exactly, so a failure can be replayed by its round
  // number.
  std::mt19937 random(4242);
  // One path is rewritten every round, so each read sees only that round's bytes.
  const std::string mutated = (zentrix::testing::OutputDir() / "symbols_mutated.swf").string();
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = whole;
    // Each round changes 1 + round % 6 bytes, from 1 to 6. Indices start at 8, so the SWF
    // signature, version and length stay intact and the damage lands in the tags.
    for (int e = 0; e < 1 + round % 6; ++e)
      bytes[8 + random() % (bytes.size() - 8)] = static_cast<uint8_t>(random());
    zentrix::testing::WriteFile(mutated, bytes);
    auto read = std::make_unique<CMovie>();
    CBuildContext context;
    // round % 2 alternates the raw-data mode, so both read paths see damaged input.
    const int result = ReadMovieFile(context, read.get(), mutated.c_str(), nullptr, round % 2);
    // A damaged file may be rejected with 0, but any other code or a crash fails the round.
    EXPECT_TRUE(result == 1 || result == 0) << round;
  }
  // Every cut of the file.
  for (size_t n = 8; n < whole.size(); n += 3) {
    zentrix::testing::WriteFile(mutated, std::vector<uint8_t>(whole.begin(), whole.begin() + n));
    auto read = std::make_unique<CMovie>();
    CBuildContext context;
    EXPECT_EQ(ReadMovieFile(context, read.get(), mutated.c_str(), nullptr, 0), 1) << n;
  }
}

}  // namespace
