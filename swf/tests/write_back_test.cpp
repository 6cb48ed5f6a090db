// Files read and written back through libravlin.so as a caller does (ParseSWF with keepRaw 0, then
// BuildSWF): what the file holds comes back, or the caller hears that it does not. The files are
// in tests/data (tests/data/README.md says what each holds) or made here.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/util/work_context.h"

#if defined(RAVLIN_SO_PATH) && defined(SWF_TEST_DATA_DIR)

namespace {

using namespace swf_test;
namespace fs = std::filesystem;

using WriteBackBuildFn = int (*)(CMovie*, const char*, CWorkContext*, int);
using WriteBackSceneFn = int (*)(CMovie*, CMovieClip*, const char*, CWorkContext*);
using WriteBackDeleteFn = void (*)(CMovie*);
using WriteBackParseFn = int (*)(CMovie**, const char*, CWorkContext*, int);

fs::path DataFile(const char* name) {
  return fs::path(SWF_TEST_DATA_DIR) / name;
}

// Answers the unsupported-content question with OK and counts it.
class CountingContext : public CWorkContext {
 public:
  CountingContext() : CWorkContext(0, 0, 0, 100, 1) {}
  int AskUser(const char*, UINT) override {
    ++questions;
    return IDOK;
  }
  int questions = 0;
};

// One file read and written back.
struct WriteBackResult {
  int parsed = 0;
  int questions = 0;  // the read's question about content it cannot keep
  int built = 0;
  std::string buildText;  // the build's work context text
  fs::path output;
};

class WriteBack : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    build_ = Lookup<WriteBackBuildFn>(library_, "BuildSWF");
    buildScene_ = Lookup<WriteBackSceneFn>(library_, "BuildScene");
    delete_ = Lookup<WriteBackDeleteFn>(library_, "DeleteMovie");
    parse_ = Lookup<WriteBackParseFn>(library_, "ParseSWF");
    ASSERT_TRUE(build_ && buildScene_ && delete_ && parse_);
  }
  void TearDown() override {
    if (library_) dlclose(library_);
  }

  // Reads input into a movie the caller releases with delete_.
  CMovie* Read(const fs::path& input, WriteBackResult& result) {
    CountingContext reading;
    CMovie* movie = nullptr;
    result.parsed = parse_(&movie, input.c_str(), &reading, 0);
    result.questions = reading.questions;
    return movie;
  }

  WriteBackResult RoundTrip(const fs::path& input, int keepIds) {
    WriteBackResult result;
    CMovie* movie = Read(input, result);
    result.output = zentrix::testing::OutputDir() /
                    (input.stem().string() + "_ids" + std::to_string(keepIds) + "_back.swf");
    fs::remove(result.output);
    CWorkContext writing(0, 0, 0, 100, 1);
    result.built = build_(movie, result.output.c_str(), &writing, keepIds);
    result.buildText = writing.GetText().GetString();
    delete_(movie);
    return result;
  }

  void* library_ = nullptr;
  WriteBackBuildFn build_ = nullptr;
  WriteBackSceneFn buildScene_ = nullptr;
  WriteBackDeleteFn delete_ = nullptr;
  WriteBackParseFn parse_ = nullptr;
};

size_t CountCode(const SwfFile& swf, std::initializer_list<uint32_t> codes) {
  return static_cast<size_t>(std::count_if(swf.tags.begin(), swf.tags.end(), [&](const Tag& t) {
    return std::find(codes.begin(), codes.end(), t.code) != codes.end();
  }));
}

// DefineShape of id 1: a 2000 x 2000 twips red square.
reader_test::Bytes SquareShapeBody() {
  return {0x01, 0x00, 0x60, 0x00, 0x3e, 0x80, 0x00, 0x3e, 0x80, 0x01, 0x00, 0xff, 0x00, 0x00, 0x00,
          0x10, 0x14, 0x27, 0xa1, 0xf4, 0x3a, 0x5f, 0x43, 0xa2, 0x0c, 0x3a, 0x60, 0xc0, 0x00};
}

// A main timeline of `frames` frames whose first shows the square.
reader_test::Bytes FramesFile(uint32_t frames) {
  std::vector<reader_test::Bytes> tags;
  tags.push_back(reader_test::TagRecordBytes(kTagDefineShape, SquareShapeBody()));
  reader_test::Place2 place;
  place.characterId = 1;
  tags.push_back(reader_test::PlaceObject2(place));
  for (uint32_t i = 0; i < frames; ++i) tags.push_back(reader_test::ShowFrame());
  tags.push_back(reader_test::End());
  return reader_test::SwfFileBytes(tags, true);
}

TEST_F(WriteBack, ATimelinePastTheLastFrameKeepsTheFramesTheFormatNames) {
  // 65,536 frames, the header saying 65,536 (wrapped to 0) or 1: the read keeps 65,535 frames and
  // says that the rest is lost; the written movie holds them, with the shape and its placement.
  struct Case {
    fs::path input;
    uint32_t framesRead;
    int questions;
  };
  const Case cases[] = {
      {DataFile("fr_65536.swf"), 65535, 1},
      {DataFile("fr_hdr1.swf"), 65535, 1},
      {reader_test::WriteTestFile("frames_65535.swf", FramesFile(65535)), 65535, 0},  // at the limit
      {reader_test::WriteTestFile("frames_65536.swf", FramesFile(65536)), 65535, 1},  // one past
  };
  for (const Case& c : cases) {
    for (int keepIds : {0, 1}) {
      SCOPED_TRACE(c.input.filename().string() + " keepIds " + std::to_string(keepIds));
      const WriteBackResult r = RoundTrip(c.input, keepIds);
      EXPECT_EQ(r.parsed, 1);
      EXPECT_EQ(r.questions, c.questions);
      ASSERT_EQ(r.built, 1);
      const SwfFile swf = ReadSwf(r.output);
      EXPECT_EQ(swf.frameCount, c.framesRead);
      EXPECT_EQ(CountCode(swf, {kTagShowFrame}), c.framesRead);
      EXPECT_EQ(CountCode(swf, {kTagDefineShape, kTagDefineShape2, kTagDefineShape3}), 1u);
      EXPECT_EQ(CountCode(swf, {kTagPlaceObject, kTagPlaceObject2}), 1u);
    }
  }
}

// A movie that no SWF file can hold, read from a file or made in memory: BuildSWF and BuildScene
// fail with -1 and the reason, throw nothing into the caller, and leave a file already at the path
// as it was.
TEST_F(WriteBack, AMovieTheFormatCannotHoldFailsAndSaysWhy) {
  // 65,536 fills: more than the 15-bit style fields of a written shape name.
  WriteBackResult read;
  CMovie* styles = Read(DataFile("st_65534_pick2.swf"), read);
  ASSERT_EQ(read.parsed, 1);
  // A translation of 3,000,000,000 twips: past the 31 bits of a matrix field.
  std::unique_ptr<CMovie> far(NewMovie());
  Place(AddFrame(AddLayer(AddScene(far.get()), 1), 1), AddRect(far.get(), 0, 0, 100, 100, 0xFF0000FF), 3e9f,
        0);
  // A read movie written with its ids keeps the shape's own record, which holds it: only a build
  // that writes the shape anew (BuildSWF, keepIds 0) is refused. BuildScene keeps ids.
  struct Case {
    const char* name;
    CMovie* movie;
    bool scene;
  };
  const Case cases[] = {{"styles", styles, false}, {"far", far.get(), false}, {"far", far.get(), true}};
  for (const auto& [name, movie, scene] : cases) {
    SCOPED_TRACE(std::string(name) + (scene ? " BuildScene" : " BuildSWF"));
    const fs::path output = zentrix::testing::OutputDir() / (std::string("refused_") + name + ".swf");
    const std::vector<uint8_t> before = {'k', 'e', 'p', 't'};
    zentrix::testing::WriteFile(output, before);
    CWorkContext writing(0, 0, 0, 100, 1);
    int built = 0;
    try {
      built = scene ? buildScene_(movie, movie->scenes.at(0), output.c_str(), &writing)
                    : build_(movie, output.c_str(), &writing, 0);
    } catch (...) {
      ADD_FAILURE() << "an exception reached the caller";
    }
    EXPECT_EQ(built, -1);
    EXPECT_NE(std::string(writing.GetText().GetString()).find("Nothing was written"), std::string::npos);
    EXPECT_EQ(ReadAll(output), before);
  }
  delete_(styles);
}

// The 65,536th style of a shape (the second of a later array of new styles) cannot be named by a
// 16-bit number: the shape ends at the change that takes it (its first four edges, in the first
// fill, stay), and no change names another style.
TEST_F(WriteBack, TheStylePastThe65535thEndsTheShape) {
  WriteBackResult read;
  CMovie* movie = Read(DataFile("st_65534_pick2.swf"), read);
  ASSERT_EQ(read.parsed, 1);
  const CShape* shape = nullptr;
  for (const CSymbol* symbol : movie->properties->library)
    if (symbol && symbol->GetKind() == kKindShape) shape = static_cast<const CShape*>(symbol);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->styleChanges.size(), 1u);
  EXPECT_EQ(shape->styleChanges[0], (StyleChange{0, 1, 0}));
  EXPECT_EQ(shape->outline.size(), 5u);
  delete_(movie);
}

// A matrix the file holds: scale and rotate-skew as 16.16 fields, translation as twips.
struct RawMatrix {
  int32_t scaleX = 65536, scaleY = 65536, skew0 = 0, skew1 = 0, tx = 0, ty = 0;
  bool operator==(const RawMatrix&) const = default;
};

int FieldWidth(std::initializer_list<int32_t> values) {
  int n = 1;
  for (int32_t v : values)
    while (n < 32 && (v < -(int64_t{1} << (n - 1)) || v >= (int64_t{1} << (n - 1)))) ++n;
  return n;
}

void WriteFieldPair(CBitStream& s, int32_t a, int32_t b) {
  const int n = FieldWidth({a, b});
  BitStreamWriteBits(s, static_cast<uint32_t>(n), 5);
  BitStreamWriteSignedBits(s, a, n);
  BitStreamWriteSignedBits(s, b, n);
}

reader_test::Bytes RawMatrixBytes(const RawMatrix& m) {
  uint8_t buffer[32] = {};
  CBitStream s;
  BitStreamOpen(s, buffer, sizeof buffer);
  const bool scale = m.scaleX != 65536 || m.scaleY != 65536;
  BitStreamWriteBit(s, scale);
  if (scale) WriteFieldPair(s, m.scaleX, m.scaleY);
  const bool skew = m.skew0 != 0 || m.skew1 != 0;
  BitStreamWriteBit(s, skew);
  if (skew) WriteFieldPair(s, m.skew0, m.skew1);
  WriteFieldPair(s, m.tx, m.ty);
  BitStreamAlignWrite(s);
  return reader_test::Bytes(buffer, buffer + BitStreamByteCount(s));
}

// The matrix of the first PlaceObject2 that carries one.
RawMatrix WrittenMatrix(const SwfFile& swf) {
  for (const Tag& t : swf.tags) {
    if (t.code != kTagPlaceObject2 || t.body.empty() || !(t.body[0] & 0x04)) continue;
    std::vector<uint8_t> body = t.body;
    body.resize(body.size() + 16, 0);
    CBitStream s;
    BitStreamOpen(s, body.data(), static_cast<uint32_t>(body.size()));
    BitStreamSkipBits(s, 8 * ((t.body[0] & 0x02) ? 5 : 3));
    RawMatrix m;
    if (BitStreamReadBit(s)) {
      const int n = static_cast<int>(BitStreamReadBits(s, 5));
      m.scaleX = BitStreamReadSignedBits(s, n);
      m.scaleY = BitStreamReadSignedBits(s, n);
    }
    if (BitStreamReadBit(s)) {
      const int n = static_cast<int>(BitStreamReadBits(s, 5));
      m.skew0 = BitStreamReadSignedBits(s, n);
      m.skew1 = BitStreamReadSignedBits(s, n);
    }
    const int n = static_cast<int>(BitStreamReadBits(s, 5));
    m.tx = BitStreamReadSignedBits(s, n);
    m.ty = BitStreamReadSignedBits(s, n);
    return m;
  }
  ADD_FAILURE() << "no placement with a matrix";
  return {};
}

// The square placed once with the matrix.
fs::path PlacedWith(const std::string& name, const RawMatrix& m) {
  reader_test::Bytes place = {0x06, 0x01, 0x00, 0x01, 0x00};  // character and matrix, depth 1, id 1
  const reader_test::Bytes matrix = RawMatrixBytes(m);
  place.insert(place.end(), matrix.begin(), matrix.end());
  return reader_test::WriteTestFile(
      name, reader_test::SwfFileBytes({reader_test::TagRecordBytes(kTagDefineShape, SquareShapeBody()),
                                       reader_test::TagRecordBytes(kTagPlaceObject2, place),
                                       reader_test::ShowFrame(), reader_test::End()}));
}

TEST_F(WriteBack, MatrixValuesComeBackExactlyOrTheReadSaysSo) {
  // A value the model holds exactly comes back as the file held it, also at the ends of the 31
  // bits a field can take; one it holds only rounded (a float keeps 24 bits) is lost with the
  // read's question, never silently. 2^30 - 1, which a float rounds to 2^30 (past the field), is
  // held as the float next below, 2^30 - 64, and written back as that.
  constexpr int32_t kMost = (1 << 30) - 1, kLeast = -(1 << 30), kMostHeld = (1 << 30) - 64;
  RawMatrix tx24, tx20M, tx30, sbig, rbig, sneg30, tx2p24, sfine, tx30Held, sneg30Held;
  tx24.tx = 16777217, tx24.ty = -16777217;
  tx20M.tx = 20000001;
  tx30.tx = kMost, tx30.ty = kLeast;
  sbig.scaleX = 16777217, sbig.scaleY = 33554435;
  rbig.skew0 = 16777217, rbig.skew1 = -16777217;
  sneg30.scaleX = kLeast, sneg30.scaleY = kMost;
  tx2p24.tx = 1 << 24, tx2p24.ty = kLeast;
  sfine.scaleX = kLeast + 128, sfine.skew1 = kLeast;  // -16383.998: 24 significant bits
  tx30Held.tx = kMostHeld, tx30Held.ty = kLeast;
  sneg30Held.scaleX = kLeast, sneg30Held.scaleY = kMostHeld;
  struct Case {
    fs::path input;
    RawMatrix file;
    int questions;                     // 1: the read says values are lost
    std::optional<RawMatrix> written;  // the written matrix, when known
  };
  const Case cases[] = {
      {DataFile("m_tx24.swf"), tx24, 1, std::nullopt},
      {DataFile("m_tx20M.swf"), tx20M, 1, std::nullopt},
      {DataFile("m_sbig.swf"), sbig, 1, std::nullopt},
      {DataFile("m_rbig.swf"), rbig, 1, std::nullopt},
      {DataFile("m_tx30.swf"), tx30, 1, tx30Held},
      {DataFile("m_sneg30.swf"), sneg30, 1, sneg30Held},
      {PlacedWith("m_tx2p24.swf", tx2p24), tx2p24, 0, tx2p24},
      {PlacedWith("m_sfine.swf", sfine), sfine, 0, sfine},
  };
  for (const Case& c : cases) {
    for (int keepIds : {0, 1}) {
      SCOPED_TRACE(c.input.filename().string() + " keepIds " + std::to_string(keepIds));
      EXPECT_EQ(WrittenMatrix(ReadSwf(c.input)), c.file);
      WriteBackResult r;
      try {
        r = RoundTrip(c.input, keepIds);
      } catch (...) {
        ADD_FAILURE() << "an exception reached the caller";
        continue;
      }
      EXPECT_EQ(r.parsed, 1);
      EXPECT_EQ(r.questions, c.questions);
      ASSERT_EQ(r.built, 1);
      if (c.written) {
        EXPECT_EQ(WrittenMatrix(ReadSwf(r.output)), *c.written);
      }
    }
  }
}

// A DefineFont without DefineFontInfo has glyphs but no codes: the text that shows them names them
// by index and cannot be laid out again by characters. Written back with new ids, the text keeps
// its records and the font its glyphs, each under its new id (the text's records name the font's).
TEST_F(WriteBack, ATextOfAFontWithoutCodesKeepsItsGlyphs) {
  const fs::path input = DataFile("f_font1_100.swf");
  const SwfFile original = ReadSwf(input);
  const auto first = [](const SwfFile& swf, std::initializer_list<uint32_t> codes) -> const Tag* {
    for (const Tag& t : swf.tags)
      if (std::find(codes.begin(), codes.end(), t.code) != codes.end()) return &t;
    return nullptr;
  };
  const Tag* font = first(original, {kTagDefineFont});
  const Tag* text = first(original, {kTagDefineText, kTagDefineText2});
  ASSERT_TRUE(font && text);
  for (int keepIds : {0, 1}) {
    SCOPED_TRACE(keepIds);
    const WriteBackResult r = RoundTrip(input, keepIds);
    ASSERT_EQ(r.built, 1);
    const SwfFile back = ReadSwf(r.output);
    const Tag* writtenFont = first(back, {kTagDefineFont});
    const Tag* writtenText = first(back, {kTagDefineText, kTagDefineText2});
    ASSERT_TRUE(writtenFont && writtenText);
    EXPECT_EQ(writtenText->code, text->code);
    // The same bytes but for the ids: the font's own, the text's own and the font the text names
    // (in its first record: after the id, 5 bytes of bounds, 1 of matrix, the two bit counts and
    // the record's flags).
    constexpr size_t kFirstTextFontAt = 11;
    const uint16_t fontId = writtenFont->U16(0);
    const uint16_t textId = writtenText->U16(0);
    std::vector<uint8_t> expectFont = font->body, expectText = text->body;
    const auto put = [](std::vector<uint8_t>& b, size_t at, uint16_t v) {
      b.at(at) = static_cast<uint8_t>(v);
      b.at(at + 1) = static_cast<uint8_t>(v >> 8);
    };
    ASSERT_EQ(text->U16(kFirstTextFontAt), font->U16(0));
    put(expectFont, 0, fontId);
    put(expectText, 0, textId);
    put(expectText, kFirstTextFontAt, fontId);
    EXPECT_EQ(writtenFont->body, expectFont);
    EXPECT_EQ(writtenText->body, expectText);
    // The placement shows the text.
    bool placed = false;
    for (const Tag& t : back.tags)
      if (t.code == kTagPlaceObject2 && (t.body[0] & 0x02) && t.U16(3) == textId) placed = true;
    EXPECT_TRUE(placed);
  }
}

}  // namespace

#endif
