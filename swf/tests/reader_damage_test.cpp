// Damaged and hostile files: result codes, every truncation, seeded mutations, lying lengths and
// counts, deep nesting; never a crash, a hang or a huge allocation (the sanitizer build runs these).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/gdiplus/bitmap.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_base.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"

namespace {

using namespace reader_test;
using SWFMovieData::CMovie;
using SWFMovieData::CMovieProperty;

int ReadFile(const std::string& path, int keepRaw, std::unique_ptr<CMovie>* out = nullptr) {
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  const int result = ReadMovieFile(context, movie.get(), path.c_str(), nullptr, keepRaw);
  if (out) *out = std::move(movie);
  return result;
}

// The pictures of the movie's library, each expected to have read as 0 x 0.
size_t EmptyPictures(const CMovie& movie) {
  size_t pictures = 0;
  for (SWFMovieData::CSymbol* symbol : movie.properties->library) {
    auto* picture = dynamic_cast<SWFMovieData::CPicture*>(symbol);
    if (!picture) continue;
    ++pictures;
    EXPECT_TRUE(picture->bitmap && picture->bitmap->GetWidth() == 0) << "picture " << pictures;
  }
  return pictures;
}

int ReadHeader(const std::string& path, CMovieProperty& property) {
  CBuildContext context;
  return ReadMovieHeader(context, &property, path.c_str());
}

// A small movie of our writer: two shapes, a sprite, a label, actions, moves and a removal.
Bytes WrittenMovie(bool compressed) {
  using namespace swf_test;
  std::unique_ptr<CMovie> movie(NewMovie(4000, 3000, 0xFFFFFF, compressed));
  const uint32_t a = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  const uint32_t b = AddRect(movie.get(), 10, 10, 30, 30, 0xFF00FF00);
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber, "1Clip");
  Place(AddFrame(AddLayer(clip, 2), 1), b);
  CMovieClip* scene = AddScene(movie.get());
  Layer* moving = AddLayer(scene, 4);
  Place(AddFrame(moving, 1), a);
  for (uint32_t f = 2; f <= 4; ++f) Place(AddFrame(moving, f, kFrameChange), a, 50.0f * f, 0);
  Frame* clipFrame = AddFrame(AddLayer(scene, 2), 1);
  Place(clipFrame, clipNumber, 0, 0, "c");
  clipFrame->label = "go";
  SetActions(clipFrame, {0x07, 0x00});
  const std::string path =
      (zentrix::testing::OutputDir() / (compressed ? "small_cws.swf" : "small_fws.swf")).string();
  CBuildContext context;
  EXPECT_EQ(WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  return ReadAll(path);
}

TEST(ReaderDamage, ResultCodes) {
  struct Case {
    const char* name;
    Bytes bytes;
    int expected;
  };
  Bytes trailerTooLong = SwfFileBytes({End()});
  PutU32(trailerTooLong, 0xFA123456);
  PutU32(trailerTooLong, 100000);
  Bytes shortLength = SwfFileBytes({End()});
  shortLength[4] = 7;
  shortLength[5] = shortLength[6] = shortLength[7] = 0;
  Bytes projectorOfText(300, 'x');
  PutU32(projectorOfText, 0xFA123456);
  PutU32(projectorOfText, 100);
  const std::vector<Case> cases = {
      {"empty", {}, -2},
      {"seven_bytes", {'F', 'W', 'S', 8, 7, 0, 0}, -2},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, -2},
      {"lower_case", {'f', 'w', 's', 8, 8, 0, 0, 0}, -2},
      {"trailer_past_start", trailerTooLong, -2},
      {"file_length_below_header", shortLength, -2},
      {"projector_of_text", projectorOfText, -2},
      {"header_only", {'F', 'W', 'S', 8, 8, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    const std::string path = WriteTestFile(std::string(c.name) + ".swf", c.bytes);
    EXPECT_EQ(ReadFile(path, 0), c.expected) << c.name;
    CMovieProperty property;
    EXPECT_EQ(ReadHeader(path, property), c.expected) << c.name;
  }
  EXPECT_EQ(ReadFile("/nonexistent/folder/movie.swf", 0), -1);
  CMovieProperty property;
  EXPECT_EQ(ReadHeader("/nonexistent/folder/movie.swf", property), -1);
}

TEST(ReaderDamage, EveryTruncationOfASmallMovie) {
  zentrix::ui::ScriptedResponder responder;  // garbage may bring the question: answered with OK
  for (bool compressed : {false, true}) {
    const Bytes whole = WrittenMovie(compressed);
    for (size_t n = 0; n < whole.size(); ++n) {
      const std::string path =
          WriteTestFile(compressed ? "cut_cws.swf" : "cut_fws.swf", Bytes(whole.begin(), whole.begin() + n));
      std::unique_ptr<CMovie> movie;
      const int result = ReadFile(path, static_cast<int>(n % 2), &movie);
      if (n < 8)
        EXPECT_EQ(result, -2) << n;
      else
        EXPECT_EQ(result, 1) << n << (compressed ? " CWS" : " FWS");
    }
  }
}

TEST(ReaderDamage, SeededMutationsNeverCrash) {
  zentrix::ui::ScriptedResponder responder;
  std::mt19937 random(20261214);
  for (bool compressed : {false, true}) {
    const Bytes whole = WrittenMovie(compressed);
    for (int round = 0; round < 600; ++round) {
      Bytes bytes = whole;
      const int edits = 1 + static_cast<int>(random() % 8);
      for (int e = 0; e < edits; ++e) {
        const size_t at = 8 + random() % (bytes.size() - 8);
        switch (random() % 3) {
          case 0:
            bytes[at] = static_cast<uint8_t>(random());
            break;
          case 1:
            bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
          default:
            bytes[at] = (random() % 2) ? 0xFF : 0x00;
            break;
        }
      }
      const std::string path = WriteTestFile("mutated.swf", bytes);
      const int result = ReadFile(path, round % 2);
      EXPECT_TRUE(result == 1 || result == 0) << round;
    }
  }
}

TEST(ReaderDamage, LyingLengthsDoNotSizeAllocations) {
  // A header claiming 4 GiB over a few bytes, plain and compressed.
  Bytes plain = SwfFileBytes({PlaceObject2({}), ShowFrame(), End()});
  plain[4] = plain[5] = plain[6] = plain[7] = 0xFF;
  Bytes packed = SwfFileBytes({ShowFrame(), End()}, true);
  packed[4] = packed[5] = packed[6] = packed[7] = 0xFF;
  // A tag whose long length runs far past the data, and one claiming 65535 export entries.
  Bytes exports;
  PutU16(exports, 0xFFFF);
  Bytes pastEnd = SwfFileBytes({TagRecordBytes(2, {1, 0}, true), End()});
  pastEnd[pastEnd.size() - 6 - 4] = 0xFF;  // the u32 length's top byte: the record is now huge
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
           {"claim_fws", plain},
           {"claim_cws", packed},
           {"export_count", SwfFileBytes({TagRecordBytes(56, exports), End()})},
           {"past_end", pastEnd}}) {
    std::unique_ptr<CMovie> movie;
    EXPECT_EQ(ReadFile(WriteTestFile(name + ".swf", bytes), 1, &movie), 1) << name;
    EXPECT_LT(movie->rawDataLength, 65536u) << name;  // bounded by what the bytes present can give
  }
}

// Lossless pictures (codes 20 and 36) that claim up to 64 Mi pixels over a few bytes: each read as
// 0 x 0 at once, with nothing of the claimed size allocated (before, the first file took 0.79 GB
// and the second 2.6 GB, or ended the process when memory ran out).
TEST(ReaderDamage, LosslessPicturesClaimingMoreThanTheirDataCouldFillReadAsEmpty) {
  const Bytes oneTag = {0x46, 0x57, 0x53, 0x0a, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x01, 0x00,
                        0x07, 0x05, 0x01, 0x00, 0x05, 0x00, 0x20, 0x00, 0x20, 0x40, 0x00, 0x00, 0x00};
  Bytes eightTags = {0x46, 0x57, 0x53, 0x0a, 0x59, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x01, 0x00};
  for (uint8_t id = 1; id <= 8; ++id) {
    const Bytes tag = {0x07, 0x05, id, 0x00, 0x05, 0x00, 0x20, 0x00, 0x20};
    eightTags.insert(eightTags.end(), tag.begin(), tag.end());
  }
  eightTags.insert(eightTags.end(), {0x40, 0x00, 0x00, 0x00});
  const Bytes withAlpha = {0x46, 0x57, 0x53, 0x0a, 0x7e, 0x00, 0x00, 0x00, 0x00, 0x02, 0xff, 0xff, 0xff, 0x3f,
                           0x09, 0x16, 0x00, 0x00, 0x00, 0x00, 0x0b, 0x05, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0xe1,
                           0x3f, 0x05, 0x0d, 0x8b, 0x0d, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
  const struct {
    const char* name;
    const Bytes& bytes;
    size_t pictures;
  } cases[] = {{"lossless-8192x8192-no-data", oneTag, 1},
               {"lossless-8192x8192-x8", eightTags, 8},
               {"lossless2-7967x7967-in-22-bytes", withAlpha, 1}};
  for (const auto& c : cases) {
    for (int keepRaw : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + " keepRaw " + std::to_string(keepRaw));
      std::unique_ptr<CMovie> movie;
      EXPECT_EQ(ReadFile(WriteTestFile(std::string(c.name) + ".swf", c.bytes), keepRaw, &movie), 1);
      EXPECT_EQ(EmptyPictures(*movie), c.pictures);
    }
  }
}

// Found by probing: forty DefineBitsJPEG2 of this 141-byte JPEG, whose frame header claims
// 8000 x 8000, were each decoded whole (52 s and 2.4 GB); none was charged to the movie's budget.
TEST(ReaderDamage, JpegPicturesClaimingMoreThanTheirDataCouldFillReadAsEmpty) {
  Bytes jpeg = {0xff, 0xd8, 0xff, 0xdb, 0x00, 0x43, 0x00};
  jpeg.insert(jpeg.end(), 64, 0x01);  // quantisation table
  // Frame header (8000 x 8000, one component), two Huffman tables of one code each, a scan of one
  // byte, the end.
  const Bytes rest = {0xff, 0xc0, 0x00, 0x0b, 0x08, 0x1f, 0x40, 0x1f, 0x40, 0x01, 0x01, 0x11, 0x00, 0xff,
                      0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x00, 0xff, 0xd9};
  jpeg.insert(jpeg.end(), rest.begin(), rest.end());
  ASSERT_EQ(jpeg.size(), 141u);
  std::vector<Bytes> tags;
  for (uint16_t id = 1; id <= 40; ++id) {
    Bytes body;
    PutU16(body, id);
    body.insert(body.end(), jpeg.begin(), jpeg.end());
    tags.push_back(TagRecordBytes(21, body));
  }
  tags.push_back(ShowFrame());
  tags.push_back(End());
  std::unique_ptr<CMovie> movie;
  ASSERT_EQ(ReadFile(WriteTestFile("jpeg2-8000sq-x40.swf", SwfFileBytes(tags)), 0, &movie), 1);
  EXPECT_EQ(EmptyPictures(*movie), 40u);
}

TEST(ReaderDamage, DeepSpriteNestingIsKeptRaw) {
  // Sprites inside sprites, 40 deep: nesting past the limit travels as raw tags.
  Bytes inner = End();
  for (int level = 0; level < 40; ++level) {
    Bytes body;
    PutU16(body, static_cast<uint32_t>(level + 1));
    PutU16(body, 1);
    body.insert(body.end(), inner.begin(), inner.end());
    inner = TagRecordBytes(39, body, true);
  }
  zentrix::ui::ScriptedResponder responder;
  std::unique_ptr<CMovie> movie;
  EXPECT_EQ(ReadFile(WriteTestFile("nested.swf", SwfFileBytes({inner, End()})), 1, &movie), 1);
  EXPECT_EQ(movie->unparsedTags.size(), 1u);
  EXPECT_EQ(movie->scenes.size(), 1u);
}

TEST(ReaderDamage, ManyDepthsInDecreasingOrder) {
  // 20000 layers placed top first: rebuilt in bounded time, bottom layer first.
  std::vector<Bytes> tags;
  for (int depth = 20000; depth >= 1; --depth) {
    Place2 p;
    p.depth = static_cast<uint16_t>(depth);
    p.characterId = 1;
    tags.push_back(PlaceObject2(p));
  }
  tags.push_back(ShowFrame());
  tags.push_back(End());
  std::unique_ptr<CMovie> movie;
  ASSERT_EQ(ReadFile(WriteTestFile("depths.swf", SwfFileBytes(tags)), 0, &movie), 1);
  ASSERT_EQ(movie->scenes.at(0)->layers.size(), 20000u);
  EXPECT_STREQ(movie->scenes[0]->layers.front()->name.GetString(), "Layer 1");
  EXPECT_STREQ(movie->scenes[0]->layers.back()->name.GetString(), "Layer 20000");
}

TEST(ReaderQuestion, UnsupportedTagsAskOnceAndCancelDeclines) {
  // FileAttributes (69) comes first in every SWF 8 file; the parser does not model it.
  const std::string path =
      WriteTestFile("attributes.swf", SwfFileBytes({TagRecordBytes(69, {0, 0, 0, 0}), ShowFrame(), End()}));
  {
    zentrix::ui::ScriptedResponder responder;
    responder.Answer(IDOK);
    std::unique_ptr<CMovie> movie;
    EXPECT_EQ(ReadFile(path, 0, &movie), 1);
    ASSERT_EQ(responder.Requests().size(), 1u);
    EXPECT_EQ(
        responder.Requests()[0].text,
        "The SWF File may contain some unsupported features, they will be lost after importing. Do you want "
        "to continue?");
    EXPECT_EQ(responder.Requests()[0].type & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_EQ(movie->unparsedTags.size(), 1u);
  }
  {
    zentrix::ui::ScriptedResponder responder;
    responder.Answer(IDCANCEL);
    std::unique_ptr<CMovie> movie;
    EXPECT_EQ(ReadFile(path, 0, &movie), 0);
    EXPECT_EQ(responder.Requests().size(), 1u);
    EXPECT_EQ(movie->scenes.size(), 1u);  // what was parsed stays
  }
  {
    zentrix::ui::ScriptedResponder responder;
    EXPECT_EQ(ReadFile(path, 1), 1);
    EXPECT_TRUE(responder.Requests().empty());
  }
  // DoABC and DefineShape4 ask too; the movie keeps the DoABC tag.
  zentrix::ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  std::unique_ptr<CMovie> movie;
  EXPECT_EQ(
      ReadFile(WriteTestFile("abc.swf", SwfFileBytes({TagRecordBytes(82, {1, 2, 3}), End()})), 0, &movie), 1);
  EXPECT_EQ(responder.Requests().size(), 1u);
  EXPECT_NE(movie->doAbcTag, nullptr);
}

Bytes PlaceAt1() {
  Place2 p;
  p.characterId = 1;
  return PlaceObject2(p);
}

// A record whose body ends inside its fields gives the model nothing: it is kept as it is, like a
// record the model does not take (so a reader without keepRaw asks whether to go on), never read
// in part with zeros for the rest.
TEST(ReaderDamage, ShortBodiesAreKeptWholeNotHalfRead) {
  // DefineShape 1: an empty RECT, no styles, only the end record.
  const Bytes shape = TagRecordBytes(2, {1, 0, 0x08, 0x00, 0, 0, 0x00, 0x00});
  struct Case {
    const char* name;
    std::vector<Bytes> tags;  // the damaged record is the last but ShowFrame and End
    uint32_t code;
    std::function<void(const CMovie&)> check;
  } cases[] = {
      {"SetBackgroundColor of two bytes",
       {TagRecordBytes(9, {0x10, 0x20})},
       9,
       [](const CMovie& m) { EXPECT_EQ(m.properties->backgroundColor, 0xFFFFFFu); }},
      {"FrameLabel without its NUL",
       {TagRecordBytes(43, {'g', 'o'})},
       43,
       [](const CMovie& m) {
         for (const SWFMovieData::Layer* layer : m.scenes.at(0)->layers)
           EXPECT_STRNE(layer->name.GetString(), "Label Layer");
       }},
      {"PlaceObject2 that ends inside its matrix",
       {shape, TagRecordBytes(26, {0x06, 0x01, 0x00, 0x01, 0x00, 0xC0})},
       26,
       [](const CMovie& m) { EXPECT_TRUE(m.scenes.at(0)->layers.empty()); }},
      {"RemoveObject2 of one byte",
       {shape, PlaceAt1(), ShowFrame(), TagRecordBytes(28, {0x01})},
       28,
       [](const CMovie& m) {
         ASSERT_EQ(m.scenes.at(0)->layers.size(), 1u);
         EXPECT_EQ(m.scenes[0]->layers[0]->frames.size(), 1u);  // no empty key frame of a removal
       }},
      {"ExportAssets whose second name is cut off",
       {shape, TagRecordBytes(56, {2, 0, 1, 0, 'a', 0, 1, 0, 'b'})},
       56,
       [](const CMovie& m) { EXPECT_STREQ(m.properties->library.at(0)->linkageName.GetString(), ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> tags = c.tags;
    tags.push_back(ShowFrame());
    tags.push_back(End());
    {
      zentrix::ui::ScriptedResponder responder;
      responder.Answer(IDOK);
      std::unique_ptr<CMovie> movie;
      ASSERT_EQ(ReadFile(WriteTestFile("short_body.swf", SwfFileBytes(tags)), 0, &movie), 1);
      EXPECT_EQ(responder.Requests().size(), 1u);
      EXPECT_EQ(movie->unparsedTags.size(), 1u);
      if (!movie->unparsedTags.empty()) {
        EXPECT_EQ(movie->unparsedTags[0]->GetCode(), c.code);
        EXPECT_EQ(movie->unparsedTags[0]->GetBodyLength() + 2, tags[tags.size() - 3].size());
      }
      c.check(*movie);
    }
  }
  // The header reader takes no colour from a record too short for it either.
  CMovieProperty property;
  property.backgroundColor = 0xABCDEF;
  ASSERT_EQ(ReadHeader(WriteTestFile("short_bg.swf",
                                     SwfFileBytes({TagRecordBytes(9, {0x10, 0x20}), ShowFrame(), End()})),
                       property),
            1);
  EXPECT_EQ(property.backgroundColor, 0xABCDEFu);
}

TEST(ReaderHeader, BackgroundAfterAShowFrameAndNoneAtAll) {
  CMovieProperty property;
  property.backgroundColor = 0x123456;
  ASSERT_EQ(
      ReadHeader(WriteTestFile("late_bg.swf", SwfFileBytes({ShowFrame(), BackgroundColor(0x10, 0x20, 0x30),
                                                            ShowFrame(), End()},
                                                           true, 9, 2)),
                 property),
      1);
  EXPECT_EQ(property.backgroundColor, 0x302010u);
  EXPECT_EQ(property.frameCount, 2u);
  EXPECT_EQ(property.compressed, 1);
  EXPECT_EQ(property.version, 9);
  EXPECT_EQ(property.width, 11000);

  CMovieProperty untouched;
  untouched.backgroundColor = 0xABCDEF;
  ASSERT_EQ(ReadHeader(WriteTestFile("no_bg.swf", SwfFileBytes({ShowFrame(), End()})), untouched), 1);
  EXPECT_EQ(untouched.backgroundColor, 0xABCDEFu);
}

TEST(ReaderDefinitions, LibraryIndexFollowsCharacterIds) {
  using namespace swf_test;
  std::unique_ptr<CMovie> written(NewMovie());
  AddRect(written.get(), 0, 0, 10, 10, 0xFF000000);
  const std::string source = (zentrix::testing::OutputDir() / "one_shape.swf").string();
  {
    CBuildContext context;
    Place(AddFrame(AddLayer(AddScene(written.get()), 1), 1), 1);
    ASSERT_EQ(WriteMovieFile(context, written.get(), source.c_str(), nullptr, 0), 1);
  }
  // Take the written DefineShape3 and give it id 5, then define id 5 again with DefineShape3.
  SwfFile swf = ReadSwf(source);
  Bytes shape;
  for (const Tag& t : swf.tags)
    if (t.code == 32) shape = t.body;
  ASSERT_FALSE(shape.empty());
  shape[0] = 5;
  shape[1] = 0;
  Bytes exportBody;
  PutU16(exportBody, 2);
  PutU16(exportBody, 9);  // never defined
  exportBody.insert(exportBody.end(), {'n', 'o', 0});
  PutU16(exportBody, 5);
  exportBody.insert(exportBody.end(), {'s', 'h', 'a', 'p', 'e', 0});
  std::unique_ptr<CMovie> movie;
  ASSERT_EQ(
      ReadFile(WriteTestFile("id5.swf", SwfFileBytes({TagRecordBytes(32, shape), TagRecordBytes(32, shape),
                                                      TagRecordBytes(56, exportBody), End()})),
               0, &movie),
      1);
  const auto& library = movie->properties->library;
  ASSERT_EQ(library.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(library[i], nullptr);
  ASSERT_NE(library[4], nullptr);
  EXPECT_EQ(library[4]->GetCharacterId(), 5);
  EXPECT_STREQ(library[4]->linkageName.GetString(), "1shape");
}

}  // namespace

namespace {

using namespace reader_test;

Bytes SpriteRecord(uint16_t id, const std::vector<Bytes>& body) {
  Bytes b;
  PutU16(b, id);
  PutU16(b, 1);
  for (const Bytes& t : body) b.insert(b.end(), t.begin(), t.end());
  return TagRecordBytes(39, b, true);
}

TEST(ReaderDamage, DefinitionsInsideSpritesReplaceNothingBeingRead) {
  // A sprite whose body defines its own id, JPEG tables read inside a sprite and then replaced,
  // a DefineBits outside, and font info for a font of a timeline that never ends.
  Bytes shape;
  PutU16(shape, 5);
  shape.insert(shape.end(), {0x00, 0, 0, 0, 0x10, 0x00});  // empty RECT, no styles, end
  Bytes jpegTables = {0xFF, 0xD8, 0xFF, 0xD9};
  Bytes bits;
  PutU16(bits, 6);
  bits.insert(bits.end(), {0xFF, 0xD8, 0xFF, 0xD9});
  Bytes font;
  PutU16(font, 7);
  PutU16(font, 0);  // no glyphs
  Bytes info;
  PutU16(info, 7);
  info.push_back(1);
  info.push_back('F');
  info.push_back(0);
  const std::string path = WriteTestFile(
      "sprite_redefines.swf",
      SwfFileBytes(
          {SpriteRecord(5, {TagRecordBytes(2, shape), TagRecordBytes(8, jpegTables), ShowFrame(), End()}),
           TagRecordBytes(8, jpegTables), TagRecordBytes(6, bits), TagRecordBytes(10, font),
           SpriteRecord(8, {TagRecordBytes(13, info), ShowFrame()}), ShowFrame()}));
  zentrix::ui::ScriptedResponder responder;
  for (int keepRaw : {0, 1}) {
    std::unique_ptr<CMovie> movie;
    EXPECT_EQ(ReadFile(path, keepRaw, &movie), 1);
    ASSERT_GE(movie->properties->library.size(), 7u);
    EXPECT_EQ(movie->properties->library[4]->GetKind(), SWFMovieData::kKindMovieClip);
    EXPECT_EQ(movie->scenes.size(), 1u);  // the main stream ends without End, where its data ends
  }
}

}  // namespace
